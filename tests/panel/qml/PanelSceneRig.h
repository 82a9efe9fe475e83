#pragma once

#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/ClipListModel.h"
#include "panel/qml/PanelAssembly.h"
#include "panel/qml/VisibleClipModel.h"
#include "platform/fake/FakeWindowEffects.h"
#include "support/FakeServices.h"
#include "support/QuickItems.h"
#include "support/RecordingSaveDialog.h"
#include "theme/qml/HelpTips.h"
#include "views/HotSlotListModel.h"
#include "views/ThumbCache.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>

// The real panel window with its Qt Quick scene, as the program builds it, over the fake
// services, so every toast and age is deterministic.
struct PanelSceneRig : FakeServices {
    RecordingSaveDialog saveDialog;
    FakeWindowEffects windowEffects;
    ThumbCache thumbs;
    // The panel as the program builds it.
    PanelAssembly panel{store,     monitor,         settings,   notifications, keySender,    clock,
                        scheduler, programCommands, saveDialog, thumbs,        windowEffects};
    FloatingPanel &window = panel.window();
    PanelController &controller = panel.controller();
    PanelRootView &view = panel.view();
    PanelActions &actions = panel.actions();
    Theme &theme = panel.theme();
    PanelScene &scene = panel.scene();
    // Every list model the scene draws keeps the model contract through every change.
    QAbstractItemModelTester visibleClipsTester{
        &scene.visibleClips(), QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester hotSlotsTester{&scene.hotSlots(),
                                            QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester pinnedTester{view.search().pinnedModel(),
                                          QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester historyTester{view.search().historyModel(),
                                           QAbstractItemModelTester::FailureReportingMode::QtTest};

    static Representation rep(const QString &type, const QByteArray &data, qint64 item = 0) {
        return Representation{item, type, data};
    }

    // Adds a clip copied `ageSeconds` before the panel's clock, as the newest one.
    ClipboardItem add(QList<Representation> reps, double ageSeconds = 0,
                      std::optional<QString> source = QStringLiteral("Editor")) {
        store.add(ClipboardItem::make(std::move(reps), clock.now() - ageSeconds, source));
        return store.items().first();
    }

    ClipboardItem addText(const QString &text, double ageSeconds = 0,
                          std::optional<QString> source = QStringLiteral("Editor")) {
        return add({rep(PasteboardTypes::plainText, text.toUtf8())}, ageSeconds, source);
    }

    QQuickItem *root() const { return scene.rootItem(); }

    // Items of the visual tree (delegates of lists and repeaters included) by object name.
    QList<QQuickItem *> findAll(const QString &objectName) const {
        return QuickItems::findAll(root(), objectName);
    }

    QQuickItem *find(const QString &objectName) const {
        return QuickItems::find(root(), objectName);
    }

    // Every item of that name that is shown (it and its ancestors visible, not faded out).
    QList<QQuickItem *> findVisible(const QString &objectName) const {
        return QuickItems::findShown(root(), objectName);
    }

    // Centre of an item in window coordinates.
    static QPoint centreOf(const QQuickItem *item) { return QuickItems::centreOf(item); }
};
