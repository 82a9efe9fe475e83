#pragma once

#include "capture/ClipboardMonitor.h"
#include "panel/ClipListModel.h"
#include "panel/NamePrompt.h"
#include "panel/PanelActions.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/PanelSearch.h"
#include "panel/PanelToast.h"
#include "theme/qml/EngineObjects.h"
#include "views/HotSlotListModel.h"

#include <QtQml/qqml.h>

// The panel's objects as the singletons of Stashwell.Panel, so that QML (and qmllint) knows
// every name it reads from them. The scene hands its objects to the engine (EngineObjects);
// these factories only look them up.

// The panel's state: search, selection, toast, name prompt and inspector.
struct RootViewSingleton {
    Q_GADGET
    QML_FOREIGN(PanelRootView)
    QML_NAMED_ELEMENT(RootView)
    QML_SINGLETON

public:
    static PanelRootView *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<PanelRootView>(engine);
    }
};

// Everything the panel's controls do: one entry point per command.
struct ActionsSingleton {
    Q_GADGET
    QML_FOREIGN(PanelActions)
    QML_NAMED_ELEMENT(Actions)
    QML_SINGLETON

public:
    static PanelActions *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<PanelActions>(engine);
    }
};

// The panel window's modes: collapsed, always on top.
struct ControllerSingleton {
    Q_GADGET
    QML_FOREIGN(PanelController)
    QML_NAMED_ELEMENT(Controller)
    QML_SINGLETON

public:
    static PanelController *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<PanelController>(engine);
    }
};

// The five hot slots the strip and the mini bar draw, which take the rows dropped on them.
struct HotSlotsSingleton {
    Q_GADGET
    QML_FOREIGN(HotSlotListModel)
    QML_NAMED_ELEMENT(HotSlots)
    QML_SINGLETON

public:
    static HotSlotListModel *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<HotSlotListModel>(engine);
    }
};

// Capture, which the header pauses and resumes.
struct MonitorSingleton {
    Q_GADGET
    QML_FOREIGN(ClipboardMonitor)
    QML_NAMED_ELEMENT(Monitor)
    QML_SINGLETON

public:
    static ClipboardMonitor *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<ClipboardMonitor>(engine);
    }
};

// The parts of the root view QML reads through it (RootView.search, .toast, .prompt, and
// the search's lists): known by their properties, never created or named in QML.
struct PanelSearchType {
    Q_GADGET
    QML_FOREIGN(PanelSearch)
    QML_ANONYMOUS
};

struct PanelToastType {
    Q_GADGET
    QML_FOREIGN(PanelToast)
    QML_ANONYMOUS
};

struct NamePromptType {
    Q_GADGET
    QML_FOREIGN(NamePrompt)
    QML_ANONYMOUS
};

struct ClipListModelType {
    Q_GADGET
    QML_FOREIGN(ClipListModel)
    QML_ANONYMOUS
};
