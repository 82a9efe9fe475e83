#include "theme/WrappedLines.h"

#include <QFont>
#include <QGuiApplication>
#include <QTest>
#include <QTextLayout>

using namespace Qt::StringLiterals;

namespace {
const QFont font(u"DejaVu Sans"_s, 10);

// Where each character of a line is drawn when the lines are laid out as Qt Quick lays out
// a Text that does not wrap: one paragraph, its direction found from the text.
QList<qreal> placesOnLine(const QString &text, int lineNumber, qsizetype *start) {
    QTextLayout layout(text, font);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(100000);
    layout.endLayout();
    const QTextLine line = layout.lineAt(lineNumber);
    QList<qreal> places;
    for (int i = line.textStart(); i < line.textStart() + line.textLength(); ++i)
        places.append((line.cursorToX(i) + line.cursorToX(i + 1)) / 2);
    *start = line.textStart();
    return places;
}
} // namespace

// A text of both directions wraps into lines whose last ends in an ellipsis at the end of
// the text's own direction.
class TestWrappedLines : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void mixesDirections_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("mixes");
        QTest::newRow("English") << u"The quick brown fox"_s << false;
        QTest::newRow("Hebrew with numbers") << u"שלום עולם 12:30"_s << false;
        QTest::newRow("English with Hebrew") << u"Notes: שלום עולם"_s << true;
        QTest::newRow("Arabic with Latin") << u"مرحبا hello"_s << true;
        QTest::newRow("a right-to-left letter beyond the basic plane") << u"note 𐤀𐤁 here"_s << true;
        QTest::newRow("empty") << QString() << false;
    }

    void mixesDirections() {
        QFETCH(QString, text);
        QFETCH(bool, mixes);
        QCOMPARE(WrappedLines::mixesDirections(text), mixes);
    }

    void ellipsisEndsTheLastLine_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("left to right, its second line beginning in Hebrew")
            << u"Meeting notes: שלום עולם, הפגישה נדחתה ליום שלישי בשעה שלוש אחרי הצהריים and "
               "then the rest of the English text goes on and on"_s;
        QTest::newRow("left to right, its second line in Hebrew")
            << u"Meeting notes for the whole team: שלום עולם הפגישה נדחתה ליום שלישי בשעה שלוש "
               "אחרי הצהריים ועוד מילים רבות"_s;
        QTest::newRow("right to left, its second line beginning in English")
            << u"שלום עולם הפגישה נדחתה, and then some English text that goes on and on for a "
               "while more and more"_s;
    }

    void ellipsisEndsTheLastLine() {
        QFETCH(QString, text);
        const QString shown = WrappedLines::elided(text, font, 260, 2);
        const QStringList lines = shown.split(QChar::LineSeparator);
        QCOMPARE(lines.size(), 2);
        QVERIFY(text.startsWith(lines.first()));
        QVERIFY(shown.endsWith(u'…'));
        QVERIFY(text.contains(lines.last().chopped(1)));
        // The ellipsis is drawn past every other character of its line, on the side where
        // the text's direction ends a line.
        qsizetype start = 0;
        const QList<qreal> places = placesOnLine(shown, 1, &start);
        const qreal ellipsis = places.at(shown.size() - 1 - start);
        for (qsizetype i = 0; i + 1 < places.size(); ++i) {
            if (shown[start + i].isSpace())
                continue;
            QVERIFY2(text.isRightToLeft() ? ellipsis < places[i] : ellipsis > places[i],
                     qPrintable(u"%1 at %2, the ellipsis at %3"_s.arg(shown[start + i])
                                    .arg(places[i])
                                    .arg(ellipsis)));
        }
    }

    void aTextThatFitsIsWholeWithoutEllipsis() {
        const QString text = u"Notes: שלום עולם"_s;
        QCOMPARE(WrappedLines::elided(text, font, 400, 2), text);
    }
};

QTEST_MAIN(TestWrappedLines)
#include "tst_wrappedlines.moc"
