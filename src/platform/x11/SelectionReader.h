#pragma once

#include "platform/Pasteboard.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <chrono>
#include <functional>
#include <thread>
#include <xcb/xcb.h>

// How long and how much one read of the clipboard may take.
struct SelectionReadLimits {
    // How long the owner may take over one step: its answer to one conversion, or one
    // chunk of an incremental transfer. An owner stopped for ten seconds is still read.
    std::chrono::milliseconds step{15000};
    // How long one read of the whole content may take, all its types together.
    std::chrono::milliseconds wholeRead{30000};
    // A type whose payload grows past this is dropped there; the other types are kept.
    qsizetype payloadBytes = Pasteboard::maxPayloadBytes;
    // What the types of one copy may hold together: a type that would carry them past it
    // is dropped like an oversized one, and later types that still fit are read.
    qsizetype copyBytes = Pasteboard::maxCopyBytes;
};

// Watches and reads the CLIPBOARD selection on a thread of its own, over an X connection
// of its own, so that an owner that answers slowly or not at all never holds up the main
// thread. The X server tells it of every change of owner (XFixes); it passes that on
// through `ownerChanged` and otherwise sleeps until it is asked to read.
//
// Each read belongs to one change count; asking for a newer one abandons the read in
// progress. Results are handed to `publish` on the reader's thread: first the types
// without bytes as soon as the owner has listed them, then the items as complete as the
// owner let them be, marked complete. A read ends within `Limits::wholeRead` whatever the
// owner does.
class SelectionReader {
public:
    using Publish =
        std::function<void(qint64 changeCount, const QList<PasteboardItem> &items, bool complete)>;
    // The selection's new owner (XCB_NONE when it has none). `ownerGone` when the old
    // owner's window or connection ended rather than someone setting a new owner.
    using OwnerChanged = std::function<void(xcb_window_t owner, bool ownerGone)>;

    using Limits = SelectionReadLimits;

    SelectionReader(Publish publish, OwnerChanged ownerChanged, Limits limits = {});
    ~SelectionReader();
    SelectionReader(const SelectionReader &) = delete;
    SelectionReader &operator=(const SelectionReader &) = delete;

    // Reads the current selection on behalf of `changeCount`. Thread-safe.
    void requestRead(qint64 changeCount);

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
    uint8_t m_xfixesFirstEvent = 0;
    // Each read uses the next of these properties, so that a late answer to a read
    // that was given up cannot be taken for an answer to the current one.
    QList<xcb_atom_t> m_properties;
    qsizetype m_nextProperty = 0;
    QHash<xcb_atom_t, QString> m_atomNames;

    // Written by requestRead() and the destructor, made readable to wake the thread.
    int m_wakeFd = -1;
    std::atomic<qint64> m_requested{-1};
    std::atomic<bool> m_stopping{false};
    qint64 m_handled = -1;
    std::thread m_thread;
};
