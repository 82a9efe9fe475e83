/*
 * Translates menu entries into a native QMenu and places it on screen. Both ways of opening first
 * build a fresh menu, which discards the previous one, and then show it without blocking, so the
 * chosen callback runs after the call has returned. The menu may disappear on its own when it
 * closes, which is why it is held through a QPointer.
 */
#include "panel/qml/PopupMenu.h"

#include "panel/qml/DestructiveMenuStyle.h"

#include <QCursor>
#include <QGuiApplication>
#include <QScreen>

namespace {
void addEntries(QMenu &menu, const QList<MenuEntry> &entries, const PopupMenu::Chosen &chosen) {
    for (const MenuEntry &entry : entries) {
        switch (entry.kind) {
        case MenuEntry::Kind::Separator:
            menu.addSeparator();
            break;
        case MenuEntry::Kind::Section:
            menu.addAction(entry.title)->setEnabled(false);
            break;
        case MenuEntry::Kind::Submenu: {
            QMenu *submenu = menu.addMenu(entry.title);
            // A style set on a widget does not reach its children, so each submenu is given it
            // explicitly.
            submenu->setStyle(menu.style());
            addEntries(*submenu, entry.submenu, chosen);
            break;
        }
        case MenuEntry::Kind::Command: {
            QAction *action = menu.addAction(entry.title);
            action->setObjectName(entry.name());
            action->setEnabled(entry.enabled);
            action->setProperty("destructive", entry.destructive);
            action->setCheckable(entry.checkable);
            action->setChecked(entry.checked);
            action->setShortcut(entry.shortcut);
            action->setToolTip(entry.helpText);
            // Callback and entry are captured by value because the caller's list may be gone by
            // the time the action fires.
            QObject::connect(action, &QAction::triggered, &menu,
                             [chosen, entry] { chosen(entry); });
            break;
        }
        }
    }
}
} // namespace

PopupMenu::PopupMenu(QObject *parent)
    : QObject(parent)
    , m_style(new DestructiveMenuStyle) {
    // QWidget::setStyle takes no ownership, so the style belongs to this object. It is deleted
    // with the children, after the destructor body has removed the menu that uses it.
    m_style->setParent(this);
}

PopupMenu::~PopupMenu() {
    // The menu has no parent to delete it; if it has already closed and deleted itself, the
    // pointer is null and this does nothing.
    delete m_menu;
}

void PopupMenu::popUp(const QList<MenuEntry> &entries, Chosen chosen) {
    build(entries, chosen);
    show(QCursor::pos());
}

void PopupMenu::popUpUnder(const QList<MenuEntry> &entries, Chosen chosen, const QRect &button) {
    build(entries, chosen);
    const QSize size = m_menu->sizeHint();
    // QRect::bottom() is top + height - 1, so a button at y 100 and 20 high has bottom 119 and the
    // menu starts at 120. The right edge below needs the same + 1.
    QPoint at(button.left(), button.bottom() + 1);
    if (const QScreen *screen = QGuiApplication::screenAt(button.center())) {
        const QRect area = screen->availableGeometry();
        // Where the screen ends, the menu aligns with the button's other edge, as a native
        // menu button's does.
        if (at.x() + size.width() > area.x() + area.width())
            at.setX(button.right() + 1 - size.width());
        // Checked apart from the width, so a menu in a corner can move both ways. With the
        // button's top at 1000 and a menu 300 high, it starts at 700 and ends just above the
        // button.
        if (at.y() + size.height() > area.y() + area.height())
            at.setY(button.top() - size.height());
    }
    show(at);
}

void PopupMenu::show(const QPoint &at) {
    m_menu->popup(at);
    Q_EMIT opened();
}

void PopupMenu::build(const QList<MenuEntry> &entries, const Chosen &chosen) {
    delete m_menu;
    m_menu = new QMenu;
    m_menu->setAttribute(Qt::WA_DeleteOnClose);
    m_menu->setStyle(m_style);
    // An entry's help shows as a tool tip where the pointer rests on it.
    m_menu->setToolTipsVisible(true);
    addEntries(*m_menu, entries, chosen);
}
