/*
 * A tooltip-styled label window that takes no input or focus: the constructor copies the look of
 * Qt's own tooltips, showAt places it within a screen, and paintEvent draws the style's panel
 * beneath the text.
 */
#include "theme/qml/HelpTipLabel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QStylePainter>
#include <QToolTip>
#include <QWindow>
#include <algorithm>

HelpTipLabel::HelpTipLabel()
    : QLabel(nullptr, Qt::ToolTip | Qt::BypassGraphicsProxyWidget | Qt::WindowTransparentForInput) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_ShowWithoutActivating);
    setTextFormat(Qt::PlainText);
    setForegroundRole(QPalette::ToolTipText);
    setBackgroundRole(QPalette::ToolTipBase);
    setPalette(QToolTip::palette());
    setFont(QToolTip::font());
    setMargin(1 + style()->pixelMetric(QStyle::PM_ToolTipLabelFrameWidth, nullptr, this));
    setIndent(1);
    // The style hint runs from 0 to 255, window opacity from 0 to 1.
    setWindowOpacity(style()->styleHint(QStyle::SH_ToolTipLabel_Opacity, nullptr, this) / 255.0);
}

void HelpTipLabel::showAt(const QString &text, const QPoint &at) {
    setText(text);
    // Must precede the clamping, which reads the new width and height.
    adjustSize();
    QPoint position = at;
    if (const QScreen *screen = QGuiApplication::screenAt(at)) {
        const QRect area = screen->availableGeometry();
        // QRect::right() is left + width - 1, hence the + 1: on an area 0 to 1919, a 200-pixel
        // label starts at 1720 at most. The inner max keeps clamp's bounds ordered when the label
        // is wider than the area.
        position.setX(std::clamp(position.x(), area.left(),
                                 std::max(area.left(), area.right() + 1 - width())));
        position.setY(std::clamp(position.y(), area.top(),
                                 std::max(area.top(), area.bottom() + 1 - height())));
    }
    move(position);
    show();
    raise();
}

void HelpTipLabel::paintEvent(QPaintEvent *event) {
    QStylePainter painter(this);
    QStyleOptionFrame option;
    option.initFrom(this);
    painter.drawPrimitive(QStyle::PE_PanelTipLabel, option);
    // QLabel opens its own painter on this widget, and only one may be active at a time.
    painter.end();
    QLabel::paintEvent(event);
}
