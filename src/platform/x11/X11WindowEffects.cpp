#include "platform/x11/X11WindowEffects.h"

#include "platform/x11/WestonFramePlacement.h"
#include "platform/x11/X11ServerTime.h"
#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <QList>
#include <QWindow>
#include <algorithm>
#include <cstring>
#include <utility>

namespace {
// _NET_WM_DESKTOP's value for "every desktop".
constexpr uint32_t everyDesktop = 0xFFFFFFFF;
constexpr uint32_t stateRemove = 0;
constexpr uint32_t stateAdd = 1;
// Source indication of EWMH client messages: a normal application.
constexpr uint32_t sourceApplication = 1;
// Source indication of a pager or tool, asking on the user's behalf.
constexpr uint32_t sourcePager = 2;

xcb_window_t rootOf(xcb_connection_t *connection) {
    return xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
}

xcb_window_t idOf(const QWindow &window) {
    return xcb_window_t(window.winId());
}

QList<xcb_atom_t> atomList(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t name) {
    QList<xcb_atom_t> atoms;
    const std::optional<QByteArray> value = XcbProperties::property(connection, window, name);
    if (!value)
        return atoms;
    atoms.resize(value->size() / qsizetype(sizeof(xcb_atom_t)));
    std::memcpy(atoms.data(), value->constData(), size_t(atoms.size()) * sizeof(xcb_atom_t));
    return atoms;
}

// Whether a window manager has taken the window (ICCCM: it sets WM_STATE, normal or
// iconic, and removes it or sets "withdrawn" when the window is hidden). Until then
// requests go into the window's properties, which it reads when it takes the window.
bool managed(xcb_connection_t *connection, xcb_window_t window) {
    const std::optional<uint32_t> state =
        XcbProperties::cardinal(connection, window, XcbProperties::atom(connection, "WM_STATE"));
    return state && *state != 0;
}

// Whether a window manager runs that takes requests to activate a window: it names its
// check window, the check window names itself, and it lists _NET_ACTIVE_WINDOW.
bool activatesWindows(xcb_connection_t *connection, xcb_window_t root) {
    const xcb_atom_t check = XcbProperties::atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const std::optional<uint32_t> checkWindow = XcbProperties::cardinal(connection, root, check);
    if (!checkWindow || XcbProperties::cardinal(connection, *checkWindow, check) != checkWindow)
        return false;
    return atomList(connection, root, XcbProperties::atom(connection, "_NET_SUPPORTED"))
        .contains(XcbProperties::atom(connection, "_NET_ACTIVE_WINDOW"));
}

bool isViewable(xcb_connection_t *connection, xcb_window_t window) {
    xcb_generic_error_t *error = nullptr;
    XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, window), &error));
    std::free(error);
    return attributes && attributes->map_state == XCB_MAP_STATE_VIEWABLE;
}

void sendToRoot(xcb_connection_t *connection, xcb_window_t window, xcb_atom_t type,
                std::initializer_list<uint32_t> data) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = window;
    event.type = type;
    std::copy(data.begin(), data.end(), event.data.data32);
    xcb_send_event(connection, 0, rootOf(connection),
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char *>(&event));
}
} // namespace

X11WindowEffects::X11WindowEffects(GiveKeyboardBack giveKeyboardBack, InputHint inputHint)
    : m_giveKeyboardBack(std::move(giveKeyboardBack))
    , m_inputHint(inputHint) {}

X11WindowEffects::~X11WindowEffects() = default;

void X11WindowEffects::placeWhereAsked(QWindow &window) {
    xcb_connection_t *c = connection();
    if (!c)
        return;
    if (!m_windowManagerKnown) {
        m_windowManagerKnown = true;
        if (WestonFramePlacement::isWestonsWindowManager(c, rootOf(c)))
            m_westonPlacement = std::make_unique<WestonFramePlacement>(c);
    }
    if (m_westonPlacement)
        m_westonPlacement->placeWhereAsked(window);
}

void X11WindowEffects::keepKeyboardAway(QWindow &) {
    if (m_inputHint == InputHint::IgnoredOnMap && m_giveKeyboardBack)
        m_giveKeyboardBack();
}

bool X11WindowEffects::takeKeyboard(QWindow &window) {
    if (m_inputHint == InputHint::IgnoredOnMap)
        return false;
    xcb_connection_t *c = connection();
    if (!c)
        return true;
    if (!m_serverTime)
        m_serverTime = std::make_unique<X11ServerTime>();
    const xcb_timestamp_t now = m_serverTime->now().value_or(XCB_CURRENT_TIME);
    const xcb_window_t root = rootOf(c);
    const xcb_window_t id = idOf(window);
    if (activatesWindows(c, root)) {
        // The window manager gives the focus, raises the window and keeps its own idea of
        // the active window right; a client that set the focus itself would go behind it.
        const xcb_window_t active = XcbProperties::activeWindow(c, root).value_or(XCB_NONE);
        sendToRoot(c, id, XcbProperties::atom(c, "_NET_ACTIVE_WINDOW"),
                   {sourcePager, now, active, 0, 0});
        xcb_flush(c);
        return true;
    }
    // Without a window manager nothing else knows where the keyboard was.
    XcbReply<xcb_get_input_focus_reply_t> focus(
        xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
    if (focus && focus->focus != id && focus->focus != root && focus->focus != XCB_NONE &&
        focus->focus != XCB_INPUT_FOCUS_POINTER_ROOT)
        m_focusTakenFrom = focus->focus;
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, id, now);
    xcb_flush(c);
    return true;
}

bool X11WindowEffects::giveKeyboardBack(QWindow &) {
    if (m_giveKeyboardBack && m_giveKeyboardBack())
        return true;
    xcb_connection_t *c = connection();
    const xcb_window_t takenFrom = std::exchange(m_focusTakenFrom, XCB_NONE);
    if (!c || takenFrom == XCB_NONE || activatesWindows(c, rootOf(c)) || !isViewable(c, takenFrom))
        return false;
    const xcb_timestamp_t now = m_serverTime->now().value_or(XCB_CURRENT_TIME);
    xcb_set_input_focus(c, XCB_INPUT_FOCUS_PARENT, takenFrom, now);
    xcb_flush(c);
    return true;
}

xcb_connection_t *X11WindowEffects::connection() {
    const auto *x11 =
        qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

bool X11WindowEffects::requestBlurBehind(QWindow &window) {
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_atom_t atom = XcbProperties::atom(c, "_KDE_NET_WM_BLUR_BEHIND_REGION");
    if (atom == XCB_ATOM_NONE)
        return false;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, idOf(window), atom, XCB_ATOM_CARDINAL, 32, 0,
                        nullptr);
    xcb_flush(c);
    return true;
}

bool X11WindowEffects::blursBehind() const {
    xcb_connection_t *c = connection();
    if (!c)
        return false;
    const xcb_atom_t blur = XcbProperties::atom(c, "_KDE_NET_WM_BLUR_BEHIND_REGION");
    return atomList(c, rootOf(c), XcbProperties::atom(c, "_NET_SUPPORTED")).contains(blur);
}

void X11WindowEffects::setKeepAbove(QWindow &window, bool above) {
    changeState(window, above, "_NET_WM_STATE_ABOVE");
    xcb_connection_t *c = connection();
    if (above || !c || !managed(c, idOf(window)))
        return;
    // Leaving the upper layer, window managers (openbox) slide the window below the active
    // one. It was in front of every normal window: it stays in front of them, the top of
    // the normal layer, until the user raises another.
    const uint32_t stackMode = XCB_STACK_MODE_ABOVE;
    xcb_configure_window(c, idOf(window), XCB_CONFIG_WINDOW_STACK_MODE, &stackMode);
    xcb_flush(c);
}

void X11WindowEffects::setOnEveryDesktop(QWindow &window) {
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const xcb_atom_t desktop = XcbProperties::atom(c, "_NET_WM_DESKTOP");
    if (managed(c, idOf(window))) {
        sendToRoot(c, idOf(window), desktop, {everyDesktop, sourceApplication, 0, 0, 0});
    } else {
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, idOf(window), desktop, XCB_ATOM_CARDINAL, 32,
                            1, &everyDesktop);
    }
    changeState(window, true, "_NET_WM_STATE_STICKY");
}

void X11WindowEffects::keepOffTaskbars(QWindow &window) {
    changeState(window, true, "_NET_WM_STATE_SKIP_TASKBAR");
    changeState(window, true, "_NET_WM_STATE_SKIP_PAGER");
}

void X11WindowEffects::changeState(QWindow &window, bool add, const char *stateName) {
    xcb_connection_t *c = connection();
    if (!c)
        return;
    const xcb_atom_t stateProperty = XcbProperties::atom(c, "_NET_WM_STATE");
    const xcb_atom_t state = XcbProperties::atom(c, stateName);
    const xcb_window_t id = idOf(window);
    if (managed(c, id)) {
        sendToRoot(c, id, stateProperty,
                   {add ? stateAdd : stateRemove, state, 0, sourceApplication, 0});
    } else {
        // Qt merges its own states into what it finds here when it shows the window.
        QList<xcb_atom_t> states = atomList(c, id, stateProperty);
        states.removeAll(state);
        if (add)
            states.append(state);
        xcb_change_property(c, XCB_PROP_MODE_REPLACE, id, stateProperty, XCB_ATOM_ATOM, 32,
                            uint32_t(states.size()), states.constData());
    }
    xcb_flush(c);
}

bool X11WindowEffects::isOnCurrentDesktop(const QWindow &window) const {
    if (!window.isVisible())
        return false;
    xcb_connection_t *c = connection();
    if (!c)
        return true;
    const xcb_window_t id = idOf(window);
    if (!managed(c, id))
        return true; // shown by Qt, not yet taken by a window manager (or there is none)
    // A window manager that hides a desktop's windows unmaps them.
    XcbReply<xcb_get_window_attributes_reply_t> attributes(
        xcb_get_window_attributes_reply(c, xcb_get_window_attributes(c, id), nullptr));
    if (!attributes || attributes->map_state != XCB_MAP_STATE_VIEWABLE)
        return false;
    const std::optional<uint32_t> desktop =
        XcbProperties::cardinal(c, id, XcbProperties::atom(c, "_NET_WM_DESKTOP"));
    const std::optional<uint32_t> current =
        XcbProperties::cardinal(c, rootOf(c), XcbProperties::atom(c, "_NET_CURRENT_DESKTOP"));
    if (!desktop || !current || *desktop == everyDesktop)
        return true;
    return *desktop == *current;
}
