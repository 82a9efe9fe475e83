#include "model/PasteboardTypes.h"
#include "platform/x11/X11Pasteboard.h"
#include "support/ClipboardClients.h"

#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

// Qt's clipboard waits up to 5 s for an owner on the thread that asks, and Qt's text
// fields ask on every change Qt reports. With the X11 pasteboard in place Qt learns of no
// other application's copy, and the paste key takes the content as the program's own
// reader has it: a stopped owner costs the main thread nothing.
class TestQtClipboardGuard : public QObject {
    Q_OBJECT

    std::unique_ptr<X11Pasteboard> pasteboard;
    std::unique_ptr<QLineEdit> field;

    // Copies `text` as another application and waits until the pasteboard has read it.
    void copyElsewhere(ClipboardOwner &owner, const QByteArray &text) {
        const qint64 before = pasteboard->changeCount();
        owner.startXclip(QStringLiteral("UTF8_STRING"), text);
        QTRY_VERIFY(pasteboard->changeCount() > before && !pasteboard->isReading());
    }

private Q_SLOTS:
    void init() {
        pasteboard = std::make_unique<X11Pasteboard>();
        field = std::make_unique<QLineEdit>();
        field->show();
        field->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(field.get()));
        field->setFocus();
        QTRY_COMPARE(QGuiApplication::focusObject(), field.get());
    }

    void cleanup() {
        field.reset();
        pasteboard.reset();
    }

    void qtsClipboardHearsNothingOfOtherApplications() {
        QSignalSpy changed(QGuiApplication::clipboard(), &QClipboard::changed);
        ClipboardOwner owner;
        copyElsewhere(owner, "copied elsewhere");
        owner.end();
        QTRY_VERIFY(pasteboard->items().isEmpty() && !pasteboard->isReading());
        QTest::qWait(200);
        QCOMPARE(changed.count(), 0);
    }

    void pasteKeyInsertsWhatTheReaderRead_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::newRow("Ctrl+V") << int(Qt::Key_V) << Qt::KeyboardModifiers(Qt::ControlModifier);
        QTest::newRow("Shift+Insert")
            << int(Qt::Key_Insert) << Qt::KeyboardModifiers(Qt::ShiftModifier);
    }

    void pasteKeyInsertsWhatTheReaderRead() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        ClipboardOwner first;
        copyElsewhere(first, "first words");
        field->setText(QStringLiteral("say "));
        QTest::keyClick(field.get(), Qt::Key(key), modifiers);
        QCOMPARE(field->text(), QStringLiteral("say first words"));

        // Each copy is pasted as it is now, not as Qt last saw an owner; a selection is
        // replaced.
        ClipboardOwner second;
        copyElsewhere(second, "second words");
        field->selectAll();
        QTest::keyClick(field.get(), Qt::Key(key), modifiers);
        QCOMPARE(field->text(), QStringLiteral("second words"));

        pasteboard->writeItems({PasteboardItem{{{QString(PasteboardTypes::plainText), "armed"}}}});
        field->clear();
        QTest::keyClick(field.get(), Qt::Key(key), modifiers);
        QCOMPARE(field->text(), QStringLiteral("armed"));
    }

    void stoppedOwnerCostsThePasteKeyNothing() {
        ClipboardOwner stopped;
        const qint64 before = pasteboard->changeCount();
        QVERIFY(stopped.startTool(
            {QStringLiteral("--stop-when-owned"), QStringLiteral("text/plain=never delivered")}));
        QTRY_VERIFY(pasteboard->changeCount() > before);
        field->setText(QStringLiteral("typed"));

        QElapsedTimer press;
        press.start();
        QTest::keyClick(field.get(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY2(press.elapsed() < 1000, qPrintable(QString::number(press.elapsed())));
        QCOMPARE(field->text(), QStringLiteral("typed"));
    }

    void readOnlyFieldIsNotPastedInto() {
        ClipboardOwner owner;
        copyElsewhere(owner, "not for a read-only field");
        field->setText(QStringLiteral("fixed"));
        field->setReadOnly(true);
        QTest::keyClick(field.get(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(field->text(), QStringLiteral("fixed"));
    }
};

QTEST_MAIN(TestQtClipboardGuard)
#include "tst_qtclipboardguard.moc"
