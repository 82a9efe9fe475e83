#pragma once

#include "platform/Pasteboard.h"
#include "platform/freedesktop/SelectionRead.h"
#include "platform/freedesktop/SelectionReadLimits.h"
#include "platform/x11/AtomNameCache.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <xcb/xcb.h>

// Watches and reads the CLIPBOARD selection on a thread of its own, over an X connection
// of its own, so that an owner that answers slowly or not at all never holds up the main
// thread. The X server tells it of every change of owner (XFixes); it passes that on
// through `ownerChanged` and otherwise sleeps until it is asked to read.
//
// Each read belongs to one change count; asking for a newer one, or a new owner, abandons
// the read in progress. What is asked for, and in which order, is SelectionRead's rule.
// Results are handed to `publish` on the reader's thread: first the types without bytes
// once they are known, then the items as complete as the owner let them be, marked
// complete. A read ends within `Limits::wholeRead` whatever the owner does.
class SelectionReader {
public:
    using Publish =
        std::function<void(qint64 changeCount, const SelectionContent &content, bool complete)>;
    // The selection's new owner (XCB_NONE when it has none). `ownerGone` when the old
    // owner's window or connection ended rather than someone setting a new owner.
    using OwnerChanged = std::function<void(xcb_window_t owner, bool ownerGone)>;

    using Limits = SelectionReadLimits;

    // Names of atoms kept for the next reads, at most.
    static constexpr qsizetype atomNamesKept = 4096;

    SelectionReader(Publish publish, OwnerChanged ownerChanged, Limits limits = {});
    ~SelectionReader();
    SelectionReader(const SelectionReader &) = delete;
    SelectionReader &operator=(const SelectionReader &) = delete;

    // Reads the current selection on behalf of `changeCount`. Thread-safe.
    void requestRead(qint64 changeCount);

    // How many names of atoms the reader keeps, as of its last read. Thread-safe.
    qsizetype cachedAtomNames() const { return m_cachedAtomNames; }

private:
    void run();
    // Sleeps until a read is asked for, passing the X server's events on meanwhile; the
    // change count to read, or absent when the reader is to stop.
    std::optional<qint64> waitForRequest();
    void read(qint64 changeCount);
    QList<PasteboardItem> readTargets(qint64 changeCount);
    void handleEvent(const xcb_generic_event_t *event);
    bool isSuperseded(qint64 changeCount) const;
    void wakeUp();
    QList<QString> namesOf(const QList<xcb_atom_t> &atoms);
    xcb_atom_t nextProperty();

    Publish m_publish;
    OwnerChanged m_ownerChanged;
    Limits m_limits;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboardAtom = XCB_NONE;
    xcb_atom_t m_targetsAtom = XCB_NONE;
    xcb_atom_t m_incrAtom = XCB_NONE;
    xcb_atom_t m_hintAtom = XCB_NONE;
    uint8_t m_xfixesFirstEvent = 0;
    // Each read uses the next of these properties, so that a late answer to a read
    // that was given up cannot be taken for an answer to the current one.
    QList<xcb_atom_t> m_properties;
    qsizetype m_nextProperty = 0;
    AtomNameCache m_atomNames{atomNamesKept};
    // When the current owner took the selection, as the server last told; the reader's
    // thread alone uses these two.
    xcb_timestamp_t m_selectionTime = XCB_CURRENT_TIME;
    // The owner changed during the read in progress.
    bool m_ownerMoved = false;

    // Written by requestRead() and the destructor, made readable to wake the thread.
    int m_wakeFd = -1;
    std::atomic<qint64> m_requested{-1};
    std::atomic<bool> m_stopping{false};
    std::atomic<qsizetype> m_cachedAtomNames{0};
    qint64 m_handled = -1;
    std::thread m_thread;
};
