#include "panel/qml/FloatingPanel.h"

#include "platform/WindowEffects.h"
#include "theme/qml/EngineObjects.h"

#include <QGuiApplication>
#include <QPlatformSurfaceEvent>
#include <QScreen>
#include <QVariantAnimation>
#include <algorithm>
#include <utility>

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
    updateBlursBehind();
    connect(this, &QWindow::visibleChanged, this, &FloatingPanel::updateBlursBehind);
}

FloatingPanel *FloatingPanel::create(QQmlEngine *engine, QJSEngine *) {
    return EngineObjects::find<FloatingPanel>(engine);
}

void FloatingPanel::updateBlursBehind() {
    const bool blurs = m_effects.blursBehind();
    if (blurs == m_blursBehind)
        return;
    m_blursBehind = blurs;
    Q_EMIT blursBehindChanged();
}

void FloatingPanel::beginResize() {
    m_resizeStart = geometry();
}

void FloatingPanel::resizeBy(int edges, int dx, int dy) {
    const QSize minimum = minimumSize();
    const QSize maximum = maximumSize();
    QRect frame = m_resizeStart;
    const auto limitWidth = [&](int width) {
        return std::clamp(width, minimum.width(), std::max(minimum.width(), maximum.width()));
    };
    const auto limitHeight = [&](int height) {
        return std::clamp(height, minimum.height(), std::max(minimum.height(), maximum.height()));
    };
    if (edges & Qt::LeftEdge) {
        const int width = limitWidth(m_resizeStart.width() - dx);
        frame.setLeft(m_resizeStart.x() + m_resizeStart.width() - width);
    } else if (edges & Qt::RightEdge) {
        frame.setWidth(limitWidth(m_resizeStart.width() + dx));
    }
    if (edges & Qt::TopEdge) {
        const int height = limitHeight(m_resizeStart.height() - dy);
        frame.setTop(m_resizeStart.y() + m_resizeStart.height() - height);
    } else if (edges & Qt::BottomEdge) {
        frame.setHeight(limitHeight(m_resizeStart.height() + dy));
    }
    setGeometry(frame);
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
    leaveKeyboardRoad();
    showWithTraits();
    raise();
}

void FloatingPanel::showWithKeyboard() {
    setAcceptsFocus(true);
    if (QQuickWindow::isVisible() && m_traitsConfirmed) {
        showWithTraits();
        raise();
        if (isKeyWindow() || m_effects.takeKeyboard(*this))
            return;
        // Where the desktop gives the keyboard only to a window it maps, the panel on
        // screen is mapped again.
        QQuickWindow::hide();
    }
    // A window the window manager has not shown yet is given the keyboard once it has.
    m_keyboardOnExpose = true;
    showWithTraits();
    raise();
}

void FloatingPanel::giveUpKeyFocus() {
    const bool held = isKeyWindow();
    leaveKeyboardRoad();
    if (!held || m_effects.giveKeyboardBack(*this))
        return;
    QQuickWindow::hide();
    showWithoutActivating();
}

void FloatingPanel::leaveKeyboardRoad() {
    m_keyboardOnExpose = false;
    setAcceptsFocus(false);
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
    // Given back before the window goes, so that the window manager need not choose a
    // window for the keyboard meanwhile.
    if (isKeyWindow())
        m_effects.giveKeyboardBack(*this);
    QQuickWindow::hide();
    leaveKeyboardRoad();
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
            // The keyboard stays with the user's window unless a text field or the user's
            // key asked for it.
            if (std::exchange(m_keyboardOnExpose, false))
                m_effects.takeKeyboard(*this);
            else if (flags().testFlag(Qt::WindowDoesNotAcceptFocus))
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
