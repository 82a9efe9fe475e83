/*
 * Fires slots through HotSlotFirer with fakes for the store, pasteboard, key sender and clock. A
 * fire reads the slot's clip, puts it on the pasteboard or hands it to the FinaleArming, posts a
 * toast and, if keys can be sent, schedules the paste chord. Time moves only when a test advances
 * the scheduler, so the state before and after the delay can be checked exactly. Slots count from
 * 0 in calls and from 1 in toasts.
 */
#include "app/HotSlotFirer.h"
#include "model/PasteboardTypes.h"
#include "platform/FinaleArming.h"
#include "support/FakeServices.h"
#include "support/PayloadInFile.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Accepts every item and keeps it, so a test can see which clip was handed over. Returning true
// says the clip was taken, and the pasteboard is then left as it was.
class RecordingFinale final : public FinaleArming {
public:
    bool arm(const ClipboardItem &item) override {
        armed.append(item);
        return true;
    }
    QList<ClipboardItem> armed;
};

ClipboardItem textClip(const QString &text) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text.toUtf8()}},
                               800000000.0);
}

// The pasteboard type is what sets this clip apart from textClip() and sends it to arm().
ClipboardItem finaleClip() {
    return ClipboardItem::make(
        {{0, QString(PasteboardTypes::finaleClip), QByteArray("ENIGMA BINARY FILE music")}},
        800000000.0, QStringLiteral("Finale"));
}

// The hot-slot keys over the program's services, on fakes.
struct Rig : FakeServices {
    // Order matters here: the monitor takes the address of finale and the firer is built on the
    // monitor, so each has to be declared after what it uses. The other services come from the
    // base, which is constructed first.
    RecordingFinale finale;
    // The services' monitor, as the program builds it with its Finale bridge.
    ClipboardMonitor finaleMonitor{pasteboard, frontmost, store, clock, scheduler, &finale};
    HotSlotFirer firer{store, finaleMonitor, keySender, scheduler, notifications};
};

} // namespace

class TestHotSlotFirer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void toasts_data();
    void toasts();
    void emptySlotChangesNothing_data();
    void emptySlotChangesNothing();
    void trustedFireArmsAndPastesAfterTheDelay();
    void chordThatCouldNotBeTypedTakesBackThePastedToast();
    void fireWithoutPasteArmsAndSaysSo_data();
    void fireWithoutPasteArmsAndSaysSo();
    void finaleClipGoesToFinaleAndStillPastes();
    void unreadableClipIsReportedAndNotPasted();
};

void TestHotSlotFirer::toasts_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("empty");
    QTest::addColumn<QString>("pasted");
    QTest::addColumn<QString>("copied");

    QTest::newRow("first slot") << 0 << QStringLiteral("Slot 1 is empty")
                                << QStringLiteral("Slot 1 pasted")
                                << QStringLiteral("Slot 1 copied — press Ctrl+V");
    QTest::newRow("third slot") << 2 << QStringLiteral("Slot 3 is empty")
                                << QStringLiteral("Slot 3 pasted")
                                << QStringLiteral("Slot 3 copied — press Ctrl+V");
    QTest::newRow("fifth slot") << 4 << QStringLiteral("Slot 5 is empty")
                                << QStringLiteral("Slot 5 pasted")
                                << QStringLiteral("Slot 5 copied — press Ctrl+V");
}

void TestHotSlotFirer::toasts() {
    QFETCH(int, index);
    QFETCH(QString, empty);
    QFETCH(QString, pasted);
    QFETCH(QString, copied);
    QCOMPARE(HotSlotFirer::emptyToast(index), empty);
    QCOMPARE(HotSlotFirer::pastedToast(index), pasted);
    QCOMPARE(HotSlotFirer::copiedToast(index), copied);
}

void TestHotSlotFirer::emptySlotChangesNothing_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("toast");
    QTest::newRow("empty slot 3") << 2 << QStringLiteral("Slot 3 is empty");
    // Valid indexes run from 0 to 4. One outside that range is treated like an empty slot, and the
    // toast still shows index + 1: 5 gives "Slot 6", -1 gives "Slot 0".
    QTest::newRow("index past the slots") << 5 << QStringLiteral("Slot 6 is empty");
    QTest::newRow("negative index") << -1 << QStringLiteral("Slot 0 is empty");
}

void TestHotSlotFirer::emptySlotChangesNothing() {
    QFETCH(int, index);
    QFETCH(QString, toast);
    Rig rig;
    // With sending allowed, a missing paste can only be due to the empty slot.
    rig.keySender.setTrusted(true);
    // A filled first slot exposes an index wrongly clamped to 0, since its text would then reach
    // the pasteboard and raise the change count.
    rig.store.setSlot(0, textClip(QStringLiteral("in slot 1")));
    rig.pasteboard.copyText(QStringLiteral("on the clipboard"));
    const qint64 changeCount = rig.pasteboard.changeCount();
    QSignalSpy toasts(&rig.notifications, &NotificationCenter::toast);

    rig.firer.fire(index);
    // Runs well past the paste delay, so a chord scheduled by mistake would have been sent by now.
    rig.scheduler.advance(1.0);
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().first().toString(), toast);
    QCOMPARE(rig.pasteboard.changeCount(), changeCount);
    QCOMPARE(rig.keySender.pastesSent(), 0);
}

void TestHotSlotFirer::trustedFireArmsAndPastesAfterTheDelay() {
    Rig rig;
    rig.keySender.setTrusted(true);
    rig.store.setSlot(2, textClip(QStringLiteral("third")));
    QSignalSpy toasts(&rig.notifications, &NotificationCenter::toast);

    // The clip has to be on the pasteboard when fire() returns, because the chord typed later
    // pastes whatever is there. The toast does not wait for the chord either.
    rig.firer.fire(2);
    QCOMPARE(rig.pasteboardText(), QStringLiteral("third"));
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().first().toString(), QStringLiteral("Slot 3 pasted"));

    // Brackets the delay: nothing is sent at 0.11 s, and the chord is out at 0.11 + 0.02 = 0.13 s.
    rig.scheduler.advance(0.11);
    QCOMPARE(rig.keySender.pastesSent(), 0);
    rig.scheduler.advance(0.02);
    QCOMPARE(rig.keySender.pastesSent(), 1);
    QCOMPARE(rig.keySender.trustRequests(), 0);
}

// The window was there when the key was pressed and gone when the chord was due.
void TestHotSlotFirer::chordThatCouldNotBeTypedTakesBackThePastedToast() {
    Rig rig;
    rig.keySender.setTrusted(true);
    rig.store.setSlot(2, textClip(QStringLiteral("third")));
    QSignalSpy toasts(&rig.notifications, &NotificationCenter::toast);

    rig.firer.fire(2);
    // Changed only after fire(), which has already promised a paste. The failure shows when the
    // chord is due, so a second toast corrects the first, and the clip stays on the pasteboard for
    // pasting by hand.
    rig.keySender.setTypesChord(false);
    rig.scheduler.advance(0.13);

    QCOMPARE(rig.keySender.pastesSent(), 0);
    QCOMPARE(toasts.size(), 2);
    QCOMPARE(toasts.at(0).first().toString(), QStringLiteral("Slot 3 pasted"));
    QCOMPARE(toasts.at(1).first().toString(), QStringLiteral("Slot 3 copied — press Ctrl+V"));
    QCOMPARE(rig.pasteboardText(), QStringLiteral("third"));
}

void TestHotSlotFirer::fireWithoutPasteArmsAndSaysSo_data() {
    QTest::addColumn<bool>("trusted");
    QTest::addColumn<bool>("hasTarget");
    QTest::newRow("keys may not be sent") << false << true;
    QTest::newRow("the window worked in was closed") << true << false;
}

// In both rows fire() can tell at once that no paste is possible, so there is a single "copied"
// toast and no correction later. The clip must still be on the pasteboard, since that toast asks
// the user to press Ctrl+V.
void TestHotSlotFirer::fireWithoutPasteArmsAndSaysSo() {
    QFETCH(bool, trusted);
    QFETCH(bool, hasTarget);
    Rig rig;
    rig.keySender.setTrusted(trusted);
    rig.keySender.setHasPasteTarget(hasTarget);
    rig.store.setSlot(2, textClip(QStringLiteral("third")));
    QSignalSpy toasts(&rig.notifications, &NotificationCenter::toast);

    rig.firer.fire(2);
    QCOMPARE(rig.pasteboardText(), QStringLiteral("third"));
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().first().toString(), QStringLiteral("Slot 3 copied — press Ctrl+V"));
    rig.scheduler.advance(1.0);
    QCOMPARE(rig.keySender.pastesSent(), 0);
    // No permission prompt from a hot key.
    QCOMPARE(rig.keySender.trustRequests(), 0);
}

void TestHotSlotFirer::finaleClipGoesToFinaleAndStillPastes() {
    Rig rig;
    rig.keySender.setTrusted(true);
    rig.pasteboard.copyText(QStringLiteral("on the clipboard"));
    const qint64 changeCount = rig.pasteboard.changeCount();
    const ClipboardItem music = finaleClip();
    rig.store.setSlot(0, music);

    rig.firer.fire(0);
    QCOMPARE(rig.finale.armed.size(), 1);
    QCOMPARE(rig.finale.armed.first().id, music.id);
    // The clip went to arm() instead of the pasteboard, so the text copied earlier is still there.
    // The chord is sent all the same.
    QCOMPARE(rig.pasteboard.changeCount(), changeCount);
    // Exactly 0.12 s must be enough, which together with the 0.11 s check above narrows the delay
    // further.
    rig.scheduler.advance(0.12);
    QCOMPARE(rig.keySender.pastesSent(), 1);
}

// The slot's bytes were left in the history file, which someone cut short.
void TestHotSlotFirer::unreadableClipIsReportedAndNotPasted() {
    Rig rig;
    rig.keySender.setTrusted(true);
    rig.pasteboard.copyText(QStringLiteral("on the clipboard"));
    const qint64 changeCount = rig.pasteboard.changeCount();
    // The payload's bytes stay in this file, so they are read when the slot is fired and not when
    // it is set.
    PayloadInFile file(QByteArray(50000, 'x'));
    rig.store.setSlot(
        1, ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), file.payload()}},
                               800000000.0));
    // Cut only after the clip was stored, so the slot counts as filled and it is the read during
    // fire() that fails.
    QVERIFY(file.cutShort());
    QSignalSpy toasts(&rig.notifications, &NotificationCenter::toast);

    rig.firer.fire(1);
    QCOMPARE(toasts.size(), 1);
    QCOMPARE(toasts.first().first().toString(), HotSlotFirer::unreadableToast(1));
    // A failed read must not touch the pasteboard: the earlier text stays, and pasting it in place
    // of the slot's clip would be wrong, so no chord follows.
    QCOMPARE(rig.pasteboard.changeCount(), changeCount);
    rig.scheduler.advance(1.0);
    QCOMPARE(rig.keySender.pastesSent(), 0);
}

QTEST_GUILESS_MAIN(TestHotSlotFirer)
#include "tst_hotslotfirer.moc"
