/*
 * Turns a symbol name into painting calls. A static table maps each name to a small function built
 * from the path helpers above it; those work purely in 24-unit grid coordinates and know nothing
 * of the target size. draw() looks the name up, moves and scales the painter so that the grid
 * fills a centred square in the box, runs the function and puts the painter back. Within a
 * function the order of calls matters, because a cut erases only what was painted before it.
 */
#include "panel/qml/SymbolTable.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <functional>

namespace {
// Symbols are designed on a 24 × 24 grid with 2-unit strokes, round ends.
constexpr qreal grid = 24.0;
constexpr qreal strokeWidth = 2.0;

using Drawing = std::function<void(QPainter &, const QColor &)>;

// The width is in grid units and scales with the painter: in a 16-pixel box the default 2 becomes
// 2 × 16 / 24, about 1.33 pixels. Round caps reach half the width beyond each end point, which the
// gaps between shapes below have to allow for.
QPen strokePen(const QColor &color, qreal width = strokeWidth) {
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// The pen goes in as an argument, so the painter's own pen and brush stay as the caller set them.
void stroke(QPainter &p, const QColor &color, const QPainterPath &path) {
    p.strokePath(path, strokePen(color));
}

void fill(QPainter &p, const QColor &color, const QPainterPath &path) {
    p.fillPath(path, color);
}

// Cuts `path` out of what is already drawn (the provider paints on a transparent image).
void cut(QPainter &p, const QPainterPath &path, qreal width = 0) {
    // The composition mode would otherwise stay on Clear and every later stroke of the symbol
    // would erase instead of paint; the Drawing functions rely on getting the painter back
    // unchanged.
    p.save();
    // Clear sets the covered pixels to transparent whatever the source colour, so the black below
    // only supplies a fully opaque shape.
    p.setCompositionMode(QPainter::CompositionMode_Clear);
    // A positive width erases a line along the path, in grid units; the default 0 erases the area
    // inside it.
    if (width > 0)
        p.strokePath(path, strokePen(Qt::black, width));
    else
        p.fillPath(path, Qt::black);
    p.restore();
}

// Needs at least one point, since the first is read without a check. Closing the path gives the
// last corner a round join like the others, instead of two line ends that merely touch.
QPainterPath polyline(std::initializer_list<QPointF> points, bool closed = false) {
    QPainterPath path;
    auto it = points.begin();
    path.moveTo(*it);
    for (++it; it != points.end(); ++it)
        path.lineTo(*it);
    if (closed)
        path.closeSubpath();
    return path;
}

QPainterPath circle(QPointF centre, qreal radius) {
    QPainterPath path;
    path.addEllipse(centre, radius, radius);
    return path;
}

QPainterPath pinShape() {
    return polyline({{9, 3}, {15, 3}, {14, 4.5}, {14, 9}, {18, 13}, {6, 13}, {10, 9}, {10, 4.5}},
                    true);
}

QPainterPath pinNeedle() {
    return polyline({{12, 13}, {12, 21}});
}

QPainterPath xLines(qreal from, qreal to) {
    QPainterPath path = polyline({{from, from}, {to, to}});
    // addPath() starts a separate subpath, so no line joins the end of the first diagonal to the
    // start of the second.
    path.addPath(polyline({{to, from}, {from, to}}));
    return path;
}

// Only meant for vertical arrows: the barbs are always set off by 3 units in y. From (12, 6) to
// (12, 10.5) the head is lower, as y grows downwards, so dy is -3 and the barbs start at (9, 7.5)
// and (15, 7.5), behind the tip.
QPainterPath arrow(QPointF tail, QPointF head) {
    QPainterPath path = polyline({tail, head});
    const qreal dy = head.y() > tail.y() ? -3 : 3;
    path.addPath(polyline({{head.x() - 3, head.y() + dy}, head, {head.x() + 3, head.y() + dy}}));
    return path;
}

QPainterPath magnifier(QPointF centre, qreal radius, QPointF handleEnd) {
    QPainterPath path = circle(centre, radius);
    // Fraction of the way from centre to handle end at which the rim lies, so the handle starts on
    // the rim and not inside the lens. For centre (10, 10), radius 6 and end (20, 20) the distance
    // is 14.14, k is 0.424 and the handle starts near (14.24, 14.24). The handle end must differ
    // from the centre, or this divides by zero.
    const qreal k = radius / std::hypot(handleEnd.x() - centre.x(), handleEnd.y() - centre.y());
    path.moveTo(centre + (handleEnd - centre) * k);
    path.lineTo(handleEnd);
    return path;
}

// Built on the first call and only read afterwards; C++ guarantees that the initialisation of a
// local static runs once even if threads race for it. The returned reference stays valid, so
// iterators from separate calls belong to the same table.
const QHash<QString, Drawing> &drawings() {
    static const QHash<QString, Drawing> table{
        {QStringLiteral("pin"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, pinShape());
             stroke(p, c, pinNeedle());
         }},
        {QStringLiteral("pin.fill"),
         [](QPainter &p, const QColor &c) {
             fill(p, c, pinShape());
             // Stroking the filled outline adds 1 unit all round and rounds the corners, so the
             // filled pin has the same outer edge as the plain one.
             stroke(p, c, pinShape());
             stroke(p, c, pinNeedle());
         }},
        {QStringLiteral("pin.slash"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, pinShape());
             stroke(p, c, pinNeedle());
             // Clears a 4.5-unit band before the 2-unit slash goes into its middle, leaving a gap
             // of 1.25 units on either side. Cutting after the stroke would erase the slash too.
             cut(p, polyline({{3, 3}, {21, 21}}), 4.5);
             stroke(p, c, polyline({{3, 3}, {21, 21}}));
         }},
        {QStringLiteral("doc.on.clipboard"),
         [](QPainter &p, const QColor &c) {
             QPainterPath board;
             board.addRoundedRect(QRectF(5, 4, 14, 18), 2, 2);
             stroke(p, c, board);
             QPainterPath clip;
             // Spans y 2 to 6, across the board's top edge at y 4, and so covers that part of the
             // edge.
             clip.addRoundedRect(QRectF(9, 2, 6, 4), 1, 1);
             fill(p, c, clip);
             stroke(p, c, polyline({{9, 11}, {15, 11}}));
             stroke(p, c, polyline({{9, 15}, {15, 15}}));
         }},
        {QStringLiteral("magnifyingglass"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, magnifier({10, 10}, 6, {20, 20}));
         }},
        {QStringLiteral("xmark"),
         [](QPainter &p, const QColor &c) { stroke(p, c, xLines(6, 18)); }},
        {QStringLiteral("xmark.circle.fill"),
         [](QPainter &p, const QColor &c) {
             fill(p, c, circle({12, 12}, 10));
             // The cross is a hole, so whatever lies behind the image shows through it. Its arms
             // end about 6 units from the centre, well inside the disc of radius 10.
             cut(p, xLines(8.5, 15.5), 2.2);
         }},
        {QStringLiteral("bookmark"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, polyline({{7, 3}, {17, 3}, {17, 21}, {12, 16.5}, {7, 21}}, true));
         }},
        {QStringLiteral("ellipsis.circle"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, circle({12, 12}, 9.5));
             for (qreal x : {7.5, 12.0, 16.5})
                 fill(p, c, circle({x, 12}, 1.4));
         }},
        {QStringLiteral("pause.circle"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, circle({12, 12}, 9.5));
             stroke(p, c, polyline({{10, 8.5}, {10, 15.5}}));
             stroke(p, c, polyline({{14, 8.5}, {14, 15.5}}));
         }},
        {QStringLiteral("play.circle"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, circle({12, 12}, 9.5));
             const QPainterPath triangle = polyline({{10, 8}, {16, 12}, {10, 16}}, true);
             fill(p, c, triangle);
             // A thinner pen than stroke() uses: it rounds the corners but widens the triangle by
             // only 0.6 units.
             p.strokePath(triangle, strokePen(c, 1.2));
         }},
        {QStringLiteral("rectangle.compress.vertical"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, polyline({{4, 3}, {20, 3}}));
             stroke(p, c, polyline({{4, 21}, {20, 21}}));
             // The tips stop at y 10.5 and 13.5; with 1 unit of stroke on each, 1 unit stays clear
             // between them.
             stroke(p, c, arrow({12, 6}, {12, 10.5}));
             stroke(p, c, arrow({12, 18}, {12, 13.5}));
         }},
        {QStringLiteral("rectangle.expand.vertical"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, polyline({{4, 3}, {20, 3}}));
             stroke(p, c, polyline({{4, 21}, {20, 21}}));
             // The same arrows as in the compress symbol with tail and head swapped, so that the
             // tips point at the bars.
             stroke(p, c, arrow({12, 10.5}, {12, 6}));
             stroke(p, c, arrow({12, 13.5}, {12, 18}));
         }},
        {QStringLiteral("text.alignleft"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, polyline({{4, 6}, {20, 6}}));
             stroke(p, c, polyline({{4, 10}, {15, 10}}));
             stroke(p, c, polyline({{4, 14}, {20, 14}}));
             stroke(p, c, polyline({{4, 18}, {12, 18}}));
         }},
        {QStringLiteral("textformat"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, polyline({{2.5, 19}, {8, 5}, {13.5, 19}}));
             stroke(p, c, polyline({{5, 14}, {11, 14}}));
             stroke(p, c, circle({17.5, 16}, 3));
             // The stem at x 20.5 touches the right side of the bowl (17.5 + 3), and both end on
             // the baseline at y 19.
             stroke(p, c, polyline({{20.5, 12.5}, {20.5, 19}}));
         }},
        {QStringLiteral("photo"),
         [](QPainter &p, const QColor &c) {
             QPainterPath frame;
             frame.addRoundedRect(QRectF(3, 5, 18, 14), 2.5, 2.5);
             stroke(p, c, frame);
             fill(p, c, circle({8.5, 9.5}, 1.8));
             stroke(p, c, polyline({{3.5, 17}, {9, 12.5}, {13, 16}, {16, 13.5}, {20.5, 17.5}}));
         }},
        {QStringLiteral("doc"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, polyline({{6, 3}, {14, 3}, {19, 8}, {19, 21}, {6, 21}}, true));
             stroke(p, c, polyline({{14, 3}, {14, 8}, {19, 8}}));
         }},
        {QStringLiteral("music.note"),
         [](QPainter &p, const QColor &c) {
             QPainterPath head;
             head.addEllipse(QPointF(8, 18), 3.4, 2.6);
             fill(p, c, head);
             stroke(p, c, polyline({{11, 18}, {11, 4}, {18, 6.5}, {18, 10}}));
         }},
        {QStringLiteral("cube.transparent"),
         [](QPainter &p, const QColor &c) {
             stroke(
                 p, c,
                 polyline({{12, 3}, {20, 7.5}, {20, 16.5}, {12, 21}, {4, 16.5}, {4, 7.5}}, true));
             stroke(p, c, polyline({{4, 7.5}, {12, 12}, {20, 7.5}}));
             stroke(p, c, polyline({{12, 12}, {12, 21}}));
         }},
        {QStringLiteral("tag.fill"),
         [](QPainter &p, const QColor &c) {
             const QPainterPath tag =
                 polyline({{3, 3}, {12, 3}, {21, 12}, {12, 21}, {3, 12}}, true);
             fill(p, c, tag);
             stroke(p, c, tag);
             // Must come last: the hole has to go through the fill, and it shows as transparent.
             cut(p, circle({8, 8}, 1.8));
         }},
        {QStringLiteral("waveform.badge.magnifyingglass"),
         [](QPainter &p, const QColor &c) {
             stroke(p, c, polyline({{3, 10}, {3, 14}}));
             stroke(p, c, polyline({{6.5, 6}, {6.5, 18}}));
             stroke(p, c, polyline({{10, 8.5}, {10, 15.5}}));
             // Shorter than its neighbours to make room for the lens: its end is 6.5 units from
             // the lens centre, which leaves 1 unit clear after the radius of 3.5 and two half
             // strokes.
             stroke(p, c, polyline({{13.5, 4}, {13.5, 10}}));
             stroke(p, c, magnifier({16, 16}, 3.5, {21.5, 21.5}));
         }},
    };
    return table;
}
} // namespace

namespace SymbolTable {
bool contains(const QString &name) {
    return drawings().contains(name);
}

QStringList names() {
    QStringList all = drawings().keys();
    // QHash keeps its keys in no dependable order; sorting makes the list the same on every call.
    all.sort();
    return all;
}

void draw(QPainter &painter, const QString &name, const QRectF &box, const QColor &color) {
    const auto found = drawings().constFind(name);
    // Returns before save(), so an unknown name leaves the painter's state stack balanced.
    if (found == drawings().constEnd())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The shorter side keeps the symbol undistorted. A 32 × 16 box at the origin gives side 16 and
    // a shift of (8, 0), centring the symbol across the width.
    const qreal side = std::min(box.width(), box.height());
    painter.translate(box.center().x() - side / 2, box.center().y() - side / 2);
    // Comes after translate(), whose offset is in the caller's units; the other way round the
    // offset would be scaled as well.
    painter.scale(side / grid, side / grid);
    (*found)(painter, color);
    painter.restore();
}
} // namespace SymbolTable
