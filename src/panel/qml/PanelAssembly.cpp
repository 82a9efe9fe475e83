#include "panel/qml/PanelAssembly.h"

PanelAssembly::PanelAssembly(const PanelServices &services, SaveDialog &saveDialog,
                             ThumbCache &thumbs, WindowEffects &windowEffects)
    : m_window(windowEffects)
    , m_logic(m_window, services)
    , m_scene(m_window, m_logic.view(), m_logic.actions(), m_theme, saveDialog, thumbs,
              windowEffects) {}
