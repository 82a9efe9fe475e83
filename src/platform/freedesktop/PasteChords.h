#pragma once

#include "platform/freedesktop/DesktopEntryIndex.h"

#include <QStringList>
#include <optional>

// The keys that make a window paste the clipboard. Control+V is what applications take;
// in a terminal it is the shell's own key (bash: quoted-insert, so the paste is lost and
// the user's next Return arrives as ^M), and terminals paste with a chord of their own.
enum class PasteChord {
    ControlV,
    ControlShiftV,
    // xterm and urxvt paste PRIMARY, not CLIPBOARD, with it: the clip must be offered there
    // too.
    ShiftInsert,
};

namespace PasteChords {

// The chord of a window: by the table of terminals the window's names are in (its
// WM_CLASS instance and class, or its Wayland app id, compared without case), else
// Control+Shift+V when its desktop entry is in the TerminalEmulator category, else
// Control+V.
PasteChord forWindow(const QStringList &names, const std::optional<DesktopEntry> &entry);

} // namespace PasteChords
