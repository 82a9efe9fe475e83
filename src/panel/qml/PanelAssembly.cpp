#include "panel/qml/PanelAssembly.h"

PanelAssembly::PanelAssembly(const PanelServices &services, SaveDialog &saveDialog,
                             ThumbCache &thumbs, WindowEffects &windowEffects)
    : m_window(windowEffects)
    , m_logic(m_window, services)
    , m_scene(m_window, services, m_logic, m_theme, saveDialog, thumbs) {}
