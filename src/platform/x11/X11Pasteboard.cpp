#include "platform/x11/X11Pasteboard.h"

#include "platform/x11/SelectionItems.h"
#include "platform/x11/SelectionReader.h"
#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <QMimeData>
#include <utility>

X11Pasteboard::X11Pasteboard(QObject *parent)
    : QObject(parent) {
    connect(QGuiApplication::clipboard(), &QClipboard::changed, this,
            &X11Pasteboard::onClipboardChanged);
    // Posted events die with their context object, and the reader (a member) joins
    // its thread before the QObject part of this object is destroyed.
    m_reader = std::make_unique<SelectionReader>(
        [this](qint64 changeCount, const QList<PasteboardItem> &items) {
            QMetaObject::invokeMethod(
                this, [this, changeCount, items] { acceptSnapshot(changeCount, items); },
                Qt::QueuedConnection);
        });
    m_reader->requestRead(m_changeCount);
}

X11Pasteboard::~X11Pasteboard() = default;

qint64 X11Pasteboard::changeCount() const {
    return m_changeCount;
}

QList<PasteboardItem> X11Pasteboard::items() const {
    return m_snapshotChangeCount == m_changeCount ? m_snapshot : QList<PasteboardItem>();
}

void X11Pasteboard::clearContents() {
    replaceContent(nullptr, {});
    m_expectingClearEcho = true;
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
    m_countBeforeWrite = m_changeCount;
    m_writing = true;
    if (mimeData)
        QGuiApplication::clipboard()->setMimeData(mimeData, QClipboard::Clipboard);
    else
        QGuiApplication::clipboard()->clear(QClipboard::Clipboard);
    m_writing = false;
    // Qt signals its own writes synchronously; should it ever not, the write must
    // still move the count, and exactly once.
    if (m_changeCount == m_countBeforeWrite)
        ++m_changeCount;
    m_snapshotChangeCount = m_changeCount;
    m_snapshot = items;
}

void X11Pasteboard::onClipboardChanged(QClipboard::Mode mode) {
    if (mode != QClipboard::Clipboard)
        return;
    if (m_writing) {
        if (m_changeCount == m_countBeforeWrite)
            ++m_changeCount;
        return;
    }
    // Qt signals our own clear a second time when the server's XFixes notice of it
    // comes in. While the selection is still without an owner, or ours again (a clear
    // followed by a write), that notice is no change.
    if (std::exchange(m_expectingClearEcho, false) &&
        (QGuiApplication::clipboard()->ownsClipboard() || !selectionHasOwner()))
        return;
    ++m_changeCount;
    m_reader->requestRead(m_changeCount);
}

bool X11Pasteboard::selectionHasOwner() const {
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection())
        return true;
    xcb_connection_t *connection = x11->connection();
    const XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection,
        xcb_get_selection_owner(connection, XcbProperties::atom(connection, "CLIPBOARD")),
        nullptr));
    return !owner || owner->owner != XCB_NONE;
}

void X11Pasteboard::acceptSnapshot(qint64 changeCount, const QList<PasteboardItem> &items) {
    if (changeCount != m_changeCount)
        return;
    m_snapshotChangeCount = changeCount;
    m_snapshot = items;
}
