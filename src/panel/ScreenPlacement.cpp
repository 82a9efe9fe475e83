/*
 * Picks a screen area for a frame, by shared area first and by distance from the frame's centre
 * when nothing is shared, then fits the frame into it. Both public functions choose through
 * bestScreen(), so they agree on the screen.
 */
#include "panel/ScreenPlacement.h"

#include <algorithm>
#include <limits>

namespace {
qint64 overlap(const QRect &a, const QRect &b) {
    // Widening before the multiplication keeps the product from overflowing int.
    const QRect common = a.intersected(b);
    return common.isEmpty() ? 0 : qint64(common.width()) * common.height();
}

// Squared distance from `point` to the nearest point of `area`.
qint64 distanceSquared(const QPoint &point, const QRect &area) {
    const qint64 dx = point.x() < area.left()    ? area.left() - point.x()
                      : point.x() > area.right() ? point.x() - area.right()
                                                 : 0;
    const qint64 dy = point.y() < area.top()      ? area.top() - point.y()
                      : point.y() > area.bottom() ? point.y() - area.bottom()
                                                  : 0;
    return dx * dx + dy * dy;
}

// Needs a non-empty list, which both callers check, and returns a reference into it. On a tie the
// earlier area wins, in either pass.
const QRect &bestScreen(const QRect &frame, const QList<QRect> &areas) {
    const QRect *best = &areas.first();
    qint64 bestOverlap = -1;
    for (const QRect &area : areas) {
        const qint64 shared = overlap(frame, area);
        if (shared > bestOverlap) {
            best = &area;
            bestOverlap = shared;
        }
    }
    if (bestOverlap > 0)
        return *best;
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (const QRect &area : areas) {
        const qint64 distance = distanceSquared(frame.center(), area);
        if (distance < nearest) {
            best = &area;
            nearest = distance;
        }
    }
    return *best;
}
} // namespace

std::optional<QRect> ScreenPlacement::screenOf(const QRect &frame, const QList<QRect> &areas) {
    if (areas.isEmpty())
        return std::nullopt;
    return bestScreen(frame, areas);
}

QRect ScreenPlacement::keptOnScreen(const QRect &frame, const QList<QRect> &areas) {
    if (areas.isEmpty() || !frame.isValid())
        return frame;
    const QRect &area = bestScreen(frame, areas);
    // A frame spanning two screens fails this test and is moved onto one.
    if (area.contains(frame))
        return frame;
    // Shrinking comes first so that the clamps below have an upper bound no lower than their lower
    // one. For an area with y 0 and height 1000, a frame at y 900 with height 300 moves to y 700.
    const int width = std::min(frame.width(), area.width());
    const int height = std::min(frame.height(), area.height());
    // QRect::right() is the last pixel column; the area's outer edge is one beyond it.
    const int x = std::clamp(frame.x(), area.x(), area.x() + area.width() - width);
    const int y = std::clamp(frame.y(), area.y(), area.y() + area.height() - height);
    return QRect(x, y, width, height);
}
