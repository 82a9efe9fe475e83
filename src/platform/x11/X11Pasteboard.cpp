#include "platform/x11/X11Pasteboard.h"

#include "model/PasteboardTypes.h"
#include "platform/freedesktop/SelectionItems.h"
#include "platform/x11/QtClipboardGuard.h"
#include "platform/x11/SelectionReader.h"
#include "platform/x11/XcbProperties.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

xcb_connection_t *qtConnection() {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    return x11 ? x11->connection() : nullptr;
}

// Whether `window` was made by Qt's connection of this process: the server hands every
// client a range of resource identifiers of its own.
bool isMadeByQt(xcb_window_t window) {
    xcb_connection_t *connection = qtConnection();
    if (!connection || window == XCB_NONE)
        return false;
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return (window & ~setup->resource_id_mask) == setup->resource_id_base;
}

} // namespace

X11Pasteboard::X11Pasteboard(QObject *parent)
    : X11Pasteboard(SelectionReadLimits(), parent) {}

X11Pasteboard::X11Pasteboard(SelectionReadLimits limits, QObject *parent)
    : QObject(parent)
    , m_guard(std::make_unique<QtClipboardGuard>([this] { return plainText(); })) {
    // Posted events die with their context object, and the reader (the last member)
    // joins its thread before anything else of this object is destroyed.
    m_reader = std::make_unique<SelectionReader>(
        [this](qint64 changeCount, const SelectionContent &content, bool complete) {
            QMetaObject::invokeMethod(
                this,
                [this, changeCount, content, complete] {
                    acceptSnapshot(changeCount, content, complete);
                },
                Qt::QueuedConnection);
        },
        [this](xcb_window_t owner, bool ownerGone) {
            QMetaObject::invokeMethod(
                this, [this, owner, ownerGone] { onOwnerChanged(owner, ownerGone); },
                Qt::QueuedConnection);
        },
        limits);
    m_reader->requestRead(m_changeCount);
}

X11Pasteboard::~X11Pasteboard() = default;

qint64 X11Pasteboard::changeCount() const {
    return m_changeCount;
}

QList<PasteboardItem> X11Pasteboard::items() const {
    return m_snapshotChangeCount == m_changeCount ? m_snapshot : QList<PasteboardItem>();
}

bool X11Pasteboard::isReading() const {
    return m_snapshotChangeCount != m_changeCount || !m_snapshotComplete;
}

qsizetype X11Pasteboard::oversizedImageBytes() const {
    return m_snapshotChangeCount == m_changeCount ? m_snapshotOversizedImage : 0;
}

void X11Pasteboard::notifyChanges(std::function<void()> handler) {
    m_changeHandler = std::move(handler);
}

std::optional<QString> X11Pasteboard::plainText() const {
    if (isReading())
        return std::nullopt;
    for (const PasteboardItem &item : m_snapshot) {
        for (const PasteboardItem::Entry &entry : item.entries) {
            if (entry.type == PasteboardTypes::plainText && entry.data)
                return QString::fromUtf8(*entry.data);
        }
    }
    return std::nullopt;
}

void X11Pasteboard::clearContents() {
    replaceContent(nullptr, {});
}

void X11Pasteboard::writeItems(const QList<PasteboardItem> &items) {
    if (items.isEmpty()) {
        clearContents();
        return;
    }
    auto *mimeData = new QMimeData;
    for (const auto &[target, bytes] : SelectionItems::toTargets(items))
        mimeData->setData(target, bytes);
    replaceContent(mimeData, items);
}

void X11Pasteboard::replaceContent(QMimeData *mimeData, const QList<PasteboardItem> &items) {
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (mimeData) {
        clipboard->setMimeData(mimeData, QClipboard::Clipboard);
        // The server refuses an owner whose time is older than the selection's; only a
        // write that took effect sends a notice back.
        if (isMadeByQt(selectionOwner()))
            ++m_pendingOwnNotices;
    } else {
        // Qt leaves a selection without owner as it is, and then nothing comes back.
        const bool hadOwner = selectionOwner() != XCB_NONE;
        clipboard->clear(QClipboard::Clipboard);
        if (hadOwner && selectionOwner() == XCB_NONE)
            ++m_pendingClearNotices;
    }
    ++m_changeCount;
    m_snapshotChangeCount = m_changeCount;
    m_snapshot = items;
    m_snapshotOversizedImage = 0;
    m_snapshotComplete = true;
}

void X11Pasteboard::onOwnerChanged(xcb_window_t owner, bool ownerGone) {
    // The server's notices of own writes come back in the order of the writes; each has
    // moved the count already. A copy made through Qt's clipboard directly (a text
    // field's Copy) is a change like any other.
    if (!ownerGone && isMadeByQt(owner) && m_pendingOwnNotices > 0) {
        --m_pendingOwnNotices;
        return;
    }
    if (!ownerGone && owner == XCB_NONE && m_pendingClearNotices > 0) {
        --m_pendingClearNotices;
        return;
    }
    ++m_changeCount;
    m_reader->requestRead(m_changeCount);
    if (m_changeHandler)
        m_changeHandler();
}

xcb_window_t X11Pasteboard::selectionOwner() const {
    xcb_connection_t *connection = qtConnection();
    if (!connection)
        return XCB_NONE;
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection,
        xcb_get_selection_owner(connection, XcbProperties::atom(connection, "CLIPBOARD")),
        nullptr));
    return owner ? owner->owner : XCB_NONE;
}

void X11Pasteboard::acceptSnapshot(qint64 changeCount, const SelectionContent &content,
                                   bool complete) {
    if (changeCount != m_changeCount)
        return;
    m_snapshotChangeCount = changeCount;
    m_snapshot = content.items;
    m_snapshotOversizedImage = content.oversizedImageBytes;
    m_snapshotComplete = complete;
    if (complete && m_changeHandler)
        m_changeHandler();
}
