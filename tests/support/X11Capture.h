#pragma once

#include "capture/ClipboardMonitor.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/HistoryStore.h"

// The real monitor on the real X11 clipboard as the program runs it, with the history in
// memory: from construction on, copies by other X clients become clips of `store`.
struct X11Capture {
    SystemClock clock;
    QtScheduler scheduler;
    HistoryStore store{std::nullopt, clock, scheduler};
    X11Pasteboard pasteboard;
    X11FrontmostApplication frontmost;
    ClipboardMonitor monitor{pasteboard, frontmost, store, clock, scheduler};

    X11Capture() { monitor.start(); }
};
