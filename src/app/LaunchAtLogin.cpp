/*
 * Turns starting with the desktop session on and off by writing or deleting one desktop entry
 * file. No state is cached: the answer is read from the file each time. toggle() asks isEnabled(),
 * runs enable() or disable() accordingly, and logs the error if one comes back. enable() gets its
 * text from entryText(), which escapes the program path through execValue(), before it touches the
 * disk, so a path that cannot be written down changes nothing there.
 */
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

// True when the [Desktop Entry] group says Hidden=true: the entry counts as deleted.
bool isHidden(const QString &entryPath) {
    QFile file(entryPath);
    // An entry that cannot be read counts as not hidden, so isEnabled() reports it as on and
    // toggle() tries to remove it.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return false;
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
        // The first Hidden key in the group decides, and only the exact lower-case word true hides
        // the entry.
        if (line.first(equals).trimmed() == QLatin1StringView("Hidden"))
            return line.sliced(equals + 1).trimmed() == QLatin1StringView("true");
    }
    return false;
}

} // namespace

LaunchAtLogin::LaunchAtLogin(QString autostartFolder, QString appId, QString programPath,
                             LogLine log)
    : m_autostartFolder(std::move(autostartFolder))
    , m_appId(std::move(appId))
    , m_programPath(std::move(programPath))
    , m_log(std::move(log)) {}

// Needs the application object to exist already, because applicationFilePath() depends on it.
LaunchAtLogin LaunchAtLogin::forThisProgram(const QString &appId) {
    const QString config = QStandardPaths::writableLocation(QStandardPaths::ConfigLocation);
    return LaunchAtLogin(config + QStringLiteral("/autostart"), appId,
                         QCoreApplication::applicationFilePath());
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

std::optional<QString> LaunchAtLogin::entryText(const QString &programPath) {
    // A line break would end the Exec line and start a key of its own.
    if (programPath.isEmpty() || programPath.contains(u'\n') || programPath.contains(u'\r'))
        return std::nullopt;
    return QStringLiteral("[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=Stashwell\n"
                          "Comment=Clipboard history\n"
                          "Exec=%1\n"
                          "Icon=stashwell\n"
                          "Terminal=false\n"
                          "X-GNOME-Autostart-enabled=true\n")
        .arg(execValue(programPath));
}

std::optional<QString> LaunchAtLogin::enable() const {
    const std::optional<QString> text = entryText(m_programPath);
    if (!text)
        return QStringLiteral("the program path \"%1\" cannot be written to a desktop entry")
            .arg(m_programPath);
    if (!QDir().mkpath(m_autostartFolder))
        return QStringLiteral("cannot create the folder %1").arg(m_autostartFolder);
    QSaveFile entry(entryPath());
    if (!entry.open(QIODevice::WriteOnly | QIODevice::Text))
        return entry.errorString();
    // The result needs no check here: QSaveFile remembers a failed write and commit() then returns
    // false, leaving an earlier entry untouched.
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
