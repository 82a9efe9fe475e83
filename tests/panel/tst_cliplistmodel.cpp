/*
 * Checks how the clip list model answers a new list of clips or a new clock reading: which row
 * signals it sends and which texts it shows. Each test builds its own model over a text index,
 * feeds it through setItems() and reads the rows back by role. The letter helpers share one cache,
 * so two lists spelled with the same letter hold the same clip, and a result can be compared as a
 * plain string. Spies are attached after the first setItems(), so they count only the step under
 * test.
 */
#include "model/PasteboardTypes.h"
#include "model/UuidText.h"
#include "panel/ClipListModel.h"
#include "panel/ClipTextIndex.h"

#include <QAbstractItemModelTester>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

namespace {
// Clips named by one letter each; the same letter is the same clip.
ClipboardItem clip(QChar letter) {
    // Lives for the whole run: "bcdef" and "abcdef" must share their clips, or the model would see
    // only strangers in the second list.
    static QHash<QChar, ClipboardItem> made;
    auto found = made.constFind(letter);
    if (found == made.cend())
        found = made.insert(
            letter, ClipboardItem::make({Representation{0, PasteboardTypes::plainText,
                                                        QByteArray(1, char(letter.unicode()))}},
                                        800000000.0));
    // The caller gets a copy, so a test may change a field without spoiling the clip for later
    // tests.
    return *found;
}

QList<ClipboardItem> clips(const QString &letters) {
    QList<ClipboardItem> items;
    for (QChar letter : letters)
        items.append(clip(letter));
    return items;
}

// Each clip's text is its letter, so the joined previews spell the row order, ready to compare
// with `after`.
QString lettersOf(const QAbstractItemModel &model) {
    QString letters;
    for (int row = 0; row < model.rowCount(); ++row)
        letters += model.index(row, 0).data(ClipListModel::PreviewTextRole).toString();
    return letters;
}
} // namespace

// The rows follow the store by clip identity: a capture inserts one row, a delete
// removes one, and nothing resets the list (which would throw the view back to its top
// and rebuild every delegate).
class TestClipListModel : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The numbers count signals, not rows: neighbouring rows that come or go together share one
    // signal.
    void changesRowsByIdentity_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::newRow("capture on top") << "bcdef"
                                        << "abcdef" << 1 << 0;
        QTest::newRow("delete in the middle") << "abcdef"
                                              << "abdef" << 0 << 1;
        QTest::newRow("capture and the oldest trimmed") << "bcdef"
                                                        << "abcde" << 1 << 1;
        // A move shows as one removal and one insertion of "d"; the rows around it stay.
        QTest::newRow("copied again moves to the top") << "abcdef"
                                                       << "dabcef" << 1 << 1;
        QTest::newRow("nothing changed") << "abc"
                                         << "abc" << 0 << 0;
        // "a", "c" and "e" are not neighbours, so they leave in three separate removals.
        QTest::newRow("search narrows") << "abcdef"
                                        << "bdf" << 0 << 3;
        QTest::newRow("search cleared") << "bdf"
                                        << "abcdef" << 3 << 0;
        // Three rows arrive side by side, hence a single insertion.
        QTest::newRow("from empty") << ""
                                    << "abc" << 1 << 0;
        QTest::newRow("to empty") << "abc"
                                  << "" << 0 << 1;
        // No two clips keep their relative order, so at most one row can stay while the others are
        // taken out and put back.
        QTest::newRow("reversed") << "abcd"
                                  << "dcba" << 3 << 3;
    }

    void changesRowsByIdentity() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        ClipTextIndex textIndex;
        ClipListModel model(textIndex);
        // Watches the model through both setItems() calls and fails the test when its signals and
        // its row counts disagree.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(clips(before));
        // Qt moves persistent indexes along with their rows and invalidates those of removed rows;
        // kept[i] stands for the clip before[i].
        QList<QPersistentModelIndex> kept;
        for (int row = 0; row < model.rowCount(); ++row)
            kept.append(QPersistentModelIndex(model.index(row, 0)));

        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy insertions(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setItems(clips(after));

        QCOMPARE(lettersOf(model), after);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(insertions.count(), inserted);
        QCOMPARE(removals.count(), removed);
        // The clips that stay are equal to what they were, so none of them may be redrawn.
        QCOMPARE(changes.count(), 0);
        // A row that stayed is the same row: views keep its delegate, hover and place.
        for (int i = 0; i < kept.size(); ++i) {
            // A moved clip such as "d" also ends up here: its old row went away and a new one
            // holds it.
            if (!kept[i].isValid())
                continue;
            QVERIFY(after.contains(before[i]));
            QCOMPARE(kept[i].data(ClipListModel::PreviewTextRole).toString(), QString(before[i]));
        }
    }

    void changedClipRedrawsOnlyItsRow() {
        ClipTextIndex textIndex;
        ClipListModel model(textIndex);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setItems(clips(QStringLiteral("abc")));
        QList<ClipboardItem> renamed = clips(QStringLiteral("abc"));
        // The clip keeps its identity and differs only in its name, so its row must be updated in
        // place.
        renamed[1].customName = QStringLiteral("named");
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);

        model.setItems(renamed);

        QCOMPARE(resets.count(), 0);
        QCOMPARE(changes.count(), 1);
        // Arguments 0 and 1 of dataChanged are the first and last changed cell; both in row 1
        // means the neighbours were left alone.
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(changes.first().at(1).toModelIndex().row(), 1);
        QCOMPARE(model.index(1, 0).data(ClipListModel::DisplayNameRole).toString(),
                 QStringLiteral("named"));
    }

    // A clock reading draws again only the shown rows whose age reads differently from when
    // they were drawn, also those that come on screen; the next change is a shown row's.
    void aReadingDrawsOnlyShownRowsThatTurned() {
        ClipTextIndex textIndex;
        ClipListModel model(textIndex);
        QList<ClipboardItem> older = clips(QStringLiteral("e"));
        older[0].copiedAt -= 5 * 3600 + 30; // "5 hr. ago" until 3,570 s after the others
        model.setItems(clips(QStringLiteral("abcd")) + older); // copied at 800,000,000 s
        const double copied = 800000000.0;
        // Each call has its own spy, so it returns just the rows drawn by this reading, with
        // ranges spelled out row by row.
        const auto drawnRows = [&](double now) {
            QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
            model.setNow(now);
            QList<int> rows;
            for (const QList<QVariant> &change : changes)
                for (int row = change.at(0).toModelIndex().row();
                     row <= change.at(1).toModelIndex().row(); ++row)
                    rows.append(row);
            return rows;
        };
        QCOMPARE(drawnRows(copied + 30), QList<int>({0, 1, 2, 3, 4})); // the first reading
        // Both ends are included: rows 0 and 1 are on screen.
        model.setShownRows(0, 1);
        QCOMPARE(drawnRows(copied + 30), QList<int>());
        // The answer is a point in time, not a delay: "just now" lasts until 60 s after copying.
        QCOMPARE(model.nextAgeChange(), std::optional<double>(copied + 60));
        QCOMPARE(drawnRows(copied + 90), QList<int>({0, 1})); // "just now" ends for all four
        model.setShownRows(1, 4);
        // On screen now: two read "just now" when drawn; the oldest still reads the same.
        QCOMPARE(drawnRows(copied + 90), QList<int>({2, 3}));
        // Ten seconds more change none of the texts on screen.
        QCOMPARE(drawnRows(copied + 100), QList<int>());
        model.setShownRows(4, 4);
        // The oldest clip was copied 18,030 s before the others and turns at six hours: 21,600 -
        // 18,030 = 3,570. The tolerance allows for rounding in the doubles.
        QVERIFY(qAbs(*model.nextAgeChange() - (copied + 3570)) < 0.001);
        // A last row below the first means that nothing is shown, so there is no change to wait
        // for.
        model.setShownRows(0, -1);
        QCOMPARE(model.nextAgeChange(), std::nullopt);
    }

    // A spreadsheet range comes as a picture and as its text: the row shows the text
    // where it would show the picture's size.
    void imageClipWithTextShowsTheText_data() {
        QTest::addColumn<QList<Representation>>("reps");
        QTest::addColumn<QString>("shown");
        QFile pngFile(QStringLiteral(STASHWELL_TEST_DATA "/png_red_3x2.png"));
        QVERIFY(pngFile.open(QIODevice::ReadOnly));
        const Representation png{0, PasteboardTypes::png, pngFile.readAll()};
        const auto text = [](const QByteArray &bytes) {
            return Representation{0, PasteboardTypes::plainText, bytes};
        };
        // Tabs and line breaks become single spaces and the one at the end is dropped.
        QTest::newRow("range of cells") << QList<Representation>{png, text("Pears\t6\nApples\t4\n")}
                                        << QStringLiteral("Pears 6 Apples 4");
        QTest::newRow("picture alone")
            << QList<Representation>{png} << QStringLiteral("Image · 3×2");
        // Text of nothing but white space counts as no text, so the picture's size is shown.
        QTest::newRow("picture with blank text")
            << QList<Representation>{png, text(" \n")} << QStringLiteral("Image · 3×2");
        QTest::newRow("files keep their names")
            << QList<Representation>{{0, PasteboardTypes::fileUrl, "file:///tmp/a.txt"},
                                     text("/tmp/a.txt")}
            << QStringLiteral("a.txt");
    }

    void imageClipWithTextShowsTheText() {
        QFETCH(QList<Representation>, reps);
        QFETCH(QString, shown);
        ClipTextIndex textIndex;
        ClipListModel model(textIndex);
        ClipboardItem item = ClipboardItem::make(reps, 800000000.0);
        model.setItems({item});
        QCOMPARE(model.index(0, 0).data(ClipListModel::PreviewTextRole).toString(), shown);
        QCOMPARE(model.index(0, 0).data(ClipListModel::DisplayNameRole).toString(), shown);
        // Naming the clip must not alter its preview, even though the display name was the same
        // text until now.
        item.customName = QStringLiteral("Fruit");
        model.setItems({item});
        QCOMPARE(model.index(0, 0).data(ClipListModel::PreviewTextRole).toString(), shown);
    }
};

// No window is needed, so the test runs with a QCoreApplication alone.
QTEST_GUILESS_MAIN(TestClipListModel)
#include "tst_cliplistmodel.moc"
