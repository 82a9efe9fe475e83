/*
 * Follows and sets the Wayland clipboard through a data-control device, on a thread of its own.
 * open() connects on the caller's thread and then starts run(), which alternates between reading
 * the newest selection and waiting in pollOnce. pollOnce is the heart of it: it dispatches
 * compositor events, takes over queued writes and feeds the pipes of receivers, also while a
 * selection is being read. m_serial numbers the selection changes, so that a read can tell it has
 * been overtaken. Other threads hand in content through write(), which queues it under a mutex and
 * wakes the thread.
 */
#include "platform/wayland/DataControlSession.h"

#include "model/PasteboardTypes.h"
#include "platform/freedesktop/MimeTypeTable.h"
#include "platform/freedesktop/SelectionRead.h"

#include <QtGlobal>
#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <wayland-client.h>

namespace {

using Clock = std::chrono::steady_clock;

// Rounds up, so that 0.4 ms left waits 1 ms instead of spinning on a zero timeout. A deadline
// already past gives 0, and a wait over a minute is cut to 60000; receive() then works out the
// rest anew.
int msUntil(Clock::time_point deadline) {
    const auto ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return int(std::clamp<decltype(ms)>(ms, 0, 60000));
}

// Content written by this program is recognised by this type when the compositor announces it
// back, see isOwnEcho.
const QString &markerMimeType() {
    static const QString marker =
        MimeTypeTable::targetForType(QString(PasteboardTypes::internalMarker));
    return marker;
}

// libwayland reads the listener as a plain array of function pointers indexed by event opcode. The
// struct must therefore hold nothing else, in the order of the events, and must outlive the proxy,
// which is why the listeners passed here are static.
template<class Listener> void addListener(wl_proxy *proxy, const Listener &listener, void *data) {
    wl_proxy_add_listener(
        proxy, reinterpret_cast<void (**)(void)>(const_cast<Listener *>(&listener)), data);
}

// Sends the destroy request and frees the proxy in one step, so the pointer must not be used
// afterwards. The opcode has to be the one of the proxy's own interface, as each numbers its
// requests separately.
void destroyProxy(wl_proxy *proxy, uint32_t destroyOpcode) {
    wl_proxy_marshal_flags(proxy, destroyOpcode, nullptr, wl_proxy_get_version(proxy),
                           WL_MARSHAL_FLAG_DESTROY);
}

} // namespace

std::unique_ptr<DataControlSession> DataControlSession::open(Callbacks callbacks,
                                                             SelectionReadLimits limits) {
    if (qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return nullptr;
    std::unique_ptr<DataControlSession> session(
        new DataControlSession(std::move(callbacks), limits));
    if (!session->connect())
        return nullptr;
    // The thread starts after connect() has finished with the display and the members. The raw
    // pointer stays valid because the destructor joins the thread before it releases anything.
    session->m_thread = std::thread([raw = session.get()] { raw->run(); });
    return session;
}

DataControlSession::DataControlSession(Callbacks callbacks, SelectionReadLimits limits)
    : m_callbacks(std::move(callbacks))
    , m_limits(limits) {}

DataControlSession::~DataControlSession() {
    // The flag is set before the wake-up, so that the thread, roused from poll, finds it and
    // leaves. Only after the join are the proxies touched from here.
    m_stopping = true;
    if (m_thread.joinable()) {
        const uint64_t one = 1;
        [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
        m_thread.join();
    }
    if (m_display) {
        // Objects go before the manager and the connection they came from, since a proxy may not
        // be used once the display is disconnected.
        for (wl_proxy *source : m_sources.keys())
            destroyProxy(source, DataControlProtocol::destroySource);
        for (wl_proxy *offer : m_offers.keys())
            destroyProxy(offer, DataControlProtocol::destroyOffer);
        if (m_device)
            destroyProxy(m_device, DataControlProtocol::destroyDevice);
        if (m_manager)
            destroyProxy(m_manager, DataControlProtocol::destroyManager);
        // The seat is bound at version 1, which has no release request, so just the client's side
        // of it is freed.
        if (m_seat)
            wl_proxy_destroy(m_seat);
        if (m_registry)
            wl_registry_destroy(m_registry);
        // The destroy requests are merely queued until this flush hands them to the socket.
        wl_display_flush(m_display);
        wl_display_disconnect(m_display);
    }
    if (m_wakeFd >= 0)
        close(m_wakeFd);
}

QString DataControlSession::managerName() const {
    return m_protocol ? QString::fromLatin1(m_protocol->managerName) : QString();
}

namespace {
// The registry names of the globals found; 0 stands for one not announced.
struct Globals {
    uint32_t seat = 0;
    uint32_t ext = 0;
    uint32_t wlr = 0;
};
} // namespace

bool DataControlSession::connect() {
    m_display = wl_display_connect(nullptr);
    if (!m_display)
        return false;
    Globals globals;
    static const wl_registry_listener registryListener{
        [](void *data, wl_registry *, uint32_t name, const char *interface, uint32_t) {
            auto *found = static_cast<Globals *>(data);
            const QByteArrayView offered(interface);
            // Of several seats the first announced is taken, and the session follows the clipboard
            // of that one alone.
            if (offered == "wl_seat" && !found->seat)
                found->seat = name;
            else if (offered == DataControlProtocol::ext.managerName)
                found->ext = name;
            else if (offered == DataControlProtocol::wlr.managerName)
                found->wlr = name;
        },
        [](void *, wl_registry *, uint32_t) {}};
    m_registry = wl_display_get_registry(m_display);
    wl_registry_add_listener(m_registry, &registryListener, &globals);
    // The roundtrip returns after the compositor has announced its globals. A seat and at least
    // one of the two managers are required.
    if (wl_display_roundtrip(m_display) < 0 || !globals.seat || !(globals.ext || globals.wlr))
        return false;
    m_protocol = globals.ext ? &DataControlProtocol::ext : &DataControlProtocol::wlr;
    m_seat =
        static_cast<wl_proxy *>(wl_registry_bind(m_registry, globals.seat, &wl_seat_interface, 1));
    m_manager = static_cast<wl_proxy *>(wl_registry_bind(m_registry,
                                                         globals.ext ? globals.ext : globals.wlr,
                                                         m_protocol->manager, m_protocol->version));

    static const DataControlProtocol::DeviceListener deviceListener{
        &DataControlSession::onDataOffer, &DataControlSession::onSelection,
        &DataControlSession::onFinished, &DataControlSession::onPrimarySelection};
    // The 0 and nullptr fill the place of the new object's id, which libwayland assigns; the seat
    // is the request's real argument.
    m_device =
        wl_proxy_marshal_flags(m_manager, DataControlProtocol::getDataDevice, m_protocol->device,
                               wl_proxy_get_version(m_manager), 0, nullptr, m_seat);
    // The listener must be in place before the next dispatch, or the first announcement would be
    // lost.
    addListener(m_device, deviceListener, this);
    // The device announces the current selection at once: read it as serial 0.
    if (wl_display_roundtrip(m_display) < 0 || m_broken)
        return false;
    m_wakeFd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    // From here on onSelection counts a new selection as a change and reports it, where before it
    // noted it as serial 0.
    m_opened = true;
    return m_wakeFd >= 0;
}

void DataControlSession::run() {
    // A receiver may close its pipe before it has taken everything; the SIGPIPE of such a write
    // would by default end the whole program.
    PendingWrites::blockSigpipeInThisThread();
    while (!m_stopping && !m_broken) {
        if (m_pendingRead) {
            // The slot is emptied before the read starts, because events dispatched during the
            // read may put a newer selection into it, which the next round then picks up.
            const Read read = *std::exchange(m_pendingRead, std::nullopt);
            readSelection(read);
            continue;
        }
        pollOnce(-1, m_pendingWrites.msUntilNextDeadline());
    }
}

// Publishes a selection in up to two steps under one serial: first the items without bytes, marked
// incomplete, then the complete content. A secret skips the first step, and an abandoned read
// never gets to the second.
void DataControlSession::readSelection(const Read &read) {
    const auto publish = [&](const SelectionContent &content, bool complete) {
        m_callbacks.published({read.serial, content.items, complete, content.oversizedImageBytes});
    };
    // No offer means the selection was cleared, which is published as complete and empty.
    if (!read.offer) {
        publish({}, true);
        return;
    }
    // One deadline for all the transfers of this read, so that many slow types do not add up.
    const Clock::time_point deadline = Clock::now() + m_limits.wholeRead;
    const std::optional<SelectionContent> content = SelectionRead::read(
        read.types, m_limits,
        [&](const QString &type, qsizetype maxBytes, bool sizeWanted) {
            return receive(read.offer, type, read.serial, deadline, maxBytes, sizeWanted);
        },
        [&](const QList<PasteboardItem> &items) { publish({items}, false); });
    if (content)
        publish(*content, true);
}

// Transfers one type through a pipe while the session keeps serving events and its own writes.
// Both ends are non-blocking, so waiting happens in pollOnce and not in read(). A pipe that cannot
// be made counts as Unread, the default outcome.
TargetTransfer DataControlSession::receive(wl_proxy *offer, const QString &type, quint64 serial,
                                           Clock::time_point readDeadline, qsizetype maxBytes,
                                           bool sizeWanted) {
    using Outcome = TargetTransfer::Outcome;
    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC | O_NONBLOCK) < 0)
        return {};
    // The request carries a duplicate of the write end; ours must close, or the end of
    // the data would never be seen.
    wl_proxy_marshal_flags(offer, DataControlProtocol::receive, nullptr,
                           wl_proxy_get_version(offer), 0, type.toUtf8().constData(), pipeFds[1]);
    close(pipeFds[1]);
    const int readFd = pipeFds[0];
    QByteArray data;
    // Past the limit, the bytes that came (a pipe tells no size beforehand).
    qsizetype counted = -1;
    // Once the pipe exists, each return must go through here, or the read end would leak. When the
    // limit has been passed, the end of the data or a timeout still reports TooLarge with the
    // bytes counted so far; abandonment alone overrides that.
    const auto finish = [&](Outcome outcome) {
        close(readFd);
        if (counted >= 0 && outcome != Outcome::Abandoned)
            return TargetTransfer{Outcome::TooLarge, {}, counted};
        return TargetTransfer{outcome, outcome == Outcome::Read ? data : QByteArray()};
    };

    // This deadline moves on with every chunk that arrives, while readDeadline stays fixed: a
    // steady but slow owner is stopped by the second, a silent one by the first.
    Clock::time_point stepDeadline = Clock::now() + m_limits.step;
    char buffer[64 * 1024];
    // The request is still queued on the first round; the flush in pollOnce sends it.
    while (true) {
        if (m_stopping || m_broken || m_serial != serial)
            return finish(Outcome::Abandoned);
        const Clock::time_point now = Clock::now();
        if (now >= stepDeadline || now >= readDeadline)
            return finish(Outcome::Unread);
        // False also comes back when just Wayland events or writes were handled, so the loop
        // checks its conditions again.
        if (!pollOnce(readFd, msUntil(std::min(stepDeadline, readDeadline))))
            continue;
        // pollOnce may have dispatched a newer selection and destroyed this offer, so the serial
        // is compared again before more is read.
        if (m_stopping || m_broken || m_serial != serial)
            return finish(Outcome::Abandoned);
        const ssize_t count = ::read(readFd, buffer, sizeof buffer);
        if (count > 0) {
            stepDeadline = Clock::now() + m_limits.step;
            if (counted >= 0) {
                counted += count;
                // Counting ends here, so an owner that sends without end is not followed until the
                // deadline.
                if (counted >= countedBytes)
                    return finish(Outcome::TooLarge);
                continue;
            }
            // The limit holds while reading: nothing beyond it is ever kept in memory.
            if (data.size() + count > maxBytes) {
                // With a limit of 100, 90 bytes held and a chunk of 20, counted becomes 110 and
                // the 90 are released. From then on chunks are counted and thrown away.
                counted = data.size() + count;
                data = QByteArray();
                if (!sizeWanted)
                    return finish(Outcome::TooLarge);
                continue;
            }
            data.append(buffer, count);
        } else if (count == 0) {
            // The owner has closed its end: what came is the whole payload, even if that is
            // nothing.
            return finish(Outcome::Read);
        } else if (errno != EAGAIN && errno != EINTR) {
            return finish(Outcome::Unread);
        }
    }
}

// One round of the event loop: sends queued requests, waits, dispatches events, takes over writes
// and serves the receivers. True means that readFd has data or has reached its end. The listeners
// run inside this call, so selections, offers and the serial may have changed when it returns.
bool DataControlSession::pollOnce(int readFd, int timeoutMs) {
    // Preparing to read fails while events are still queued, so these are dispatched first. Once
    // it succeeds, every path below must either read the events or cancel the read.
    while (wl_display_prepare_read(m_display) != 0) {
        if (wl_display_dispatch_pending(m_display) < 0) {
            m_broken = true;
            return false;
        }
    }
    // EAGAIN means the socket's buffer is full and requests remain; POLLOUT then wakes the loop to
    // flush the rest.
    const bool sendPending = wl_display_flush(m_display) < 0 && errno == EAGAIN;
    // The positions matter below: 0 is the display, 1 the wake-up descriptor, 2 readFd when one is
    // given; the receivers' pipes come after these.
    QList<pollfd> fds{
        {wl_display_get_fd(m_display), short(POLLIN | (sendPending ? POLLOUT : 0)), 0},
        {m_wakeFd, POLLIN, 0}};
    if (readFd >= 0)
        fds.append({readFd, POLLIN, 0});
    m_pendingWrites.appendPollFds(fds);
    const int writesDue = m_pendingWrites.msUntilNextDeadline();
    // The earliest write deadline shortens the wait, so a receiver that has stalled is dealt with
    // on time even when nothing else happens.
    if (writesDue >= 0 && (timeoutMs < 0 || writesDue < timeoutMs))
        timeoutMs = writesDue;

    // A wait broken off by a signal is no failure: revents are still 0 for the display, so the
    // read is cancelled below and the round ends normally.
    if (poll(fds.data(), nfds_t(fds.size()), timeoutMs) < 0 && errno != EINTR) {
        wl_display_cancel_read(m_display);
        m_broken = true;
        return false;
    }
    if (fds[0].revents & (POLLIN | POLLERR | POLLHUP)) {
        if (wl_display_read_events(m_display) < 0)
            m_broken = true;
    } else {
        wl_display_cancel_read(m_display);
    }
    // Reading has just queued the events; this call is what runs the listeners.
    if (!m_broken && wl_display_dispatch_pending(m_display) < 0)
        m_broken = true;
    if (fds[1].revents & POLLIN) {
        // One read resets the eventfd's counter, however many wake-ups have added to it, which is
        // why all queued requests are taken at once.
        uint64_t count = 0;
        [[maybe_unused]] const ssize_t drained = ::read(m_wakeFd, &count, sizeof count);
        takeWriteRequests();
    }
    m_pendingWrites.service(fds);
    return readFd >= 0 && (fds[2].revents & (POLLIN | POLLHUP | POLLERR));
}

void DataControlSession::write(QList<std::pair<QString, QByteArray>> offers) {
    {
        // The request is queued before the wake-up, so that the woken thread finds it.
        const std::lock_guard lock(m_mutex);
        m_writeRequests.append(std::move(offers));
    }
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void DataControlSession::takeWriteRequests() {
    QList<QList<std::pair<QString, QByteArray>>> requests;
    {
        // The swap keeps the lock short: the requests are carried out after it is released, and
        // write() does not wait for them.
        const std::lock_guard lock(m_mutex);
        requests.swap(m_writeRequests);
    }
    for (const auto &offers : requests)
        setSelection(offers);
}

void DataControlSession::setSelection(const QList<std::pair<QString, QByteArray>> &offers) {
    if (m_broken)
        return;
    // The content is now ours: a read of an earlier selection is of no use any more.
    ++m_serial;
    m_pendingRead.reset();
    // An empty list leaves the source null, and setting a null source clears the selection.
    wl_proxy *source = nullptr;
    if (!offers.isEmpty()) {
        static const DataControlProtocol::SourceListener sourceListener{
            &DataControlSession::onSend, &DataControlSession::onCancelled};
        source =
            wl_proxy_marshal_flags(m_manager, DataControlProtocol::createDataSource,
                                   m_protocol->source, wl_proxy_get_version(m_manager), 0, nullptr);
        addListener(source, sourceListener, this);
        QHash<QString, QByteArray> bytesByType;
        for (const auto &[type, bytes] : offers) {
            // A type given twice is offered once, with the bytes that came first.
            if (bytesByType.contains(type))
                continue;
            bytesByType.insert(type, bytes);
            wl_proxy_marshal_flags(source, DataControlProtocol::offerType, nullptr,
                                   wl_proxy_get_version(source), 0, type.toUtf8().constData());
        }
        m_sources.insert(source, bytesByType);
    }
    wl_proxy_marshal_flags(m_device, DataControlProtocol::setSelection, nullptr,
                           wl_proxy_get_version(m_device), 0, source);
    // Every event the change causes comes before the answer to this sync.
    m_ownChangesInFlight.append(source == nullptr);
    static const wl_callback_listener syncListener{&DataControlSession::onOwnChangeDone};
    wl_callback_add_listener(wl_display_sync(m_display), &syncListener, this);
}

// Tells whether an announced selection is this program's own change coming back. With a write and
// a clear in flight the list is [false, true]: a null offer matches the clear, an offer with the
// marker matches the write, and an offer without it is another program's copy even then.
bool DataControlSession::isOwnEcho(wl_proxy *offer) const {
    if (m_ownChangesInFlight.isEmpty())
        return false;
    // Everything this program writes carries its marker type; clearing offers nothing.
    // A write and a clear may be out at once, whose echoes differ.
    return offer ? m_ownChangesInFlight.contains(false) &&
                       m_offers.value(offer).contains(markerMimeType())
                 : m_ownChangesInFlight.contains(true);
}

void DataControlSession::destroyOffer(wl_proxy *offer) {
    m_offers.remove(offer);
    destroyProxy(offer, DataControlProtocol::destroyOffer);
}

void DataControlSession::onDataOffer(void *data, wl_proxy *, wl_proxy *offer) {
    auto *session = static_cast<DataControlSession *>(data);
    static const DataControlProtocol::OfferListener offerListener{&DataControlSession::onOfferType};
    // The offer's types follow as events of the offer itself, so it needs its listener before this
    // callback returns.
    addListener(offer, offerListener, session);
    session->m_offers.insert(offer, {});
}

void DataControlSession::onOfferType(void *data, wl_proxy *offer, const char *mimeType) {
    auto *session = static_cast<DataControlSession *>(data);
    auto found = session->m_offers.find(offer);
    if (found == session->m_offers.end())
        return;
    // Only so many types are kept of a list that is the other client's to make, and the
    // password manager's hint wherever it comes.
    const QString type = QString::fromUtf8(mimeType);
    // With a limit of 4096 the 4097th type is dropped, unless it is the hint and not yet in the
    // list.
    if (found->size() < session->m_limits.targets ||
        (type == MimeTypeTable::passwordManagerHintTarget && !found->contains(type)))
        found->append(type);
}

void DataControlSession::onSelection(void *data, wl_proxy *, wl_proxy *offer) {
    auto *session = static_cast<DataControlSession *>(data);
    wl_proxy *previous = std::exchange(session->m_selection, offer);
    if (previous && previous != offer) {
        // A read that has not started would otherwise keep a pointer to the offer destroyed next.
        if (session->m_pendingRead && session->m_pendingRead->offer == previous)
            session->m_pendingRead.reset();
        session->destroyOffer(previous);
    }
    const QStringList types = offer ? session->m_offers.value(offer) : QStringList();
    if (!session->m_opened) {
        // Announced while the session opens: what was there before the program.
        session->m_pendingRead = Read{0, offer, types};
        return;
    }
    // An own change needs no new serial, as setSelection has already raised it.
    if (session->isOwnEcho(offer))
        return;
    const quint64 serial = ++session->m_serial;
    // A read still waiting is replaced, so of several quick changes the last alone is read, though
    // each is reported through changed().
    session->m_pendingRead = Read{serial, offer, types};
    session->m_callbacks.changed(serial);
}

// The primary selection is not followed; its offer is released at once so that m_offers does not
// grow with every text selected.
void DataControlSession::onPrimarySelection(void *data, wl_proxy *, wl_proxy *offer) {
    auto *session = static_cast<DataControlSession *>(data);
    if (offer && offer != session->m_selection)
        session->destroyOffer(offer);
}

void DataControlSession::onFinished(void *data, wl_proxy *) {
    // The compositor has withdrawn the device (e.g. its seat went away).
    static_cast<DataControlSession *>(data)->m_broken = true;
}

void DataControlSession::onSend(void *data, wl_proxy *source, const char *mimeType, int32_t fd) {
    auto *session = static_cast<DataControlSession *>(data);
    const auto found = session->m_sources.constFind(source);
    const QString type = QString::fromUtf8(mimeType);
    if (session->m_callbacks.sent)
        session->m_callbacks.sent(type);
    // Closing the descriptor without writing gives the receiver an empty answer instead of leaving
    // it waiting.
    if (found == session->m_sources.cend() || !found->contains(type)) {
        close(fd);
        return;
    }
    // The bytes are not written here, because a slow receiver would hold up the event loop;
    // pollOnce sends them as the pipe takes them.
    session->m_pendingWrites.add(fd, found->value(type));
}

// The compositor no longer uses this source, for instance because another program has copied; its
// bytes are let go with it.
void DataControlSession::onCancelled(void *data, wl_proxy *source) {
    auto *session = static_cast<DataControlSession *>(data);
    session->m_sources.remove(source);
    destroyProxy(source, DataControlProtocol::destroySource);
}

void DataControlSession::onOwnChangeDone(void *data, wl_callback *callback, uint32_t) {
    static_cast<DataControlSession *>(data)->m_ownChangesInFlight.removeFirst();
    wl_callback_destroy(callback);
}
