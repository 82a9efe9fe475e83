/*
 * Tells the user why clips cannot be pasted automatically, in a message box whose explanation
 * depends on the cause. show() builds on create(), which returns an owned box without displaying
 * it.
 */
#include "app/AutoPasteNotice.h"

#include "app/FrontDialog.h"
#include "commands/PanelKeys.h"

#include <QMessageBox>

namespace AutoPasteNotice {

QString title() {
    return QStringLiteral("Auto-Paste Is Not Available");
}

QString text(Cause cause) {
    const QString why =
        cause == Cause::NoVirtualKeyboard
            ? QStringLiteral("This Wayland desktop lets no program type keys into the windows of "
                             "others: it offers no virtual keyboard to applications (sway and "
                             "other wlroots desktops do; GNOME and KDE Plasma do not).")
            : QStringLiteral("This session does not accept typed keys from other programs: its "
                             "X server lacks the XTEST extension, or the desktop runs on Wayland "
                             "without an X server for Stashwell to talk to.");
    // Both values go in through one arg() call, which fills both %1 places with the chord and
    // leaves any percent sign inside the inserted text alone.
    return QStringLiteral("Stashwell pastes a clip by typing %1 into the application you work in. "
                          "%2\n\n"
                          "Clips are still copied when you choose them; press %1 yourself to "
                          "paste.")
        .arg(PanelKeys::pasteChord(), why);
}

std::unique_ptr<QMessageBox> create(Cause cause) {
    return std::make_unique<QMessageBox>(QMessageBox::Information, title(), text(cause),
                                         QMessageBox::Ok);
}

void show(Cause cause) {
    // Ownership passes from the unique_ptr to Qt: the box deletes itself on closing, so it must be
    // on the heap with no other owner. The call returns at once, without waiting for an answer.
    QMessageBox *box = create(cause).release();
    box->setAttribute(Qt::WA_DeleteOnClose);
    FrontDialog::bringToFront(*box);
    box->show();
}

} // namespace AutoPasteNotice
