/*
 * Tests the message box that explains why auto-paste is unavailable. One test builds the box for a
 * given cause and checks its title, icon, text and button without showing it; the other calls
 * show, then finds the visible box, closes it and waits until it is deleted. The boxes are
 * widgets, so the test needs a QApplication.
 */
#include "app/AutoPasteNotice.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

// The explanation the program shows when auto-paste cannot work in this session: what it
// needs (typed keys through XTEST), what still works, and the paste chord in the
// platform's own notation.
class TestAutoPasteNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void boxExplainsWhatIsMissing_data() {
        QTest::addColumn<AutoPasteNotice::Cause>("cause");
        QTest::addColumn<QString>("missing");
        QTest::newRow("X11 without XTEST") << AutoPasteNotice::Cause::NoXTest << "XTEST";
        QTest::newRow("Wayland without a virtual keyboard")
            << AutoPasteNotice::Cause::NoVirtualKeyboard << "no virtual keyboard";
    }

    void boxExplainsWhatIsMissing() {
        QFETCH(AutoPasteNotice::Cause, cause);
        QFETCH(QString, missing);
        const std::unique_ptr<QMessageBox> box = AutoPasteNotice::create(cause);
        QCOMPARE(box->windowTitle(), QStringLiteral("Auto-Paste Is Not Available"));
        QCOMPARE(box->icon(), QMessageBox::Information);
        QCOMPARE(box->text(), AutoPasteNotice::text(cause));
        QVERIFY(box->text().contains(missing));
        QVERIFY(box->text().contains(QStringLiteral("typing Ctrl+V into the application")));
        QVERIFY(box->text().contains(QStringLiteral("press Ctrl+V yourself")));
        // Exactly one button, so the notice can only be acknowledged.
        QCOMPARE(box->buttons().size(), 1);
        QCOMPARE(box->standardButton(box->buttons().first()), QMessageBox::Ok);
    }

    void showLeavesTheProgramRunningAndTheBoxOpen() {
        AutoPasteNotice::show();
        QMessageBox *shown = nullptr;
        // The box is searched for among the application's top-level widgets; a hidden one does not
        // count.
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                shown = box;
        QVERIFY(shown);
        QVERIFY(shown->testAttribute(Qt::WA_DeleteOnClose));
        // A QPointer turns null when its object is deleted. The deletion comes through the event
        // loop after close, hence the wait.
        QPointer<QMessageBox> watched(shown);
        shown->close();
        QTRY_VERIFY(watched.isNull());
    }
};

QTEST_MAIN(TestAutoPasteNotice)
#include "tst_autopastenotice.moc"
