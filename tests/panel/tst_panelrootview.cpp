/*
 * Exercises the panel's root view without a real desktop: search keys, arming and pasting clips,
 * toasts, and the clock that keeps the shown ages fresh. A rig built anew for each test joins the
 * view to a store, controller, window, pasteboard and key sender. Time passes only when a test
 * advances the rig's scheduler, so delays and wakes can be checked to a hundredth of a second.
 * Most clock tests add clips of known age, show the panel, name the rows on screen and then
 * advance to either side of the expected wake.
 */
#include "commands/PanelKeys.h"
#include "panel/ClipListModel.h"
#include "support/PanelLogicRig.h"
#include "support/PayloadInFile.h"
#include "theme/ClipMetaLine.h"

#include <QRandomGenerator>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <ctime>
#include <memory>

class PanelRootViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelLogicRig> f;

    // Requires a selection whose clip is in the store; both results are dereferenced unchecked.
    // Tests where there may be no selection look at selectedID() instead.
    ClipboardItem selected() { return *f->store.item(*f->view.search().selectedID()); }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Days of 24 hours: the clock's wakes below are counted in them.
        qputenv("TZ", "UTC");
        // The C library takes up the changed TZ here.
        tzset();
    }
    void init() { f = std::make_unique<PanelLogicRig>(); }
    void cleanup() { f.reset(); }

    void arrowKeysStopAtTheEnds() {
        f->addText(u"one"_qs);
        f->addText(u"two"_qs);
        f->addText(u"three"_qs); // newest first: three, two, one
        QVERIFY(!f->view.search().selectedID());

        // With nothing selected, Up enters the list from the bottom and so picks the oldest clip.
        // Down then has nowhere to go and stays, with no wrap to the top, but the key still counts
        // as handled.
        QVERIFY(f->view.handleSearchKey(Qt::Key_Up, Qt::NoModifier));
        QCOMPARE(selected().previewText(), u"one"_qs);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Down, Qt::NoModifier));
        QCOMPARE(selected().previewText(), u"one"_qs);
        f->view.search().moveSelection(-1);
        f->view.search().moveSelection(-1);
        // Two steps lead from "one" to "three"; this third one checks that the top end holds too.
        f->view.search().moveSelection(-1);
        QCOMPARE(selected().previewText(), u"three"_qs);

        // A selection that the search hides starts again from an end.
        f->view.search().setText(u"w"_qs);
        f->view.search().setSelectedID(f->store.items().last().id); // "one", hidden
        // "w" matches only "two". The hidden "one" gives no position to step from, so moving down
        // starts at the first visible row.
        f->view.search().moveSelection(+1);
        QCOMPARE(selected().previewText(), u"two"_qs);
    }

    void arrowKeysOnAnEmptyListDoNothing() {
        // The key is consumed even though there is nothing to select.
        QVERIFY(f->view.handleSearchKey(Qt::Key_Down, Qt::NoModifier));
        QVERIFY(!f->view.search().selectedID());
    }

    // Return always copies the clip; Control adds the paste, and the paste needs trust. Without it
    // the copy still happens, but the toast names the missing permission, trust is requested once
    // and no chord is sent.
    void returnArmsTheSelection_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("trusted");
        QTest::addColumn<QString>("toast");
        QTest::addColumn<int>("pastes");
        QTest::addColumn<int>("trustRequests");
        const QString copied = u"Copied — press "_qs + PanelKeys::pasteChord();
        QTest::newRow("plain Return only arms") << int(Qt::NoModifier) << true << copied << 0 << 0;
        QTest::newRow("Control-Return pastes")
            << int(Qt::ControlModifier) << true << u"Pasting…"_qs << 1 << 0;
        QTest::newRow("Control-Return without trust asks for it")
            << int(Qt::ControlModifier) << false << u"Accessibility permission needed"_qs << 0 << 1;
    }

    void returnArmsTheSelection() {
        QFETCH(int, modifiers);
        QFETCH(bool, trusted);
        QFETCH(QString, toast);
        QFETCH(int, pastes);
        QFETCH(int, trustRequests);
        f->keySender.setTrusted(trusted);
        f->addText(u"first"_qs);
        f->addText(u"second"_qs);
        // Nothing is selected yet, so this enters at the bottom of the list, where the older clip
        // is.
        f->view.search().moveSelection(-1); // "first"
        f->view.search().setFocused(true);

        QVERIFY(f->view.handleSearchKey(Qt::Key_Return, modifiers));
        QCOMPARE(f->pasteboardText(), u"first"_qs);
        QCOMPARE(f->view.toast().message(), std::optional<QString>(toast));
        QVERIFY(!f->view.search().isFocused());
        QCOMPARE(f->keySender.trustRequests(), trustRequests);

        // The chord is not sent at once but between 0.11 and 0.13 seconds after Return. The first
        // step proves the delay, the second that the paste then comes, or stays away in the rows
        // that expect 0.
        f->scheduler.advance(0.11);
        QCOMPARE(f->keySender.pastesSent(), 0);
        f->scheduler.advance(0.02);
        QCOMPARE(f->keySender.pastesSent(), pastes);
    }

    // The toast promises a paste before the chord is typed. If typing then fails, the toast is
    // replaced by the one that names the chord, which still holds because the clip is already on
    // the pasteboard.
    void chordThatCouldNotBeTypedTakesBackPasting() {
        f->keySender.setTrusted(true);
        f->addText(u"first"_qs);
        f->view.search().moveSelection(-1);

        QVERIFY(f->view.handleSearchKey(Qt::Key_Return, Qt::ControlModifier));
        QCOMPARE(f->view.toast().message(), std::optional<QString>(u"Pasting…"_qs));
        // Switched off only after Return, so the failure shows up when the delayed paste runs.
        f->keySender.setTypesChord(false);
        f->scheduler.advance(0.13);

        QCOMPARE(f->keySender.pastesSent(), 0);
        QCOMPARE(f->view.toast().message(),
                 std::optional<QString>(u"Copied — press "_qs + PanelKeys::pasteChord()));
        QCOMPARE(f->pasteboardText(), u"first"_qs);
    }

    // Returning false leaves the key to the text field. Nothing is armed when no clip is selected,
    // nor when the selected clip is hidden by the search, since the user could not see what would
    // be copied.
    void returnWithoutAVisibleSelectionIsLeftToTheField() {
        f->addText(u"first"_qs);
        QVERIFY(!f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        f->view.search().resetSelection();
        f->view.search().setText(u"zzz"_qs);
        // Set after the search text, so the selection surely names a clip that "zzz" hides.
        f->view.search().setSelectedID(f->store.items().first().id);
        QVERIFY(!f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(f->pasteboard.contents().isEmpty());
    }

    // Escape has two stages. With text in the field it empties the field, selects the newest clip
    // and leaves the panel up; with the field empty it hides the panel.
    void escapeClearsTheSearchThenHidesThePanel() {
        f->addText(u"first"_qs);
        const ClipboardItem newest = f->addText(u"second"_qs);
        f->controller.toggle();
        f->view.search().setText(u"fir"_qs);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(f->view.search().text(), QString());
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(newest.id));
        QVERIFY(f->window.isVisible());

        // Moves off the newest clip, so the last check proves that showing the panel again resets
        // the selection.
        f->view.search().moveSelection(+1);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!f->window.isVisible());
        f->controller.toggle();
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(newest.id));
    }

    // The keyboard the panel's hot key takes is the search field's; arming gives it back.
    void theHotKeysKeyboardIsTheSearchFields() {
        f->addText(u"older"_qs);
        const ClipboardItem newest = f->addText(u"newest"_qs);
        // The controller signals that it took the keyboard, and the view answers by focusing the
        // search field and selecting the newest clip, ready for Return.
        f->controller.toggleFromKeyboard();
        QCOMPARE(f->window.calls.last(), u"show with keyboard"_qs);
        QVERIFY(f->view.search().isFocused());
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(newest.id));

        // Arming releases the keyboard but leaves the panel visible, so the next paste goes to
        // another window.
        QVERIFY(f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(!f->view.search().isFocused());
        QVERIFY(!f->window.isKeyWindow());
        QVERIFY(f->window.isVisible());
    }

    void otherKeysAreLeftToTheField() {
        QVERIFY(!f->view.handleSearchKey(Qt::Key_A, Qt::NoModifier));
    }

    // A key panel gives up the keyboard by hiding and then showing again without taking it. A
    // panel that is not key has nothing to give back, so touching the window would only make it
    // flicker.
    void armGivesTheFocusBackWhenThePanelIsKey_data() {
        QTest::addColumn<bool>("key");
        QTest::addColumn<QStringList>("calls");
        QTest::newRow("key panel is hidden and shown again")
            << true << QStringList{u"hide"_qs, u"show"_qs};
        QTest::newRow("panel without focus stays as it is") << false << QStringList();
    }

    void armGivesTheFocusBackWhenThePanelIsKey() {
        QFETCH(bool, key);
        QFETCH(QStringList, calls);
        const ClipboardItem clip = f->addText(u"first"_qs);
        f->window.visible = true;
        f->window.key = key;
        f->window.calls.clear();
        // The second argument asks for a paste, the third for plain text, which is why the toast
        // below reads differently from that of an ordinary copy.
        f->view.arm(clip, false, true);
        QCOMPARE(f->window.calls, calls);
        QVERIFY(f->window.isVisible());
        QVERIFY(!f->window.isKeyWindow());
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(clip.id));
        QCOMPARE(
            f->view.toast().message(),
            std::optional<QString>(u"Plain text copied — press "_qs + PanelKeys::pasteChord()));
    }

    // The clip's bytes were left in the history file, which someone cut short: the
    // toast says so, the pasteboard keeps what it had and nothing is pasted.
    void armingAnUnreadableClipSaysSo_data() {
        QTest::addColumn<bool>("paste");
        QTest::newRow("arm") << false;
        QTest::newRow("arm and paste") << true;
    }

    void armingAnUnreadableClipSaysSo() {
        QFETCH(bool, paste);
        f->keySender.setTrusted(true);
        PayloadInFile file(QByteArray(20000, 'u'));
        // The clip has an empty plain text as well as the HTML kept in the file, so one unreadable
        // representation is enough to refuse the whole clip.
        const ClipboardItem clip = f->add({PanelLogicRig::rep(PasteboardTypes::plainText, {}),
                                           Representation{0, u"public.html"_qs, file.payload()}});
        // The file is cut only after the clip was added, so the loss is first noticed when the
        // clip is armed.
        QVERIFY(file.cutShort());
        f->pasteboard.copyText(u"kept"_qs);
        // Comparing the count proves that the pasteboard was not written at all; comparing the
        // text alone would miss a rewrite with the same content.
        const qint64 changeCount = f->pasteboard.changeCount();

        f->view.arm(clip, paste, false);
        QCOMPARE(f->view.toast().message(),
                 std::optional<QString>(PanelRootView::unreadableToast()));
        QCOMPARE(f->pasteboard.changeCount(), changeCount);
        // Far beyond the delay of about 0.12 seconds after which a paste would have been sent.
        f->scheduler.advance(1.0);
        QCOMPARE(f->keySender.pastesSent(), 0);
        // The clip is selected even though it could not be copied.
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(clip.id));
    }

    void pasteChordIsNamedInThePlatformsNotation() {
        QCOMPARE(PanelKeys::pasteChord(), u"Ctrl+V"_qs);
    }

    void toastNotificationsShowOnlyStrings() {
        // QVariant could convert 42 to the text "42", so the view has to look at the type and not
        // at whether a conversion works.
        f->notifications.postToast(QVariant(42));
        QVERIFY(!f->view.toast().isVisible());
        f->notifications.postToast(QVariant(u"Slot 1 copied"_qs));
        QCOMPARE(f->view.toast().message(), std::optional<QString>(u"Slot 1 copied"_qs));
    }

    // Adds clips copied `ages` seconds before the clock, listed in that order (the first
    // on top).
    QList<ClipboardItem> addAged(const QList<double> &ages) {
        for (qsizetype i = ages.size() - 1; i >= 0; --i)
            f->store.add(ClipboardItem::make(
                {PanelLogicRig::text(QStringLiteral("aged %1").arg(i))}, f->clock.now() - ages[i]));
        return f->view.search().historyItems();
    }

    // A wake is due at the next change of any shown row's text. An age of 10 turns at 60, in 50 s.
    // Of 200 and 130.5, the first turns at 240, in 40 s, before the second at 180, in 49.5 s. From
    // an hour on, whole hours count: 2 h 10 min turns in 3000 s. From a day on, whole days count:
    // 3 days 5 h turns in 19 h.
    void clockWakesWhereAShownAgeTurns_data() {
        QTest::addColumn<QList<double>>("ages");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<double>("wake"); // seconds from now; negative for none
        constexpr double hour = 3600;
        QTest::newRow("\"just now\" turns a minute after the copy")
            << QList<double>{10} << 0 << 0 << 50.0;
        QTest::newRow("the shown row that turns first")
            << QList<double>{200, 130.5} << 0 << 1 << 40.0;
        QTest::newRow("hours turn on the hour")
            << QList<double>{2 * hour + 600} << 0 << 0 << 3000.0;
        QTest::newRow("days turn on the day")
            << QList<double>{3 * 24 * hour + 5 * hour} << 0 << 0 << 19 * hour;
        QTest::newRow("rows off screen do not count")
            << QList<double>{30, 5 * hour + 60} << 1 << 1 << hour - 60;
        // A last row before the first means an empty range.
        QTest::newRow("no row shown, no wake") << QList<double>{30} << 0 << -1 << -1.0;
        QTest::newRow("a long way off, the clock still wakes within a day")
            << QList<double>{40 * 24 * hour} << 0 << 0 << PanelRootView::longestClockSleep;
    }

    void clockWakesWhereAShownAgeTurns() {
        QFETCH(QList<double>, ages);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(double, wake);
        addAged(ages);
        f->controller.toggle();
        f->view.setShownRows(first, last);
        const double start = f->clock.now();
        QCOMPARE(f->view.now(), start);
        // Created after the rows are set, so a reading of the clock made by that call is not
        // counted as a wake.
        QSignalSpy woken(&f->view, &PanelRootView::nowChanged);
        if (wake < 0) {
            QCOMPARE(f->scheduler.pendingOneShots(), 0);
            return;
        }
        QCOMPARE(f->scheduler.pendingOneShots(), 1);
        // Together the two steps reach from 0.01 s before the turn to 0.01 s after it, so a wake
        // that is early, late or repeated fails.
        f->scheduler.advance(wake - 0.01);
        QCOMPARE(woken.count(), 0);
        f->scheduler.advance(0.02);
        QCOMPARE(woken.count(), 1);
        // The view must hold the time at which the wake was due. The end of the advance lies 0.01
        // s later and would miss the tolerance of 0.001.
        QVERIFY2(qAbs(f->view.now() - (start + wake)) < 0.001,
                 qPrintable(QString::number(f->view.now() - start, 'f', 4)));
    }

    // Pinned clips come first on screen: the rows the list names span both lists.
    void shownRowsSpanThePinnedAndTheHistory() {
        addAged({30, 5 * 3600 + 60});
        f->pin(f->store.items().last()); // the older clip, now the first row on screen
        f->controller.toggle();
        const double start = f->clock.now();
        // Row 0 is the pinned clip and row 1 the first of the history. Counting only the history's
        // rows would make row 1 point past its single clip.
        f->view.setShownRows(1, 1); // the history's clip: "just now" ends in 30 s
        f->scheduler.advance(30.01);
        QVERIFY(qAbs(f->view.now() - (start + 30)) < 0.001);
        f->view.setShownRows(0, 0); // the pinned clip: "5 hr. ago" until 3,540 s after the start
        const double scrolled = f->view.now();
        // Ends 0.01 s before the pinned clip's turn: 5 h 1 min becomes 6 h after 3600 - 60 = 3540
        // s. Until then the scrolled view must not wake.
        f->scheduler.advance(3540 - 30.01 - 0.01);
        QCOMPARE(f->view.now(), scrolled);
        f->scheduler.advance(0.02);
        QVERIFY(qAbs(f->view.now() - (start + 3540)) < 0.001);
    }

    // What a list on screen draws: every shown row's age is the age at the clock, whatever
    // the clock's steps, the scrolling and the copies; and the clock wakes only when a
    // shown age turns.
    void shownAgesNeverReadStale() {
        ClipListModel &history = *f->view.search().historyModel();
        addAged({5, 65, 150, 3500, 3700, 86000, 90000, 7 * 86400 - 30, 40, 400 * 86400});
        f->controller.toggle();
        // Keyed by clip and not by row, because the new copy later shifts the rows while their
        // drawn text stays with the clip.
        QHash<QUuid, QString> drawn; // as delegates show them
        int turned = 0;              // lines drawn again that read differently
        const auto draw = [&](int first, int last) {
            for (int row = first; row <= last; ++row) {
                const QString line =
                    history.index(row).data(ClipListModel::MetaLineRole).toString();
                QString &shown = drawn[history.items()[row].id];
                // A first drawing does not count as a turn, nor does a redraw that gives the same
                // text.
                turned += !shown.isEmpty() && shown != line;
                shown = line;
            }
        };
        draw(0, history.rowCount() - 1);
        // From here on a line is redrawn only when the model announces it, as in a real list. A
        // change the model fails to announce leaves old text in `drawn` and fails the comparison
        // below.
        connect(
            &history, &QAbstractItemModel::dataChanged, this,
            [&](const QModelIndex &from, const QModelIndex &to) { draw(from.row(), to.row()); });
        connect(&history, &QAbstractItemModel::rowsInserted, this,
                [&](const QModelIndex &, int from, int to) { draw(from, to); });
        int first = 0;
        int last = 5;
        f->view.setShownRows(first, last);
        QSignalSpy woken(&f->view, &PanelRootView::nowChanged);
        // The fixed seed makes each run take the same steps.
        QRandomGenerator random(3);
        const double end = f->clock.now() + 3 * 86400;
        // A step is at most 400.5 s long, so three days take at least 648 steps, and the scroll at
        // 200 and the copy at 400 are always reached.
        for (int step = 0; f->clock.now() < end; ++step) {
            if (step == 200) {
                first = 4;
                last = 9;
                // Rows 6 to 9 were last drawn at the start, so scrolling to them must announce
                // them afresh.
                f->view.setShownRows(first, last); // scrolled down
            } else if (step == 400) {
                f->addText(u"a new copy"_qs); // on top: the shown rows move down
            }
            f->scheduler.advance(0.5 + random.bounded(400.0));
            for (int row = first; row <= last; ++row) {
                const ClipboardItem &item = history.items()[row];
                // Compared with the real clock and not with the view's now(), which may lag behind
                // as long as the text reads the same.
                const QString age = ClipMetaLine::compose(item, f->clock.now());
                QVERIFY2(drawn.value(item.id) == age,
                         qPrintable(QStringLiteral("step %1, row %2: %3 drawn, %4 due")
                                        .arg(step)
                                        .arg(row)
                                        .arg(drawn.value(item.id), age)));
            }
        }
        // Each wake turned a shown age (the scroll and the copy read the clock too). At the
        // start five shown rows are under an hour old: hundreds of their minutes turn.
        QVERIFY2(
            woken.count() - 2 <= turned,
            qPrintable(QStringLiteral("%1 wakes, %2 ages turned").arg(woken.count()).arg(turned)));
        // Guards against a test that passes because hardly anything changed.
        QVERIFY(turned > 100);
    }

    // Off screen, the pending wake is cancelled and the view's time stands still, so a hidden
    // panel causes no wakes, even when a clip is copied.
    void clockSleepsWhileOffScreen() {
        addAged({10});
        f->controller.toggle();
        f->view.setShownRows(0, 0);
        QCOMPARE(f->scheduler.pendingOneShots(), 1);
        f->view.setOnScreen(false);
        QCOMPARE(f->scheduler.pendingOneShots(), 0);
        const double stoppedAt = f->view.now();
        f->scheduler.advance(300);
        QCOMPARE(f->view.now(), stoppedAt);
        // A copy meanwhile reads no age either.
        f->addText(u"copied while off screen"_qs);
        QCOMPARE(f->view.now(), stoppedAt);
        QCOMPARE(f->scheduler.pendingOneShots(), 0);

        // On screen again, the ages are fresh at once and the clock wakes again, once.
        f->view.setOnScreen(true);
        QCOMPARE(f->view.now(), f->clock.now());
        // Exactly one: coming back must not leave a second timer beside the first.
        QCOMPARE(f->scheduler.pendingOneShots(), 1);
        const double shownAt = f->clock.now();
        // A shown age under an hour turns at least once a minute, so a wake falls within these 60
        // s.
        f->scheduler.advance(60);
        QVERIFY(f->view.now() > shownAt);
    }
};

// Unlike the guiless variant, this creates a GUI application object when Qt's Gui or Widgets
// module is linked in.
QTEST_MAIN(PanelRootViewTest)
#include "tst_panelrootview.moc"
