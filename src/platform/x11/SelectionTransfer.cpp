#include "platform/x11/SelectionTransfer.h"

#include "platform/x11/XcbReply.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <poll.h>

namespace {

// How often an idle wait looks at the abort flag.
constexpr int abortCheckIntervalMs = 20;

// Largest property read in one request, in 32-bit units: the whole value.
constexpr uint32_t wholeProperty = 0x1fffffff;

xcb_atom_t internAtom(xcb_connection_t *connection, const char *name) {
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(std::strlen(name)), name), nullptr));
    return reply ? reply->atom : XCB_NONE;
}

} // namespace

SelectionTransfer::SelectionTransfer(xcb_connection_t *connection, xcb_window_t requestor,
                                     std::chrono::milliseconds timeout,
                                     std::function<bool()> shouldAbort)
    : m_connection(connection)
    , m_requestor(requestor)
    , m_timeout(timeout)
    , m_shouldAbort(std::move(shouldAbort))
    , m_incrAtom(internAtom(connection, "INCR")) {}

std::optional<QByteArray> SelectionTransfer::convert(xcb_atom_t selection, xcb_atom_t target,
                                                     xcb_atom_t property) {
    xcb_delete_property(m_connection, m_requestor, property);
    xcb_convert_selection(m_connection, m_requestor, selection, target, property, XCB_CURRENT_TIME);
    xcb_flush(m_connection);

    xcb_atom_t answeredProperty = XCB_NONE;
    const bool answered = waitFor([&](const xcb_generic_event_t *event) {
        if ((event->response_type & 0x7f) != XCB_SELECTION_NOTIFY)
            return false;
        auto *notify = reinterpret_cast<const xcb_selection_notify_event_t *>(event);
        if (notify->requestor != m_requestor || notify->selection != selection ||
            notify->target != target)
            return false;
        // A late answer to an abandoned read names another property.
        if (notify->property != property && notify->property != XCB_NONE)
            return false;
        answeredProperty = notify->property;
        return true;
    });
    if (!answered || answeredProperty == XCB_NONE)
        return std::nullopt;

    std::optional<Property> first = takeProperty(answeredProperty);
    if (!first)
        return std::nullopt;
    if (first->type != m_incrAtom)
        return std::move(first->value);

    // Deleting the INCR property (takeProperty did) tells the owner to send the chunks.
    qsizetype sizeHint = 0;
    if (first->value.size() >= 4)
        sizeHint = qsizetype(*reinterpret_cast<const uint32_t *>(first->value.constData()));
    return receiveIncrementally(answeredProperty, sizeHint);
}

void SelectionTransfer::discardPendingEvents() {
    while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)})
        ;
}

std::optional<SelectionTransfer::Property> SelectionTransfer::takeProperty(xcb_atom_t property) {
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 1, m_requestor, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, wholeProperty),
                               nullptr));
    if (!reply)
        return std::nullopt;
    Property taken;
    taken.type = reply->type;
    taken.value = QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())),
                             xcb_get_property_value_length(reply.get()));
    return taken;
}

std::optional<QByteArray> SelectionTransfer::receiveIncrementally(xcb_atom_t property,
                                                                  qsizetype sizeHint) {
    QByteArray received;
    received.reserve(sizeHint);
    for (;;) {
        const bool chunkArrived = waitFor([&](const xcb_generic_event_t *event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            return notify->window == m_requestor && notify->atom == property &&
                   notify->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!chunkArrived)
            return std::nullopt;
        std::optional<Property> chunk = takeProperty(property);
        if (!chunk)
            return std::nullopt;
        // A zero-length chunk ends the transfer.
        if (chunk->value.isEmpty())
            return received;
        received += chunk->value;
    }
}

bool SelectionTransfer::waitFor(const std::function<bool(const xcb_generic_event_t *)> &matches) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point deadline = Clock::now() + m_timeout;
    pollfd connectionFd{xcb_get_file_descriptor(m_connection), POLLIN, 0};
    for (;;) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)})
            if (matches(event.get()))
                return true;
        if (xcb_connection_has_error(m_connection) || m_shouldAbort())
            return false;
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0)
            return false;
        ::poll(&connectionFd, 1, int(std::min<qint64>(left.count(), abortCheckIntervalMs)));
    }
}
