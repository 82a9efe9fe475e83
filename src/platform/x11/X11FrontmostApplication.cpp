#include "platform/x11/X11FrontmostApplication.h"

#include "platform/x11/XcbProperties.h"

#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

namespace {

// WM_CLASS holds two NUL-terminated strings: the instance name, then the class.
std::pair<QString, QString> splitWmClass(const QByteArray &wmClass) {
    const QList<QByteArray> parts = wmClass.split('\0');
    return {QString::fromLocal8Bit(parts.value(0)), QString::fromLocal8Bit(parts.value(1))};
}

// The names a process is known by: its executable's file name and its comm.
QStringList executablesOf(uint32_t pid) {
    QStringList names;
    const QString proc = QStringLiteral("/proc/%1/").arg(pid);
    const QString exe = QFileInfo(proc + QStringLiteral("exe")).symLinkTarget();
    if (!exe.isEmpty())
        names.append(QFileInfo(exe).fileName());
    QFile comm(proc + QStringLiteral("comm"));
    if (comm.open(QIODevice::ReadOnly))
        names.append(QString::fromLocal8Bit(comm.readAll().trimmed()));
    return names;
}

} // namespace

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
}

bool X11FrontmostApplication::isOwnWindow(xcb_window_t window) const {
    return (window & ~m_ownIdMask) == m_ownIdBase;
}

std::optional<ApplicationInfo> X11FrontmostApplication::current() const {
    if (!m_connection)
        return std::nullopt;
    std::optional<xcb_window_t> window = XcbProperties::activeWindow(m_connection, m_root);
    if (!window)
        return std::nullopt;
    if (isOwnWindow(*window)) {
        window = m_lastForeignWindow ? m_lastForeignWindow() : XCB_NONE;
        if (*window == XCB_NONE)
            return std::nullopt;
    }

    const auto [instance, wmClass] = splitWmClass(
        XcbProperties::property(m_connection, *window, XCB_ATOM_WM_CLASS).value_or(QByteArray()));
    const std::optional<uint32_t> pid = XcbProperties::cardinal(m_connection, *window, m_pidAtom);
    const QStringList executables = pid ? executablesOf(*pid) : QStringList();

    ApplicationInfo info;
    if (const std::optional<DesktopEntry> entry = m_entries.find(instance, wmClass, executables)) {
        info.name = entry->nameFor(QLocale());
        info.bundleId = entry->id;
    } else if (!wmClass.isEmpty()) {
        info.name = wmClass;
        info.bundleId = wmClass;
    }
    return info;
}
