/*
 * Runs the clipboard program in this process beside two real GTK applications on X11 and drives
 * them with synthetic key presses. The setup slot starts everything in order, then makes one copy
 * of all the test files and keeps the resulting clip. The test slots compare later copies with
 * that clip or arm it from its row, then check what arrives in a folder or in the editor. The
 * windows, the clipboard and that clip are shared by all slots, so each test first brings up the
 * folder or text it needs.
 */
#include "LiveProgram.h"
#include "RealApplication.h"
#include "support/ClipboardClients.h"

#include <QApplication>
#include <QDir>
#include <QStandardPaths>

namespace {

// Sorted as the file manager lists them: the last one is the one a NUL-ended uri-list
// used to cost.
const QStringList fileNames{QStringLiteral("alpha.txt"), QStringLiteral("beta.txt"),
                            QStringLiteral("delta.md"), QStringLiteral("gamma one.png")};

QStringList fileNamesOf(const ClipboardItem &clip) {
    QStringList names;
    for (const QUrl &url : clip.fileURLs())
        names.append(url.fileName());
    return names;
}

} // namespace

// Files copied in PCManFM (GTK), armed from the panel and pasted into another folder and
// into an editor: every file arrives, under its own name.
class TestFileManagerRoundTrip : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformBackends> platform;
    // Built from `*platform` and declared after it, so it is destroyed first.
    std::unique_ptr<LiveProgram> program;
    // Both applications are started with this bus's address; declared before them, it outlives
    // them.
    PrivateSessionBus bus;
    RealApplication pcmanfm;
    RealApplication mousepad;
    QString fileManager;
    QString editor;
    QTemporaryDir files;
    // Set by the last wait of initTestCase(); the tests dereference it unchecked, relying on that
    // wait having succeeded.
    std::optional<ClipboardItem> allFiles;

    QString source() const { return files.filePath(QStringLiteral("source")); }

    // Shows `folder` in the file manager's window.
    bool openFolder(const QString &folder) {
        // The key calls name no window, so the right one has to be active before anything is sent.
        if (!RealApplication::activate(fileManager))
            return false;
        RealApplication::key(QStringLiteral("ctrl+l"));
        RealApplication::type(folder);
        RealApplication::key(QStringLiteral("Return"));
        // The title has to be exactly the folder's last path component: ".../source" gives
        // "^source$". The name enters the pattern unescaped, so folder names here should hold no
        // regular expression characters.
        return !pcmanfm.waitForWindow(QLatin1Char('^') + QFileInfo(folder).fileName() + u'$')
                    .isEmpty();
    }

    // Replaces the editor's text by `typed` (nothing when empty).
    bool replaceEditorText(const QString &typed) const {
        if (!RealApplication::activate(editor))
            return false;
        RealApplication::key(QStringLiteral("ctrl+a"));
        RealApplication::key(QStringLiteral("Delete"));
        RealApplication::type(typed);
        return true;
    }

    // The editor's whole text, as it copies it.
    QString editorText() const {
        // Reading goes through the clipboard and so replaces its content: a paste under test has
        // to be sent before this is called. The two bracketed results keep a failed reading apart
        // from an empty text.
        if (!RealApplication::activate(editor))
            return QStringLiteral("(not active)");
        RealApplication::key(QStringLiteral("ctrl+a"));
        const std::optional<ClipboardItem> text =
            program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
        return text ? text->plainText().value_or(QString()) : QStringLiteral("(nothing taken)");
    }

    // Copies every file of the folder shown; the clip the program took.
    std::optional<ClipboardItem> copyAllFiles() {
        if (!openFolder(source()))
            return std::nullopt;
        RealApplication::key(QStringLiteral("ctrl+a"));
        return program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        STASHWELL_REQUIRE_APPLICATION("pcmanfm");
        STASHWELL_REQUIRE_APPLICATION("mousepad");
        QVERIFY(files.isValid());
        QVERIFY(QDir(files.path()).mkpath(QStringLiteral("source")));
        for (const QString &name : fileNames) {
            QFile file(source() + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(name.toUtf8());
        }
        platform = x11Backends();
        QVERIFY(platform);
        program = std::make_unique<LiveProgram>(*platform);
        QVERIFY(program->start());
        QVERIFY(bus.start());
        QVERIFY(pcmanfm.start(QStringLiteral("pcmanfm"), {source()}, bus.address()));
        fileManager = pcmanfm.waitForWindow(QStringLiteral("^source$"));
        QVERIFY2(!fileManager.isEmpty(), qPrintable(pcmanfm.output()));
        const QString notes = mousepad.home() + QStringLiteral("/notes.txt");
        QFile empty(notes);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(mousepad.start(QStringLiteral("mousepad"), {notes}, bus.address()));
        editor = mousepad.waitForWindow(QStringLiteral("notes\\.txt - Mousepad$"));
        QVERIFY2(!editor.isEmpty(), qPrintable(mousepad.output()));
        // Proves the whole path of typing, copying and capturing before any test relies on it.
        // Each try replaces the whole text, so failed tries don't add up to "readyready".
        QVERIFY(QTest::qWaitFor(
            [&] { return replaceEditorText(QStringLiteral("ready")) && editorText() == u"ready"; },
            30000));

        // The window takes keys once its folder view is up.
        QVERIFY(QTest::qWaitFor(
            [&] {
                // Keys sent too early may copy nothing or something other than files; the kind
                // check makes such a try count as failed, and the next one overwrites the member.
                allFiles = copyAllFiles();
                return allFiles && allFiles->kind() == Kind::file;
            },
            30000));
    }

    void cleanupTestCase() {
        pcmanfm.end();
        mousepad.end();
    }

    // PCManFM ends its uri-list with a NUL: the last file is there all the same, in the
    // row, in the search, and under its own name.
    void copiedFilesAreOneClipWithEveryFile() {
        // The comparison includes the order, not just the set of names.
        QCOMPARE(fileNamesOf(*allFiles), fileNames);
        QCOMPARE(allFiles->kind(), Kind::file);
        QCOMPARE(allFiles->sourceAppName,
                 std::optional<QString>(QStringLiteral("File Manager PCManFM")));
        QCOMPARE(program->rowText(*allFiles), fileNames.join(QStringLiteral("  ·  ")));
        // "gamma one" occurs only in the last file's name, so a clip that lost that file would not
        // be found.
        QVERIFY(program->search(QStringLiteral("gamma one")).contains(*allFiles));
    }

    void threeIdenticalCopiesAreOneClip() {
        // Two copies here and the one from initTestCase() make three.
        for (int again = 0; again < 2; ++again) {
            const std::optional<ClipboardItem> copy = copyAllFiles();
            QVERIFY(copy);
            QCOMPARE(copy->id, allFiles->id);
        }
    }

    void armedFilesPasteIntoAnotherFolder_data() {
        QTest::addColumn<bool>("autoPaste");
        QTest::newRow("Control-V") << false;
        QTest::newRow("Control-click") << true;
    }

    void armedFilesPasteIntoAnotherFolder() {
        QFETCH(bool, autoPaste);
        // Each row has its own folder, so files pasted by the first row can't satisfy the second.
        const QString target = files.filePath(autoPaste ? QStringLiteral("pasted by the program")
                                                        : QStringLiteral("pasted by hand"));
        QVERIFY(QDir().mkpath(target));
        // A later copy: one file only.
        QVERIFY(openFolder(source()));
        // Home moves to the first file, so the copy takes that one alone. The clipboard then holds
        // one file, and four arriving later can only come from the armed clip.
        RealApplication::key(QStringLiteral("Home"));
        const std::optional<ClipboardItem> one =
            program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
        QVERIFY(one);
        QCOMPARE(one->fileURLs().size(), 1);

        // The target has to be on show before the click, because with `autoPaste` the click itself
        // causes the paste.
        QVERIFY(openFolder(target));
        QVERIFY(program->clickRow(*allFiles, autoPaste));
        const std::optional<QByteArray> uriList =
            readWithXclip({QStringLiteral("-t"), QStringLiteral("text/uri-list")});
        QVERIFY(uriList);
        // Every address ends with its own CRLF, the last one included: four files give four.
        QVERIFY2(!uriList->contains('\0') && uriList->count("\r\n") == fileNames.size(),
                 uriList->constData());
        if (!autoPaste) {
            QVERIFY(RealApplication::activate(fileManager));
            RealApplication::key(QStringLiteral("ctrl+v"));
        }
        // The files arrive some time after the key press, so the folder is polled. QDir::Name
        // sorts the listing into the order of `fileNames`.
        QTRY_COMPARE_WITH_TIMEOUT(QDir(target).entryList(QDir::Files, QDir::Name), fileNames,
                                  10000);
    }

    // Another application reads the files as the lines of a text.
    void armedFilesPasteIntoAnEditorAsTheirAddresses() {
        QVERIFY(program->clickRow(*allFiles, false));
        // Emptying the editor uses only select-all and Delete, which leaves the armed clip on the
        // clipboard.
        QVERIFY(replaceEditorText({}));
        RealApplication::key(QStringLiteral("ctrl+v"));
        const QStringList lines =
            readingAfterPaste(
                [&] { return editorText(); },
                [](const QString &text) { return text.count(u'\n') + 1 >= fileNames.size(); })
                .split(u'\n', Qt::SkipEmptyParts);
        QVERIFY2(lines.size() == fileNames.size(), qPrintable(lines.join(u'|')));
        // Only the end of each line is compared, since the temporary folder's path varies. The
        // last line has to end in "/source/gamma one.png" with a plain space, so a percent-encoded
        // "gamma%20one.png" would fail.
        for (qsizetype i = 0; i < lines.size(); ++i)
            QVERIFY2(lines[i].endsWith(QStringLiteral("/source/") + fileNames[i]),
                     qPrintable(lines[i]));
    }
};

QTEST_MAIN(TestFileManagerRoundTrip)
#include "tst_filemanagerroundtrip.moc"
