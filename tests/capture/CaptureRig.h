#pragma once

#include "capture/ClipboardMonitor.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"

#include <memory>

// A monitor on fakes, with a memory-only store and time that moves only when the test
// says so. The monitor is created on demand, so a test can put content on the
// pasteboard before the program "starts".
struct CaptureRig {
    // Small enough that the scheduler's due times add up exactly.
    static constexpr double startTime = 1000.0;

    FakeClock clock{startTime};
    FakeScheduler scheduler{clock};
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmostApplication;
    HistoryStore store{std::nullopt, clock, scheduler};
    std::unique_ptr<ClipboardMonitor> monitor;

    ClipboardMonitor &createMonitor(FinaleArming *finale = nullptr) {
        monitor = std::make_unique<ClipboardMonitor>(pasteboard, frontmostApplication, store, clock,
                                                     scheduler, finale);
        return *monitor;
    }

    ClipboardMonitor &startMonitor() {
        createMonitor().start();
        return *monitor;
    }
};
