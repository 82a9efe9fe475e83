#pragma once

#include <QLatin1StringView>
#include <optional>

// The keys of the program's hot keys by name: the XKB keysym names (as X11, Wayland and
// the desktop portal's shortcut triggers write them) of the program's virtual key codes.
namespace KeyNames {

inline std::optional<QLatin1StringView> keysymName(quint32 keyCode) {
    switch (keyCode) {
    case 9:
        return QLatin1StringView("v");
    case 18:
        return QLatin1StringView("1");
    case 19:
        return QLatin1StringView("2");
    case 20:
        return QLatin1StringView("3");
    case 21:
        return QLatin1StringView("4");
    case 23:
        return QLatin1StringView("5");
    default:
        return std::nullopt;
    }
}

} // namespace KeyNames
