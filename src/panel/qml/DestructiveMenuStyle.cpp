/*
 * Steps in when a menu entry is drawn and, if its action is enabled and marked destructive, passes
 * the base style an option with red text colours. Other drawing goes through with its option
 * untouched.
 */
#include "panel/qml/DestructiveMenuStyle.h"

#include <QAction>
#include <QMenu>
#include <QStyleOptionMenuItem>

QColor DestructiveMenuStyle::destructiveColor(const QPalette &palette) {
    // Lightness runs from 0 to 255, so 127 still counts as dark.
    const bool darkMenu = palette.color(QPalette::Window).lightness() < 128;
    return darkMenu ? QColor(0xff, 0x45, 0x3a) : QColor(0xd7, 0x00, 0x15);
}

void DestructiveMenuStyle::drawControl(ControlElement element, const QStyleOption *option,
                                       QPainter *painter, const QWidget *widget) const {
    const auto *item = qstyleoption_cast<const QStyleOptionMenuItem *>(option);
    const auto *menu = qobject_cast<const QMenu *>(widget);
    // The style option carries no action: the entry drawn is the one at its rectangle.
    const QAction *action = item && menu ? menu->actionAt(item->rect.center()) : nullptr;
    if (element != CE_MenuItem || !action || !action->isEnabled() ||
        !action->property("destructive").toBool()) {
        QProxyStyle::drawControl(element, option, painter, widget);
        return;
    }
    // The caller's option is const, so the colours change on a copy that lasts for this one call.
    QStyleOptionMenuItem red = *item;
    const QColor color = destructiveColor(item->palette);
    for (const QPalette::ColorRole role :
         {QPalette::Text, QPalette::WindowText, QPalette::ButtonText})
        red.palette.setColor(role, color);
    QProxyStyle::drawControl(element, &red, painter, widget);
}
