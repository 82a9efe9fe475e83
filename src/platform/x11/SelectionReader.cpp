#include "platform/x11/SelectionReader.h"

#include "platform/freedesktop/MimeTypeTable.h"
#include "platform/freedesktop/SelectionRead.h"
#include "platform/x11/SelectionTransfer.h"
#include "platform/x11/XcbProperties.h"

#include <QByteArray>
#include <algorithm>
#include <cstdlib>
#include <new>
#include <poll.h>
#include <sys/eventfd.h>
#include <unistd.h>
#include <xcb/xfixes.h>

namespace {

// With four in rotation, a property given up on comes round again only after the three others have
// been handed out.
constexpr int propertyCount = 4;

// One read resets the eventfd's counter to zero however many wake-ups were added to it. The
// descriptor is non-blocking, so a counter already at zero does not stall the thread.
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
    m_hintAtom = XcbProperties::atom(m_connection, MimeTypeTable::passwordManagerHintTarget.data());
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
    // The flag is set before the wake-up so that the woken thread sees it. The join comes before
    // the connection and the eventfd are closed, since the thread uses both until it returns.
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
    // Only the newest count is kept: if 5, 6 and 7 are requested before the thread looks, it reads
    // once, for 7. Asking again for the count handled last starts no new read.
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
                // Publishing may allocate too, and an exception leaving the thread's function
                // would terminate the program, so a second failure is swallowed.
                if (!isSuperseded(*changeCount))
                    m_publish(*changeCount, {}, true);
            } catch (const std::bad_alloc &) {
            }
        }
    }
}

std::optional<qint64> SelectionReader::waitForRequest() {
    for (;;) {
        // The queue is emptied before polling because xcb may already have taken events off the
        // socket while waiting for a reply; poll would not report those.
        while (XcbReply<xcb_generic_event_t> event{xcb_poll_for_event(m_connection)})
            handleEvent(event.get());
        if (m_stopping)
            return std::nullopt;
        const qint64 requested = m_requested;
        if (requested != m_handled) {
            // Marked as handled before the read starts, so that a request arriving during the read
            // still differs from it on the next pass.
            m_handled = requested;
            return requested;
        }
        // A broken connection has nothing more to say (and would poll as readable for
        // ever): then only a request or the end wakes the thread.
        const int connectionFd =
            xcb_connection_has_error(m_connection) ? -1 : xcb_get_file_descriptor(m_connection);
        // poll ignores an entry whose descriptor is negative, which is how a broken connection
        // drops out of the wait.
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
    if (notify->subtype == XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER)
        m_selectionTime = notify->selection_timestamp;
    // A read in progress belongs to the previous owner: nothing more is asked of the
    // clipboard for it, where a request would reach the new owner.
    m_ownerMoved = true;
    m_ownerChanged(notify->owner,
                   notify->subtype != XCB_XFIXES_SELECTION_EVENT_SET_SELECTION_OWNER);
}

bool SelectionReader::isSuperseded(qint64 changeCount) const {
    return m_stopping || m_requested != changeCount || m_ownerMoved;
}

void SelectionReader::read(qint64 changeCount) {
    m_ownerMoved = false;
    if (xcb_connection_has_error(m_connection)) {
        m_publish(changeCount, {}, true);
        return;
    }
    const SelectionTransfer::Bounds bounds{m_limits.step,
                                           SelectionTransfer::Clock::now() + m_limits.wholeRead};
    SelectionTransfer transfer(
        m_connection, m_window, m_incrAtom, m_wakeFd, bounds, m_selectionTime,
        [this, changeCount] { return isSuperseded(changeCount); },
        [this](const xcb_generic_event_t *event) { handleEvent(event); });

    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboardAtom), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        m_publish(changeCount, {}, true);
        return;
    }

    xcb_atom_t property = nextProperty();
    const TargetTransfer listing =
        transfer.convert(m_clipboardAtom, m_targetsAtom, property, m_limits.payloadBytes);
    if (listing.outcome != TargetTransfer::Outcome::Read) {
        if (!isSuperseded(changeCount))
            m_publish(changeCount, {}, true);
        return;
    }
    const QByteArray &targetList = listing.bytes;
    // Only so many of the atoms are named (one round trip to the server each) and looked
    // at, and the password manager's hint wherever it is in the list.
    const auto *atoms = reinterpret_cast<const xcb_atom_t *>(targetList.constData());
    const qsizetype atomCount = targetList.size() / qsizetype(sizeof(xcb_atom_t));
    QList<xcb_atom_t> offeredAtoms(atoms, atoms + std::min(atomCount, m_limits.targets));
    if (std::find(atoms, atoms + atomCount, m_hintAtom) != atoms + atomCount &&
        !offeredAtoms.contains(m_hintAtom))
        offeredAtoms.append(m_hintAtom);
    const QList<QString> offered = namesOf(offeredAtoms);
    QHash<QString, xcb_atom_t> atomByName;
    for (qsizetype i = 0; i < offered.size(); ++i)
        atomByName.insert(offered[i], offeredAtoms[i]);

    // The owner announces the size of a payload it sends in chunks, or the server tells
    // it of one in a single property: a size beyond the limit is known without counting.
    const auto transferOne = [&](const QString &target, qsizetype maxBytes, bool) {
        TargetTransfer answer;
        if (isSuperseded(changeCount)) {
            answer.outcome = TargetTransfer::Outcome::Abandoned;
            return answer;
        }
        try {
            answer =
                transfer.convert(m_clipboardAtom, atomByName.value(target), property, maxBytes);
        } catch (const std::bad_alloc &) {
            // This payload could not be held; the other types still can.
            answer = {};
        }
        // An owner whose transfer was cut off or timed out may still write into that
        // property, where it would pass for the answer about the next type.
        if (answer.outcome != TargetTransfer::Outcome::Read)
            property = nextProperty();
        if (isSuperseded(changeCount))
            answer = {TargetTransfer::Outcome::Abandoned, {}, 0};
        return answer;
    };
    const std::optional<SelectionContent> content = SelectionRead::read(
        offered, m_limits, transferOne, [&](const QList<PasteboardItem> &items) {
            m_publish(changeCount, SelectionContent{items}, false);
        });
    if (content && !isSuperseded(changeCount))
        m_publish(changeCount, *content, true);
}

QList<QString> SelectionReader::namesOf(const QList<xcb_atom_t> &atoms) {
    QHash<xcb_atom_t, QString> names;
    QList<std::pair<xcb_atom_t, xcb_get_atom_name_cookie_t>> cookies;
    for (xcb_atom_t atom : atoms) {
        if (names.contains(atom))
            continue;
        if (std::optional<QString> cached = m_atomNames.find(atom)) {
            names.insert(atom, *cached);
        } else {
            names.insert(atom, QString());
            cookies.append({atom, xcb_get_atom_name(m_connection, atom)});
        }
    }
    for (const auto &[atom, cookie] : cookies) {
        // An owner may list numbers that name no atom: the server's error is taken here
        // rather than left among the events.
        xcb_generic_error_t *error = nullptr;
        XcbReply<xcb_get_atom_name_reply_t> reply(
            xcb_get_atom_name_reply(m_connection, cookie, &error));
        std::free(error);
        const QString name = reply ? QString::fromUtf8(xcb_get_atom_name_name(reply.get()),
                                                       xcb_get_atom_name_name_length(reply.get()))
                                   : QString();
        names.insert(atom, name);
        // A number that names nothing is not kept: made-up ones would push out real names.
        if (reply)
            m_atomNames.insert(atom, name);
    }
    m_cachedAtomNames = m_atomNames.size();
    QList<QString> ordered;
    ordered.reserve(atoms.size());
    for (xcb_atom_t atom : atoms)
        ordered.append(names.value(atom));
    return ordered;
}

// The position carries over between reads, so a new read does not begin with the property the last
// one used.
xcb_atom_t SelectionReader::nextProperty() {
    const xcb_atom_t property = m_properties[m_nextProperty];
    m_nextProperty = (m_nextProperty + 1) % m_properties.size();
    return property;
}
