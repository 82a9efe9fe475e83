#pragma once

#include <QObject>
#include <memory>

class ClipboardMonitor;
class FloatingPanel;
class HelpTips;
class HistoryStore;
class HotSlotListModel;
class InspectorQmlAdapter;
class InspectorView;
class PanelLogic;
class PanelMenus;
class PopupMenu;
class QQmlEngine;
class QQuickItem;
class SaveDialog;
class ThumbCache;
class Theme;
class VisibleClipModel;

// Puts the panel's Qt Quick scene into its window: the QML engine with the symbol,
// thumbnail and payload image providers, the objects the QML reads as the singletons of its
// modules (the window, root view, actions, controller, monitor, theme, menus, help texts,
// lists and inspector) and the root item. It answers QML nothing itself: each question goes
// to the object that owns the answer.
class PanelScene : public QObject {
    Q_OBJECT
public:
    // `saveDialog` asks where the inspector's export goes; `thumbs` holds the thumbnails of
    // rows and tiles.
    PanelScene(FloatingPanel &window, PanelLogic &logic, Theme &theme, HistoryStore &store,
               ClipboardMonitor &monitor, SaveDialog &saveDialog, ThumbCache &thumbs,
               QObject *parent = nullptr);
    ~PanelScene() override;

    QQmlEngine &engine() const { return *m_engine; }
    // The root item of the panel, absent when the QML failed to load.
    QQuickItem *rootItem() const { return m_root; }
    // The menus QML opens, on screen through this one pop-up.
    PopupMenu &menus() const;
    HelpTips &helpTips() const { return *m_helpTips; }
    InspectorView &inspector() const { return *m_inspector; }
    HotSlotListModel &hotSlots() const { return *m_hotSlots; }
    // Pinned clips followed by the history, as one list with the pin flag as section.
    VisibleClipModel &visibleClips() const { return *m_visibleClips; }

private:
    void prepareTranslucentWindow();
    void connectParts(PanelLogic &logic);
    void addImageProviders(HistoryStore &store, PanelLogic &logic, ThumbCache &thumbs);
    void provideEngineObjects(ClipboardMonitor &monitor, PanelLogic &logic, Theme &theme);
    void loadRoot();

    FloatingPanel &m_window;
    std::unique_ptr<QQmlEngine> m_engine;
    PanelMenus *m_menus;
    HelpTips *m_helpTips;
    HotSlotListModel *m_hotSlots;
    VisibleClipModel *m_visibleClips;
    InspectorView *m_inspector;
    InspectorQmlAdapter *m_inspectorAdapter;
    QQuickItem *m_root = nullptr;
};
