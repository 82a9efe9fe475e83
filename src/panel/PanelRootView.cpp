#include "panel/PanelRootView.h"

#include "capture/ClipboardMonitor.h"
#include "capture/Paster.h"
#include "commands/PanelKeys.h"
#include "model/UuidText.h"
#include "panel/NamePrompt.h"
#include "panel/PanelSearch.h"
#include "panel/PanelToast.h"
#include "panel/PanelWindow.h"
#include "platform/Clock.h"
#include "platform/KeySender.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"

#include <algorithm>

PanelRootView::PanelRootView(HistoryStore &store, ClipboardMonitor &monitor, PanelWindow &window,
                             NotificationCenter &notifications, KeySender &keySender,
                             const Clock &clock, Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_window(window)
    , m_keySender(keySender)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_search(new PanelSearch(store, this))
    , m_toast(new PanelToast(scheduler, this))
    , m_prompt(new NamePrompt(window, scheduler, this)) {
    setNow(m_clock.now());
    connect(&notifications, &NotificationCenter::panelDidShow, m_search,
            &PanelSearch::resetSelection);
    connect(&notifications, &NotificationCenter::toast, m_toast, &PanelToast::show);
    connect(&notifications, &NotificationCenter::panelDidShow, this, &PanelRootView::refreshAges);
    connect(m_search, &PanelSearch::listsChanged, this, &PanelRootView::refreshAges);
}

PanelRootView::~PanelRootView() = default;

void PanelRootView::takeKeyboard() {
    m_window.activate();
}

bool PanelRootView::handleSearchKey(int key, int modifiers) {
    switch (key) {
    case Qt::Key_Down:
        m_search->moveSelection(+1);
        return true;
    case Qt::Key_Up:
        m_search->moveSelection(-1);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        const std::optional<QUuid> selected = m_search->selectedID();
        if (!selected)
            return false;
        for (const ClipboardItem &item : m_search->visibleItems()) {
            if (item.id == *selected) {
                arm(item, (modifiers & Qt::ControlModifier) != 0, false);
                return true;
            }
        }
        return false;
    }
    case Qt::Key_Escape:
        if (!m_search->text().isEmpty())
            m_search->setText(QString());
        else
            m_window.hide();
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

void PanelRootView::arm(const ClipboardItem &item, bool paste, bool plainOnly) {
    const bool armed = m_monitor.arm(item, plainOnly);
    m_search->setSelectedID(item.id);
    m_search->setFocused(false);
    // Decided while the panel still holds the keyboard: once it lets go, the window
    // manager hands the focus to some window, which need not be where the user worked.
    const QString copied = copiedToast(plainOnly);
    const std::optional<Paster::PasteOutcome> outcome =
        armed && paste ? std::optional(Paster::pasteSoon(m_scheduler, m_keySender, this,
                                                         [this, copied] { m_toast->show(copied); }))
                       : std::nullopt;
    m_window.giveUpKeyFocus();
    if (!armed) {
        m_toast->show(unreadableToast());
        return;
    }
    switch (outcome.value_or(Paster::PasteOutcome::NoTarget)) {
    case Paster::PasteOutcome::Scheduled:
        m_toast->show(QStringLiteral("Pasting…"));
        return;
    case Paster::PasteOutcome::NotTrusted:
        m_toast->show(QStringLiteral("Accessibility permission needed"));
        m_keySender.requestTrust();
        return;
    case Paster::PasteOutcome::NoTarget:
        // Armed without a paste, or the window the user worked in was closed: the user
        // pastes by hand wherever they go next.
        break;
    }
    m_toast->show(copied);
}

QString PanelRootView::copiedToast(bool plainOnly) {
    const QString chord = PanelKeys::pasteChord();
    return plainOnly ? QStringLiteral("Plain text copied — press ") + chord
                     : QStringLiteral("Copied — press ") + chord;
}

void PanelRootView::setShownRows(int first, int last) {
    m_search->setShownRows(first, last);
    refreshAges();
}

void PanelRootView::setOnScreen(bool onScreen) {
    m_onScreen = onScreen;
    if (onScreen)
        refreshAges();
    else
        m_clockWake.reset();
}

void PanelRootView::refreshAges() {
    // Ages are only seen while the panel is: off screen none is read (a copy made meanwhile
    // costs no calendar), and the clock sleeps rather than waking the program for nothing.
    if (!m_onScreen)
        return;
    setNow(m_clock.now());
    scheduleClockWake();
}

void PanelRootView::scheduleClockWake() {
    // A shown panel's clock wakes when a shown age turns.
    m_clockWake.reset();
    const std::optional<double> next = m_search->nextAgeChange();
    if (!next)
        return;
    constexpr double soonest = 0.001; // a timer that fired early comes back for the change
    m_clockWake = std::make_unique<QObject>();
    m_scheduler.after(std::clamp(*next - m_now, soonest, longestClockSleep), m_clockWake.get(),
                      [this] { refreshAges(); });
}

void PanelRootView::setNow(double now) {
    const bool changed = now != m_now;
    m_now = now;
    m_search->setNow(now);
    if (changed)
        Q_EMIT nowChanged();
}
