#pragma once

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QTemporaryDir>

// A home folder of its own for a run of the real program: its data, settings, caches and
// runtime folders are temporary, so no run touches the user's files and every run begins
// from nothing.
class ProgramHome {
public:
    ProgramHome() {
        for (const char *folder : {"data", "config", "cache", "runtime"})
            QDir(m_root.path()).mkpath(QLatin1String(folder));
        // The runtime folder must be private, or Qt refuses it.
        QFile::setPermissions(path("runtime"),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    bool isValid() const { return m_root.isValid(); }
    QString path(const char *folder) const { return m_root.filePath(QLatin1String(folder)); }
    QString dataRoot() const { return path("data"); }
    // Runs the program in a Wayland session on this compositor (socket path or name).
    void setWaylandDisplay(const QString &display) { m_waylandDisplay = display; }
    // Runs the program with this variable of its session (DISPLAY, the session bus, …).
    void setSessionVariable(const QString &name, const QString &value) {
        m_sessionVariables.insert(name, value);
    }

    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("HOME"), m_root.path());
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path("data"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path("config"));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), path("cache"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path("runtime"));
        // An X11 session unless a test gives a Wayland compositor (the tests may run
        // inside a Wayland desktop).
        environment.remove(QStringLiteral("WAYLAND_DISPLAY"));
        if (!m_waylandDisplay.isEmpty())
            environment.insert(QStringLiteral("WAYLAND_DISPLAY"), m_waylandDisplay);
        environment.insert(m_sessionVariables);
        return environment;
    }

private:
    QTemporaryDir m_root;
    QString m_waylandDisplay;
    QProcessEnvironment m_sessionVariables;
};
