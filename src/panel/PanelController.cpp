/*
 * Keeps one window, two flags and the settings in step. The constructor reads the stored flags and
 * frame and applies them. Later, each flag's setter updates the member, the window and the
 * settings in that order and then signals, while two window observers store the frame and pull it
 * back onto a screen. Collapsing and expanding change the window's size limits as well as its
 * frame, so the order of those calls matters.
 */
#include "panel/PanelController.h"

#include "commands/PanelKeys.h"
#include "panel/PanelGeometry.h"
#include "panel/PanelSettings.h"
#include "panel/PanelWindow.h"
#include "panel/ScreenPlacement.h"
#include "platform/NotificationCenter.h"

#include <QSettings>
#include <algorithm>

namespace {
// The INI backend hands booleans back as the strings "true" and "false"; anything else
// is not a boolean.
std::optional<bool> storedBool(const QVariant &value) {
    // QVariant::toBool() would turn other text, such as "maybe", into true. Here "True", a number
    // or a missing key gives nullopt, and the caller's default applies.
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == QLatin1String("true"))
            return true;
        if (text == QLatin1String("false"))
            return false;
    }
    return std::nullopt;
}
} // namespace

PanelController::PanelController(PanelWindow &panel, QSettings &settings,
                                 NotificationCenter &notifications, QObject *parent)
    : QObject(parent)
    , m_panel(panel)
    , m_settings(settings)
    , m_notifications(notifications) {
    m_alwaysOnTop = storedBool(m_settings.value(PanelSettings::alwaysOnTop)).value_or(true);
    m_collapsed = storedBool(m_settings.value(PanelSettings::collapsed)).value_or(false);

    m_panel.setStaysOnTop(m_alwaysOnTop);
    const QRect frame = initialFrame();
    m_panel.setMinimumSize(expandedMinimumFor(frame));
    m_panel.setFrame(frame, false);
    m_panel.setFrameObserver([this] { saveFrame(); });
    m_panel.setScreensObserver([this] { keepOnScreen(); });

    if (m_collapsed)
        applyCollapsed(false);
}

QRect PanelController::initialFrame() const {
    const QVariant stored = m_settings.value(PanelSettings::frame);
    const QRect saved = stored.toRect();
    // The screen it was saved on may be gone or smaller now.
    if (stored.isValid() && saved.isValid())
        return ScreenPlacement::keptOnScreen(saved, m_panel.screenAreas());
    const auto area = m_panel.availableScreenArea();
    if (!area)
        return QRect(QPoint(0, 0), PanelGeometry::initialSize);
    // On an area at (0, 0) of 1920 by 1080, x is 1920 - 400 - 24 = 1496 and y is 24.
    const QSize size = PanelGeometry::initialSize;
    const int inset = PanelGeometry::firstRunInset;
    // QRect::right() is the last pixel column; the area's outer edge is one beyond it.
    const int x = area->x() + area->width() - size.width() - inset;
    const int y = area->y() + inset;
    // A screen shorter than the panel (a small one, or one scaled up) holds it whole.
    return ScreenPlacement::keptOnScreen(QRect(QPoint(x, y), size), {*area});
}

QSize PanelController::expandedMinimumFor(const QRect &frame) const {
    // A screen area 360 high lowers the minimum from 340 by 400 to 340 by 360; with no screen
    // found, the full minimum stands.
    const auto area = ScreenPlacement::screenOf(frame, m_panel.screenAreas());
    return area ? PanelGeometry::expandedMinimum.boundedTo(area->size())
                : PanelGeometry::expandedMinimum;
}

void PanelController::keepOnScreen() {
    const QRect frame = m_panel.frame();
    const QRect kept = ScreenPlacement::keptOnScreen(frame, m_panel.screenAreas());
    // The collapsed strip keeps its own limits, since an expanded minimum of 400 would exceed its
    // maximum of 66. The minimum is set before the frame so that a smaller screen can shrink the
    // panel.
    if (!m_collapsed)
        m_panel.setMinimumSize(expandedMinimumFor(kept));
    if (kept != frame)
        m_panel.setFrame(kept, false);
}

void PanelController::saveFrame() {
    // The frame is stored whether collapsed or not, so the height to expand to has a key of its
    // own, written in applyCollapsed().
    m_settings.setValue(PanelSettings::frame, m_panel.frame());
}

void PanelController::setAlwaysOnTop(bool onTop) {
    const bool changed = onTop != m_alwaysOnTop;
    m_alwaysOnTop = onTop;
    m_panel.setStaysOnTop(onTop);
    m_settings.setValue(PanelSettings::alwaysOnTop, onTop);
    if (changed)
        Q_EMIT alwaysOnTopChanged(onTop);
}

void PanelController::setCollapsed(bool collapsed) {
    if (collapsed == m_collapsed)
        return;
    m_collapsed = collapsed;
    // applyCollapsed() picks its branch by m_collapsed, so the member changes first.
    applyCollapsed(true);
    m_settings.setValue(PanelSettings::collapsed, collapsed);
    Q_EMIT collapsedChanged(collapsed);
}

void PanelController::setPromptRoom(int height) {
    height = std::max(height, 0);
    if (height == m_promptRoom)
        return;
    // Kept while expanded too, because applyCollapsed() adds it when the panel collapses with the
    // prompt open.
    m_promptRoom = height;
    if (!m_collapsed)
        return;
    const QRect frame = m_panel.frame();
    // A room of 40 gives 66 + 40 = 106. In the wrong order, the minimum would be 106 while the
    // maximum was still 66.
    const int total = PanelGeometry::collapsedHeight + height;
    // Growing raises the maximum first, shrinking lowers the minimum first.
    if (total > frame.height()) {
        m_panel.setMaximumSize({PanelGeometry::collapsedMaximum.width(), total});
        m_panel.setMinimumSize({PanelGeometry::collapsedMinimum.width(), total});
    } else {
        m_panel.setMinimumSize({PanelGeometry::collapsedMinimum.width(), total});
        m_panel.setMaximumSize({PanelGeometry::collapsedMaximum.width(), total});
    }
    m_panel.setFrame(QRect(frame.x(), frame.y(), frame.width(), total), false);
}

QString PanelController::toggleHotKey() {
    return PanelKeys::togglePanelHotKey();
}

void PanelController::toggle() {
    if (m_panel.isVisible()) {
        m_panel.hide();
        return;
    }
    m_panel.showWithoutActivating();
    // Posted once the window is shown; the root view then resets the selection and refreshes the
    // ages.
    m_notifications.postPanelDidShow();
}

void PanelController::toggleFromKeyboard() {
    if (m_panel.isVisible()) {
        m_panel.hide();
        return;
    }
    showFromKeyboard();
}

void PanelController::showFromKeyboard() {
    // Read before showing: afterwards the panel counts as visible and panelDidShow would not be
    // posted.
    const bool shows = !m_panel.isVisible();
    if (m_collapsed) {
        if (shows)
            m_panel.showWithoutActivating();
    } else {
        m_panel.showWithKeyboard();
    }
    if (shows)
        m_notifications.postPanelDidShow();
    // Also sent for a panel that was already visible, and after panelDidShow, so the selection is
    // reset before the search field gets the focus.
    if (!m_collapsed)
        Q_EMIT keyboardTaken();
}

void PanelController::applyCollapsed(bool animate) {
    const QRect frame = m_panel.frame();
    // Qt's origin is top-left: keeping y keeps the top edge; the bottom edge moves. The
    // limits move in an order that keeps the minimum at or below the maximum.
    if (m_collapsed) {
        // A frame already at strip height is not recorded, so it cannot replace the height to
        // expand to.
        if (frame.height() > PanelGeometry::collapsedHeight)
            m_settings.setValue(PanelSettings::expandedHeight, double(frame.height()));
        const int height = PanelGeometry::collapsedHeight + m_promptRoom;
        m_panel.setMinimumSize({PanelGeometry::collapsedMinimum.width(), height});
        m_panel.setMaximumSize({PanelGeometry::collapsedMaximum.width(), height});
        m_panel.setFrame(QRect(frame.x(), frame.y(), frame.width(), height), animate);
        return;
    }
    // A missing value reads as 0 and, like anything up to 66, falls back to 620.
    const double remembered = m_settings.value(PanelSettings::expandedHeight, 0.0).toDouble();
    const int height = remembered > PanelGeometry::collapsedHeight
                           ? qRound(remembered)
                           : PanelGeometry::defaultExpandedHeight;
    // Where the bottom edge would leave the screen, the panel moves up or gets shorter.
    const QRect expanded = ScreenPlacement::keptOnScreen(
        QRect(frame.x(), frame.y(), frame.width(), height), m_panel.screenAreas());
    m_panel.setMaximumSize(PanelGeometry::expandedMaximum);
    m_panel.setMinimumSize(expandedMinimumFor(expanded));
    m_panel.setFrame(expanded, animate);
}
