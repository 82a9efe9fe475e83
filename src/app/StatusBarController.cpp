#include "app/StatusBarController.h"

#include "app/FrontDialog.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>

StatusBarController::StatusBarController(HistoryStore &store, ClipboardMonitor &monitor,
                                         PanelController &panelController, KeySender &keySender,
                                         LoginItem &loginItem, QObject *parent)
    : QObject(parent)
    , m_statusMenu(store, monitor, panelController, keySender, loginItem, *this)
    , m_menu(std::make_unique<QMenu>())
    , m_trayIcon(new QSystemTrayIcon(QIcon(iconPath), this)) {
    for (const StatusMenu::Entry &entry : StatusMenu::initialEntries()) {
        if (!entry.action) {
            m_actions.append(m_menu->addSeparator());
            continue;
        }
        QAction *action = m_menu->addAction(entry.title);
        action->setCheckable(entry.checkable);
        action->setShortcut(entry.shortcut);
        const StatusMenu::Action what = *entry.action;
        connect(action, &QAction::triggered, this, [this, what] { m_statusMenu.trigger(what); });
        m_actions.append(action);
    }
    // An entry's help shows as a tool tip where the pointer rests on it.
    m_menu->setToolTipsVisible(true);
    connect(m_menu.get(), &QMenu::aboutToShow, this, &StatusBarController::refresh);

    m_trayIcon->setToolTip(QStringLiteral("Stashwell"));
    m_trayIcon->setContextMenu(m_menu.get());
    // A left click opens the menu too, as the menu is all the icon offers.
    connect(m_trayIcon, &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                if (reason == QSystemTrayIcon::Trigger)
                    m_menu->popup(QCursor::pos());
            });
    m_trayIcon->show();
}

StatusBarController::~StatusBarController() = default;

void StatusBarController::refresh() {
    const QList<StatusMenu::Entry> entries = m_statusMenu.entries();
    for (qsizetype i = 0; i < entries.size() && i < m_actions.size(); ++i) {
        if (!entries[i].action)
            continue;
        m_actions[i]->setText(entries[i].title);
        m_actions[i]->setChecked(entries[i].checked);
        m_actions[i]->setToolTip(entries[i].helpText);
    }
}

QString StatusBarController::hotKeySetupTitle() {
    return QStringLiteral("Set Up Hot Keys…");
}

QString StatusBarController::hotKeySetupText() {
    return QStringLiteral(
               "This desktop gives keys to the window in front and offers no global shortcuts to "
               "programs, so Stashwell's hot keys work only while the window in front is an X11 "
               "(XWayland) window.\n\n"
               "Bind these commands to keys in your desktop's keyboard settings (GNOME: Keyboard → "
               "Custom Shortcuts; KDE Plasma: Shortcuts → Add New → Command; sway: bindsym … "
               "exec):\n\n"
               "    stashwell --toggle      the panel (%1)\n"
               "    stashwell --slot 1      hot slot 1, up to --slot 5\n"
               "    stashwell --hide, --show, --quit")
        .arg(StatusMenu::panelKeyText());
}

void StatusBarController::offerHotKeySetup() {
    const QList<StatusMenu::Entry> entries = StatusMenu::initialEntries();
    QAction *about = nullptr;
    for (qsizetype i = 0; i < entries.size() && i < m_actions.size(); ++i)
        if (entries[i].action == StatusMenu::Action::ShowAbout)
            about = m_actions[i];
    // Outside the entries of the status menu, which stay aligned with m_actions.
    auto *setup = new QAction(hotKeySetupTitle(), m_menu.get());
    connect(setup, &QAction::triggered, this, [] {
        auto *box = new QMessageBox(QMessageBox::Information, QStringLiteral("Stashwell Hot Keys"),
                                    hotKeySetupText(), QMessageBox::Ok);
        box->setAttribute(Qt::WA_DeleteOnClose);
        FrontDialog::bringToFront(*box);
        box->show();
    });
    m_menu->insertAction(about, setup);
}

std::unique_ptr<QMessageBox> StatusBarController::clearHistoryAlert() {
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

bool StatusBarController::confirmClearHistory() {
    const std::unique_ptr<QMessageBox> alert = clearHistoryAlert();
    FrontDialog::bringToFront(*alert);
    alert->exec();
    return alert->clickedButton() == alert->defaultButton();
}

void StatusBarController::showAbout() {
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

void StatusBarController::quit() {
    QCoreApplication::quit();
}
