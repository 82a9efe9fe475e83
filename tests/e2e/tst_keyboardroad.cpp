#include "HistoryFiles.h"
#include "ProgramRun.h"
#include "support/ClipboardClients.h"
#include "support/TextFieldProcess.h"

#include <QRegularExpression>
#include <QStandardPaths>

namespace {

struct Geometry {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;
};

// Where the window lies on screen, as xdotool reads it.
Geometry geometryOf(const QString &window) {
    const QString shell = runTool(QStringLiteral("xdotool"), {QStringLiteral("getwindowgeometry"),
                                                              QStringLiteral("--shell"), window});
    const auto value = [&shell](const char *name) {
        const QRegularExpressionMatch match =
            QRegularExpression(QStringLiteral("^%1=(\\d+)$").arg(QLatin1String(name)),
                               QRegularExpression::MultilineOption)
                .match(shell);
        return match.hasMatch() ? match.captured(1).toInt() : 0;
    };
    return {value("X"), value("Y"), value("WIDTH"), value("HEIGHT")};
}

QString activeWindow() {
    return runTool(QStringLiteral("xdotool"), {QStringLiteral("getactivewindow")});
}

void clickAt(int x, int y) {
    runTool(QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(x), QString::number(y),
             QStringLiteral("sleep"), QStringLiteral("0.2"), QStringLiteral("click"),
             QStringLiteral("1")});
}

void type(const QString &text) {
    runTool(QStringLiteral("xdotool"), {QStringLiteral("type"), text});
}

// The program's visible windows other than these.
QStringList otherVisibleWindows(qint64 pid, const QStringList &known) {
    QStringList windows = runTool(QStringLiteral("xdotool"),
                                  {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                   QStringLiteral("--pid"), QString::number(pid)})
                              .split(u'\n', Qt::SkipEmptyParts);
    for (const QString &window : known)
        windows.removeAll(window);
    return windows;
}

} // namespace

// The panel used from the keyboard alone, in the real program under a window manager:
// the panel's hot key and the commands a desktop binds to keys give its search field the
// keyboard; arming, pasting and hiding give it back to the text field the user worked in.
// Every other show leaves the keyboard in that field. Two text fields of other processes
// stand for the user's applications: B was used before, A has the keyboard.
class TestKeyboardRoad : public QObject {
    Q_OBJECT

    std::unique_ptr<ProgramHome> home;
    std::unique_ptr<ProgramRun> program;
    std::unique_ptr<TextFieldProcess> editorA;
    std::unique_ptr<TextFieldProcess> editorB;

    bool panelHasTheKeyboard() const { return activeWindow() == program->panelWindow(); }

    bool editorHasTheKeyboard(const TextFieldProcess &editor) const {
        return activeWindow() == QString::number(editor.windowId());
    }

    // Hides the panel shown at start, then shows it as the desktop's keys do: the hot key,
    // or the commands bound to keys. True once the panel has the keyboard.
    bool showFromTheKeyboard(const QString &road) {
        if (runCommand(*home, {QStringLiteral("--hide")}).exitCode != 0 ||
            !program->waitForPanel(false, 5000))
            return false;
        if (road == QLatin1String("hot key"))
            pressKeys(QStringLiteral("ctrl+super+v"));
        else if (runCommand(*home, {road}).exitCode != 0)
            return false;
        return program->waitForPanel(true, 5000) &&
               QTest::qWaitFor([this] { return panelHasTheKeyboard(); }, 5000);
    }

    // Types into whatever has the keyboard; true once `editor` shows the text it had
    // followed by `typed`, so the keys went there and nowhere else.
    bool typedKeysArriveIn(const TextFieldProcess &editor, const QString &before,
                           const QString &typed) {
        type(typed);
        return QTest::qWaitFor([&] { return editor.received(before + typed); }, 5000);
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "needs an X server");
    }

    void init() {
        home = std::make_unique<ProgramHome>();
        QVERIFY(home->isValid());
        // Newest first in the panel: "alpha three", "beta two", "alpha one".
        HistoryFiles::add(home->dataRoot(),
                          {QStringLiteral("alpha one"), QStringLiteral("beta two"),
                           QStringLiteral("alpha three")});
        editorB = std::make_unique<TextFieldProcess>();
        editorA = std::make_unique<TextFieldProcess>();
        QVERIFY(editorB->start(QStringLiteral("editor B"), 700));
        QVERIFY(editorA->start(QStringLiteral("editor A"), 500));
        program = std::make_unique<ProgramRun>(*home);
        QVERIFY(program->start());
        QVERIFY(program->waitForPanel(true));
        QVERIFY(program->waitForReady());
    }

    void cleanup() {
        if (program && program->isRunning())
            QVERIFY(program->endBySignal(SIGTERM));
        program.reset();
        editorA.reset();
        editorB.reset();
        home.reset();
    }

    void keysFindArmAndPasteIntoTheFieldThatHadTheKeyboard_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("hot key") << QStringLiteral("hot key");
        QTest::newRow("--toggle") << QStringLiteral("--toggle");
        QTest::newRow("--show") << QStringLiteral("--show");
    }

    void keysFindArmAndPasteIntoTheFieldThatHadTheKeyboard() {
        QFETCH(QString, road);
        QVERIFY(showFromTheKeyboard(road));

        // "alpha" lists "alpha three" and "alpha one"; Down selects the second.
        type(QStringLiteral("alpha"));
        pressKeys(QStringLiteral("Down"));
        pressKeys(QStringLiteral("ctrl+Return"));
        QTRY_VERIFY_WITH_TIMEOUT(editorA->received(QStringLiteral("alpha one")), 5000);
        QTRY_VERIFY(editorHasTheKeyboard(*editorA));
        QVERIFY(!editorB->receivedAnything());
        // The panel stays on screen without the keyboard.
        QVERIFY(program->waitForPanel(true, 100));
        QVERIFY(typedKeysArriveIn(*editorA, QStringLiteral("alpha one"), QStringLiteral(" next")));
    }

    void returnArmsWithoutPasting() {
        QVERIFY(showFromTheKeyboard(QStringLiteral("hot key")));

        type(QStringLiteral("beta"));
        pressKeys(QStringLiteral("Return"));
        QTRY_COMPARE_WITH_TIMEOUT(clipboardTextByXclip(),
                                  std::optional<QString>(QStringLiteral("beta two")), 5000);
        QTRY_VERIFY(editorHasTheKeyboard(*editorA));
        QVERIFY(typedKeysArriveIn(*editorA, QString(), QStringLiteral("typed by hand")));
        QVERIFY(!editorA->received(QStringLiteral("beta two")));
        QVERIFY(!editorB->receivedAnything());
    }

    void escapeClearsTheSearchBeforeItHides() {
        QVERIFY(showFromTheKeyboard(QStringLiteral("hot key")));

        type(QStringLiteral("zzz"));
        pressKeys(QStringLiteral("Escape"));
        QTest::qWait(300);
        QVERIFY(program->waitForPanel(true, 100));
        QVERIFY(panelHasTheKeyboard());
        // Left in the field, "zzz" would make "zzzbeta", which matches nothing.
        type(QStringLiteral("beta"));
        pressKeys(QStringLiteral("ctrl+Return"));
        QTRY_VERIFY_WITH_TIMEOUT(editorA->received(QStringLiteral("beta two")), 5000);
    }

    void hidingGivesTheKeyboardBack_data() {
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("Escape, Escape")
            << QStringList{QStringLiteral("Escape"), QStringLiteral("Escape")};
        QTest::newRow("hot key") << QStringList{QStringLiteral("ctrl+super+v")};
        QTest::newRow("--hide") << QStringList{QStringLiteral("--hide")};
    }

    void hidingGivesTheKeyboardBack() {
        QFETCH(QStringList, steps);
        QVERIFY(showFromTheKeyboard(QStringLiteral("hot key")));
        type(QStringLiteral("zzz"));

        for (const QString &step : std::as_const(steps)) {
            if (step.startsWith(QLatin1String("--")))
                QCOMPARE(runCommand(*home, {step}).exitCode, 0);
            else
                pressKeys(step);
        }
        QVERIFY(program->waitForPanel(false, 5000));
        QTRY_VERIFY_WITH_TIMEOUT(editorHasTheKeyboard(*editorA), 5000);
        QVERIFY(typedKeysArriveIn(*editorA, QString(), QStringLiteral("back in A")));
        QVERIFY(!editorB->receivedAnything());
    }

    void showsThatLeaveTheKeyboardInTheField_data() {
        QTest::addColumn<QString>("road");
        QTest::newRow("at start") << QStringLiteral("at start");
        QTest::newRow("from the tray") << QStringLiteral("from the tray");
        QTest::newRow("a click on the panel") << QStringLiteral("a click on the panel");
    }

    void showsThatLeaveTheKeyboardInTheField() {
        QFETCH(QString, road);
        const QString panel = program->panelWindow();
        if (road == QLatin1String("from the tray")) {
            QCOMPARE(runCommand(*home, {QStringLiteral("--hide")}).exitCode, 0);
            QVERIFY(program->waitForPanel(false, 5000));
            // The icon is the program's one small window; a click on it opens the menu,
            // whose first entry shows the panel.
            const QStringList icons = otherVisibleWindows(program->pid(), {panel});
            QCOMPARE(icons.size(), 1);
            const Geometry icon = geometryOf(icons.first());
            clickAt(icon.x + icon.width / 2, icon.y + icon.height / 2);
            QStringList menus;
            QTRY_VERIFY((menus = otherVisibleWindows(program->pid(), icons)).size() == 1);
            const Geometry menu = geometryOf(menus.first());
            clickAt(menu.x + menu.width / 3, menu.y + 12);
            QVERIFY(program->waitForPanel(true, 5000));
        } else if (road == QLatin1String("a click on the panel")) {
            // The footer, which does nothing when clicked.
            const Geometry frame = geometryOf(panel);
            clickAt(frame.x + 30, frame.y + frame.height - 20);
        }
        QTest::qWait(300);
        QVERIFY(editorHasTheKeyboard(*editorA));
        QVERIFY(typedKeysArriveIn(*editorA, QString(), QStringLiteral("still in A")));
    }
};

QTEST_MAIN(TestKeyboardRoad)
#include "tst_keyboardroad.moc"
