#include "app/AutoPasteNotice.h"

#include "theme/PanelKeys.h"

#include <QMessageBox>

namespace AutoPasteNotice {

QString title() {
    return QStringLiteral("Auto-Paste Is Not Available");
}

QString text() {
    const QString chord = PanelKeys::pasteChord();
    return QStringLiteral("Stashwell pastes a clip by typing %1 into the application you work in. "
                          "This session does not accept typed keys from other programs: its X "
                          "server lacks the XTEST extension, or the desktop runs on Wayland "
                          "without an X server for Stashwell to talk to.\n\n"
                          "Clips are still copied when you choose them; press %1 yourself to "
                          "paste.")
        .arg(chord);
}

std::unique_ptr<QMessageBox> create() {
    return std::make_unique<QMessageBox>(QMessageBox::Information, title(), text(),
                                         QMessageBox::Ok);
}

void show() {
    QMessageBox *box = create().release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->show();
}

} // namespace AutoPasteNotice
