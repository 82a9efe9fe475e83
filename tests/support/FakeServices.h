#pragma once

#include "capture/ClipboardMonitor.h"
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "platform/NotificationCenter.h"
#include "platform/QtScheduler.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySender.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"
#include "support/FakeProgramCommands.h"

#include <QSettings>
#include <QTemporaryDir>
#include <type_traits>

// The long-lived services of the program, the real store (in memory only) and monitor, over
// the platform backends `Platform` holds: clock, scheduler, pasteboard, frontmost and
// keySender. Settings go to a temporary file, so nothing of the user's is read or written;
// the tray menu's entries the panel's ⋯ menu carries are the test's (programCommands).
template<typename Platform> struct ServicesOver : Platform {
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    NotificationCenter notifications;
    HistoryStore store{std::nullopt, this->clock, this->scheduler};
    ClipboardMonitor monitor{this->pasteboard, this->frontmost, store, this->clock,
                             this->scheduler};
    FakeProgramCommands programCommands;
};

// In-memory platform backends, so that every age and toast is deterministic. The timers
// are `SchedulerType`: FakeScheduler runs them only as the test advances the fake clock;
// QtScheduler runs them for real, for a panel on screen whose delays must pass.
template<typename SchedulerType> struct FakePlatform {
    FakeClock clock;
    SchedulerType scheduler = timersOn(clock);
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeKeySender keySender;

    // The plain text the pasteboard holds now, as another application would paste it.
    QString pasteboardText() const {
        for (const PasteboardItem &item : pasteboard.contents())
            for (const PasteboardItem::Entry &entry : item.entries)
                if (entry.type == PasteboardTypes::plainText && entry.data)
                    return QString::fromUtf8(*entry.data);
        return {};
    }

private:
    static SchedulerType timersOn(FakeClock &clock) {
        if constexpr (std::is_constructible_v<SchedulerType, FakeClock &>)
            return SchedulerType(clock);
        else
            return SchedulerType();
    }
};

using FakeServices = ServicesOver<FakePlatform<FakeScheduler>>;
using FakeServicesOnRealTimers = ServicesOver<FakePlatform<QtScheduler>>;
