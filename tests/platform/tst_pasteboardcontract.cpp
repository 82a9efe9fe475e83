/*
 * Holds the X11, Wayland and in-memory pasteboards to the same behaviour, for copies made by
 * another client and for the program's own writes. Each test runs once per backend:
 * STASHWELL_DRIVER fetches the backend's name and gets its driver, which plays the other client
 * through copy, paste and endOwner and also hands out the pasteboard under test. A typical test
 * notes changeCount, acts, waits for the read measured from that count, and then compares the
 * items and the targets the other client was asked for. Drivers are shared by all tests, so counts
 * are compared with a noted value and never with a fixed number.
 */
#include "PasteboardDrivers.h"
#include "model/PasteboardTypes.h"
#include "support/EventLoopWatch.h"
#include "support/HeadlessSway.h"

#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QTest>

using Entry = PasteboardItem::Entry;
using Answer = Offer::Answer;

namespace {

const QString hint = PasteboardTypes::passwordManagerHint;
const QString textTarget = QStringLiteral("text/plain");
const QString htmlTarget = QStringLiteral("text/html");
const QString plainText = PasteboardTypes::plainText;
// The marker has bytes, though none in number: an empty QByteArray here is not the same as
// std::nullopt, which stands for a type whose bytes were not kept.
const Entry marker{QString(PasteboardTypes::internalMarker), QByteArray()};

// A missing fixture gives an empty array; copiesOfOneTypeAreRead refuses empty input, so it cannot
// pass with one.
QByteArray fixture(const char *name) {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/") + QLatin1String(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QList<PasteboardItem> oneItem(const QList<Entry> &entries) {
    return {PasteboardItem{entries}};
}

// How every backend presents a copy it must not keep.
const QList<PasteboardItem> secretCopy =
    oneItem({{QString(PasteboardTypes::internalMarker), QByteArray()}});

} // namespace

// QCOMPARE calls this to print items that differ. It stands outside the unnamed namespace so that
// Qt Test's templates can find it beside PasteboardItem, and it returns a qstrdup copy because Qt
// Test frees the text with delete[].
char *toString(const PasteboardItem &item) {
    QByteArray text = "[";
    // Each value is cut to 40 bytes before it is encoded, so a difference in an 8 MiB type stays
    // readable. Bytes such as 0xc3 0xa9 show as %C3%A9, and a type without bytes shows as absent,
    // unlike an empty one.
    for (const Entry &entry : item.entries)
        text += entry.type.toUtf8() + "=" +
                (entry.data ? '"' + entry.data->left(40).toPercentEncoding(" /:<>") + '"'
                            : QByteArray("absent")) +
                " ";
    return qstrdup(text + "]");
}

// What every pasteboard backend does with what another client copies and with what the
// program writes, held to one test: the X11 clipboard, the Wayland clipboard through data
// control, and the in-memory pasteboard the other tests use. Each row runs on each backend
// and looks at what the other client was asked for as well as at what was read.
class TestPasteboardContract : public QObject {
    Q_OBJECT

    HeadlessSway m_sway;
    // Drivers by backend name. A null pointer is stored too and means that the backend could not
    // be set up.
    QHash<QString, std::shared_ptr<PasteboardDriver>> m_drivers;

    static QStringList backends() {
        // These names are the values of the "backend" column, and driver() compares against them.
        // A name it does not know would be taken for Wayland.
        return {QStringLiteral("x11"), QStringLiteral("wayland"), QStringLiteral("fake")};
    }

    // The backend's driver, made at its first use and kept for the whole run: a previous
    // owner then leaves only once another owns the clipboard, which is no change of its own.
    PasteboardDriver *driver(const QString &backend) {
        // Asks whether the key exists, not whether the pointer is set, so a backend that failed
        // once is not tried again for every later row.
        if (!m_drivers.contains(backend)) {
            std::shared_ptr<PasteboardDriver> made;
            if (backend == QLatin1String("x11"))
                made = std::make_shared<X11Driver>();
            else if (backend == QLatin1String("fake"))
                made = std::make_shared<FakeDriver>();
            else if (m_sway.isRunning())
                made = WaylandDriver::create();
            m_drivers.insert(backend, made);
        }
        return m_drivers.value(backend).get();
    }

    // Waits long enough for a change that should not come to have come.
    static void settle(PasteboardDriver *other) {
        // The in-memory pasteboard has no other process whose notice could arrive late, so only
        // the real clipboards cost the 300 ms.
        if (!dynamic_cast<FakeDriver *>(other))
            QTest::qWait(300);
    }

    // One row per backend, for a test without further columns.
    static void backendRows(const char *name) {
        // Qt Test needs the columns before the first row, so "backend" is added here, while tests
        // with more columns add it themselves, first, and then call addRows.
        QTest::addColumn<QString>("backend");
        addRows(name);
    }

    // Adds one row per backend: "backend: name".
    template<typename... Values> static void addRows(const char *name, const Values &...values) {
        // The fold streams the backend and then each value: for values a and b it becomes ((row <<
        // backend) << a) << b. The values therefore have to follow the columns after "backend" in
        // order and in exact type.
        for (const QString &backend : backends())
            ((QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
              << backend)
             << ... << values);
    }

// A macro and not a function, because the checks must return from the test itself and the driver's
// variable must be left in its scope. It needs a "backend" column. Only a missing Wayland driver
// passes through the check for Sway first; for the other backends a missing driver is a failure.
#define STASHWELL_DRIVER(name)                                                                     \
    QFETCH(QString, backend);                                                                      \
    PasteboardDriver *name = driver(backend);                                                      \
    if (!name && backend == QLatin1String("wayland"))                                              \
        STASHWELL_REQUIRE_SWAY(m_sway);                                                            \
    QVERIFY2(name, qPrintable(backend + QStringLiteral(" has no clipboard here")))

private Q_SLOTS:
    void initTestCase() {
        // Set before any driver exists, since drivers are made at their first use, so that Wayland
        // clients started later find the private compositor and not the one of the desktop.
        if (m_sway.isRunning())
            qputenv("WAYLAND_DISPLAY", m_sway.socket().toLocal8Bit());
    }

    void cleanupTestCase() {
        // Releases the drivers while the compositor and the application are still running.
        m_drivers.clear();
    }

    void copiesOfOneTypeAreRead_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        // A null value means that the bytes are expected back unchanged; only a row whose text is
        // converted spells out the result.
        QTest::addColumn<QByteArray>("expected");
        QByteArray eightMiB(Pasteboard::maxPayloadBytes, Qt::Uninitialized);
        // The pattern moves on by one every 4096 bytes: position 0 holds 0, and position 4096
        // holds (28672 + 1) & 0xff = 1. A block of that size that is lost or swapped with its
        // neighbour therefore changes the bytes.
        for (qsizetype i = 0; i < eightMiB.size(); ++i)
            eightMiB[i] = char((i * 7 + i / 4096) & 0xff);
        addRows("UTF8_STRING", QStringLiteral("UTF8_STRING"), QByteArray("h\xc3\xa9llo"), plainText,
                QByteArray());
        addRows("UTF-8 text", QStringLiteral("text/plain;charset=utf-8"),
                QByteArray("grüße — ✓\nline 2"), plainText, QByteArray());
        // The Latin-1 byte e9 has to come back as the two UTF-8 bytes c3 a9, so this row needs an
        // expected value of its own.
        addRows("Latin-1 STRING becomes UTF-8", QStringLiteral("STRING"), QByteArray("caf\xe9"),
                plainText, QByteArray("caf\xc3\xa9"));
        addRows("HTML", htmlTarget, QByteArray("<b>bold</b>"), QString(PasteboardTypes::html),
                QByteArray());
        addRows("RTF", QStringLiteral("text/rtf"), QByteArray("{\\rtf1 hi}"),
                QString(PasteboardTypes::rtf), QByteArray());
        addRows("RTF as application/rtf", QStringLiteral("application/rtf"),
                QByteArray("{\\rtf1 hi}"), QString(PasteboardTypes::rtf), QByteArray());
        addRows("PNG bytes exact", QStringLiteral("image/png"), fixture("png_red_3x2.png"),
                QString(PasteboardTypes::png), QByteArray());
        // These bytes are no real picture, so the row passes only if the pasteboard hands images
        // on without decoding them.
        addRows("JPEG", QStringLiteral("image/jpeg"), QByteArray("\xff\xd8\xff\xe0 not really"),
                QString(PasteboardTypes::jpeg), QByteArray());
        // The length is given because the bytes contain NULs: without the 7, the array would end
        // after the "a".
        addRows("custom type with NUL bytes", QStringLiteral("application/x-stashwell-test"),
                QByteArray("a\0b\0\0c\xff", 7), QStringLiteral("application/x-stashwell-test"),
                QByteArray());
        addRows("8 MiB, the most kept", QStringLiteral("application/octet-stream"), eightMiB,
                QStringLiteral("application/octet-stream"), QByteArray());
    }

    void copiesOfOneTypeAreRead() {
        STASHWELL_DRIVER(other);
        QFETCH(QString, target);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QFETCH(QByteArray, expected);
        QVERIFY(!bytes.isEmpty());
        // Noted before the copy, because both the wait and the check for exactly one change are
        // measured from it.
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy({{target, bytes}}));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().changeCount(), before + 1);
        // Tests for null and not for empty, so that a row could still expect an empty result.
        QCOMPARE(other->pasteboard().items(),
                 oneItem({{type, expected.isNull() ? bytes : expected}}));
        // One request for the one target: nothing is asked for twice.
        QCOMPARE(other->asked(), QStringList{target});
    }

    void severalTypesAreOneItemInTheOwnersOrder_data() {
        backendRows("HTML and text");
    }

    void severalTypesAreOneItemInTheOwnersOrder() {
        STASHWELL_DRIVER(other);
        const qint64 before = other->pasteboard().changeCount();
        // TIMESTAMP stands between the two types to show that bookkeeping is neither asked for nor
        // presented, and that leaving it out does not disturb the order of the rest.
        QVERIFY(other->copy({{htmlTarget, "<i>rich</i>"},
                             {QStringLiteral("TIMESTAMP"), "bookkeeping"},
                             {textTarget, "rich"}}));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(),
                 oneItem({{QString(PasteboardTypes::html), "<i>rich</i>"}, {plainText, "rich"}}));
        QCOMPARE(other->asked(), (QStringList{htmlTarget, textTarget}));
    }

    void fileUrlsAreOneItemPerUri_data() {
        backendRows("two files");
    }

    void fileUrlsAreOneItemPerUri() {
        STASHWELL_DRIVER(other);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy({{QStringLiteral("text/uri-list"),
                              "file:///tmp/first%20file.txt\r\nfile:///tmp/b.png\r\n"},
                             {textTarget, "first file.txt"}}));
        QVERIFY(other->waitForRead(before));
        const QString fileUrl = PasteboardTypes::fileUrl;
        // The list holds two URIs and so makes two items. The text describes the whole copy and
        // goes with the first item only.
        QCOMPARE(other->pasteboard().items(),
                 (QList<PasteboardItem>{
                     {{{fileUrl, "file:///tmp/first%20file.txt"}, {plainText, "first file.txt"}}},
                     {{{fileUrl, "file:///tmp/b.png"}}}}));
    }

    void secretCopyIsNeverRead_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<Offer>>("offers");
        const Offer password{textTarget, "hunter2"};
        // Starts with the right word but is six bytes over the limit, so the hint cannot be read
        // in full and the copy has to count as secret.
        const QByteArray tooLarge = "secret" + QByteArray(Pasteboard::maxPayloadBytes, ' ');
        addRows("the hint says secret", QList<Offer>{{hint, "secret"}, password});
        // The owner's order must not matter: a reader that went through the list from the top
        // would have fetched the password before it saw the hint.
        addRows("the hint is listed after the text", QList<Offer>{password, {hint, "secret"}});
        addRows("the hint is refused", QList<Offer>{{hint, "secret", Answer::Refusal}, password});
        addRows("the hint is never answered",
                QList<Offer>{{hint, "secret", Answer::None}, password});
        addRows("the hint comes after the step limit",
                QList<Offer>{{hint, "secret", Answer::AfterTheStep}, password});
        addRows("the hint is empty", QList<Offer>{{hint, ""}, password});
        addRows("the hint is over the size limit", QList<Offer>{{hint, tooLarge}, password});
    }

    // A copy that offers the password manager's hint is secret unless the hint is read and
    // says otherwise: the hint is asked for first and alone, and the rest never.
    void secretCopyIsNeverRead() {
        STASHWELL_DRIVER(other);
        QFETCH(QList<Offer>, offers);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy(offers));
        // In some rows the hint is answered late or not at all, so the wait has to outlast the
        // limit of one step.
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(), secretCopy);
        // The password was never requested, so its bytes did not leave the owner. Checking the
        // items alone would not show that.
        QCOMPARE(other->asked(), QStringList{hint});
    }

    void copyWithAHintThatIsNotSecretIsRead_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("hintValue");
        addRows("public", QByteArray("public"));
        // The hint has to be compared as a whole value, since a search for the word would find
        // "secret" in "not-secret".
        addRows("secret as part of a word", QByteArray("not-secret"));
    }

    void copyWithAHintThatIsNotSecretIsRead() {
        STASHWELL_DRIVER(other);
        QFETCH(QByteArray, hintValue);
        const qint64 before = other->pasteboard().changeCount();
        // The hint is offered last, yet the requests below begin with it: it is read first even
        // when it then allows the rest.
        QVERIFY(other->copy({{textTarget, "public words"}, {hint, hintValue}}));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(),
                 oneItem({{QString(PasteboardTypes::plainText), "public words"}}));
        QCOMPARE(other->asked(), (QStringList{hint, textTarget}));
    }

    void sizeLimitHoldsPerType_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<bool>("kept");
        addRows("exactly 8 MiB is kept", Pasteboard::maxPayloadBytes, true);
        addRows("one byte more is left out", Pasteboard::maxPayloadBytes + 1, false);
    }

    void sizeLimitHoldsPerType() {
        STASHWELL_DRIVER(other);
        QFETCH(qsizetype, size);
        QFETCH(bool, kept);
        const QByteArray big(size, 'x');
        const QString bigTarget = QStringLiteral("application/x-big");
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy({{textTarget, "small"}, {bigTarget, big}}));
        QVERIFY(other->waitForRead(before));
        // A type left out keeps its place, without bytes; the other types stay.
        QCOMPARE(
            other->pasteboard().items(),
            oneItem({{plainText, "small"}, {bigTarget, kept ? std::optional(big) : std::nullopt}}));
        // The type that is too large is no image, so no image size is reported for it.
        QCOMPARE(other->pasteboard().oversizedImageBytes(), 0);
    }

    void typesPastWhatOneCopyMayHoldAreLeftOut_data() {
        backendRows("seven full types, the rest, one too many, a small one");
    }

    // An owner may offer any number of large types: together they may hold what one copy
    // may, the type that would pass it is left out, and a later one that still fits is read.
    void typesPastWhatOneCopyMayHoldAreLeftOut() {
        STASHWELL_DRIVER(other);
        constexpr qsizetype full = Pasteboard::maxPayloadBytes;
        // One less than the number of full types that fit. If the limit of a copy is eight times
        // that of a type, this is 8 - 1 = 7, the number in the row's name.
        constexpr int fullTypes = int(Pasteboard::maxCopyBytes / full) - 1;
        const QByteArray fullBytes(full, 'f');
        // Leaves exactly 16 bytes of the copy's limit free. This relies on that limit being a
        // whole multiple of the limit of one type; with a larger remainder this type would be over
        // its own limit.
        const QByteArray restBytes(Pasteboard::maxCopyBytes - fullTypes * full - 16, 'r');
        QList<Offer> offers;
        QList<Entry> expected;
        for (int i = 0; i < fullTypes; ++i) {
            const QString target = QStringLiteral("application/x-full-%1").arg(i);
            offers.append({target, fullBytes});
            expected.append({target, fullBytes});
        }
        offers.append({QStringLiteral("application/x-rest"), restBytes});
        expected.append({QStringLiteral("application/x-rest"), restBytes});
        // Within the limit of one type, but only 16 bytes of the copy are left, so it keeps its
        // place without bytes.
        offers.append({QStringLiteral("application/x-one-too-many"), fullBytes});
        expected.append({QStringLiteral("application/x-one-too-many"), std::nullopt});
        // Sixteen bytes fill the copy to its limit exactly. They are read only if the type left
        // out before them was not counted.
        offers.append({QStringLiteral("application/x-small"), "0123456789abcdef"});
        expected.append({QStringLiteral("application/x-small"), "0123456789abcdef"});

        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy(offers));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(), oneItem(expected));
    }

    void typeNeverAnsweredIsGivenUpAfterOneStep_data() {
        backendRows("text never answered, HTML answered");
    }

    // The main thread goes on meanwhile; the other types are read.
    void typeNeverAnsweredIsGivenUpAfterOneStep() {
        STASHWELL_DRIVER(other);
        // Made before the copy, so that it sees the longest stretch without events during the
        // whole read.
        EventLoopWatch watch;
        QElapsedTimer sinceCopy;
        const qint64 before = other->pasteboard().changeCount();
        sinceCopy.start();
        QVERIFY(other->copy({{textTarget, "never", Answer::None}, {htmlTarget, "<p>html</p>"}}));
        QVERIFY(other->waitForRead(before));
        // The in-memory pasteboard need not spend real time on a silent owner. For the others, a
        // shorter time would mean that the owner was given up before its step was over.
        if (!dynamic_cast<FakeDriver *>(other))
            QVERIFY2(sinceCopy.elapsed() >= PasteboardDriver::limits.step.count(),
                     qPrintable(QString::number(sinceCopy.elapsed())));
        // The silent type keeps its place without bytes, just as one that is too large does.
        QCOMPARE(
            other->pasteboard().items(),
            oneItem({{plainText, std::nullopt}, {QString(PasteboardTypes::html), "<p>html</p>"}}));
        // A read that blocked the main thread would show as a gap about as long as the step.
        QVERIFY2(watch.longestGapMs() < 500, qPrintable(QString::number(watch.longestGapMs())));
    }

    void newerCopyAbandonsAReadThatWaits_data() {
        backendRows("a silent owner, then another");
    }

    void newerCopyAbandonsAReadThatWaits() {
        STASHWELL_DRIVER(other);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy({{textTarget, "never", Answer::None}}));
        // Waits until the first copy has been noticed. If the second came sooner, the first might
        // never be seen and the count below would be one short.
        QTRY_VERIFY(other->pasteboard().changeCount() > before);
        QVERIFY(other->copy({{textTarget, "after the silent one"}}));
        // Read well before the silent owner's step is over.
        QTRY_COMPARE_WITH_TIMEOUT(other->pasteboard().items(),
                                  oneItem({{plainText, "after the silent one"}}),
                                  int(PasteboardDriver::limits.step.count() / 2));
        // The read of the silent owner has to be over as well, not merely overtaken.
        QVERIFY(!other->pasteboard().isReading());
        // Both copies count, including the one whose read was abandoned.
        QCOMPARE(other->pasteboard().changeCount(), before + 2);
    }

    void ownerThatExitsLeavesNoItems_data() {
        backendRows("text");
    }

    void ownerThatExitsLeavesNoItems() {
        STASHWELL_DRIVER(other);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy({{textTarget, "short-lived"}}));
        QVERIFY(other->waitForRead(before));
        other->endOwner();
        // The owner's exit is a change of its own, so the second wait starts from the count that
        // the copy reached.
        QVERIFY(other->waitForRead(before + 1));
        QCOMPARE(other->pasteboard().changeCount(), before + 2);
        // Nothing of the earlier read is kept once the owner is gone: the list is empty and holds
        // no item without types.
        QCOMPARE(other->pasteboard().items(), QList<PasteboardItem>());
    }

    void ownWriteIsReadByOthersAndIsNoChange_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<PasteboardItem>>("items");
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("expected");
        const QByteArray png = fixture("png_red_3x2.png");
        // The items of every row carry the marker, as the test looks for it among the targets
        // other clients see.
        addRows("text", QList<PasteboardItem>{{{{plainText, "armed text"}, marker}}}, textTarget,
                QByteArray("armed text"));
        addRows(
            "HTML beside text",
            QList<PasteboardItem>{
                {{{QString(PasteboardTypes::html), "<i>armed</i>"}, {plainText, "armed"}, marker}}},
            htmlTarget, QByteArray("<i>armed</i>"));
        addRows("PNG beside text",
                QList<PasteboardItem>{
                    {{{QString(PasteboardTypes::png), png}, {plainText, "a red image"}, marker}}},
                QStringLiteral("image/png"), png);
        // The length of 3 keeps the bytes around the NULs, which the literal alone would lose at
        // its first byte.
        addRows("custom type with NULs",
                QList<PasteboardItem>{
                    {{{QStringLiteral("application/x-stashwell-test"), QByteArray("\0\1\0", 3)},
                      marker}}},
                QStringLiteral("application/x-stashwell-test"), QByteArray("\0\1\0", 3));
        // A selection has one value per target, so the URLs of all items are joined in item order
        // into one list with a CRLF after each.
        addRows("file URLs of several items as one uri-list",
                QList<PasteboardItem>{{{{QString(PasteboardTypes::fileUrl), "file:///tmp/a.txt"},
                                        {plainText, "first item's text"},
                                        marker}},
                                      {{{QString(PasteboardTypes::fileUrl), "file:///tmp/b.txt"},
                                        {plainText, "second item's text"},
                                        marker}}},
                QStringLiteral("text/uri-list"),
                QByteArray("file:///tmp/a.txt\r\nfile:///tmp/b.txt\r\n"));
        // Texts are not joined as URLs are: other clients get the first item's and not the
        // second's.
        addRows("the first item's text of several",
                QList<PasteboardItem>{{{{plainText, "first item's text"}, marker}},
                                      {{{plainText, "second item's text"}, marker}}},
                textTarget, QByteArray("first item's text"));
    }

    void ownWriteIsReadByOthersAndIsNoChange() {
        STASHWELL_DRIVER(other);
        QFETCH(QList<PasteboardItem>, items);
        QFETCH(QString, target);
        QFETCH(QByteArray, expected);
        const qint64 before = other->pasteboard().changeCount();
        other->pasteboard().writeItems(items);
        // Moved once, inside the write.
        QCOMPARE(other->pasteboard().changeCount(), before + 1);
        // Compared before the event loop has run, so the items have to be in place when writeItems
        // returns.
        QCOMPARE(other->pasteboard().items(), items);
        QVERIFY(!other->pasteboard().isReading());
        // Another client learns of the new owner through the display server, so its paste may need
        // several attempts.
        QTRY_COMPARE(other->paste(target), std::optional<QByteArray>(expected));
        // The marker holds no bytes, but its name still has to be offered to other clients.
        QVERIFY(other->pasteTargets().contains(PasteboardTypes::internalMarker));
        // Serving other clients, and the notice of the write, are no change.
        settle(other);
        // Checked a second time because the display server reports the program's own write back to
        // it, and that notice must not be taken for another client's copy.
        QCOMPARE(other->pasteboard().changeCount(), before + 1);
        QCOMPARE(other->pasteboard().items(), items);
    }

    void ownWritesAndClearsMoveTheCountOnceEach_data() {
        backendRows("after another client's copy");
    }

    void ownWritesAndClearsMoveTheCountOnceEach() {
        STASHWELL_DRIVER(other);
        // After another client's copy, whose time is later than any of the program's own.
        const qint64 copied = other->pasteboard().changeCount();
        QVERIFY(other->copy({{textTarget, "someone else's"}}));
        QVERIFY(other->waitForRead(copied));
        const qint64 before = other->pasteboard().changeCount();
        // The same item is written each time, so a count that moved only when the content differed
        // would fall short below.
        const PasteboardItem text{{{plainText, "own"}, marker}};
        other->pasteboard().writeItems({text});
        other->pasteboard().writeItems({text});
        other->pasteboard().clearContents();
        other->pasteboard().clearContents();
        other->pasteboard().writeItems({text});
        // Three writes and two clears make five, including the second write of equal items and the
        // clear of an already empty pasteboard.
        QCOMPARE(other->pasteboard().changeCount(), before + 5);
        settle(other);
        // The notices of five quick changes arrive late and together; none may add to the count or
        // start a read that replaces the last write.
        QCOMPARE(other->pasteboard().changeCount(), before + 5);
        QVERIFY(!other->pasteboard().isReading());
        QCOMPARE(other->pasteboard().items(), QList<PasteboardItem>{text});
        QTRY_COMPARE(other->paste(textTarget), std::optional<QByteArray>("own"));
    }

    void clearingIsOneChange_data() {
        backendRows("after another client's copy");
    }

    void clearingIsOneChange() {
        STASHWELL_DRIVER(other);
        const qint64 copied = other->pasteboard().changeCount();
        QVERIFY(other->copy({{textTarget, "to be cleared"}}));
        QVERIFY(other->waitForRead(copied));
        const qint64 before = other->pasteboard().changeCount();
        other->pasteboard().clearContents();
        QCOMPARE(other->pasteboard().changeCount(), before + 1);
        QCOMPARE(other->pasteboard().items(), QList<PasteboardItem>());
        // Other clients have to see the clear too: no target is offered any more, not even the
        // marker.
        QTRY_COMPARE(other->pasteTargets(), QStringList());
        settle(other);
        QCOMPARE(other->pasteboard().changeCount(), before + 1);
    }

    void largeImageIsReadInAFormThatFits_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<Offer>>("offers");
        QTest::addColumn<QList<Entry>>("expected");
        QTest::addColumn<QStringList>("asked");
        // The size to be reported for an image that fitted in no form, or 0 where there is nothing
        // to report.
        QTest::addColumn<qsizetype>("oversized");
        const QByteArray largePng(Pasteboard::maxPayloadBytes + 1024 * 1024, 'p');
        const QByteArray largeJpeg(Pasteboard::maxPayloadBytes + 1, 'j');
        const QByteArray jpeg("\xff\xd8\xff\xe0 a photo");
        const QByteArray tiff("II*\0 a photo");
        const QByteArray html("<img src=\"photo.png\">");
        // The PNG that is left out stays in the expected items without bytes, even where another
        // form takes over.
        const Entry pngLeftOut{QString(PasteboardTypes::png), std::nullopt};
        const QString pngTarget = QStringLiteral("image/png");
        const QString jpegTarget = QStringLiteral("image/jpeg");
        const QString tiffTarget = QStringLiteral("image/tiff");
        // The zero is written as qsizetype(0) because a plain 0 is an int, which does not match
        // the type of the column.
        addRows("a JPEG in place of a PNG over the limit",
                QList<Offer>{{pngTarget, largePng}, {jpegTarget, jpeg}},
                QList<Entry>{pngLeftOut, {QString(PasteboardTypes::jpeg), jpeg}},
                QStringList{pngTarget, jpegTarget}, qsizetype(0));
        // The HTML is read in its place before the images, and the JPEG is asked for only after
        // the PNG turned out too large.
        addRows("a browser's image: the tag, and a JPEG in place of the PNG",
                QList<Offer>{{htmlTarget, html}, {pngTarget, largePng}, {jpegTarget, jpeg}},
                QList<Entry>{{QString(PasteboardTypes::html), html},
                             pngLeftOut,
                             {QString(PasteboardTypes::jpeg), jpeg}},
                QStringList{htmlTarget, pngTarget, jpegTarget}, qsizetype(0));
        // The TIFF is offered first but asked for last, since it is only needed once the PNG and
        // the JPEG have failed. The items follow the requests, not the offer, and the JPEG that
        // did not fit leaves no entry, unlike the PNG.
        addRows("a TIFF where the JPEG is over the limit too",
                QList<Offer>{{tiffTarget, tiff}, {pngTarget, largePng}, {jpegTarget, largeJpeg}},
                QList<Entry>{pngLeftOut, {QString(PasteboardTypes::tiff), tiff}},
                QStringList{pngTarget, jpegTarget, tiffTarget}, qsizetype(0));
        // The size reported is that of the PNG, 1 MiB over the limit, and not that of the JPEG,
        // one byte over.
        addRows("no form that fits", QList<Offer>{{pngTarget, largePng}, {jpegTarget, largeJpeg}},
                QList<Entry>{pngLeftOut}, QStringList{pngTarget, jpegTarget}, largePng.size());
        // Text that was read does not make up for the lost image, so the size is still reported.
        addRows("only a PNG over the limit, beside text",
                QList<Offer>{{pngTarget, largePng}, {textTarget, "photo.png"}},
                QList<Entry>{pngLeftOut, {QString(PasteboardTypes::plainText), "photo.png"}},
                QStringList{pngTarget, textTarget}, largePng.size());
        // The PNG was read, so a JPEG made from the same image would add nothing and the owner is
        // spared the conversion.
        addRows("a PNG that fits: its conversions are not asked for",
                QList<Offer>{{pngTarget, "small png"}, {jpegTarget, jpeg}},
                QList<Entry>{{QString(PasteboardTypes::png), "small png"}}, QStringList{pngTarget},
                qsizetype(0));
    }

    // The limit of one representation holds for images too, but an image the owner offers
    // in a form that fits is not lost; one that fits in no form is told of, with its size.
    void largeImageIsReadInAFormThatFits() {
        STASHWELL_DRIVER(other);
        QFETCH(QList<Offer>, offers);
        QFETCH(QList<Entry>, expected);
        QFETCH(QStringList, asked);
        QFETCH(qsizetype, oversized);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy(offers));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(), oneItem(expected));
        // The order of the requests shows that smaller forms were tried only after larger ones had
        // failed; the items alone would not tell.
        QCOMPARE(other->asked(), asked);
        QCOMPARE(other->pasteboard().oversizedImageBytes(), oversized);
    }
};

// Unlike a guiless main, this one creates a GUI application, so a platform plugin has to be able
// to start.
QTEST_MAIN(TestPasteboardContract)
#include "tst_pasteboardcontract.moc"
