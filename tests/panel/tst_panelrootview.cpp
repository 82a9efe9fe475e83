#include "commands/PanelKeys.h"
#include "panel/ClipListModel.h"
#include "support/PanelLogicRig.h"
#include "support/PayloadInFile.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

class PanelRootViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelLogicRig> f;

    ClipboardItem selected() { return *f->store.item(*f->view.search().selectedID()); }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { f = std::make_unique<PanelLogicRig>(); }
    void cleanup() { f.reset(); }

    void arrowKeysStopAtTheEnds() {
        f->addText(u"one"_qs);
        f->addText(u"two"_qs);
        f->addText(u"three"_qs); // newest first: three, two, one
        QVERIFY(!f->view.search().selectedID());

        QVERIFY(f->view.handleSearchKey(Qt::Key_Up, Qt::NoModifier));
        QCOMPARE(selected().previewText(), u"one"_qs);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Down, Qt::NoModifier));
        QCOMPARE(selected().previewText(), u"one"_qs);
        f->view.search().moveSelection(-1);
        f->view.search().moveSelection(-1);
        f->view.search().moveSelection(-1);
        QCOMPARE(selected().previewText(), u"three"_qs);

        // A selection that the search hides starts again from an end.
        f->view.search().setText(u"w"_qs);
        f->view.search().setSelectedID(f->store.items().last().id); // "one", hidden
        f->view.search().moveSelection(+1);
        QCOMPARE(selected().previewText(), u"two"_qs);
    }

    void arrowKeysOnAnEmptyListDoNothing() {
        QVERIFY(f->view.handleSearchKey(Qt::Key_Down, Qt::NoModifier));
        QVERIFY(!f->view.search().selectedID());
    }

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
        f->view.search().moveSelection(-1); // "first"
        f->view.search().setFocused(true);

        QVERIFY(f->view.handleSearchKey(Qt::Key_Return, modifiers));
        QCOMPARE(f->pasteboardText(), u"first"_qs);
        QCOMPARE(f->view.toast().message(), std::optional<QString>(toast));
        QVERIFY(!f->view.search().isFocused());
        QCOMPARE(f->keySender.trustRequests(), trustRequests);

        f->scheduler.advance(0.11);
        QCOMPARE(f->keySender.pastesSent(), 0);
        f->scheduler.advance(0.02);
        QCOMPARE(f->keySender.pastesSent(), pastes);
    }

    void chordThatCouldNotBeTypedTakesBackPasting() {
        f->keySender.setTrusted(true);
        f->addText(u"first"_qs);
        f->view.search().moveSelection(-1);

        QVERIFY(f->view.handleSearchKey(Qt::Key_Return, Qt::ControlModifier));
        QCOMPARE(f->view.toast().message(), std::optional<QString>(u"Pasting…"_qs));
        f->keySender.setTypesChord(false);
        f->scheduler.advance(0.13);

        QCOMPARE(f->keySender.pastesSent(), 0);
        QCOMPARE(f->view.toast().message(),
                 std::optional<QString>(u"Copied — press "_qs + PanelKeys::pasteChord()));
        QCOMPARE(f->pasteboardText(), u"first"_qs);
    }

    void returnWithoutAVisibleSelectionIsLeftToTheField() {
        f->addText(u"first"_qs);
        QVERIFY(!f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        f->view.search().resetSelection();
        f->view.search().setText(u"zzz"_qs);
        f->view.search().setSelectedID(f->store.items().first().id);
        QVERIFY(!f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(f->pasteboard.contents().isEmpty());
    }

    void escapeClearsTheSearchThenHidesThePanel() {
        f->addText(u"first"_qs);
        const ClipboardItem newest = f->addText(u"second"_qs);
        f->controller.toggle();
        f->view.search().setText(u"fir"_qs);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(f->view.search().text(), QString());
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(newest.id));
        QVERIFY(f->window.isVisible());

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
        f->controller.toggleFromKeyboard();
        QCOMPARE(f->window.calls.last(), u"show with keyboard"_qs);
        QVERIFY(f->view.search().isFocused());
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(newest.id));

        QVERIFY(f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(!f->view.search().isFocused());
        QVERIFY(!f->window.isKeyWindow());
        QVERIFY(f->window.isVisible());
    }

    void otherKeysAreLeftToTheField() {
        QVERIFY(!f->view.handleSearchKey(Qt::Key_A, Qt::NoModifier));
    }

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
        const ClipboardItem clip = f->add({PanelLogicRig::rep(PasteboardTypes::plainText, {}),
                                           Representation{0, u"public.html"_qs, file.payload()}});
        QVERIFY(file.cutShort());
        f->pasteboard.copyText(u"kept"_qs);
        const qint64 changeCount = f->pasteboard.changeCount();

        f->view.arm(clip, paste, false);
        QCOMPARE(f->view.toast().message(),
                 std::optional<QString>(PanelRootView::unreadableToast()));
        QCOMPARE(f->pasteboard.changeCount(), changeCount);
        f->scheduler.advance(1.0);
        QCOMPARE(f->keySender.pastesSent(), 0);
        QCOMPARE(f->view.search().selectedID(), std::optional<QUuid>(clip.id));
    }

    void pasteChordIsNamedInThePlatformsNotation() {
        QCOMPARE(PanelKeys::pasteChord(), u"Ctrl+V"_qs);
    }

    void toastNotificationsShowOnlyStrings() {
        f->notifications.postToast(QVariant(42));
        QVERIFY(!f->view.toast().isVisible());
        f->notifications.postToast(QVariant(u"Slot 1 copied"_qs));
        QCOMPARE(f->view.toast().message(), std::optional<QString>(u"Slot 1 copied"_qs));
    }

    void clockRefreshesAgesEveryThirtySecondsWhileShown() {
        f->controller.toggle();
        const double start = f->view.now();
        f->store.add(ClipboardItem::make({PanelLogicRig::text(u"first"_qs)}, start));
        const QModelIndex row = f->view.search().historyModel()->index(0);
        QVERIFY(row.data(ClipListModel::MetaLineRole).toString().contains(u"just now"_qs));
        QSignalSpy changed(f->view.search().historyModel(), &QAbstractItemModel::dataChanged);
        f->scheduler.advance(29.9);
        QCOMPARE(f->view.now(), start);
        f->scheduler.advance(0.1);
        QCOMPARE(f->view.now(), start + 30);
        // A line that reads as before is not drawn again.
        QVERIFY(row.data(ClipListModel::MetaLineRole).toString().contains(u"just now"_qs));
        QCOMPARE(changed.count(), 0);
        f->scheduler.advance(30);
        QVERIFY(!row.data(ClipListModel::MetaLineRole).toString().contains(u"just now"_qs));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(changed.first().at(0).toModelIndex(), row);
    }

    void clockStopsWhileThePanelIsHidden() {
        f->controller.toggle();
        f->scheduler.advance(30);
        f->controller.toggle();
        QVERIFY(!f->window.isVisible());
        // The tick that finds the panel hidden is the last one.
        f->scheduler.advance(30);
        QCOMPARE(f->scheduler.pendingOneShots(), 0);
        const double stoppedAt = f->view.now();
        f->scheduler.advance(300);
        QCOMPARE(f->view.now(), stoppedAt);

        // Shown again, the ages are fresh at once and the clock runs again, once.
        f->controller.toggle();
        QCOMPARE(f->view.now(), f->clock.now());
        f->controller.toggle();
        f->controller.toggle();
        QCOMPARE(f->scheduler.pendingOneShots(), 1);
        f->scheduler.advance(30);
        QCOMPARE(f->view.now(), f->clock.now());
    }
};

QTEST_MAIN(PanelRootViewTest)
#include "tst_panelrootview.moc"
