#pragma once

#include <QList>
#include <QRect>
#include <optional>

namespace ScreenPlacement {
// `frame` moved (and, where it is larger than the screen, shrunk) so that it lies wholly on
// one of the screens' `areas`: the one it overlaps most, or the nearest when it overlaps
// none. A frame already on a screen is returned as it is; so is any frame without screens.
QRect keptOnScreen(const QRect &frame, const QList<QRect> &areas);

// The area keptOnScreen() keeps `frame` on; absent without screens.
std::optional<QRect> screenOf(const QRect &frame, const QList<QRect> &areas);
} // namespace ScreenPlacement
