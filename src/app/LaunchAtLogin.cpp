#include "app/LaunchAtLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTextStream>

namespace {

// The Exec key of a desktop entry: the program quoted with the characters that are
// special inside quotes escaped, then the backslashes doubled again because the value
// itself is an escaped string, and '%' doubled because it starts field codes.
QString execValue(const QString &programPath) {
    QString quoted;
    for (const QChar c : programPath) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    // Added after the loop, so the enclosing quotes themselves stay unescaped.
    quoted = u'"' + quoted + u'"';
    // Must follow the loop, since it also doubles the backslashes added there: /a$b is "/a\$b" by
    // now and becomes "/a\\$b", while a backslash in the path itself ends up as four.
    quoted.replace(u'\\', QStringLiteral("\\\\"));
    quoted.replace(u'%', QStringLiteral("%%"));
    return quoted;
}

// The value of `key` in the [Desktop Entry] group, as written; absent without one.
std::optional<QString> mainGroupValue(const QString &entryPath, QLatin1StringView key) {
    QFile file(entryPath);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return std::nullopt;
    QTextStream stream(&file);
    bool inMainGroup = false;
    while (!stream.atEnd()) {
        const QString line = stream.readLine().trimmed();
        if (line.startsWith(u'[')) {
            inMainGroup = line == QLatin1StringView("[Desktop Entry]");
            continue;
        }
        const qsizetype equals = line.indexOf(u'=');
        if (!inMainGroup || equals < 0)
            continue;
        if (line.first(equals).trimmed() == key)
            return line.sliced(equals + 1).trimmed();
    }
    return std::nullopt;
}

// True when the [Desktop Entry] group says Hidden=true: the entry counts as deleted.
bool isHidden(const QString &entryPath) {
    return mainGroupValue(entryPath, QLatin1StringView("Hidden")) == QLatin1StringView("true");
}

// The escapes of a desktop entry's string values undone (\s, \n, \t, \r, \\).
QString unescapedValue(const QString &value) {
    QString text;
    for (qsizetype i = 0; i < value.size(); ++i) {
        if (value[i] != u'\\' || i + 1 == value.size()) {
            text += value[i];
            continue;
        }
        const QChar next = value[++i];
        text += next == u's'   ? QChar(u' ')
                : next == u'n' ? QChar(u'\n')
                : next == u't' ? QChar(u'\t')
                : next == u'r' ? QChar(u'\r')
                               : next;
    }
    return text;
}

// The first word of an Exec command line: a quoted one with its escapes undone, else up to
// the first space; "%%" is a percent sign.
QString firstExecWord(const QString &command) {
    QString word;
    if (command.startsWith(u'"')) {
        for (qsizetype i = 1; i < command.size() && command[i] != u'"'; ++i) {
            if (command[i] == u'\\' && i + 1 < command.size())
                ++i;
            word += command[i];
        }
    } else {
        word = command.section(u' ', 0, 0);
    }
    return word.replace(QStringLiteral("%%"), QStringLiteral("%"));
}

bool isSameFile(const QString &a, const QString &b) {
    const QString canonical = QFileInfo(a).canonicalFilePath();
    return !canonical.isEmpty() && canonical == QFileInfo(b).canonicalFilePath();
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString autostartFolder, QString appId, QString programPath,
                             ProgramOnPath programOnPath, LogLine log)
    : m_autostartFolder(std::move(autostartFolder))
    , m_appId(std::move(appId))
    , m_programPath(std::move(programPath))
    , m_programOnPath(std::move(programOnPath))
    , m_log(std::move(log)) {}

LaunchAtLogin LaunchAtLogin::forThisProgram(const QString &appId) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
    return LaunchAtLogin(config + QStringLiteral("/autostart"), appId,
                         QCoreApplication::applicationFilePath(),
                         [] { return QStandardPaths::findExecutable(installedName); });
}

QString LaunchAtLogin::entryPath() const {
    return m_autostartFolder + u'/' + m_appId + QStringLiteral(".desktop");
}

bool LaunchAtLogin::isEnabled() const {
    const QFileInfo entry(entryPath());
    return entry.isFile() && !isHidden(entry.filePath());
}

void LaunchAtLogin::toggle() {
    // A hidden entry counts as off, so enable() replaces the whole file and the Hidden key goes
    // with it.
    const std::optional<QString> error = isEnabled() ? disable() : enable();
    if (error)
        m_log(failurePrefix + *error);
}

QString LaunchAtLogin::programToStart() const {
    const QString onPath = m_programOnPath();
    if (!onPath.isEmpty() && !isSameFile(m_programPath, onPath))
        return installedName;
    return m_programPath;
}

QString LaunchAtLogin::helpText() const {
    const std::optional<QString> program =
        isEnabled() ? programOfEntry(entryPath()) : std::optional<QString>(programToStart());
    if (!program || program->isEmpty())
        return QStringLiteral("At login, starts nothing:\nthe entry %1 names no program.")
            .arg(entryPath());
    const QString running = QDir::toNativeSeparators(m_programPath);
    const QString programOnPath = m_programOnPath();
    if (*program == installedName) {
        if (programOnPath.isEmpty())
            return QStringLiteral("At login, starts stashwell from PATH, which finds none now.");
        const QString onPath = QDir::toNativeSeparators(programOnPath);
        if (isSameFile(m_programPath, programOnPath))
            return QStringLiteral("At login, starts stashwell from PATH (%1).").arg(onPath);
        return QStringLiteral("At login, starts stashwell from PATH (%1),\nnot this copy (%2).")
            .arg(onPath, running);
    }
    const QString path = QDir::toNativeSeparators(*program);
    if (!program->contains(u'/'))
        return QStringLiteral("At login, starts %1 from PATH.").arg(path);
    if (!QFileInfo::exists(*program))
        return QStringLiteral("At login, starts %1,\nwhich no longer exists.").arg(path);
    if (isSameFile(*program, programOnPath))
        return QStringLiteral("At login, starts %1.").arg(path);
    return QStringLiteral(
               "At login, starts %1,\na copy that is not installed (not the stashwell on "
               "PATH):\nmoving or deleting it stops the start at login.")
        .arg(path);
}

std::optional<QString> LaunchAtLogin::entryText(const QString &program) {
    // A line break would end the Exec line and start a key of its own.
    if (program.isEmpty() || program.contains(u'\n') || program.contains(u'\r'))
        return std::nullopt;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Stashwell\n"
                          "Comment=Clipboard history\n"
                          "Exec=%1\n"
                          "Icon=stashwell\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(program == installedName ? program : execValue(program));
}

std::optional<QString> LaunchAtLogin::programOfEntry(const QString &entryPath) {
    const std::optional<QString> exec = mainGroupValue(entryPath, QLatin1StringView("Exec"));
    if (!exec)
        return std::nullopt;
    return firstExecWord(unescapedValue(*exec));
}

std::optional<QString> LaunchAtLogin::enable() const {
    const QString program = programToStart();
    const std::optional<QString> text = entryText(program);
    if (!text)
        return QStringLiteral("the program path \"%1\" cannot be written to a desktop entry")
            .arg(program);
    if (!QDir().mkpath(m_autostartFolder))
        return QStringLiteral("cannot create the folder %1").arg(m_autostartFolder);
    QSaveFile entry(entryPath());
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Text))
        return entry.errorString();
    entry.write(text->toUtf8());
    if (!entry.commit())
        return entry.errorString();
    return std::nullopt;
}

std::optional<QString> LaunchAtLogin::disable() const {
    QFile entry(entryPath());
    if (!entry.remove())
        return entry.errorString();
    return std::nullopt;
}
