#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QRect>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QtQml/qqml.h>
#include <memory>

class HistoryStore;
class HotSlotListModel;
class InspectorQmlAdapter;
class InspectorView;
class PanelActions;
class PanelController;
class PanelLogic;
class PanelRootView;
struct PanelServices;
class PanelMenus;
class PopupMenu;
class QAbstractItemModel;
class QQmlEngine;
class QQuickWindow;
class SaveDialog;
class ThumbCache;
class Theme;
class WindowEffects;

// Puts the panel's Qt Quick scene into its window: the QML engine with the symbol,
// thumbnail and payload image providers, the objects the QML binds to (root view,
// actions, controller, monitor, theme, menus, inspector, this scene) and the root item. It also
// answers the few questions the QML asks that the root view has no property for.
class PanelScene : public QObject {
    Q_OBJECT
    // QML knows the scene as the singleton `Scene` (see EngineObjects).
    QML_NAMED_ELEMENT(Scene)
    QML_SINGLETON
    Q_PROPERTY(QObject *hotSlots READ hotSlotModel CONSTANT)
    Q_PROPERTY(QObject *visibleClips READ visibleClipModel CONSTANT)
    Q_PROPERTY(bool hasSlotSets READ hasSlotSets NOTIFY slotSetsChanged)
    Q_PROPERTY(QString togglePanelHotKey READ togglePanelHotKey CONSTANT)
    // Whether the compositor blurs behind the panel; without, the backdrop is drawn nearly
    // opaque so that what lies behind does not read through.
    Q_PROPERTY(bool blursBehind READ blursBehind NOTIFY blursBehindChanged)
public:
    // `saveDialog` asks where the inspector's export goes; `thumbs` holds the thumbnails of
    // rows and tiles; `windowEffects` blurs the backdrop.
    PanelScene(QQuickWindow &window, const PanelServices &services, PanelLogic &logic, Theme &theme,
               SaveDialog &saveDialog, ThumbCache &thumbs, WindowEffects &windowEffects,
               QObject *parent = nullptr);
    ~PanelScene() override;
    static PanelScene *create(QQmlEngine *engine, QJSEngine *);

    QQmlEngine &engine() const { return *m_engine; }
    // The root item of the panel, absent when the QML failed to load.
    QQuickItem *rootItem() const { return m_root; }
    // The menus QML opens, on screen through this one pop-up.
    PopupMenu &menus() const;
    InspectorView &inspector() const { return *m_inspector; }
    QObject *hotSlotModel() const;
    // Pinned clips followed by the history, as one list with the pin flag as section.
    QObject *visibleClipModel() const;

    bool hasSlotSets() const;
    QString togglePanelHotKey() const;
    Q_INVOKABLE QString slotHotKey(int number) const;

    // Position of the clip in the visible list, -1 when it is not shown.
    Q_INVOKABLE int visibleIndexOf(const QString &clipId) const;
    // Drags a row: the clip's identifier as plain text, with `preview` under the pointer.
    // Returns when the drag ends (the platform runs its own loop meanwhile).
    Q_INVOKABLE void startRowDrag(const QString &clipId, const QVariant &preview);
    // A drop of plain text on a hot-slot tile: the first string must be a clip
    // identifier in canonical form. Returns whether the drop is accepted.
    Q_INVOKABLE bool dropOnTile(int slotIndex, const QStringList &texts);
    // The search field or the name prompt needs the keyboard: the panel takes focus.
    Q_INVOKABLE void takeKeyboardFocus();
    bool blursBehind() const;
    // The user pressed a resize handle: the frame at this moment is the one resizeBy()
    // starts from.
    Q_INVOKABLE void beginResize();
    // Moves the `edges` (Qt::Edges) of the frame the resize began with by (dx, dy), within
    // the window's minimum and maximum size; the opposite edges stay.
    Q_INVOKABLE void resizeBy(int edges, int dx, int dy);
    // Shows `text` in a native tooltip just below `anchor`; hides it again, unless another
    // control's text has replaced it meanwhile.
    Q_INVOKABLE void showToolTip(const QString &text, QQuickItem *anchor);
    Q_INVOKABLE void hideToolTip(QQuickItem *anchor);
    // The help text on screen now, empty when none (tests read it).
    QString shownToolTip() const;

Q_SIGNALS:
    void slotSetsChanged();
    void blursBehindChanged();

private:
    QQuickWindow &m_window;
    HistoryStore &m_store;
    PanelController &m_controller;
    PanelRootView &m_view;
    PanelActions &m_actions;
    WindowEffects &m_windowEffects;
    std::unique_ptr<QQmlEngine> m_engine;
    PanelMenus *m_menus;
    HotSlotListModel *m_hotSlots;
    InspectorView *m_inspector;
    InspectorQmlAdapter *m_inspectorAdapter;
    QAbstractItemModel *m_visibleClips;
    QQuickItem *m_root = nullptr;
    QPointer<QQuickItem> m_toolTipOwner;
    bool m_blursBehind = false;
    QRect m_resizeStart;

    void updateBlursBehind();
};
