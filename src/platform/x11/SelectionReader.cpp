#include "platform/x11/SelectionReader.h"

#include "model/PasteboardTypes.h"
#include "platform/freedesktop/MimeTypeTable.h"
#include "platform/freedesktop/SelectionItems.h"
#include "platform/x11/SelectionTransfer.h"
#include "platform/x11/XcbProperties.h"

#include <QByteArray>
#include <algorithm>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

namespace {

constexpr int propertyCount = 4;

void drain(int eventFd) {
    uint64_t count = 0;
    [[maybe_unused]] const ssize_t drained = ::read(eventFd, &count, sizeof count);
}

} // namespace

SelectionReader::SelectionReader(Publish publish, OwnerChanged ownerChanged, Limits limits)
    : m_publish(std::move(publish))
    , m_ownerChanged(std::move(ownerChanged))
    , m_limits(limits) {
    m_wakeFd = ::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection) || m_wakeFd < 0)
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    m_clipboardAtom = XcbProperties::atom(m_connection, "CLIPBOARD");
    m_targetsAtom = XcbProperties::atom(m_connection, "TARGETS");
    m_incrAtom = XcbProperties::atom(m_connection, "INCR");
    for (int i = 0; i < propertyCount; ++i) {
        const QByteArray name = "_STASHWELL_SELECTION_" + QByteArray::number(i);
        m_properties.append(XcbProperties::atom(m_connection, name.constData()));
    }

    // The server tells every client that asks of each new owner, of an owner that exits
    // and of one whose window goes away.
    const xcb_query_extension_reply_t *xfixes =
        xcb_get_extension_data(m_connection, &xcb_xfixes_id);
    const XcbReply<xcb_xfixes_query_version_reply_t> version(
        xfixes && xfixes->present
            ? xcb_xfixes_query_version_reply(m_connection,
                                             xcb_xfixes_query_version(m_connection,
                                                                      XCB_XFIXES_MAJOR_VERSION,
                                                                      XCB_XFIXES_MINOR_VERSION),
                                             nullptr)
            : nullptr);
    if (version) {
        m_xfixesFirstEvent = xfixes->first_event;
        xcb_xfixes_select_selection_input(
            m_connection, m_window, m_clipboardAtom,
            XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_WINDOW_DESTROY |
                XCB_XFIXES_SELECTION_EVENT_MASK_SELECTION_CLIENT_CLOSE);
    }
    xcb_flush(m_connection);
    m_thread = std::thread([this] { run(); });
}

SelectionReader::~SelectionReader() {
    m_stopping = true;
    wakeUp();
    if (m_thread.joinable())
        m_thread.join();
    xcb_disconnect(m_connection);
    if (m_wakeFd >= 0)
        ::close(m_wakeFd);
}

void SelectionReader::requestRead(qint64 changeCount) {
    if (!m_thread.joinable()) {
        // Without a connection of its own the reader never learns more than this.
        m_publish(changeCount, {}, true);
        return;
    }
    m_requested = changeCount;
    wakeUp();
}

void SelectionReader::wakeUp() {
    if (m_wakeFd < 0)
        return;
    const uint64_t one = 1;
    [[maybe_unused]] const ssize_t written = ::write(m_wakeFd, &one, sizeof one);
}

void SelectionReader::run() {
    while (const std::optional<qint64> changeCount = waitForRequest()) {
        try {
            read(*changeCount);
        } catch (const std::bad_alloc &) {
            // Not even the list of types could be kept: this change yields nothing, and
            // the program goes on.
            try {
                if (!isSuperseded(*changeCount))
                    m_publish(*changeCount, {}, true);
            } catch (const std::bad_alloc &) {
            }
        }
    }
}

std::optional<qint64> SelectionReader::waitForRequest() {
    for (;;) {
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)})
            handleEvent(event.get());
        if (m_stopping)
            return std::nullopt;
        const qint64 requested = m_requested;
        if (requested != m_handled) {
            m_handled = requested;
            return requested;
        }
        // A broken connection has nothing more to say (and would poll as readable for
        // ever): then only a request or the end wakes the thread.
        const int connectionFd =
            xcb_connection_has_error(m_connection) ? -1 : xcb_get_file_descriptor(m_connection);
        pollfd descriptors[2] = {{m_wakeFd, POLLIN, 0}, {connectionFd, POLLIN, 0}};
        ::poll(descriptors, 2, -1);
        if (descriptors[0].revents & POLLIN)
            drain(m_wakeFd);
    }
}

void SelectionReader::handleEvent(const xcb_generic_event_t *event) {
    if (m_xfixesFirstEvent == 0 ||
        (event->response_type & 0x7f) != m_xfixesFirstEvent + XCB_XFIXES_SELECTION_NOTIFY)
        return;
    auto *notify = reinterpret_cast<const xcb_xfixes_selection_notify_event_t *>(event);
    if (notify->selection != m_clipboardAtom)
        return;
    m_ownerChanged(notify->owner,
                   notify->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER);
}

bool SelectionReader::isSuperseded(qint64 changeCount) const {
    return m_stopping || m_requested != changeCount;
}

void SelectionReader::read(qint64 changeCount) {
    if (xcb_connection_has_error(m_connection)) {
        m_publish(changeCount, {}, true);
        return;
    }
    const SelectionTransfer::Bounds bounds{m_limits.step,
                                           SelectionTransfer::Clock::now() + m_limits.wholeRead};
    SelectionTransfer transfer(
        m_connection, m_window, m_incrAtom, m_wakeFd, bounds,
        [this, changeCount] { return isSuperseded(changeCount); },
        [this](const xcb_generic_event_t *event) { handleEvent(event); });

    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboardAtom), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        m_publish(changeCount, {}, true);
        return;
    }

    xcb_atom_t property = nextProperty();
    const std::optional<QByteArray> targetList =
        transfer.convert(m_clipboardAtom, m_targetsAtom, property, m_limits.payloadBytes);
    if (!targetList) {
        if (!isSuperseded(changeCount))
            m_publish(changeCount, {}, true);
        return;
    }
    QList<xcb_atom_t> offeredAtoms;
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(targetList->constData());
    for (qsizetype i = 0; i < targetList->size() / qsizetype(sizeof(xcb_atom_t)); ++i)
        offeredAtoms.append(atoms[i]);
    const QList<QString> offered = namesOf(offeredAtoms);

    // The hint goes first so that a secret copy is recognised before any of its
    // content is fetched: a password is never read into this process.
    QList<SelectionTarget> targets;
    if (offered.contains(MimeTypeTable::passwordManagerHintTarget))
        targets.append({QString(MimeTypeTable::passwordManagerHintTarget), std::nullopt});
    for (const QString &name : SelectionItems::targetsToRead(offered))
        targets.append({name, std::nullopt});
    m_publish(changeCount, SelectionItems::toItems(targets), false);

    qsizetype held = 0;
    for (SelectionTarget &target : targets) {
        if (isSuperseded(changeCount))
            return;
        const xcb_atom_t targetAtom = offeredAtoms.value(offered.indexOf(target.name));
        const qsizetype allowed = std::min(m_limits.payloadBytes, m_limits.copyBytes - held);
        if (allowed <= 0)
            continue;
        try {
            target.data = transfer.convert(m_clipboardAtom, targetAtom, property, allowed);
        } catch (const std::bad_alloc &) {
            // This payload could not be held; the other types still can.
            target.data.reset();
        }
        held += target.data ? target.data->size() : 0;
        // An owner whose transfer was cut off or timed out may still write into that
        // property, where it would pass for the answer about the next type.
        if (!target.data)
            property = nextProperty();
        const bool isHint = target.name == MimeTypeTable::passwordManagerHintTarget;
        if (isHint && target.data && PasteboardTypes::isSecretHint(*target.data))
            break;
    }
    if (!isSuperseded(changeCount))
        m_publish(changeCount, SelectionItems::toItems(targets), true);
}

QList<QString> SelectionReader::namesOf(const QList<xcb_atom_t> &atoms) {
    QList<xcb_atom_t> unknown;
    QList<xcb_get_atom_name_cookie_t> cookies;
    for (xcb_atom_t atom : atoms) {
        if (!m_atomNames.contains(atom) && !unknown.contains(atom)) {
            unknown.append(atom);
            cookies.append(xcb_get_atom_name(m_connection, atom));
        }
    }
    for (qsizetype i = 0; i < unknown.size(); ++i) {
        XcbReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(m_connection, cookies[i], nullptr));
        m_atomNames.insert(unknown[i],
                           reply ? QString::fromUtf8(xcb_get_atom_name_name(reply.get()),
                                                     xcb_get_atom_name_name_length(reply.get()))
                                 : QString());
    }
    QList<QString> names;
    for (xcb_atom_t atom : atoms)
        names.append(m_atomNames.value(atom));
    return names;
}

xcb_atom_t SelectionReader::nextProperty() {
    const xcb_atom_t property = m_properties[m_nextProperty];
    m_nextProperty = (m_nextProperty + 1) % m_properties.size();
    return property;
}
