#pragma once

#include <QColor>
#include <QRectF>
#include <QString>
#include <QStringList>

class QPainter;

// Every symbol the panel shows, by the name its views use ("pin.fill", "doc", ...), drawn
// as simple strokes on a 24 × 24 grid and scaled to the box asked for. This is the one
// place that knows what each symbol looks like.
namespace SymbolTable {
bool contains(const QString &name);
QStringList names();
// Draws `name` into `box` in `color`; an unknown name draws nothing.
void draw(QPainter &painter, const QString &name, const QRectF &box, const QColor &color);
} // namespace SymbolTable
