#include "store/SaveQueue.h"

#include <QSemaphore>
#include <QStringList>
#include <QTest>

#include <memory>

namespace {

// Stands for the file on disk: the content of the write that landed last, in order.
class Landed {
public:
    void land(const QString &content) {
        QMutexLocker locker(&m_mutex);
        m_writes.append(content);
    }
    QStringList writes() const {
        QMutexLocker locker(&m_mutex);
        return m_writes;
    }

private:
    mutable QMutex m_mutex;
    QStringList m_writes;
};

} // namespace

// The save queue's promise: writes of one file never land out of order, so an older copy
// of a file never replaces a newer one, whichever thread wrote either.
class TestSaveQueue : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Two background saves of a file wait behind writes of other files, which hold every
    // thread of the queue; meanwhile a synchronous save of the same file runs. The
    // background ones, older, must not land after it when their turn comes.
    void olderBackgroundSavesNeverLandAfterASynchronousOne() {
        Landed history;
        QSemaphore release;
        QSemaphore busy;
        {
            SaveQueue queue;
            for (int i = 0; i < SaveQueue::threadCount; ++i) {
                queue.writeInBackground(QStringLiteral("other %1").arg(i), [&] {
                    busy.release();
                    release.acquire();
                });
            }
            QVERIFY(busy.tryAcquire(SaveQueue::threadCount, 5000));
            queue.writeInBackground(QStringLiteral("history"), [&] { history.land("first"); });
            queue.writeInBackground(QStringLiteral("history"), [&] { history.land("second"); });
            queue.writeNow(QStringLiteral("history"), [&] { history.land("third"); });
            QCOMPARE(history.writes(), QStringList{"third"});
            release.release(SaveQueue::threadCount);
            queue.waitForWrites();
        }
        QCOMPARE(history.writes(), QStringList{"third"});
    }

    // The newest of many background saves is the one that lands last.
    void theNewestBackgroundSaveLandsLast() {
        Landed landed;
        {
            SaveQueue queue;
            for (int i = 0; i < 200; ++i)
                queue.writeInBackground(QStringLiteral("slots"),
                                        [&landed, i] { landed.land(QString::number(i)); });
        }
        QVERIFY(!landed.writes().isEmpty());
        QCOMPARE(landed.writes().last(), QStringLiteral("199"));
        QStringList sorted = landed.writes();
        std::sort(sorted.begin(), sorted.end(),
                  [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
        QCOMPARE(landed.writes(), sorted);
    }
};

QTEST_GUILESS_MAIN(TestSaveQueue)
#include "tst_savequeue.moc"
