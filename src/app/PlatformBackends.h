#pragma once

#include "app/PlatformReport.h"
#include "platform/x11/X11WindowEffects.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class FrontmostApplication;
class ForeignToplevels;
class HotKeyRoads;
class KeySender;
class Pasteboard;
class QtClipboardGuard;
class WaylandConnection;
class WindowEffects;

// The desktop facilities the program runs on, chosen once, at start, by the program
// entry. In a Wayland session (WAYLAND_DISPLAY set, the compositor reachable): the
// clipboard through data control where the compositor offers it, the paste keystroke
// through its virtual keyboard (wlroots) or fake input (KDE Plasma) and XTEST for the
// windows of XWayland, the application in front from its toplevel list; else, and for what
// the session does not offer, the X server (X11 or XWayland). The hot keys take the first
// road that binds them: KDE Plasma's shortcut service, a desktop portal that binds them
// all (Wayland), X11 grabs.
class PlatformBackends {
public:
    // Absent when the X server the panel and the hot keys need cannot be reached.
    static std::unique_ptr<PlatformBackends> choose(const QString &appId);
    ~PlatformBackends();

    Pasteboard &pasteboard() const { return *m_pasteboard; }
    FrontmostApplication &frontmostApplication() const { return *m_frontmostApplication; }
    KeySender &keySender() const { return *m_keySender; }
    // The hot keys' backend and the road they take (its name(), for reports).
    HotKeyRoads &hotKeyRoads() const { return *m_hotKeyRoads; }
    // The panel is an X11 window (XWayland in a Wayland session).
    WindowEffects &windowEffects() const { return *m_windowEffects; }
    // What was chosen, named for people; the hot keys' road as it is now (it is settled
    // when the keys are registered, and may fall back later).
    PlatformReport report() const;

private:
    PlatformBackends();
    void choosePasteRoads(const std::function<bool()> &offerAsPrimary);

    // Declared in the order of creation: the facilities go before the connection.
    std::unique_ptr<WaylandConnection> m_wayland;
    std::unique_ptr<ForeignToplevels> m_toplevels;
    std::unique_ptr<Pasteboard> m_pasteboard;
    std::unique_ptr<QtClipboardGuard> m_clipboardGuard;
    std::unique_ptr<FrontmostApplication> m_frontmostApplication;
    // The roads of a Wayland session's paste, which m_keySender chooses among.
    std::vector<std::unique_ptr<KeySender>> m_pasteRoads;
    std::unique_ptr<KeySender> m_keySender;
    // Gives the keyboard from the panel back to the window the user works in: after the
    // keyboard road through the panel, and where the panel got the keyboard though it asked
    // not to (sway, m_panelInputHint).
    std::function<bool()> m_giveKeyboardBack;
    X11WindowEffects::InputHint m_panelInputHint = X11WindowEffects::InputHint::Honoured;
    std::unique_ptr<HotKeyRoads> m_hotKeyRoads;
    std::unique_ptr<WindowEffects> m_windowEffects;
    // All but the hot keys, named where each is chosen.
    PlatformReport m_report;
};
