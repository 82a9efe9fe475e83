#pragma once

#include "panel/qml/PanelAssembly.h"
#include "platform/x11/X11WindowEffects.h"
#include "support/QuickItems.h"
#include "support/RecordingSaveDialog.h"
#include "views/ThumbCache.h"

// The panel as the program builds it, in its real window with the X11 window traits, over
// the services a test chooses; exports are cancelled.
struct OnScreenPanel {
    // `services` as FakeServices holds them, over the test's platform.
    template<typename Services>
    explicit OnScreenPanel(Services &services)
        : assembly(services.store, services.monitor, services.settings, services.notifications,
                   services.keySender, services.clock, services.scheduler, services.programCommands,
                   saveDialog, thumbs, windowEffects) {}

    RecordingSaveDialog saveDialog;
    X11WindowEffects windowEffects;
    ThumbCache thumbs;
    PanelAssembly assembly;
    PanelScene &scene = assembly.scene();

    // The first shown item of that name.
    QQuickItem *find(const QString &objectName) const {
        return QuickItems::findVisible(scene.rootItem(), objectName);
    }
};
