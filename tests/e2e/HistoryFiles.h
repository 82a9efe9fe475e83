#pragma once

#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"
#include "store/plist/PlistCodec.h"

#include <QDir>
#include <QFileInfo>

#include <QStringList>

// The program's files in a data folder, read and written from outside the program with
// the store's own code: what a run left behind, or what the next run starts from.
namespace HistoryFiles {

// The plain text of every clip of the saved history, newest first.
inline QStringList texts(const QString &dataRoot) {
    SystemClock clock;
    QtScheduler scheduler;
    const HistoryStore store(dataRoot, clock, scheduler);
    QStringList texts;
    for (const ClipboardItem &item : store.items())
        texts << item.plainText().value_or(QString());
    return texts;
}

// The same, read while the program runs: from history.plist alone, and without a store of
// its own, which would tidy the folder and take the program's half-written file away.
inline QStringList textsSavedSoFar(const QString &dataRoot) {
    const StoreFiles::ReadResult saved = StoreFiles::read(
        QDir(dataRoot).filePath(StoreFiles::folderName + u'/' + StoreFiles::historyName));
    QStringList texts;
    if (saved.status != StoreFiles::ReadStatus::ok)
        return texts;
    for (const ClipboardItem &item :
         PlistCodec::decodeHistory(saved.bytes).value_or(QList<ClipboardItem>()))
        texts << item.plainText().value_or(QString());
    return texts;
}

// Bytes of the journal beside history.plist (0 while there is none): it grows by a record
// with each change saved since history.plist was last written.
inline qint64 journalBytes(const QString &dataRoot) {
    return QFileInfo(
               QDir(dataRoot).filePath(StoreFiles::folderName + u'/' + StoreFiles::journalName))
        .size();
}

// Saves text clips into the history, one after the other: the last is the newest.
inline void add(const QString &dataRoot, const QStringList &texts) {
    SystemClock clock;
    QtScheduler scheduler;
    HistoryStore store(dataRoot, clock, scheduler);
    for (const QString &text : texts) {
        store.add(
            ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                                clock.now(), QStringLiteral("Editor")));
    }
    store.saveNow();
}

// Saves a text clip into hot slot `index` (0-based).
inline void putInSlot(const QString &dataRoot, int index, const QString &text) {
    SystemClock clock;
    QtScheduler scheduler;
    HistoryStore store(dataRoot, clock, scheduler);
    store.add(ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                                  clock.now(), QStringLiteral("Editor")));
    store.setSlot(index, store.items().first());
    store.saveNow();
}

} // namespace HistoryFiles
