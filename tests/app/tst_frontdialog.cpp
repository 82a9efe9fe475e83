/*
 * Checks under an X11 window manager that a dialog passed to bringToFront rises above a keep-above
 * window and becomes active. The test first shows such a window and waits for its state, then
 * opens the box either with show or in its own event loop, and runs the same check on both paths.
 */
#include "app/FrontDialog.h"
#include "platform/x11/X11WindowEffects.h"
#include "support/WindowManagerProbe.h"

#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>

// The program's alerts open over the panel, which floats above normal windows, and take
// the keyboard: a user can answer them at once.
class TestFrontDialog : public QObject {
    Q_OBJECT

    WindowManagerProbe wm;

private Q_SLOTS:
    void theDialogOpensAboveAFloatingWindowAndTakesTheKeyboard_data() {
        QTest::addColumn<bool>("modal");
        QTest::newRow("shown") << false;
        QTest::newRow("run in its own loop") << true;
    }

    void theDialogOpensAboveAFloatingWindowAndTakesTheKeyboard() {
        QFETCH(bool, modal);
        X11WindowEffects effects;
        QWidget floating;
        floating.setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
        floating.setGeometry(400, 200, 500, 500);
        // Creates the native window now; without it windowHandle could be null on the next line.
        floating.winId();
        effects.setKeepAbove(*floating.windowHandle(), true);
        floating.show();
        QVERIFY(QTest::qWaitForWindowExposed(&floating));
        const auto floatingId = xcb_window_t(floating.winId());
        QTRY_VERIFY(wm.hasState(floatingId, "_NET_WM_STATE_ABOVE"));

        QMessageBox box(QMessageBox::Warning, QStringLiteral("Stashwell"),
                        QStringLiteral("Clear the whole history?"),
                        QMessageBox::Ok | QMessageBox::Cancel);
        FrontDialog::bringToFront(box);
        // On failure QVERIFY and its relatives return only from the lambda, so this flag tells the
        // test whether the check ran to its end.
        bool checked = false;
        const auto check = [&] {
            QVERIFY(QTest::qWaitForWindowExposed(&box));
            const auto boxId = xcb_window_t(box.winId());
            QTRY_VERIFY_WITH_TIMEOUT(wm.stackingIndex(boxId) > wm.stackingIndex(floatingId), 5000);
            QTRY_VERIFY_WITH_TIMEOUT(box.isActiveWindow(), 5000);
            QVERIFY(WindowManagerProbe::screenshot(QStringLiteral(STASHWELL_SCREENSHOT_DIR),
                                                   QStringLiteral("dialog-in-front-") +
                                                       (modal ? "modal" : "shown")));
            checked = true;
        };
        if (modal) {
            // exec blocks until the box closes, so the check is queued to run inside its loop;
            // reject then ends that loop even if the check failed.
            QTimer::singleShot(0, &box, [&] {
                check();
                box.reject();
            });
            box.exec();
        } else {
            box.show();
            check();
        }
        QVERIFY(checked);
    }
};

QTEST_MAIN(TestFrontDialog)
#include "tst_frontdialog.moc"
