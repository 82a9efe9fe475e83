#include "capture/ClipboardMonitor.h"

#include "platform/Clock.h"
#include "platform/FinaleArming.h"
#include "platform/FrontmostApplication.h"
#include "platform/Pasteboard.h"
#include "platform/Scheduler.h"
#include "store/HistoryStore.h"

#include <QMap>
#include <utility>

namespace {

// Content the program wrote itself, or a secret a password manager asked clipboard
// tools not to keep. Either way nothing of the change is captured, on any item.
bool mustNotCapture(const QList<PasteboardItem> &items) {
    for (const PasteboardItem &item : items) {
        for (const PasteboardItem::Entry &entry : item.entries) {
            if (entry.type == ClipboardMonitor::markerType)
                return true;
            if (entry.type == PasteboardTypes::passwordManagerHint && entry.data &&
                PasteboardTypes::isSecretHint(*entry.data))
                return true;
        }
    }
    return false;
}

// Every readable payload, items in pasteboard order and types in the order the owner
// declared them. Oversized payloads stay out; the item's other types still count.
QList<Representation> readableRepresentations(const QList<PasteboardItem> &items) {
    QList<Representation> reps;
    for (qsizetype index = 0; index < items.size(); ++index) {
        for (const PasteboardItem::Entry &entry : items[index].entries) {
            if (!entry.data || entry.data->size() > ClipboardMonitor::maxRepresentationBytes)
                continue;
            reps.append({index, entry.type, *entry.data});
        }
    }
    return reps;
}

// One pasteboard item per captured item, lowest index first, each keeping the order its
// representations have in the clip and ending with the marker. Items left empty by the
// filter are not written. Absent when a payload can no longer be read from its file.
std::optional<QList<PasteboardItem>> pasteboardItemsFor(const ClipboardItem &item,
                                                        bool plainTextOnly) {
    QMap<qint64, PasteboardItem> byIndex;
    for (const Representation &rep : item.reps) {
        if (plainTextOnly && rep.type != PasteboardTypes::plainText)
            continue;
        std::optional<QByteArray> bytes = rep.data.load();
        if (!bytes)
            return std::nullopt;
        byIndex[rep.itemIndex].entries.append({rep.type, std::move(bytes)});
    }
    QList<PasteboardItem> items;
    for (PasteboardItem &pasteboardItem : byIndex) {
        pasteboardItem.entries.append({ClipboardMonitor::markerType, QByteArray()});
        items.append(std::move(pasteboardItem));
    }
    return items;
}

} // namespace

ClipboardMonitor::ClipboardMonitor(Pasteboard &pasteboard,
                                   FrontmostApplication &frontmostApplication, HistoryStore &store,
                                   const Clock &clock, Scheduler &scheduler, FinaleArming *finale,
                                   QObject *parent)
    : QObject(parent)
    , m_pasteboard(pasteboard)
    , m_frontmostApplication(frontmostApplication)
    , m_store(store)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_finaleService(finale)
    , m_lastChangeCount(pasteboard.changeCount()) {}

ClipboardMonitor::~ClipboardMonitor() {
    if (m_started)
        m_pasteboard.notifyChanges(nullptr);
}

void ClipboardMonitor::start() {
    m_started = true;
    m_pasteboard.notifyChanges([this] { onPasteboardNotice(); });
}

void ClipboardMonitor::setPaused(bool paused) {
    if (m_paused == paused)
        return;
    m_paused = paused;
    Q_EMIT isPausedChanged();
}

void ClipboardMonitor::onPasteboardNotice() {
    const std::optional<ReadWait> wait = std::exchange(m_readWait, std::nullopt);
    const qint64 changeCount = m_pasteboard.changeCount();
    if (changeCount != m_lastChangeCount) {
        // Consumed from here on, whatever happens to it: a copy made during a pause is
        // never captured, not even after capture resumes.
        m_lastChangeCount = changeCount;
        if (!m_paused)
            attemptCapture(changeCount, retries);
        return;
    }
    // The read of a change that was waited for has come further (or ended).
    if (wait && changeCount == wait->changeCount)
        attemptCapture(wait->changeCount, wait->attemptsLeft);
}

void ClipboardMonitor::attemptCapture(qint64 changeCount, int attemptsLeft) {
    // A newer change has its own attempt.
    if (m_pasteboard.changeCount() != changeCount)
        return;
    const QList<PasteboardItem> items = m_pasteboard.items();
    if (mustNotCapture(items))
        return;
    // A slow owner is no reason to give up: the backend ends every read within its own
    // time limit, so waiting for it costs none of the attempts.
    if (m_pasteboard.isReading()) {
        waitForRead(changeCount, attemptsLeft);
        return;
    }
    if (const qsizetype oversized = m_pasteboard.oversizedImageBytes();
        oversized > 0 && m_lastImageTooLarge != changeCount) {
        m_lastImageTooLarge = changeCount;
        Q_EMIT imageTooLarge(oversized);
    }
    QList<Representation> reps = readableRepresentations(items);
    if (reps.isEmpty()) {
        // Owners that render lazily may not deliver the bytes yet; ask again shortly.
        if (attemptsLeft > 0) {
            m_scheduler.after(retryInterval, this, [this, changeCount, attemptsLeft] {
                attemptCapture(changeCount, attemptsLeft - 1);
            });
        }
        return;
    }
    const std::optional<ApplicationInfo> source = m_frontmostApplication.current();
    m_store.add(ClipboardItem::make(std::move(reps), m_clock.now(),
                                    source ? source->name : std::nullopt,
                                    source ? source->bundleId : std::nullopt));
}

void ClipboardMonitor::waitForRead(qint64 changeCount, int attemptsLeft) {
    // The backend's notice of the end of the read brings the next attempt.
    m_readWait = ReadWait{changeCount, attemptsLeft};
}

bool ClipboardMonitor::arm(const ClipboardItem &item, bool plainTextOnly) {
    if (item.kind() == Kind::finale && m_finaleService) {
        // The service writes Finale's own clip file and reports its failures itself.
        m_finaleService->arm(item);
        return true;
    }
    const std::optional<QList<PasteboardItem>> items = pasteboardItemsFor(item, plainTextOnly);
    if (!items)
        return false;
    if (!items->isEmpty()) {
        writeOwn(*items);
        return true;
    }
    // A clip without plain text is armed in full rather than not at all.
    if (plainTextOnly)
        return arm(item, false);
    // A clip without representations: the pasteboard is left empty, and the monitor
    // drops that change like any other that never yields a payload.
    m_pasteboard.clearContents();
    return true;
}

void ClipboardMonitor::copyText(const QString &text) {
    writeOwn({PasteboardItem{
        {{PasteboardTypes::plainText, text.toUtf8()}, {markerType, QByteArray()}}}});
}

void ClipboardMonitor::writeOwn(const QList<PasteboardItem> &items) {
    m_pasteboard.writeItems(items);
    m_lastChangeCount = m_pasteboard.changeCount();
}
