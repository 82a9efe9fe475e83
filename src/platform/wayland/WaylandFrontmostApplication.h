#pragma once

#include "platform/FrontmostApplication.h"
#include "platform/freedesktop/DesktopEntryIndex.h"

class ForeignToplevels;

// The application of the active toplevel, as the compositor's toplevel list names it:
// its app id leads to its desktop entry, whose Name (localised) and desktop-file id are
// the name and the bundle identifier; without an entry both are the app id. Nothing is
// in front when the compositor does not list its toplevels (GNOME, KDE Plasma). The
// program's own windows are never in front: while one of them is active, the last
// active toplevel of another application is.
class WaylandFrontmostApplication final : public FrontmostApplication {
public:
    explicit WaylandFrontmostApplication(const ForeignToplevels &toplevels);

    std::optional<ApplicationInfo> current() const override;

private:
    const ForeignToplevels &m_toplevels;
    mutable DesktopEntryIndex m_entries;
};
