#include "PanelSceneRig.h"
#include "SampleClips.h"

#include <QDir>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTest>

// The panel's scene in a real window on the X server: which pieces are shown in which
// state, with their texts and sizes, and screenshots of each state for review.
class TestPanelScene : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<PanelSceneRig> rig;

    void showPanel() {
        rig->window.showWithoutActivating();
        QVERIFY(QTest::qWaitForWindowExposed(&rig->window));
    }

    void screenshot(const QString &name) {
        QTest::qWait(400); // let transitions settle
        const QDir dir(QStringLiteral(STASHWELL_SCREENSHOT_DIR));
        dir.mkpath(QStringLiteral("."));
        const QImage image = rig->window.grabWindow();
        QVERIFY(!image.isNull());
        QVERIFY(image.save(dir.filePath(name + QStringLiteral(".png"))));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    }

    void init() { rig = std::make_unique<PanelSceneRig>(); }
    void cleanup() { rig.reset(); }

    void emptyHistoryShowsTheInvitation() {
        QVERIFY(rig->root());
        showPanel();
        QVERIFY(rig->find(QStringLiteral("expandedLayout")));
        QCOMPARE(rig->find(QStringLiteral("emptyTitle"))->property("text").toString(),
                 QStringLiteral("No Clips Yet"));
        QCOMPARE(rig->find(QStringLiteral("itemCount"))->property("text").toString(),
                 QStringLiteral("0 items"));
        screenshot(QStringLiteral("empty"));
    }

    void populatedHistory() {
        SampleClips::fill(*rig);
        showPanel();
        screenshot(QStringLiteral("history"));
    }
};

QTEST_MAIN(TestPanelScene)
#include "tst_panelscene.moc"
