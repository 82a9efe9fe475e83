/*
 * Asks for a name in a panel that normally leaves the keyboard to other windows, and checks when
 * the prompt takes the keyboard and when it gives it back. A fake window and a fake scheduler make
 * the delayed focus step explicit. The answers passed to the callback are collected in a list,
 * which shows both what was committed and how often.
 */
#include "panel/NamePrompt.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "support/FakePanelWindow.h"

#include <QSignalSpy>
#include <QtTest>

namespace {
// The order of the members matters: the scheduler is built on the clock and the prompt on the
// window and the scheduler, so each must exist before the next.
struct PromptFixture {
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakePanelWindow window;
    NamePrompt prompt{window, scheduler};
    QStringList committed;

    // The window is shown without activation first, so if it is the key window afterwards, the
    // prompt made it so.
    void ask(const QString &initial = QString()) {
        window.showWithoutActivating();
        prompt.ask(u"Name this clip"_qs, initial, u"Clip name"_qs,
                   [this](const QString &name) { committed.append(name); });
    }
};
} // namespace

class NamePromptTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void askShowsTheBarAndTakesTheKeyboard() {
        PromptFixture f;
        QSignalSpy changed(&f.prompt, &NamePrompt::changed);
        f.ask(u"Old"_qs);
        QCOMPARE(changed.count(), 1);
        QVERIFY(f.prompt.isVisible());
        QCOMPARE(f.prompt.title(), std::optional<QString>(u"Name this clip"_qs));
        QCOMPARE(f.prompt.text(), u"Old"_qs);
        QCOMPARE(f.prompt.placeholder(), u"Clip name"_qs);
        QVERIFY(f.window.isKeyWindow());
        // The field takes the focus only once it exists, a turn of the event loop later.
        QVERIFY(!f.prompt.isFocused());
        // Runs what is due now without letting time pass.
        f.scheduler.advance(0);
        QVERIFY(f.prompt.isFocused());
    }

    void commitPassesTheTrimmedNameOnce_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("committed");
        QTest::newRow("spaces, tabs and line breaks around")
            << u" \t Fresh \n"_qs << QStringList{u"Fresh"_qs};
        QTest::newRow("inner spaces stay") << u"Two words"_qs << QStringList{u"Two words"_qs};
        QTest::newRow("blank only closes the bar") << u"  \n "_qs << QStringList();
        QTest::newRow("empty only closes the bar") << QString() << QStringList();
    }

    void commitPassesTheTrimmedNameOnce() {
        QFETCH(QString, typed);
        QFETCH(QStringList, committed);
        PromptFixture f;
        f.ask();
        f.scheduler.advance(0);
        f.prompt.setText(typed);
        f.prompt.commit();
        QCOMPARE(f.committed, committed);
        QVERIFY(!f.prompt.isVisible());
        QVERIFY(!f.prompt.isFocused());
        QVERIFY(!f.window.isKeyWindow());
        // Closing the prompt gives up the keyboard but leaves the panel on screen.
        QVERIFY(f.window.isVisible());
        // The field keeps what was typed until the next question.
        QCOMPARE(f.prompt.text(), typed);
        // A second commit finds no open question, so the callback must not run again.
        f.prompt.commit();
        QCOMPARE(f.committed, committed);
    }

    void dismissedPromptCommitsNothing() {
        PromptFixture f;
        f.ask();
        f.prompt.setText(u"Kept?"_qs);
        f.prompt.dismiss();
        // The text is still there after the dismissal, so this shows that a closed prompt passes
        // on nothing, even when it holds a usable name.
        f.prompt.commit();
        QVERIFY(f.committed.isEmpty());
        QVERIFY(!f.prompt.isVisible());
        QVERIFY(!f.window.isKeyWindow());
    }
};

QTEST_MAIN(NamePromptTest)
#include "tst_nameprompt.moc"
