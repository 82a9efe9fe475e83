#pragma once

#include "app/HotKeySetup.h"
#include "app/StatusMenuHost.h"

#include <QString>
#include <memory>

class QMessageBox;

// The dialogs the program's menus open, brought to the front of the user's desktop: the
// confirmation of "Clear History…", the about box and the hot-key setup. It needs nothing
// else, so that the menus of the tray and of the panel can be given it before either exists.
class DesktopDialogs final : public StatusMenuHost {
public:
    bool confirmClearHistory() override;
    void showAbout() override;
    // On GNOME it asks, then adds the custom shortcuts; on sway it shows the configuration
    // lines; elsewhere the command lines.
    void runHotKeySetup() override;
    void quit() override;

    // The confirmation of "Clear History…", built but not yet shown.
    static std::unique_ptr<QMessageBox> clearHistoryAlert();
    // What the hot-key setup says where the desktop has no custom shortcuts it can add.
    static QString hotKeySetupText();
    // The first box runHotKeySetup shows on `desktop`, built but not yet shown; on GNOME its
    // default button adds the shortcuts.
    static std::unique_ptr<QMessageBox> hotKeySetupBox(HotKeySetup::Desktop desktop);
};
