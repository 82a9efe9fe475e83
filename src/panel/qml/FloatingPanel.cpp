#include "panel/qml/FloatingPanel.h"

#include <QGuiApplication>
#include <QScreen>
#include <QVariantAnimation>

namespace {
constexpr int frameAnimationMs = 200;
}

FloatingPanel::FloatingPanel(QWindow *parent)
    : QQuickWindow(parent)
    , m_frameAnimation(new QVariantAnimation(this)) {
    // QWindow has no "geometry" property to animate: each step sets the geometry.
    connect(m_frameAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setGeometry(value.toRect()); });
    // Qt::Tool gives _NET_WM_STATE_SKIP_TASKBAR and keeps the panel out of alt-tab;
    // WindowDoesNotAcceptFocus keeps clicks from stealing focus from the user's app.
    setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
    setColor(Qt::transparent);
    m_frameAnimation->setDuration(frameAnimationMs);
    m_frameAnimation->setEasingCurve(QEasingCurve::OutCubic);

    const auto notifyFrame = [this] {
        if (m_frameObserver && m_frameAnimation->state() != QAbstractAnimation::Running)
            m_frameObserver();
    };
    connect(this, &QWindow::xChanged, this, notifyFrame);
    connect(this, &QWindow::yChanged, this, notifyFrame);
    connect(this, &QWindow::widthChanged, this, notifyFrame);
    connect(this, &QWindow::heightChanged, this, notifyFrame);
    connect(m_frameAnimation, &QAbstractAnimation::finished, this, notifyFrame);
}

void FloatingPanel::showWithoutActivating() {
    setAcceptsFocus(false);
    show();
    raise();
}

void FloatingPanel::hide() {
    QQuickWindow::hide();
}

void FloatingPanel::setFrame(const QRect &frame, bool animate) {
    m_frameAnimation->stop();
    if (!animate || !QQuickWindow::isVisible()) {
        setGeometry(frame);
        return;
    }
    m_frameAnimation->setStartValue(geometry());
    m_frameAnimation->setEndValue(frame);
    m_frameAnimation->start();
}

void FloatingPanel::setStaysOnTop(bool onTop) {
    setFlag(Qt::WindowStaysOnTopHint, onTop);
}

void FloatingPanel::activate() {
    setAcceptsFocus(true);
    if (!QQuickWindow::isVisible())
        show();
    raise();
    requestActivate();
}

std::optional<QRect> FloatingPanel::availableScreenArea() const {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return std::nullopt;
}

void FloatingPanel::setFrameObserver(std::function<void()> observer) {
    m_frameObserver = std::move(observer);
}

void FloatingPanel::setAcceptsFocus(bool accepts) {
    setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
}
