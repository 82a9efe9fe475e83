#include "panel/qml/PanelScene.h"

#include "capture/ClipboardMonitor.h"
#include "inspector/InspectorView.h"
#include "inspector/qml/InspectorQmlAdapter.h"
#include "inspector/qml/PayloadImageProvider.h"
#include "panel/ClipListModel.h"
#include "panel/PanelActions.h"
#include "panel/PanelController.h"
#include "panel/PanelLogic.h"
#include "panel/PanelRootView.h"
#include "panel/qml/FloatingPanel.h"
#include "panel/qml/PanelMenus.h"
#include "panel/qml/SymbolImageProvider.h"
#include "panel/qml/VisibleClipModel.h"
#include "store/HistoryStore.h"
#include "theme/Theme.h"
#include "theme/qml/EngineObjects.h"
#include "theme/qml/HelpTips.h"
#include "views/HotSlotListModel.h"
#include "views/ThumbCache.h"
#include "views/qml/ThumbImageProvider.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QSurfaceFormat>

// Generated with the QML modules: each registers the C++ types of its module.
void qml_register_types_Stashwell_Theme();
void qml_register_types_Stashwell_Inspector();
void qml_register_types_Stashwell_Panel();

namespace {
const QUrl rootUrl(QStringLiteral("qrc:/Stashwell/Panel/PanelRoot.qml"));

// Looks in the history first, then in the hot slots, then at the inspected clip, so a clip that
// has left the history still resolves while a slot or the inspector holds it. The result is a
// copy, or nothing when none of the three knows the identifier.
std::optional<ClipboardItem> findClip(const HistoryStore &store, const PanelRootView &view,
                                      const QUuid &id) {
    if (auto item = store.item(id))
        return item;
    for (const std::optional<ClipboardItem> &slot : store.slots())
        if (slot && slot->id == id)
            return slot;
    if (view.inspecting() && view.inspecting()->id == id)
        return view.inspecting();
    return std::nullopt;
}
} // namespace

PanelScene::PanelScene(FloatingPanel &window, PanelLogic &logic, Theme &theme, HistoryStore &store,
                       ClipboardMonitor &monitor, SaveDialog &saveDialog, ThumbCache &thumbs,
                       QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_engine(std::make_unique<QQmlEngine>())
    , m_menus(new PanelMenus(store, logic.actions(), this))
    , m_helpTips(new HelpTips(this))
    , m_hotSlots(new HotSlotListModel(store, thumbs, this))
    , m_visibleClips(new VisibleClipModel(*logic.view().search().pinnedModel(),
                                          *logic.view().search().historyModel(), thumbs, this))
    , m_inspector(new InspectorView([&monitor](const QString &text) { monitor.copyText(text); },
                                    saveDialog, this))
    , m_inspectorAdapter(new InspectorQmlAdapter(*m_inspector, this)) {
    prepareTranslucentWindow();
    connectParts(logic);
    addImageProviders(store, logic, thumbs);
    provideEngineObjects(monitor, logic, theme);
    loadRoot();
}

// The root goes first, while the engine and everything its bindings read still exist. The engine
// follows as a member, and the menus, models and inspector go last, as children deleted by
// QObject, so they outlive the providers and QML that refer to them.
PanelScene::~PanelScene() {
    delete m_root;
    m_root = nullptr;
}

PopupMenu &PanelScene::menus() const {
    return m_menus->popup();
}

void PanelScene::prepareTranslucentWindow() {
    // Translucency needs a visual with alpha, chosen when the native window is created.
    if (m_window.handle())
        return;
    QSurfaceFormat format = m_window.format();
    format.setAlphaBufferSize(8);
    m_window.setFormat(format);
}

void PanelScene::connectParts(PanelLogic &logic) {
    // A row that goes or moves takes its help text along: the pooled delegate that showed
    // it may draw another clip by now, under a pointer that never left.
    connect(m_visibleClips, &QAbstractItemModel::rowsRemoved, m_helpTips, &HelpTips::hideShown);
    connect(m_visibleClips, &QAbstractItemModel::rowsInserted, m_helpTips, &HelpTips::hideShown);
    connect(m_visibleClips, &QAbstractItemModel::modelReset, m_helpTips, &HelpTips::hideShown);
    connect(m_hotSlots, &HotSlotListModel::clipDropped, &logic.actions(),
            &PanelActions::tileDropItem);
    // The inspector shows the copy of the clip it was opened with.
    PanelRootView &view = logic.view();
    const auto inspectCurrent = [this, &view] {
        if (view.inspecting())
            m_inspector->setItem(*view.inspecting());
    };
    connect(&view, &PanelRootView::inspectingChanged, this, inspectCurrent);
    inspectCurrent();
}

void PanelScene::addImageProviders(HistoryStore &store, PanelLogic &logic, ThumbCache &thumbs) {
    m_engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    m_engine->addImageProvider(
        QStringLiteral("thumb"),
        new ThumbImageProvider(thumbs, [&store, &view = logic.view()](const QUuid &id) {
            return findClip(store, view, id);
        }));
    m_engine->addImageProvider(QStringLiteral("payload"),
                               new PayloadImageProvider(*m_inspectorAdapter));
}

void PanelScene::provideEngineObjects(ClipboardMonitor &monitor, PanelLogic &logic, Theme &theme) {
    // The QML modules are static libraries whose C++ types register from an object file
    // nothing else refers to, and which the linker would therefore leave out: reading
    // their registration functions here keeps them in.
    static void (*volatile const registrations[])() = {&qml_register_types_Stashwell_Theme,
                                                       &qml_register_types_Stashwell_Inspector,
                                                       &qml_register_types_Stashwell_Panel};
    for (auto registration : registrations)
        Q_UNUSED(registration);
    // The QML modules of the program live in its resources, one folder per module.
    m_engine->addImportPath(QStringLiteral("qrc:/"));
    // What the QML reads are the singletons of its modules, looked up in the engine.
    for (QObject *object : std::initializer_list<QObject *>{
             &theme, &m_window, &logic.view(), &logic.actions(), &logic.controller(), &monitor,
             m_menus, m_helpTips, m_hotSlots, m_visibleClips, m_inspectorAdapter})
        EngineObjects::provide(*m_engine, *object);
}

void PanelScene::loadRoot() {
    QQmlComponent component(m_engine.get(), rootUrl);
    QObject *created = component.create();
    if (!created) {
        qWarning().noquote() << component.errorString();
        return;
    }
    m_root = qobject_cast<QQuickItem *>(created);
    if (!m_root) {
        delete created;
        return;
    }
    m_root->setParent(this);
    m_root->setParentItem(m_window.contentItem());
}
