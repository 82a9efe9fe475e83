#include "panel/PanelLogic.h"

PanelLogic::PanelLogic(PanelWindow &window, const PanelServices &services)
    : m_controller(window, services.settings, services.notifications)
    , m_view(services.store, services.monitor, window, services.notifications, services.keySender,
             services.clock, services.scheduler)
    , m_actions(services.store, services.monitor, services.keySender, m_controller, window, m_view,
                m_view.search(), m_view.toast(), m_view.prompt()) {
    // The keyboard the controller took for the panel is the search field's.
    QObject::connect(&m_controller, &PanelController::keyboardTaken, &m_view.search(),
                     [search = &m_view.search()] { search->setFocused(true); });
}
