/*
 * Checks that a line full of printf conversions comes out of SystemLog::error unchanged, by
 * pointing stderr at a temporary file during the call.
 */
#include "app/SystemLog.h"

#include <QTemporaryFile>
#include <QTest>
#include <syslog.h>
#include <unistd.h>

class TestSystemLog : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void lineIsWrittenAsDataNotAsFormat();
};

void TestSystemLog::lineIsWrittenAsDataNotAsFormat() {
    // LOG_PERROR copies every message to stderr, where the test can read it back.
    QTemporaryFile capture;
    QVERIFY(capture.open());
    openlog("tst_systemlog", LOG_PERROR, LOG_USER);
    const int savedStderr = dup(STDERR_FILENO);
    QVERIFY(dup2(capture.handle(), STDERR_FILENO) >= 0);
    const QString line =
        QStringLiteral("Stashwell: launch-at-login toggle failed: 100%s done %n %x");
    SystemLog::error(line);
    // Restored before the text is checked, so that a failure report reaches the real stderr and
    // not the capture file.
    dup2(savedStderr, STDERR_FILENO);
    close(savedStderr);
    closelog();

    capture.seek(0);
    const QString written = QString::fromUtf8(capture.readAll());
    QVERIFY2(written.contains(line), qPrintable(written));
}

QTEST_GUILESS_MAIN(TestSystemLog)
#include "tst_systemlog.moc"
