/*
 * Matches a window to an installed application's desktop entry. Each lookup first makes sure the
 * in-memory index is current, then ranks every indexed entry against the window's class, instance
 * and candidate program names and returns a copy of the best. The index is built by walking the
 * application directories in order of precedence and parsing each .desktop file into an entry.
 * Directory modification times saved during that walk decide whether the next lookup can reuse it.
 */
#include "platform/freedesktop/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <utility>

namespace {

// Exec's fields, unquoted.
QStringList fieldsOf(const QString &exec) {
    QStringList fields;
    QString field;
    bool quoted = false;
    for (QChar c : exec) {
        if (c == u'"') {
            // Quotes only switch the state and are dropped, so `"/opt/My App/run" %U` gives
            // `/opt/My App/run` and `%U`.
            quoted = !quoted;
        } else if (c.isSpace() && !quoted) {
            // A run of spaces ends one field only; the exchange also empties the buffer for the
            // next.
            if (!field.isEmpty())
                fields.append(std::exchange(field, QString()));
        } else {
            field.append(c);
        }
    }
    if (!field.isEmpty())
        fields.append(field);
    return fields;
}

// Where the program is among Exec's fields: the first, or the first past an
// "env VAR=value" prefix.
qsizetype programField(const QStringList &fields) {
    // For `env A=1 foo` this stops at 2. With nothing after the assignments it equals the field
    // count, which the caller has to check.
    qsizetype first = 0;
    if (!fields.isEmpty() && QFileInfo(fields[0]).fileName() == u"env")
        for (first = 1; first < fields.size() && fields[first].contains(u'='); ++first)
            ;
    return first;
}

// A field code (%f, %U, …) is filled in by the launcher; anything else is an option the
// entry gives the program.
bool isFieldCode(const QString &field) {
    // Only a field that is a code and nothing else counts: `--file=%f` is an option.
    return field.size() == 2 && field[0] == u'%';
}

void readExec(const QString &exec, DesktopEntry &entry) {
    const QStringList fields = fieldsOf(exec);
    const qsizetype program = programField(fields);
    // Covers an empty Exec and a bare env prefix; the entry then keeps an empty executable and
    // cannot match by program.
    if (program >= fields.size())
        return;
    entry.executable = QFileInfo(fields[program]).fileName();
    entry.execHasOptions = std::any_of(fields.cbegin() + program + 1, fields.cend(),
                                       [](const QString &field) { return !isFieldCode(field); });
}

// Empty text equals nothing, so an entry without StartupWMClass does not match a window that
// reports no class.
bool sameText(const QString &a, const QString &b) {
    return !a.isEmpty() && a.compare(b, Qt::CaseInsensitive) == 0;
}

// How well an entry fits a window: lower is better, -1 not at all.
int matchRank(const DesktopEntry &entry, const QString &wmInstance, const QString &wmClass,
              const QStringList &executables) {
    const auto namesTheWindow = [&](const QString &text) {
        return sameText(text, wmClass) || sameText(text, wmInstance);
    };
    if (namesTheWindow(entry.startupWmClass))
        return 0;
    if (namesTheWindow(entry.id))
        return 1;
    if (namesTheWindow(entry.id.section(u'.', -1)))
        return 2;
    const bool runsTheProgram =
        !entry.executable.isEmpty() && executables.contains(entry.executable);
    if (!runsTheProgram)
        return -1;
    // Ranks 3 to 6: NoDisplay weighs more than options, so a visible entry with options (4) beats
    // a hidden one without (5).
    return 3 + (entry.noDisplay ? 2 : 0) + (entry.execHasOptions ? 1 : 0);
}

std::optional<DesktopEntry> readEntry(const QString &path, const QString &id) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    DesktopEntry entry;
    entry.id = id;
    bool inMainGroup = false;
    bool isApplication = false;
    while (!file.atEnd()) {
        const QString line = QString::fromUtf8(file.readLine()).trimmed();
        if (line.startsWith(u'[')) {
            // Other groups, such as desktop actions, have Name and Exec keys of their own that
            // would overwrite the application's.
            inMainGroup = line == u"[Desktop Entry]";
            continue;
        }
        // Splits at the first '=' only, so an Exec value such as `env A=1 foo` stays whole.
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || line.startsWith(u'#') || equals < 0)
            continue;
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        if (key == u"Type")
            isApplication = value == u"Application";
        else if (key == u"Hidden" && value == u"true")
            return std::nullopt;
        else if (key == u"Name")
            entry.name = value;
        else if (key.startsWith(u"Name[") && key.endsWith(u']'))
            entry.localizedNames.insert(key.mid(5, key.size() - 6), value);
        else if (key == u"StartupWMClass")
            entry.startupWmClass = value;
        else if (key == u"Exec")
            readExec(value, entry);
        else if (key == u"NoDisplay")
            entry.noDisplay = value == u"true";
        else if (key == u"Categories")
            entry.categories = value.split(u';', Qt::SkipEmptyParts);
    }
    // Checked after the loop because the keys may come in any order.
    if (!isApplication || entry.name.isEmpty())
        return std::nullopt;
    return entry;
}

} // namespace

QString DesktopEntry::nameFor(const QLocale &locale) const {
    // Locale keys as desktop entries define them: lang_COUNTRY first, then lang.
    const QString full = locale.name();
    const QString language = full.section(u'_', 0, 0);
    // For de_DE this tries "de_DE", then "de", then falls back to the unlocalized name.
    for (const QString &key : {full, language})
        if (const auto it = localizedNames.constFind(key); it != localizedNames.cend())
            return *it;
    return name;
}

QStringList DesktopEntryIndex::applicationDirectories() {
    QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (dataHome.isEmpty())
        dataHome = QDir::homePath() + QStringLiteral("/.local/share");
    QString dataDirs = qEnvironmentVariable("XDG_DATA_DIRS");
    if (dataDirs.isEmpty())
        dataDirs = QStringLiteral("/usr/local/share:/usr/share");
    // The order matters: scanning keeps the first entry found for an id, so the user's directory
    // has to lead.
    QStringList directories{dataHome + QStringLiteral("/applications")};
    for (const QString &dir : dataDirs.split(u':', Qt::SkipEmptyParts))
        directories.append(dir + QStringLiteral("/applications"));
    return directories;
}

std::optional<DesktopEntry> DesktopEntryIndex::find(const QString &wmInstance,
                                                    const QString &wmClass,
                                                    const QStringList &executables) {
    // Has to come before the search, since a refresh clears the list that `best` points into.
    refreshIfChanged();
    const DesktopEntry *best = nullptr;
    int bestRank = -1;
    for (const DesktopEntry &entry : m_entries) {
        const int rank = matchRank(entry, wmInstance, wmClass, executables);
        // Strictly lower, so on a tie the entry indexed first stays.
        if (rank >= 0 && (bestRank < 0 || rank < bestRank)) {
            best = &entry;
            bestRank = rank;
        }
    }
    if (!best)
        return std::nullopt;
    return *best;
}

void DesktopEntryIndex::refreshIfChanged() {
    const QStringList roots = applicationDirectories();
    // Roots are compared too, as the environment variables may have changed since the last scan.
    if (m_indexed && roots == m_roots && currentStamps() == m_stamps)
        return;
    m_roots = roots;
    m_entries.clear();
    m_stamps.clear();
    for (const QString &root : roots)
        scan(root, root);
    m_indexed = true;
}

void DesktopEntryIndex::scan(const QString &root, const QString &directory) {
    // Taken before the listing, so a change made during the scan leaves an older stamp behind and
    // triggers another scan. A missing directory is stamped as well, which lets its later creation
    // be noticed.
    m_stamps.insert(directory, QFileInfo(directory).lastModified());
    const QDir dir(directory);
    for (const QFileInfo &info : dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        scan(root, info.filePath());
    for (const QFileInfo &info :
         dir.entryInfoList({QStringLiteral("*.desktop")}, QDir::Files, QDir::Name)) {
        // The desktop-file id: the path below the applications directory, '/' -> '-'.
        QString id = QDir(root).relativeFilePath(info.filePath());
        id.chop(int(qstrlen(".desktop")));
        id.replace(u'/', u'-');
        // For `kde/foo.desktop` the id is now `kde-foo`; an entry already indexed under it wins.
        const bool hidden = std::any_of(m_entries.cbegin(), m_entries.cend(),
                                        [&](const DesktopEntry &e) { return e.id == id; });
        if (hidden)
            continue;
        if (std::optional<DesktopEntry> entry = readEntry(info.filePath(), id))
            m_entries.append(*entry);
    }
}

QHash<QString, QDateTime> DesktopEntryIndex::currentStamps() const {
    QHash<QString, QDateTime> stamps;
    // Looks only at directories already scanned, without listing them; a new subdirectory shows
    // through its parent's changed time.
    for (auto it = m_stamps.cbegin(); it != m_stamps.cend(); ++it)
        stamps.insert(it.key(), QFileInfo(it.key()).lastModified());
    return stamps;
}
