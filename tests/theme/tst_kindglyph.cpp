/*
 * Checks the word, the symbol and the two tint names that KindGlyph returns for six values of
 * Kind. glyphs_data holds one row per value and glyphs runs once for each row, so the four lookups
 * are compared for the same kind.
 */
#include "theme/KindGlyph.h"

#include <QTest>

// One table names and draws every kind: its word, its symbol, and the theme colours of
// that symbol on a row and on a tile.
class TestKindGlyph : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void glyphs_data() {
        // The kind is stored as an int and cast back in glyphs(). The column type has to match the
        // type named in QFETCH.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QString>("rowTint");
        QTest::addColumn<QString>("tileTint");
        QTest::newRow("text") << int(Kind::text) << u"text"_qs << u"text.alignleft"_qs
                              << u"textSecondary"_qs << u"mint"_qs;
        QTest::newRow("rich text") << int(Kind::richText) << u"richText"_qs << u"textformat"_qs
                                   << u"textSecondary"_qs << u"mint"_qs;
        QTest::newRow("image") << int(Kind::image) << u"image"_qs << u"photo"_qs
                               << u"textSecondary"_qs << u"mint"_qs;
        QTest::newRow("file") << int(Kind::file) << u"file"_qs << u"doc"_qs << u"textSecondary"_qs
                              << u"mint"_qs;
        // Unlike the four kinds above, this one keeps its accent on a row too.
        QTest::newRow("finale") << int(Kind::finale) << u"finale"_qs << u"music.note"_qs
                                << u"mint"_qs << u"mint"_qs;
        QTest::newRow("other") << int(Kind::other) << u"other"_qs << u"cube.transparent"_qs
                               << u"amber"_qs << u"amber"_qs;
    }

    void glyphs() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, symbol);
        QFETCH(QString, rowTint);
        QFETCH(QString, tileTint);
        QCOMPARE(KindGlyph::name(Kind(kind)), name);
        QCOMPARE(KindGlyph::symbol(Kind(kind)), symbol);
        QCOMPARE(KindGlyph::rowTint(Kind(kind)), rowTint);
        QCOMPARE(KindGlyph::tileTint(Kind(kind)), tileTint);
    }
};

// No GUI application is needed, as tints are compared as names and not resolved to colours.
QTEST_GUILESS_MAIN(TestKindGlyph)
#include "tst_kindglyph.moc"
