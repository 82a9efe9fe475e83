#include "PanelSceneRig.h"
#include "SampleClips.h"
#include "panel/qml/PopupMenu.h"
#include "theme/ClipMetaLine.h"
#include "views/HistoryRowPresenter.h"

#include <QApplication>
#include <QMenu>
#include <QProcess>
#include <QQuickWindow>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>

// The panel answering the pointer and the keyboard in a real window: clicks arm, a
// Control-click pastes, menus offer their entries and run them, the search field takes
// its keys, the header's buttons collapse and expand, and a row dropped on a tile fills
// the slot (driven by xdotool, as a user's drag goes through the X server).
class TestPanelInteraction : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelSceneRig> rig;

    void showPanel() {
        rig->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&rig->window));
        // Lets the first layout settle, since click positions are computed from where the items
        // are at that moment.
        QTest::qWait(50);
    }

    static QString idText(const ClipboardItem &item) {
        return item.id.toString(QUuid::WithoutBraces).toUpper();
    }

    // Searches visible rows only, so a clip scrolled out of view gives null just like an unknown
    // one; click() then reports the failure.
    QQuickItem *rowOf(const ClipboardItem &item) const {
        for (QQuickItem *row : rig->findVisible(QStringLiteral("historyRow")))
            if (row->property("clipId").toString() == idText(item))
                return row;
        return nullptr;
    }

    // The position is the item's centre at the time of the call. An item that is still moving or
    // fading in has to be waited for first, or the click may land elsewhere.
    void click(QQuickItem *item, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
               Qt::MouseButton button = Qt::LeftButton) {
        QVERIFY(item);
        QTest::mouseClick(&rig->window, button, modifiers, PanelSceneRig::centreOf(item));
    }

    // Separators become "---", so comparing the list checks the grouping and order of a menu as
    // well as its wording.
    static QStringList titles(const QMenu *menu) {
        QStringList list;
        for (const QAction *action : menu->actions())
            list.append(action->isSeparator() ? QStringLiteral("---") : action->text());
        return list;
    }

    // Needs the exact title, including "…" and double spaces, and returns null if there is none.
    // For a submenu the result is the action that opens it, whose menu() holds the entries.
    static QAction *entry(const QMenu *menu, const QString &title) {
        for (QAction *action : menu->actions())
            if (action->text() == title)
                return action;
        return nullptr;
    }

    static void xdotool(const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
    }

    QQuickItem *m_targetedTile = nullptr;
    // Points to a list local to rowDroppedOnTileFillsTheSlot(); null turns the recording in
    // noteDropTarget() off.
    QList<bool> *m_targetedStates = nullptr;

public Q_SLOTS:
    // Not a test: records the tile's drop-target look while a drag is in progress.
    void noteDropTarget() {
        // Qt Test runs private slots as tests, so this one is public; it still has to be a slot
        // for the string-based connect in the drop test to find it.
        if (m_targetedStates)
            m_targetedStates->append(m_targetedTile->property("dropTargeted").toBool());
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Must come before init() builds the first rig, as the choice is fixed once a Qt Quick
        // window exists.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void init() {
        rig = std::make_unique<PanelSceneRig>();
        // Lets the fake key sender accept pastes. It is also why the header menu test expects no
        // entry for enabling auto-paste.
        rig->keySender.setTrusted(true);
    }
    void cleanup() { rig.reset(); }

    void clickArmsTheClip() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        click(rowOf(added.named));
        QCOMPARE(rig->pasteboard.changeCount() > 0, true);
        // The selection is read through the search model even when nothing was searched for; a
        // click on a row sets it too.
        QCOMPARE(rig->view.search().selectedIDText(), idText(added.named));
        QVERIFY(rig->view.toast().text().startsWith(QStringLiteral("Copied — press ")));
        // A Control-click has sent its paste by 0.12, as the next test shows, so advancing by 1
        // would bring out one scheduled by mistake.
        rig->scheduler.advance(1);
        QCOMPARE(rig->keySender.pastesSent(), 0);
    }

    void controlClickArmsAndPastes() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        click(rowOf(added.text), Qt::ControlModifier);
        QCOMPARE(rig->view.toast().text(), QStringLiteral("Pasting…"));
        // The toast appears at once, but the paste is delayed work: it is due by the time the
        // scheduler has moved on 0.12.
        rig->scheduler.advance(0.12);
        QCOMPARE(rig->keySender.pastesSent(), 1);
    }

    QQuickItem *rowAt(const QPointF &scenePoint) const {
        for (QQuickItem *row : rig->findVisible(QStringLiteral("historyRow"))) {
            // Row coordinates are turned into scene coordinates, so the result follows the current
            // scroll position. Null means that the point lies on no visible row.
            const QRectF area = row->mapRectToScene(QRectF(0, 0, row->width(), row->height()));
            if (area.contains(scenePoint))
                return row;
        }
        return nullptr;
    }

    void listHoldsStillUnderThePointer() {
        QList<ClipboardItem> added;
        // Prepending keeps `added` newest first: "clip 39" ends up at index 0 and "clip 0" at
        // index 39. The second argument falls from 1000 to 961 meanwhile.
        for (int i = 0; i < 40; ++i)
            added.prepend(rig->addText(QStringLiteral("clip %1").arg(i), 1000 - i));
        showPanel();
        QQuickItem *list = rig->find(QStringLiteral("clipListView"));
        QVERIFY(list);
        // The C++ class behind ListView is private to Qt, so the method is called by name and its
        // enum value passed as an int.
        QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 20),
                                  Q_ARG(int, 1 /* ListView.Center */));
        QTest::qWait(100);
        const double scrolled = list->property("contentY").toDouble();
        // At the very top of the list a new row could simply appear in view, and the test would
        // prove nothing.
        QVERIFY(scrolled > 0);
        const QPointF pointer = list->mapToScene(QPointF(list->width() / 2, list->height() / 2));
        QQuickItem *under = rowAt(pointer);
        QVERIFY(under);
        const QString clipUnder = under->property("clipId").toString();
        const QString belowPointer = idText(added.at(added.size() - 1));
        // "clip 0" is deleted further down, so it must not be the clip the pointer rests on.
        QVERIFY(clipUnder != belowPointer);
        QTest::mouseMove(&rig->window, pointer.toPoint());
        QTRY_VERIFY(under->property("hovering").toBool());

        // The new row goes in above the visible part. Unless the list adjusts its scroll position,
        // the rows below move down and another clip slides under the pointer.
        rig->addText(QStringLiteral("a new capture"));
        QTest::qWait(100);
        // Looked up by position again instead of using `under`, since a ListView may destroy or
        // reuse its row items when the model changes.
        QVERIFY(rowAt(pointer));
        QCOMPARE(rowAt(pointer)->property("clipId").toString(), clipUnder);
        QCOMPARE(list->property("contentY").toDouble() > 0, true);
        QVERIFY(rowAt(pointer)->property("hovering").toBool());

        // One deletion above the pointer and one below it: "clip 39" and "clip 0". Neither may
        // move the row in between.
        rig->actions.rowDelete(idText(added.first()));
        rig->actions.rowDelete(belowPointer);
        QTest::qWait(100);
        QVERIFY(rowAt(pointer));
        QCOMPARE(rowAt(pointer)->property("clipId").toString(), clipUnder);

        // The next click at the same spot arms the clip the user saw there.
        click(rowAt(pointer));
        QCOMPARE(rig->view.search().selectedIDText(), clipUnder);
    }

    // A row the user clicks or inspects stays under the pointer: the list does not scroll
    // rows under the next click. Only a row the opening inspector would cover is brought
    // back into view, once the list has its new height.
    void rowsStayUnderThePointer_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<double>("at"); // where the row's centre is, as a part of the list's height
        QTest::addColumn<bool>("covered"); // by the inspector, where it stayed
        QTest::newRow("click on a row in the lower half") << QStringLiteral("arm") << 0.8 << false;
        QTest::newRow("inspecting a row near the top")
            << QStringLiteral("inspect") << 0.15 << false;
        QTest::newRow("inspecting a row in the lower half")
            << QStringLiteral("inspect") << 0.7 << true;
    }

    void rowsStayUnderThePointer() {
        QFETCH(QString, action);
        QFETCH(double, at);
        QFETCH(bool, covered);
        for (int i = 0; i < 40; ++i)
            rig->addText(QStringLiteral("clip %1").arg(i), 1000 - i);
        showPanel();
        QQuickItem *list = rig->find(QStringLiteral("clipListView"));
        QVERIFY(list);
        QTest::qWait(100);
        const QPointF pointer = list->mapToScene(QPointF(list->width() / 2, list->height() * at));
        QQuickItem *row = rowAt(pointer);
        QVERIFY(row);
        const QString clip = row->property("clipId").toString();
        QTest::mouseMove(&rig->window, pointer.toPoint());
        QTRY_VERIFY(row->property("hovering").toBool());
        const double scrolled = list->property("contentY").toDouble();
        const double rowTop = row->mapToScene(QPointF(0, 0)).y();

        if (action == QLatin1String("arm")) {
            click(row);
        } else {
            const QList<QQuickItem *> buttons =
                QuickItems::findAll(row, QStringLiteral("rowButton_inspect"));
            QCOMPARE(buttons.size(), 1);
            // Laid out after the pin button.
            QTRY_VERIFY(buttons.first()->x() > 0);
            click(buttons.first());
            QTRY_COMPARE(rig->find(QStringLiteral("inspectorArea"))->height(), 290.0);
            QTest::qWait(100);
        }
        QCOMPARE(rig->view.search().selectedIDText(), clip);
        QQuickItem *shown = rowAt(pointer);
        if (!covered) {
            QCOMPARE(list->property("contentY").toDouble(), scrolled);
            QVERIFY(shown);
            QCOMPARE(shown->property("clipId").toString(), clip);
            QCOMPARE(shown->mapToScene(QPointF(0, 0)).y(), rowTop);
            return;
        }
        // Centred in what is left of the list.
        QQuickItem *inspected = nullptr;
        for (QQuickItem *candidate : rig->findVisible(QStringLiteral("historyRow")))
            if (candidate->property("clipId").toString() == clip)
                inspected = candidate;
        QVERIFY(inspected);
        const QRectF area = list->mapRectToScene(QRectF(0, 0, list->width(), list->height()));
        const QRectF rowArea =
            inspected->mapRectToScene(QRectF(0, 0, inspected->width(), inspected->height()));
        QVERIFY2(area.contains(rowArea), qPrintable(QStringLiteral("row %1–%2 in a list %3–%4")
                                                        .arg(rowArea.top())
                                                        .arg(rowArea.bottom())
                                                        .arg(area.top())
                                                        .arg(area.bottom())));
        QVERIFY(qAbs(rowArea.center().y() - area.center().y()) < inspected->height());
    }

    // The list's scroll bar: there while the list is longer than the view; dragging its
    // handle scrolls with it, a press on the track below brings the handle there.
    void listScrollBarScrollsTheList() {
        rig->addText(QStringLiteral("the only clip"));
        showPanel();
        QQuickItem *list = rig->find(QStringLiteral("clipListView"));
        QQuickItem *bar = rig->find(QStringLiteral("clipListBar"));
        QVERIFY(list && bar);
        // A single clip fits the view, so there is nothing to scroll; the bar must appear only
        // after the 40 further ones.
        QVERIFY(!bar->isVisible());
        for (int i = 0; i < 40; ++i)
            rig->addText(QStringLiteral("clip %1").arg(i), 1000 - i);
        QTRY_VERIFY(bar->isVisible());
        QCOMPARE(list->property("contentY").toDouble(), 0.0);

        // Step by step, as a hand moves: the list under the bar must not take the drag over.
        const QPointF top = bar->mapToScene(QPointF(bar->width() / 2, 10));
        // With the list at its start the handle is at the top of the bar, so a press 10 pixels
        // down takes hold of it.
        QTest::mousePress(&rig->window, Qt::LeftButton, {}, top.toPoint());
        double scrolled = 0;
        for (int step = 1; step <= 4; ++step) {
            QTest::mouseMove(&rig->window, (top + QPointF(0, step * bar->height() / 10)).toPoint());
            const double now = list->property("contentY").toDouble();
            // Moves the pointer by a tenth of the bar's height at a time; on a bar 300 high that
            // is 30, 60, 90 and 120 below the press. The list must have moved further after every
            // step, so a drag lost halfway fails at the step where it stopped.
            QVERIFY2(now > scrolled, qPrintable(QStringLiteral("step %1: %2").arg(step).arg(now)));
            scrolled = now;
        }
        // Released where the last step ended, so that letting go adds no movement of its own.
        QTest::mouseRelease(&rig->window, Qt::LeftButton, {},
                            (top + QPointF(0, 4 * bar->height() / 10)).toPoint());

        // Two pixels above the lower end is track, not handle, as the handle was left in the upper
        // part.
        QTest::mouseClick(&rig->window, Qt::LeftButton, {},
                          bar->mapToScene(QPointF(bar->width() / 2, bar->height() - 2)).toPoint());
        QTRY_VERIFY(list->property("atYEnd").toBool());
    }

    // Dragged back to the very top, the list shows its first row below the section header
    // that stays at the top, as it was before any scrolling.
    void listScrollBarDraggedToTheTopShowsTheFirstRow() {
        QList<ClipboardItem> added;
        for (int i = 0; i < 120; ++i) {
            // Rows of one and of two lines: the list only estimates the rows it has not built.
            const QString text = i % 3 ? QStringLiteral("clip %1").arg(i)
                                       : QStringLiteral("clip %1 with a title long enough to take "
                                                        "two lines of the row, and then some more")
                                             .arg(i);
            added.prepend(rig->addText(text, 5000 - i));
        }
        showPanel();
        QQuickItem *list = rig->find(QStringLiteral("clipListView"));
        QQuickItem *bar = rig->find(QStringLiteral("clipListBar"));
        QTRY_VERIFY(bar && bar->isVisible());
        QQuickItem *handle = QuickItems::find(bar, QStringLiteral("scrollHandle"));
        QVERIFY(handle);
        QQuickItem *firstRowBefore = rowOf(added.first());
        QVERIFY(firstRowBefore);
        const double firstRowTop = firstRowBefore->mapToScene(QPointF(0, 0)).y();

        const auto drag = [&](double toY) {
            const QPointF from =
                handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
            const QPointF to(from.x(), bar->mapToScene(QPointF(0, toY)).y());
            QTest::mousePress(&rig->window, Qt::LeftButton, {}, from.toPoint());
            for (int step = 1; step <= 8; ++step)
                QTest::mouseMove(&rig->window, (from + (to - from) * step / 8).toPoint());
            QTest::mouseRelease(&rig->window, Qt::LeftButton, {}, to.toPoint());
        };
        drag(bar->height() + 40);
        QTRY_VERIFY(list->property("atYEnd").toBool());
        drag(-40);
        QTest::qWait(100);
        QQuickItem *firstRow = rowOf(added.first());
        QVERIFY(firstRow);
        QCOMPARE(firstRow->mapToScene(QPointF(0, 0)).y(), firstRowTop);
    }

    // A copy while the panel is on screen draws the new row and is done: nothing in the
    // panel goes on moving (and repainting) for frames after it.
    void aCaptureRedrawsThePanelOnlyOnce() {
        for (int i = 0; i < 5; ++i)
            rig->addText(QStringLiteral("clip %1").arg(i), 100 - i);
        showPanel();
        // Opening the panel causes frames of its own. They must be over before the spy starts
        // counting.
        QTest::qWait(500);
        QSignalSpy frames(&rig->window, &QQuickWindow::frameSwapped);
        const ClipboardItem added = rig->addText(QStringLiteral("a new capture"));
        QTRY_VERIFY(rowOf(added));
        QTest::qWait(500);
        // Three frames leave room for a follow-up layout pass. An animation of 200 ms at 60 frames
        // a second would add about 12 and be noticed.
        QVERIFY2(frames.size() <= 3, qPrintable(QStringLiteral("%1 frames").arg(frames.size())));
    }

    // The rows inside the list's bounds, as the user sees them.
    QList<QQuickItem *> rowsOnScreen() const {
        QQuickItem *list = rig->find(QStringLiteral("clipListView"));
        QList<QQuickItem *> rows;
        for (QQuickItem *row : rig->findVisible(QStringLiteral("historyRow"))) {
            const QRectF area = row->mapRectToItem(list, QRectF(0, 0, row->width(), row->height()));
            if (area.bottom() > 0 && area.top() < list->height())
                rows.append(row);
        }
        return rows;
    }

    // The list tells the panel which rows it shows: wherever it is scrolled, every row on
    // screen reads its age at the clock as the clock moves on; a hidden panel's clock sleeps.
    void rowsOnScreenShowTheirAgeAtTheClock() {
        for (int i = 0; i < 40; ++i)
            rig->addText(QStringLiteral("clip %1").arg(i), 41.0 * i * i); // up to ~17 hours
        showPanel();
        QQuickItem *list = rig->find(QStringLiteral("clipListView"));
        QVERIFY(list);
        for (int step = 0; step < 40; ++step) {
            if (step == 15) {
                QMetaObject::invokeMethod(list, "positionViewAtIndex", Q_ARG(int, 25),
                                          Q_ARG(int, 1 /* ListView.Center */));
                QTest::qWait(50);
            }
            rig->scheduler.advance(23.0 + 7 * (step % 5));
            QTest::qWait(20);
            const QList<QQuickItem *> rows = rowsOnScreen();
            QVERIFY(rows.size() >= 4);
            for (QQuickItem *row : rows) {
                const QUuid id = QUuid::fromString(row->property("clipId").toString());
                const QString due = ClipMetaLine::compose(*rig->store.item(id), rig->clock.now());
                QVERIFY2(row->property("metaLine").toString() == due,
                         qPrintable(QStringLiteral("step %1: %2 shown, %3 due")
                                        .arg(step)
                                        .arg(row->property("metaLine").toString(), due)));
            }
        }

        rig->controller.toggle();
        QTRY_VERIFY(!rig->window.isVisible());
        const double hiddenAt = rig->view.now();
        rig->scheduler.advance(600);
        QCOMPARE(rig->view.now(), hiddenAt);
    }

    void hoverButtonFiresOnlyItsOwnAction() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        const qint64 changesBefore = rig->pasteboard.changeCount();
        // The pinned row is selected, so its buttons are out.
        QTRY_VERIFY(rig->find(QStringLiteral("rowButton_pin")));
        // Control is held on purpose: on the row itself that would arm and paste. An unchanged
        // pasteboard and no paste show that the click stopped at the button.
        click(rig->find(QStringLiteral("rowButton_pin")), Qt::ControlModifier);
        QTRY_VERIFY(!rig->store.item(added.pinned.id)->isPinned);
        QCOMPARE(rig->pasteboard.changeCount(), changesBefore);
        rig->scheduler.advance(1);
        QCOMPARE(rig->keySender.pastesSent(), 0);
    }

    // The inspector is loaded when first opened; it asks the panel for the keyboard when its
    // text is pressed and to close it from its close button.
    void inspectorAsksForTheKeysAndToClose() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        rig->actions.rowInspect(idText(added.text));
        QTRY_VERIFY(rig->find(QStringLiteral("payloadText")));
        // Waits until the area has its full height, because the text and the close button move
        // while it opens.
        QTRY_COMPARE(rig->find(QStringLiteral("inspectorArea"))->height(), 290.0);
        // Shown without taking the focus; a field that needs the keys makes it take them.
        QVERIFY(rig->window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        click(rig->find(QStringLiteral("payloadText")));
        // Dropping this flag is what allows the window to take the keyboard; until the press on
        // the text the panel stays out of the way.
        QTRY_VERIFY(!rig->window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        click(rig->find(QStringLiteral("inspectorCloseButton")));
        QTRY_VERIFY(!rig->view.isInspecting());
    }

    // The inspector's scroll bar is dragged by the middle of its visible handle, clear of
    // the strip along the panel's edge by which the panel is resized.
    void inspectorScrollBarDragsByItsHandle() {
        QByteArray lines;
        for (int line = 1; line <= 400; ++line)
            lines += "line " + QByteArray::number(line) + '\n';
        const ClipboardItem clip =
            rig->add({PanelSceneRig::rep(PasteboardTypes::plainText, lines)});
        showPanel();
        rig->actions.rowInspect(idText(clip));
        QTRY_COMPARE(rig->find(QStringLiteral("inspectorArea"))->height(), 290.0);
        QQuickItem *content = rig->find(QStringLiteral("inspectorContent"));
        QQuickItem *bar = rig->find(QStringLiteral("inspectorVerticalBar"));
        QTRY_VERIFY(bar && bar->isVisible());
        const auto *handle = bar->property("contentItem").value<QQuickItem *>();
        QVERIFY(handle);
        const QRect frameBefore = rig->window.geometry();
        const QPointF grab = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2));
        QTest::mousePress(&rig->window, Qt::LeftButton, {}, grab.toPoint());
        for (int step = 1; step <= 5; ++step)
            QTest::mouseMove(&rig->window, (grab + QPointF(0, step * 10)).toPoint());
        QTest::mouseRelease(&rig->window, Qt::LeftButton, {}, (grab + QPointF(0, 50)).toPoint());
        QTRY_VERIFY2(content->property("contentY").toDouble() > 0,
                     qPrintable(QStringLiteral("handle at x %1 of a %2 wide window")
                                    .arg(grab.x())
                                    .arg(rig->window.width())));
        QCOMPARE(rig->window.geometry(), frameBefore);
    }

    void rowMenuOffersEveryClipAction() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        QSignalSpy opened(&rig->scene.menus(), &PopupMenu::opened);
        click(rowOf(added.richText), Qt::NoModifier, Qt::RightButton);
        // Control is back here while the menu is still open, so the test can read and trigger its
        // entries directly.
        QCOMPARE(opened.size(), 1);
        QMenu *menu = rig->scene.menus().currentMenu();
        QVERIFY(menu);
        QCOMPARE(titles(menu), QStringList({"Copy", "Paste Now", "Copy as Plain Text", "---",
                                            "Name This Clip…", "---", "Save to Hot Slot", "Pin",
                                            "Inspect Payload", "---", "Delete"}));
        QMenu *slots = entry(menu, QStringLiteral("Save to Hot Slot"))->menu();
        QCOMPARE(slots->actions().size(), 5);
        // Slots count from 0 in the store and from 1 in what the user reads: entry 2 fills
        // slots().at(2), and the toast says slot 3.
        slots->actions().at(2)->trigger();
        QCOMPARE(rig->store.slots().at(2)->id, added.richText.id);
        QCOMPARE(rig->view.toast().text(), QStringLiteral("SAVED TO SLOT 3"));
        // An open menu takes the mouse, so it is closed before the next row is clicked.
        menu->close();

        click(rowOf(added.named), Qt::NoModifier, Qt::RightButton);
        menu = rig->scene.menus().currentMenu();
        // This clip already has a name, so the entry offers to rename it instead of "Name This
        // Clip…".
        QVERIFY(titles(menu).contains(QStringLiteral("Rename…")));
        entry(menu, QStringLiteral("Pin"))->trigger();
        QVERIFY(rig->store.item(added.named.id)->isPinned);
        menu->close();
    }

    void tileClickSavesTheLatestCopyAndMenuClearsIt() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        // The tile is empty, so even a Control-click has nothing to paste: it saves the latest
        // copy, here the sample text clip. Tile 1 is the user's slot 2.
        click(rig->find(QStringLiteral("hotSlotTile1")), Qt::ControlModifier);
        QCOMPARE(rig->store.slots().at(1)->id, added.text.id);
        QCOMPARE(rig->view.toast().text(), QStringLiteral("Saved to slot 2"));
        QCOMPARE(rig->keySender.pastesSent(), 0);

        click(rig->find(QStringLiteral("hotSlotTile1")), Qt::NoModifier, Qt::RightButton);
        QMenu *menu = rig->scene.menus().currentMenu();
        QCOMPARE(titles(menu),
                 QStringList({"Copy", "Paste Now", "---", "Name This Clip…",
                              "Replace with Latest Copy", "Inspect Payload", "---", "Clear Slot"}));
        entry(menu, QStringLiteral("Clear Slot"))->trigger();
        QVERIFY(!rig->store.slots().at(1));
        QCOMPARE(rig->view.toast().text(), QStringLiteral("Slot 2 cleared"));
    }

    void restingPointerShowsTheHelpText() {
        SampleClips::fill(*rig);
        showPanel();
        QTest::mouseMove(&rig->window,
                         PanelSceneRig::centreOf(rig->find(QStringLiteral("pinButton"))));
        QTRY_COMPARE(rig->scene.helpTips().shownText(),
                     QStringLiteral("Stop floating above other windows"));
        // Leaving the control takes its help text away.
        QTest::mouseMove(&rig->window,
                         PanelSceneRig::centreOf(rig->find(QStringLiteral("footer"))));
        QTRY_COMPARE(rig->scene.helpTips().shownText(), QString());
        QTest::mouseMove(&rig->window,
                         PanelSceneRig::centreOf(rig->find(QStringLiteral("hotSlotTile4"))));
        QTRY_VERIFY(rig->scene.helpTips().shownText().startsWith(
            QStringLiteral("Empty slot — click to save your latest copy, or drag a clip here (")));
    }

    // The scene watches the control it shows help for, and Qt refuses (with a warning) to
    // watch it in ways it cannot undo.
    void helpTextLeavesWhenItsControlHides() {
        QTest::failOnWarning(QRegularExpression(QStringLiteral("connect|Connection")));
        SampleClips::fill(*rig);
        showPanel();
        // A help text of an earlier test may still be up: it goes first.
        QTest::mouseMove(&rig->window,
                         PanelSceneRig::centreOf(rig->find(QStringLiteral("footer"))));
        QTRY_COMPARE(rig->scene.helpTips().shownText(), QString());
        QQuickItem *pin = rig->find(QStringLiteral("pinButton"));
        QTest::mouseMove(&rig->window, PanelSceneRig::centreOf(pin));
        QTRY_COMPARE(rig->scene.helpTips().shownText(),
                     QStringLiteral("Stop floating above other windows"));
        pin->setVisible(false);
        QTRY_COMPARE(rig->scene.helpTips().shownText(), QString());
    }

    void helpTextLeavesWithItsRowAndTakesNoClicks() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        QQuickItem *row = rowOf(added.text);
        QVERIFY(row);
        QTest::mouseMove(&rig->window, PanelSceneRig::centreOf(row));
        QQuickItem *deleteButton = nullptr;
        QTRY_VERIFY([&] {
            for (QQuickItem *button : rig->findVisible(QStringLiteral("rowButton_delete")))
                if (row->isAncestorOf(button))
                    deleteButton = button;
            return deleteButton != nullptr;
        }());
        // Where the buttons end up once they have faded in and the row has made room.
        QTRY_COMPARE(deleteButton->parentItem()->opacity(), 1.0);
        QTest::mouseMove(&rig->window, PanelSceneRig::centreOf(deleteButton));
        QTRY_VERIFY(!rig->scene.helpTips().shownText().isEmpty());
        // The help text lies over the panel: clicks go through it to the panel.
        const QWindow *tip = rig->scene.helpTips().window();
        QVERIFY(tip && tip->isVisible());
        QVERIFY(tip->flags().testFlag(Qt::WindowTransparentForInput));

        // The row goes (its ✕ clicked); the pointer still rests where the button was.
        rig->actions.rowDelete(idText(added.text));
        QTRY_COMPARE(rig->scene.helpTips().shownText(), QString());
    }

    // As a native tool tip's, a help text goes at a press, wherever it lands.
    void helpTextGoesAtAPress() {
        SampleClips::fill(*rig);
        showPanel();
        QTest::mouseMove(&rig->window,
                         PanelSceneRig::centreOf(rig->find(QStringLiteral("footer"))));
        QTRY_COMPARE(rig->scene.helpTips().shownText(), QString());
        QQuickItem *pause = rig->find(QStringLiteral("pauseButton"));
        QTest::mouseMove(&rig->window, PanelSceneRig::centreOf(pause));
        QTRY_COMPARE(rig->scene.helpTips().shownText(), QStringLiteral("Pause capture"));
        click(pause);
        QVERIFY(rig->monitor.isPaused());
        QCOMPARE(rig->scene.helpTips().shownText(), QString());
        QVERIFY(!rig->scene.helpTips().window()->isVisible());
    }

    void slotSetMenuSavesAndLoadsLayouts() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        click(rig->find(QStringLiteral("slotSetsMenuButton")));
        QMenu *menu = rig->scene.menus().currentMenu();
        QCOMPARE(titles(menu), QStringList({"Save Current Slots as Set…"}));
        // With no slot filled there is nothing to save, so the entry is shown but disabled.
        QVERIFY(!menu->actions().first()->isEnabled());
        menu->close();

        rig->store.setSlot(0, added.named);
        rig->store.saveCurrentSlotsAsSet(QStringLiteral("Morning"));
        // Empties the slot after saving, so that finding the clip there later can only come from
        // loading the set.
        rig->store.setSlot(0, std::nullopt);
        click(rig->find(QStringLiteral("slotSetsMenuButton")));
        menu = rig->scene.menus().currentMenu();
        QCOMPARE(titles(menu),
                 QStringList({"Save Current Slots as Set…", "---", "Saved Sets", "Morning  (1)"}));
        QMenu *set = entry(menu, QStringLiteral("Morning  (1)"))->menu();
        QCOMPARE(titles(set),
                 QStringList({"Load", "Update to Current Slots", "Rename…", "---", "Delete"}));
        entry(set, QStringLiteral("Load"))->trigger();
        QCOMPARE(rig->store.slots().at(0)->id, added.named.id);
        QCOMPARE(rig->view.toast().text(), QStringLiteral("Loaded “Morning”"));
        menu->close();
    }

    void headerMenuAndButtonsDoTheirWork() {
        SampleClips::fill(*rig);
        showPanel();
        click(rig->find(QStringLiteral("actionsMenuButton")));
        QMenu *menu = rig->scene.menus().currentMenu();
        QVERIFY(menu);
        QCOMPARE(titles(menu).first(), QStringLiteral("Clear History (keep pinned)"));
        QVERIFY(!titles(menu).contains(QStringLiteral("Enable Auto-Paste (Accessibility)…")));
        entry(menu, QStringLiteral("Clear History (keep pinned)"))->trigger();
        // Only the pinned sample clip survives the clearing.
        QCOMPARE(rig->store.items().size(), 1);
        // The store has changed already, but the label follows through its bindings, so it is
        // polled.
        QTRY_COMPARE(rig->find(QStringLiteral("itemCount"))->property("text").toString(),
                     QStringLiteral("1 items"));

        click(rig->find(QStringLiteral("pauseButton")));
        QVERIFY(rig->monitor.isPaused());
        click(rig->find(QStringLiteral("pinButton")));
        // The panel starts out floating above other windows, so one click on the button turns that
        // off.
        QVERIFY(!rig->controller.alwaysOnTop());
        QCOMPARE(rig->view.toast().text(), QStringLiteral("Normal window"));

        click(rig->find(QStringLiteral("collapseButton")));
        QVERIFY(rig->controller.collapsed());
        QTRY_VERIFY(rig->find(QStringLiteral("miniBar")));
        QTRY_COMPARE(rig->window.height(), 66);
        // The window has its final height by now, but the small layout may still be settling, and
        // the click needs the button's final place.
        QTest::qWait(100);
        click(rig->find(QStringLiteral("expandButton")));
        QVERIFY(!rig->controller.collapsed());
        QTRY_VERIFY(rig->find(QStringLiteral("expandedLayout")));
    }

    void searchFieldTakesFocusAndItsKeys() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        QVERIFY(!rig->window.isActive());
        click(rig->find(QStringLiteral("searchField")));
        QTRY_VERIFY(rig->window.isActive());
        QTRY_VERIFY(rig->view.search().isFocused());
        // The letters go to the window one at a time, which passes them to the focused item. This
        // is why the test waits for the focus first.
        for (const char letter : QByteArrayLiteral("budget"))
            QTest::keyClick(&rig->window, letter);
        QCOMPARE(rig->view.search().text(), QStringLiteral("budget"));
        QCOMPARE(rig->view.search().selectedIDText(), idText(added.richText));
        // Escape with text in the field clears the text; the keyboard stays with the panel, as the
        // following keys show.
        QTest::keyClick(&rig->window, Qt::Key_Escape);
        QCOMPARE(rig->view.search().text(), QString());
        QTest::keyClick(&rig->window, Qt::Key_Down);
        QCOMPARE(rig->view.search().selectedIDText(), idText(added.text));
        QTest::keyClick(&rig->window, Qt::Key_Return);
        QVERIFY(rig->view.toast().text().startsWith(QStringLiteral("Copied — press ")));
        // Arming hands the keyboard back to the application the user works in.
        QTRY_VERIFY(!rig->window.isActive());
        QVERIFY(!rig->view.search().isFocused());
    }

    // The panel's hot key: the window asks for the keyboard once on screen (here the test
    // gives it, as the window manager would), the search field has it without a click, and
    // what ends the road gives the keyboard to the user's window through the window effects.
    void theHotKeyGivesTheSearchFieldTheKeyboard_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("visibleAfter");
        QTest::newRow("Return arms") << int(Qt::Key_Return) << true;
        QTest::newRow("Escape hides") << int(Qt::Key_Escape) << false;
    }

    void theHotKeyGivesTheSearchFieldTheKeyboard() {
        QFETCH(int, key);
        QFETCH(bool, visibleAfter);
        const SampleClips::Added added = SampleClips::fill(*rig);
        rig->windowEffects.userWindowKnown = true;
        rig->controller.toggleFromKeyboard();
        QVERIFY(QTest::qWaitForWindowExposed(&rig->window));
        QTRY_COMPARE(rig->windowEffects.takeKeyboardRequests.size(), 1);
        QVERIFY(rig->windowEffects.keyboardAwayRequests.isEmpty());
        QVERIFY(!rig->window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        rig->window.requestActivate();
        QTRY_VERIFY(rig->window.isActive());

        for (const char letter : QByteArrayLiteral("budget"))
            QTest::keyClick(&rig->window, letter);
        QCOMPARE(rig->view.search().text(), QStringLiteral("budget"));
        QCOMPARE(rig->view.search().selectedIDText(), idText(added.richText));
        if (key == Qt::Key_Escape)
            QTest::keyClick(&rig->window, Qt::Key_Escape);
        QVERIFY(rig->windowEffects.giveBackRequests.isEmpty());
        QSignalSpy visibility(&rig->window, &QWindow::visibleChanged);

        QTest::keyClick(&rig->window, Qt::Key(key));
        QCOMPARE(rig->windowEffects.giveBackRequests.size(), 1);
        QCOMPARE(rig->window.isVisible(), visibleAfter);
        // Handed back, the panel is not hidden and shown again for the window manager to
        // choose a window.
        QCOMPARE(visibility.size(), visibleAfter ? 0 : 1);
        QVERIFY(rig->window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QTRY_VERIFY(!rig->view.search().isFocused());
    }

    // `stashwell --show` on the panel on screen: the window manager is asked for the
    // keyboard, or where the desktop gives it only to a window it maps (sway), the panel is
    // mapped again.
    void aShownPanelTakesTheKeyboard_data() {
        QTest::addColumn<bool>("onlyOnMap");
        QTest::addColumn<int>("visibilityChanges");
        QTest::addColumn<int>("requests");
        QTest::newRow("asked of the window manager") << false << 0 << 1;
        QTest::newRow("mapped again") << true << 2 << 2;
    }

    void aShownPanelTakesTheKeyboard() {
        QFETCH(bool, onlyOnMap);
        QFETCH(int, visibilityChanges);
        QFETCH(int, requests);
        showPanel();
        QVERIFY(rig->windowEffects.takeKeyboardRequests.isEmpty());
        rig->windowEffects.keyboardOnlyOnMap = onlyOnMap;
        QSignalSpy visibility(&rig->window, &QWindow::visibleChanged);

        rig->controller.showFromKeyboard();
        QTRY_COMPARE(rig->windowEffects.takeKeyboardRequests.size(), requests);
        QCOMPARE(visibility.size(), visibilityChanges);
        QVERIFY(rig->window.isVisible());
        QVERIFY(!rig->window.flags().testFlag(Qt::WindowDoesNotAcceptFocus));
        QVERIFY(rig->view.search().isFocused());
    }

    // A row's drag label (for an image, its size read from the payload) is asked for by the
    // press that may begin a drag, not when the row is made, and is the clip's.
    void pressGivesTheDragPreviewItsLabel_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("text") << 0;
        QTest::newRow("image") << 1;
        QTest::newRow("named") << 2;
    }
    void pressGivesTheDragPreviewItsLabel() {
        QFETCH(int, which);
        const SampleClips::Added added = SampleClips::fill(*rig);
        const ClipboardItem &clip = which == 0   ? added.text
                                    : which == 1 ? added.image
                                                 : added.named;
        showPanel();
        QQuickItem *row = rowOf(clip);
        QVERIFY(row);
        QCOMPARE(row->property("dragLabel").toString(), QString());
        auto *preview = row->findChild<QQuickItem *>(QStringLiteral("rowDragPreview"));
        QVERIFY(preview);

        QTest::mousePress(&rig->window, Qt::LeftButton, {}, PanelSceneRig::centreOf(row));
        const QString label = HistoryRowPresenter::dragLabel(clip);
        QVERIFY(!label.isEmpty());
        QCOMPARE(row->property("dragLabel").toString(), label);
        auto *previewItem = qvariant_cast<QObject *>(preview->property("item"));
        QVERIFY(previewItem);
        QCOMPARE(previewItem->property("label").toString(), label);
        QTest::mouseRelease(&rig->window, Qt::LeftButton, {}, PanelSceneRig::centreOf(row));
    }

    void rowDroppedOnTileFillsTheSlot() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        QQuickItem *row = rowOf(added.file);
        QQuickItem *tile = rig->find(QStringLiteral("hotSlotTile4"));
        QVERIFY(row && tile);
        // xdotool works in screen coordinates, so the window's position has to be added.
        const QPoint from = rig->window.mapToGlobal(PanelSceneRig::centreOf(row));
        const QPoint to = rig->window.mapToGlobal(PanelSceneRig::centreOf(tile));
        QStringList steps{QStringLiteral("mousemove"), QString::number(from.x()),
                          QString::number(from.y()), QStringLiteral("mousedown"),
                          QStringLiteral("1")};
        for (int i = 1; i <= 8; ++i) {
            // Multiplies before dividing, so the last step lands exactly on the tile. For a
            // distance of 100 the first step is 12.5, rounded to 13, and the eighth is 100. Small
            // moves with the button held let the row recognise a drag and the tile see it arrive.
            const QPoint at = from + (to - from) * i / 8;
            steps << QStringLiteral("sleep") << QStringLiteral("0.08")
                  << QStringLiteral("mousemove") << QString::number(at.x())
                  << QString::number(at.y());
        }
        // Rests on the tile before letting go, so that it has time to accept the drag and change
        // its look.
        steps << QStringLiteral("sleep") << QStringLiteral("0.3") << QStringLiteral("mouseup")
              << QStringLiteral("1");
        // The drag runs the platform's own event loop until the drop, so the tile's
        // drop-target look is watched through its change signal.
        QList<bool> targetedStates;
        // The signal is declared in QML and has no C++ member to point to, so it is connected by
        // name.
        connect(tile, SIGNAL(dropTargetedChanged()), this, SLOT(noteDropTarget()));
        m_targetedTile = tile;
        m_targetedStates = &targetedStates;
        QProcess drag;
        // Started without blocking: the panel must go on handling events while xdotool moves the
        // pointer. The moves take about one second (8 × 0.08 + 0.3), well within the limit of 10.
        drag.start(QStringLiteral("xdotool"), steps);
        QTRY_COMPARE_WITH_TIMEOUT(drag.state(), QProcess::NotRunning, 10000);
        QTRY_VERIFY(rig->store.slots().at(4).has_value());
        QCOMPARE(rig->store.slots().at(4)->id, added.file.id);
        QCOMPARE(rig->view.toast().text(), QStringLiteral("Dropped into slot 5"));
        QTRY_VERIFY(!tile->property("dropTargeted").toBool());
        // value(0) yields false for an empty list, so a tile that never lit up fails here, before
        // last() is called, which needs an entry.
        QCOMPARE(targetedStates.value(0), true);
        QCOMPARE(targetedStates.last(), false);
        // The list ends with this function, so the recording is switched off before that.
        m_targetedStates = nullptr;
    }

    void dropOfOrdinaryTextIsRefused() {
        SampleClips::fill(*rig);
        QVERIFY(!rig->scene.hotSlots().drop(0, {QStringLiteral("hello world")}));
        QVERIFY(!rig->scene.hotSlots().drop(0, {}));
        QVERIFY(!rig->store.slots().at(0));
    }
};

// The menus and tool tips are widgets and need a QApplication, which this macro creates when Qt
// Widgets is linked. The moc output is included below because the Q_OBJECT class is defined in a
// .cpp.
QTEST_MAIN(TestPanelInteraction)
#include "tst_panelinteraction.moc"
