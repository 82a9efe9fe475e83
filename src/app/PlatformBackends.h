#pragma once

#include "app/PlatformReport.h"

#include <QString>
#include <memory>

class FrontmostApplication;
class ForeignToplevels;
class GlobalHotKeys;
class KeySender;
class Pasteboard;
class QtClipboardGuard;
class WaylandConnection;
class WindowEffects;

// The desktop facilities the program runs on, chosen once, at start, by the program
// entry. In a Wayland session (WAYLAND_DISPLAY set, the compositor reachable): the
// clipboard through data control where the compositor offers it, the paste keystroke
// through its virtual keyboard, the application in front from its toplevel list, the hot
// keys through the desktop portal; else, and for what the session does not offer, the X
// server (X11 or XWayland).
class PlatformBackends {
public:
    // Absent when the X server the panel and the hot keys need cannot be reached.
    static std::unique_ptr<PlatformBackends> choose(const QString &appId);
    ~PlatformBackends();

    Pasteboard &pasteboard() const { return *m_pasteboard; }
    FrontmostApplication &frontmostApplication() const { return *m_frontmostApplication; }
    KeySender &keySender() const { return *m_keySender; }
    GlobalHotKeys &globalHotKeys() const { return *m_globalHotKeys; }
    // The panel is an X11 window (XWayland in a Wayland session).
    WindowEffects &windowEffects() const { return *m_windowEffects; }
    // A Wayland session without the portal's shortcuts: X11 grabs fire only while an
    // XWayland window is in front.
    bool hotKeysNeedDesktopBinding() const { return m_hotKeysNeedDesktopBinding; }
    // What was chosen, named for people.
    const PlatformReport &report() const { return m_report; }

private:
    PlatformBackends();

    // Declared in the order of creation: the facilities go before the connection.
    std::unique_ptr<WaylandConnection> m_wayland;
    std::unique_ptr<ForeignToplevels> m_toplevels;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<QtClipboardGuard> m_clipboardGuard;
    std::unique_ptr<FrontmostApplication> m_frontmostApplication;
    std::unique_ptr<KeySender> m_keySender;
    std::unique_ptr<GlobalHotKeys> m_globalHotKeys;
    std::unique_ptr<WindowEffects> m_windowEffects;
    bool m_hotKeysNeedDesktopBinding = false;
    PlatformReport m_report;
};
