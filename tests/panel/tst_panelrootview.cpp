#include "panel/ClipListModel.h"
#include "support/PanelLogicRig.h"
#include "support/PayloadInFile.h"
#include "theme/PanelKeys.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QtTest>
#include <memory>

class PanelRootViewTest : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelLogicRig> f;

    QStringList visiblePreviews() {
        QStringList previews;
        for (const ClipboardItem &item : f->view.visibleItems())
            previews.append(item.previewText());
        return previews;
    }

    ClipboardItem selected() { return *f->store.item(*f->view.selectedID()); }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { f = std::make_unique<PanelLogicRig>(); }
    void cleanup() { f.reset(); }

    void searchMatchesPreviewSourceAndTypes_data() {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("expected");
        const QStringList all{u"Pinned note"_qs, u"Image"_qs, u"grocery list"_qs, u"alpha text"_qs,
                              u"Hello World"_qs};
        QTest::newRow("empty") << QString() << all;
        QTest::newRow("only spaces") << u"   "_qs << all;
        QTest::newRow("spaces and tabs around, any case")
            << u" \tHELLO\t "_qs << QStringList{u"Hello World"_qs};
        QTest::newRow("trailing line break is kept") << u"hello\n"_qs << QStringList();
        QTest::newRow("source application") << u"notes"_qs << QStringList{u"grocery list"_qs};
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
        f->add({PanelLogicRig::rep(PasteboardTypes::png, "not an image")}, u"Browser"_qs);
        f->pin(f->addText(u"Pinned note"_qs, std::nullopt));

        f->view.setSearchText(query);
        QCOMPARE(visiblePreviews(), expected);
    }

    void pinnedClipsComeFirstAndTypingSelectsTheFirstMatch() {
        const ClipboardItem older = f->addText(u"apple pie"_qs);
        f->addText(u"apple juice"_qs);
        const ClipboardItem pinned = f->pin(older);
        f->view.setSearchText(u"apple"_qs);
        QCOMPARE(f->view.pinnedItems().size(), 1);
        QCOMPARE(f->view.historyItems().size(), 1);
        QCOMPARE(f->view.selectedID(), std::optional<QUuid>(pinned.id));
        QCOMPARE(f->view.pinnedModel()->rowCount(), 1);
        QCOMPARE(f->view.historyModel()->rowCount(), 1);
    }

    void arrowKeysStopAtTheEnds() {
        f->addText(u"one"_qs);
        f->addText(u"two"_qs);
        f->addText(u"three"_qs); // newest first: three, two, one
        QVERIFY(!f->view.selectedID());

        QVERIFY(f->view.handleSearchKey(Qt::Key_Up, Qt::NoModifier));
        QCOMPARE(selected().previewText(), u"one"_qs);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Down, Qt::NoModifier));
        QCOMPARE(selected().previewText(), u"one"_qs);
        f->view.moveSelection(-1);
        f->view.moveSelection(-1);
        f->view.moveSelection(-1);
        QCOMPARE(selected().previewText(), u"three"_qs);

        // A selection that the search hides starts again from an end.
        f->view.setSearchText(u"w"_qs);
        f->view.setSelectedID(f->store.items().last().id); // "one", hidden
        f->view.moveSelection(+1);
        QCOMPARE(selected().previewText(), u"two"_qs);
    }

    void arrowKeysOnAnEmptyListDoNothing() {
        QVERIFY(f->view.handleSearchKey(Qt::Key_Down, Qt::NoModifier));
        QVERIFY(!f->view.selectedID());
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
        f->view.moveSelection(-1); // "first"
        f->view.setSearchFocused(true);

        QVERIFY(f->view.handleSearchKey(Qt::Key_Return, modifiers));
        QCOMPARE(f->pasteboardText(), u"first"_qs);
        QCOMPARE(f->view.toast(), std::optional<QString>(toast));
        QVERIFY(!f->view.searchFocused());
        QCOMPARE(f->keySender.trustRequests(), trustRequests);

        f->scheduler.advance(0.11);
        QCOMPARE(f->keySender.pastesSent(), 0);
        f->scheduler.advance(0.02);
        QCOMPARE(f->keySender.pastesSent(), pastes);
    }

    void returnWithoutAVisibleSelectionIsLeftToTheField() {
        f->addText(u"first"_qs);
        QVERIFY(!f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        f->view.resetSelection();
        f->view.setSearchText(u"zzz"_qs);
        f->view.setSelectedID(f->store.items().first().id);
        QVERIFY(!f->view.handleSearchKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(f->pasteboard.contents().isEmpty());
    }

    void escapeClearsTheSearchThenHidesThePanel() {
        f->addText(u"first"_qs);
        const ClipboardItem newest = f->addText(u"second"_qs);
        f->controller.toggle();
        f->view.setSearchText(u"fir"_qs);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(f->view.searchText(), QString());
        QCOMPARE(f->view.selectedID(), std::optional<QUuid>(newest.id));
        QVERIFY(f->window.isVisible());

        f->view.moveSelection(+1);
        QVERIFY(f->view.handleSearchKey(Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!f->window.isVisible());
        f->controller.toggle();
        QCOMPARE(f->view.selectedID(), std::optional<QUuid>(newest.id));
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
        QCOMPARE(f->view.selectedID(), std::optional<QUuid>(clip.id));
        QCOMPARE(f->view.toast(), std::optional<QString>(u"Plain text copied — press "_qs +
                                                         PanelKeys::pasteChord()));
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
        QCOMPARE(f->view.toast(), std::optional<QString>(PanelRootView::unreadableToast()));
        QCOMPARE(f->pasteboard.changeCount(), changeCount);
        f->scheduler.advance(1.0);
        QCOMPARE(f->keySender.pastesSent(), 0);
        QCOMPARE(f->view.selectedID(), std::optional<QUuid>(clip.id));
    }

    void pasteChordIsNamedInThePlatformsNotation() {
        QCOMPARE(PanelKeys::pasteChord(), u"Ctrl+V"_qs);
    }

    void aNewToastReplacesTheOldOneAndRestartsItsTime() {
        QSignalSpy spy(&f->view, &PanelRootView::toastChanged);
        f->view.showToast(u"one"_qs);
        f->scheduler.advance(1.0);
        f->view.showToast(u"two"_qs);
        QCOMPARE(f->view.toast(), std::optional<QString>(u"two"_qs));
        f->scheduler.advance(1.69);
        QCOMPARE(f->view.toast(), std::optional<QString>(u"two"_qs));
        f->scheduler.advance(0.02);
        QCOMPARE(f->view.toast(), std::nullopt);
        QCOMPARE(spy.count(), 3);
    }

    void toastNotificationsShowOnlyStrings() {
        f->notifications.postToast(QVariant(42));
        QVERIFY(!f->view.isToastVisible());
        f->notifications.postToast(QVariant(u"Slot 1 copied"_qs));
        QCOMPARE(f->view.toast(), std::optional<QString>(u"Slot 1 copied"_qs));
    }

    void clockRefreshesAgesEveryThirtySecondsWhileShown() {
        f->controller.toggle();
        const double start = f->view.now();
        f->store.add(ClipboardItem::make({PanelLogicRig::text(u"first"_qs)}, start));
        const QModelIndex row = f->view.historyModel()->index(0);
        QVERIFY(row.data(ClipListModel::MetaLineRole).toString().contains(u"just now"_qs));
        QSignalSpy changed(f->view.historyModel(), &QAbstractItemModel::dataChanged);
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

    void promptsNameClipsAndSets_data() {
        QTest::addColumn<QString>("which");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("initial");
        QTest::addColumn<QString>("placeholder");
        QTest::addColumn<QString>("toast");
        QTest::newRow("name a clip") << u"rename unnamed"_qs << u"Name this clip"_qs << QString()
                                     << u"Clip name"_qs << u"Named “Fresh”"_qs;
        QTest::newRow("rename a clip") << u"rename named"_qs << u"Rename clip"_qs << u"Old"_qs
                                       << u"Clip name"_qs << u"Named “Fresh”"_qs;
        QTest::newRow("save slots as set")
            << u"save set"_qs << u"Save current slots as a set"_qs << QString() << u"Set name"_qs
            << u"Saved set “Fresh”"_qs;
        QTest::newRow("rename set") << u"rename set"_qs << u"Rename set"_qs << u"Morning"_qs
                                    << u"Set name"_qs << u"Renamed to “Fresh”"_qs;
    }

    void promptsNameClipsAndSets() {
        QFETCH(QString, which);
        QFETCH(QString, title);
        QFETCH(QString, initial);
        QFETCH(QString, placeholder);
        QFETCH(QString, toast);
        ClipboardItem clip = f->addText(u"body"_qs);
        f->store.setSlot(0, clip);
        f->store.saveCurrentSlotsAsSet(u"Morning"_qs);
        if (which == u"rename unnamed"_qs) {
            f->view.promptRename(clip);
        } else if (which == u"rename named"_qs) {
            f->store.setName(u"  Old "_qs, clip.id);
            f->view.promptRename(*f->store.item(clip.id));
        } else if (which == u"save set"_qs) {
            f->view.promptSaveSlotSet();
        } else {
            f->view.promptRenameSlotSet(f->store.slotSets().first());
        }
        QCOMPARE(f->view.promptTitle(), std::optional<QString>(title));
        QCOMPARE(f->view.promptText(), initial);
        QCOMPARE(f->view.promptPlaceholder(), placeholder);
        QVERIFY(f->window.isKeyWindow());
        QVERIFY(!f->view.promptFocused());
        f->scheduler.advance(0);
        QVERIFY(f->view.promptFocused());

        f->view.setPromptText(u" \t Fresh \n"_qs);
        f->view.commitPrompt();
        QVERIFY(!f->view.isPromptVisible());
        QVERIFY(!f->view.promptFocused());
        QVERIFY(!f->window.isKeyWindow());
        QCOMPARE(f->view.toast(), std::optional<QString>(toast));
        if (which.startsWith(u"rename n"_qs) || which == u"rename unnamed"_qs)
            QCOMPARE(f->store.item(clip.id)->customName, std::optional<QString>(u"Fresh"_qs));
        else
            QCOMPARE(f->store.slotSets().first().name, u"Fresh"_qs);
    }

    void blankNameOnlyClosesThePrompt() {
        const ClipboardItem clip = f->addText(u"body"_qs);
        f->view.promptRename(clip);
        f->view.setPromptText(u"  \n "_qs);
        f->view.commitPrompt();
        QVERIFY(!f->view.isPromptVisible());
        QVERIFY(!f->view.isToastVisible());
        QCOMPARE(f->store.item(clip.id)->customName, std::nullopt);
        QCOMPARE(f->view.promptText(), u"  \n "_qs);
    }

    void dismissedPromptCommitsNothing() {
        const ClipboardItem clip = f->addText(u"body"_qs);
        f->view.promptRename(clip);
        f->view.setPromptText(u"Kept?"_qs);
        f->view.dismissPrompt();
        f->view.commitPrompt();
        QCOMPARE(f->store.item(clip.id)->customName, std::nullopt);
        QVERIFY(!f->view.isToastVisible());
    }
};

QTEST_MAIN(PanelRootViewTest)
#include "tst_panelrootview.moc"
