#pragma once

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <memory>

class QSocketNotifier;
struct wl_display;
struct wl_interface;
struct wl_proxy;
struct wl_registry;

// A connection of the program's own to the Wayland compositor, served by the main
// thread's event loop: the desktop facilities that answer at once (virtual keyboard,
// the list of toplevel windows) go through it. Not Qt's connection: the program's
// windows may live on another display altogether (XWayland).
class WaylandConnection : public QObject {
    Q_OBJECT
public:
    // Connects to the compositor WAYLAND_DISPLAY names and lists its globals; absent
    // outside a Wayland session.
    static std::unique_ptr<WaylandConnection> open(QObject *parent = nullptr);
    ~WaylandConnection() override;

    wl_display *display() const { return m_display; }
    bool offers(const QByteArray &interface) const { return m_globals.contains(interface); }
    // Binds the global at `version` or the compositor's, whichever is lower; nullptr when
    // the compositor does not offer it.
    wl_proxy *bind(const wl_interface *interface, uint32_t version);
    // Sends what is queued and handles everything the compositor answers to it.
    bool roundtrip();
    // Sends what is queued, without waiting.
    void flush();

private:
    struct Global {
        uint32_t name;
        uint32_t version;
    };
    explicit WaylandConnection(wl_display *display, QObject *parent);
    void dispatch();

    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    QHash<QByteArray, Global> m_globals;
    QSocketNotifier *m_notifier = nullptr;
};
