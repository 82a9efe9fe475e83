#include "panel/PanelLogic.h"

PanelLogic::PanelLogic(PanelWindow &window, const PanelServices &services)
    : m_controller(window, services.settings, services.notifications)
    , m_view(services.store, services.monitor, m_controller, services.notifications,
             services.keySender, services.clock, services.scheduler)
    , m_actions(m_view) {}
