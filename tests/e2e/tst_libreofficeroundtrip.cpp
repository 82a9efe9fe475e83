#include "LiveProgram.h"
#include "RealApplication.h"
#include "platform/Pasteboard.h"

#include <QApplication>
#include <QFile>
#include <QStandardPaths>

namespace {

// LibreOffice's GTK window-system plug-in, which Debian's desktops install with it: it is
// the one that offers the process-bound target.
const QString gtkPlugin = QStringLiteral("/usr/lib/libreoffice/program/libvclplug_gtk3lo.so");

} // namespace

// Copies in LibreOffice Calc and Writer (7.4, GTK plug-in) armed from the panel and pasted
// back into LibreOffice: what arrives is the armed clip, not LibreOffice's own newest copy.
// One office process serves both windows for the whole run; every test uses cells and
// words of its own.
class TestLibreOfficeRoundTrip : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformBackends> platform;
    std::unique_ptr<LiveProgram> program;
    PrivateSessionBus bus;
    RealApplication office;
    QString calc;
    QString writer;

    QString profileArgument() const {
        return QStringLiteral("-env:UserInstallation=file://") + office.home() +
               QStringLiteral("/profile");
    }

    // Selects the cell `column` to the right of and `row` below A1.
    static void goToCell(int column, int row) {
        RealApplication::key(QStringLiteral("ctrl+Home"));
        for (int i = 0; i < column; ++i)
            RealApplication::key(QStringLiteral("Right"));
        for (int i = 0; i < row; ++i)
            RealApplication::key(QStringLiteral("Down"));
    }

    // Enters `typed` into a cell (a Tab in it moves on to the next cell) until Calc shows
    // `shown` there, as it copies the cells: the first keys typed into a cell are now and
    // then lost while Calc opens the cell for editing.
    bool enterCell(int column, int row, const QString &typed, QString shown = {},
                   int timeoutMs = 20000) const {
        if (shown.isEmpty())
            shown = typed;
        return QTest::qWaitFor(
            [&] {
                if (!RealApplication::activate(calc))
                    return false;
                goToCell(column, row);
                RealApplication::type(typed);
                RealApplication::key(QStringLiteral("Return"));
                goToCell(column, row);
                for (qsizetype cell = 0; cell < typed.count(u'\t'); ++cell)
                    RealApplication::key(QStringLiteral("shift+Right"));
                return textOf(program->captureOf(
                           [] { RealApplication::key(QStringLiteral("ctrl+c")); })) == shown;
            },
            timeoutMs);
    }

    // The text of the clip the program took when Calc copied the cell.
    QString copiedCell(int column, int row) const {
        if (!RealApplication::activate(calc))
            return QStringLiteral("(Calc did not become active)");
        goToCell(column, row);
        return textOf(program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); }));
    }

    // Writer's whole text, as Writer copies it.
    QString writerText() const {
        if (!RealApplication::activate(writer))
            return QStringLiteral("(Writer did not become active)");
        return textOf(program->captureOf([] {
            RealApplication::key(QStringLiteral("ctrl+a"));
            RealApplication::key(QStringLiteral("ctrl+c"));
        }));
    }

    // Writer's text replaced by `typed`, selected and copied until the program took
    // `typed` (Writer too loses a first key now and then); the text of the last copy.
    QString copiedFromWriter(const QString &typed, int timeoutMs = 20000) const {
        QString copied;
        const bool taken = QTest::qWaitFor(
            [&] {
                if (!RealApplication::activate(writer))
                    return false;
                RealApplication::key(QStringLiteral("ctrl+a"));
                RealApplication::key(QStringLiteral("Delete"));
                // Typed without a space or line break after it, nothing is corrected.
                RealApplication::type(typed);
                RealApplication::key(QStringLiteral("shift+Home"));
                copied = textOf(
                    program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); }));
                return copied == typed;
            },
            timeoutMs);
        return taken ? copied
                     : copied + QStringLiteral(" (in the window with the focus: ") +
                           RealApplication::focusedWindowName() + u')';
    }

    // Calc and Writer in one office process, each taking keys.
    void startOffice() {
        const QStringList quiet{QStringLiteral("--norestore"), QStringLiteral("--nologo"),
                                QStringLiteral("--nolockcheck"), profileArgument()};
        QVERIFY(office.start(QStringLiteral("soffice"),
                             QStringList{QStringLiteral("--calc")} + quiet, bus.address()));
        calc = office.waitForWindow(QStringLiteral("LibreOffice Calc$"), 120000);
        QVERIFY2(!calc.isEmpty(), qPrintable(office.output()));
        QVERIFY(office.runAgain(QStringList{QStringLiteral("--writer")} + quiet));
        writer = office.waitForWindow(QStringLiteral("LibreOffice Writer$"));
        QVERIFY2(!writer.isEmpty(), qPrintable(office.output()));
        // An office window takes no keys for a while after it comes up.
        QVERIFY2(enterCell(20, 0, QStringLiteral("ready"), {}, 60000),
                 qPrintable(RealApplication::focusedWindowName()));
        QCOMPARE(copiedFromWriter(QStringLiteral("ready"), 60000), QStringLiteral("ready"));
        RealApplication::key(QStringLiteral("Delete"));
    }

    static QString textOf(const std::optional<ClipboardItem> &clip) {
        if (!clip)
            return QStringLiteral("(nothing taken)");
        return clip->plainText().value_or(QStringLiteral("(no text)")).trimmed();
    }

    ClipboardItem clipWithText(const QString &text) const {
        const QList<ClipboardItem> clips = program->clipsWithText(text);
        return clips.isEmpty() ? ClipboardItem() : clips.first();
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        STASHWELL_REQUIRE_APPLICATION("soffice");
        if (!QFile::exists(gtkPlugin)) {
            if (qEnvironmentVariableIsSet("CI"))
                QFAIL("libreoffice-gtk3 is not installed (scripts/setup installs it)");
            QSKIP("libreoffice-gtk3 is not installed (scripts/setup installs it)");
        }
        platform = x11Backends();
        QVERIFY(platform);
        program = std::make_unique<LiveProgram>(*platform);
        QVERIFY(program->start());
        QVERIFY(bus.start());

        QDir(office.home()).mkpath(QStringLiteral("profile/user"));
        // No tip of the day, no recovery, no completing of what is typed into a cell.
        QVERIFY(
            QFile::copy(QStringLiteral(STASHWELL_TEST_DATA "/libreoffice_quiet_profile.xcu"),
                        office.home() + QStringLiteral("/profile/user/registrymodifications.xcu")));
        office.setEnvironment(QStringLiteral("SAL_USE_VCLPLUGIN"), QStringLiteral("gtk3"));
        startOffice();
    }

    void cleanupTestCase() { office.end(); }

    void calcPastesTheArmedCellNotItsNewestCopy() {
        QVERIFY(enterCell(0, 0, QStringLiteral("apple")));
        QVERIFY(enterCell(0, 1, QStringLiteral("banana")));
        QCOMPARE(copiedCell(0, 0), QStringLiteral("apple"));
        QCOMPARE(copiedCell(0, 1), QStringLiteral("banana"));

        const ClipboardItem apple = clipWithText(QStringLiteral("apple"));
        QCOMPARE(apple.sourceAppName, std::optional<QString>(QStringLiteral("LibreOffice Calc")));
        QVERIFY(program->clickRow(apple, false));
        QVERIFY(RealApplication::activate(calc));
        goToCell(1, 0);
        RealApplication::key(QStringLiteral("ctrl+v"));
        QCOMPARE(readingAfterPaste([&] { return copiedCell(1, 0); }, QStringLiteral("apple")),
                 QStringLiteral("apple"));
    }

    void writerPastesTheArmedTextNotItsNewestCopy() {
        QCOMPARE(copiedFromWriter(QStringLiteral("cherry")), QStringLiteral("cherry"));
        QCOMPARE(copiedFromWriter(QStringLiteral("damson")), QStringLiteral("damson"));

        const ClipboardItem cherry = clipWithText(QStringLiteral("cherry"));
        QCOMPARE(cherry.sourceAppName,
                 std::optional<QString>(QStringLiteral("LibreOffice Writer")));
        QVERIFY(program->clickRow(cherry, false));
        QVERIFY(RealApplication::activate(writer));
        RealApplication::key(QStringLiteral("ctrl+a"));
        RealApplication::key(QStringLiteral("ctrl+v"));
        QCOMPARE(readingAfterPaste([&] { return writerText(); }, QStringLiteral("cherry")),
                 QStringLiteral("cherry"));
    }

    // A range of cells is an image clip (Calc offers a picture of it), found by its text
    // and shown by it; armed, it pastes into Writer as the range even after a later copy
    // in Calc.
    void calcRangePastesIntoWriterAfterALaterCalcCopy() {
        QVERIFY(enterCell(3, 0, QStringLiteral("Pears\t6")));
        QVERIFY(enterCell(3, 1, QStringLiteral("Plums\t4")));
        goToCell(3, 0);
        RealApplication::key(QStringLiteral("shift+Down"));
        RealApplication::key(QStringLiteral("shift+Right"));
        const std::optional<ClipboardItem> range =
            program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
        QCOMPARE(textOf(range), QStringLiteral("Pears\t6\nPlums\t4"));
        QCOMPARE(range->kind(), Kind::image);
        QCOMPARE(program->rowText(*range), QStringLiteral("Pears 6 Plums 4"));
        QVERIFY(program->search(QStringLiteral("plums")).contains(*range));

        QVERIFY(enterCell(3, 3, QStringLiteral("later")));
        QCOMPARE(copiedCell(3, 3), QStringLiteral("later"));
        QVERIFY(program->clickRow(*range, false));
        QVERIFY(RealApplication::activate(writer));
        RealApplication::key(QStringLiteral("ctrl+a"));
        RealApplication::key(QStringLiteral("Delete"));
        RealApplication::key(QStringLiteral("ctrl+v"));
        const QString pasted = readingAfterPaste(
            [&] { return writerText(); },
            [](const QString &text) { return text.contains(u"Pears") && text.contains(u"Plums"); });
        QVERIFY2(pasted.contains(QStringLiteral("Pears")) &&
                     pasted.contains(QStringLiteral("Plums")),
                 qPrintable(pasted));
        QVERIFY2(!pasted.contains(QStringLiteral("later")), qPrintable(pasted));
    }

    // A Control-click on a row arms the clip and pastes it where the user works.
    void controlClickPastesIntoCalc() {
        QVERIFY(enterCell(5, 0, QStringLiteral("quince")));
        QVERIFY(enterCell(5, 1, QStringLiteral("raisin")));
        QCOMPARE(copiedCell(5, 0), QStringLiteral("quince"));
        QCOMPARE(copiedCell(5, 1), QStringLiteral("raisin"));
        goToCell(6, 0);
        QVERIFY(program->clickRow(clipWithText(QStringLiteral("quince")), true));
        QCOMPARE(readingAfterPaste([&] { return copiedCell(6, 0); }, QStringLiteral("quince")),
                 QStringLiteral("quince"));
    }

    // Copies of the same cells or text differ in one representation only: the document
    // LibreOffice pastes its own content from records when it was made (zip entry times,
    // in 2 s steps) and, from Writer, a random revision id. Everything bound to the process
    // or numbered per copy is left out, so nothing else tells the copies apart.
    void identicalCopiesDifferOnlyInTheEmbeddedDocument_data() {
        QTest::addColumn<bool>("inWriter");
        QTest::newRow("Calc cells") << false;
        QTest::newRow("Writer text") << true;
    }

    void identicalCopiesDifferOnlyInTheEmbeddedDocument() {
        QFETCH(bool, inWriter);
        const QString text = inWriter ? QStringLiteral("elderberry") : QStringLiteral("fig");
        // Each leaves the text selected and copied once.
        if (inWriter)
            QCOMPARE(copiedFromWriter(text), text);
        else
            QVERIFY(enterCell(8, 0, text));
        QList<ClipboardItem> copies{program->store().items().first()};
        for (int copy = 1; copy < 3; ++copy) {
            // Apart by more than the 2 s steps of the zip entry times.
            QTest::qWait(2100);
            const std::optional<ClipboardItem> taken =
                program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
            QCOMPARE(textOf(taken), text);
            copies.append(*taken);
        }
        const QString embedded = QStringLiteral("application/x-openoffice-embed-source-xml");
        for (const ClipboardItem &copy : copies.mid(1)) {
            QCOMPARE(copy.reps.size(), copies.first().reps.size());
            for (qsizetype i = 0; i < copy.reps.size(); ++i) {
                const Representation &first = copies.first().reps[i];
                QCOMPARE(copy.reps[i].type, first.type);
                if (!first.type.startsWith(embedded))
                    QVERIFY2(copy.reps[i].data == first.data, qPrintable(first.type));
            }
        }
    }

    // What LibreOffice pastes a range from once the office that copied it has quit: the
    // cells with their formulas, not a picture of them nor their values.
    void rangeArmedAfterTheOfficeQuitPastesAsCells() {
        QVERIFY(enterCell(10, 0, QStringLiteral("3\t=K1*2"), QStringLiteral("3\t6")));
        goToCell(10, 0);
        RealApplication::key(QStringLiteral("shift+Right"));
        const std::optional<ClipboardItem> range =
            program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
        QCOMPARE(textOf(range), QStringLiteral("3\t6"));

        office.end();
        startOffice();
        QVERIFY(program->clickRow(*range, false));
        QVERIFY(RealApplication::activate(calc));
        goToCell(0, 5);
        RealApplication::key(QStringLiteral("ctrl+v"));
        QCOMPARE(readingAfterPaste([&] { return copiedCell(1, 5); }, QStringLiteral("6")),
                 QStringLiteral("6"));
        // The pasted formula follows the cell it refers to.
        QVERIFY(enterCell(0, 5, QStringLiteral("5")));
        QCOMPARE(copiedCell(1, 5), QStringLiteral("10"));
    }
};

QTEST_MAIN(TestLibreOfficeRoundTrip)
#include "tst_libreofficeroundtrip.moc"
