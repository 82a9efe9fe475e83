/*
 * Builds the panel's three parts and connects the controller's signal to the search field, so the
 * controller needs no knowledge of the view.
 */
#include "panel/PanelLogic.h"

// m_actions is handed m_controller and m_view, so the class must declare it after both.
PanelLogic::PanelLogic(PanelWindow &window, HistoryStore &store, ClipboardMonitor &monitor,
                       QSettings &settings, NotificationCenter &notifications, KeySender &keySender,
                       const Clock &clock, Scheduler &scheduler, ProgramCommands &program)
    : m_controller(window, settings, notifications)
    , m_view(store, monitor, window, notifications, keySender, clock, scheduler)
    , m_actions(store, monitor, keySender, m_controller, m_view, program) {
    // The keyboard the controller took for the panel is the search field's.
    QObject::connect(&m_controller, &PanelController::keyboardTaken, &m_view.search(),
                     [search = &m_view.search()] { search->setFocused(true); });
}
