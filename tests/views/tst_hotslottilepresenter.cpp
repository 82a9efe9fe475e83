/*
 * Checks what HotSlotTilePresenter shows for one hot slot, empty or filled, and how it reads a
 * drop. An absent item stands for an empty slot and changes both tooltip and menu. A drop is a
 * list of strings of which the first must be exactly a clip identifier; anything else yields no
 * value. Slot numbers go in from zero and appear in the texts from one.
 */
#include "MenuTitles.h"
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "views/HotSlotTilePresenter.h"

#include <QtTest>

namespace {
ClipboardItem textClip(const QString &text) {
    return ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                               800000000.0);
}
} // namespace

class HotSlotTilePresenterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void labelKeepsFourteenCharacters() {
        // "Fourteen chars" is 8 + 1 + 5 = 14 characters, so the cut falls right before the next
        // space.
        QCOMPARE(HotSlotTilePresenter::label(textClip(u"Fourteen chars and more"_qs)),
                 u"Fourteen chars"_qs);
        QCOMPARE(HotSlotTilePresenter::label(textClip(u"short"_qs)), u"short"_qs);
    }

    void tooltips() {
        // Index 1 is the second slot, hence the 2 in the hot key.
        QCOMPARE(
            HotSlotTilePresenter::tooltip(1, std::nullopt),
            u"Empty slot — click to save your latest copy, or drag a clip here (Meta+Ctrl+2)"_qs);
        // The tooltip shows more of the text than the label, which would stop after 14 characters.
        QCOMPARE(HotSlotTilePresenter::tooltip(4, textClip(u"A rather long clip text"_qs)),
                 u"Meta+Ctrl+5 — A rather long clip text"_qs);
    }

    void contextMenus_data() {
        QTest::addColumn<bool>("filled");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<QStringList>("expected");
        const QStringList unnamed{u"Copy"_qs,
                                  u"Paste Now"_qs,
                                  u"—"_qs,
                                  u"Name This Clip…"_qs,
                                  u"Replace with Latest Copy"_qs,
                                  u"Inspect Payload"_qs,
                                  u"—"_qs,
                                  u"Clear Slot"_qs};
        QStringList named = unnamed;
        // A name changes just the entry at index 3. Adding an entry before it in the list above
        // means adjusting this index.
        named[3] = u"Rename…"_qs;
        QTest::newRow("empty") << false << QVariant() << QStringList{u"Save Latest Copy Here"_qs};
        QTest::newRow("filled") << true << QVariant() << unnamed;
        // Spaces alone do not count as a name, as in the history row menu.
        QTest::newRow("blank name") << true << QVariant(u"  "_qs) << unnamed;
        QTest::newRow("named") << true << QVariant(u"Label"_qs) << named;
    }

    void contextMenus() {
        QFETCH(bool, filled);
        QFETCH(QVariant, name);
        QFETCH(QStringList, expected);
        std::optional<ClipboardItem> item;
        if (filled) {
            item = textClip(u"body"_qs);
            if (name.isValid())
                item->customName = name.toString();
        }
        const auto menu = HotSlotTilePresenter::contextMenu(item);
        QCOMPARE(menuTitles(menu), expected);
        // A filled slot ends with Clear Slot, which is destructive; the single entry of an empty
        // slot is not.
        QCOMPARE(menu.last().destructive, filled);
    }

    void drops_data() {
        QTest::addColumn<QStringList>("strings");
        QTest::addColumn<QString>("expected");
        const QString id = u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_qs;
        // An empty expected string means that the drop must be refused.
        QTest::newRow("no strings") << QStringList() << QString();
        QTest::newRow("identifier") << QStringList{id} << id;
        // Letter case is accepted either way on input.
        QTest::newRow("lower-case identifier") << QStringList{id.toLower()} << id;
        QTest::newRow("only the first string counts")
            << QStringList{u"some text"_qs, id} << QString();
        QTest::newRow("later strings are ignored") << QStringList{id, u"x"_qs} << id;
        // QUuid itself would read the braces, so the parser has to be stricter than its
        // constructor.
        QTest::newRow("braces are not the canonical form")
            << QStringList{u"{"_qs + id + u"}"_qs} << QString();
        QTest::newRow("text around it") << QStringList{id + u" and more"_qs} << QString();
    }

    void drops() {
        QFETCH(QStringList, strings);
        QFETCH(QString, expected);
        const auto parsed = HotSlotTilePresenter::parseDrop(strings);
        if (expected.isEmpty()) {
            QVERIFY(!parsed);
        } else {
            QVERIFY(parsed);
            // Compares identifiers as values, so letter case plays no part here.
            QCOMPARE(*parsed, QUuid(expected));
        }
    }
};

QTEST_GUILESS_MAIN(HotSlotTilePresenterTest)
#include "tst_hotslottilepresenter.moc"
