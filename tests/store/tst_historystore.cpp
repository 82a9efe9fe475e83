/*
 * Checks the in-memory behaviour of HistoryStore: the list of clips, the slots, and the named slot
 * sets saved from them. Tests that need a store build a new one with a fake clock and scheduler,
 * so nothing carries over from one test to the next. Clips go in through add and are read back
 * from items(), while setSlot places copies that live on independently of the list. Saving a set
 * takes a snapshot of the filled slots, and applying it writes that snapshot back over all of
 * them. Signal spies show whether a call reported a change, and how often.
 */
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Builds a clip with a single UTF-8 text representation. Calls that leave out copiedAt all share
// the time 1000, so in those tests the expected list order can only come from the order of adding,
// not from the times.
ClipboardItem textClip(const QString &text, double copiedAt = 1000,
                       std::optional<QString> appName = QStringLiteral("Editor"),
                       std::optional<QString> bundleID = QStringLiteral("editor.desktop")) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text.toUtf8()}},
                               copiedAt, std::move(appName), std::move(bundleID));
}

// Takes the clip by value, so the caller's own clip stays as it was and a temporary can be passed
// straight in.
ClipboardItem pinned(ClipboardItem item) {
    item.isPinned = true;
    return item;
}

// Reduces clips to their texts, in list order, so that content and order are checked by one
// comparison. A payload that load() cannot deliver becomes an empty string, and value(0) avoids an
// out-of-range access for a clip with no representations.
QStringList texts(const QList<ClipboardItem> &items) {
    QStringList result;
    for (const ClipboardItem &item : items)
        result.append(QString::fromUtf8(item.reps.value(0).data.load().value_or(QByteArray())));
    return result;
}

} // namespace

// The list, slot and slot-set rules of the store, in memory (no data folder).
class TestHistoryStore : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase once before the test functions. Test mode makes QStandardPaths
    // return separate test locations, so the user's own data and settings folders are not the ones
    // it hands out.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void startsEmptyWithFiveSlots() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        // The store is declared last and therefore destroyed first, while the scheduler and clock
        // passed to it still exist. The other tests keep the same order.
        HistoryStore store(std::nullopt, clock, scheduler);
        QVERIFY(store.items().isEmpty());
        // An empty slot is still an element of the list, holding nullopt. The size is therefore
        // slotCount from the start and does not tell whether anything is filled; hasFilledSlots()
        // does.
        QCOMPARE(store.slots().size(), HistoryStore::slotCount);
        QVERIFY(!store.hasFilledSlots());
        QVERIFY(store.slotSets().isEmpty());
        QVERIFY(!store.directory());
    }

    void addPutsNewestFirstAndSignals() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        QSignalSpy changed(&store, &HistoryStore::itemsChanged);
        store.add(textClip("one", 1));
        store.add(textClip("two", 2));
        QCOMPARE(texts(store.items()), QStringList({"two", "one"}));
        QCOMPARE(changed.count(), 2);
    }

    // A clip is recognised as already present by its content, not by its id or source app. Adding
    // it again must move the existing entry up with its id, pin, name and original source, taking
    // over only the new copy time.
    void readdOfPinnedNamedClipMovesItToTop() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        // Counting down makes the index equal the number in the text: "clip 9" goes in first and
        // ends at index 9, "clip 0" goes in last and ends at index 0. So items()[7] is "clip 7".
        for (int i = 9; i >= 0; --i)
            store.add(textClip(QStringLiteral("clip %1").arg(i), 100 - i));
        ClipboardItem original = store.items()[7];
        store.togglePin(original);
        store.setName(QStringLiteral("Favourite"), original.id);
        // Read again because togglePin and setName change the entry in the store, not the copy
        // taken before them.
        original = store.items()[7];
        QVERIFY(original.isPinned);

        store.add(textClip("clip 7", 5000, QStringLiteral("Other App"), QStringLiteral("other")));

        QCOMPARE(store.items().size(), 10);
        // Everything except copiedAt is expected to match the old entry, so the "Other App" source
        // of the second copy must be dropped.
        ClipboardItem expected = original;
        expected.copiedAt = 5000;
        QCOMPARE(store.items()[0], expected);
        QCOMPARE(store.items()[0].sourceAppName, QStringLiteral("Editor"));
        QCOMPARE(store.items()[0].sourceBundleID, QStringLiteral("editor.desktop"));
        QCOMPARE(texts(store.items()).count("clip 7"), 1);
    }

    // The limit of 300 counts unpinned clips only. Pinned clips neither use it up nor fall victim
    // to it, even when they are older than everything else.
    void trimKeepsNewestUnpinnedAndEveryPinned() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        // 12 pinned clips, the oldest of all, then 300 unpinned ones.
        for (int i = 0; i < 12; ++i) {
            store.add(textClip(QStringLiteral("pinned %1").arg(i)));
            // The clip just added is at index 0, so this pins it before the next one arrives.
            store.togglePin(store.items()[0]);
        }
        for (int i = 0; i < 300; ++i)
            store.add(textClip(QStringLiteral("unpinned %1").arg(i)));
        QCOMPARE(store.items().size(), 312);

        // This makes 301 unpinned clips, one too many. The oldest unpinned one, "unpinned 0", has
        // to go although 12 older pinned clips stand behind it, and the total stays 12 + 300 =
        // 312.
        store.add(textClip("newest"));

        QCOMPARE(store.items().size(), 312);
        const QStringList all = texts(store.items());
        QVERIFY(!all.contains("unpinned 0"));
        QVERIFY(all.contains("unpinned 1"));
        QCOMPARE(all.first(), QStringLiteral("newest"));
        for (int i = 0; i < 12; ++i)
            QVERIFY(all.contains(QStringLiteral("pinned %1").arg(i)));
    }

    // Trimming happens in add, not in togglePin. Unpinning a clip therefore never makes it vanish
    // at once, even if the list then holds more unpinned clips than the limit allows.
    void unpinningLeavesExcessUntilNextAdd() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        for (int i = 0; i < 12; ++i) {
            store.add(textClip(QStringLiteral("pinned %1").arg(i)));
            store.togglePin(store.items()[0]);
        }
        for (int i = 0; i < 300; ++i)
            store.add(textClip(QStringLiteral("unpinned %1").arg(i)));

        const ClipboardItem oldestPinned = store.items().last();
        store.togglePin(oldestPinned);
        // Captures the store by reference, so each call counts the list as it is at that moment.
        auto unpinnedCount = [&store] {
            return std::count_if(store.items().begin(), store.items().end(),
                                 [](const ClipboardItem &item) { return !item.isPinned; });
        };
        // The 300 unpinned clips plus the one just released. It is still last in the list, as
        // unpinning does not move it.
        QCOMPARE(unpinnedCount(), 301);
        QCOMPARE(store.items().last().id, oldestPinned.id);

        // Now there are 302 unpinned clips, so a single add has to drop two: "pinned 0", which is
        // last and no longer protected, and "unpinned 0" just before it.
        store.add(textClip("next"));
        QCOMPARE(unpinnedCount(), 300);
        QVERIFY(!store.item(oldestPinned.id));
    }

    void togglePinKeepsPosition() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("a"));
        store.add(textClip("b"));
        store.add(textClip("c"));
        store.togglePin(store.items()[1]);
        QCOMPARE(texts(store.items()), QStringList({"c", "b", "a"}));
        QVERIFY(store.items()[1].isPinned);
        store.togglePin(store.items()[1]);
        QVERIFY(!store.items()[1].isPinned);
    }

    void togglePinOfDeletedClipChangesNothing() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("a"));
        // This clip was never added, so togglePin finds no entry for it, just as with a clip
        // deleted while a view still held a copy.
        const ClipboardItem gone = textClip("gone");
        QSignalSpy changed(&store, &HistoryStore::itemsChanged);
        store.togglePin(gone);
        QCOMPARE(changed.count(), 0);
        QVERIFY(!store.items()[0].isPinned);
    }

    // Each row gives the name passed in and the name expected afterwards. Blanks and line breaks
    // are cut from both ends only, and a name with nothing left is stored as nullopt, not as an
    // empty string.
    void setName_data() {
        QTest::addColumn<std::optional<QString>>("given");
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::newRow("plain") << std::optional<QString>("Address")
                               << std::optional<QString>("Address");
        QTest::newRow("blanks around and trailing line break")
            << std::optional<QString>("  Address \n") << std::optional<QString>("Address");
        QTest::newRow("inner blanks kept") << std::optional<QString>("\tHome  address ")
                                           << std::optional<QString>("Home  address");
        QTest::newRow("absent clears") << std::optional<QString>() << std::optional<QString>();
        QTest::newRow("only blanks and line breaks clear")
            << std::optional<QString>(" \n\t \r\n") << std::optional<QString>();
        QTest::newRow("empty clears") << std::optional<QString>("") << std::optional<QString>();
        // A no-break space in front and an em space behind: trimming has to know Unicode spaces,
        // not just the ASCII ones.
        QTest::newRow("unicode spaces trimmed")
            << std::optional<QString>(QStringLiteral("\u00a0Name\u2003"))
            << std::optional<QString>("Name");
    }

    void setName() {
        QFETCH(std::optional<QString>, given);
        QFETCH(std::optional<QString>, stored);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("x"));
        // With a name already set, the rows that expect nullopt prove that the old name is
        // cleared, not merely that no name was stored.
        store.setName(QStringLiteral("Earlier"), store.items()[0].id);
        // The slot receives a copy that already carries "Earlier", so the rename below has to
        // reach two separate copies.
        store.setSlot(2, store.items()[0]);

        store.setName(given, store.items()[0].id);

        QCOMPARE(store.items()[0].customName, stored);
        QCOMPARE(store.slots()[2]->customName, stored);
    }

    // A name is set by id on the copies in the history and in the slots alike, so a clip that
    // lives on only in a slot can still be renamed. Saved sets are snapshots and keep the name
    // they had.
    void setNameReachesSlotCopyOfDeletedClip() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("in slot"));
        const ClipboardItem clip = store.items()[0];
        store.setSlot(3, clip);
        // Saved before the rename, while the clip has no name yet; the last check of this test
        // relies on that.
        store.saveCurrentSlotsAsSet(QStringLiteral("Set"));
        store.remove(clip);
        // Both spies start after the setup, so they count only what the rename emits: one
        // slotsChanged, and no itemsChanged because the history holds no such clip.
        QSignalSpy slotsChanged(&store, &HistoryStore::slotsChanged);
        QSignalSpy itemsChanged(&store, &HistoryStore::itemsChanged);

        store.setName(QStringLiteral("Renamed"), clip.id);

        QCOMPARE(store.slots()[3]->customName, QStringLiteral("Renamed"));
        QCOMPARE(slotsChanged.count(), 1);
        QCOMPARE(itemsChanged.count(), 0);
        QVERIFY(store.items().isEmpty());
        QCOMPARE(store.slotSets()[0].entries[0].item.customName, std::nullopt);
    }

    void removeTakesEveryEntryWithTheId() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("a"));
        store.add(textClip("b"));
        store.add(textClip("c"));
        // The list reads c, b, a, so index 1 is "b".
        const ClipboardItem b = store.items()[1];
        store.setSlot(2, b);
        store.remove(b);
        QCOMPARE(texts(store.items()), QStringList({"c", "a"}));
        QCOMPARE(store.slots()[2], std::optional<ClipboardItem>(b));
    }

    void itemFallsBackToSlots() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("a"));
        const ClipboardItem a = store.items()[0];
        store.setSlot(4, a);
        // Renamed while both copies exist, so the slot copy has the name too. Once the history
        // entry is removed, item() can find the id only in the slots.
        store.setName(QStringLiteral("Slot copy"), a.id);
        store.remove(a);

        const std::optional<ClipboardItem> found = store.item(a.id);
        QVERIFY(found);
        QCOMPARE(found->customName, QStringLiteral("Slot copy"));
        QVERIFY(!store.item(QUuid::createUuid()));
    }

    // When history and slot both hold the id, the history entry wins. Pinning changes that entry
    // but not the slot copy, so a pinned result can only have come from the history.
    void itemPrefersHistoryEntry() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("a"));
        ClipboardItem slotCopy = store.items()[0];
        store.setSlot(0, slotCopy);
        store.togglePin(slotCopy);
        QVERIFY(store.item(slotCopy.id)->isPinned);
    }

    void clearUnpinnedKeepsPinnedInOrder() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        // Counting down again makes index and number agree. Pinning moves nothing, so index 2 is
        // still "clip 2" after index 9 was pinned.
        for (int i = 11; i >= 0; --i)
            store.add(textClip(QStringLiteral("clip %1").arg(i)));
        store.togglePin(store.items()[9]);
        store.togglePin(store.items()[2]);
        // Slot 0 gets "clip 0", which is unpinned and leaves the history, yet the slot must keep
        // its copy.
        store.setSlot(0, store.items()[0]);

        store.clearUnpinned();

        QCOMPARE(texts(store.items()), QStringList({"clip 2", "clip 9"}));
        QVERIFY(store.slots()[0]);
    }

    // Unlike clearUnpinned, clearAll removes pinned clips as well. It reports the whole clearing
    // with one signal, not one per clip.
    void clearAllKeepsSlotsAndSets() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(pinned(textClip("pinned")));
        store.add(textClip("plain"));
        store.setSlot(1, store.items()[0]);
        store.saveCurrentSlotsAsSet(QStringLiteral("Set"));
        QSignalSpy changed(&store, &HistoryStore::itemsChanged);

        store.clearAll();

        QVERIFY(store.items().isEmpty());
        QCOMPARE(changed.count(), 1);
        QVERIFY(store.slots()[1]);
        QCOMPARE(store.slotSets().size(), 1);
    }

    // Covers both ends of the valid range 0 to 4 and the first index beyond each end.
    void setSlot_data() {
        QTest::addColumn<qsizetype>("index");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("first") << qsizetype(0) << true;
        QTest::newRow("last") << qsizetype(4) << true;
        QTest::newRow("five") << qsizetype(5) << false;
        QTest::newRow("minus one") << qsizetype(-1) << false;
    }

    // An index outside the range is ignored: no slot is filled, the list does not grow, and no
    // signal is sent.
    void setSlot() {
        QFETCH(qsizetype, index);
        QFETCH(bool, accepted);
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        QSignalSpy changed(&store, &HistoryStore::slotsChanged);
        const ClipboardItem clip = textClip("slot");

        store.setSlot(index, clip);

        QCOMPARE(store.slots().size(), HistoryStore::slotCount);
        QCOMPARE(store.hasFilledSlots(), accepted);
        QCOMPARE(changed.count(), accepted ? 1 : 0);
        // Guards the indexing below as well, since slots()[-1] or slots()[5] would be out of
        // range.
        if (accepted) {
            QCOMPARE(store.slots()[index], std::optional<ClipboardItem>(clip));
            // Passing nullopt is how a slot is emptied.
            store.setSlot(index, std::nullopt);
            QVERIFY(!store.hasFilledSlots());
        }
    }

    void saveSetTrimsNameAndTakesFilledSlots() {
        // A start time with a fraction shows that savedAt comes from the store's clock and is not
        // rounded to whole seconds.
        FakeClock clock(700000000.25);
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        // Saved while no slot is filled. That is allowed and gives a set without entries, which
        // the next saved set pushes to index 1.
        store.saveCurrentSlotsAsSet(QStringLiteral("Older"));
        const ClipboardItem first = textClip("first");
        const ClipboardItem fourth = textClip("fourth");
        store.setSlot(0, first);
        store.setSlot(3, fourth);
        QSignalSpy changed(&store, &HistoryStore::slotSetsChanged);

        store.saveCurrentSlotsAsSet(QStringLiteral("  Morning \n"));

        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.slotSets().size(), 2);
        const SlotSet &set = store.slotSets()[0];
        QCOMPARE(set.name, QStringLiteral("Morning"));
        // QCOMPARE compares doubles with a relative tolerance of about 1e-12, here roughly 0.0007,
        // so a lost 0.25 would still be noticed.
        QCOMPARE(set.savedAt, 700000000.25);
        QVERIFY(!set.id.isNull());
        // Each entry records the slot number it came from. The empty slots 1, 2 and 4 leave no
        // entry.
        QCOMPARE(set.entries, QList<SlotSet::Entry>({{0, first}, {3, fourth}}));
        QCOMPARE(store.slotSets()[1].name, QStringLiteral("Older"));
        QVERIFY(store.slotSets()[1].entries.isEmpty());
    }

    void blankSetNameCreatesNothing() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        // With a slot filled, the blank name is the only reason left for not creating a set.
        store.setSlot(0, textClip("x"));
        QSignalSpy changed(&store, &HistoryStore::slotSetsChanged);
        store.saveCurrentSlotsAsSet(QStringLiteral(" \n\t "));
        QVERIFY(store.slotSets().isEmpty());
        QCOMPARE(changed.count(), 0);
    }

    // Names need not be unique, so renaming and deleting go by id. The twin with the same name
    // must stay untouched by both.
    void sameNamedSetsAreToldApartById() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.saveCurrentSlotsAsSet(QStringLiteral("Twin"));
        store.saveCurrentSlotsAsSet(QStringLiteral("Twin"));
        // Copies, not references, because the sets in the store are renamed and deleted below
        // while these serve as the expected values.
        const SlotSet newer = store.slotSets()[0];
        const SlotSet older = store.slotSets()[1];
        QVERIFY(newer.id != older.id);

        store.renameSlotSet(newer.id, QStringLiteral(" Renamed "));
        QCOMPARE(store.slotSets()[0].name, QStringLiteral("Renamed"));
        QCOMPARE(store.slotSets()[0].savedAt, newer.savedAt);
        QCOMPARE(store.slotSets()[1], older);

        store.deleteSlotSet(store.slotSets()[0].id);
        QCOMPARE(store.slotSets(), QList<SlotSet>({older}));
    }

    // Neither a name that is blank after trimming nor an id that matches no set may change
    // anything or send a signal.
    void renameIgnoresBlankNameAndUnknownId() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.saveCurrentSlotsAsSet(QStringLiteral("Keep"));
        QSignalSpy changed(&store, &HistoryStore::slotSetsChanged);
        store.renameSlotSet(store.slotSets()[0].id, QStringLiteral("  "));
        store.renameSlotSet(QUuid::createUuid(), QStringLiteral("Other"));
        QCOMPARE(store.slotSets()[0].name, QStringLiteral("Keep"));
        QCOMPARE(changed.count(), 0);
    }

    // The first column lists the slot number of each entry, the second the entry expected in each
    // slot. In the first row entry 0 goes to slot 1 and entry 1 to slot 4. With {-1, 5, 2} the
    // first two entries are dropped, and entry 2 lands in slot 2.
    void slotsArray_data() {
        QTest::addColumn<QList<qint64>>("entryIndexes");
        QTest::addColumn<QList<int>>("entryPerSlot"); // entry number per slot, -1 for empty
        QTest::newRow("indexes 1 and 4") << QList<qint64>{1, 4} << QList<int>{-1, 0, -1, -1, 1};
        QTest::newRow("index 1 twice, later wins")
            << QList<qint64>{1, 1} << QList<int>{-1, 1, -1, -1, -1};
        QTest::newRow("out of range dropped")
            << QList<qint64>{-1, 5, 2} << QList<int>{-1, -1, 2, -1, -1};
        QTest::newRow("no entries") << QList<qint64>{} << QList<int>{-1, -1, -1, -1, -1};
    }

    void slotsArray() {
        QFETCH(QList<qint64>, entryIndexes);
        QFETCH(QList<int>, entryPerSlot);
        SlotSet set;
        for (qsizetype i = 0; i < entryIndexes.size(); ++i)
            set.entries.append({entryIndexes[i], textClip(QStringLiteral("entry %1").arg(i))});
        QList<std::optional<ClipboardItem>> expected;
        for (int entry : entryPerSlot) {
            // The explicit optional gives both branches a common type; nullopt and a plain
            // ClipboardItem have none. Taking the item from the set itself also keeps its id equal
            // to the one slotsArray returns.
            expected.append(entry < 0 ? std::nullopt
                                      : std::optional<ClipboardItem>(set.entries[entry].item));
        }
        QCOMPARE(set.slotsArray(HistoryStore::slotCount), expected);
    }

    // Applying a set replaces the whole row of slots. A slot without an entry in the set is
    // emptied, not left as it was.
    void applySetEmptiesSlotsItDoesNotName() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        const ClipboardItem second = textClip("second");
        const ClipboardItem fifth = textClip("fifth");
        store.setSlot(1, second);
        store.setSlot(4, fifth);
        store.saveCurrentSlotsAsSet(QStringLiteral("Layout"));
        // Fills all five slots with other clips, so that slots 0, 2 and 3 have something to lose
        // and slots 1 and 4 something to be replaced.
        for (qsizetype slot = 0; slot < HistoryStore::slotCount; ++slot)
            store.setSlot(slot, textClip(QStringLiteral("other %1").arg(slot)));
        const QList<SlotSet> setsBefore = store.slotSets();
        QSignalSpy changed(&store, &HistoryStore::slotsChanged);

        store.applySlotSet(store.slotSets()[0].id);

        // One signal for the whole change, although all five slots differ afterwards.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(store.slots(), QList<std::optional<ClipboardItem>>(
                                    {std::nullopt, second, std::nullopt, std::nullopt, fifth}));
        QCOMPARE(store.slotSets(), setsBefore);
    }

    // The reverse of slotsArray: filled slots become entries with their position, here 1 and 4,
    // and empty ones are left out.
    void entriesFromSkipsEmptySlots() {
        const ClipboardItem a = textClip("a");
        const ClipboardItem b = textClip("b");
        const QList<std::optional<ClipboardItem>> slots{std::nullopt, a, std::nullopt, std::nullopt,
                                                        b};
        QCOMPARE(SlotSet::entriesFrom(slots), QList<SlotSet::Entry>({{1, a}, {4, b}}));
        // QList(5) creates five default optionals, all of them empty.
        QVERIFY(SlotSet::entriesFrom(QList<std::optional<ClipboardItem>>(5)).isEmpty());
    }

    void applyingEmptySetEmptiesSlots() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        // Saved before slot 2 is filled, so the set has no entries and applying it must clear that
        // slot while the row keeps its full length.
        store.saveCurrentSlotsAsSet(QStringLiteral("Empty"));
        store.setSlot(2, textClip("x"));
        QVERIFY(store.hasFilledSlots());
        store.applySlotSet(store.slotSets()[0].id);
        QVERIFY(!store.hasFilledSlots());
        QCOMPARE(store.slots().size(), HistoryStore::slotCount);
    }

    void applyUnknownSetChangesNothing() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.setSlot(2, textClip("x"));
        QSignalSpy changed(&store, &HistoryStore::slotsChanged);
        store.applySlotSet(QUuid::createUuid());
        QCOMPARE(changed.count(), 0);
        QVERIFY(store.slots()[2]);
    }

    // Updating a set takes over the current slots and the current time but keeps its id, name and
    // place in the list. An updated older set does not move ahead of newer ones.
    void updateKeepsPositionAndName() {
        FakeClock clock(1000);
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.saveCurrentSlotsAsSet(QStringLiteral("Old"));
        store.saveCurrentSlotsAsSet(QStringLiteral("New"));
        // New sets go to the front, so "Old" is at index 1. The copy keeps its id at hand for the
        // update.
        const SlotSet old = store.slotSets()[1];
        const ClipboardItem clip = textClip("now in slot 2");
        store.setSlot(2, clip);
        // Both sets were saved at 1000. Moving the clock makes the refreshed savedAt
        // distinguishable from the first one.
        clock.set(2000);

        store.updateSlotSet(old.id);

        QCOMPARE(store.slotSets()[1].id, old.id);
        QCOMPARE(store.slotSets()[1].name, QStringLiteral("Old"));
        QCOMPARE(store.slotSets()[1].savedAt, 2000.0);
        QCOMPARE(store.slotSets()[1].entries, QList<SlotSet::Entry>({{2, clip}}));
        QCOMPARE(store.slotSets()[0].name, QStringLiteral("New"));
        QVERIFY(store.slotSets()[0].entries.isEmpty());
    }

    void deleteRemovesEveryMatchAndSignals() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.saveCurrentSlotsAsSet(QStringLiteral("A"));
        store.saveCurrentSlotsAsSet(QStringLiteral("B"));
        QSignalSpy changed(&store, &HistoryStore::slotSetsChanged);
        // An unknown id deletes nothing and sends nothing, so the single signal counted at the end
        // belongs to the second call.
        store.deleteSlotSet(QUuid::createUuid());
        QCOMPARE(store.slotSets().size(), 2);
        store.deleteSlotSet(store.slotSets()[1].id);
        QCOMPARE(store.slotSets().size(), 1);
        QCOMPARE(store.slotSets()[0].name, QStringLiteral("B"));
        QCOMPARE(changed.count(), 1);
    }

    void historyChangesLeaveSlotsAndSets() {
        FakeClock clock;
        FakeScheduler scheduler{clock};
        HistoryStore store(std::nullopt, clock, scheduler);
        store.add(textClip("x"));
        // Copied before the clip is pinned and removed, so the comparisons at the end check that
        // slot and set still hold the clip in its earlier state.
        const ClipboardItem clip = store.items()[0];
        store.setSlot(2, clip);
        store.saveCurrentSlotsAsSet(QStringLiteral("Set"));
        store.togglePin(clip);
        store.remove(clip);
        QCOMPARE(store.slots()[2], std::optional<ClipboardItem>(clip));
        QCOMPARE(store.slotSets()[0].entries[0].item, clip);
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The moc include below it is
// required because the Q_OBJECT class is defined in a .cpp file and not in a header.
QTEST_GUILESS_MAIN(TestHistoryStore)
#include "tst_historystore.moc"
