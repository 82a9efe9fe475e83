#pragma once

#include <QLatin1StringView>

// The panel's settings keys, in the program's settings store.
namespace PanelSettings {
inline constexpr QLatin1StringView alwaysOnTop{"com.quernwick.pastehold.alwaysOnTop"};
inline constexpr QLatin1StringView collapsed{"com.quernwick.pastehold.collapsed"};
inline constexpr QLatin1StringView expandedHeight{"com.quernwick.pastehold.expandedHeight"};
// The remembered frame lives in this group, under the key `frame`.
inline constexpr QLatin1StringView frameGroup{"PasteholdPanel"};
inline constexpr QLatin1StringView frame{"PasteholdPanel/frame"};
} // namespace PanelSettings
