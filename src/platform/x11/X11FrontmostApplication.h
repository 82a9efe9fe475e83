#pragma once

#include "platform/FrontmostApplication.h"
#include "platform/freedesktop/DesktopEntryIndex.h"

#include <functional>
#include <xcb/xcb.h>

// The application of the window the EWMH window manager reports as active: its
// process and WM_CLASS lead to its desktop entry, whose Name (localised) and
// desktop-file id are the name and the bundle identifier. Without a matching entry
// both fall back to the WM_CLASS class. The program's own windows are never the
// application in front: text copied in the panel's search field came from where the
// user worked before, so while one of them is active the last active window of
// another application counts.
class X11FrontmostApplication final : public FrontmostApplication {
public:
    // Uses the application's own X connection; reports nothing when the application
    // does not run on X11. `lastForeignWindow` tells the last active window that is not
    // the program's own (XCB_NONE when there was none), as the paste target is tracked.
    explicit X11FrontmostApplication(std::function<xcb_window_t()> lastForeignWindow = {});

    std::optional<ApplicationInfo> current() const override;

private:
    bool isOwnWindow(xcb_window_t window) const;

    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_root = XCB_NONE;
    xcb_atom_t m_pidAtom = XCB_NONE;
    xcb_atom_t m_activeWindowAtom = XCB_NONE;
    // Windows of the application's connection carry its resource-id base.
    uint32_t m_ownIdBase = 0;
    uint32_t m_ownIdMask = 0;
    std::function<xcb_window_t()> m_lastForeignWindow;
    mutable DesktopEntryIndex m_entries;
};
