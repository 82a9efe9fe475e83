/*
 * Checks that Theme derives its colours from the application palette, announces a palette change
 * and builds its fonts from the system fonts. The palette is shared by the whole process, so
 * init() sets the light one before each test and the tests start from the same state. Each test
 * then creates its own Theme and compares its colours or fonts with the values put in.
 */
#include "theme/Theme.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QSignalSpy>
#include <QTest>

namespace {
// The three roles set here are the ones the tests trace into Theme; the other roles keep the
// defaults of QPalette.
QPalette schemePalette(QColor window, QColor text, QColor highlight) {
    QPalette palette;
    palette.setColor(QPalette::Window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

const QPalette lightPalette =
    schemePalette(QColor(0xf6, 0xf5, 0xf4), Qt::black, QColor(0x35, 0x84, 0xe4));
const QPalette darkPalette =
    schemePalette(QColor(0x24, 0x24, 0x24), Qt::white, QColor(0xe0, 0x1b, 0x24));
} // namespace

class TestTheme : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QGuiApplication::setPalette(lightPalette); }
    void coloursFollowTheLightPalette();
    void switchingToDarkChangesColoursAndSignals();
    void fontsKeepTheirSizesWeightsAndPitch();
};

void TestTheme::coloursFollowTheLightPalette() {
    Theme theme;
    QVERIFY(!theme.isDark());
    QCOMPARE(theme.textPrimary(), QColor(Qt::black));
    QCOMPARE(theme.mint(), QColor(0x35, 0x84, 0xe4));
    // rgb() reports full opacity whatever the alpha, so the base colour and the alpha are checked
    // separately.
    QCOMPARE(theme.bgTint().rgb(), QColor(0xf6, 0xf5, 0xf4).rgb());
    QVERIFY(qAbs(theme.bgTint().alphaF() - 0.55f) < 0.001f);
    QCOMPARE(theme.rowHover().rgb(), QColor(Qt::black).rgb());
    // Colours keep alpha in 16 bits.
    QVERIFY(qAbs(theme.rowHover().alphaF() - 0.05f) < 0.001f);
    QVERIFY(qAbs(theme.field().alphaF() - 0.045f) < 0.001f);
    QVERIFY(theme.textSecondary().alphaF() < 1.0f);
    QVERIFY(theme.hairline().alphaF() < theme.textSecondary().alphaF());
    QVERIFY(theme.amber() != theme.green());
}

void TestTheme::switchingToDarkChangesColoursAndSignals() {
    Theme theme;
    const QColor lightAmber = theme.amber();
    // The spy is attached after construction, so it counts just the signals caused by the palette
    // switches.
    QSignalSpy changed(&theme, &Theme::changed);

    QGuiApplication::setPalette(darkPalette);
    // The number of signals per switch is left open; at least one must arrive.
    QVERIFY(changed.count() >= 1);
    QVERIFY(theme.isDark());
    // Reads through the property system, as a binding would, and not through the C++ getter.
    QCOMPARE(theme.property("dark").toBool(), true);
    QCOMPARE(theme.textPrimary(), QColor(Qt::white));
    QCOMPARE(theme.mint(), QColor(0xe0, 0x1b, 0x24));
    QCOMPARE(theme.bgTint().rgb(), QColor(0x24, 0x24, 0x24).rgb());
    QCOMPARE(theme.rowHover().rgb(), QColor(Qt::white).rgb());
    QVERIFY(theme.amber() != lightAmber);
    QCOMPARE(theme.property("textPrimary").value<QColor>(), QColor(Qt::white));

    // The spy keeps adding up, so the way back is measured against the count reached so far.
    const int signalsSoFar = changed.count();
    QGuiApplication::setPalette(lightPalette);
    QVERIFY(changed.count() > signalsSoFar);
    QVERIFY(!theme.isDark());
    QCOMPARE(theme.amber(), lightAmber);
}

void TestTheme::fontsKeepTheirSizesWeightsAndPitch() {
    Theme theme;
    // Sizes are layout pixels, held as points at 96 dpi.
    QCOMPARE(theme.mono().pointSizeF(), 12.5 * 0.75);
    // A pixel is 72/96 of a point, so 10.5 pixels are 7.875 points.
    QCOMPARE(theme.monoSmall().pointSizeF(), 10.5 * 0.75);
    QCOMPARE(theme.monoData().pointSizeF(), 11 * 0.75);
    QCOMPARE(theme.wordmark().pointSizeF(), 12 * 0.75);
    QCOMPARE(theme.wordmark().weight(), QFont::DemiBold);
    QCOMPARE(theme.mono().weight(), QFont::Normal);
    QCOMPARE(theme.monoData().family(),
             QFontDatabase::systemFont(QFontDatabase::FixedFont).family());
    // Despite its name, mono() uses the general font; monoData() is the fixed-pitch one.
    QCOMPARE(theme.mono().family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
}

// Palettes and fonts need a GUI application, so the guiless main would not do.
QTEST_MAIN(TestTheme)
#include "tst_theme.moc"
