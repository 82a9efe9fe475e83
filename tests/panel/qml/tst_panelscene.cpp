/*
 * Puts the panel's scene through its states by way of a rig: a test fills the store, shows the
 * window, drives actions or the view, and then reads the QML items back by object name. init()
 * builds a new rig for each test function and data row and cleanup() drops it, so clips, slots and
 * window state do not carry over. Checks that depend on animation, layout or decoding poll with
 * the QTRY_ macros; a plain QCOMPARE or QVERIFY claims that the result is there at once.
 * Screenshots come last in a state and are skipped unless asked for, so no check may depend on the
 * wait inside screenshot().
 */
#include "PanelSceneRig.h"
#include "SampleClips.h"
#include "inspector/InspectorView.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QFile>
#include <QMimeData>
#include <QPalette>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>
#include <QWheelEvent>

// The panel's scene in a real window on the X server: which pieces are shown in which
// state, with their texts and sizes, and a screenshot of each state for review.
class TestPanelScene : public QObject {
    Q_OBJECT

private:
    // Null outside a running test: init() fills it and cleanup() empties it. The helpers below use
    // it unchecked, so they may be called only from a test function.
    std::unique_ptr<PanelSceneRig> rig;

    // Toggles instead of showing, so it is meant to be called once per rig, while the panel is
    // still hidden. A failed QVERIFY in a helper returns from the helper only: the test is marked
    // as failed, but its next lines still run.
    void showPanel() {
        rig->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&rig->window));
    }

    void screenshot(const QString &name) {
        // Leaves before the wait, so an ordinary run does not pay the 450 ms per state.
        if (!screenshotsAsked())
            return;
        QTest::qWait(450); // transitions last at most 0.3 s
        const QDir dir(QStringLiteral(STASHWELL_SCREENSHOT_DIR));
        // Creates missing parents too, and succeeds when the directory is already there.
        dir.mkpath(QStringLiteral("."));
        const QImage image = rig->window.grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(dir.filePath(name + QStringLiteral(".png"))));
    }

    // An item that is not in the scene reads "<missing>", so that a failed comparison tells an
    // absent item from one whose text is empty. An item without a text property also reads as
    // empty.
    QString text(const QString &objectName) const {
        QQuickItem *item = rig->find(objectName);
        return item ? item->property("text").toString() : QStringLiteral("<missing>");
    }

    // Keeps the order in which the rig finds the items. Tests compare the result with ordered
    // lists such as 1 to 5, so that order matters to them.
    QStringList visibleTexts(const QString &objectName) const {
        QStringList texts;
        for (QQuickItem *item : rig->findVisible(objectName))
            texts.append(item->property("text").toString());
        return texts;
    }

    // Opens the inspector on a clip and returns once its area has its full height, so that sizes
    // read afterwards are final. With the inspector already open the height is 290 from the start
    // and the wait ends at once; callers that change clips must then wait for the new payload
    // themselves.
    void inspect(const ClipboardItem &item) {
        // Clip ids travel as upper-case text without braces. QUuid writes lower case, hence
        // toUpper(); the same form is used wherever a test names a row.
        rig->actions.rowInspect(item.id.toString(QUuid::WithoutBraces).toUpper());
        QTRY_COMPARE(rig->find(QStringLiteral("inspectorArea"))->height(), 290.0);
    }

private Q_SLOTS:
    // Runs once, before the first rig. The graphics API can only be chosen before the first
    // QQuickWindow is made, so this cannot move to init(). The software renderer needs no GPU, and
    // test mode points the standard paths away from the user's own files.
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void init() { rig = std::make_unique<PanelSceneRig>(); }
    void cleanup() {
        // The scene goes first, then the palette. The palette belongs to the whole application and
        // would otherwise reach the next test; cleanup() also runs after a failed test, so the
        // reset does not depend on the test getting to its end.
        rig.reset();
        QApplication::setPalette(QPalette());
    }

    // Tells two kinds of absence apart: the mini bar must not exist in the scene at all, while the
    // clear button and the inspector area must exist and be hidden.
    void emptyHistoryShowsTheInvitation() {
        QVERIFY(rig->root());
        showPanel();
        QVERIFY(rig->find(QStringLiteral("expandedLayout")));
        QVERIFY(!rig->find(QStringLiteral("miniBar")));
        QCOMPARE(text(QStringLiteral("emptyTitle")), QStringLiteral("No Clips Yet"));
        QCOMPARE(text(QStringLiteral("emptyMessage")),
                 QStringLiteral("Anything you copy will show up here."));
        QCOMPARE(text(QStringLiteral("itemCount")), QStringLiteral("0 items"));
        // With no slot filled, the five tiles show their numbers in the middle.
        QCOMPARE(visibleTexts(QStringLiteral("tileNumber")),
                 QStringList({"1", "2", "3", "4", "5"}));
        QVERIFY(!rig->find(QStringLiteral("searchClearButton"))->isVisible());
        QVERIFY(!rig->find(QStringLiteral("inspectorArea"))->isVisible());
        screenshot(QStringLiteral("empty"));
    }

    void populatedHistoryShowsBothSections() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        // Slots count from 0 and tiles from 1: slots 0, 2 and 3 fill tiles 1, 3 and 4, which
        // leaves 2 and 5 empty for the number checks below.
        rig->store.setSlot(0, added.image);
        rig->store.setSlot(2, added.named);
        rig->store.setSlot(3, added.other);
        showPanel();
        QCOMPARE(text(QStringLiteral("itemCount")), QStringLiteral("8 items"));
        // The wait for the pinned section covers the list's first layout; the text checks after it
        // look only once.
        QTRY_VERIFY(
            visibleTexts(QStringLiteral("sectionTitle")).contains(QStringLiteral("Pinned")));
        QVERIFY(visibleTexts(QStringLiteral("sectionTitle")).contains(QStringLiteral("History")));
        QVERIFY(visibleTexts(QStringLiteral("rowName")).contains(QStringLiteral("Test card")));
        QVERIFY(visibleTexts(QStringLiteral("rowTitle"))
                    .contains(QStringLiteral("ssh deploy@build-07.internal -p 2222")));
        // The first clip (the pinned one) is selected when the panel shows: its hover
        // buttons are out although the pointer is elsewhere.
        QCOMPARE(rig->view.search().selectedIDText(),
                 added.pinned.id.toString(QUuid::WithoutBraces).toUpper());
        // One set of buttons, that of the selected row. The hover test starts from this count.
        QTRY_COMPARE(rig->findVisible(QStringLiteral("rowButtons")).size(), 1);
        // Filled tiles carry their number in the corner instead of the middle.
        QCOMPARE(visibleTexts(QStringLiteral("tileNumber")), QStringList({"2", "5"}));
        QCOMPARE(visibleTexts(QStringLiteral("tileCornerNumber")), QStringList({"1", "3", "4"}));
        QVERIFY(visibleTexts(QStringLiteral("tileLabel")).contains(QStringLiteral("Test card")));
        // Thumbnails are decoded off the main thread and shown when they arrive.
        QTRY_COMPARE(rig->findVisible(QStringLiteral("tileThumbnail")).size(), 1);
        // The image clip is shown twice, in its row and in tile 1, and each place needs its own
        // picture.
        QTRY_COMPARE(rig->findVisible(QStringLiteral("glyphThumbnail")).size(), 1);
        // Counted against the labels: the image tile has a label but shows its picture instead of
        // a symbol, which makes one symbol fewer. This has to follow the thumbnail waits, because
        // the count depends on the picture having arrived.
        QCOMPARE(rig->findVisible(QStringLiteral("tileSymbol")).size(),
                 rig->findVisible(QStringLiteral("tileLabel")).size() - 1);
        screenshot(QStringLiteral("history"));
    }

    // One clip sits both in the list and in slot 0, so two places want the same thumbnail. The
    // single decode counted at the end shows that they share one attempt and that the failure does
    // not set off another.
    void imagesThatDoNotDecodeKeepTheirSymbol() {
        QFile hostile(QStringLiteral(STASHWELL_TEST_DATA "/png-text-chunk-claims-1gib.png"));
        QVERIFY(hostile.open(QIODevice::ReadOnly));
        const ClipboardItem broken =
            rig->add({PanelSceneRig::rep(PasteboardTypes::png, hostile.readAll())});
        rig->store.setSlot(0, broken);
        showPanel();
        // The cache is asked by id and content hash. The failure has to be recorded before the
        // absence of pictures means anything; earlier they would be absent merely because the
        // decode was still running.
        QTRY_COMPARE(rig->thumbs.lookup(broken.id, broken.contentHash).state,
                     ThumbCache::State::failed);
        QTest::qWait(200); // the row and the tile have had their answer
        QCOMPARE(rig->findVisible(QStringLiteral("glyphThumbnail")).size(), 0);
        QCOMPARE(rig->findVisible(QStringLiteral("tileThumbnail")).size(), 0);
        QCOMPARE(rig->findVisible(QStringLiteral("glyphSymbol")).size(), 1);
        QCOMPARE(rig->findVisible(QStringLiteral("tileSymbol")).size(), 1);
        QCOMPARE(rig->thumbs.decodesStarted(), 1);
    }

    // Pins the only clip, which leaves the history empty. The whole list of titles is compared, so
    // an empty History section that still showed its title would fail here.
    void onlyPinnedClipsShowOnlyThePinnedSection() {
        rig->store.togglePin(rig->addText(QStringLiteral("kept")));
        showPanel();
        QTRY_COMPARE(visibleTexts(QStringLiteral("sectionTitle")), QStringList({"Pinned"}));
    }

    void searchWithoutMatchesShowsNoResults() {
        SampleClips::fill(*rig);
        showPanel();
        rig->view.search().setText(QStringLiteral("zebra crossing"));
        QCOMPARE(text(QStringLiteral("emptyTitle")), QStringLiteral("No Results"));
        QCOMPARE(text(QStringLiteral("emptyMessage")),
                 QStringLiteral("No items match your search."));
        QVERIFY(rig->find(QStringLiteral("emptyState"))->isVisible());
        QVERIFY(rig->find(QStringLiteral("searchClearButton"))->isVisible());
        // The count gives the size of the history, not the number of matches: it stays at 8 while
        // the list shows none.
        QCOMPARE(text(QStringLiteral("itemCount")), QStringLiteral("8 items"));
        screenshot(QStringLiteral("no-results"));
    }

    // The message goes by whether the search field holds any text, not by whether it holds a word:
    // three spaces are enough to turn "No Clips Yet" into "No Results", even with nothing to
    // search.
    void searchOfSpacesOnEmptyHistoryReadsNoResults() {
        showPanel();
        rig->view.search().setText(QStringLiteral("   "));
        QCOMPARE(text(QStringLiteral("emptyTitle")), QStringLiteral("No Results"));
    }

    void inspectorTakes290FromTheList() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        QQuickItem *list = rig->find(QStringLiteral("clipList"));
        // Has to be read before the inspector opens. Both later checks are relative to it, so the
        // test does not fix the height of the list itself.
        const qreal fullHeight = list->height();
        inspect(added.richText);
        QTRY_COMPARE(list->height(), fullHeight - 290);
        QCOMPARE(text(QStringLiteral("inspectorTitle")), QStringLiteral("Inspector"));
        // Rich text is shown as its source, braces and control words included, and not as
        // formatted text.
        QCOMPARE(text(QStringLiteral("payloadText")), QStringLiteral("{\\rtf1\\ansi {\\b Meeting "
                                                                     "notes}: budget approved.}"));
        // The clip has two representations, so there are two chips, and the meta line must end
        // with the same number.
        QCOMPARE(rig->findVisible(QStringLiteral("chipType")).size(), 2);
        QVERIFY(
            text(QStringLiteral("inspectorMeta")).endsWith(QStringLiteral("2 representations")));
        screenshot(QStringLiteral("inspector-text"));

        rig->scene.inspector().setMode(DecodeMode::Hex);
        // The dump starts with the offset, then the bytes: 7b 5c are the "{\" that opens the RTF
        // source above.
        QVERIFY(text(QStringLiteral("payloadText")).startsWith(QStringLiteral("00000000  7b 5c")));
        screenshot(QStringLiteral("inspector-hex"));

        rig->actions.closeInspector();
        QTRY_COMPARE(list->height(), fullHeight);
    }

    void inspectorContentScrollsToItsEnd_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<bool>("hex");
        QTest::addColumn<QString>("lastLine");
        QByteArray lines;
        for (int line = 1; line <= 400; ++line)
            lines += "line " + QByteArray::number(line) + (line < 400 ? "\n" : "");
        QTest::newRow("400-line text")
            << QString(PasteboardTypes::plainText) << lines << false << QStringLiteral("line 400");
        // Here the last line is the note that stands below a cut dump, so scrolling to the end has
        // to bring the note into view, not just the bytes.
        QTest::newRow("hex dump past its limit")
            << QStringLiteral("com.example.binary") << QByteArray(20000, '\x5a') << true
            << QStringLiteral("Use Export for the full payload.");
    }

    void inspectorContentScrollsToItsEnd() {
        QFETCH(QString, type);
        QFETCH(QByteArray, payload);
        QFETCH(bool, hex);
        QFETCH(QString, lastLine);
        const ClipboardItem clip = rig->add({PanelSceneRig::rep(type, payload)});
        showPanel();
        inspect(clip);
        if (hex)
            rig->scene.inspector().setMode(DecodeMode::Hex);
        QQuickItem *content = rig->find(QStringLiteral("inspectorContent"));
        QQuickItem *payloadText = rig->find(QStringLiteral("payloadText"));
        QVERIFY(content && payloadText);
        const QString shown = payloadText->property("text").toString();
        // On failure only the last 80 characters are printed, not the whole payload.
        QVERIFY2(shown.endsWith(lastLine), qPrintable(shown.right(80)));
        // A dump keeps its columns; text wraps (TextEdit.NoWrap is 0, TextEdit.Wrap 4).
        QCOMPARE(payloadText->property("wrapMode").toInt(), hex ? 0 : 4);
        // Waits for the layout and also makes sure there is something to scroll; with content that
        // fits, the wheel and end checks below could not hold.
        QTRY_VERIFY(content->property("contentHeight").toDouble() > content->height());
        QVERIFY(rig->find(QStringLiteral("inspectorVerticalBar"))->isVisible());
        // Tied to the measured width instead of a fixed answer, since whether a line is wider than
        // the view depends on the font.
        QCOMPARE(rig->find(QStringLiteral("inspectorHorizontalBar"))->isVisible(),
                 content->property("contentWidth").toDouble() > content->width());

        // The wheel scrolls it, as a user would find out first.
        const QPointF centre = PanelSceneRig::centreOf(content);
        // Three notches of a plain mouse wheel: 120 units each, negative for down, with no pixel
        // delta. The event goes to the window and not to the item, so it takes the window's normal
        // way to whatever lies under that point.
        for (int turn = 0; turn < 3; ++turn) {
            QWheelEvent wheel(centre, rig->window.mapToGlobal(centre), QPoint(), QPoint(0, -120),
                              Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&rig->window, &wheel);
        }
        QTRY_VERIFY(content->property("contentY").toDouble() > 0);

        // At the end, the last line is in view.
        const double end = content->property("contentHeight").toDouble() - content->height();
        // The end is the largest contentY that still fills the view: content 6000 high in a view
        // of 200 ends at 5800.
        content->setProperty("contentY", end);
        QTRY_COMPARE(content->property("contentY").toDouble(), end);
        QRectF lastLineArea;
        // The position after the last character, so the rectangle is that of the text's last line.
        // It comes back in the coordinates of the text item.
        QMetaObject::invokeMethod(payloadText, "positionToRectangle",
                                  Q_RETURN_ARG(QRectF, lastLineArea),
                                  Q_ARG(int, int(shown.size())));
        // From the text item's coordinates to those of the view: add where the item lies in the
        // content, subtract what is scrolled away. A last line at 5970 in an item at 10, scrolled
        // by 5800, lies at 180; if it is 14 high it ends at 194 and fits a view of 200.
        const double topInView = lastLineArea.y() + payloadText->y() - end;
        QVERIFY2(topInView >= 0 && topInView + lastLineArea.height() <= content->height(),
                 qPrintable(QString::number(topInView)));
        screenshot(hex ? QStringLiteral("inspector-hex-end")
                       : QStringLiteral("inspector-text-end"));
    }

    // A long text shows its beginning and a note where it was cut, so that opening it lays
    // out a bounded part (a line without a place to break costs quadratic time).
    void inspectorShowsTheBeginningOfALongText() {
        // 256 << 10 is 262144 bytes, the "256 KB" of the note. The 36 characters repeat without a
        // space or newline, so the line has no place to break.
        QByteArray line(256 << 10, 'a');
        for (qsizetype i = 0; i < line.size(); ++i)
            line[i] = "abcdefghijklmnopqrstuvwxyz0123456789"[i % 36];
        const ClipboardItem clip = rig->add({PanelSceneRig::rep(PasteboardTypes::plainText, line)});
        showPanel();
        inspect(clip);
        const QString shown = text(QStringLiteral("payloadText"));
        // The limit leaves room for the note, so it does not pin the exact cut. The check on the
        // first 1000 characters below makes sure that real payload is left in front of it.
        QVERIFY2(shown.size() < 20000, qPrintable(QString::number(shown.size())));
        QVERIFY(shown.startsWith(QString::fromLatin1(line.first(1000))));
        QVERIFY2(shown.endsWith(
                     QStringLiteral("characters of 256 KB. Use Export for the full payload.")),
                 qPrintable(shown.right(100)));
        QQuickItem *content = rig->find(QStringLiteral("inspectorContent"));
        const double end = content->property("contentHeight").toDouble() - content->height();
        content->setProperty("contentY", end);
        screenshot(QStringLiteral("inspector-long-text-end"));
    }

    // Another clip, another chip or another mode starts at the top left of its payload.
    void inspectorStartsEachPayloadAtItsTop_data() {
        // The data names the change as a word; the test turns it into an action, and the word also
        // ends the name of the screenshot.
        QTest::addColumn<QString>("change");
        QTest::newRow("another clip") << QStringLiteral("clip");
        QTest::newRow("another mode") << QStringLiteral("mode");
    }

    void inspectorStartsEachPayloadAtItsTop() {
        QFETCH(QString, change);
        QByteArray lines;
        for (int line = 1; line <= 300; ++line)
            lines += "row " + QByteArray::number(line) + " of a long listing\n";
        const ClipboardItem first =
            rig->add({PanelSceneRig::rep(PasteboardTypes::plainText, lines)});
        // Begins with other text, so the two clips differ in content, and is as long as the first,
        // so a kept scroll position would still be possible in it.
        const ClipboardItem second =
            rig->add({PanelSceneRig::rep(PasteboardTypes::plainText, "second " + lines)});
        showPanel();
        inspect(first);
        QQuickItem *content = rig->find(QStringLiteral("inspectorContent"));
        // Waits until the long listing is laid out. An end read too early could be near 0, and the
        // return to the top would then prove nothing.
        QTRY_VERIFY(content->property("contentHeight").toDouble() > 2000);
        const double end = content->property("contentHeight").toDouble() - content->height();
        content->setProperty("contentY", end);
        QTRY_COMPARE(content->property("contentY").toDouble(), end);
        // The inspector stays open in both cases, so nothing here waits for the new payload; the
        // poll on contentY below does.
        if (change == QLatin1String("clip"))
            inspect(second);
        else
            rig->scene.inspector().setMode(DecodeMode::Hex);
        QTRY_COMPARE(content->property("contentY").toDouble(), 0.0);
        QCOMPARE(content->property("contentX").toDouble(), 0.0);
        screenshot(QStringLiteral("inspector-another-") + change);
    }

    // Four ways for the inspector to close, and whether it may animate. Only the user's own close
    // slides; where the clip itself is gone the area has to disappear at once.
    void inspectorSlidesOnlyWhenTheUserClosesIt_data() {
        QTest::addColumn<QString>("road");
        QTest::addColumn<bool>("slides");
        QTest::newRow("closed by the user") << QStringLiteral("close") << true;
        QTest::newRow("its clip deleted") << QStringLiteral("delete") << false;
        QTest::newRow("everything cleared") << QStringLiteral("clear everything") << false;
        QTest::newRow("its clip gone from the store") << QStringLiteral("store remove") << false;
    }

    void inspectorSlidesOnlyWhenTheUserClosesIt() {
        QFETCH(QString, road);
        QFETCH(bool, slides);
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        inspect(added.text);
        // Taken before the close and used after it: the area is hidden, not destroyed.
        QQuickItem *area = rig->find(QStringLiteral("inspectorArea"));
        const QString id = added.text.id.toString(QUuid::WithoutBraces).toUpper();
        // Three roads go through the panel's actions. The last one takes the clip out of the store
        // directly, so the view has to notice the loss by itself.
        if (road == QLatin1String("close"))
            rig->actions.closeInspector();
        else if (road == QLatin1String("delete"))
            rig->actions.rowDelete(id);
        else if (road == QLatin1String("clear everything"))
            rig->actions.clearEverything();
        else
            rig->store.remove(*rig->store.item(added.text.id));
        // The state changes at once on all four roads; only what is drawn may lag behind.
        QVERIFY(!rig->view.isInspecting());
        // A moment later a sliding inspector is still on its way; a vanishing one is gone.
        QTest::qWait(20);
        // One comparison serves both kinds: after 20 ms of a transition that may take up to 300
        // the area is still visible if it slides, and must be hidden already if it does not.
        QCOMPARE(area->isVisible(), slides);
        QTRY_VERIFY(!area->isVisible());
    }

    void inspectorShowsImagesAndDecodedPropertyLists() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        inspect(added.image);
        QQuickItem *image = rig->find(QStringLiteral("payloadImage"));
        QTRY_VERIFY(image->isVisible());
        QCOMPARE(image->height(), 150.0); // 64 × 40 scaled to fit 150 high
        // The sample PNG states 96 dpi, so its 64 × 40 pixels are 48 × 30 points.
        QCOMPARE(text(QStringLiteral("payloadImageSize")), QStringLiteral("48 × 30 pt"));
        screenshot(QStringLiteral("inspector-image"));

        // Goes from one clip to the next with the inspector open, so the text is polled: the
        // height that inspect() waits for has not changed.
        inspect(added.other);
        QTRY_VERIFY(text(QStringLiteral("payloadText"))
                        .startsWith(QStringLiteral("— binary property list, decoded —\n\n")));
        QCOMPARE(text(QStringLiteral("typeInfo")), QStringLiteral("App-private type"));
        screenshot(QStringLiteral("inspector-plist"));
    }

    // Too large to decode whole (137 MiB), it is decoded fitted to the inspector; the size
    // line keeps its full size.
    void inspectorShowsAnImageTooLargeToDecodeWhole() {
        // 6000 × 6000 pixels at four bytes each are 144,000,000 bytes, the 137 MiB named above.
        QFile file(
            QStringLiteral(STASHWELL_TEST_DATA "/png-6000x6000-too-large-to-decode-whole.png"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ClipboardItem clip =
            rig->add({PanelSceneRig::rep(PasteboardTypes::png, file.readAll())});
        showPanel();
        inspect(clip);
        QQuickItem *image = rig->find(QStringLiteral("payloadImage"));
        QTRY_VERIFY(image->isVisible());
        QCOMPARE(image->height(), 150.0);
        QCOMPARE(image->width(), 150.0);
        QCOMPARE(text(QStringLiteral("payloadImageSize")), QStringLiteral("6000 × 6000 pt"));
        // Polled last on purpose: the checks before it do not wait, so the picture's box and its
        // size line have to be right before the pixels are ready.
        QTRY_COMPARE(image->property("status").toInt(), 1 /* Image.Ready */);
        screenshot(QStringLiteral("inspector-image-too-large-to-decode-whole"));
    }

    // Pixels that do not decode behind a sound header: found out while decoding (off the
    // main thread), after which the payload shows as its hex dump.
    void inspectorShowsAnImageThatDoesNotDecodeAsItsDump() {
        QByteArray damaged = SampleClips::pngOfSunset();
        // Skips the four letters of the chunk's name to the first byte of compressed data. The
        // signature and the header lie before it and stay whole. The sample must contain an IDAT
        // chunk: without one, indexOf() gives -1 and the damage would start at byte 3.
        const qsizetype pixels = damaged.indexOf("IDAT") + 4;
        for (qsizetype i = pixels; i < pixels + 16; ++i)
            damaged[i] = char(~damaged[i]);
        const ClipboardItem clip = rig->add({PanelSceneRig::rep(PasteboardTypes::png, damaged)});
        showPanel();
        inspect(clip);
        QTRY_VERIFY(rig->find(QStringLiteral("payloadText"))->isVisible());
        // 89 50 4e 47 are the first bytes of a PNG signature, which the damage further on has left
        // alone.
        QVERIFY(text(QStringLiteral("payloadText"))
                    .startsWith(QStringLiteral("00000000  89 50 4e 47")));
        QVERIFY(!rig->find(QStringLiteral("payloadImage"))->isVisible());
        screenshot(QStringLiteral("inspector-image-that-does-not-decode"));
    }

    // A wrapped title cut at its second line ends in its ellipsis at the end of that line,
    // where the direction of the whole text puts it, also when the line begins with words
    // of the other direction (Qt Quick lays the cut line out on its own).
    void mixedDirectionTitlesEndInTheirEllipsis_data() {
        // Each preview must be long enough to be cut in its second line, and its first strong
        // letter sets the direction of the whole: Latin in one row, Hebrew in the other.
        QTest::addColumn<QString>("preview");
        QTest::newRow("left to right, its second line in Hebrew")
            << QStringLiteral("Meeting notes: שלום עולם, הפגישה נדחתה ליום שלישי בשעה שלוש אחרי "
                              "הצהריים and then the rest of the English text goes on and on");
        QTest::newRow("right to left, its second line in English")
            << QStringLiteral("שלום עולם הפגישה נדחתה, and then some English text that goes on "
                              "and on for a while more and more");
    }

    void mixedDirectionTitlesEndInTheirEllipsis() {
        QFETCH(QString, preview);
        rig->addText(preview);
        showPanel();
        QQuickItem *title = nullptr;
        // The macro evaluates its expression again until it holds, so the lookup is repeated until
        // the row exists, and title is not null after it.
        QTRY_VERIFY((title = rig->find(QStringLiteral("rowTitle"))));
        // Wrapped and elided in the direction of the whole, then drawn as given.
        QTRY_VERIFY(title->property("text").toString().endsWith(u'…'));
        // The line break is part of the text, as a line separator character, and wrapping is off.
        // The first line must be an unchanged beginning of the preview; only the second is cut.
        const QStringList lines = title->property("text").toString().split(QChar::LineSeparator);
        QCOMPARE(lines.size(), 2);
        QVERIFY(preview.startsWith(lines.first()));
        QCOMPARE(title->property("wrapMode").toInt(), 0); // Text.NoWrap
        screenshot(QStringLiteral("row-mixed-direction-") +
                   (preview.isRightToLeft() ? QStringLiteral("rtl") : QStringLiteral("ltr")));
    }

    void collapsedPanelShowsTheMiniBar() {
        SampleClips::fill(*rig);
        // Slot 1 is the second tile. The check on hotSlotTile0 below is about the first one, which
        // stays empty.
        rig->store.setSlot(1, rig->store.items().first());
        showPanel();
        rig->actions.collapse();
        // The two layouts replace each other: the lookup of the one not in use has to come back
        // null, not just hidden. The window's height is polled separately.
        QTRY_VERIFY(rig->find(QStringLiteral("miniBar")));
        QTRY_VERIFY(!rig->find(QStringLiteral("expandedLayout")));
        QTRY_COMPARE(rig->window.height(), 66);
        QCOMPARE(rig->findVisible(QStringLiteral("hotSlotTile0")).size(), 1);
        QVERIFY(rig->find(QStringLiteral("expandButton")));
        screenshot(QStringLiteral("collapsed"));

        rig->view.toast().show(QStringLiteral("Saved to slot 2"));
        // In the collapsed window, only 66 high, the toast rests at 16; in the full panel it rests
        // at 44, as the next test checks.
        QTRY_COMPARE(rig->find(QStringLiteral("toastBubble"))->y(), 16.0);
        screenshot(QStringLiteral("toast-collapsed"));

        rig->actions.expand();
        QTRY_VERIFY(rig->find(QStringLiteral("expandedLayout")));
        QTRY_COMPARE(rig->window.height(), 620);
    }

    void toastShowsBelowTheTopAndLeaves() {
        SampleClips::fill(*rig);
        showPanel();
        rig->view.toast().show(QStringLiteral("Copied — press Ctrl+V"));
        QQuickItem *toast = rig->find(QStringLiteral("toastBubble"));
        QTRY_COMPARE(toast->y(), 44.0);
        QVERIFY(toast->isVisible());
        QCOMPARE(text(QStringLiteral("toastText")), QStringLiteral("Copied — press Ctrl+V"));
        // Compares the centres, with a pixel to spare for odd widths: a toast 201 wide at x 80 has
        // its centre at 180.5, and a panel 360 wide at 180.
        QVERIFY(qAbs(toast->x() + toast->width() / 2 - rig->root()->width() / 2) <= 1);
        screenshot(QStringLiteral("toast"));

        // Time in the rig is moved by hand, so the toast runs out without a real wait. Its way out
        // is drawn in real time, hence the poll.
        rig->scheduler.advance(PanelToast::seconds);
        QTRY_VERIFY(!toast->isVisible());
    }

    void namePromptOpensAboveTheToast() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        // The toast is there to be covered: the prompt rests at 40 and the toast at 44, so the two
        // overlap and z decides which is on top.
        rig->view.toast().show(QStringLiteral("Pinned"));
        rig->actions.rowRename(added.text.id.toString(QUuid::WithoutBraces).toUpper());
        QQuickItem *prompt = rig->find(QStringLiteral("namePromptBar"));
        QTRY_COMPARE(prompt->y(), 40.0);
        QVERIFY(prompt->z() > rig->find(QStringLiteral("toastBubble"))->z());
        QCOMPARE(prompt->width(), rig->root()->width() - 32);
        QCOMPARE(text(QStringLiteral("promptTitle")), QStringLiteral("Name this clip"));
        QCOMPARE(text(QStringLiteral("promptPlaceholder")), QStringLiteral("Clip name"));
        // Moves the rig's clock by nothing, which gives work scheduled without a delay its turn;
        // the focus is looked for only after that.
        rig->scheduler.advance(0);
        QTRY_VERIFY(rig->find(QStringLiteral("promptField"))->hasActiveFocus());
        screenshot(QStringLiteral("name-prompt"));
    }

    // The old name is filled in and selected as a whole, so that typing replaces it.
    void namePromptOpensWithTheOldNameSelected() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        rig->store.setName(QStringLiteral("Old name"), added.text.id);
        showPanel();
        rig->actions.rowRename(added.text.id.toString(QUuid::WithoutBraces).toUpper());
        rig->scheduler.advance(0);
        QQuickItem *field = rig->find(QStringLiteral("promptField"));
        // The test for null is part of the polled expression, so a missing field fails the check
        // instead of crashing the test.
        QTRY_VERIFY(field && field->hasActiveFocus());
        QCOMPARE(field->property("text").toString(), QStringLiteral("Old name"));
        QTRY_COMPARE(field->property("selectedText").toString(), QStringLiteral("Old name"));
    }

    void darkPaletteRecoloursThePanel() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        rig->store.setSlot(0, added.image);
        rig->store.setSlot(1, added.finale);
        QPalette dark;
        dark.setColor(QPalette::Window, QColor(40, 40, 44));
        dark.setColor(QPalette::WindowText, QColor(236, 236, 240));
        dark.setColor(QPalette::Highlight, QColor(64, 200, 160));
        // Reaches the whole application and is undone in cleanup(). The theme is polled before the
        // panel shows, so that the colours compared below come from the new palette.
        QApplication::setPalette(dark);
        QTRY_VERIFY(rig->theme.isDark());
        showPanel();
        QCOMPARE(rig->find(QStringLiteral("wordmark"))->property("color").value<QColor>(),
                 QColor(236, 236, 240));
        screenshot(QStringLiteral("history-dark"));
        inspect(added.other);
        screenshot(QStringLiteral("inspector-plist-dark"));
    }

    void selectionIsScrolledToTheMiddle() {
        for (int i = 0; i < 40; ++i)
            rig->addText(QStringLiteral("clip %1").arg(i), 40 - i);
        showPanel();
        // The first clip is selected when the panel shows, so 30 steps lead to index 30 of 0 to
        // 39. Rows remain on both sides, as the list cannot centre a row at its very ends.
        for (int i = 0; i < 30; ++i)
            rig->view.search().moveSelection(+1);
        QQuickItem *list = rig->find(QStringLiteral("clipListView"));
        QQuickItem *selected = nullptr;
        // Looks the row up again on each try instead of keeping a pointer, since the rows in view
        // change while the list scrolls.
        QTRY_VERIFY((selected = [&]() -> QQuickItem * {
            for (QQuickItem *row : rig->findVisible(QStringLiteral("historyRow")))
                if (row->property("isSelected").toBool())
                    return row;
            return nullptr;
        }()));
        // Converts the row's middle into the list's coordinates, where scrolling is taken into
        // account. Being off by less than a row is accepted: with rows of 44 in a list of 400,
        // anything between 156 and 244 passes.
        const qreal rowMiddle = selected->mapToItem(list, QPointF(0, selected->height() / 2)).y();
        QVERIFY(qAbs(rowMiddle - list->height() / 2) < selected->height());
    }

    void hoverBringsOutTheRowButtons() {
        const SampleClips::Added added = SampleClips::fill(*rig);
        showPanel();
        QQuickItem *row = nullptr;
        // Looks for a row other than the selected one. Its buttons then come on top of those of
        // the selection, which makes the two sets expected below; hovering the selected row would
        // leave it at one.
        for (QQuickItem *candidate : rig->findVisible(QStringLiteral("historyRow")))
            if (candidate->property("clipId").toString() ==
                added.finale.id.toString(QUuid::WithoutBraces).toUpper())
                row = candidate;
        QVERIFY(row);
        QTest::mouseMove(&rig->window, PanelSceneRig::centreOf(row));
        QTRY_VERIFY(row->property("hovering").toBool());
        QTRY_COMPARE(rig->findVisible(QStringLiteral("rowButtons")).size(), 2);
        QQuickItem *background = row->findChild<QQuickItem *>(QStringLiteral("rowBackground"));
        // Polled, so that a colour still on its way to the hover colour does not fail the test.
        QTRY_COMPARE(background->property("color").value<QColor>(), rig->theme.rowHover());
        screenshot(QStringLiteral("row-hover"));
    }

    void tileUnderADragShowsTheDropLook() {
        SampleClips::fill(*rig);
        showPanel();
        QQuickItem *tile = rig->find(QStringLiteral("hotSlotTile2"));
        QMimeData mime;
        // Text in the form of a clip id. The drag leaves again without a drop, so it need not
        // belong to a clip in the store.
        mime.setText(QStringLiteral("00000000-0000-0000-0000-000000000000"));
        const QPoint at = PanelSceneRig::centreOf(tile);
        // A drag made by hand: enter, then move, then leave, in the order a window receives them.
        // The events only point to the mime data, which therefore has to outlive them.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&rig->window, &enter);
        QDragMoveEvent move(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&rig->window, &move);
        QTRY_VERIFY(tile->property("dropTargeted").toBool());
        QQuickItem *background = tile->findChild<QQuickItem *>(QStringLiteral("tileBackground"));
        // The border is a grouped property: it reads as an object, whose width is then asked for.
        QCOMPARE(background->property("border").value<QObject *>()->property("width").toReal(),
                 1.5);
        screenshot(QStringLiteral("tile-drop-target"));
        QDragLeaveEvent leave;
        QCoreApplication::sendEvent(&rig->window, &leave);
        QTRY_VERIFY(!tile->property("dropTargeted").toBool());
    }

    // Nothing is polled here: the label and the dot have to follow the monitor at once, in both
    // directions.
    void pausedCaptureShowsAmberDotAndLabel() {
        showPanel();
        rig->monitor.setPaused(true);
        QVERIFY(rig->find(QStringLiteral("pausedLabel"))->isVisible());
        QCOMPARE(rig->find(QStringLiteral("statusDot"))->property("color").value<QColor>(),
                 rig->theme.amber());
        rig->monitor.setPaused(false);
        QVERIFY(!rig->find(QStringLiteral("pausedLabel"))->isVisible());
        QCOMPARE(rig->find(QStringLiteral("statusDot"))->property("color").value<QColor>(),
                 rig->theme.green());
    }
};

// Makes a QApplication when the widgets module is in use, which the palette calls rely on. The moc
// file has to be included below because the Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestPanelScene)
#include "tst_panelscene.moc"
