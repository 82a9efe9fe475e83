#pragma once

#include "platform/Pasteboard.h"
#include "platform/freedesktop/SelectionRead.h"
#include "platform/freedesktop/SelectionReadLimits.h"

#include <QObject>
#include <memory>
#include <xcb/xcb.h>

class QMimeData;
class QtClipboardGuard;
class SelectionReader;

// The CLIPBOARD selection of the X server as the program's pasteboard.
//
// A SelectionReader watches the selection over a connection of its own: the X server's
// notice of each new owner (XFixes) moves the change count once and starts a read of the
// new content on the reader's thread; items() answers from the snapshot that belongs to
// the current change count, as far as it has been read. Own writes go through Qt's
// clipboard, move the count at once and are answered from what was written; the server's
// notice of them is recognised and not counted again. PRIMARY is ignored.
//
// Qt's clipboard object is kept from learning of other applications' copies at all (see
// QtClipboardGuard): otherwise every text field would ask a possibly stopped owner
// "can paste?" on the main thread.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    explicit X11Pasteboard(QObject *parent = nullptr);
    // Reads other applications' copies within these limits.
    explicit X11Pasteboard(SelectionReadLimits limits, QObject *parent = nullptr);
    ~X11Pasteboard() override;

    qint64 changeCount() const override;
    QList<PasteboardItem> items() const override;
    bool isReading() const override;
    qsizetype oversizedImageBytes() const override;
    void clearContents() override;
    void writeItems(const QList<PasteboardItem> &items) override;
    void notifyChanges(std::function<void()> handler) override;

    // The plain text of the content as read so far, absent when it has none (yet).
    std::optional<QString> plainText() const;

private:
    void onOwnerChanged(xcb_window_t owner, bool ownerGone);
    void acceptSnapshot(qint64 changeCount, const SelectionContent &content, bool complete);
    void replaceContent(QMimeData *mimeData, const QList<PasteboardItem> &items);
    xcb_window_t selectionOwner() const;

    qint64 m_changeCount = 0;
    qint64 m_snapshotChangeCount = -1;
    QList<PasteboardItem> m_snapshot;
    qsizetype m_snapshotOversizedImage = 0;
    bool m_snapshotComplete = false;
    // Own writes and clears whose notice from the server has not come back yet.
    int m_pendingOwnNotices = 0;
    int m_pendingClearNotices = 0;
    std::function<void()> m_changeHandler;
    std::unique_ptr<QtClipboardGuard> m_guard;
    std::unique_ptr<SelectionReader> m_reader;
};
