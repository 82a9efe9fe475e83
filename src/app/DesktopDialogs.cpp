#include "app/DesktopDialogs.h"

#include "app/FrontDialog.h"
#include "app/GnomeCustomShortcuts.h"
#include "app/StatusMenu.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>

QString DesktopDialogs::hotKeySetupText() {
    return QStringLiteral("Stashwell's hot keys do not reach every window on this desktop: it "
                          "gives keys to the window in front and offers programs no global "
                          "shortcuts that bind them all. Where an X11 (XWayland) window is in "
                          "front they still work.\n\n"
                          "Bind these commands to the same keys in your desktop's keyboard "
                          "settings (GNOME: Keyboard → Custom Shortcuts; sway: bindsym … exec):"
                          "\n\n") +
           HotKeySetup::commandLinesText() +
           QStringLiteral("\n\n    stashwell --hide, --show, --quit");
}

std::unique_ptr<QMessageBox> DesktopDialogs::hotKeySetupBox(HotKeySetup::Desktop desktop) {
    auto box = std::make_unique<QMessageBox>();
    box->setWindowTitle(QStringLiteral("Stashwell Hot Keys"));
    box->setIcon(QMessageBox::Information);
    box->setTextInteractionFlags(Qt::TextSelectableByMouse);
    switch (desktop) {
    case HotKeySetup::Desktop::Gnome: {
        box->setIcon(QMessageBox::Question);
        box->setText(QStringLiteral("Add Stashwell's hot keys to GNOME's keyboard shortcuts?"));
        box->setInformativeText(
            QStringLiteral("GNOME gives keys to the window in front, so Stashwell's own hot keys "
                           "work only while an X11 window is in front. Stashwell can add six "
                           "custom shortcuts (Settings → Keyboard → Custom Shortcuts) that run "
                           "its command line with the same keys:\n\n") +
            HotKeySetup::commandLinesText() +
            QStringLiteral("\n\nYour own custom shortcuts stay as they are."));
        QPushButton *add = box->addButton(QStringLiteral("Add Shortcuts"), QMessageBox::AcceptRole);
        QPushButton *cancel = box->addButton(QMessageBox::Cancel);
        box->setDefaultButton(add);
        box->setEscapeButton(cancel);
        break;
    }
    case HotKeySetup::Desktop::Sway:
        box->setText(QStringLiteral("Bind Stashwell's hot keys in sway"));
        box->setInformativeText(
            QStringLiteral("sway gives keys to the window in front, so Stashwell's own hot keys "
                           "work only while an X11 window is in front. Add these lines to "
                           "~/.config/sway/config, then run swaymsg reload:\n\n") +
            HotKeySetup::swayConfigLines().join(u'\n'));
        box->addButton(QMessageBox::Ok);
        break;
    case HotKeySetup::Desktop::Other:
        box->setText(hotKeySetupText());
        box->addButton(QMessageBox::Ok);
        break;
    }
    return box;
}

void DesktopDialogs::runHotKeySetup() {
    const HotKeySetup::Desktop desktop = HotKeySetup::desktopOf(
        qEnvironmentVariable("XDG_CURRENT_DESKTOP"), qEnvironmentVariable("SWAYSOCK"));
    const std::unique_ptr<QMessageBox> box = hotKeySetupBox(desktop);
    FrontDialog::bringToFront(*box);
    box->exec();
    if (desktop != HotKeySetup::Desktop::Gnome || box->clickedButton() != box->defaultButton())
        return;
    QString error;
    const bool added = GnomeCustomShortcuts().addProgramShortcuts(&error);
    QMessageBox outcome(added ? QMessageBox::Information : QMessageBox::Warning,
                        QStringLiteral("Stashwell Hot Keys"),
                        added ? QStringLiteral("The shortcuts were added: the keys now work in "
                                               "every window.")
                              : QStringLiteral("The shortcuts could not be added: ") + error,
                        QMessageBox::Ok);
    FrontDialog::bringToFront(outcome);
    outcome.exec();
}

std::unique_ptr<QMessageBox> DesktopDialogs::clearHistoryAlert() {
    auto alert = std::make_unique<QMessageBox>();
    alert->setIcon(QMessageBox::Warning);
    alert->setWindowTitle(QStringLiteral("Stashwell"));
    alert->setText(StatusMenu::clearMessage);
    alert->setInformativeText(StatusMenu::clearInformativeText());
    QPushButton *clear = alert->addButton(StatusMenu::clearButton, QMessageBox::AcceptRole);
    QPushButton *cancel = alert->addButton(StatusMenu::cancelButton, QMessageBox::RejectRole);
    alert->setDefaultButton(clear);
    // Closing the alert any other way (Escape, the window's close button) keeps the history.
    alert->setEscapeButton(cancel);
    return alert;
}

bool DesktopDialogs::confirmClearHistory() {
    const std::unique_ptr<QMessageBox> alert = clearHistoryAlert();
    FrontDialog::bringToFront(*alert);
    alert->exec();
    return alert->clickedButton() == alert->defaultButton();
}

void DesktopDialogs::showAbout() {
    QMessageBox about(QMessageBox::NoIcon, QStringLiteral("About Stashwell"),
                      QStringLiteral("<p><b>%1</b> %2</p><p>Keeps everything you copy.</p>")
                          .arg(QCoreApplication::applicationName().toHtmlEscaped(),
                               QCoreApplication::applicationVersion().toHtmlEscaped()),
                      QMessageBox::Ok);
    about.setObjectName(QStringLiteral("aboutBox"));
    about.setIconPixmap(QApplication::windowIcon().pixmap(64, 64));
    FrontDialog::bringToFront(about);
    about.exec();
}

void DesktopDialogs::quit() {
    QCoreApplication::quit();
}
