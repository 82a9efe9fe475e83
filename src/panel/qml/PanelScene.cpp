#include "panel/qml/PanelScene.h"

#include "capture/ClipboardMonitor.h"
#include "commands/PanelKeys.h"
#include "inspector/InspectorView.h"
#include "inspector/qml/InspectorQmlAdapter.h"
#include "inspector/qml/PayloadImageProvider.h"
#include "panel/ClipListModel.h"
#include "panel/PanelActions.h"
#include "panel/PanelController.h"
#include "panel/PanelLogic.h"
#include "panel/PanelRootView.h"
#include "panel/PanelWindow.h"
#include "panel/qml/PanelMenus.h"
#include "panel/qml/SymbolImageProvider.h"
#include "panel/qml/VisibleClipModel.h"
#include "platform/WindowEffects.h"
#include "store/HistoryStore.h"
#include "theme/Theme.h"
#include "theme/qml/EngineObjects.h"
#include "theme/qml/HelpTips.h"
#include "views/HistoryRowPresenter.h"
#include "views/HotSlotListModel.h"
#include "views/HotSlotTilePresenter.h"
#include "views/ThumbCache.h"
#include "views/qml/ThumbImageProvider.h"

#include <QApplication>
#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSurfaceFormat>
#include <QToolTip>
#include <QWidget>
#include <QWindow>
#include <algorithm>

// Generated with the QML modules: each registers the C++ types of its module.
void qml_register_types_Stashwell_Theme();
void qml_register_types_Stashwell_Inspector();
void qml_register_types_Stashwell_Panel();

namespace {
const QUrl rootUrl(QStringLiteral("qrc:/Stashwell/Panel/PanelRoot.qml"));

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

PanelScene::PanelScene(QQuickWindow &window, const PanelServices &services, PanelLogic &logic,
                       Theme &theme, SaveDialog &saveDialog, ThumbCache &thumbs,
                       WindowEffects &windowEffects, QObject *parent)
    : QObject(parent)
    , m_window(window)
    , m_store(services.store)
    , m_controller(logic.controller())
    , m_view(logic.view())
    , m_actions(logic.actions())
    , m_windowEffects(windowEffects)
    , m_engine(std::make_unique<QQmlEngine>())
    , m_menus(new PanelMenus(services.store, logic.actions(), this))
    , m_hotSlots(new HotSlotListModel(services.store, thumbs, this))
    , m_inspector(new InspectorView(
          [&monitor = services.monitor](const QString &text) { monitor.copyText(text); },
          saveDialog, this))
    , m_inspectorAdapter(new InspectorQmlAdapter(*m_inspector, this)) {
    // Translucency needs a visual with alpha, chosen when the native window is created.
    if (!m_window.handle()) {
        QSurfaceFormat format = m_window.format();
        format.setAlphaBufferSize(8);
        m_window.setFormat(format);
    }
    m_visibleClips = new VisibleClipModel(*m_view.search().pinnedModel(),
                                          *m_view.search().historyModel(), thumbs, this);
    // A row that goes or moves takes its help text along: the pooled delegate that showed
    // it may draw another clip by now, under a pointer that never left.
    const auto hideRowToolTip = [this] { hideToolTip(m_toolTipOwner); };
    connect(m_visibleClips, &QAbstractItemModel::rowsRemoved, this, hideRowToolTip);
    connect(m_visibleClips, &QAbstractItemModel::rowsInserted, this, hideRowToolTip);
    connect(m_visibleClips, &QAbstractItemModel::modelReset, this, hideRowToolTip);
    // A compositor may start or stop while the program runs: ask again at every show.
    updateBlursBehind();
    connect(&m_window, &QWindow::visibleChanged, this, &PanelScene::updateBlursBehind);

    connect(&m_store, &HistoryStore::slotSetsChanged, this, &PanelScene::slotSetsChanged);
    // The inspector shows the copy of the clip it was opened with.
    const auto inspectCurrent = [this] {
        if (m_view.inspecting())
            m_inspector->setItem(*m_view.inspecting());
    };
    connect(&m_view, &PanelRootView::inspectingChanged, this, inspectCurrent);
    inspectCurrent();

    m_engine->addImageProvider(QStringLiteral("symbol"), new SymbolImageProvider);
    m_engine->addImageProvider(QStringLiteral("thumb"),
                               new ThumbImageProvider(thumbs, [this](const QUuid &id) {
                                   return findClip(m_store, m_view, id);
                               }));
    m_engine->addImageProvider(QStringLiteral("payload"),
                               new PayloadImageProvider(*m_inspectorAdapter));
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
    EngineObjects::provide(*m_engine, theme);
    EngineObjects::provide(*m_engine, m_view);
    EngineObjects::provide(*m_engine, m_actions);
    EngineObjects::provide(*m_engine, m_controller);
    EngineObjects::provide(*m_engine, services.monitor);
    EngineObjects::provide(*m_engine, *m_menus);
    EngineObjects::provide(*m_engine, *m_inspectorAdapter);
    EngineObjects::provide(*m_engine, *this);
    auto *helpTips = new HelpTips(this);
    connect(helpTips, &HelpTips::showRequested, this, &PanelScene::showToolTip);
    connect(helpTips, &HelpTips::hideRequested, this, &PanelScene::hideToolTip);
    EngineObjects::provide(*m_engine, *helpTips);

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

PanelScene *PanelScene::create(QQmlEngine *engine, QJSEngine *) {
    return EngineObjects::find<PanelScene>(engine);
}

PanelScene::~PanelScene() {
    delete m_root;
    m_root = nullptr;
}

PopupMenu &PanelScene::menus() const {
    return m_menus->popup();
}

QObject *PanelScene::hotSlotModel() const {
    return m_hotSlots;
}

QObject *PanelScene::visibleClipModel() const {
    return m_visibleClips;
}

bool PanelScene::hasSlotSets() const {
    return !m_store.slotSets().isEmpty();
}

QString PanelScene::togglePanelHotKey() const {
    return PanelKeys::togglePanelHotKey();
}

QString PanelScene::slotHotKey(int number) const {
    return PanelKeys::slotHotKey(number);
}

int PanelScene::visibleIndexOf(const QString &clipId) const {
    const QUuid id(clipId);
    const QList<ClipboardItem> &pinned = m_view.search().pinnedModel()->items();
    for (qsizetype i = 0; i < pinned.size(); ++i)
        if (pinned[i].id == id)
            return int(i);
    const QList<ClipboardItem> &history = m_view.search().historyModel()->items();
    for (qsizetype i = 0; i < history.size(); ++i)
        if (history[i].id == id)
            return int(pinned.size() + i);
    return -1;
}

void PanelScene::startRowDrag(const QString &clipId, const QVariant &preview) {
    const auto item = findClip(m_store, m_view, QUuid(clipId));
    if (!item)
        return;
    auto *drag = new QDrag(&m_window);
    auto *mimeData = new QMimeData;
    mimeData->setText(HistoryRowPresenter::dragPayload(*item));
    drag->setMimeData(mimeData);
    const QImage image = preview.value<QImage>();
    if (!image.isNull()) {
        drag->setPixmap(QPixmap::fromImage(image));
        drag->setHotSpot(QPoint(8, image.height() / 2));
    }
    drag->exec(Qt::CopyAction);
    drag->deleteLater();
}

bool PanelScene::dropOnTile(int slotIndex, const QStringList &texts) {
    const std::optional<QUuid> id = HotSlotTilePresenter::parseDrop(texts);
    if (!id)
        return false;
    m_actions.tileDropItem(slotIndex, *id);
    return true;
}

void PanelScene::takeKeyboardFocus() {
    m_controller.panel().activate();
}

void PanelScene::beginResize() {
    m_resizeStart = m_window.geometry();
}

void PanelScene::resizeBy(int edges, int dx, int dy) {
    const QSize minimum = m_window.minimumSize();
    const QSize maximum = m_window.maximumSize();
    QRect frame = m_resizeStart;
    const auto limitWidth = [&](int width) {
        return std::clamp(width, minimum.width(), std::max(minimum.width(), maximum.width()));
    };
    const auto limitHeight = [&](int height) {
        return std::clamp(height, minimum.height(), std::max(minimum.height(), maximum.height()));
    };
    if (edges & Qt::LeftEdge) {
        const int width = limitWidth(m_resizeStart.width() - dx);
        frame.setLeft(m_resizeStart.x() + m_resizeStart.width() - width);
    } else if (edges & Qt::RightEdge) {
        frame.setWidth(limitWidth(m_resizeStart.width() + dx));
    }
    if (edges & Qt::TopEdge) {
        const int height = limitHeight(m_resizeStart.height() - dy);
        frame.setTop(m_resizeStart.y() + m_resizeStart.height() - height);
    } else if (edges & Qt::BottomEdge) {
        frame.setHeight(limitHeight(m_resizeStart.height() + dy));
    }
    m_window.setGeometry(frame);
}

bool PanelScene::blursBehind() const {
    return m_blursBehind;
}

void PanelScene::updateBlursBehind() {
    const bool blurs = m_windowEffects.blursBehind();
    if (blurs == m_blursBehind)
        return;
    m_blursBehind = blurs;
    Q_EMIT blursBehindChanged();
}

void PanelScene::showToolTip(const QString &text, QQuickItem *anchor) {
    if (!anchor || text.isEmpty())
        return;
    const QPointF below = anchor->mapToScene(QPointF(0, anchor->height() + 4));
    if (m_toolTipOwner != anchor) {
        if (m_toolTipOwner)
            disconnect(m_toolTipOwner, nullptr, this, nullptr);
        m_toolTipOwner = anchor;
        connect(anchor, &QQuickItem::visibleChanged, this, [this, anchor] {
            if (!anchor->isVisible())
                hideToolTip(anchor);
        });
    }
    QToolTip::showText(m_window.mapToGlobal(below.toPoint()), text);
    // The help text lies over the panel's next row or control: a click there must reach
    // the panel, not the tooltip window that would swallow it.
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible()) {
            widget->setAttribute(Qt::WA_TransparentForMouseEvents);
            if (QWindow *tipWindow = widget->windowHandle())
                tipWindow->setFlag(Qt::WindowTransparentForInput);
        }
    }
}

void PanelScene::hideToolTip(QQuickItem *anchor) {
    if (m_toolTipOwner && m_toolTipOwner != anchor)
        return;
    if (m_toolTipOwner)
        disconnect(m_toolTipOwner, nullptr, this, nullptr);
    m_toolTipOwner = nullptr;
    QToolTip::hideText();
}

QString PanelScene::shownToolTip() const {
    return QToolTip::isVisible() ? QToolTip::text() : QString();
}
