#pragma once

#include "platform/freedesktop/SelectionRead.h"

#include <QByteArray>
#include <chrono>
#include <functional>
#include <optional>
#include <xcb/xcb.h>

// ICCCM selection conversion from the requestor's side, on a connection that nobody
// else reads events from: asks the owner to convert a selection into a property of
// our window, waits for its SelectionNotify, reads the property (deleting it, as the
// protocol wants) and follows the INCR protocol for payloads too large for one
// property. Every wait is bounded: an owner that stalls costs at most `stepTimeout` per
// step, and nothing waits past `deadline`. `shouldAbort` is consulted whenever `wakeFd`
// becomes readable, and no payload grows past the size its conversion allows.
class SelectionTransfer {
public:
    using Clock = std::chrono::steady_clock;

    struct Bounds {
        std::chrono::milliseconds stepTimeout;
        Clock::time_point deadline;
    };

    // Conversions name `time`, the time at which the owner took the selection, so that an
    // owner can refuse a request meant for an earlier one (XCB_CURRENT_TIME where it is
    // not known). `otherEvent` receives every event that arrives while a conversion waits
    // and is no part of its answer. `incrAtom` is the connection's INCR atom (interned once
    // by its owner: every interning is a round trip to the server).
    SelectionTransfer(xcb_connection_t *connection, xcb_window_t requestor, xcb_atom_t incrAtom,
                      int wakeFd, Bounds bounds, xcb_timestamp_t time,
                      std::function<bool()> shouldAbort,
                      std::function<void(const xcb_generic_event_t *)> otherEvent);

    // The selection's value for `target`: read; too large for `maxBytes` (with the size
    // the owner gave); or unread when the owner refuses, stalls or vanishes, or when the
    // wait was aborted.
    TargetTransfer convert(xcb_atom_t selection, xcb_atom_t target, xcb_atom_t property,
                           qsizetype maxBytes);

private:
    struct Property {
        xcb_atom_t type = XCB_NONE;
        QByteArray value;
        // More than the limit: the value is not read, `size` is its length.
        bool tooLarge = false;
        qsizetype size = 0;
    };

    // The property's value, read and deleted; absent when it is missing.
    std::optional<Property> takeProperty(xcb_atom_t property, qsizetype limit);
    TargetTransfer receiveIncrementally(xcb_atom_t property, qsizetype declaredSize,
                                        qsizetype maxBytes);
    // Waits for the first event that `matches`; false on timeout, abort or a broken
    // connection. Events that do not match go to `otherEvent`.
    bool waitFor(const std::function<bool(const xcb_generic_event_t *)> &matches);

    xcb_connection_t *m_connection;
    xcb_window_t m_requestor;
    int m_wakeFd;
    Bounds m_bounds;
    xcb_timestamp_t m_time;
    std::function<bool()> m_shouldAbort;
    std::function<void(const xcb_generic_event_t *)> m_otherEvent;
    xcb_atom_t m_incrAtom = XCB_NONE;
};
