/*
 * Breaks the data folder of a real HistoryStore in one of three ways and checks how often, and in
 * what words, the failed saves are reported. A single data-driven test takes each fault through
 * the same course: a good save, failing saves, repair, a good save, and the fault again. Delayed
 * saves start when the test advances the fake scheduler, while their results are awaited in real
 * time. Fault makes the change and also undoes it when destroyed, so a check that fails and leaves
 * the test early doesn't pass the fault on to the next row.
 */
#include "app/SaveFailureNotice.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistorySaver.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// All but the text is fixed, so only the text tells one clip from another.
ClipboardItem clip(const QString &text) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text.toUtf8()}},
                               700000000, QStringLiteral("Editor"));
}

// True only when the program ended by itself with code 0 within 10 seconds. One that can't be
// started, crashes or is still running by then gives false.
bool run(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    return process.waitForFinished(10000) && process.exitStatus() == QProcess::NormalExit &&
           process.exitCode() == 0;
}

// What keeps the data folder from being written, and takes it back.
class Fault {
public:
    // The first two kinds change the folder; the size limit holds for every file this process
    // writes while it lasts.
    enum class Kind { renamedFolder, readOnlyFolder, fileSizeLimit };

    Fault(Kind kind, QString folder)
        : m_kind(kind)
        , m_folder(std::move(folder)) {}
    ~Fault() { end(); }

    // Returns an empty string once the fault holds, otherwise why it could not be made. m_active
    // is set before the attempt, so end() also runs its undoing after a failed one.
    QString begin() {
        m_active = true;
        switch (m_kind) {
        case Kind::renamedFolder:
            return QDir().rename(m_folder, m_folder + QStringLiteral("-moved"))
                       ? QString()
                       : QStringLiteral("could not rename the folder");
        case Kind::readOnlyFolder:
            ::chmod(QFile::encodeName(m_folder).constData(), 0500);
            // For an ordinary user access() now fails and the fault is complete. Only a user who
            // can write in spite of mode 0500 goes on to the mount.
            if (::access(QFile::encodeName(m_folder).constData(), W_OK) != 0)
                return {};
            // Permissions do not hold for root: a read-only mount of the folder does.
            m_mounted =
                run(QStringLiteral("mount"), {QStringLiteral("--bind"), m_folder, m_folder}) &&
                run(QStringLiteral("mount"),
                    {QStringLiteral("-o"), QStringLiteral("remount,bind,ro"), m_folder});
            return m_mounted ? QString()
                             : QStringLiteral("running as root, and a read-only bind mount failed");
        case Kind::fileSizeLimit: {
            ::getrlimit(RLIMIT_FSIZE, &m_limit);
            // Writing past the limit raises SIGXFSZ, which by default ends the process. With the
            // signal ignored the write fails with EFBIG instead, the error this row expects to be
            // told.
            m_handler = std::signal(SIGXFSZ, SIG_IGN);
            struct rlimit tight = m_limit;
            // Only the soft limit is lowered. The hard one stays as it was read, so end() can
            // raise the soft limit again without special rights.
            tight.rlim_cur = 100; // smaller than any history.plist or journal written here
            return ::setrlimit(RLIMIT_FSIZE, &tight) == 0 ? QString()
                                                          : QStringLiteral("no file size limit");
        }
        }
        return {};
    }

    void end() {
        // The flag is cleared by the first call, so an explicit end() followed by the destructor
        // undoes the fault once. A later begin() sets it again.
        if (!std::exchange(m_active, false))
            return;
        switch (m_kind) {
        case Kind::renamedFolder:
            QDir().rename(m_folder + QStringLiteral("-moved"), m_folder);
            break;
        case Kind::readOnlyFolder:
            // The mount has to go before the chmod: on a read-only mount changing the mode fails
            // with EROFS.
            if (std::exchange(m_mounted, false))
                run(QStringLiteral("umount"), {m_folder});
            ::chmod(QFile::encodeName(m_folder).constData(), 0700);
            break;
        case Kind::fileSizeLimit:
            ::setrlimit(RLIMIT_FSIZE, &m_limit);
            // The limit is lifted first, so the restored handler is never in force together with
            // the tight limit.
            std::signal(SIGXFSZ, m_handler);
            break;
        }
    }

private:
    Kind m_kind;
    QString m_folder;
    bool m_active = false;
    bool m_mounted = false;
    // What begin() found for the process, kept so that end() can put back exactly that.
    struct rlimit m_limit = {};
    void (*m_handler)(int) = SIG_DFL;
};

} // namespace

// Lets a column of the test table hold a Kind. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(Fault::Kind)

// A save that fails is told once per streak of failures, with the reason, in the system
// log and in a toast; saving that works again ends the streak.
class TestSaveFailureNotice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aFailedSaveIsToldOncePerStreak_data() {
        QTest::addColumn<Fault::Kind>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("the data folder renamed")
            << Fault::Kind::renamedFolder << StoreFiles::describeError(ENOENT);
        // The error depends on how the folder became read-only, EACCES by its mode or EROFS by the
        // mount, so the reason is left empty and the exact comparison of the toast is skipped.
        QTest::newRow("a read-only data folder")
            << Fault::Kind::readOnlyFolder << QStringLiteral("");
        QTest::newRow("no room for the files")
            << Fault::Kind::fileSizeLimit << StoreFiles::describeError(EFBIG);
    }

    void aFailedSaveIsToldOncePerStreak() {
        QFETCH(Fault::Kind, kind);
        QFETCH(QString, reason);
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        NotificationCenter notifications;
        QStringList logged;
        HistoryStore store(root.path(), clock, scheduler);
        SaveFailureNotice notice(store, notifications,
                                 [&logged](const QString &line) { logged.append(line); });
        QSignalSpy toasts(&notifications, &NotificationCenter::toast);
        QSignalSpy saved(&store, &HistoryStore::historySaved);
        store.add(clip(QStringLiteral("saved")));
        // saveNow() returns the reason of a failure, so an empty optional means success. A good
        // save first shows that the later failures come from the fault.
        QVERIFY(!store.saveNow());

        // Declared after root and store, so it is destroyed before them and the folder is back in
        // place when they are taken down.
        Fault fault(kind, *store.directory());
        const QString cannot = fault.begin();
        QVERIFY2(cannot.isEmpty(), qPrintable(cannot));
        for (int i = 0; i < 3; ++i) {
            store.add(clip(QStringLiteral("unsaved %1").arg(i)));
            scheduler.advance(HistorySaver::delaySeconds);
            QTRY_COMPARE(toasts.count(), 1);
        }
        // In the second and third round the count is already 1 and the check in the loop passes at
        // once. This wait gives a surplus toast time to arrive.
        QTest::qWait(100);
        QCOMPARE(toasts.count(), 1);
        QCOMPARE(logged.size(), 1);
        const QString told = toasts.first().first().toString();
        QVERIFY2(told.startsWith(QStringLiteral("Couldn't save the history — ")), qPrintable(told));
        if (!reason.isEmpty())
            QCOMPARE(told, SaveFailureNotice::toastText(reason));
        QVERIFY2(logged.first().contains(*store.directory()), qPrintable(logged.first()));
        // The log line ends with the same reason as the toast. Skipping the dash and the space
        // after it, hence + 2, turns "Couldn't save the history — X" into "X".
        QVERIFY(logged.first().endsWith(
            told.mid(told.indexOf(u'—') + 2) +
            QStringLiteral("; new copies are kept in memory only until saving works again")));
        // The quit's save fails too, and says why; the streak is not told again.
        QCOMPARE(store.saveNow(), std::optional(told.mid(told.indexOf(u'—') + 2)));
        QCOMPARE(toasts.count(), 1);

        // Once the fault is gone the next save that rewrites history.plist ends the streak:
        // a compaction that failed is tried again a while later.
        fault.end();
        QSignalSpy recovered(&store, &HistoryStore::saveRecovered);
        scheduler.advance(HistorySaver::compactionRetrySeconds);
        store.add(clip(QStringLiteral("saved again")));
        scheduler.advance(HistorySaver::delaySeconds);
        QTRY_COMPARE(saved.count(), 1);
        // The other files failed at the quit's save too; they are written again by the next.
        QVERIFY(!store.saveNow());
        // One recovery for the whole streak, although two saves have succeeded since the fault
        // ended.
        QCOMPARE(recovered.count(), 1);
        // A new streak is told anew.
        QVERIFY(fault.begin().isEmpty());
        store.add(clip(QStringLiteral("unsaved again")));
        scheduler.advance(HistorySaver::delaySeconds);
        // The counts run on from the first streak: one toast and one log line for each of the two.
        QTRY_COMPARE(toasts.count(), 2);
        QCOMPARE(logged.size(), 2);
        fault.end();
    }
};

QTEST_GUILESS_MAIN(TestSaveFailureNotice)
#include "tst_savefailurenotice.moc"
