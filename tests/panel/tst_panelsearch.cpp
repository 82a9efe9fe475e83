/*
 * Runs PanelSearch against a HistoryStore whose time and timers are fakes. A test adds clips
 * through the fixture, sets a query or a selection on the search, then reads the visible items,
 * the selected id or the signal counts back. Clips have to be in the store before pins, names and
 * queries refer to them, and a new fixture for every test function and data row keeps those states
 * apart.
 */
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/ClipListModel.h"
#include "panel/PanelSearch.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

namespace {
// The search over a history of its own, with the clock and the timers faked.
struct SearchFixture {
    // Declaration order matters: the scheduler takes the clock, the store takes both, and the
    // search takes the store. Members are built in this order and destroyed in reverse, so none
    // outlives what it was given.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HistoryStore store{std::nullopt, clock, scheduler};
    PanelSearch search{store};

    // Returns whatever stands first in the store's items, which relies on the newest clip being
    // there. The tests here pin after their last add, so a pin cannot disturb that.
    ClipboardItem add(const QString &type, const QByteArray &data,
                      std::optional<QString> source = QStringLiteral("Editor")) {
        // Gives successive clips different times, so that newest first is a definite order.
        clock.advance(1);
        store.add(ClipboardItem::make({Representation{0, type, data}}, clock.now(), source));
        return store.items().first();
    }

    ClipboardItem addText(const QString &value,
                          std::optional<QString> source = QStringLiteral("Editor")) {
        return add(PasteboardTypes::plainText, value.toUtf8(), source);
    }

    // This toggles, so the clip passed in must be unpinned. The result is read again by id because
    // the argument is a copy from before the change.
    ClipboardItem pin(const ClipboardItem &item) {
        store.togglePin(item);
        return *store.item(item.id);
    }
};
} // namespace

class PanelSearchTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<SearchFixture> f;

    // Keeps the order of the visible items, so comparing the list checks ranking as well as
    // membership.
    QStringList visiblePreviews() const {
        QStringList previews;
        for (const ClipboardItem &item : f->search.visibleItems())
            previews.append(item.previewText());
        return previews;
    }

    // Needs a selection whose id is still in the store, as both results are dereferenced. It looks
    // in the store and not in the visible items, so a clip hidden by the query is found too.
    ClipboardItem selected() const { return *f->store.item(*f->search.selectedID()); }

private Q_SLOTS:
    // Sends QStandardPaths to test locations, away from the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { f = std::make_unique<SearchFixture>(); }
    void cleanup() { f.reset(); }

    void searchMatchesPreviewSourceAndTypes_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        // The pinned clip leads although the rest run newest first; "Hello World" is added first
        // and so comes last.
        const QStringList all{u"Pinned note"_qs, u"Image"_qs, u"grocery list"_qs, u"alpha text"_qs,
                              u"Hello World"_qs};
        QTest::newRow("empty") << QString() << all;
        QTest::newRow("only spaces") << u"   "_qs << all;
        QTest::newRow("spaces and tabs around, any case")
            << u" \tHELLO\t "_qs << QStringList{u"Hello World"_qs};
        // Trimming takes spaces and tabs but not the line break, and no clip contains "hello"
        // followed by one.
        QTest::newRow("trailing line break is kept") << u"hello\n"_qs << QStringList();
        // "Pinned note" lacks the final s, so the one match comes from the source "Notes".
        QTest::newRow("source application") << u"notes"_qs << QStringList{u"grocery list"_qs};
        // The clip's preview is "Image" and its source "Browser", which leaves the type identifier
        // to match.
        QTest::newRow("type identifier") << u"png"_qs << QStringList{u"Image"_qs};
        QTest::newRow("custom name is not searched") << u"secret"_qs << QStringList();
        QTest::newRow("inner spaces count") << u"o w"_qs << QStringList{u"Hello World"_qs};
    }

    void searchMatchesPreviewSourceAndTypes() {
        QFETCH(QString, query);
        QFETCH(QStringList, expected);
        f->addText(u"Hello World"_qs);
        const ClipboardItem named = f->addText(u"alpha text"_qs);
        f->store.setName(u"Secret Label"_qs, named.id);
        f->addText(u"grocery list"_qs, u"Notes"_qs);
        f->add(PasteboardTypes::png, "not an image", u"Browser"_qs);
        // A clip without a source takes part in every row, so the search has to cope with an
        // absent one.
        f->pin(f->addText(u"Pinned note"_qs, std::nullopt));

        f->search.setText(query);
        QCOMPARE(visiblePreviews(), expected);
    }

    // A spreadsheet range is an image clip (it comes as a picture too); what a user
    // searching for its words means is its text.
    void imageClipIsFoundByItsText_data() {
        QTest::addColumn<QList<Representation>>("reps");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("found");
        const Representation png{0, PasteboardTypes::png, "not decoded"};
        const Representation range{0, PasteboardTypes::plainText, "Pears\t6\nApples\t4\n"};
        QTest::newRow("a word of the range")
            << QList<Representation>{png, range} << u"apples"_qs << true;
        // The range holds a tab between "Pears" and "6" while the query has a space, so the match
        // needs the two treated alike.
        QTest::newRow("across a cell boundary")
            << QList<Representation>{png, range} << u"pears 6"_qs << true;
        QTest::newRow("still by its preview")
            << QList<Representation>{png, range} << u"image"_qs << true;
        QTest::newRow("a picture without text")
            << QList<Representation>{png} << u"pears"_qs << false;
        // The word is in the plain text and not in the file's path, so the path alone would not
        // find it.
        QTest::newRow("files by the text they carry")
            << QList<Representation>{{0, PasteboardTypes::fileUrl, "file:///tmp/a.txt"},
                                     {0, PasteboardTypes::plainText, "report for March"}}
            << u"march"_qs << true;
    }

    void imageClipIsFoundByItsText() {
        QFETCH(QList<Representation>, reps);
        QFETCH(QString, query);
        QFETCH(bool, found);
        f->store.add(ClipboardItem::make(reps, f->clock.now(), u"LibreOffice Calc"_qs));
        f->search.setText(query);
        QCOMPARE(f->search.visibleItems().size(), found ? 1 : 0);
    }

    void pinnedClipsComeFirstAndTypingSelectsTheFirstMatch() {
        // Pinning the older clip makes the two orders differ: by age "apple juice" would be first,
        // by pin "apple pie" is.
        const ClipboardItem older = f->addText(u"apple pie"_qs);
        f->addText(u"apple juice"_qs);
        const ClipboardItem pinned = f->pin(older);
        // Attached after the adds and the pin, so it counts what typing causes: one change,
        // straight to the pinned match.
        QSignalSpy selection(&f->search, &PanelSearch::selectedIDChanged);
        f->search.setText(u"apple"_qs);
        QCOMPARE(f->search.pinnedItems().size(), 1);
        QCOMPARE(f->search.historyItems().size(), 1);
        QCOMPARE(f->search.selectedID(), std::optional<QUuid>(pinned.id));
        QCOMPARE(selection.count(), 1);
        QCOMPARE(f->search.pinnedModel()->rowCount(), 1);
        QCOMPARE(f->search.historyModel()->rowCount(), 1);
    }

    void moveSelectionStopsAtTheEndsAndRestartsFromAHiddenOne() {
        f->addText(u"one"_qs);
        f->addText(u"two"_qs);
        f->addText(u"three"_qs); // newest first: three, two, one
        // Nothing has been selected by the test yet, and a step back from there lands on the last
        // clip.
        f->search.moveSelection(-1);
        QCOMPARE(selected().previewText(), u"one"_qs);
        f->search.moveSelection(+1);
        QCOMPARE(selected().previewText(), u"one"_qs);
        // Five steps up from the third clip would pass the top; the move is cut off at the first.
        f->search.moveSelection(-5);
        QCOMPARE(selected().previewText(), u"three"_qs);

        // The query comes before the selection because typing selects the first match and would
        // replace the hidden one.
        f->search.setText(u"w"_qs);
        f->search.setSelectedID(f->store.items().last().id); // "one", hidden
        f->search.moveSelection(+1);
        QCOMPARE(selected().previewText(), u"two"_qs);
    }

    void theCountFollowsTheHistoryNotTheSearch() {
        // Two adds give two signals. The query narrows the visible items to one but must neither
        // change the count nor announce it.
        QSignalSpy count(&f->search, &PanelSearch::itemCountChanged);
        f->addText(u"one"_qs);
        f->addText(u"two"_qs);
        f->search.setText(u"one"_qs);
        QCOMPARE(f->search.itemCount(), 2);
        QCOMPARE(f->search.visibleItems().size(), 1);
        QCOMPARE(count.count(), 2);
    }
};

QTEST_MAIN(PanelSearchTest)
#include "tst_panelsearch.moc"
