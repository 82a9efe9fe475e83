/*
 * Checks LaunchAtLogin, which turns starting at login on and off by writing and removing a desktop
 * entry in an autostart folder. Tests get their item from loginItem(), which points it at a fresh
 * temporary folder and collects its log lines, then compare isEnabled() with the file on disk
 * before and after toggle(). The text of the entry is checked separately through entryText(),
 * which needs no folder. One case asks for the real location of the entry, which is why test mode
 * is set before all others.
 */
#include "app/LaunchAtLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened gives an empty string, the same as an empty file, so callers check
// for content they expect.
QString readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Returns the first line that starts with "Exec=", key included, or an empty string. A key such as
// TryExec does not match, since the line has to begin with the searched text.
QString execLine(const QString &entry) {
    for (const QString &line : entry.split(u'\n')) {
        if (line.startsWith(QLatin1StringView("Exec=")))
            return line;
    }
    return {};
}

} // namespace

class TestLaunchAtLogin : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void toggleWritesAndRemovesTheAutostartEntry();
    void enabledState_data();
    void enabledState();
    void enablingAHiddenEntryReplacesIt();
    void failedToggleLogsOneLineAndKeepsTheState_data();
    void failedToggleLogsOneLineAndKeepsTheState();
    void execQuotesTheProgramPath_data();
    void execQuotesTheProgramPath();
    void thisProgramsEntryLivesInTheUsersAutostartFolder();

private:
    std::unique_ptr<QTemporaryDir> config;
    QStringList logged;
    // The temporary folder exists but this subfolder does not, so a test either lets toggle()
    // create it or makes it itself.
    QString autostartFolder() const { return config->filePath(QStringLiteral("autostart")); }
    // The log callback writes into this test object, so an item must not outlive it.
    LaunchAtLogin loginItem(const QString &program = QStringLiteral("/usr/bin/stashwell")) {
        return LaunchAtLogin(autostartFolder(), QStringLiteral("stashwell"), program,
                             [this](const QString &line) { logged << line; });
    }
};

void TestLaunchAtLogin::initTestCase() {
    // Redirects QStandardPaths to test locations, so the case that uses the standard folder does
    // not point at the user's own configuration.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLaunchAtLogin::init() {
    // Each test starts with an empty folder; assigning the new one deletes the folder of the test
    // before.
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    logged.clear();
}

void TestLaunchAtLogin::toggleWritesAndRemovesTheAutostartEntry() {
    LaunchAtLogin item = loginItem();
    QVERIFY(!item.isEnabled());

    item.toggle();
    QVERIFY(item.isEnabled());
    QCOMPARE(item.entryPath(), autostartFolder() + QStringLiteral("/stashwell.desktop"));
    const QString entry = readFile(item.entryPath());
    QVERIFY(entry.startsWith(QLatin1StringView("[Desktop Entry]\n")));
    // The line breaks on both sides make sure this is a whole line and not the end of some longer
    // key.
    QVERIFY(entry.contains(QLatin1StringView("\nType=Application\n")));
    QCOMPARE(execLine(entry), QStringLiteral("Exec=\"/usr/bin/stashwell\""));

    item.toggle();
    QVERIFY(!item.isEnabled());
    // Turning it off removes the file; an entry marked as hidden would not pass here.
    QVERIFY(!QFile::exists(item.entryPath()));
    QCOMPARE(logged, QStringList());
}

void TestLaunchAtLogin::enabledState_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("enabled");

    QTest::newRow("no entry") << QString() << false;
    QTest::newRow("visible entry") << QStringLiteral("autostart_visible.desktop") << true;
    // A file that exists may still count as off: Hidden=true in the main group disables it.
    // Hidden=false does not, nor does a Hidden line that belongs to an action group.
    QTest::newRow("hidden entry") << QStringLiteral("autostart_hidden.desktop") << false;
    QTest::newRow("hidden with spaces around =")
        << QStringLiteral("autostart_hidden_spaced.desktop") << false;
    QTest::newRow("Hidden=false") << QStringLiteral("autostart_hidden_false.desktop") << true;
    QTest::newRow("Hidden=true only in an action group")
        << QStringLiteral("autostart_hidden_only_in_action.desktop") << true;
}

void TestLaunchAtLogin::enabledState() {
    QFETCH(QString, fixture);
    QFETCH(bool, enabled);

    LaunchAtLogin item = loginItem();
    if (!fixture.isEmpty()) {
        // QFile::copy does not create folders. The item was built before the file arrives, so
        // isEnabled() has to look at the disk when it is called.
        QVERIFY(QDir().mkpath(autostartFolder()));
        QVERIFY(QFile::copy(QStringLiteral(STASHWELL_TEST_DATA "/") + fixture, item.entryPath()));
    }
    QCOMPARE(item.isEnabled(), enabled);
}

void TestLaunchAtLogin::enablingAHiddenEntryReplacesIt() {
    LaunchAtLogin item = loginItem();
    QVERIFY(QDir().mkpath(autostartFolder()));
    QVERIFY(QFile::copy(QStringLiteral(STASHWELL_TEST_DATA "/autostart_hidden.desktop"),
                        item.entryPath()));
    QVERIFY(!item.isEnabled());

    // A hidden entry counts as off, so this toggle switches on and has to replace a file that is
    // already there.
    item.toggle();
    QVERIFY(item.isEnabled());
    // The old entry is written anew, not extended; a leftover Hidden line would keep it switched
    // off.
    QVERIFY(!readFile(item.entryPath()).contains(QLatin1StringView("Hidden")));
    QCOMPARE(logged, QStringList());
}

void TestLaunchAtLogin::failedToggleLogsOneLineAndKeepsTheState_data() {
    QTest::addColumn<QString>("obstacle");
    QTest::addColumn<QString>("program");

    QTest::newRow("autostart folder is a file")
        << QStringLiteral("folder-is-file") << QStringLiteral("/usr/bin/stashwell");
    QTest::newRow("entry path is a folder")
        << QStringLiteral("entry-is-folder") << QStringLiteral("/usr/bin/stashwell");
    // Nothing on disk stands in the way here. Written as it is, the path would break the Exec line
    // in two and its second half would become a Hidden=true line of the entry, so the program path
    // itself must be refused.
    QTest::newRow("program path with a line break")
        << QString() << QStringLiteral("/usr/bin/stash\nHidden=true");
}

void TestLaunchAtLogin::failedToggleLogsOneLineAndKeepsTheState() {
    QFETCH(QString, obstacle);
    QFETCH(QString, program);

    LaunchAtLogin item = loginItem(program);
    if (obstacle == QLatin1StringView("folder-is-file")) {
        QFile file(autostartFolder());
        // Opening for writing creates the file, which now holds the name the folder needs.
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (obstacle == QLatin1StringView("entry-is-folder")) {
        QVERIFY(QDir().mkpath(item.entryPath()));
    }

    item.toggle();
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().startsWith(LaunchAtLogin::failurePrefix), qPrintable(logged.first()));
    // The line must say more than the prefix, so that the log gives a reason.
    QVERIFY(logged.first().size() > LaunchAtLogin::failurePrefix.size());
    // With a folder at the entry path something does exist there, yet it must not be taken for an
    // enabled entry.
    QVERIFY(!item.isEnabled());
}

void TestLaunchAtLogin::execQuotesTheProgramPath_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");

    QTest::newRow("plain") << QStringLiteral("/usr/bin/stashwell")
                           << QStringLiteral("Exec=\"/usr/bin/stashwell\"");
    QTest::newRow("space") << QStringLiteral("/opt/My Apps/stashwell")
                           << QStringLiteral("Exec=\"/opt/My Apps/stashwell\"");
    // Two layers of escaping apply. Quoting puts a backslash before a dollar sign, a double quote
    // or a backslash, and the desktop file's string rules then double each backslash. So $HOME
    // gets two backslashes in front, and a single backslash in the path becomes two and then four.
    // The C++ literals double them once more.
    QTest::newRow("dollar") << QStringLiteral("/opt/$HOME/stashwell")
                            << QStringLiteral("Exec=\"/opt/\\\\$HOME/stashwell\"");
    QTest::newRow("double quote") << QStringLiteral("/opt/a\"b/stashwell")
                                  << QStringLiteral("Exec=\"/opt/a\\\\\"b/stashwell\"");
    QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/stashwell")
                               << QStringLiteral("Exec=\"/opt/a\\\\\\\\b/stashwell\"");
    // A percent sign starts a field code in Exec, so %u in a path has to be written as %%u to stay
    // literal.
    QTest::newRow("percent is no field code") << QStringLiteral("/opt/100%u/stashwell")
                                              << QStringLiteral("Exec=\"/opt/100%%u/stashwell\"");
}

void TestLaunchAtLogin::execQuotesTheProgramPath() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const std::optional<QString> entry = LaunchAtLogin::entryText(program);
    // entryText() can return no value, which has to be ruled out before it is dereferenced below.
    QVERIFY(entry);
    QCOMPARE(execLine(*entry), exec);
}

void TestLaunchAtLogin::thisProgramsEntryLivesInTheUsersAutostartFolder() {
    const LaunchAtLogin item = LaunchAtLogin::forThisProgram(QStringLiteral("stashwell"));
    QCOMPARE(item.entryPath(), QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
                                   QStringLiteral("/autostart/stashwell.desktop"));
    const std::optional<QString> entry =
        LaunchAtLogin::entryText(QCoreApplication::applicationFilePath());
    QVERIFY(entry);
    // Compares the raw path, which works as long as it has no character that is escaped in Exec.
    QVERIFY(execLine(*entry).contains(QCoreApplication::applicationFilePath()));
}

QTEST_GUILESS_MAIN(TestLaunchAtLogin)
#include "tst_launchatlogin.moc"
