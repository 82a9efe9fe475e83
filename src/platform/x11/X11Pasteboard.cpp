#include "X11Pasteboard.h"

#include "SelectionItems.h"
#include "SelectionReader.h"

#include <QGuiApplication>
#include <QMimeData>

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
    ++m_changeCount;
    m_reader->requestRead(m_changeCount);
}

void X11Pasteboard::acceptSnapshot(qint64 changeCount, const QList<PasteboardItem> &items) {
    if (changeCount != m_changeCount)
        return;
    m_snapshotChangeCount = changeCount;
    m_snapshot = items;
}
