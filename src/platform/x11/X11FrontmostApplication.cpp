/*
 * Answers which application is in front by asking the X server for the active window on each call
 * and matching that window's class and executables against the desktop entries. The constructor
 * fetches connection, root, id range and atoms once; without an X11 connection m_connection stays
 * null and current() gives nothing.
 */
#include "platform/x11/X11FrontmostApplication.h"

#include "platform/x11/X11WindowClass.h"
#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <QLocale>

X11FrontmostApplication::X11FrontmostApplication(std::function<xcb_window_t()> lastForeignWindow)
    : m_lastForeignWindow(std::move(lastForeignWindow)) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    m_connection = x11->connection();
    const xcb_setup_t *setup = xcb_get_setup(m_connection);
    m_root = xcb_setup_roots_iterator(setup).data->root;
    m_ownIdBase = setup->resource_id_base;
    m_ownIdMask = setup->resource_id_mask;
    m_pidAtom = XcbProperties::atom(m_connection, "_NET_WM_PID");
    m_activeWindowAtom = XcbProperties::atom(m_connection, "_NET_ACTIVE_WINDOW");
}

// The server gives each client a range of ids: with base 0x2600000 and mask 0x1fffff, window
// 0x2600007 masks to the base and is own.
bool X11FrontmostApplication::isOwnWindow(xcb_window_t window) const {
    return (window & ~m_ownIdMask) == m_ownIdBase;
}

std::optional<ApplicationInfo> X11FrontmostApplication::current() const {
    if (!m_connection)
        return std::nullopt;
    std::optional<xcb_window_t> window =
        XcbProperties::activeWindow(m_connection, m_root, m_activeWindowAtom);
    if (!window)
        return std::nullopt;
    if (isOwnWindow(*window)) {
        window = m_lastForeignWindow ? m_lastForeignWindow() : XCB_NONE;
        if (*window == XCB_NONE)
            return std::nullopt;
    }

    const X11WindowClass identity = X11WindowClass::of(m_connection, *window, m_pidAtom);
    ApplicationInfo info;
    if (const std::optional<DesktopEntry> entry =
            m_entries.find(identity.instance, identity.wmClass, identity.executables)) {
        info.name = entry->nameFor(QLocale());
        info.bundleId = entry->id;
    } else if (!identity.wmClass.isEmpty()) {
        info.name = identity.wmClass;
        info.bundleId = identity.wmClass;
    }
    // With neither an entry nor a class the result is still present, its fields left as
    // constructed.
    return info;
}
