#pragma once

#include <QString>

// The PRIMARY selection of the X server, which xterm and urxvt paste with Shift+Insert.
namespace X11PrimarySelection {

// Makes `text` the PRIMARY selection, served by the application's Qt clipboard. False
// when the server refused the owner (its time older than the selection's) or the
// application does not run on X11. The user's own selection elsewhere is unselected then,
// as with any new selection: X11 has one owner per selection.
bool offer(const QString &text);

} // namespace X11PrimarySelection
