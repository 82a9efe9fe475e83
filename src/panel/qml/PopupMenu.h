#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantList>

#include <QMenu>

// Context and button menus of the panel as native pop-up menus. They are separate
// windows (so a menu of the 66-high mini bar is not cut off) and they grab the pointer
// instead of taking the keyboard focus, which stays with the application the user
// works in.
//
// An entry is a map: {title, action, argument = -1, enabled = true, destructive = false}
// for a command, {separator: true}, {section: "Label"} for a greyed label, or
// {title, submenu: [...]} for a submenu (the form MenuEntry::toVariant gives). Choosing a
// command calls `onChosen` with its action string and argument.
class PopupMenu : public QObject {
    Q_OBJECT
public:
    explicit PopupMenu(QObject *parent = nullptr);
    ~PopupMenu() override;

    Q_INVOKABLE void open(const QVariantList &entries, const QJSValue &onChosen);
    // The menu on screen, if any (tests pick their entries through it).
    QMenu *currentMenu() const { return m_menu; }

Q_SIGNALS:
    void opened();

private:
    QPointer<QMenu> m_menu;
    QJSValue m_onChosen;
};
