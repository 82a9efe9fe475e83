#include "model/PasteboardTypes.h"
#include "platform/x11/SelectionReader.h"
#include "platform/x11/X11Pasteboard.h"
#include "support/ClipboardClients.h"
#include "support/EventLoopWatch.h"

#include <QClipboard>
#include <QGuiApplication>

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>
#include <sys/wait.h>
#include <unistd.h>

using Entry = PasteboardItem::Entry;

namespace {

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

// What is particular to the X11 clipboard: its Qt and xclip owners, the primary selection,
// the incremental transfers, timestamps, atoms and a stopped owner; what every backend does
// is in the pasteboard contract.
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

    // Qt serves the program's own text under every text target an X11 reader asks for.
    void ownTextIsOfferedUnderTheTextTargets_data() {
        QTest::addColumn<QStringList>("xclipArguments");
        QTest::newRow("xclip's default") << QStringList();
        QTest::newRow("text/plain")
            << QStringList{QStringLiteral("-t"), QStringLiteral("text/plain")};
        QTest::newRow("UTF8_STRING")
            << QStringList{QStringLiteral("-t"), QStringLiteral("UTF8_STRING")};
    }

    void ownTextIsOfferedUnderTheTextTargets() {
        QFETCH(QStringList, xclipArguments);
        m_pasteboard->writeItems(
            {item({{QString(PasteboardTypes::plainText), "armed ✓"},
                   {QString(PasteboardTypes::internalMarker), QByteArray()}})});
        QCOMPARE(readWithXclip(xclipArguments), QByteArray("armed ✓"));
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

    // A signal meant for an owner that is not running reaches nobody: sent to process id 0
    // it would reach this whole process group. Tried in a child that leads a group of its
    // own, which would then stop itself.
    void ownerThatIsNotRunningIsSentNoSignal() {
        const pid_t child = ::fork();
        if (child == 0) {
            ::setpgid(0, 0);
            {
                ClipboardOwner owner;
                owner.stop();
                owner.resume();
            }
            ::_exit(0);
        }
        QVERIFY(child > 0);
        int status = 0;
        pid_t waited = 0;
        QDeadlineTimer deadline(10000);
        while ((waited = ::waitpid(child, &status, WUNTRACED | WNOHANG)) == 0 &&
               !deadline.hasExpired())
            QThread::msleep(10);
        const bool exited = waited == child && WIFEXITED(status);
        if (!exited) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
        QVERIFY2(!(waited == child && WIFSTOPPED(status)), "the child stopped its own group");
        QVERIFY(exited && WEXITSTATUS(status) == 0);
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
