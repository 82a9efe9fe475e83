#include "model/PasteboardTypes.h"
#include "platform/wayland/DataControlSession.h"
#include "platform/wayland/WaylandPasteboard.h"
#include "support/HeadlessSway.h"
#include "support/WaylandClients.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTimer>
#include <mutex>

namespace {

using Entry = PasteboardItem::Entry;
using Offers = QList<std::pair<QString, QByteArray>>;

const QString plainText = PasteboardTypes::plainText;

// Wraps the entries as the single item a capture should give. Comparing whole lists with it also
// fails on a second item or on entries in another order.
QList<PasteboardItem> oneItem(const QList<Entry> &entries) {
    return {PasteboardItem{entries}};
}

// Another client of the compositor, with a data-control connection of its own: it owns
// the clipboard with several types at once (wl-copy offers one), and tells which types
// readers asked it for.
class OtherClient {
public:
    // This client just offers data, so changes and snapshots are ignored. The sent callback
    // captures this and may run on the session's thread, which is why it takes the lock that
    // askedTypes takes.
    OtherClient()
        : m_session(DataControlSession::open({
              .changed = [](quint64) {},
              .published = [](const DataControlSession::Snapshot &) {},
              .sent =
                  [this](const QString &type) {
                      const std::lock_guard lock(m_mutex);
                      m_asked.append(type);
                  },
          })) {}

    // Opening the session can fail and leave null. copy() uses the pointer unchecked, so tests
    // verify isValid() before they call it.
    bool isValid() const { return m_session != nullptr; }
    void copy(const Offers &offers) { m_session->write(offers); }
    // Returns a copy made under the lock, so the caller can search it while further requests are
    // being recorded.
    QStringList askedTypes() {
        const std::lock_guard lock(m_mutex);
        return m_asked;
    }

private:
    std::mutex m_mutex;
    QStringList m_asked;
    // Declared last on purpose of order: members are destroyed in reverse, so the session and its
    // callback end before the mutex and the list that the callback uses.
    std::unique_ptr<DataControlSession> m_session;
};

} // namespace

// What is particular to the Wayland clipboard through data control, against a real
// compositor (headless sway) and real clients (wl-copy, wl-paste); what every backend does
// is in the pasteboard contract.
class TestWaylandPasteboard : public QObject {
    Q_OBJECT

    HeadlessSway sway;
    std::unique_ptr<WaylandPasteboard> pasteboard;

    // Waits for the next change of another client to be read completely.
    bool waitForCapture(qint64 countBefore) {
        // Both conditions are needed: isComplete() may still be true from the content before, and
        // a higher count alone does not say that the types have been read. Events are processed
        // while waiting, and after 10 seconds the result is false.
        return QTest::qWaitFor(
            [&] { return pasteboard->changeCount() > countBefore && pasteboard->isComplete(); },
            10000);
    }

private Q_SLOTS:
    void initTestCase() {
        STASHWELL_REQUIRE_SWAY(sway);
        // Set before init() opens the first pasteboard. Processes started later inherit the
        // variable, so they reach the same compositor.
        qputenv("WAYLAND_DISPLAY", sway.socket().toLocal8Bit());
    }

    void init() {
        pasteboard = WaylandPasteboard::create();
        QVERIFY(pasteboard);
        // Pins the protocol under test, so that the run can't pass by way of a different one.
        QCOMPARE(pasteboard->protocolName(), QStringLiteral("zwlr_data_control_manager_v1"));
    }

    // Without this the old pasteboard would live until the assignment in init(), which happens
    // after the next one has already been created.
    void cleanup() { pasteboard.reset(); }

    void contentAtStartIsNoChange() {
        WlCopy owner(QStringLiteral("text/plain"), "there before");
        // The text must be on the clipboard before the second pasteboard opens, or its arrival
        // would be a change rather than content at the start.
        QTRY_VERIFY(wlPaste(QStringLiteral("text/plain")) == QByteArray("there before"));
        // Replaces the pasteboard from init(), which was already open when the copy was made and
        // so can't show a count of 0 for it.
        pasteboard = WaylandPasteboard::create();
        QVERIFY(pasteboard);
        QTRY_VERIFY(pasteboard->isComplete());
        QCOMPARE(pasteboard->changeCount(), 0);
        const Entry there{plainText, QByteArray("there before")};
        QCOMPARE(pasteboard->items(), oneItem({there}));
    }

    // wl-copy offers a copy under aliases of its own.
    void wlCopysTextIsReadOnce_data() {
        QTest::addColumn<QString>("mimeType");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::newRow("text") << "text/plain" << QByteArray("hello from wl-copy") << plainText;
        QTest::newRow("UTF-8 text")
            << "text/plain;charset=utf-8" << QByteArray("grüße — ✓") << plainText;
        QTest::newRow("HTML") << "text/html" << QByteArray("<b>bold</b>")
                              << QString(PasteboardTypes::html);
    }

    void wlCopysTextIsReadOnce() {
        QFETCH(QString, mimeType);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QVERIFY(!bytes.isEmpty());
        const qint64 before = pasteboard->changeCount();
        WlCopy copy(mimeType, bytes);
        QVERIFY(waitForCapture(before));
        QCOMPARE(pasteboard->changeCount(), before + 1);
        const QList<PasteboardItem> items = pasteboard->items();
        QCOMPARE(items.size(), 1);
        // wl-copy offers text under its aliases too (UTF8_STRING, STRING, …); only the best
        // of them is read.
        QList<Entry> expected{Entry{type, bytes}};
        // It offers any text/* copy as plain text too.
        if (mimeType.startsWith(QLatin1String("text/")) && type != plainText)
            expected.append(Entry{plainText, bytes});
        QCOMPARE(items[0].entries, expected);
    }

    void typesBeyondSoManyAreNotLookedAt_data() {
        QTest::addColumn<bool>("hintAtTheEnd");
        QTest::newRow("made-up types") << false;
        QTest::newRow("made-up types, then a secret's hint") << true;
    }

    // Another client may offer any number of types: so many are looked at, and the
    // password manager's hint wherever it is.
    void typesBeyondSoManyAreNotLookedAt() {
        QFETCH(bool, hintAtTheEnd);
        OtherClient other;
        QVERIFY(other.isValid());
        Offers offers{{QStringLiteral("text/plain"), "offered first"}};
        // Short names, so that the offer fits the socket's buffer of the offering client.
        for (int i = 0; i < SelectionReadLimits().targets + 100; ++i)
            offers.append({QStringLiteral("x/%1").arg(i), QByteArray()});
        if (hintAtTheEnd)
            offers.append({QStringLiteral("x-kde-passwordManagerHint"), "secret"});
        const qint64 before = pasteboard->changeCount();
        other.copy(offers);
        // The end of a previous test's client may be a change of its own meanwhile.
        QTRY_VERIFY(pasteboard->changeCount() > before && pasteboard->isComplete() &&
                    !pasteboard->items().isEmpty());
        const QList<PasteboardItem> items = pasteboard->items();
        if (hintAtTheEnd) {
            QCOMPARE(items, oneItem({{PasteboardTypes::internalMarker, QByteArray()}}));
            QVERIFY(!other.askedTypes().contains(QStringLiteral("text/plain")));
            return;
        }
        QCOMPARE(items.size(), 1);
        QCOMPARE(items[0].entries.first(), (Entry{plainText, QByteArray("offered first")}));
        QCOMPARE(items[0].entries.size(), SelectionReadLimits().targets);

        const qint64 read = pasteboard->changeCount();
        WlCopy next(QStringLiteral("text/plain"), "the next copy");
        QVERIFY(waitForCapture(read));
        QCOMPARE(pasteboard->items(), oneItem({{plainText, QByteArray("the next copy")}}));
    }

    // Wayland readers ask for text under different names: own text is offered under each.
    void ownTextIsOfferedUnderTheTextTypes_data() {
        QTest::addColumn<QString>("mimeType");
        QTest::newRow("text/plain") << "text/plain";
        QTest::newRow("UTF-8 text") << "text/plain;charset=utf-8";
        QTest::newRow("UTF8_STRING, as XWayland asks") << "UTF8_STRING";
    }

    void ownTextIsOfferedUnderTheTextTypes() {
        QFETCH(QString, mimeType);
        const Entry marker{PasteboardTypes::internalMarker, QByteArray()};
        pasteboard->writeItems(oneItem({{plainText, QByteArray("armed ✓")}, marker}));
        // The compositor takes the new selection from the session's thread a moment later.
        QTRY_COMPARE(wlPaste(mimeType), std::optional<QByteArray>("armed ✓"));
    }

    void stalledSourceHoldsUpNothing() {
        // The owner stops before this program has read anything from it.
        WlCopy stalled(QStringLiteral("text/plain"), "never handed over");
        // Waits for the list of types rather than the text, since pasting the text would make the
        // owner hand it over.
        QTRY_VERIFY(wlPasteTypes().contains(QStringLiteral("text/plain")));
        stalled.stop();

        QElapsedTimer opening;
        opening.start();
        pasteboard = WaylandPasteboard::create();
        QVERIFY(pasteboard);
        QVERIFY2(opening.elapsed() < 1000, "opening waited for the stopped owner");
        // The main thread stays free while the session waits for the stopped owner.
        QElapsedTimer sinceTick;
        qint64 longestGap = 0;
        // Declared after the two variables its callback holds by reference, so it is destroyed
        // before them, also when a check returns early.
        QTimer tick;
        // restart() returns the time since the last tick. If the main thread were blocked for 700
        // ms, the next tick would record about 700 and fail the limit of 500.
        connect(&tick, &QTimer::timeout, this,
                [&] { longestGap = qMax(longestGap, sinceTick.restart()); });
        // Started before the timer, because restart() needs a clock that is already running.
        sinceTick.start();
        tick.start(10);
        QTest::qWait(1000);
        // Shows that the read was still pending during the measured second; otherwise the short
        // gaps would prove nothing.
        QVERIFY(!pasteboard->isComplete());
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));

        // A newer copy is read at once, without waiting out the stopped owner.
        const qint64 before = pasteboard->changeCount();
        WlCopy next(QStringLiteral("text/plain"), "copied after the stall");
        // isComplete() is false up to here, so it turning true is enough of a sign. The limit is
        // much shorter than in waitForCapture, because a long wait is the failure looked for.
        QVERIFY(QTest::qWaitFor([&] { return pasteboard->isComplete(); }, 1500));
        QCOMPARE(pasteboard->changeCount(), before + 1);
        const Entry text{plainText, QByteArray("copied after the stall")};
        QCOMPARE(pasteboard->items(), oneItem({text}));
        // The timer has kept running, so this also covers the switch to the newer copy.
        QVERIFY2(longestGap < 500, qPrintable(QString::number(longestGap)));
    }

    void readerThatStopsHoldsUpNobody() {
        const Entry marker{PasteboardTypes::internalMarker, QByteArray()};
        // Far more than pipes hold by default, so the transfer can't finish into their buffers.
        const Entry big{QStringLiteral("application/x-big"), QByteArray(4 * 1024 * 1024, 'b')};
        const Entry text{plainText, QByteArray("still served")};
        pasteboard->writeItems(oneItem({big, text, marker}));
        // A reader of the big type whose own output is never read: once the pipes have
        // filled, it takes nothing more.
        QProcess stalled;
        // sleep never reads its input, so wl-paste blocks on writing and in turn stops taking data
        // from the pasteboard.
        stalled.start(
            QStringLiteral("sh"),
            {QStringLiteral("-c"), QStringLiteral("wl-paste --type application/x-big | sleep 60")});
        QVERIFY(stalled.waitForStarted());
        QTest::qWait(500);
        QElapsedTimer served;
        served.start();
        QCOMPARE(wlPaste(QStringLiteral("text/plain")), std::optional<QByteArray>("still served"));
        // A second reader must get its data while the first transfer is still stuck.
        QVERIFY2(served.elapsed() < 2000, qPrintable(QString::number(served.elapsed())));
        stalled.kill();
        stalled.waitForFinished();
    }

    void stalledSourceIsGivenUp() {
        WlCopy stalled(QStringLiteral("text/plain"), "never handed over");
        QTRY_VERIFY(wlPasteTypes().contains(QStringLiteral("text/plain")));
        stalled.stop();
        pasteboard = WaylandPasteboard::create({std::chrono::milliseconds(1000)});
        QVERIFY(pasteboard);
        // After the step timeout the read ends with the type unread.
        QTRY_VERIFY_WITH_TIMEOUT(pasteboard->isComplete(), 10000);
        const Entry unread{plainText, std::nullopt};
        QCOMPARE(pasteboard->items(), oneItem({unread}));
    }
};

// Runs on a core application: the waits get their event loop, and Qt opens no clipboard of its own
// beside the one under test.
QTEST_GUILESS_MAIN(TestWaylandPasteboard)
#include "tst_waylandpasteboard.moc"
