#pragma once

#include <QProcessEnvironment>
#include <QString>

// GNOME's custom keyboard shortcuts (Settings → Keyboard → Custom Shortcuts), written through
// gsettings as the user would: the program's six are appended to the user's list, whose own
// entries stay as they are, and each gets its name, command and chord.
class GnomeCustomShortcuts {
public:
    explicit GnomeCustomShortcuts(
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment());

    // Adds (or rewrites) the program's shortcuts; false, with the reason in `error`, when
    // gsettings failed or the list could not be read (then nothing was written).
    bool addProgramShortcuts(QString *error);

private:
    bool gsettings(const QStringList &arguments, QString *output, QString *error) const;

    QProcessEnvironment m_environment;
};
