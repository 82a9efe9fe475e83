#pragma once

#include "platform/Pasteboard.h"

#include <QStringList>

// An in-memory pasteboard for tests. The change count moves once per change, like the
// real one; tests put content on it "as another application" with copy(), let bytes
// that were promised turn up later with provideData(), and inspect what the program
// wrote with contents() without it counting as a read.
//
// Like the real backends it tells of changes: the handler is called at once for every
// change made through copy(), copyFromOwner(), copyStillBeingRead(), provideData(),
// finishReading() and ownerExits(), as the test makes them.
class FakePasteboard final : public Pasteboard {
public:
    qint64 changeCount() const override { return m_changeCount; }
    QList<PasteboardItem> items() const override;
    bool isReading() const override { return m_reading; }
    qsizetype oversizedImageBytes() const override { return m_oversizedImage; }
    void clearContents() override;
    void writeItems(const QList<PasteboardItem> &items) override;
    void notifyChanges(std::function<void()> handler) override;

    // Another application takes the pasteboard with these items.
    void copy(const QList<PasteboardItem> &items);
    // Another application copies one item of plain text.
    void copyText(const QString &text);
    // Another application takes the pasteboard, and the backend has only begun to read
    // it: the items are as far as read, until finishReading().
    void copyStillBeingRead(const QList<PasteboardItem> &items);
    // The owner starts delivering the bytes of one type of one item; the content, and so
    // the change count, stays the same.
    void provideData(qsizetype itemIndex, const QString &type, const QByteArray &data);
    // The backend has finished reading the current content.
    void finishReading();
    // The application that owns the content ends, and the content goes with it.
    void ownerExits();

    // One target another application offers (a MIME type or an X11 target name) and its
    // answer: its bytes, or none when it refuses or never answers.
    struct Offer {
        QString target;
        std::optional<QByteArray> bytes;
    };
    // Another application takes the pasteboard offering these targets, and the content is
    // read at once as the desktop backends read a selection, by the same rules; what the
    // application was asked for is then in askedTargets().
    void copyFromOwner(const QList<Offer> &offers);
    const QStringList &askedTargets() const { return m_asked; }

    const QList<PasteboardItem> &contents() const { return m_items; }
    // How often items() was called: each capture attempt reads the items once.
    int itemReads() const { return m_itemReads; }

private:
    void notice();

    QList<PasteboardItem> m_items;
    QStringList m_asked;
    qsizetype m_oversizedImage = 0;
    qint64 m_changeCount = 1;
    mutable int m_itemReads = 0;
    bool m_reading = false;
    std::function<void()> m_handler;
};
