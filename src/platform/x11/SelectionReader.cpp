#include "platform/x11/SelectionReader.h"

#include "model/PasteboardTypes.h"
#include "platform/x11/MimeTypeTable.h"
#include "platform/x11/SelectionItems.h"
#include "platform/x11/SelectionTransfer.h"
#include "platform/x11/XcbReply.h"

#include <memory>

namespace {

constexpr int propertyCount = 4;

} // namespace

SelectionReader::SelectionReader(Publish publish)
    : m_publish(std::move(publish)) {
    m_connection = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(m_connection))
        return;
    const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
    m_window = xcb_generate_id(m_connection);
    const uint32_t eventMask = XCB_EVENT_MASK_PROPERTY_CHANGE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, screen->root, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &eventMask);
    m_clipboardAtom = internAtom(QStringLiteral("CLIPBOARD"));
    m_targetsAtom = internAtom(QStringLiteral("TARGETS"));
    for (int i = 0; i < propertyCount; ++i)
        m_properties.append(internAtom(QStringLiteral("_STASHWELL_SELECTION_%1").arg(i)));
    m_thread = std::thread([this] { run(); });
}

SelectionReader::~SelectionReader() {
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wakeUp.notify_one();
    if (m_thread.joinable())
        m_thread.join();
    xcb_disconnect(m_connection);
}

void SelectionReader::requestRead(qint64 changeCount) {
    {
        std::lock_guard lock(m_mutex);
        m_requested = changeCount;
    }
    m_wakeUp.notify_one();
}

void SelectionReader::run() {
    for (;;) {
        qint64 changeCount = 0;
        {
            std::unique_lock lock(m_mutex);
            m_wakeUp.wait(lock, [this] { return m_stopping || m_requested != m_handled; });
            if (m_stopping)
                return;
            changeCount = m_requested;
            m_handled = changeCount;
        }
        read(changeCount);
    }
}

bool SelectionReader::isSuperseded(qint64 changeCount) const {
    return m_stopping || m_requested != changeCount;
}

void SelectionReader::read(qint64 changeCount) {
    SelectionTransfer transfer(m_connection, m_window, stepTimeout,
                               [this, changeCount] { return isSuperseded(changeCount); });
    transfer.discardPendingEvents();

    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        m_connection, xcb_get_selection_owner(m_connection, m_clipboardAtom), nullptr));
    if (!owner || owner->owner == XCB_NONE) {
        m_publish(changeCount, {});
        return;
    }

    const xcb_atom_t property = nextProperty();
    const std::optional<QByteArray> targetList =
        transfer.convert(m_clipboardAtom, m_targetsAtom, property);
    if (!targetList) {
        if (!isSuperseded(changeCount))
            m_publish(changeCount, {});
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
    m_publish(changeCount, SelectionItems::toItems(targets));

    for (SelectionTarget &target : targets) {
        if (isSuperseded(changeCount))
            return;
        const xcb_atom_t targetAtom = offeredAtoms.value(offered.indexOf(target.name));
        target.data = transfer.convert(m_clipboardAtom, targetAtom, property);
        const bool isHint = target.name == MimeTypeTable::passwordManagerHintTarget;
        if (isHint && target.data && PasteboardTypes::isSecretHint(*target.data))
            break;
    }
    if (!isSuperseded(changeCount))
        m_publish(changeCount, SelectionItems::toItems(targets));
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

xcb_atom_t SelectionReader::internAtom(const QString &name) {
    const QByteArray latin1 = name.toLatin1();
    XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        m_connection, xcb_intern_atom(m_connection, 0, uint16_t(latin1.size()), latin1.constData()),
        nullptr));
    return reply ? reply->atom : XCB_NONE;
}

xcb_atom_t SelectionReader::nextProperty() {
    const xcb_atom_t property = m_properties[m_nextProperty];
    m_nextProperty = (m_nextProperty + 1) % m_properties.size();
    return property;
}
