#include "panel/PanelRootView.h"

#include "capture/ClipboardMonitor.h"
#include "capture/Paster.h"
#include "model/UuidText.h"
#include "panel/ClipListModel.h"
#include "panel/PanelController.h"
#include "panel/PanelWindow.h"
#include "platform/Clock.h"
#include "platform/KeySender.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "store/HistoryStore.h"
#include "theme/PanelKeys.h"

#include <utility>

namespace {
// Only spaces and tabs: a line break typed (or pasted) into the field stays significant.
QString trimSpacesAndTabs(const QString &text) {
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}

QString quoted(const QString &prefix, const QString &name) {
    return prefix + QChar(0x201C) + name + QChar(0x201D);
}
} // namespace

PanelRootView::PanelRootView(HistoryStore &store, ClipboardMonitor &monitor,
                             PanelController &controller, NotificationCenter &notifications,
                             KeySender &keySender, const Clock &clock, Scheduler &scheduler,
                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_monitor(monitor)
    , m_controller(controller)
    , m_keySender(keySender)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_pinnedModel(new ClipListModel(m_textIndex, this))
    , m_historyModel(new ClipListModel(m_textIndex, this)) {
    setNow(m_clock.now());
    refreshLists();
    connect(&m_store, &HistoryStore::itemsChanged, this, [this] {
        refreshLists();
        Q_EMIT itemCountChanged();
    });
    connect(&notifications, &NotificationCenter::panelDidShow, this,
            &PanelRootView::resetSelection);
    connect(&notifications, &NotificationCenter::toast, this, &PanelRootView::showToast);
    connect(&notifications, &NotificationCenter::panelDidShow, this, &PanelRootView::startClock);
}

PanelRootView::~PanelRootView() = default;

void PanelRootView::setSearchText(const QString &text) {
    if (text == m_searchText)
        return;
    m_searchText = text;
    refreshLists();
    Q_EMIT searchTextChanged();
    resetSelection();
}

bool PanelRootView::matches(const ClipboardItem &item) {
    const QString query = trimSpacesAndTabs(m_searchText).toLower();
    if (query.isEmpty())
        return true;
    const ClipTextIndex::Entry &texts = m_textIndex.entry(item);
    if (texts.previewLower.contains(query))
        return true;
    if (!texts.sourceLower.isEmpty() && texts.sourceLower.contains(query))
        return true;
    for (const QString &type : texts.typesLower)
        if (type.contains(query))
            return true;
    return false;
}

QList<ClipboardItem> PanelRootView::pinnedItems() {
    return m_pinnedModel->items();
}

QList<ClipboardItem> PanelRootView::historyItems() {
    return m_historyModel->items();
}

QList<ClipboardItem> PanelRootView::visibleItems() {
    return m_pinnedModel->items() + m_historyModel->items();
}

int PanelRootView::itemCount() const {
    return int(m_store.items().size());
}

void PanelRootView::refreshLists() {
    QList<ClipboardItem> pinned;
    QList<ClipboardItem> history;
    const QList<ClipboardItem> &items = m_store.items();
    m_textIndex.retainOnly(items);
    for (const ClipboardItem &item : items) {
        if (!matches(item))
            continue;
        (item.isPinned ? pinned : history).append(item);
    }
    m_pinnedModel->setItems(std::move(pinned));
    m_historyModel->setItems(std::move(history));
}

QString PanelRootView::selectedIDText() const {
    return m_selectedID ? uuidText(*m_selectedID) : QString();
}

void PanelRootView::setSelectedID(const std::optional<QUuid> &id) {
    if (id == m_selectedID)
        return;
    m_selectedID = id;
    m_pinnedModel->setSelectedID(id);
    m_historyModel->setSelectedID(id);
    Q_EMIT selectedIDChanged();
}

void PanelRootView::resetSelection() {
    const QList<ClipboardItem> visible = visibleItems();
    setSelectedID(visible.isEmpty() ? std::nullopt : std::optional<QUuid>(visible.first().id));
}

void PanelRootView::moveSelection(int delta) {
    const QList<ClipboardItem> visible = visibleItems();
    if (visible.isEmpty())
        return;
    qsizetype position = -1;
    if (m_selectedID) {
        for (qsizetype i = 0; i < visible.size(); ++i) {
            if (visible[i].id == *m_selectedID) {
                position = i;
                break;
            }
        }
    }
    if (position < 0) {
        setSelectedID(delta > 0 ? visible.first().id : visible.last().id);
        return;
    }
    const qsizetype next = std::clamp(position + delta, qsizetype(0), visible.size() - 1);
    setSelectedID(visible[next].id);
}

bool PanelRootView::handleSearchKey(int key, int modifiers) {
    switch (key) {
    case Qt::Key_Down:
        moveSelection(+1);
        return true;
    case Qt::Key_Up:
        moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        if (!m_selectedID)
            return false;
        for (const ClipboardItem &item : visibleItems()) {
            if (item.id == *m_selectedID) {
                arm(item, (modifiers & Qt::ControlModifier) != 0, false);
                return true;
            }
        }
        return false;
    }
    case Qt::Key_Escape:
        if (!m_searchText.isEmpty())
            setSearchText(QString());
        else
            m_controller.panel().hide();
        return true;
    default:
        return false;
    }
}

QString PanelRootView::inspectingIDText() const {
    return m_inspecting ? uuidText(m_inspecting->id) : QString();
}

void PanelRootView::setInspecting(const std::optional<ClipboardItem> &item,
                                  InspectorMotion motion) {
    if (!item && !m_inspecting)
        return;
    // Told before the change itself, so that the scene's animations are switched by the
    // time the inspector's height follows it.
    const bool slides = motion == InspectorMotion::Slide;
    if (slides != m_inspectorSlides) {
        m_inspectorSlides = slides;
        Q_EMIT inspectorSlidesChanged();
    }
    m_inspecting = item;
    Q_EMIT inspectingChanged();
}

void PanelRootView::giveUpKeyFocus() {
    PanelWindow &panel = m_controller.panel();
    if (!panel.isKeyWindow())
        return;
    panel.hide();
    panel.showWithoutActivating();
}

void PanelRootView::arm(const ClipboardItem &item, bool paste, bool plainOnly) {
    const bool armed = m_monitor.arm(item, plainOnly);
    setSelectedID(item.id);
    setSearchFocused(false);
    // Decided while the panel still holds the keyboard: once it lets go, the window
    // manager hands the focus to some window, which need not be where the user worked.
    const std::optional<Paster::PasteOutcome> outcome =
        armed && paste ? std::optional(Paster::pasteSoon(m_scheduler, m_keySender, this))
                       : std::nullopt;
    giveUpKeyFocus();
    if (!armed) {
        showToast(unreadableToast());
        return;
    }
    switch (outcome.value_or(Paster::PasteOutcome::NoTarget)) {
    case Paster::PasteOutcome::Scheduled:
        showToast(QStringLiteral("Pasting…"));
        return;
    case Paster::PasteOutcome::NotTrusted:
        showToast(QStringLiteral("Accessibility permission needed"));
        m_keySender.requestTrust();
        return;
    case Paster::PasteOutcome::NoTarget:
        // Armed without a paste, or the window the user worked in was closed: the user
        // pastes by hand wherever they go next.
        break;
    }
    const QString chord = PanelKeys::pasteChord();
    showToast(plainOnly ? QStringLiteral("Plain text copied — press ") + chord
                        : QStringLiteral("Copied — press ") + chord);
}

void PanelRootView::showToast(const QString &text) {
    // A generation number stands in for cancelling the earlier hide: only the hide
    // scheduled by the latest toast may clear it.
    const quint64 generation = ++m_toastGeneration;
    setToast(text);
    m_scheduler.after(toastSeconds, this, [this, generation] {
        if (generation == m_toastGeneration)
            setToast(std::nullopt);
    });
}

void PanelRootView::setToast(const std::optional<QString> &text) {
    if (text == m_toast)
        return;
    m_toast = text;
    Q_EMIT toastChanged();
}

void PanelRootView::startClock() {
    setNow(m_clock.now());
    if (!std::exchange(m_clockRunning, true))
        scheduleClockTick();
}

void PanelRootView::scheduleClockTick() {
    // Ages are only seen while the panel is: a hidden panel's clock stops at its next tick
    // rather than waking the program every 30 s for nothing.
    m_scheduler.after(clockSeconds, this, [this] {
        if (!m_controller.panel().isVisible()) {
            m_clockRunning = false;
            return;
        }
        setNow(m_clock.now());
        scheduleClockTick();
    });
}

void PanelRootView::setNow(double now) {
    if (now == m_now)
        return;
    m_now = now;
    m_pinnedModel->setNow(now);
    m_historyModel->setNow(now);
    Q_EMIT nowChanged();
}

void PanelRootView::setSearchFocused(bool focused) {
    if (focused == m_searchFocused)
        return;
    m_searchFocused = focused;
    Q_EMIT searchFocusedChanged();
}

void PanelRootView::askName(const QString &title, const QString &initial,
                            const QString &placeholder,
                            std::function<void(const QString &)> commit) {
    setPromptText(initial);
    m_promptPlaceholder = placeholder;
    m_promptCommit = std::move(commit);
    m_promptTitle = title;
    Q_EMIT promptChanged();
    m_controller.panel().activate();
    // The field can only take focus once QML has created it for the shown bar.
    m_scheduler.after(0, this, [this] { setPromptFocused(true); });
}

void PanelRootView::promptRename(const ClipboardItem &item) {
    const auto name = item.trimmedName();
    const QUuid id = item.id;
    askName(name ? QStringLiteral("Rename clip") : QStringLiteral("Name this clip"),
            name.value_or(QString()), QStringLiteral("Clip name"), [this, id](const QString &n) {
                m_store.setName(n, id);
                showToast(quoted(QStringLiteral("Named "), n));
            });
}

void PanelRootView::promptSaveSlotSet() {
    askName(QStringLiteral("Save current slots as a set"), QString(), QStringLiteral("Set name"),
            [this](const QString &name) {
                m_store.saveCurrentSlotsAsSet(name);
                showToast(quoted(QStringLiteral("Saved set "), name));
            });
}

void PanelRootView::promptRenameSlotSet(const SlotSet &set) {
    const QUuid id = set.id;
    askName(QStringLiteral("Rename set"), set.name, QStringLiteral("Set name"),
            [this, id](const QString &name) {
                m_store.renameSlotSet(id, name);
                showToast(quoted(QStringLiteral("Renamed to "), name));
            });
}

void PanelRootView::commitPrompt() {
    const QString name = m_promptText.trimmed();
    const auto commit = m_promptCommit;
    dismissPrompt();
    if (!name.isEmpty() && commit)
        commit(name);
}

void PanelRootView::dismissPrompt() {
    setPromptFocused(false);
    m_promptCommit = nullptr;
    if (m_promptTitle) {
        m_promptTitle.reset();
        Q_EMIT promptChanged();
    }
    giveUpKeyFocus();
}

void PanelRootView::setPromptText(const QString &text) {
    if (text == m_promptText)
        return;
    m_promptText = text;
    Q_EMIT promptTextChanged();
}

void PanelRootView::setPromptFocused(bool focused) {
    if (focused == m_promptFocused)
        return;
    m_promptFocused = focused;
    Q_EMIT promptFocusedChanged();
}
