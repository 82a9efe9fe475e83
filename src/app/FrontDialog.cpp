#include "app/FrontDialog.h"

#include <QTimer>
#include <QWidget>

void FrontDialog::bringToFront(QWidget &dialog) {
    // Set before the first show, so Qt creates the window with it (changing it later makes
    // Qt re-create the native window).
    dialog.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    // Once shown (exec() shows it and then waits in its own loop).
    QTimer::singleShot(0, &dialog, [target = &dialog] {
        target->raise();
        target->activateWindow();
    });
}
