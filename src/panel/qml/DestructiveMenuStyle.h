#pragma once

#include <QProxyStyle>

// Draws the entries of a menu whose action carries the property "destructive" (deleting,
// clearing) in the destructive red; everything else is drawn by the application's style.
class DestructiveMenuStyle final : public QProxyStyle {
public:
    // The red of destructive entries on a menu of `palette` (lighter on a dark menu).
    static QColor destructiveColor(const QPalette &palette);

    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget) const override;
};
