#include "platform/x11/WestonFramePlacement.h"

#include "platform/x11/WindowManagerName.h"
#include "platform/x11/XcbReply.h"

#include <QCoreApplication>
#include <QWindow>

namespace {
// The margin around a window in its frame before the window has one (measured, weston 10: a
// frameless window at 32,32 in a frame 64 px wider and taller).
constexpr int frameMargin = 32;
constexpr uint8_t sentEvent = 0x80;

QPoint nativePosition(const QWindow &window) {
    return window.geometry().topLeft() * window.devicePixelRatio();
}
} // namespace

bool WestonFramePlacement::isWestonsWindowManager(xcb_connection_t *connection, xcb_window_t root) {
    return windowManagerName(connection, root) == QLatin1String("Weston WM");
}

WestonFramePlacement::WestonFramePlacement(xcb_connection_t *connection)
    : m_connection(connection)
    , m_root(xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root) {
    QCoreApplication::instance()->installNativeEventFilter(this);
}

WestonFramePlacement::~WestonFramePlacement() {
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeNativeEventFilter(this);
}

void WestonFramePlacement::placeWhereAsked(QWindow &window) {
    const auto id = xcb_window_t(window.winId());
    m_windows.insert(id, &window);
    // Once framed, the window stays in its frame: its place there is the margin.
    int margin = frameMargin;
    XcbReply<xcb_query_tree_reply_t> tree(
        xcb_query_tree_reply(m_connection, xcb_query_tree(m_connection, id), nullptr));
    if (tree && tree->parent != m_root) {
        XcbReply<xcb_get_geometry_reply_t> inFrame(
            xcb_get_geometry_reply(m_connection, xcb_get_geometry(m_connection, id), nullptr));
        if (inFrame)
            margin = inFrame->x;
    }
    const QPoint asked = nativePosition(window);
    const QSize size = window.size() * window.devicePixelRatio();
    xcb_configure_notify_event_t notify{};
    notify.response_type = XCB_CONFIGURE_NOTIFY;
    notify.event = m_root;
    notify.window = id;
    notify.above_sibling = XCB_NONE;
    notify.x = int16_t(asked.x() - margin);
    notify.y = int16_t(asked.y());
    notify.width = uint16_t(size.width());
    notify.height = uint16_t(size.height());
    xcb_send_event(m_connection, 0, m_root, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&notify));
    xcb_flush(m_connection);
}

bool WestonFramePlacement::nativeEventFilter(const QByteArray &eventType, void *message,
                                             qintptr *) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & ~sentEvent) != XCB_CONFIGURE_NOTIFY)
        return false;
    auto *notify = reinterpret_cast<xcb_configure_notify_event_t *>(event);
    const QPointer<QWindow> window = m_windows.value(notify->window);
    if (!window)
        return false;
    // Qt takes the position of a sent event as given, and asks the server for that of
    // any other.
    const QPoint asked = nativePosition(*window);
    notify->response_type |= sentEvent;
    notify->x = int16_t(asked.x());
    notify->y = int16_t(asked.y());
    return false;
}
