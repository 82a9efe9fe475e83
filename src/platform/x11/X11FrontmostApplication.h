#pragma once

#include "platform/FrontmostApplication.h"
#include "platform/freedesktop/DesktopEntryIndex.h"

#include <xcb/xcb.h>

// The application of the window the EWMH window manager reports as active: its
// process and WM_CLASS lead to its desktop entry, whose Name (localised) and
// desktop-file id are the name and the bundle identifier. Without a matching entry
// both fall back to the WM_CLASS class. The program's own windows are reported like
// any other: when one of them is active, the program is the application in front.
class X11FrontmostApplication final : public FrontmostApplication {
public:
    // Uses the application's own X connection; reports nothing when the application
    // does not run on X11.
    X11FrontmostApplication();

    std::optional<ApplicationInfo> current() const override;

private:
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    mutable DesktopEntryIndex m_entries;
};
