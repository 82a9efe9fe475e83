#pragma once

#include "platform/HotKeyChords.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

// Where the program's own hot keys cannot reach every window, the desktop binds its command
// line (`stashwell --toggle`, `stashwell --slot N`) to the same chords instead. This says,
// per desktop, what to bind and how: GNOME's custom shortcuts (which the program can add
// itself), sway's configuration lines, the command lines for any other desktop.
namespace HotKeySetup {

enum class Desktop { Gnome, Sway, Other };

// From XDG_CURRENT_DESKTOP (a colon-separated list) and SWAYSOCK.
Desktop desktopOf(const QString &currentDesktop, const QString &swaySocket);

struct Binding {
    HotKeyChords::Chord chord;
    QString name;    // as the desktop lists it: "Stashwell panel"
    QString command; // "stashwell --toggle"
    QString slug;    // a name for settings paths: "stashwell-panel"
};
// One per hot key, in the table's order.
QList<Binding> bindings();

// "<Control><Super>v", GNOME's accelerator notation.
QString gnomeAccelerator(const HotKeyChords::Chord &chord);
// The settings path of one of GNOME's custom shortcuts.
QString gnomePath(const Binding &binding);
// The user's list of custom shortcuts with the program's appended, each once; the user's
// own stay first and untouched.
QStringList withProgramShortcuts(const QStringList &customShortcuts);
// gsettings' text of a string array ("['/a/', '/b/']", "@as []"); absent when it is not one.
std::optional<QStringList> parseStringArray(const QString &text);
QString stringArrayText(const QStringList &strings);
// gsettings' text of one string: "'it\\'s'".
QString stringText(QString string);

// "bindsym Ctrl+Mod4+v exec stashwell --toggle", one line per hot key.
QStringList swayConfigLines();

// The command lines to bind, for any desktop.
QString commandLinesText();

} // namespace HotKeySetup
