/*
 * Keeps the items in memory and counts changes: new or cleared content moves the change count,
 * while late bytes and the end of a read only call the handler. The program's own writeItems() and
 * clearContents() give no notice.
 */
#include "platform/fake/FakePasteboard.h"

#include "model/PasteboardTypes.h"

QList<PasteboardItem> FakePasteboard::items() const {
    ++m_itemReads;
    return m_items;
}

void FakePasteboard::clearContents() {
    m_items.clear();
    m_reading = false;
    ++m_changeCount;
}

void FakePasteboard::writeItems(const QList<PasteboardItem> &items) {
    m_items = items;
    m_reading = false;
    ++m_changeCount;
}

// Without notices the handler is dropped, so enableChangeNotice() has to come before this call.
bool FakePasteboard::notifyChanges(std::function<void()> handler) {
    if (!m_noticeEnabled)
        return false;
    m_handler = std::move(handler);
    return true;
}

void FakePasteboard::copy(const QList<PasteboardItem> &items) {
    writeItems(items);
    notice();
}

void FakePasteboard::copyText(const QString &text) {
    copy({PasteboardItem{{{PasteboardTypes::plainText, text.toUtf8()}}}});
}

// itemIndex must be valid; a type the item lacks changes nothing but still gives notice.
void FakePasteboard::provideData(qsizetype itemIndex, const QString &type, const QByteArray &data) {
    for (PasteboardItem::Entry &entry : m_items[itemIndex].entries) {
        if (entry.type == type)
            entry.data = data;
    }
    notice();
}

void FakePasteboard::copyStillBeingRead(const QList<PasteboardItem> &items) {
    m_items = items;
    m_reading = true;
    ++m_changeCount;
    notice();
}

void FakePasteboard::finishReading() {
    m_reading = false;
    notice();
}

void FakePasteboard::notice() {
    if (m_noticeEnabled && m_handler)
        m_handler();
}
