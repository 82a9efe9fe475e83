#include "platform/fake/FakePasteboard.h"

#include "model/PasteboardTypes.h"

QList<PasteboardItem> FakePasteboard::items() const {
    ++m_itemReads;
    return m_items;
}

void FakePasteboard::clearContents() {
    m_items.clear();
    ++m_changeCount;
}

void FakePasteboard::writeItems(const QList<PasteboardItem> &items) {
    m_items = items;
    ++m_changeCount;
}

void FakePasteboard::copy(const QList<PasteboardItem> &items) {
    writeItems(items);
}

void FakePasteboard::copyText(const QString &text) {
    copy({PasteboardItem{{{PasteboardTypes::plainText, text.toUtf8()}}}});
}

void FakePasteboard::provideData(qsizetype itemIndex, const QString &type, const QByteArray &data) {
    for (PasteboardItem::Entry &entry : m_items[itemIndex].entries) {
        if (entry.type == type)
            entry.data = data;
    }
}
