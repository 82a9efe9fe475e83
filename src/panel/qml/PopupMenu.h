#pragma once

#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QVariantList>
#include <QtQml/qqml.h>

#include <QMenu>

// Context and button menus of the panel as native pop-up menus. They are separate
// windows (so a menu of the 66-high mini bar is not cut off) and they grab the pointer
// instead of taking the keyboard focus, which stays with the application the user
// works in.
//
// An entry is a map: {title, action, argument = -1, command = -1, enabled = true,
// destructive = false} for a command, {separator: true}, {section: "Label"} for a greyed label, or
// {title, submenu: [...]} for a submenu (the form MenuEntry::toVariant gives). Choosing a
// command calls `onChosen` with its action string, argument and command value.
class DestructiveMenuStyle;
class QQuickItem;

class PopupMenu : public QObject {
    Q_OBJECT
    // QML knows the scene's menus as the singleton `Menus` (see EngineObjects).
    QML_NAMED_ELEMENT(Menus)
    QML_SINGLETON
public:
    // No default: an engine would make its own menus from a default constructor instead of
    // asking create() for the scene's.
    explicit PopupMenu(QObject *parent);
    static PopupMenu *create(QQmlEngine *engine, QJSEngine *);
    ~PopupMenu() override;

    // A context menu: opens at the pointer.
    Q_INVOKABLE void open(const QVariantList &entries, const QJSValue &onChosen);
    // A button's menu: drops down from under `button`'s bottom-left corner (or opens above
    // it where the screen ends below), like a native menu button.
    Q_INVOKABLE void openUnder(const QVariantList &entries, const QJSValue &onChosen,
                               QQuickItem *button);
    // The menu on screen, if any (tests pick their entries through it).
    QMenu *currentMenu() const { return m_menu; }

Q_SIGNALS:
    void opened();

private:
    void popUp(const QVariantList &entries, const QJSValue &onChosen, const QPoint &at);
    void popUpUnder(const QVariantList &entries, const QJSValue &onChosen, const QRect &button);
    // Replaces the menu with a new one of `entries`, not shown yet.
    void build(const QVariantList &entries, const QJSValue &onChosen);
    void show(const QPoint &at);

    DestructiveMenuStyle *m_style;
    QPointer<QMenu> m_menu;
    QJSValue m_onChosen;
};
