/*
 * The initializer list builds the whole graph: members are constructed in declaration order, with
 * the theme default-constructed after the logic, so the scene, declared last, refers to finished
 * objects and is destroyed first.
 */
#include "panel/qml/PanelAssembly.h"

PanelAssembly::PanelAssembly(HistoryStore &store, ClipboardMonitor &monitor, QSettings &settings,
                             NotificationCenter &notifications, KeySender &keySender,
                             const Clock &clock, Scheduler &scheduler, ProgramCommands &program,
                             SaveDialog &saveDialog, ThumbCache &thumbs,
                             WindowEffects &windowEffects)
    : m_window(windowEffects)
    , m_logic(m_window, store, monitor, settings, notifications, keySender, clock, scheduler,
              program)
    , m_scene(m_window, m_logic, m_theme, store, monitor, saveDialog, thumbs) {}
