#pragma once

#include "platform/Pasteboard.h"

// An in-memory pasteboard for tests. The change count moves once per change, like the
// real one; tests put content on it "as another application" with copy(), let bytes
// that were promised turn up later with provideData(), and inspect what the program
// wrote with contents() without it counting as a read.
class FakePasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return m_changeCount; }
    QList<PasteboardItem> items() const override;
    void clearContents() override;
    void writeItems(const QList<PasteboardItem> &items) override;

    // Another application takes the pasteboard with these items.
    void copy(const QList<PasteboardItem> &items);
    // Another application copies one item of plain text.
    void copyText(const QString &text);
    // The owner starts delivering the bytes of one type of one item; the content, and so
    // the change count, stays the same.
    void provideData(qsizetype itemIndex, const QString &type, const QByteArray &data);

    const QList<PasteboardItem> &contents() const { return m_items; }
    // How often items() was called: each capture attempt reads the items once.
    int itemReads() const { return m_itemReads; }

private:
    QList<PasteboardItem> m_items;
    qint64 m_changeCount = 1;
    mutable int m_itemReads = 0;
};
