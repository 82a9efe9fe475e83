#pragma once

#include <QSize>

// Sizes of the panel, in device-independent pixels.
namespace PanelGeometry {
// Qt's own ceiling for window sizes: "unbounded".
inline constexpr int unbounded = (1 << 24) - 1;
inline constexpr QSize initialSize{400, 620};
inline constexpr QSize expandedMinimum{340, 400};
inline constexpr QSize expandedMaximum{unbounded, unbounded};
inline constexpr int collapsedHeight = 66;
inline constexpr QSize collapsedMinimum{340, collapsedHeight};
inline constexpr QSize collapsedMaximum{unbounded, collapsedHeight};
inline constexpr int defaultExpandedHeight = 620;
// First run: the panel's top-right corner sits this far in from the screen's.
inline constexpr int firstRunInset = 24;
} // namespace PanelGeometry
