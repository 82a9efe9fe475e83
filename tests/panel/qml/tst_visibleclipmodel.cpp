/*
 * Checks the model that puts the pinned list and the history list one after the other for the QML
 * list, without a window or a scene. The tests fill the two source lists by hand and read the
 * joined model: the roles it works out for a row's delegate, the roles it hands through, and the
 * way from a clip's id to its row. Ids are compared as upper-case text without braces.
 */
#include "commands/ClipCommand.h"
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "panel/ClipListModel.h"
#include "panel/ClipTextIndex.h"
#include "panel/qml/VisibleClipModel.h"
#include "views/HistoryRowPresenter.h"
#include "views/ThumbCache.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

namespace {
// A clip with a single representation, so its type alone decides which glyph, tint and flags the
// row gets.
ClipboardItem clip(const QString &type, const QByteArray &data, double time) {
    return ClipboardItem::make({Representation{0, type, data}}, time);
}

// Picks one value out of each button, in button order. A button without the key gives an empty
// string, so the list keeps its length and the comparison shows which button is wrong.
QStringList field(const QVariantList &buttons, const QString &key) {
    QStringList values;
    for (const QVariant &button : buttons)
        values.append(button.toMap().value(key).toString());
    return values;
}
} // namespace

class VisibleClipModelTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void rowsCarryWhatTheirDelegateDraws_data() {
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QStringList>("symbols");
        QTest::addColumn<QString>("glyph");
        QTest::addColumn<QString>("tint");
        QTest::addColumn<bool>("thumbnail");
        QTest::addColumn<bool>("showsData");
        // Shared by the unpinned rows. The pinned row differs in its first symbol only, pin.slash
        // for pin.
        const QStringList unpinnedButtons{u"pin"_qs, u"waveform.badge.magnifyingglass"_qs,
                                          u"xmark"_qs};
        QTest::newRow("text in the history")
            << false << QString(PasteboardTypes::plainText) << unpinnedButtons
            << u"text.alignleft"_qs << u"textSecondary"_qs << false << false;
        QTest::newRow("pinned image")
            << true << QString(PasteboardTypes::png)
            << QStringList{u"pin.slash"_qs, u"waveform.badge.magnifyingglass"_qs, u"xmark"_qs}
            << u"photo"_qs << u"textSecondary"_qs << true << false;
        QTest::newRow("private data") << false << u"com.example.private-data"_qs << unpinnedButtons
                                      << u"cube.transparent"_qs << u"amber"_qs << false << true;
    }

    void rowsCarryWhatTheirDelegateDraws() {
        QFETCH(bool, pinned);
        QFETCH(QString, type);
        QFETCH(QStringList, symbols);
        QFETCH(QString, glyph);
        QFETCH(QString, tint);
        QFETCH(bool, thumbnail);
        QFETCH(bool, showsData);
        // The lists refer to the index and the model to the lists, so the order of declaration
        // matters: locals are destroyed in reverse, which takes the model down before its sources.
        ClipTextIndex textIndex;
        ClipListModel pinnedList(textIndex);
        ClipListModel historyList(textIndex);
        ThumbCache thumbs;
        VisibleClipModel model(pinnedList, historyList, thumbs);
        // Attached before the lists are filled, so that it follows the model's signals through the
        // changes below and reports a broken one as a test failure.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        // The same bytes serve for the three types. In the png row they are not an image, yet a
        // thumbnail is expected: the role does not wait for a decode.
        ClipboardItem item = clip(type, "A clip whose name is longer than a drag label", 1);
        item.isPinned = pinned;
        // In the pinned case this clip stays the whole history; otherwise the list is set again
        // with the item in front. Either way there are two rows, with the item at 0 and "below" at
        // 1.
        historyList.setItems({clip(PasteboardTypes::plainText, "below", 0)});
        if (pinned)
            pinnedList.setItems({item});
        else
            historyList.setItems({item, clip(PasteboardTypes::plainText, "below", 0)});
        QCOMPARE(model.rowCount(), 2);

        const QModelIndex row = model.index(0, 0);
        const QHash<int, QByteArray> names = model.roleNames();
        QCOMPARE(names.value(VisibleClipModel::HoverButtonsRole), "hoverButtons");
        QCOMPARE(names.value(ClipListModel::IdRole),
                 pinnedList.roleNames().value(ClipListModel::IdRole));
        const QVariantList buttons = row.data(VisibleClipModel::HoverButtonsRole).toList();
        QCOMPARE(field(buttons, u"symbol"_qs), symbols);
        // The action is "pin" for pinned and unpinned clips alike; only the symbol tells them
        // apart.
        QCOMPARE(field(buttons, u"action"_qs),
                 (QStringList{u"pin"_qs, u"inspect"_qs, u"delete"_qs}));
        QCOMPARE(buttons.at(2).toMap().value(u"command"_qs).toInt(), int(ClipCommand::Row::Delete));
        QCOMPARE(row.data(VisibleClipModel::GlyphSymbolRole).toString(), glyph);
        QCOMPARE(row.data(VisibleClipModel::GlyphTintRole).toString(), tint);
        QCOMPARE(row.data(VisibleClipModel::HasThumbnailRole).toBool(), thumbnail);
        QCOMPARE(row.data(VisibleClipModel::ShowsDataRole).toBool(), showsData);
        // Compared with the presenter's own answer, so the test does not repeat where a long label
        // is cut.
        QCOMPARE(row.data(VisibleClipModel::DragLabelRole).toString(),
                 HistoryRowPresenter::dragLabel(item));
        QCOMPARE(row.data(VisibleClipModel::DragPayloadRole).toString(),
                 HistoryRowPresenter::dragPayload(item));
        // The roles of the lists pass through.
        QCOMPARE(row.data(ClipListModel::IsPinnedRole).toBool(), pinned);
        // With a pinned item, row 1 is the first row of the history: 1 less the one pinned clip
        // gives 0 there.
        QCOMPARE(model.index(1, 0).data(VisibleClipModel::DragLabelRole).toString(), u"below"_qs);
    }

    // Where the list shows a clip, as the list centres its selection: the pinned clips first.
    void indexOfCountsThePinnedClipsFirst() {
        ClipTextIndex textIndex;
        ClipListModel pinnedList(textIndex);
        ClipListModel historyList(textIndex);
        ThumbCache thumbs;
        VisibleClipModel model(pinnedList, historyList, thumbs);
        const ClipboardItem pinned = clip(PasteboardTypes::plainText, "pinned", 3);
        const ClipboardItem newer = clip(PasteboardTypes::plainText, "newer", 2);
        const ClipboardItem older = clip(PasteboardTypes::plainText, "older", 1);
        pinnedList.setItems({pinned});
        historyList.setItems({newer, older});
        const auto idText = [](const ClipboardItem &item) {
            return item.id.toString(QUuid::WithoutBraces).toUpper();
        };
        QCOMPARE(model.indexOf(idText(pinned)), 0);
        // A clip's place in the history plus the number of pinned clips: 0 + 1 for the newer, 1 +
        // 1 for the older.
        QCOMPARE(model.indexOf(idText(newer)), 1);
        QCOMPARE(model.indexOf(idText(older)), 2);
        // The way back: row 2 has to give the id that was found at 2.
        QCOMPARE(model.index(2, 0).data(ClipListModel::IdRole).toString(), idText(older));
        // An id in neither list gives -1, and so does an empty one, so callers must check before
        // they use the result as a row.
        QCOMPARE(model.indexOf(idText(clip(PasteboardTypes::plainText, "gone", 0))), -1);
        QCOMPARE(model.indexOf(QString()), -1);
    }
};

QTEST_MAIN(VisibleClipModelTest)
#include "tst_visibleclipmodel.moc"
