/*
 * Makes real changes in a temporary folder and counts how often InotifyFolderWatcher calls its
 * change handler. Each test sets up its folders, passes them to watchFolders, calls settle to
 * clear notices left from the setup, and only then makes the change it is about. Notices arrive
 * through the event loop, so the tests wait with QTest's waiting calls, which keep it running.
 */
#include "platform/InotifyFolderWatcher.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

// The real folder watcher on real folders: every kind of change a program makes in a
// watched folder is told, a folder that does not exist yet is told when it appears, and
// nothing is told while nothing changes.
class TestInotifyFolderWatcher : public QObject {
    Q_OBJECT

    QTemporaryDir temp;
    std::unique_ptr<InotifyFolderWatcher> watcher;
    // Tests ask only for zero or more than zero, since one change, such as writing a file, can
    // cause several inotify events.
    int notices = 0;

    // The temporary folder outlives the single test, so the tests use different folder names to
    // keep out of each other's way.
    QString path(const QString &name) const { return temp.filePath(name); }

    // The file is closed when this returns, so the bytes have reached the folder by then. A failed
    // check leaves only this helper, not the test that called it.
    static void write(const QString &file, const QByteArray &bytes, QIODevice::OpenMode mode) {
        QFile out(file);
        QVERIFY(out.open(mode));
        QCOMPARE(out.write(bytes), bytes.size());
    }

    // Waits until the changes so far have been told, then forgets them.
    void settle() {
        QTest::qWait(100);
        notices = 0;
    }

private Q_SLOTS:
    void init() {
        QVERIFY(temp.isValid());
        watcher = std::make_unique<InotifyFolderWatcher>();
        notices = 0;
        watcher->setChangeHandler([this] { ++notices; });
    }

    void cleanup() { watcher.reset(); }

    void everyKindOfChangeIsTold_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("file created") << "create";
        QTest::newRow("file written in place") << "write";
        // The null times passed to utimensat set both timestamps to now, so this row changes
        // attributes but no content.
        QTest::newRow("file touched") << "touch";
        QTest::newRow("file renamed") << "rename";
        QTest::newRow("file deleted") << "delete";
        QTest::newRow("folder created inside") << "mkdir";
    }

    void everyKindOfChangeIsTold() {
        QFETCH(QString, change);
        QDir().mkpath(path("watched"));
        const QString file = path("watched/EnigmaTemp1");
        // Written anew for each row, because the rename and delete rows take it away from the
        // shared folder.
        write(file, "before", QIODevice::WriteOnly);
        watcher->watchFolders({path("watched")});
        settle();

        if (change == "create")
            write(path("watched/new"), "new", QIODevice::WriteOnly);
        else if (change == "write")
            write(file, "appended", QIODevice::Append);
        else if (change == "touch")
            QVERIFY(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), nullptr, 0) == 0);
        else if (change == "rename")
            QVERIFY(QFile::rename(file, path("watched/renamed")));
        else if (change == "delete")
            QVERIFY(QFile::remove(file));
        else if (change == "mkdir")
            QVERIFY(QDir().mkdir(path("watched/inner")));
        QTRY_VERIFY(notices > 0);
    }

    void nothingIsToldWhileNothingChanges() {
        QDir().mkpath(path("quiet"));
        write(path("quiet/file"), "x", QIODevice::WriteOnly);
        watcher->watchFolders({path("quiet")});
        settle();
        QTest::qWait(500);
        QCOMPARE(notices, 0);
    }

    void missingFolderIsToldWhenItAppears() {
        const QString missing = path("not/there/yet");
        watcher->watchFolders({missing});
        settle();
        // None of the three levels exists beforehand, and mkpath creates them one after another.
        QVERIFY(QDir().mkpath(missing));
        QTRY_VERIFY(notices > 0);

        // The list is given again now that the folder exists. After settle the count can rise only
        // through the write inside it.
        watcher->watchFolders({missing});
        settle();
        write(missing + "/EnigmaTemp1", "inside", QIODevice::WriteOnly);
        QTRY_VERIFY(notices > 0);
    }

    void foldersNoLongerWatchedAreNotTold() {
        QDir().mkpath(path("first"));
        QDir().mkpath(path("second"));
        watcher->watchFolders({path("first"), path("second")});
        // The second call replaces the first list instead of adding to it.
        watcher->watchFolders({path("second")});
        settle();
        write(path("first/file"), "x", QIODevice::WriteOnly);
        QTest::qWait(300);
        QCOMPARE(notices, 0);
        // A change in the folder still watched shows that the zero above did not come from a
        // watcher that had stopped altogether.
        write(path("second/file"), "x", QIODevice::WriteOnly);
        QTRY_VERIFY(notices > 0);
    }
};

QTEST_GUILESS_MAIN(TestInotifyFolderWatcher)
#include "tst_inotifyfolderwatcher.moc"
