/*
 * Checks LaunchAtLogin through the autostart entry it writes, reads and removes, and through the
 * help text it gives about that entry. Most tests build an item with loginItem(), which points it
 * at a temporary autostart folder, hands it a made-up answer for the PATH lookup and collects its
 * log lines in a list. They then toggle the item, or place an entry by hand, and compare the file,
 * the state and the log. Two tests use forThisProgram() instead, which takes its folder from
 * QStandardPaths and looks at the real PATH.
 */
#include "app/LaunchAtLogin.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A file that cannot be opened reads as an empty string, the same as an empty file, so a test that
// needs to know the file is gone has to ask QFile::exists.
QString readFile(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// An empty executable file at `path`, with its folders.
bool makeProgram(const QString &path) {
    // QFile makes no folders when it opens a file for writing, so they have to be there first.
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(QFileInfo(path).path()))
        return false;
    QFile file(path);
    // Opening creates the file, and a new file has no execute bit, so the permission can only be
    // added afterwards. Without it a search of PATH would pass the file over.
    return file.open(QIODevice::WriteOnly) &&
           file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Gives the first line that starts with exactly "Exec=", prefix included, so expected values in
// the data tables carry the prefix too. It does not look at groups, and returns a null string if
// there is no such line.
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
    void entryStartsAnInstalledProgram_data();
    void entryStartsAnInstalledProgram();
    void helpTextOfAnEntryWrittenElsewhere_data();
    void helpTextOfAnEntryWrittenElsewhere();
    void thisProgramLooksForTheInstalledOneOnPath();

private:
    // Replaced in init(), so entries written by one data row cannot be seen by the next.
    std::unique_ptr<QTemporaryDir> config;
    // Filled by the log callback that loginItem() hands out. That callback holds this object's
    // address, so an item must not outlive the test object.
    QStringList logged;
    // Only names the folder and does not create it. Tests that put an entry there themselves call
    // mkpath first, while the others leave that to toggle().
    QString autostartFolder() const { return config->filePath(QStringLiteral("autostart")); }
    // An empty programOnPath stands for a PATH search that finds nothing. The value is copied into
    // the callback, so the item does not depend on the caller's string.
    LaunchAtLogin loginItem(const QString &program = QStringLiteral("/usr/bin/stashwell"),
                            const QString &programOnPath = QString()) {
        return LaunchAtLogin(
            autostartFolder(), QStringLiteral("stashwell"), program,
            [programOnPath] { return programOnPath; },
            [this](const QString &line) { logged << line; });
    }
};

void TestLaunchAtLogin::initTestCase() {
    // Test mode moves the QStandardPaths locations away from the user's real ones. It has to be on
    // before forThisProgram() works out an entry path, or the test would name the real autostart
    // folder.
    QStandardPaths::setTestModeEnabled(true);
}

void TestLaunchAtLogin::init() {
    // QtTest calls init() before each test function and again before each data row. The assignment
    // destroys the former QTemporaryDir, which removes its folder with everything in it.
    config = std::make_unique<QTemporaryDir>();
    QVERIFY(config->isValid());
    // One test object runs all the tests, so lines from a failed toggle would otherwise be counted
    // in the next test.
    logged.clear();
}

void TestLaunchAtLogin::toggleWritesAndRemovesTheAutostartEntry() {
    LaunchAtLogin item = loginItem();
    QVERIFY(!item.isEnabled());

    // The autostart folder does not exist at this point, so this toggle has to make it as well as
    // the entry.
    item.toggle();
    QVERIFY(item.isEnabled());
    QCOMPARE(item.entryPath(), autostartFolder() + QStringLiteral("/stashwell.desktop"));
    const QString entry = readFile(item.entryPath());
    QVERIFY(entry.startsWith(QLatin1StringView("[Desktop Entry]\n")));
    QVERIFY(entry.contains(QLatin1StringView("\nType=Application\n")));
    // The path is quoted even when it holds no character that needs it.
    QCOMPARE(execLine(entry), QStringLiteral("Exec=\"/usr/bin/stashwell\""));

    item.toggle();
    QVERIFY(!item.isEnabled());
    // isEnabled() is false for a hidden entry too, so only this check shows that switching off
    // removes the file.
    QVERIFY(!QFile::exists(item.entryPath()));
    QCOMPARE(logged, QStringList());
}

void TestLaunchAtLogin::enabledState_data() {
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<bool>("enabled");

    // The empty fixture name makes the test place no file at all.
    QTest::newRow("no entry") << QString() << false;
    QTest::newRow("visible entry") << QStringLiteral("autostart_visible.desktop") << true;
    QTest::newRow("hidden entry") << QStringLiteral("autostart_hidden.desktop") << false;
    // Spaces around the equals sign do not stop the key from counting, so comparing whole lines
    // with "Hidden=true" would not be enough.
    QTest::newRow("hidden with spaces around =")
        << QStringLiteral("autostart_hidden_spaced.desktop") << false;
    QTest::newRow("Hidden=false") << QStringLiteral("autostart_hidden_false.desktop") << true;
    // An action group hides nothing but itself, so the reader has to know which group a key stands
    // in.
    QTest::newRow("Hidden=true only in an action group")
        << QStringLiteral("autostart_hidden_only_in_action.desktop") << true;
}

void TestLaunchAtLogin::enabledState() {
    QFETCH(QString, fixture);
    QFETCH(bool, enabled);

    LaunchAtLogin item = loginItem();
    if (!fixture.isEmpty()) {
        QVERIFY(QDir().mkpath(autostartFolder()));
        // QFile::copy neither creates the folder nor overwrites an existing file. The copy works
        // because init() left an empty folder and the line above made the autostart folder in it.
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

    // A hidden entry counts as disabled, so toggling enables it, although a file is already there
    // and has to be overwritten.
    item.toggle();
    QVERIFY(item.isEnabled());
    // The word must be gone entirely, so turning the key into Hidden=false would not pass.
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
    // Nothing blocks the file here; the path itself is the trouble. Written out as it stands, its
    // second half would become a line of its own, "Hidden=true", and the new entry would be
    // hidden.
    QTest::newRow("program path with a line break")
        << QString() << QStringLiteral("/usr/bin/stash\nHidden=true");
}

void TestLaunchAtLogin::failedToggleLogsOneLineAndKeepsTheState() {
    QFETCH(QString, obstacle);
    QFETCH(QString, program);

    LaunchAtLogin item = loginItem(program);
    if (obstacle == QLatin1StringView("folder-is-file")) {
        // A plain file under the folder's name keeps the folder from being made.
        QFile file(autostartFolder());
        QVERIFY(file.open(QIODevice::WriteOnly));
    } else if (obstacle == QLatin1StringView("entry-is-folder")) {
        // mkpath makes the autostart folder too, so here only the entry itself cannot be written.
        QVERIFY(QDir().mkpath(item.entryPath()));
    }

    item.toggle();
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().startsWith(LaunchAtLogin::failurePrefix), qPrintable(logged.first()));
    // The prefix alone is not enough; some reason has to follow it.
    QVERIFY(logged.first().size() > LaunchAtLogin::failurePrefix.size());
    // The item was disabled before the toggle in each of the rows, so keeping the state means it
    // is still disabled.
    QVERIFY(!item.isEnabled());
}

void TestLaunchAtLogin::execQuotesTheProgramPath_data() {
    QTest::addColumn<QString>("program");
    QTest::addColumn<QString>("exec");

    QTest::newRow("plain") << QStringLiteral("/usr/bin/stashwell")
                           << QStringLiteral("Exec=\"/usr/bin/stashwell\"");
    QTest::newRow("space") << QStringLiteral("/opt/My Apps/stashwell")
                           << QStringLiteral("Exec=\"/opt/My Apps/stashwell\"");
    // Two layers of escaping meet here. Quoting an argument turns $ into \$, and the string rules
    // of desktop entries then double the backslash, so the file holds two backslashes before
    // $HOME.
    QTest::newRow("dollar") << QStringLiteral("/opt/$HOME/stashwell")
                            << QStringLiteral("Exec=\"/opt/\\\\$HOME/stashwell\"");
    QTest::newRow("double quote") << QStringLiteral("/opt/a\"b/stashwell")
                                  << QStringLiteral("Exec=\"/opt/a\\\\\"b/stashwell\"");
    // One backslash becomes two by quoting and four by the string rules. The C++ literal doubles
    // them once more, which gives the eight seen here.
    QTest::newRow("backslash") << QStringLiteral("/opt/a\\b/stashwell")
                               << QStringLiteral("Exec=\"/opt/a\\\\\\\\b/stashwell\"");
    // Left single, %u would be read as a field code and replaced at launch. Doubled, it stands for
    // one percent sign.
    QTest::newRow("percent is no field code") << QStringLiteral("/opt/100%u/stashwell")
                                              << QStringLiteral("Exec=\"/opt/100%%u/stashwell\"");
}

void TestLaunchAtLogin::execQuotesTheProgramPath() {
    QFETCH(QString, program);
    QFETCH(QString, exec);
    const std::optional<QString> entry = LaunchAtLogin::entryText(program);
    // entryText() gives an optional, and the next line dereferences it, so an empty one has to
    // stop the test here.
    QVERIFY(entry);
    QCOMPARE(execLine(*entry), exec);

    // Read back, the entry names the same program.
    const QString path = config->filePath(QStringLiteral("written.desktop"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(entry->toUtf8());
    // Closing flushes the buffered text; programOfEntry() opens the file by its path and could
    // otherwise read it incomplete.
    file.close();
    QCOMPARE(LaunchAtLogin::programOfEntry(path), program);
}

void TestLaunchAtLogin::thisProgramsEntryLivesInTheUsersAutostartFolder() {
    const LaunchAtLogin item = LaunchAtLogin::forThisProgram(QStringLiteral("stashwell"));
    QCOMPARE(item.entryPath(), QStandardPaths::writableLocation(QStandardPaths::ConfigLocation) +
                                   QStringLiteral("/autostart/stashwell.desktop"));
    // Builds the text only and never toggles the item, so this test writes no entry.
    const std::optional<QString> entry =
        LaunchAtLogin::entryText(QCoreApplication::applicationFilePath());
    QVERIFY(entry);
    QVERIFY(execLine(*entry).contains(QCoreApplication::applicationFilePath()));
}

// The rows cover the choice between a full path and the bare name. If PATH leads to the running
// file, directly or by a link, the entry holds the running file's full path. If it leads to
// another file, the entry holds just "stashwell". If it finds none, the full path of the running
// copy is all there is.
void TestLaunchAtLogin::entryStartsAnInstalledProgram_data() {
    QTest::addColumn<QString>("running");  // under the temporary folder
    QTest::addColumn<QString>("onPath");   // likewise; empty: PATH finds none
    QTest::addColumn<QString>("linkedTo"); // onPath is a symbolic link to this file, if set
    QTest::addColumn<QString>("exec");     // %1: the temporary folder
    QTest::addColumn<QString>("help");

    QTest::newRow("installed binary")
        << QStringLiteral("usr/bin/stashwell") << QStringLiteral("usr/bin/stashwell") << QString()
        << QStringLiteral("Exec=\"%1/usr/bin/stashwell\"")
        << QStringLiteral("At login, starts %1/usr/bin/stashwell.");
    QTest::newRow("installed binary, PATH finds a link to it")
        << QStringLiteral("opt/stashwell/stashwell") << QStringLiteral("usr/bin/stashwell")
        << QStringLiteral("opt/stashwell/stashwell")
        << QStringLiteral("Exec=\"%1/opt/stashwell/stashwell\"")
        << QStringLiteral("At login, starts %1/opt/stashwell/stashwell.");
    QTest::newRow("checkout binary, stashwell on PATH")
        << QStringLiteral("src/stashwell/build/Release/src/app/stashwell")
        << QStringLiteral("usr/bin/stashwell") << QString() << QStringLiteral("Exec=stashwell")
        << QStringLiteral("At login, starts stashwell from PATH (%1/usr/bin/stashwell),\nnot this "
                          "copy (%1/src/stashwell/build/Release/src/app/stashwell).");
    QTest::newRow("checkout binary, none on PATH")
        << QStringLiteral("src/stashwell/build/Release/src/app/stashwell") << QString() << QString()
        << QStringLiteral("Exec=\"%1/src/stashwell/build/Release/src/app/stashwell\"")
        << QStringLiteral("At login, starts %1/src/stashwell/build/Release/src/app/stashwell,\na "
                          "copy that is not installed (not the stashwell on PATH):\nmoving or "
                          "deleting it stops the start at login.");
}

void TestLaunchAtLogin::entryStartsAnInstalledProgram() {
    QFETCH(QString, running);
    QFETCH(QString, onPath);
    QFETCH(QString, linkedTo);
    QFETCH(QString, exec);
    QFETCH(QString, help);

    const QTemporaryDir root;
    QVERIFY(root.isValid());
    // The canonical form, as the running program's path comes.
    const QString base = QFileInfo(root.path()).canonicalFilePath();
    QVERIFY(makeProgram(base + u'/' + running));
    QString onPathFile;
    if (!onPath.isEmpty()) {
        onPathFile = base + u'/' + onPath;
        if (linkedTo.isEmpty()) {
            // When both columns name the same file, it was already made above and needs no second
            // one.
            QVERIFY(onPath == running || makeProgram(onPathFile));
        } else {
            QVERIFY(QDir().mkpath(QFileInfo(onPathFile).path()));
            // The first argument is the file pointed to and the second is the link. The target
            // exists already, since linkedTo names the running program in the row that sets it.
            QVERIFY(QFile::link(base + u'/' + linkedTo, onPathFile));
        }
    }

    LaunchAtLogin item = loginItem(base + u'/' + running, onPathFile);
    // The help says what enabling would start, then what the entry starts.
    QCOMPARE(item.helpText(), help.arg(base));
    item.toggle();
    QVERIFY(item.isEnabled());
    QCOMPARE(execLine(readFile(item.entryPath())), exec.arg(base));
    QCOMPARE(item.helpText(), help.arg(base));
    QCOMPARE(logged, QStringList());
}

// The exec column holds what follows "Exec=" as it stands in the file, quotes included.
void TestLaunchAtLogin::helpTextOfAnEntryWrittenElsewhere_data() {
    QTest::addColumn<QString>("exec");
    QTest::addColumn<bool>("stashwellOnPath");
    // <running>: the running program, <path>: the one on PATH, <entry>: the entry
    QTest::addColumn<QString>("help");

    QTest::newRow("a removed checkout")
        << QStringLiteral("\"/home/me/gone/stashwell\"") << true
        << QStringLiteral("At login, starts /home/me/gone/stashwell,\nwhich no longer exists.");
    QTest::newRow("by name, PATH finds the installed one")
        << QStringLiteral("stashwell") << true
        << QStringLiteral(
               "At login, starts stashwell from PATH (<path>),\nnot this copy (<running>).");
    QTest::newRow("by name, PATH finds none")
        << QStringLiteral("stashwell") << false
        << QStringLiteral("At login, starts stashwell from PATH, which finds none now.");
    // Only the first word counts as the program: env is named, although stashwell appears among
    // its arguments.
    QTest::newRow("another command by name") << QStringLiteral("env DISPLAY=:1 stashwell") << true
                                             << QStringLiteral("At login, starts env from PATH.");
    // An empty exec column leaves the line out, rather than writing an empty one.
    QTest::newRow("no Exec line") << QString() << true
                                  << QStringLiteral("At login, starts nothing:\nthe entry <entry> "
                                                    "names no program.");
}

void TestLaunchAtLogin::helpTextOfAnEntryWrittenElsewhere() {
    QFETCH(QString, exec);
    QFETCH(bool, stashwellOnPath);
    QFETCH(QString, help);

    const QString running = config->filePath(QStringLiteral("checkout/stashwell"));
    const QString onPath = config->filePath(QStringLiteral("bin/stashwell"));
    QVERIFY(makeProgram(running));
    // This file is made even for the row where PATH finds none. What decides that row is the empty
    // string given to loginItem(), not the disk.
    QVERIFY(makeProgram(onPath));
    LaunchAtLogin item = loginItem(running, stashwellOnPath ? onPath : QString());
    QVERIFY(QDir().mkpath(autostartFolder()));
    QFile entry(item.entryPath());
    QVERIFY(entry.open(QIODevice::WriteOnly));
    // Written by hand rather than by toggle(), since toggle() would put in its own Exec line.
    entry.write("[Desktop Entry]\nType=Application\nName=Stashwell\n");
    if (!exec.isEmpty())
        entry.write("Exec=" + exec.toUtf8() + '\n');
    entry.close();

    // Holds for each row, also for the one without an Exec line and the one whose program is gone:
    // the state does not depend on whether anything can be started.
    QVERIFY(item.isEnabled());
    // The paths are known only at run time, so the rows carry placeholders. replace() changes the
    // string in place and returns it, which allows the chain.
    help.replace(QStringLiteral("<running>"), running)
        .replace(QStringLiteral("<path>"), onPath)
        .replace(QStringLiteral("<entry>"), item.entryPath());
    QCOMPARE(item.helpText(), help);
}

void TestLaunchAtLogin::thisProgramLooksForTheInstalledOneOnPath() {
    const QByteArray path = qgetenv("PATH");
    // A failed check returns from the function early, and the guard puts PATH back then too. It is
    // declared after path, so it runs while path still exists.
    const auto restorePath = qScopeGuard([&path] { qputenv("PATH", path); });
    const QString bin = config->filePath(QStringLiteral("bin"));
    QVERIFY(makeProgram(bin + QStringLiteral("/stashwell")));

    // No folder of this name was made, so the search has nowhere to look and the running test
    // program itself is the answer.
    qputenv("PATH", QFile::encodeName(config->filePath(QStringLiteral("empty"))));
    const LaunchAtLogin item = LaunchAtLogin::forThisProgram(QStringLiteral("stashwell"));
    QCOMPARE(item.programToStart(), QCoreApplication::applicationFilePath());
    // Installed while this one runs.
    qputenv("PATH", QFile::encodeName(bin));
    // The same item gives a new answer, so the search has to happen at the call and not when the
    // item is built.
    QCOMPARE(item.programToStart(), QStringLiteral("stashwell"));
}

QTEST_GUILESS_MAIN(TestLaunchAtLogin)
#include "tst_launchatlogin.moc"
