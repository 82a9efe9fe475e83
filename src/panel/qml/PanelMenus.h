#pragma once

#include "panel/qml/PopupMenu.h"

#include <QObject>
#include <QQuickItem>
#include <QVariant>
#include <QtQml/qqml.h>

class HistoryStore;
class PanelActions;

// The menus of the panel, known to QML as the singleton `Menus`. QML says which menu it wants
// and for what; the entries are built here from the presenters and the panel's actions, and
// the entry chosen runs its command through the actions.
class PanelMenus : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Menus)
    QML_SINGLETON
public:
    enum class Menu {
        Row,      // a history row's context menu; its subject is the clip's identifier
        Tile,     // a hot-slot tile's context menu; its subject is the slot index
        Header,   // the header's ⋯ menu
        SlotSets, // the slot-set menu beside the tiles
    };
    Q_ENUM(Menu)

    PanelMenus(HistoryStore &store, PanelActions &actions, QObject *parent);
    static PanelMenus *create(QQmlEngine *engine, QJSEngine *);

    // A context menu at the pointer: Row or Tile, for `subject`.
    Q_INVOKABLE void open(PanelMenus::Menu menu, const QVariant &subject);
    // A button's menu (Header or SlotSets), dropping down from under `button`.
    Q_INVOKABLE void openUnder(PanelMenus::Menu menu, QQuickItem *button);

    PopupMenu &popup() { return m_popup; }

private:
    HistoryStore &m_store;
    PanelActions &m_actions;
    PopupMenu m_popup;
};
