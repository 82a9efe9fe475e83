/*
 * Checks that leadingCharacters counts characters as a reader sees them, and that both presenters
 * cut their labels in the same way. The samples combine several UTF-16 units into one visible
 * character, so a cut by QString length would give a different result or split one apart. The
 * table covers the function alone; the last test repeats the case through the two labels with
 * their limits of 14 and 28.
 */
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "views/HistoryRowPresenter.h"
#include "views/HotSlotTilePresenter.h"
#include "views/LeadingCharacters.h"

#include <QTest>

namespace {
ClipboardItem textClip(const QString &text) {
    return ClipboardItem::make({Representation{0, PasteboardTypes::plainText, text.toUtf8()}},
                               800000000.0);
}

// U+1F44D U+1F3FD: thumbs up with a skin tone, four UTF-16 units, one character.
const QString thumbsUp = QStringLiteral("\U0001F44D\U0001F3FD");
// U+1F469 ZWJ U+1F469 ZWJ U+1F467: a family, eight UTF-16 units, one character.
const QString family = QStringLiteral("\U0001F469\u200D\U0001F469\u200D\U0001F467");
// e and a combining acute accent.
const QString eAcute = QStringLiteral("e\u0301");
} // namespace

// Labels are cut after a number of characters as the user sees them.
class TestLeadingCharacters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void cutsBetweenGraphemes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain letters") << QStringLiteral("abcdef") << 3 << QStringLiteral("abc");
        QTest::newRow("shorter than the count")
            << QStringLiteral("ab") << 3 << QStringLiteral("ab");
        // A count of zero is valid and gives an empty string.
        QTest::newRow("nothing wanted") << QStringLiteral("ab") << 0 << QString();
        // The third character takes four units, so the result has six. Cutting at three units
        // would leave half a surrogate pair.
        QTest::newRow("emoji with skin tone at the cut")
            << QStringLiteral("ab") + thumbsUp + QStringLiteral("cd") << 3
            << QStringLiteral("ab") + thumbsUp;
        QTest::newRow("emoji left out whole")
            << QStringLiteral("abc") + thumbsUp << 3 << QStringLiteral("abc");
        // Two families are 16 of the 24 units; the joiners must not count as places to cut.
        QTest::newRow("joined family") << family + family + family << 2 << family + family;
        QTest::newRow("combining accent") << eAcute + eAcute + eAcute << 2 << eAcute + eAcute;
        // The text has eight units, more than the count, but just two characters, so it stays
        // whole.
        QTest::newRow("fewer graphemes than units")
            << thumbsUp + thumbsUp << 3 << thumbsUp + thumbsUp;
    }

    void cutsBetweenGraphemes() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QCOMPARE(leadingCharacters(text, count), expected);
    }

    void labelsKeepTheirCharactersWhole() {
        // "Thirteen char" fills 13 places and the emoji is the 14th, so it is kept whole and the
        // label is 17 units long.
        const QString text = QStringLiteral("Thirteen char") + thumbsUp + QStringLiteral(" and on");
        QCOMPARE(HotSlotTilePresenter::label(textClip(text)),
                 QStringLiteral("Thirteen char") + thumbsUp);
        // The family is the 28th character after 27 letters, so it is the last one kept and the
        // tail is dropped.
        const QString longer = QString(27, QLatin1Char('x')) + family + QStringLiteral("tail");
        QCOMPARE(HistoryRowPresenter::dragLabel(textClip(longer)),
                 QString(27, QLatin1Char('x')) + family);
    }
};

QTEST_GUILESS_MAIN(TestLeadingCharacters)
#include "tst_leadingcharacters.moc"
