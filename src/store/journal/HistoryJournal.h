#pragma once

#include "model/ClipboardItem.h"
#include "store/journal/HistoryChange.h"
#include "store/journal/HistoryGeneration.h"

#include <QList>
#include <QString>
#include <memory>
#include <optional>

class OpenFile;

// history.journal: the changes of the history since history.plist was written, appended
// as records after a first one that names that history.plist. The file stays open for
// appending and as the source of the large payloads of the clips it added, which are not
// read into memory when it is replayed.
class HistoryJournal {
public:
    // What loading found.
    enum class Loaded {
        missing,  // no journal: history.plist alone is the history
        replayed, // every record was applied (a torn last record left out)
        damaged,  // the records before a damaged one were applied; the file was set aside
        setAside, // the journal extends another history.plist, or cannot be read at all:
                  // set aside untouched, nothing of it applied
    };
    struct Load {
        Loaded status = Loaded::missing;
        std::unique_ptr<HistoryJournal> journal; // set when replayed: append here next
    };
    // Replays the journal at `path` onto `items`, the history.plist of `base` as loaded
    // (absent: none could be loaded).
    static Load load(const QString &path, const std::optional<HistoryGeneration> &base,
                     QList<ClipboardItem> &items);

    // Writes a new journal at `path` for history.plist `base`, holding `changes`,
    // atomically: it appears whole or not at all. Null on failure, with `error` set.
    static std::unique_ptr<HistoryJournal> create(const QString &path,
                                                  const HistoryGeneration &base,
                                                  const QList<HistoryChange> &changes, int &error);

    ~HistoryJournal();

    // Appends `changes` and flushes them to the disk; 0 or the errno of the failure,
    // after which the journal holds what it held before.
    int append(const QList<HistoryChange> &changes);
    // Bytes the journal holds (its records, the first included).
    qint64 size() const;
    // False for a journal replayed from a file the program may not write.
    bool isAppendable() const { return m_appendable; }
    const HistoryGeneration &base() const { return m_base; }
    // Whether `path` still names this journal, unchanged by anyone else.
    bool isAt(const QString &path) const;

private:
    HistoryJournal(std::shared_ptr<OpenFile> file, HistoryGeneration base, qint64 end,
                   bool appendable);

    std::shared_ptr<OpenFile> m_file;
    bool m_appendable;
    HistoryGeneration m_base;
    qint64 m_end; // where the next record goes: after the last whole one
};
