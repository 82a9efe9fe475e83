#include "platform/wayland/WaylandFrontmostApplication.h"

#include "platform/wayland/ForeignToplevels.h"

#include <QLocale>

WaylandFrontmostApplication::WaylandFrontmostApplication(const ForeignToplevels &toplevels)
    : m_toplevels(toplevels) {}

std::optional<ApplicationInfo> WaylandFrontmostApplication::current() const {
    std::optional<QString> appId = m_toplevels.activeAppId();
    // Text copied in the program's own window came from where the user worked before.
    if (appId && m_toplevels.isOwn(*appId))
        appId = m_toplevels.lastForeignAppId();
    if (!appId)
        return std::nullopt;
    ApplicationInfo info;
    // An app id is the desktop-file id by convention, or the program's class name
    // (XWayland windows: WM_CLASS), which the index matches as StartupWMClass or id.
    if (const std::optional<DesktopEntry> entry = m_entries.find(*appId, *appId, {})) {
        info.name = entry->nameFor(QLocale());
        info.bundleId = entry->id;
    } else if (!appId->isEmpty()) {
        info.name = *appId;
        info.bundleId = *appId;
    }
    return info;
}
