#pragma once

#include "model/ClipboardItem.h"
#include "store/SlotSet.h"
#include "store/journal/HistoryChange.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

class Clock;
class Scheduler;

// Owns every clip the program keeps: the history (newest first), the five hot slots
// and the saved slot sets, and keeps them in three files in its data folder.
class HistoryStore : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype maxUnpinnedItems = 300;
    static constexpr qsizetype slotCount = 5;
    // A history change is on disk at most this long after it was made: the changes of a
    // burst are written together.
    static constexpr double historySaveDelaySeconds = 1.0;

    // `appDataRoot` is the user's application-data folder; the store keeps its files in
    // "Pastehold" inside it and takes over files of the earlier "Clipwright" folder.
    // Without a root the store lives in memory only and writes nothing. History changes
    // are appended to a journal beside the history file `historySaveDelaySeconds` after
    // they were made, timed by `scheduler`; the history file itself is rewritten now and
    // then, and by saveNow().
    HistoryStore(std::optional<QString> appDataRoot, const Clock &clock, Scheduler &scheduler,
                 QObject *parent = nullptr);
    ~HistoryStore() override;

    const QList<ClipboardItem> &items() const { return m_items; }
    const QList<std::optional<ClipboardItem>> &slots() const { return m_slots; }
    const QList<SlotSet> &slotSets() const { return m_slotSets; }

    // History.
    void add(const ClipboardItem &item);
    void togglePin(const ClipboardItem &item);
    void setName(const std::optional<QString> &name, const QUuid &id);
    void remove(const ClipboardItem &item); // "delete" is a keyword here
    void clearUnpinned();
    void clearAll();
    std::optional<ClipboardItem> item(const QUuid &id) const;

    // Hot slots and slot sets.
    void setSlot(qsizetype index, const std::optional<ClipboardItem> &item);
    bool hasFilledSlots() const;
    void saveCurrentSlotsAsSet(const QString &name);
    void updateSlotSet(const QUuid &id);
    void renameSlotSet(const QUuid &id, const QString &name);
    void applySlotSet(const QUuid &id);
    void deleteSlotSet(const QUuid &id);

    // Writes all three files now, on the calling thread, so that history.plist alone holds
    // the history; cancels the pending history save. Absent when everything was written,
    // else why not, in words for the user.
    std::optional<QString> saveNow();

    // The data folder, absent when the store works in memory only.
    std::optional<QString> directory() const;

Q_SIGNALS:
    void itemsChanged();
    void slotsChanged();
    void slotSetsChanged();
    // Saving failed where it worked before (or since the start): `reason` says why, in
    // words for the user. Not said again until saving has recovered.
    void saveFailing(const QString &reason);
    // Every file written again after saveFailing.
    void saveRecovered();
    // The history's changes so far are on disk: after each background write that worked.
    void historySaved();

private:
    QList<QUuid> trim();
    void historyChanged(const QList<HistoryChange> &changes);
    void noteWritten(const QString &file, int error);
    void saveSlotsAsync();
    void saveSlotSetsAsync();
    void writeInBackground(const QString &path, std::function<int()> write);

    const Clock &m_clock;
    QList<ClipboardItem> m_items;
    QList<std::optional<ClipboardItem>> m_slots;
    QList<SlotSet> m_slotSets;
    struct Files;
    std::unique_ptr<Files> m_files;
    QSet<QString> m_failingFiles;
};
