#pragma once

#include "panel/PanelLogic.h"
#include "panel/qml/FloatingPanel.h"
#include "panel/qml/PanelScene.h"
#include "theme/Theme.h"

class SaveDialog;
class ThumbCache;
class WindowEffects;

// The panel as the program shows it, built in one place: its window, its logic, the theme
// and the Qt Quick scene in the window. The program, the panel's scene tests and the frame
// benchmark all build this one graph. The window is configured but not shown.
class PanelAssembly {
public:
    // The store, monitor and services as PanelLogic takes them; `saveDialog` asks where the
    // inspector's export goes; `thumbs` holds the thumbnails of rows and tiles;
    // `windowEffects` keeps the window's traits and blurs its backdrop.
    PanelAssembly(HistoryStore &store, ClipboardMonitor &monitor, QSettings &settings,
                  NotificationCenter &notifications, KeySender &keySender, const Clock &clock,
                  Scheduler &scheduler, ProgramCommands &program, SaveDialog &saveDialog,
                  ThumbCache &thumbs, WindowEffects &windowEffects);

    FloatingPanel &window() { return m_window; }
    PanelController &controller() { return m_logic.controller(); }
    PanelRootView &view() { return m_logic.view(); }
    PanelActions &actions() { return m_logic.actions(); }
    Theme &theme() { return m_theme; }
    PanelScene &scene() { return m_scene; }

private:
    FloatingPanel m_window;
    PanelLogic m_logic;
    Theme m_theme;
    PanelScene m_scene;
};
