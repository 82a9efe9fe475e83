#pragma once

#include "panel/NamePrompt.h"
#include "panel/PanelActions.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/PanelSearch.h"
#include "panel/PanelToast.h"

class ClipboardMonitor;
class Clock;
class HistoryStore;
class KeySender;
class NotificationCenter;
class PanelWindow;
class ProgramCommands;
class QSettings;
class Scheduler;

// The panel's logic over its window, each part built from the ones before it: the
// controller places and shows the window, the root view holds the panel's state, the
// actions run what its rows, tiles and menus ask for. The services it is given are the
// program's and outlive it; `program` answers the tray menu's entries the ⋯ menu carries.
class PanelLogic {
public:
    PanelLogic(PanelWindow &window, HistoryStore &store, ClipboardMonitor &monitor,
               QSettings &settings, NotificationCenter &notifications, KeySender &keySender,
               const Clock &clock, Scheduler &scheduler, ProgramCommands &program);

    PanelController &controller() { return m_controller; }
    PanelRootView &view() { return m_view; }
    PanelActions &actions() { return m_actions; }

private:
    PanelController m_controller;
    PanelRootView m_view;
    PanelActions m_actions;
};
