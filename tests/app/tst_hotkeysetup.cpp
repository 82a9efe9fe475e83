/*
 * Tests the texts HotKeySetup works with and the settings GnomeCustomShortcuts writes through the
 * gsettings tool. Desktop detection, array parsing and the sway lines are compared directly. The
 * GNOME tests run gsettings as a child process, and environment() points it at a key file in a
 * temporary folder. GnomeCustomShortcuts gets the same environment, so the values it sets can be
 * read back with the helpers here.
 */
#include "app/GnomeCustomShortcuts.h"
#include "app/HotKeySetup.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// What "Set Up Hot Keys…" binds in the desktop: GNOME's custom shortcuts through gsettings
// (the real schema, on gsettings' key-file backend in a folder of the test's own), sway's
// configuration lines.
class TestHotKeySetup : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> config;

    const QString mediaKeys = QStringLiteral("org.gnome.settings-daemon.plugins.media-keys");
    // This schema has no fixed path, so gsettings needs one after the colon. Such a path must
    // begin and end with a slash, which is why folder ends in one and customValue() adds another
    // after the slug.
    const QString customShortcut =
        QStringLiteral("org.gnome.settings-daemon.plugins.media-keys.custom-keybinding:");
    const QString folder =
        QStringLiteral("/org/gnome/settings-daemon/plugins/media-keys/custom-keybindings/");

    // Starts from the system's environment so that gsettings and its schemas are still found, then
    // changes the two variables that decide where values are stored. Without them the tests would
    // write to the settings of whoever runs them. It needs the folder made in init().
    QProcessEnvironment environment() const {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), config->path());
        return environment;
    }

    // Returns what the tool printed, without its final newline; a successful "set" prints nothing
    // and gives an empty string. A timeout, a failed start or a nonzero exit code gives a
    // "(failed: …)" text instead, which matches no expected value and puts the tool's own message
    // into the failed comparison.
    QString gsettings(const QStringList &arguments) const {
        QProcess process;
        process.setProcessEnvironment(environment());
        process.start(QStringLiteral("gsettings"), arguments);
        if (!process.waitForFinished(10000) || process.exitCode() != 0)
            return QStringLiteral("(failed: %1)")
                .arg(QString::fromLocal8Bit(process.readAllStandardError()));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // The value comes back as gsettings prints it, so strings keep their single quotes.
    QString customValue(const QString &slug, const QString &key) const {
        return gsettings({QStringLiteral("get"), customShortcut + folder + slug + u'/', key});
    }

private Q_SLOTS:
    // Runs before each data row as well, so shortcuts written by one row are gone in the next.
    void init() {
        config = std::make_unique<QTemporaryDir>();
        QVERIFY(config->isValid());
    }

    void desktopIsFoundBySessionNames_data() {
        QTest::addColumn<QString>("currentDesktop");
        QTest::addColumn<QString>("swaySocket");
        QTest::addColumn<int>("desktop");
        QTest::newRow("GNOME") << "GNOME"
                               << "" << int(HotKeySetup::Desktop::Gnome);
        QTest::newRow("Ubuntu's GNOME") << "ubuntu:GNOME"
                                        << "" << int(HotKeySetup::Desktop::Gnome);
        QTest::newRow("sway by its socket")
            << ""
            << "/run/user/1000/sway-ipc.sock" << int(HotKeySetup::Desktop::Sway);
        QTest::newRow("sway by name") << "sway"
                                      << "" << int(HotKeySetup::Desktop::Sway);
        // Names are compared as whole entries between colons: "ubuntu:GNOME" contains the entry
        // GNOME, while this is a single entry that merely begins with it.
        QTest::newRow("GNOME-like name") << "GNOME-Flashback-x"
                                         << "" << int(HotKeySetup::Desktop::Other);
        QTest::newRow("weston") << "weston"
                                << "" << int(HotKeySetup::Desktop::Other);
    }

    void desktopIsFoundBySessionNames() {
        QFETCH(QString, currentDesktop);
        QFETCH(QString, swaySocket);
        QFETCH(int, desktop);
        QCOMPARE(int(HotKeySetup::desktopOf(currentDesktop, swaySocket)), desktop);
    }

    void stringArraysAreReadAsGsettingsWritesThem_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QStringList>("strings");
        // A bare [] does not tell its element type, so gsettings prints an empty string array with
        // the "@as" prefix. Both forms have to give an empty list, which is not the same as a
        // failed parse.
        QTest::newRow("empty, with its type") << "@as []" << true << QStringList{};
        QTest::newRow("empty") << "[]" << true << QStringList{};
        // The newline is what the tool's raw output ends with.
        QTest::newRow("one") << "['/a/']\n" << true << QStringList{"/a/"};
        QTest::newRow("two") << "['/a/', '/b/']" << true << QStringList{"/a/", "/b/"};
        QTest::newRow("double quotes around a quote")
            << "[\"it's\", 'x']" << true << QStringList{"it's", "x"};
        QTest::newRow("escaped quote") << R"(['it\'s'])" << true << QStringList{"it's"};
        // From here on the text must give no value at all rather than an empty or partial list: a
        // caller that took it for an empty list would write back a list without the user's
        // entries.
        QTest::newRow("not an array") << "'/a/'" << false << QStringList{};
        QTest::newRow("unterminated string") << "['/a/]" << false << QStringList{};
        QTest::newRow("missing comma") << "['/a/' '/b/']" << false << QStringList{};
        QTest::newRow("trailing comma") << "['/a/',]" << false << QStringList{};
        QTest::newRow("an error message") << "No such schema" << false << QStringList{};
    }

    void stringArraysAreReadAsGsettingsWritesThem() {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QStringList, strings);
        const std::optional<QStringList> parsed = HotKeySetup::parseStringArray(text);
        QCOMPARE(parsed.has_value(), valid);
        if (valid) {
            QCOMPARE(*parsed, strings);
            // Writing the list and parsing it again must give the same list, which covers the
            // quoting of strings such as it's, whatever form the original text had.
            QCOMPARE(HotKeySetup::parseStringArray(HotKeySetup::stringArrayText(strings)), parsed);
        }
    }

    // Slots are numbered from 1 here, and the order of the lines counts too.
    void swayLinesBindTheCommandLineToEachChord() {
        QCOMPARE(HotKeySetup::swayConfigLines(),
                 (QStringList{"bindsym Ctrl+Mod4+v exec stashwell --toggle",
                              "bindsym Ctrl+Mod4+1 exec stashwell --slot 1",
                              "bindsym Ctrl+Mod4+2 exec stashwell --slot 2",
                              "bindsym Ctrl+Mod4+3 exec stashwell --slot 3",
                              "bindsym Ctrl+Mod4+4 exec stashwell --slot 4",
                              "bindsym Ctrl+Mod4+5 exec stashwell --slot 5"}));
    }

    void gnomeShortcutsAreAppendedToTheUsersOwn_data() {
        QTest::addColumn<QStringList>("before");
        QTest::newRow("no custom shortcuts yet") << QStringList{};
        QTest::newRow("two of the user's") << QStringList{folder + QStringLiteral("custom0/"),
                                                          folder + QStringLiteral("custom1/")};
        QTest::newRow("added before, with the user's between") << QStringList{
            folder + QStringLiteral("stashwell-panel/"), folder + QStringLiteral("custom0/")};
    }

    // Runs the real tool from start to end. For the third row, the list [panel, custom0] must
    // become [panel, custom0, slot 1 to slot 5]: the panel's entry stays where it was and is not
    // added twice, and the user's entry between keeps its place.
    void gnomeShortcutsAreAppendedToTheUsersOwn() {
        QFETCH(QStringList, before);
        // Values live under their own path whether or not the list names it, so custom0 can be
        // set, and checked at the end, even in the row that starts with an empty list.
        const QString userSchema = customShortcut + folder + QStringLiteral("custom0/");
        QCOMPARE(gsettings({"set", userSchema, "name", "'Terminal'"}), QString());
        QCOMPARE(gsettings({"set", userSchema, "command", "'xterm'"}), QString());
        QCOMPARE(gsettings({"set", mediaKeys, "custom-keybindings",
                            HotKeySetup::stringArrayText(before)}),
                 QString());

        QString error;
        QVERIFY2(GnomeCustomShortcuts(environment()).addProgramShortcuts(&error),
                 qPrintable(error));

        QStringList expected = before;
        // Builds the expected list by the rule under test: entries already there keep their
        // position, and missing ones go to the end in this order. Two user entries thus give 2 + 6
        // = 8.
        for (const char *slug : {"stashwell-panel", "stashwell-slot-1", "stashwell-slot-2",
                                 "stashwell-slot-3", "stashwell-slot-4", "stashwell-slot-5"}) {
            if (!expected.contains(folder + QLatin1String(slug) + u'/'))
                expected.append(folder + QLatin1String(slug) + u'/');
        }
        QCOMPARE(HotKeySetup::parseStringArray(gsettings({"get", mediaKeys, "custom-keybindings"})),
                 std::optional<QStringList>(expected));
        QCOMPARE(customValue("stashwell-panel", "name"), u"'Stashwell panel'");
        QCOMPARE(customValue("stashwell-panel", "command"), u"'stashwell --toggle'");
        QCOMPARE(customValue("stashwell-panel", "binding"), u"'<Control><Super>v'");
        QCOMPARE(customValue("stashwell-slot-5", "command"), u"'stashwell --slot 5'");
        QCOMPARE(customValue("stashwell-slot-5", "binding"), u"'<Control><Super>5'");
        // The user's own shortcut is as it was.
        QCOMPARE(customValue("custom0", "command"), u"'xterm'");
    }

    // Covers a "get" that succeeds but answers something unparsable. Going on from there would
    // overwrite the user's list, so the call must fail before it sets anything.
    void aListThatCannotBeReadIsNeverReplaced() {
        // A gsettings that answers the list with something else and logs every call.
        QTemporaryDir bin;
        QVERIFY(bin.isValid());
        const QString log = bin.filePath(QStringLiteral("calls"));
        QFile script(bin.filePath(QStringLiteral("gsettings")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        // The script exits with 0 in every case, so the failure can only come from the answer and
        // not from the exit status. It logs its arguments before answering.
        script.write(QStringLiteral("#!/bin/sh\necho \"$*\" >>'%1'\n"
                                    "[ \"$1\" = get ] && echo \"<<not a list>>\"\nexit 0\n")
                         .arg(log)
                         .toUtf8());
        // Closing writes out the buffered text, and Linux refuses to execute a file that is still
        // open for writing.
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment environment = this->environment();
        // The script's folder goes first so that it hides the real tool. It is found only if
        // gsettings is looked up in this PATH, not in the test process's own.
        environment.insert(QStringLiteral("PATH"),
                           bin.path() + u':' + environment.value(QStringLiteral("PATH")));

        QString error;
        QVERIFY(!GnomeCustomShortcuts(environment).addProgramShortcuts(&error));
        QVERIFY2(error.contains(QLatin1String("<<not a list>>")), qPrintable(error));
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        // The whole log is compared, so one "get" must be the only call; any "set" would add a
        // line.
        QCOMPARE(QString::fromUtf8(calls.readAll()).trimmed(),
                 QStringLiteral("get ") + mediaKeys + QStringLiteral(" custom-keybindings"));
    }
};

QTEST_GUILESS_MAIN(TestHotKeySetup)
#include "tst_hotkeysetup.moc"
