/*
 * Checks two stages that a control option passes through: CommandLine::parse turns arguments into
 * a request, and ControlCommand turns a command into a line of text and back. The replies are
 * covered as well, both the "ok" lines with their answers and the line about saving at the end of
 * a quit. The tests are table driven: Qt Test runs a slot once for each row that the slot of the
 * same name ending in _data adds. They work on strings alone, with no socket and no running
 * program.
 */
#include "app/CommandLine.h"
#include "app/ControlCommand.h"

#include <QTest>

using Kind = ControlCommand::Kind;
using Request = CommandLine::Request;

// Test data columns and QFETCH pass their values through Qt's metatype system, for which these two
// types are registered here.
Q_DECLARE_METATYPE(std::optional<ControlCommand>)
Q_DECLARE_METATYPE(std::optional<QByteArray>)

// The program's options and the request lines they become on the control socket.
class TestCommandLine : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void optionsAreParsed_data() {
        QTest::addColumn<QStringList>("arguments");
        // The enum travels as an int, and the test casts the parsed value the same way before
        // comparing.
        QTest::addColumn<int>("request");
        QTest::addColumn<std::optional<ControlCommand>>("command");
        // Kinds other than Slot leave the number at 0, which no real slot has: they run from 1 to
        // 5.
        const auto control = [](Kind kind, int slot = 0) {
            return std::optional(ControlCommand{kind, slot});
        };
        const std::optional<ControlCommand> none;
        QTest::newRow("nothing starts the program") << QStringList{} << int(Request::Run) << none;
        QTest::newRow("--toggle") << QStringList{"--toggle"} << int(Request::Control)
                                  << control(Kind::Toggle);
        QTest::newRow("--show") << QStringList{"--show"} << int(Request::Control)
                                << control(Kind::Show);
        QTest::newRow("--hide") << QStringList{"--hide"} << int(Request::Control)
                                << control(Kind::Hide);
        QTest::newRow("--quit") << QStringList{"--quit"} << int(Request::Control)
                                << control(Kind::Quit);
        QTest::newRow("--slot 1") << QStringList{"--slot", "1"} << int(Request::Control)
                                  << control(Kind::Slot, 1);
        // Both spellings of an option's value, "--slot 1" and "--slot=5", have to work; the two
        // rows also cover the lowest and the highest slot.
        QTest::newRow("--slot=5") << QStringList{"--slot=5"} << int(Request::Control)
                                  << control(Kind::Slot, 5);
        QTest::newRow("--status") << QStringList{"--status"} << int(Request::Control)
                                  << control(Kind::Status);
        QTest::newRow("--help") << QStringList{"--help"} << int(Request::Help) << none;
        QTest::newRow("-h") << QStringList{"-h"} << int(Request::Help) << none;
        QTest::newRow("--version") << QStringList{"--version"} << int(Request::Version) << none;
        // 0 and 6 are the nearest numbers outside the range 1 to 5, so a bound that is off by one
        // shows up here.
        QTest::newRow("slot 0") << QStringList{"--slot", "0"} << int(Request::Invalid) << none;
        QTest::newRow("slot 6") << QStringList{"--slot", "6"} << int(Request::Invalid) << none;
        QTest::newRow("slot not a number")
            << QStringList{"--slot", "two"} << int(Request::Invalid) << none;
        QTest::newRow("slot without number")
            << QStringList{"--slot"} << int(Request::Invalid) << none;
        // One call carries one action; a second is an error rather than being ignored or run after
        // the first.
        QTest::newRow("two actions")
            << QStringList{"--toggle", "--hide"} << int(Request::Invalid) << none;
        // Repeating the same option is refused too, so neither number silently wins.
        QTest::newRow("two slots")
            << QStringList{"--slot", "1", "--slot", "2"} << int(Request::Invalid) << none;
        QTest::newRow("unknown option") << QStringList{"--paste"} << int(Request::Invalid) << none;
        // QCommandLineParser brings --help-all along with its standard help option; here it has to
        // be refused like an unknown option.
        QTest::newRow("Qt's help of its own options")
            << QStringList{"--help-all"} << int(Request::Invalid) << none;
        // The bare word is a request on the control socket, where "toggle" needs no dashes, but
        // not on the command line.
        QTest::newRow("stray argument") << QStringList{"toggle"} << int(Request::Invalid) << none;
    }

    void optionsAreParsed() {
        QFETCH(QStringList, arguments);
        QFETCH(int, request);
        QFETCH(std::optional<ControlCommand>, command);
        // parse() expects the program's name as the first argument, as
        // QCoreApplication::arguments() delivers it, so it is put in front of each row's list.
        const CommandLine parsed =
            CommandLine::parse(QStringList{QStringLiteral("stashwell")} + arguments);
        QCOMPARE(int(parsed.request), request);
        QCOMPARE(parsed.command, command);
        // An error text has to be there exactly when the request is Invalid: a missing text fails
        // the test, and so does one beside a valid request.
        QCOMPARE(parsed.error.isEmpty(), request != int(Request::Invalid));
    }

    void helpListsEveryAction() {
        const QString help = CommandLine::helpText();
        // The option is also the failure message, so a failed run names the one missing from the
        // help.
        for (const char *option :
             {"--toggle", "--show", "--hide", "--slot <N>", "--quit", "--status"})
            QVERIFY2(help.contains(QLatin1String(option)), option);
    }

    // Each row is used in both directions: the command must produce the line, and the line must
    // give back an equal command. Kinds without a number expect a line of one word, and their slot
    // must come back as 0.
    void requestLinesRoundTrip_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("slot");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("show") << int(Kind::Show) << 0 << QByteArray("show\n");
        QTest::newRow("toggle") << int(Kind::Toggle) << 0 << QByteArray("toggle\n");
        QTest::newRow("hide") << int(Kind::Hide) << 0 << QByteArray("hide\n");
        QTest::newRow("slot 3") << int(Kind::Slot) << 3 << QByteArray("slot 3\n");
        QTest::newRow("quit") << int(Kind::Quit) << 0 << QByteArray("quit\n");
        QTest::newRow("status") << int(Kind::Status) << 0 << QByteArray("status\n");
    }

    void requestLinesRoundTrip() {
        QFETCH(int, kind);
        QFETCH(int, slot);
        QFETCH(QByteArray, line);
        const ControlCommand command{Kind(kind), slot};
        QCOMPARE(command.requestLine(), line);
        QCOMPARE(ControlCommand::fromRequestLine(line), std::optional(command));
    }

    // Lines that reach the socket need not come from this program's own options, so the limits
    // checked by parse() are checked again for the request line.
    void foreignLinesAreRefused_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("empty") << QByteArray("\n");
        QTest::newRow("unknown word") << QByteArray("paste\n");
        // Without its line end a request may have been cut off on the way, so even a complete word
        // does not count.
        QTest::newRow("no line end") << QByteArray("quit");
        QTest::newRow("argument to quit") << QByteArray("quit now\n");
        QTest::newRow("slot without number") << QByteArray("slot\n");
        QTest::newRow("slot 0") << QByteArray("slot 0\n");
        QTest::newRow("slot 6") << QByteArray("slot 6\n");
        // This one does read as a number, so it is the range and not the conversion that has to
        // refuse it.
        QTest::newRow("slot -1") << QByteArray("slot -1\n");
        QTest::newRow("slot word") << QByteArray("slot one\n");
        QTest::newRow("two slots") << QByteArray("slot 1 2\n");
        // The words are case-sensitive; only the lower-case form is a request.
        QTest::newRow("capitalised") << QByteArray("Quit\n");
        QTest::newRow("argument to status") << QByteArray("status all\n");
    }

    void foreignLinesAreRefused() {
        QFETCH(QByteArray, line);
        QCOMPARE(ControlCommand::fromRequestLine(line), std::nullopt);
    }

    // An answer is free text, but its reply has to stay a single line of limited length. The rows
    // therefore cover what could break the line, what could exceed the length, and text that has
    // to pass unchanged.
    void answersAreOneReplyLine_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QByteArray>("reply");
        QTest::newRow("plain") << QStringLiteral("session: X11 (Openbox)")
                               << QByteArray("ok session: X11 (Openbox)\n");
        // The space after "ok" stays even when nothing follows it.
        QTest::newRow("empty") << QString() << QByteArray("ok \n");
        // A window manager may call itself anything.
        QTest::newRow("a line end in a name") << QStringLiteral("session: X11 (evil\nok)")
                                              << QByteArray("ok session: X11 (evil ok)\n");
        // Tab, carriage return and the delete character each become one space, and the last one is
        // kept as a trailing space instead of being trimmed.
        QTest::newRow("other control characters")
            << QStringLiteral("a\tb\rc\x7f") << QByteArray("ok a b c \n");
        // The expected bytes are split into two literals because a hex escape takes every hex
        // digit that follows: in one piece, the "be" of "berall" would be read as part of \x9c.
        QTest::newRow("UTF-8 kept") << QStringLiteral("Fenstermanager (Überall)")
                                    << QByteArray("ok Fenstermanager (\xc3\x9c"
                                                  "berall)\n");
        // "ok " takes three bytes and the line end one, which leaves maxReplyLength - 4 for the
        // text, and the reply fills the limit exactly.
        QTest::newRow("too long: cut to a reply line")
            << QString(2000, u'x')
            << QByteArray("ok ") + QByteArray(ControlCommand::maxReplyLength - 4, 'x') + '\n';
        // Cut before the character that would not fit whole.
        QTest::newRow("too long: cut between characters")
            << QString(ControlCommand::maxReplyLength - 5, u'x') + QStringLiteral("éé")
            << QByteArray("ok ") + QByteArray(ControlCommand::maxReplyLength - 5, 'x') + '\n';
    }

    void answersAreOneReplyLine() {
        QFETCH(QString, answer);
        QFETCH(QByteArray, reply);
        const QByteArray line = ControlCommand::answerReply(answer);
        QCOMPARE(line, reply);
        // The limit counts bytes of UTF-8. In the last row "ok ", the x's and the line end take
        // maxReplyLength - 1 bytes, so one byte is left; "é" needs two and is dropped whole.
        QVERIFY(line.size() <= ControlCommand::maxReplyLength);
        QCOMPARE(line.count('\n'), 1);
        // Reading the reply back gives the text between "ok " and the line end, so sliced(3) and
        // chopped(1) cut the expected value out of the row itself: "ok a b c \n" gives "a b c "
        // with its last space.
        QCOMPARE(ControlCommand::answerOf(line), std::optional(reply.sliced(3).chopped(1)));
    }

    void onlyOkRepliesCarryAnAnswer_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<std::optional<QByteArray>>("answer");
        // An optional holding an empty array means "ok, with nothing to say"; the optional without
        // a value in the rows below means that the line is no ok reply at all.
        QTest::newRow("ok") << QByteArray("ok\n") << std::optional(QByteArray());
        QTest::newRow("ok with an answer")
            << QByteArray("ok all well\n") << std::optional(QByteArray("all well"));
        QTest::newRow("refused") << QByteArray("refused\n") << std::optional<QByteArray>();
        // Begins with the same two letters, so a test for the prefix "ok" alone would wrongly
        // accept it.
        QTest::newRow("okay") << QByteArray("okay\n") << std::optional<QByteArray>();
        QTest::newRow("no line end") << QByteArray("ok all well") << std::optional<QByteArray>();
        QTest::newRow("empty") << QByteArray() << std::optional<QByteArray>();
    }

    void onlyOkRepliesCarryAnAnswer() {
        QFETCH(QByteArray, line);
        QFETCH(std::optional<QByteArray>, answer);
        QCOMPARE(ControlCommand::answerOf(line), answer);
    }

    // The line that ends a quit says whether the files were written; a long reason is cut to
    // fit a reply line, never in the middle of a character.
    void saveResultLines_data() {
        // No value means that nothing failed; a value is the reason why the files were not
        // written.
        QTest::addColumn<std::optional<QString>>("failure");
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("written") << std::optional<QString>() << QByteArray("saved\n");
        QTest::newRow("not written") << std::optional(QStringLiteral("the disk is full"))
                                     << QByteArray("not saved: the disk is full\n");
        // The reason must not split the reply in two, so its line break becomes a space, as in an
        // answer.
        QTest::newRow("a line break in the reason")
            << std::optional(QStringLiteral("two\nlines")) << QByteArray("not saved: two lines\n");
        // 600 times "é" is 1200 bytes. The expected line has 11 bytes of "not saved: ", 506 * 2 =
        // 1012 of text and 1 for the line end, 1024 in all. These numbers are fixed, unlike those
        // of the answer rows, so a change of maxReplyLength may need a new count here.
        QTest::newRow("too long, cut after a character")
            << std::optional(QString(600, u'é'))
            << "not saved: " + QString(506, u'é').toUtf8() + '\n';
    }

    void saveResultLines() {
        QFETCH(std::optional<QString>, failure);
        QFETCH(QByteArray, line);
        const QByteArray result = ControlCommand::saveResultLine(failure);
        QCOMPARE(result, line);
        // Checked on its own as well, so that a row with a wrong expected line cannot hide a
        // result above the limit.
        QVERIFY(result.size() <= ControlCommand::maxReplyLength);
    }
};

// The guiless main creates a QCoreApplication, so the tests run without a display. The moc include
// after it is needed because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_commandline.moc"
