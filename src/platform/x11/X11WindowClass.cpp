#include "platform/x11/X11WindowClass.h"

#include "platform/x11/XcbProperties.h"

#include <QFile>
#include <QFileInfo>

namespace {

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

X11WindowClass X11WindowClass::of(xcb_connection_t *connection, xcb_window_t window,
                                  xcb_atom_t pidAtom) {
    X11WindowClass identity;
    // WM_CLASS holds two NUL-terminated strings: the instance name, then the class.
    const QList<QByteArray> parts = XcbProperties::property(connection, window, XCB_ATOM_WM_CLASS)
                                        .value_or(QByteArray())
                                        .split('\0');
    identity.instance = QString::fromLocal8Bit(parts.value(0));
    identity.wmClass = QString::fromLocal8Bit(parts.value(1));
    if (const std::optional<uint32_t> pid = XcbProperties::cardinal(connection, window, pidAtom))
        identity.executables = executablesOf(*pid);
    return identity;
}
