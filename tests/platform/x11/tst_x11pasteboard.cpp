#include "model/PasteboardTypes.h"
#include "platform/x11/SelectionReader.h"
#include "platform/x11/X11Pasteboard.h"
#include "support/ClipboardClients.h"
#include "support/EventLoopWatch.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Entry = PasteboardItem::Entry;

namespace {

QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool allBytesPresent(const QList<PasteboardItem> &items) {
    if (items.isEmpty())
        return false;
    for (const PasteboardItem &item : items)
        for (const Entry &entry : item.entries)
            if (!entry.data)
                return false;
    return true;
}

PasteboardItem item(const QList<Entry> &entries) {
    return PasteboardItem{entries};
}

// The largest the address space of this process has been, in bytes (VmPeak): a buffer
// reserved for a payload counts here even where its pages were never touched.
qint64 peakVirtualBytes() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmPeak:"))
            return line.mid(7).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

} // namespace

// Readable failure messages: types with the start of their bytes.
char *toString(const PasteboardItem &item) {
    QByteArray text = "[";
    for (const Entry &entry : item.entries)
        text += entry.type.toUtf8() + "=" +
                (entry.data ? '"' + entry.data->left(60).toPercentEncoding(" /:<>") + '"'
                            : QByteArray("absent")) +
                " ";
    return qstrdup(text + "]");
}

class TestX11Pasteboard : public QObject {
    Q_OBJECT
private:
    // Waits until the count has stood still for a moment, so that the changes of a
    // previous test (an owner ended in cleanup) do not count in this one.
    qint64 settledCount(const X11Pasteboard &pasteboard) {
        qint64 count = pasteboard.changeCount();
        while (!QTest::qWaitFor([&] { return pasteboard.changeCount() != count; }, 300))
            return count;
        return settledCount(pasteboard);
    }

    X11Pasteboard *m_pasteboard = nullptr;
    // Limits that tests of the limits can wait out.
    static constexpr SelectionReadLimits shortLimits{std::chrono::milliseconds(2000),
                                                     std::chrono::milliseconds(5000)};

private Q_SLOTS:
    void init() { m_pasteboard = new X11Pasteboard(this); }
    void cleanup() { delete m_pasteboard; }

    void readsWhatAnotherApplicationCopied_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("expected");

        QByteArray eightMiB(Pasteboard::maxPayloadBytes, Qt::Uninitialized);
        for (qsizetype i = 0; i < eightMiB.size(); ++i)
            eightMiB[i] = char((i * 7 + i / 4096) & 0xff);

        QTest::newRow("utf-8 text") << "UTF8_STRING" << QByteArray("h\xc3\xa9llo w\xc3\xb6rld")
                                    << QString(PasteboardTypes::plainText) << QByteArray();
        QTest::newRow("plain text mime")
            << "text/plain;charset=utf-8" << QByteArray("line 1\nline 2")
            << QString(PasteboardTypes::plainText) << QByteArray();
        QTest::newRow("latin-1 STRING becomes utf-8")
            << "STRING" << QByteArray("caf\xe9") << QString(PasteboardTypes::plainText)
            << QByteArray("caf\xc3\xa9");
        QTest::newRow("html") << "text/html" << QByteArray("<b>bold</b>")
                              << QString(PasteboardTypes::html) << QByteArray();
        QTest::newRow("rtf") << "text/rtf" << QByteArray("{\\rtf1 hi}")
                             << QString(PasteboardTypes::rtf) << QByteArray();
        QTest::newRow("application rtf") << "application/rtf" << QByteArray("{\\rtf1 hi}")
                                         << QString(PasteboardTypes::rtf) << QByteArray();
        QTest::newRow("png bytes exact")
            << "image/png" << fixture(QStringLiteral("png_red_3x2.png"))
            << QString(PasteboardTypes::png) << QByteArray();
        QTest::newRow("jpeg") << "image/jpeg" << QByteArray("\xff\xd8\xff\xe0 not really")
                              << QString(PasteboardTypes::jpeg) << QByteArray();
        QTest::newRow("custom type with NUL bytes")
            << "application/x-stashwell-test" << QByteArray("a\0b\0\0c", 6)
            << "application/x-stashwell-test" << QByteArray();
        QTest::newRow("8 MiB payload, the most kept, through INCR")
            << "application/octet-stream" << eightMiB << "application/octet-stream" << QByteArray();
    }

    void readsWhatAnotherApplicationCopied() {
        QFETCH(QString, target);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QFETCH(QByteArray, expected);
        QVERIFY(!bytes.isEmpty());
        const qint64 before = settledCount(*m_pasteboard);

        ClipboardOwner xclip;
        xclip.startXclip(target, bytes);

        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(allBytesPresent(m_pasteboard->items()), 10000);
        QCOMPARE(m_pasteboard->items(),
                 QList<PasteboardItem>{item({{type, expected.isNull() ? bytes : expected}})});
        QCOMPARE(m_pasteboard->changeCount(), before + 1);
    }

    void offersSeveralTypesAsOneItemWithoutBookkeepingTargets() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner owner;
        QVERIFY(owner.startTool(
            {QStringLiteral("text/plain=hello"), QStringLiteral("text/html=<b>hello</b>")}));

        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_VERIFY(allBytesPresent(m_pasteboard->items()));
        const QList<PasteboardItem> items = m_pasteboard->items();
        QCOMPARE(items.size(), 1);
        // Qt offers the text under six targets and adds TARGETS, MULTIPLE, TIMESTAMP
        // and SAVE_TARGETS; one plain-text type and the HTML remain.
        QList<Entry> sorted = items[0].entries;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Entry &a, const Entry &b) { return a.type < b.type; });
        QCOMPARE(sorted, (QList<Entry>{{QString(PasteboardTypes::html), "<b>hello</b>"},
                                       {QString(PasteboardTypes::plainText), "hello"}}));
    }

    void ownerThatExitsLeavesNoItems() {
        ClipboardOwner xclip;
        xclip.startXclip(QStringLiteral("UTF8_STRING"), "short-lived");
        QTRY_VERIFY(allBytesPresent(m_pasteboard->items()));
        const qint64 owned = m_pasteboard->changeCount();

        xclip.end();

        QTRY_COMPARE(m_pasteboard->changeCount(), owned + 1);
        QTest::qWait(300);
        QCOMPARE(m_pasteboard->items(), QList<PasteboardItem>());
    }

    void primarySelectionDoesNotMoveTheCount() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner primary;
        primary.startXclip(QStringLiteral("UTF8_STRING"), "selected text",
                           QStringLiteral("primary"));
        QTest::qWait(500);
        QCOMPARE(m_pasteboard->changeCount(), before);

        ClipboardOwner clipboard;
        clipboard.startXclip(QStringLiteral("UTF8_STRING"), "copied text");
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_COMPARE(
            m_pasteboard->items(),
            QList<PasteboardItem>{item({{QString(PasteboardTypes::plainText), "copied text"}})});
    }

    void ownWriteMovesTheCountOnceAndIsReadableTypeByType() {
        const QByteArray png = fixture(QStringLiteral("png_red_3x2.png"));
        const QByteArray custom("x\0y\0z", 5);
        const QList<PasteboardItem> written{item({
            {QString(PasteboardTypes::plainText), "armed text"},
            {QString(PasteboardTypes::html), "<i>armed</i>"},
            {QString(PasteboardTypes::png), png},
            {QStringLiteral("application/x-stashwell-test"), custom},
            {QString(PasteboardTypes::internalMarker), QByteArray()},
        })};
        const qint64 before = settledCount(*m_pasteboard);

        m_pasteboard->writeItems(written);

        QCOMPARE(m_pasteboard->changeCount(), before + 1);
        QCOMPARE(m_pasteboard->items(), written);
        QCOMPARE(readWithXclip({}), QByteArray("armed text"));
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("text/plain")}),
                 QByteArray("armed text"));
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("UTF8_STRING")}),
                 QByteArray("armed text"));
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("text/html")}),
                 QByteArray("<i>armed</i>"));
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("image/png")}), png);
        QCOMPARE(
            readWithXclip({QStringLiteral("-t"), QStringLiteral("application/x-stashwell-test")}),
            custom);
        const QList<QByteArray> targets =
            readWithXclip({QStringLiteral("-t"), QStringLiteral("TARGETS")})
                .value_or("")
                .split('\n');
        QVERIFY(targets.contains(QByteArray(PasteboardTypes::internalMarker.data())));
        // Serving the readers above is no change of the clipboard.
        QCOMPARE(m_pasteboard->changeCount(), before + 1);
    }

    void clearContentsMovesTheCountOnceAndEmptiesTheClipboard() {
        m_pasteboard->writeItems({item({{QString(PasteboardTypes::plainText), "to be cleared"}})});
        const qint64 before = settledCount(*m_pasteboard);

        m_pasteboard->clearContents();

        QCOMPARE(m_pasteboard->changeCount(), before + 1);
        QCOMPARE(m_pasteboard->items(), QList<PasteboardItem>());
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("TARGETS")}), std::nullopt);
        QCOMPARE(settledCount(*m_pasteboard), before + 1);
    }

    void fileUrlsAreOneItemPerUri() {
        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral(
            "text/uri-list=file:///tmp/first%20file.txt\r\nfile:///tmp/second.png\r\n")}));
        QTRY_VERIFY(allBytesPresent(m_pasteboard->items()));
        const QList<PasteboardItem> items = m_pasteboard->items();
        // Qt, as the owner, adds text/x-moz-url and plain text to the first item.
        QCOMPARE(items.size(), 2);
        QCOMPARE(items[0].entries.first(),
                 (Entry{QString(PasteboardTypes::fileUrl), "file:///tmp/first%20file.txt"}));
        QCOMPARE(items[1], item({{QString(PasteboardTypes::fileUrl), "file:///tmp/second.png"}}));
    }

    void fileUrlsOfSeveralItemsAreWrittenAsOneUriList() {
        const QByteArray marker;
        m_pasteboard->writeItems({
            item({{QString(PasteboardTypes::fileUrl), "file:///tmp/a.txt"},
                  {QString(PasteboardTypes::plainText), "first item's text"},
                  {QString(PasteboardTypes::internalMarker), marker}}),
            item({{QString(PasteboardTypes::fileUrl), "file:///tmp/b.txt"},
                  {QString(PasteboardTypes::plainText), "second item's text"},
                  {QString(PasteboardTypes::internalMarker), marker}}),
        });
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("text/uri-list")}),
                 QByteArray("file:///tmp/a.txt\r\nfile:///tmp/b.txt\r\n"));
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("text/plain")}),
                 QByteArray("first item's text"));
    }

    void secretCopyIsPresentedAsOwnContent() {
        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral("x-kde-passwordManagerHint=secret"),
                                 QStringLiteral("text/plain=hunter2")}));
        const PasteboardItem markerOnly = item({{QString(PasteboardTypes::internalMarker), ""}});
        QTRY_COMPARE(m_pasteboard->items(), QList<PasteboardItem>{markerOnly});
        QTest::qWait(300);
        QCOMPARE(m_pasteboard->items(), QList<PasteboardItem>{markerOnly});
    }

    void copyWithANonSecretHintIsReadAsUsual() {
        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral("x-kde-passwordManagerHint=none"),
                                 QStringLiteral("text/plain=public words")}));
        QTRY_VERIFY(allBytesPresent(m_pasteboard->items()));
        QCOMPARE(
            m_pasteboard->items(),
            QList<PasteboardItem>{item({{QString(PasteboardTypes::plainText), "public words"}})});
    }

    // The hint's answer starts an incremental transfer whose first chunk never comes: the
    // copy is as secret as one whose hint says so, and its text is never asked for.
    void hintWhoseTransferNeverStartsKeepsTheCopySecret() {
        delete m_pasteboard;
        m_pasteboard = new X11Pasteboard(shortLimits, this);
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral("--exact"),
                                 QStringLiteral("--incr=x-kde-passwordManagerHint:6:6:600000"),
                                 QStringLiteral("text/plain=hunter2")}));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pasteboard->isReading(), 10000);
        QCOMPARE(m_pasteboard->items(),
                 QList<PasteboardItem>{item({{QString(PasteboardTypes::internalMarker), ""}})});
        QCOMPARE(owner.askedTargets(), (QStringList{QStringLiteral("TARGETS"),
                                                    QStringLiteral("x-kde-passwordManagerHint")}));
    }

    // Every request names the time at which the owner took the clipboard, so that an owner
    // can refuse one meant for an earlier owner (ICCCM: CurrentTime is not to be used).
    void requestsCarryTheTimeTheOwnerTookTheClipboard() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral("--exact"), QStringLiteral("text/plain=timed"),
                                 QStringLiteral("text/html=<i>timed</i>")}));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_VERIFY(allBytesPresent(m_pasteboard->items()));
        QTRY_VERIFY(owner.ownedAt().has_value());
        QCOMPARE(owner.askedTargets(),
                 (QStringList{QStringLiteral("TARGETS"), QStringLiteral("text/plain"),
                              QStringLiteral("text/html")}));
        const QList<quint32> times = owner.requestTimes();
        QCOMPARE(times, QList<quint32>(times.size(), *owner.ownedAt()));
        QVERIFY(*owner.ownedAt() != XCB_CURRENT_TIME);
    }

    // Copies in quick succession, while the main thread is busy: the reader has asked one
    // owner for its targets when a password manager takes the clipboard. Nothing meant for
    // the first owner may reach the second: its text is never asked for.
    void secretCopyDuringTheReadOfAnotherIsNeverRead() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner first;
        QVERIFY(first.startTool({QStringLiteral("--exact"),
                                 QStringLiteral("--answer-late=TARGETS:1000"),
                                 QStringLiteral("text/plain=first copy")}));
        QTRY_VERIFY(first.askedTargets().contains(QStringLiteral("TARGETS")));
        ClipboardOwner secret;
        const bool textAsked = secret.startToolAndAwaitRequestWhileBusy(
            {QStringLiteral("--exact"), QStringLiteral("x-kde-passwordManagerHint=secret"),
             QStringLiteral("text/plain=hunter2")},
            QStringLiteral("text/plain"), 2500);
        QVERIFY2(!textAsked, qPrintable(secret.askedTargets().join(u' ')));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 2);
        QTRY_VERIFY(!m_pasteboard->isReading());
        QCOMPARE(m_pasteboard->items(),
                 QList<PasteboardItem>{item({{QString(PasteboardTypes::internalMarker), ""}})});
        QVERIFY(!secret.askedTargets().contains(QStringLiteral("text/plain")));
    }

    // An owner may list any number of targets. A list of 300,000 made-up atoms holds up
    // neither the copy that lists them nor the next one.
    void hugeListOfTargetsHoldsUpNothing() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner flood;
        QVERIFY(flood.startTool({QStringLiteral("--exact"), QStringLiteral("--many-targets=300000"),
                                 QStringLiteral("text/plain=listed first")}));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_COMPARE(
            m_pasteboard->items(),
            QList<PasteboardItem>{item({{QString(PasteboardTypes::plainText), "listed first"}})});
        QVERIFY(!m_pasteboard->isReading());

        ClipboardOwner next;
        next.startXclip(QStringLiteral("UTF8_STRING"), "the next copy");
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 2);
        QTRY_COMPARE(
            m_pasteboard->items(),
            QList<PasteboardItem>{item({{QString(PasteboardTypes::plainText), "the next copy"}})});
    }

    // An owner may invent new names of targets with every copy; the reader keeps only so
    // many of the names it has looked up.
    void namesOfTargetsKeptAreBounded() {
        std::atomic<qint64> lastRead{-1};
        qint64 changes = 0;
        // Calls queued to it die with it, after the reader's thread has ended.
        QObject context;
        std::unique_ptr<SelectionReader> reader;
        reader = std::make_unique<SelectionReader>(
            [&](qint64 changeCount, const SelectionContent &, bool complete) {
                if (complete)
                    lastRead = changeCount;
            },
            [&](xcb_window_t, bool) {
                QMetaObject::invokeMethod(
                    &context, [&] { reader->requestRead(++changes); }, Qt::QueuedConnection);
            });
        for (int copy = 0; copy < 3; ++copy) {
            QStringList offers{QStringLiteral("--exact"), QStringLiteral("text/plain=copy")};
            // Names that are no content: looked up, never asked for.
            for (int i = 0; i < 3000; ++i)
                offers.append(QStringLiteral("application/x-qt-invented-%1-%2=x").arg(copy).arg(i));
            ClipboardOwner owner;
            QVERIFY(owner.startTool(offers));
            QTRY_VERIFY(changes > 0 && lastRead == changes);
            QVERIFY2(reader->cachedAtomNames() <= SelectionReader::atomNamesKept,
                     qPrintable(QString::number(reader->cachedAtomNames())));
        }
    }

    void incrementalPayloadIsCutOffAtTheLimit_data() {
        QTest::addColumn<QString>("incremental");
        QTest::addColumn<bool>("kept");
        const QString limit = QString::number(Pasteboard::maxPayloadBytes);
        const QString pastLimit = QString::number(Pasteboard::maxPayloadBytes + 1);
        QTest::newRow("4 GiB announced, sent without end")
            << "application/x-flood:4294967295:262144:0" << false;
        QTest::newRow("1 KiB announced, one byte past the limit sent")
            << "application/x-flood:1024:262144:0:" + pastLimit << false;
        QTest::newRow("exactly the limit sent")
            << "application/x-flood:1024:262144:0:" + limit << true;
    }

    // An owner decides what it announces and what it sends: neither may make this process
    // set aside more than it keeps, and the limit stops the transfer, not the program.
    void incrementalPayloadIsCutOffAtTheLimit() {
        QFETCH(QString, incremental);
        QFETCH(bool, kept);
        const qint64 before = settledCount(*m_pasteboard);
        const qint64 peakBefore = peakVirtualBytes();

        ClipboardOwner owner;
        QVERIFY(owner.startTool({"--incr=" + incremental, QStringLiteral("text/plain=beside it")}));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pasteboard->isReading(), 20000);

        const QList<PasteboardItem> items = m_pasteboard->items();
        QCOMPARE(items.size(), 1);
        QHash<QString, std::optional<QByteArray>> byType;
        for (const Entry &entry : items[0].entries)
            byType.insert(entry.type, entry.data);
        QCOMPARE(byType.value(QString(PasteboardTypes::plainText)),
                 std::optional<QByteArray>("beside it"));
        QVERIFY(byType.contains(QStringLiteral("application/x-flood")));
        const std::optional<QByteArray> flood = byType.value(QStringLiteral("application/x-flood"));
        QCOMPARE(flood.has_value(), kept);
        if (kept)
            QCOMPARE(flood->size(), Pasteboard::maxPayloadBytes);
        // The payload itself and its copies between threads; nothing near what was announced.
        const qint64 grown = peakVirtualBytes() - peakBefore;
        QVERIFY2(grown < 256 * 1024 * 1024, qPrintable(QString::number(grown)));
    }

    void payloadPastTheLimitIsNotKept() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner xclip;
        xclip.startXclip(QStringLiteral("application/octet-stream"),
                         QByteArray(Pasteboard::maxPayloadBytes + 1, 'x'));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pasteboard->isReading(), 10000);
        QCOMPARE(m_pasteboard->items(),
                 QList<PasteboardItem>{item({{"application/octet-stream", std::nullopt}})});
    }

    // An owner may offer any number of large types: together they may hold what one copy
    // may, the type that would pass it is left out, and a later one that still fits is read.
    void typesPastWhatOneCopyMayHoldAreLeftOut() {
        constexpr qsizetype full = Pasteboard::maxPayloadBytes;
        constexpr int fullTypes = int(Pasteboard::maxCopyBytes / full) - 1;
        const qsizetype rest = Pasteboard::maxCopyBytes - fullTypes * full - 16;
        QTemporaryDir folder;
        const auto file = [&folder](const QString &name, const QByteArray &bytes) {
            QFile out(folder.filePath(name));
            return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size()
                       ? QStringLiteral("@") + out.fileName()
                       : QString();
        };
        const QByteArray fullBytes(full, 'f');
        const QByteArray restBytes(rest, 'r');
        const QString fullFile = file(QStringLiteral("full"), fullBytes);
        const QString restFile = file(QStringLiteral("rest"), restBytes);
        QVERIFY(!fullFile.isEmpty() && !restFile.isEmpty());

        QStringList offers;
        QList<Entry> expected;
        for (int i = 0; i < fullTypes; ++i) {
            offers.append(QStringLiteral("application/x-full-%1=").arg(i) + fullFile);
            expected.append({QStringLiteral("application/x-full-%1").arg(i), fullBytes});
        }
        offers.append(QStringLiteral("application/x-rest=") + restFile);
        expected.append({QStringLiteral("application/x-rest"), restBytes});
        offers.append(QStringLiteral("application/x-one-too-many=") + fullFile);
        expected.append({QStringLiteral("application/x-one-too-many"), std::nullopt});
        offers.append(QStringLiteral("application/x-small=0123456789abcdef"));
        expected.append({QStringLiteral("application/x-small"), QByteArray("0123456789abcdef")});

        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner owner;
        QVERIFY(owner.startTool(offers));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_VERIFY_WITH_TIMEOUT(!m_pasteboard->isReading(), 30000);
        QCOMPARE(m_pasteboard->items(), QList<PasteboardItem>{item(expected)});
    }

    void ownerThatNeverAnswersIsGivenUpAfterOneStep() {
        delete m_pasteboard;
        m_pasteboard = new X11Pasteboard(shortLimits, this);
        const qint64 before = settledCount(*m_pasteboard);
        EventLoopWatch watch;
        QElapsedTimer sinceCopy;
        ClipboardOwner owner;
        QVERIFY(
            owner.startTool({QStringLiteral("--never-answer"), QStringLiteral("text/plain=x")}));
        sinceCopy.start();
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QVERIFY(m_pasteboard->isReading());

        QTRY_VERIFY_WITH_TIMEOUT(!m_pasteboard->isReading(), 10000);
        QVERIFY2(sinceCopy.elapsed() >= shortLimits.step.count() - 500,
                 qPrintable(QString::number(sinceCopy.elapsed())));
        QCOMPARE(m_pasteboard->items(), QList<PasteboardItem>());
        QVERIFY2(watch.longestGapMs() < 500, qPrintable(QString::number(watch.longestGapMs())));
    }

    // Each chunk comes within the step's time, so only the deadline of the whole read ends
    // a transfer that never ends; the type is dropped, the others were read before it.
    void endlessTransferIsGivenUpAtTheDeadline() {
        delete m_pasteboard;
        m_pasteboard = new X11Pasteboard(shortLimits, this);
        const qint64 before = settledCount(*m_pasteboard);
        EventLoopWatch watch;
        QElapsedTimer sinceCopy;
        ClipboardOwner owner;
        QVERIFY(owner.startTool({QStringLiteral("text/plain=first"),
                                 QStringLiteral("--incr=application/x-trickle:100:10:1000")}));
        sinceCopy.start();
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);

        QTRY_VERIFY_WITH_TIMEOUT(!m_pasteboard->isReading(), 15000);
        QVERIFY2(sinceCopy.elapsed() >= shortLimits.wholeRead.count() - 500,
                 qPrintable(QString::number(sinceCopy.elapsed())));
        const QList<PasteboardItem> items = m_pasteboard->items();
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].entries.size(), 2);
        QVERIFY(items[0].entries.contains(Entry{QString(PasteboardTypes::plainText), "first"}));
        QVERIFY(items[0].entries.contains(
            Entry{QStringLiteral("application/x-trickle"), std::nullopt}));
        QVERIFY2(watch.longestGapMs() < 500, qPrintable(QString::number(watch.longestGapMs())));
    }

    void newerCopyAbandonsAReadThatWaits() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner silent;
        QVERIFY(
            silent.startTool({QStringLiteral("--never-answer"), QStringLiteral("text/plain=x")}));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTest::qWait(300);
        ClipboardOwner next;
        next.startXclip(QStringLiteral("UTF8_STRING"), "after the silent one");
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 2);
        QTRY_COMPARE_WITH_TIMEOUT(m_pasteboard->items(),
                                  QList<PasteboardItem>{item({{QString(PasteboardTypes::plainText),
                                                               "after the silent one"}})},
                                  3000);
        QVERIFY(!m_pasteboard->isReading());
    }

    void ownWritesAndClearsMoveTheCountOnceEach() {
        // After another application's copy, whose time is later than any Qt has seen
        // from its own windows.
        ClipboardOwner xclip;
        xclip.startXclip(QStringLiteral("UTF8_STRING"), "someone else's");
        QTRY_VERIFY(allBytesPresent(m_pasteboard->items()));
        const qint64 before = settledCount(*m_pasteboard);
        const PasteboardItem text = item({{QString(PasteboardTypes::plainText), "own"}});
        m_pasteboard->writeItems({text});
        m_pasteboard->writeItems({text});
        m_pasteboard->clearContents();
        m_pasteboard->clearContents();
        m_pasteboard->writeItems({text});
        QCOMPARE(m_pasteboard->changeCount(), before + 5);
        // The server's notices of these writes are no further changes.
        QCOMPARE(settledCount(*m_pasteboard), before + 5);
        QVERIFY(!m_pasteboard->isReading());
        QCOMPARE(m_pasteboard->items(), QList<PasteboardItem>{text});
        QCOMPARE(readWithXclip({}), QByteArray("own"));
    }

    // A text field's Copy goes through Qt's clipboard, not through this pasteboard: it is a
    // change like another application's, read like one.
    void copyThroughQtsClipboardIsAChange() {
        const qint64 before = settledCount(*m_pasteboard);
        QGuiApplication::clipboard()->setText(QStringLiteral("copied in a text field"));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);
        QTRY_COMPARE(m_pasteboard->items(),
                     QList<PasteboardItem>{
                         item({{QString(PasteboardTypes::plainText), "copied in a text field"}})});
        QCOMPARE(settledCount(*m_pasteboard), before + 1);
    }

    void stoppedOwnerLeavesTypesWithoutBytesUntilItResumes() {
        const qint64 before = settledCount(*m_pasteboard);
        ClipboardOwner owner;
        QVERIFY(owner.startTool(
            {QStringLiteral("--stop-on-content-request"), QStringLiteral("text/plain=late text")}));
        QTRY_COMPARE(m_pasteboard->changeCount(), before + 1);

        const QList<PasteboardItem> typesOnly{
            item({{QString(PasteboardTypes::plainText), std::nullopt}})};
        QTRY_COMPARE(m_pasteboard->items(), typesOnly);
        QVERIFY(m_pasteboard->isReading());
        QFile status(QStringLiteral("/proc/%1/stat").arg(owner.pid()));
        QVERIFY(status.open(QIODevice::ReadOnly));
        QVERIFY(status.readAll().contains(") T "));
        // The main thread keeps answering while the owner is stopped.
        QTest::qWait(500);
        QCOMPARE(m_pasteboard->items(), typesOnly);
        QCOMPARE(m_pasteboard->changeCount(), before + 1);

        ::kill(pid_t(owner.pid()), SIGCONT);
        QTRY_COMPARE(
            m_pasteboard->items(),
            QList<PasteboardItem>{item({{QString(PasteboardTypes::plainText), "late text"}})});
        QVERIFY(!m_pasteboard->isReading());
    }
};

QTEST_MAIN(TestX11Pasteboard)
#include "tst_x11pasteboard.moc"
