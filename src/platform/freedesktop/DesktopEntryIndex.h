#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <optional>

// One application entry of the XDG desktop-entry database.
struct DesktopEntry {
    QString id; // desktop-file id without ".desktop", e.g. "org.example.Editor"
    QString name;
    QHash<QString, QString> localizedNames; // "de" or "pt_BR" -> Name[...]
    QString startupWmClass;
    QString executable;          // base name of the program Exec starts
    bool noDisplay = false;      // not shown in menus (NoDisplay=true)
    bool execHasOptions = false; // Exec passes the program more than field codes (%U, …)
    QStringList categories;

    QString nameFor(const QLocale &locale) const;
};

// The application entries in the XDG application directories, indexed once and read
// again only when one of the directories changes (a stat per directory per lookup).
class DesktopEntryIndex {
public:
    // $XDG_DATA_HOME/applications, then each of $XDG_DATA_DIRS/applications: an
    // earlier directory hides a later entry with the same id.
    static QStringList applicationDirectories();

    // The entry of the application whose window has this WM_CLASS and whose process
    // runs one of `executables`, compared without case: StartupWMClass equal to the
    // class or instance first, then the desktop-file id equal to either, then an id
    // whose last dot-separated part is (org.xfce.mousepad for "mousepad"), then the
    // Exec program's name. Of the entries that only share the program, one shown in
    // menus goes before one with NoDisplay, and one that starts the program plainly
    // before one that passes it an option: a settings entry often starts the same
    // program ("mousepad --preferences") and sorts first.
    std::optional<DesktopEntry> find(const QString &wmInstance, const QString &wmClass,
                                     const QStringList &executables);

private:
    void refreshIfChanged();
    void scan(const QString &root, const QString &directory);
    QHash<QString, QDateTime> currentStamps() const;

    QStringList m_roots;
    QHash<QString, QDateTime> m_stamps; // every scanned directory -> its modification time
    QList<DesktopEntry> m_entries;
    bool m_indexed = false;
};
