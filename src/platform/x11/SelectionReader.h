#pragma once

#include "platform/Pasteboard.h"

#include <QHash>
#include <QList>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <xcb/xcb.h>

// Reads the CLIPBOARD selection on a thread of its own, over an X connection of its
// own, so that an owner that answers slowly or not at all never holds up the main
// thread. Each read belongs to one change count; asking for a newer one abandons the
// read in progress. Results are handed to `publish` on the reader's thread: first the
// types without bytes as soon as the owner has listed them, then the complete items.
class SelectionReader {
public:
    using Publish = std::function<void(qint64 changeCount, const QList<PasteboardItem> &items)>;

    // How long one step of a conversion may take before the owner counts as stalled.
    static constexpr std::chrono::milliseconds stepTimeout{3000};

    explicit SelectionReader(Publish publish);
    ~SelectionReader();
    SelectionReader(const SelectionReader &) = delete;
    SelectionReader &operator=(const SelectionReader &) = delete;

    // Reads the current selection on behalf of `changeCount`. Thread-safe.
    void requestRead(qint64 changeCount);

private:
    void run();
    void read(qint64 changeCount);
    bool isSuperseded(qint64 changeCount) const;
    QList<QString> namesOf(const QList<xcb_atom_t> &atoms);
    xcb_atom_t internAtom(const QString &name);
    xcb_atom_t nextProperty();

    Publish m_publish;
    xcb_connection_t *m_connection = nullptr;
    xcb_window_t m_window = XCB_NONE;
    xcb_atom_t m_clipboardAtom = XCB_NONE;
    xcb_atom_t m_targetsAtom = XCB_NONE;
    // Each read uses the next of these properties, so that a late answer to a read
    // that was given up cannot be taken for an answer to the current one.
    QList<xcb_atom_t> m_properties;
    qsizetype m_nextProperty = 0;
    QHash<xcb_atom_t, QString> m_atomNames;

    std::mutex m_mutex;
    std::condition_variable m_wakeUp;
    std::atomic<qint64> m_requested{-1};
    std::atomic<bool> m_stopping{false};
    qint64 m_handled = -1;
    std::thread m_thread;
};
