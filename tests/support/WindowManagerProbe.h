#pragma once

// Reads what the window manager keeps about a window (desktop, states, stacking) over a
// connection of the test's own, and drives desktops and the pointer with xdotool, as a
// user's session would.

#include "platform/x11/XcbProperties.h"

#include <QDir>
#include <QList>
#include <QProcess>
#include <QRect>
#include <QStringList>
#include <cstring>
#include <xcb/xcb.h>

class WindowManagerProbe {
public:
    WindowManagerProbe()
        : m_connection(xcb_connect(nullptr, nullptr)) {
        m_root = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data->root;
    }
    ~WindowManagerProbe() { xcb_disconnect(m_connection); }
    WindowManagerProbe(const WindowManagerProbe &) = delete;
    WindowManagerProbe &operator=(const WindowManagerProbe &) = delete;

    xcb_connection_t *connection() const { return m_connection; }
    xcb_window_t root() const { return m_root; }
    xcb_atom_t atom(const char *name) const { return XcbProperties::atom(m_connection, name); }

    QList<xcb_atom_t> atoms(xcb_window_t window, const char *property) const {
        QList<xcb_atom_t> list;
        const auto value = XcbProperties::property(m_connection, window, atom(property));
        if (!value)
            return list;
        list.resize(value->size() / qsizetype(sizeof(xcb_atom_t)));
        std::memcpy(list.data(), value->constData(), size_t(list.size()) * sizeof(xcb_atom_t));
        return list;
    }

    // Whether the window manager announces the hint or state in _NET_SUPPORTED.
    bool supports(const char *name) const {
        return atoms(m_root, "_NET_SUPPORTED").contains(atom(name));
    }

    bool hasState(xcb_window_t window, const char *state) const {
        return atoms(window, "_NET_WM_STATE").contains(atom(state));
    }

    std::optional<uint32_t> desktopOf(xcb_window_t window) const {
        return XcbProperties::cardinal(m_connection, window, atom("_NET_WM_DESKTOP"));
    }

    std::optional<uint32_t> currentDesktop() const {
        return XcbProperties::cardinal(m_connection, m_root, atom("_NET_CURRENT_DESKTOP"));
    }

    bool hasProperty(xcb_window_t window, const char *property) const {
        return XcbProperties::property(m_connection, window, atom(property)).has_value();
    }

    bool isViewable(xcb_window_t window) const {
        XcbReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    }

    bool exists(xcb_window_t window) const {
        XcbReply<xcb_get_window_attributes_reply_t> reply(xcb_get_window_attributes_reply(
            m_connection, xcb_get_window_attributes(m_connection, window), nullptr));
        return bool(reply);
    }

    // Position in the window manager's stacking order, bottom first; -1 when not listed.
    qsizetype stackingIndex(xcb_window_t window) const {
        return QList<xcb_window_t>(atoms(m_root, "_NET_CLIENT_LIST_STACKING")).indexOf(window);
    }

    // Sets the root's property to `values` (atoms), returning what it held before.
    QList<xcb_atom_t> replaceRootAtoms(const char *property, const QList<xcb_atom_t> &values) {
        const QList<xcb_atom_t> before = atoms(m_root, property);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, m_root, atom(property),
                            XCB_ATOM_ATOM, 32, uint32_t(values.size()), values.constData());
        xcb_flush(m_connection);
        return before;
    }

    static QString xdotool(const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    static void setDesktop(int desktop) {
        xdotool({QStringLiteral("set_desktop"), QString::number(desktop)});
    }

    // Presses the left button at `from`, moves to `to` in steps and releases there.
    static void drag(const QPoint &from, const QPoint &to) {
        QStringList steps{
            QStringLiteral("mousemove"), QString::number(from.x()), QString::number(from.y()),
            QStringLiteral("sleep"),     QStringLiteral("0.2"),     QStringLiteral("mousedown"),
            QStringLiteral("1"),         QStringLiteral("sleep"),   QStringLiteral("0.2")};
        for (int step = 1; step <= 4; ++step) {
            const QPoint at = from + (to - from) * step / 4;
            steps << QStringLiteral("mousemove") << QString::number(at.x())
                  << QString::number(at.y()) << QStringLiteral("sleep") << QStringLiteral("0.1");
        }
        steps << QStringLiteral("mouseup") << QStringLiteral("1");
        xdotool(steps);
    }

    // The whole screen as the user sees it, into the tests' screenshot folder.
    static bool screenshot(const QString &folder, const QString &name) {
        QDir(folder).mkpath(QStringLiteral("."));
        return QProcess::execute(QStringLiteral("import"),
                                 {QStringLiteral("-window"), QStringLiteral("root"),
                                  QDir(folder).filePath(name + QStringLiteral(".png"))}) == 0;
    }

private:
    xcb_connection_t *m_connection;
    xcb_window_t m_root = XCB_NONE;
};
