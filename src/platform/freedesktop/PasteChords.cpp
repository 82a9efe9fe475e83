#include "platform/freedesktop/PasteChords.h"

#include <QLatin1StringView>
#include <iterator>

namespace {

struct Terminal {
    // A WM_CLASS instance or class, or a Wayland app id.
    QLatin1StringView name;
    PasteChord chord;
};

// Each terminal's default key for pasting the clipboard. Those built on VTE (GNOME
// Terminal, Xfce Terminal, Tilix, Terminator, MATE, LXTerminal, Console) share Control+Shift+V;
// Konsole, Alacritty, kitty, foot, WezTerm, QTerminal and st chose the same. xterm and urxvt
// have no clipboard key by default: Shift+Insert pastes PRIMARY.
constexpr Terminal terminals[] = {
    {QLatin1StringView("xterm"), PasteChord::ShiftInsert},
    {QLatin1StringView("uxterm"), PasteChord::ShiftInsert},
    {QLatin1StringView("urxvt"), PasteChord::ShiftInsert},
    {QLatin1StringView("rxvt"), PasteChord::ShiftInsert},
    {QLatin1StringView("gnome-terminal-server"), PasteChord::ControlShiftV},
    {QLatin1StringView("gnome-terminal"), PasteChord::ControlShiftV},
    {QLatin1StringView("org.gnome.Terminal"), PasteChord::ControlShiftV},
    {QLatin1StringView("org.gnome.Console"), PasteChord::ControlShiftV},
    {QLatin1StringView("kgx"), PasteChord::ControlShiftV},
    {QLatin1StringView("xfce4-terminal"), PasteChord::ControlShiftV},
    {QLatin1StringView("mate-terminal"), PasteChord::ControlShiftV},
    {QLatin1StringView("lxterminal"), PasteChord::ControlShiftV},
    {QLatin1StringView("tilix"), PasteChord::ControlShiftV},
    {QLatin1StringView("com.gexperts.Tilix"), PasteChord::ControlShiftV},
    {QLatin1StringView("terminator"), PasteChord::ControlShiftV},
    {QLatin1StringView("konsole"), PasteChord::ControlShiftV},
    {QLatin1StringView("org.kde.konsole"), PasteChord::ControlShiftV},
    {QLatin1StringView("Alacritty"), PasteChord::ControlShiftV},
    {QLatin1StringView("kitty"), PasteChord::ControlShiftV},
    {QLatin1StringView("foot"), PasteChord::ControlShiftV},
    {QLatin1StringView("footclient"), PasteChord::ControlShiftV},
    {QLatin1StringView("org.wezfurlong.wezterm"), PasteChord::ControlShiftV},
    {QLatin1StringView("qterminal"), PasteChord::ControlShiftV},
    {QLatin1StringView("st-256color"), PasteChord::ControlShiftV},
};

} // namespace

namespace PasteChords {

PasteChord forWindow(const QStringList &names, const std::optional<DesktopEntry> &entry) {
    for (const QString &name : names) {
        for (const Terminal &terminal : terminals) {
            if (!name.isEmpty() && name.compare(terminal.name, Qt::CaseInsensitive) == 0)
                return terminal.chord;
        }
    }
    if (entry && entry->categories.contains(QStringLiteral("TerminalEmulator")))
        return PasteChord::ControlShiftV;
    return PasteChord::ControlV;
}

} // namespace PasteChords
