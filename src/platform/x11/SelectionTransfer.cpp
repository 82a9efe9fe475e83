#include "platform/x11/SelectionTransfer.h"

#include "platform/x11/XcbReply.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <poll.h>
#include <unistd.h>

SelectionTransfer::SelectionTransfer(xcb_connection_t *connection, xcb_window_t requestor,
                                     xcb_atom_t incrAtom, int wakeFd, Bounds bounds,
                                     xcb_timestamp_t time, std::function<bool()> shouldAbort,
                                     std::function<void(const xcb_generic_event_t *)> otherEvent)
    : m_connection(connection)
    , m_requestor(requestor)
    , m_wakeFd(wakeFd)
    , m_bounds(bounds)
    , m_time(time)
    , m_shouldAbort(std::move(shouldAbort))
    , m_otherEvent(std::move(otherEvent))
    , m_incrAtom(incrAtom) {}

TargetTransfer SelectionTransfer::convert(xcb_atom_t selection, xcb_atom_t target,
                                          xcb_atom_t property, qsizetype maxBytes) {
    xcb_delete_property(m_connection, m_requestor, property);
    xcb_convert_selection(m_connection, m_requestor, selection, target, property, m_time);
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
        return {};

    std::optional<Property> first = takeProperty(answeredProperty, maxBytes);
    if (!first)
        return {};
    if (first->tooLarge)
        return {TargetTransfer::Outcome::TooLarge, {}, first->size};
    if (first->type != m_incrAtom)
        return {TargetTransfer::Outcome::Read, std::move(first->value)};

    // Deleting the INCR property (takeProperty did) tells the owner to send the chunks.
    // The size it announces is a lower bound by the protocol, and only a hint.
    uint32_t declaredSize = 0;
    if (first->value.size() >= qsizetype(sizeof declaredSize))
        std::memcpy(&declaredSize, first->value.constData(), sizeof declaredSize);
    return receiveIncrementally(answeredProperty, qsizetype(declaredSize), maxBytes);
}

std::optional<SelectionTransfer::Property> SelectionTransfer::takeProperty(xcb_atom_t property,
                                                                           qsizetype limit) {
    // One 32-bit unit beyond the limit tells a value that fits from one that does not.
    const uint32_t units = uint32_t(limit / 4 + 1);
    XcbReply<xcb_get_property_reply_t> reply(
        xcb_get_property_reply(m_connection,
                               xcb_get_property(m_connection, 1, m_requestor, property,
                                                XCB_GET_PROPERTY_TYPE_ANY, 0, units),
                               nullptr));
    if (!reply)
        return std::nullopt;
    const qsizetype length = xcb_get_property_value_length(reply.get());
    if (reply->bytes_after > 0 || length > limit) {
        // The server deletes a property only when it was read to its end.
        xcb_delete_property(m_connection, m_requestor, property);
        xcb_flush(m_connection);
        return Property{reply->type, {}, true, length + qsizetype(reply->bytes_after)};
    }
    return Property{
        reply->type,
        QByteArray(static_cast<const char *>(xcb_get_property_value(reply.get())), length)};
}

TargetTransfer SelectionTransfer::receiveIncrementally(xcb_atom_t property, qsizetype declaredSize,
                                                       qsizetype maxBytes) {
    QByteArray received;
    // An owner may announce any size up to 4 GiB; only what can be kept is set aside.
    received.reserve(std::min(declaredSize, maxBytes));
    for (;;) {
        const bool chunkArrived = waitFor([&](const xcb_generic_event_t *event) {
            if ((event->response_type & 0x7f) != XCB_PROPERTY_NOTIFY)
                return false;
            auto *notify = reinterpret_cast<const xcb_property_notify_event_t *>(event);
            return notify->window == m_requestor && notify->atom == property &&
                   notify->state == XCB_PROPERTY_NEW_VALUE;
        });
        if (!chunkArrived)
            return {};
        // A chunk that would carry the payload past the limit ends the transfer: the
        // owner is left waiting for a deletion that never comes, and gives up on its own.
        std::optional<Property> chunk = takeProperty(property, maxBytes - received.size());
        if (!chunk)
            return {};
        if (chunk->tooLarge)
            return {TargetTransfer::Outcome::TooLarge,
                    {},
                    std::max(declaredSize, received.size() + chunk->size)};
        // A zero-length chunk ends the transfer.
        if (chunk->value.isEmpty())
            return {TargetTransfer::Outcome::Read, received};
        received += chunk->value;
    }
}

bool SelectionTransfer::waitFor(const std::function<bool(const xcb_generic_event_t *)> &matches) {
    const Clock::time_point deadline =
        std::min(Clock::now() + m_bounds.stepTimeout, m_bounds.deadline);
    pollfd descriptors[2] = {{xcb_get_file_descriptor(m_connection), POLLIN, 0},
                             {m_wakeFd, POLLIN, 0}};
    for (;;) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)}) {
            if (matches(event.get()))
                return true;
            m_otherEvent(event.get());
        }
        if (xcb_connection_has_error(m_connection) || m_shouldAbort())
            return false;
        const auto left =
            std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0)
            return false;
        ::poll(descriptors, 2, int(std::min<qint64>(left, std::numeric_limits<int>::max())));
        if (descriptors[1].revents & POLLIN) {
            uint64_t wakeUps = 0;
            [[maybe_unused]] const ssize_t drained = ::read(m_wakeFd, &wakeUps, sizeof wakeUps);
        }
    }
}
