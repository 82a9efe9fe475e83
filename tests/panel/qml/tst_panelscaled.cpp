/*
 * Measures the panel's scene in layout units while Qt runs at a scale factor of 2. The factor is
 * set in main before the application exists, and initTestCase confirms it before any test runs.
 * Each test then works on its own rig: it fills in sample clips, shows the panel, compares
 * geometry and, if asked, saves a picture.
 */
#include "PanelSceneRig.h"
#include "SampleClips.h"
#include "support/Screenshots.h"

#include <QApplication>
#include <QDir>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>

// The panel on a screen scaled by 2, as a high-density laptop screen has it: symbols keep
// their size in the layout, and the panel fits the screen's height (the test's 1600 × 1000
// screen is 800 × 500 at that scale, shorter than the panel).
class TestPanelScaled : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelSceneRig> rig;

    void showPanel() {
        rig->controller.toggle();
        QVERIFY(QTest::qWaitForWindowExposed(&rig->window));
        QTest::qWait(450); // transitions last at most 0.3 s
    }

    void screenshot(const QString &name) {
        if (!screenshotsAsked())
            return;
        const QDir dir(QStringLiteral(STASHWELL_SCREENSHOT_DIR));
        // Saving an image does not create folders, so the target directory and its missing parents
        // are made first.
        dir.mkpath(QStringLiteral("."));
        const QImage image = rig->window.grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(dir.filePath(name + QStringLiteral(".png"))));
    }

    // Scene coordinates let items with different parents be compared. They are not device pixels:
    // a width of 14 stays 14 here, though it covers 28 pixels on screen.
    static QRectF sceneRect(const QQuickItem *item) {
        return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        // Must come before the first QQuickWindow is created; init() builds the rig only after
        // this function.
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        QCOMPARE(qApp->devicePixelRatio(), 2.0);
    }

    void init() { rig = std::make_unique<PanelSceneRig>(); }
    void cleanup() { rig.reset(); }

    void searchSymbolKeepsItsSizeInTheField() {
        SampleClips::fill(*rig);
        showPanel();
        QQuickItem *magnifier = rig->find(QStringLiteral("searchMagnifier"));
        QQuickItem *field = rig->find(QStringLiteral("searchField"));
        QVERIFY(magnifier && field);
        // Font size 11: a square of 14, drawn from an image of twice as many pixels.
        QCOMPARE(magnifier->width(), 14.0);
        QCOMPARE(magnifier->height(), 14.0);
        const QRectF symbol = sceneRect(magnifier);
        // Touching edges pass, overlapping ones fail.
        QVERIFY(symbol.right() <= sceneRect(field).left());
        QQuickItem *bar = rig->find(QStringLiteral("searchBar"));
        QVERIFY(sceneRect(bar).contains(symbol));
        screenshot(QStringLiteral("scaled-search"));
    }

    void panelFitsTheScreenHeight() {
        SampleClips::fill(*rig);
        showPanel();
        const QRect available = rig->window.screen()->availableGeometry();
        // On a taller screen the check below could pass without the panel having had to shrink.
        QVERIFY2(available.height() < 620, "the screen is expected shorter than the panel");
        // Retries until the geometry fits or the time runs out, as a window may be resized late.
        QTRY_VERIFY2(available.contains(rig->window.geometry()),
                     qPrintable(QStringLiteral("panel %1,%2 %3x%4 on %5x%6")
                                    .arg(rig->window.x())
                                    .arg(rig->window.y())
                                    .arg(rig->window.width())
                                    .arg(rig->window.height())
                                    .arg(available.width())
                                    .arg(available.height())));
        screenshot(QStringLiteral("scaled-panel"));
    }
};

int main(int argc, char **argv) {
    // Qt reads this variable while constructing the application, so setting it later would leave
    // the ratio unchanged.
    qputenv("QT_SCALE_FACTOR", "2");
    QApplication app(argc, argv);
    TestPanelScaled test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_panelscaled.moc"
