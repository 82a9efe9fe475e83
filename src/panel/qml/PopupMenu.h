#pragma once

#include "commands/MenuEntry.h"

#include <QList>
#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRect>
#include <functional>

class DestructiveMenuStyle;

// The panel's context and button menus as native pop-up menus. They are separate windows
// (so a menu of the 66-high mini bar is not cut off) and they grab the pointer instead of
// taking the keyboard focus, which stays with the application the user works in. One is on
// screen at a time: opening another replaces it.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    // Called with the entry the user chose, as it was given.
    using Chosen = std::function<void(const MenuEntry &entry)>;

    explicit PopupMenu(QObject *parent = nullptr);
    ~PopupMenu() override;

    // A context menu: opens at the pointer.
    void popUp(const QList<MenuEntry> &entries, Chosen chosen);
    // A button's menu: drops down from under the `button` rectangle's bottom-left corner (or
    // opens above it where the screen ends below), like a native menu button.
    void popUpUnder(const QList<MenuEntry> &entries, Chosen chosen, const QRect &button);
    // The menu on screen, if any (tests pick their entries through it).
    QMenu *currentMenu() const { return m_menu; }

Q_SIGNALS:
    void opened();

private:
    // Replaces the menu with a new one of `entries`, not shown yet.
    void build(const QList<MenuEntry> &entries, const Chosen &chosen);
    void show(const QPoint &at);

    DestructiveMenuStyle *m_style;
    QPointer<QMenu> m_menu;
};
