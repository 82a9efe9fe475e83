#pragma once

#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/PanelLogic.h"
#include "support/FakePanelWindow.h"
#include "support/FakeServices.h"

// The panel's logic as the program builds it (controller, root view, actions) over the
// fake services and a window that records every call.
struct PanelLogicRig : FakeServices {
    FakePanelWindow window;
    PanelLogic logic{window,    store, monitor,   settings,       notifications,
                     keySender, clock, scheduler, programCommands};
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
};
