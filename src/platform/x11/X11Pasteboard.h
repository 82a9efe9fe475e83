#pragma once

#include "platform/Pasteboard.h"

#include <QClipboard>
#include <QObject>
#include <memory>

class SelectionReader;

// The CLIPBOARD selection of the X server as the program's pasteboard.
//
// The change count follows QClipboard::changed(Clipboard), which Qt emits once per
// change of owner (an owner that exits included) and synchronously inside our own
// writes; PRIMARY is ignored. Content of other applications is read by a
// SelectionReader on its own thread; items() answers from the last snapshot that
// belongs to the current change count and is empty until the owner has listed its
// types. Own writes are answered from what was written, without asking the server.
class X11Pasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    explicit X11Pasteboard(QObject *parent = nullptr);
    ~X11Pasteboard() override;

    qint64 changeCount() const override;
    QList<PasteboardItem> items() const override;
    void clearContents() override;
    void writeItems(const QList<PasteboardItem> &items) override;

private:
    void onClipboardChanged(QClipboard::Mode mode);
    void acceptSnapshot(qint64 changeCount, const QList<PasteboardItem> &items);
    void replaceContent(QMimeData *mimeData, const QList<PasteboardItem> &items);
    bool selectionHasOwner() const;

    qint64 m_changeCount = 0;
    qint64 m_snapshotChangeCount = -1;
    QList<PasteboardItem> m_snapshot;
    bool m_writing = false;
    qint64 m_countBeforeWrite = 0;
    bool m_expectingClearEcho = false;
    std::unique_ptr<SelectionReader> m_reader;
};
