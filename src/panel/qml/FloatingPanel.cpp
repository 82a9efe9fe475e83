#include "panel/qml/FloatingPanel.h"

#include "platform/WindowEffects.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QVariantAnimation>

namespace {
constexpr int frameAnimationMs = 200;
}

FloatingPanel::FloatingPanel(WindowEffects &effects, QWindow *parent)
    : QQuickWindow(parent)
    , m_effects(effects)
    , m_frameAnimation(new QVariantAnimation(this)) {
    // QWindow has no "geometry" property to animate: each step sets the geometry.
    connect(m_frameAnimation, &QVariantAnimation::valueChanged, this,
            [this](const QVariant &value) { setGeometry(value.toRect()); });
    // Qt::Tool (_NET_WM_WINDOW_TYPE_UTILITY) keeps the panel out of alt-tab;
    // WindowDoesNotAcceptFocus (WM_HINTS input false) keeps clicks from stealing focus
    // from the user's app.
    // Keeping above is not a window flag here: Qt re-creates the native window when that
    // flag changes, which loses its place, its traits and its blur.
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

    for (QScreen *screen : QGuiApplication::screens())
        watchScreen(screen);
    connect(qGuiApp, &QGuiApplication::screenAdded, this, [this](QScreen *screen) {
        watchScreen(screen);
        if (m_screensObserver)
            m_screensObserver();
    });
    connect(qGuiApp, &QGuiApplication::screenRemoved, this, [this] {
        if (m_screensObserver)
            m_screensObserver();
    });
}

void FloatingPanel::watchScreen(QScreen *screen) {
    connect(screen, &QScreen::availableGeometryChanged, this, [this] {
        if (m_screensObserver)
            m_screensObserver();
    });
}

bool FloatingPanel::isVisible() const {
    return m_effects.isOnCurrentDesktop(*this);
}

void FloatingPanel::showWithoutActivating() {
    setAcceptsFocus(false);
    showWithTraits();
    raise();
}

void FloatingPanel::showWithTraits() {
    if (!QQuickWindow::isVisible()) {
        if (handle())
            applyTraits();
        show();
        return;
    }
    // Shown, but not where the user looks (another desktop): bring it here.
    if (!m_effects.isOnCurrentDesktop(*this))
        m_effects.setOnEveryDesktop(*this);
}

void FloatingPanel::hide() {
    QQuickWindow::hide();
}

QRect FloatingPanel::frame() const {
    if (m_frameAnimation->state() == QAbstractAnimation::Running)
        return m_frameAnimation->endValue().toRect();
    return geometry();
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
    m_keepAbove = onTop;
    // Without a native window yet, the traits are applied when Qt creates it.
    if (handle())
        m_effects.setKeepAbove(*this, onTop);
}

void FloatingPanel::activate() {
    setAcceptsFocus(true);
    showWithTraits();
    raise();
    requestActivate();
}

std::optional<QRect> FloatingPanel::availableScreenArea() const {
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        return screen->availableGeometry();
    return std::nullopt;
}

QList<QRect> FloatingPanel::screenAreas() const {
    QList<QRect> areas;
    for (const QScreen *screen : QGuiApplication::screens())
        areas.append(screen->availableGeometry());
    return areas;
}

void FloatingPanel::setFrameObserver(std::function<void()> observer) {
    m_frameObserver = std::move(observer);
}

void FloatingPanel::setScreensObserver(std::function<void()> observer) {
    m_screensObserver = std::move(observer);
}

bool FloatingPanel::event(QEvent *event) {
    const bool handled = QQuickWindow::event(event);
    switch (event->type()) {
    case QEvent::PlatformSurface:
        if (static_cast<QPlatformSurfaceEvent *>(event)->surfaceEventType() ==
            QPlatformSurfaceEvent::SurfaceCreated) {
            applyTraits();
        }
        break;
    case QEvent::Expose:
        // A window hidden and shown at once (giving up the keyboard focus does that) races
        // the window manager, which clears the hidden window's states after the new ones
        // were written. On screen, the window manager has it: ask again, by message.
        if (isExposed() && !m_traitsConfirmed) {
            m_traitsConfirmed = true;
            applyTraits();
            // The keyboard stays with the user's window unless a text field asked for it.
            if (flags().testFlag(Qt::WindowDoesNotAcceptFocus))
                m_effects.keepKeyboardAway(*this);
        }
        break;
    case QEvent::Hide:
        m_traitsConfirmed = false;
        break;
    default:
        break;
    }
    return handled;
}

void FloatingPanel::applyTraits() {
    m_effects.placeWhereAsked(*this);
    m_effects.setOnEveryDesktop(*this);
    m_effects.keepOffTaskbars(*this);
    m_effects.setKeepAbove(*this, m_keepAbove);
    m_effects.requestBlurBehind(*this);
}

void FloatingPanel::setAcceptsFocus(bool accepts) {
    if (flags().testFlag(Qt::WindowDoesNotAcceptFocus) == !accepts)
        return;
    setFlag(Qt::WindowDoesNotAcceptFocus, !accepts);
    // Qt restates the window's keep-above state from its own flags when they change on a
    // shown window; restate ours after it.
    if (QQuickWindow::isVisible())
        m_effects.setKeepAbove(*this, m_keepAbove);
}
