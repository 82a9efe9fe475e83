#pragma once

#include <QString>

// What the program runs on, as chosen at start, in words for bug reports: written to
// stderr at start and answered by `stashwell --status`. Each backend's name is set where
// it is chosen (PlatformBackends).
struct PlatformReport {
    QString session;              // "X11 (Openbox)", "Wayland (sway)"
    QString clipboard;            // "X11 selections", "Wayland data control (…)"
    QString hotKeys;              // the road the global hot keys take
    QString paste;                // what types the paste chord, or "none (…)"
    QString frontmostApplication; // where the application in front is learnt

    // One line, without a line end: "session: …; clipboard: …; hot keys: …; …".
    QString line() const;
};
