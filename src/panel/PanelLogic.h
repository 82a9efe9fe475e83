#pragma once

#include "panel/NamePrompt.h"
#include "panel/PanelActions.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/PanelSearch.h"
#include "panel/PanelServices.h"
#include "panel/PanelToast.h"

class PanelWindow;

// The panel's logic over its window, each part built from the ones before it: the
// controller places and shows the window, the root view holds the panel's state, the
// actions run what its rows, tiles and menus ask for.
class PanelLogic {
public:
    PanelLogic(PanelWindow &window, const PanelServices &services);

    PanelController &controller() { return m_controller; }
    PanelRootView &view() { return m_view; }
    PanelActions &actions() { return m_actions; }

private:
    PanelController m_controller;
    PanelRootView m_view;
    PanelActions m_actions;
};
