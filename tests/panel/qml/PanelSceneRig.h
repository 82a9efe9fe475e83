#pragma once

#include "capture/ClipboardMonitor.h"
#include "inspector/SaveDialog.h"
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/ClipListModel.h"
#include "panel/PanelActions.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/qml/PanelAssembly.h"
#include "panel/qml/PanelScene.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakeKeySender.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScheduler.h"
#include "platform/fake/FakeWindowEffects.h"
#include "store/HistoryStore.h"
#include "theme/Theme.h"
#include "views/ThumbCache.h"

#include <QAbstractItemModelTester>
#include <QQuickItem>
#include <QSettings>
#include <QTemporaryDir>

// Answers every export with a path chosen beforehand (none: cancelled) and records
// the names it suggested.
struct RecordingSaveDialog final : SaveDialog {
    std::optional<QString> answer;
    QStringList suggestions;
    std::optional<QString> askSavePath(const QString &suggestedName) override {
        suggestions.append(suggestedName);
        return answer;
    }
};

// The real panel window with its Qt Quick scene over the real store, monitor and panel
// logic; the pasteboard, keys, clock and timers are fakes, so every toast and age is
// deterministic. Settings go to a temporary file.
struct PanelSceneRig {
    QTemporaryDir settingsDir;
    QSettings settings{settingsDir.filePath(QStringLiteral("panel.ini")), QSettings::IniFormat};
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    FakeKeySender keySender;
    NotificationCenter notifications;
    HistoryStore store{std::nullopt, clock, scheduler};
    ClipboardMonitor monitor{pasteboard, frontmost, store, clock, scheduler};
    RecordingSaveDialog saveDialog;
    FakeWindowEffects windowEffects;
    ThumbCache thumbs;
    // The panel as the program builds it.
    PanelAssembly panel{
        PanelServices{store, monitor, settings, notifications, keySender, clock, scheduler},
        saveDialog, thumbs, windowEffects};
    FloatingPanel &window = panel.window();
    PanelController &controller = panel.controller();
    PanelRootView &view = panel.view();
    PanelActions &actions = panel.actions();
    Theme &theme = panel.theme();
    PanelScene &scene = panel.scene();
    // Every list model the scene draws keeps the model contract through every change.
    QAbstractItemModelTester visibleClipsTester{
        qobject_cast<QAbstractItemModel *>(scene.visibleClipModel()),
        QAbstractItemModelTester::FailureReportingMode::QtTest};
    QAbstractItemModelTester hotSlotsTester{
        qobject_cast<QAbstractItemModel *>(scene.hotSlotModel()),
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
        QList<QQuickItem *> found;
        if (root())
            collect(root(), objectName, found);
        return found;
    }

    QQuickItem *find(const QString &objectName) const {
        const QList<QQuickItem *> all = findAll(objectName);
        for (QQuickItem *item : all)
            if (item->isVisible())
                return item;
        return all.value(0);
    }

    // Every item of that name that is shown (it and its ancestors visible, not faded out).
    QList<QQuickItem *> findVisible(const QString &objectName) const {
        QList<QQuickItem *> shown;
        for (QQuickItem *item : findAll(objectName))
            if (item->isVisible() && item->opacity() > 0)
                shown.append(item);
        return shown;
    }

    static void collect(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &found) {
        for (QQuickItem *child : item->childItems()) {
            if (child->objectName() == objectName)
                found.append(child);
            collect(child, objectName, found);
        }
    }

    // Centre of an item in window coordinates.
    static QPoint centreOf(const QQuickItem *item) {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }
};
