#pragma once

#include "capture/ClipboardMonitor.h"
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelServices.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySender.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"

#include <QSettings>
#include <QTemporaryDir>

// The long-lived services of the program over in-memory platform backends: the real store
// (in memory only) and monitor, with the pasteboard, the keys, the clock and the timers
// faked so that every age, toast and timeout is deterministic. Settings go to a temporary
// file, so nothing of the user's is read or written.
struct FakeServices {
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeKeySender keySender;
    NotificationCenter notifications;
    HistoryStore store{std::nullopt, clock, scheduler};
    ClipboardMonitor monitor{pasteboard, frontmost, store, clock, scheduler};

    // The bundle the panel is built from, as the program hands it over.
    PanelServices panelServices() {
        return PanelServices{store, monitor, settings, notifications, keySender, clock, scheduler};
    }

    // The plain text the pasteboard holds now, as another application would paste it.
    QString pasteboardText() const {
        for (const PasteboardItem &item : pasteboard.contents())
            for (const PasteboardItem::Entry &entry : item.entries)
                if (entry.type == PasteboardTypes::plainText && entry.data)
                    return QString::fromUtf8(*entry.data);
        return {};
    }
};
