#pragma once

#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "platform/Pasteboard.h"

#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <optional>

class Clock;
class FinaleArming;
class FrontmostApplication;
class HistoryStore;
class Scheduler;

// Turns every new copy made by another application into a clip at the top of the
// history, and writes clips back onto the pasteboard (arming). It looks at the
// pasteboard when the backend's change notice says so, and again while a copy whose
// bytes are not there yet has attempts left. Both halves share `lastChangeCount`: the
// program's own writes record the count they produced, so the next look sees no change.
// Main thread only.
class ClipboardMonitor : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool isPaused READ isPaused WRITE setPaused NOTIFY isPausedChanged)
public:
    // Every pasteboard item the program writes carries this type, with empty data.
    static constexpr QLatin1StringView markerType = PasteboardTypes::internalMarker;
    // Password managers tag secrets with this type and the value "secret".
    static constexpr QLatin1StringView passwordManagerHintType =
        PasteboardTypes::passwordManagerHint;

    static constexpr double retryInterval = 0.25;
    static constexpr int retries = 10;
    static constexpr qsizetype maxRepresentationBytes = Pasteboard::maxPayloadBytes;

    // Reads the change count once, so whatever is on the pasteboard now is never captured.
    // Finale music clips are armed through `finale` instead of the pasteboard; without one
    // they go onto the pasteboard like any clip.
    ClipboardMonitor(Pasteboard &pasteboard, FrontmostApplication &frontmostApplication,
                     HistoryStore &store, const Clock &clock, Scheduler &scheduler,
                     FinaleArming *finale = nullptr, QObject *parent = nullptr);
    ~ClipboardMonitor() override;

    // Starts watching, through the pasteboard's change notice. Call once.
    void start();

    // While paused, new changes are consumed without being captured.
    bool isPaused() const { return m_paused; }
    void setPaused(bool paused);

    // The last change count the monitor consumed or produced itself.
    qint64 lastChangeCount() const { return m_lastChangeCount; }

    // Puts the clip back on the pasteboard, one pasteboard item per captured item, each
    // tagged with the marker. Plain-text-only keeps just the plain text, or arms the
    // whole clip when it has none. A Finale clip goes to the Finale service when one
    // is set, and the pasteboard stays as it is. False, with the pasteboard untouched,
    // when the clip's bytes can no longer be read from the history file; the caller
    // tells the user.
    bool arm(const ClipboardItem &item, bool plainTextOnly);

    // Puts the text on the pasteboard as plain text, tagged with the marker.
    void copyText(const QString &text);

Q_SIGNALS:
    void isPausedChanged();
    // A copy of an image larger than a representation may be (`bytes`) was captured
    // without it, or not at all, because no other form of the image fitted either. Once
    // per copy; nothing else tells the user.
    void imageTooLarge(qint64 bytes);

private:
    // A capture attempt that waits for the backend to finish reading its change.
    struct ReadWait {
        qint64 changeCount;
        int attemptsLeft;
    };

    void onPasteboardNotice();
    void attemptCapture(qint64 changeCount, int attemptsLeft);
    void waitForRead(qint64 changeCount, int attemptsLeft);
    void writeOwn(const QList<PasteboardItem> &items);

    Pasteboard &m_pasteboard;
    FrontmostApplication &m_frontmostApplication;
    HistoryStore &m_store;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    FinaleArming *const m_finaleService;
    qint64 m_lastChangeCount;
    bool m_paused = false;
    bool m_started = false;
    std::optional<ReadWait> m_readWait;
    qint64 m_lastImageTooLarge = -1; // change count of the last imageTooLarge()
};
