#pragma once

#include <QByteArray>
#include <chrono>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

// ICCCM selection conversion from the requestor's side, on a connection that nobody
// else reads events from: asks the owner to convert a selection into a property of
// our window, waits for its SelectionNotify, reads the property (deleting it, as the
// protocol wants) and follows the INCR protocol for payloads too large for one
// property. Every wait is bounded: an owner that stalls costs at most `timeout` per
// step, and `shouldAbort` is consulted several times a second while waiting.
class SelectionTransfer {
public:
    SelectionTransfer(xcb_connection_t *connection, xcb_window_t requestor,
                      std::chrono::milliseconds timeout, std::function<bool()> shouldAbort);

    // The selection's value for `target`, absent when the owner refuses, stalls or
    // vanishes, or when the wait was aborted.
    std::optional<QByteArray> convert(xcb_atom_t selection, xcb_atom_t target, xcb_atom_t property);

    // Forgets events left over from conversions that were given up.
    void discardPendingEvents();

private:
    struct Property {
        xcb_atom_t type = XCB_NONE;
        QByteArray value;
    };

    std::optional<Property> takeProperty(xcb_atom_t property);
    std::optional<QByteArray> receiveIncrementally(xcb_atom_t property, qsizetype sizeHint);
    // Waits for the first event that `matches`; false on timeout, abort or a broken
    // connection. Events that do not match are dropped: this connection only ever
    // waits for one answer at a time.
    bool waitFor(const std::function<bool(const xcb_generic_event_t *)> &matches);

    xcb_connection_t *m_connection;
    xcb_window_t m_requestor;
    std::chrono::milliseconds m_timeout;
    std::function<bool()> m_shouldAbort;
    xcb_atom_t m_incrAtom = XCB_NONE;
};
