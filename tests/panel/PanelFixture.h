#pragma once

#include "FakePanelWindow.h"
#include "capture/ClipboardMonitor.h"
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelLogic.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySender.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"

#include <QSettings>
#include <QTemporaryDir>

// The panel's root view over the real store and monitor, with every platform faked: the
// pasteboard, the keys, the window, the clock and the timers. Settings go to a temporary
// file, so nothing of the user's is read or written.
struct PanelFixture {
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("panel.ini")), QSettings::IniFormat};
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeKeySender keySender;
    FakePanelWindow window;
    NotificationCenter notifications;
    HistoryStore store{std::nullopt, clock, scheduler};
    ClipboardMonitor monitor{pasteboard, frontmost, store, clock, scheduler};
    // The panel's logic as the program builds it.
    PanelLogic logic{window, PanelServices{store, monitor, settings, notifications, keySender,
                                           clock, scheduler}};
    PanelController &controller = logic.controller();
    PanelRootView &view = logic.view();
    PanelActions &actions = logic.actions();

    static Representation rep(const QString &type, const QByteArray &data, qint64 item = 0) {
        return Representation{item, type, data};
    }

    static Representation text(const QString &value) {
        return rep(PasteboardTypes::plainText, value.toUtf8());
    }

    // Adds a clip as a new copy (newest first) and returns it as the store keeps it.
    ClipboardItem add(QList<Representation> reps,
                      std::optional<QString> source = QStringLiteral("Editor")) {
        clock.advance(1);
        store.add(ClipboardItem::make(std::move(reps), clock.now(), source));
        return store.items().first();
    }

    ClipboardItem addText(const QString &value,
                          std::optional<QString> source = QStringLiteral("Editor")) {
        return add({text(value)}, source);
    }

    ClipboardItem pin(const ClipboardItem &item) {
        store.togglePin(item);
        return *store.item(item.id);
    }

    // The plain text the pasteboard holds now, as another application would paste it.
    QString pasteboardText() const {
        for (const PasteboardItem &item : pasteboard.contents())
            for (const auto &entry : item.entries)
                if (entry.type == PasteboardTypes::plainText && entry.data)
                    return QString::fromUtf8(*entry.data);
        return {};
    }
};
