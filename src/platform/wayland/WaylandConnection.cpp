/*
 * Opens a Wayland connection, keeps a table of the globals the compositor announces, and binds
 * them on request. open() waits for one roundtrip so that the table is filled before anyone calls
 * offers() or bind(). After that a socket notifier drives dispatch() from the Qt event loop, and
 * registry events keep the table current.
 */
#include "platform/wayland/WaylandConnection.h"

#include <QSocketNotifier>
#include <wayland-client.h>

std::unique_ptr<WaylandConnection> WaylandConnection::open(QObject *parent) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return nullptr;
    std::unique_ptr<WaylandConnection> connection(new WaylandConnection(display, parent));
    if (!connection->roundtrip())
        return nullptr;
    return connection;
}

WaylandConnection::WaylandConnection(wl_display *display, QObject *parent)
    : QObject(parent)
    , m_display(display) {
    // Static because libwayland keeps the pointer to the listener instead of copying it.
    static const wl_registry_listener registryListener{
        [](void *data, wl_registry *, uint32_t name, const char *interface, uint32_t version) {
            // Keyed by interface name: a later global of the same interface replaces the earlier
            // entry.
            static_cast<WaylandConnection *>(data)->m_globals.insert(QByteArray(interface),
                                                                     {name, version});
        },
        [](void *data, wl_registry *, uint32_t name) {
            auto &globals = static_cast<WaylandConnection *>(data)->m_globals;
            // A removal event carries just the numeric name, so the table has to be searched by
            // value.
            for (auto it = globals.begin(); it != globals.end(); ++it) {
                if (it->name == name) {
                    globals.erase(it);
                    return;
                }
            }
        }};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, this);
    m_notifier = new QSocketNotifier(wl_display_get_fd(m_display), QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &WaylandConnection::dispatch);
}

WaylandConnection::~WaylandConnection() {
    // The notifier goes first, while its descriptor is still open; disconnecting closes it. The
    // registry proxy also has to go before its display.
    delete m_notifier;
    wl_registry_destroy(m_registry);
    wl_display_disconnect(m_display);
}

wl_proxy *WaylandConnection::bind(const wl_interface *interface, uint32_t version) {
    const auto global = m_globals.constFind(QByteArray(interface->name));
    if (global == m_globals.cend())
        return nullptr;
    // Asking for version 3 where the compositor announced 2 binds version 2; binding above the
    // announced version is a protocol error.
    return static_cast<wl_proxy *>(
        wl_registry_bind(m_registry, global->name, interface, std::min(version, global->version)));
}

bool WaylandConnection::roundtrip() {
    return wl_display_roundtrip(m_display) >= 0;
}

void WaylandConnection::flush() {
    wl_display_flush(m_display);
}

void WaylandConnection::dispatch() {
    // Readable: reading cannot block. A broken connection stops being watched.
    if (wl_display_dispatch(m_display) < 0)
        m_notifier->setEnabled(false);
}
