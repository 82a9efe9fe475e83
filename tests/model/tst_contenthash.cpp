/*
 * Pins down what ClipboardItem::hash covers: the type and data bytes of the representations,
 * joined in (itemIndex, type) order, with neither the index nor a boundary entering the digest.
 * One table compares two lists with each other, so it holds whatever digest is used. A second
 * table compares the hash with digests computed outside the program, which fixes the algorithm and
 * the byte order. The last test ties both to ClipboardItem::make, which must store the same value
 * in contentHash.
 */
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"

#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

using Reps = QList<Representation>;

class TestContentHash : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void comparesContent_data();
    void comparesContent();
    void matchesIndependentDigest_data();
    void matchesIndependentDigest();
    void makeStoresTheHashOfItsReps();
};

void TestContentHash::comparesContent_data() {
    QTest::addColumn<Reps>("first");
    QTest::addColumn<Reps>("second");
    QTest::addColumn<bool>("hashAlike");

    const Representation plain{0, u"public.utf8-plain-text"_s, "hello"};
    const Representation rtf{0, u"public.rtf"_s, "{\\rtf1 hello}"};
    const Representation png{1, u"public.png"_s, "\x89PNG"};

    QTest::newRow("permutation of distinct pairs")
        << Reps{plain, rtf, png} << Reps{png, plain, rtf} << true;
    // Both lists feed the bytes "AaBb": the index decides the order and is then dropped.
    QTest::newRow("item index only orders: one item A,B vs A then B in two items")
        << Reps{{0, u"A"_s, "a"}, {0, u"B"_s, "b"}} << Reps{{0, u"A"_s, "a"}, {1, u"B"_s, "b"}}
        << true;
    // The first list feeds "AaBb", the second "BbAa", because item 0 comes before item 1 whatever
    // the types are.
    QTest::newRow("item index outranks type: A,B vs B in item 0 and A in item 1")
        << Reps{{0, u"A"_s, "a"}, {0, u"B"_s, "b"}} << Reps{{0, u"B"_s, "b"}, {1, u"A"_s, "a"}}
        << false;
    QTest::newRow("no boundary: last type character moved to the front of the data")
        << Reps{{0, u"public.png"_s, "data"}} << Reps{{0, u"public.pn"_s, "gdata"}} << true;
    // Both sides join to "AxBCy", although the types and data are divided differently.
    QTest::newRow("no boundary between representations")
        << Reps{{0, u"A"_s, "xB"}, {0, u"C"_s, "y"}} << Reps{{0, u"A"_s, "x"}, {0, u"BC"_s, "y"}}
        << true;
    QTest::newRow("different data") << Reps{plain} << Reps{{0, plain.type, "hellO"}} << false;
    QTest::newRow("different type") << Reps{plain} << Reps{{0, u"public.html"_s, "hello"}} << false;
    // The sort must be stable: "A1A2" and "A2A1" differ only in the order in which the equal keys
    // were listed.
    QTest::newRow("equal pairs keep their relative order")
        << Reps{{0, u"A"_s, "1"}, {0, u"A"_s, "2"}} << Reps{{0, u"A"_s, "2"}, {0, u"A"_s, "1"}}
        << false;
    QTest::newRow("empty list vs one empty representation")
        << Reps{} << Reps{{0, QString(), QByteArray()}} << true;
}

void TestContentHash::comparesContent() {
    QFETCH(Reps, first);
    QFETCH(Reps, second);
    QFETCH(bool, hashAlike);
    QCOMPARE(ClipboardItem::hash(first) == ClipboardItem::hash(second), hashAlike);
}

// Digests computed with python3 hashlib (and checked with sha256sum) over the
// concatenation of type and data bytes in (itemIndex, type) order.
void TestContentHash::matchesIndependentDigest_data() {
    QTest::addColumn<Reps>("reps");
    QTest::addColumn<QString>("digest");

    QTest::newRow("empty list is the digest of nothing")
        << Reps{} << u"e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"_s;
    QTest::newRow("one plain text")
        << Reps{{0, u"public.utf8-plain-text"_s, "hello"}}
        << u"260b815338d91bac3df06f54781e18a995944a845a99eb9e5a13b9d897710b23"_s;
    // Sorting gives public.rtf, then public.utf8-plain-text, then public.png of item 1, so the
    // digest covers the reverse of the order listed here.
    QTest::newRow("two items listed out of order")
        << Reps{{1, u"public.png"_s, "PNG"},
                {0, u"public.utf8-plain-text"_s, "hi"},
                {0, u"public.rtf"_s, "{\\rtf1 hi}"}}
        << u"fc16a941616ce0014a067a51c6e7dd836443af894a79b79001c70b8135bf25de"_s;
}

void TestContentHash::matchesIndependentDigest() {
    QFETCH(Reps, reps);
    QFETCH(QString, digest);
    QCOMPARE(ClipboardItem::hash(reps), digest);
}

void TestContentHash::makeStoresTheHashOfItsReps() {
    const Reps reps{{0, u"public.utf8-plain-text"_s, "hello"}};
    const ClipboardItem first = ClipboardItem::make(reps, 10.5, u"Editor"_s, u"org.example.ed"_s);
    // The same representations without a source application: the hash must come out equal, while
    // the id must differ, since two copies of the same content are still two clips.
    const ClipboardItem second = ClipboardItem::make(reps, 10.5);

    QCOMPARE(first.contentHash, ClipboardItem::hash(reps));
    QCOMPARE(first.reps, reps);
    QCOMPARE(first.copiedAt, 10.5);
    QCOMPARE(first.sourceAppName, std::optional<QString>(u"Editor"_s));
    QCOMPARE(first.sourceBundleID, std::optional<QString>(u"org.example.ed"_s));
    QVERIFY(!first.isPinned);
    QCOMPARE(first.customName, std::nullopt);
    QVERIFY(!first.id.isNull());
    QVERIFY(first.id != second.id);
    QCOMPARE(second.contentHash, first.contentHash);
}

// The guiless main creates no GUI application, so the test needs no display. The .moc include
// below must follow the class, because Q_OBJECT stands in a source file.
QTEST_GUILESS_MAIN(TestContentHash)
#include "tst_contenthash.moc"
