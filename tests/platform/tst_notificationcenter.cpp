/*
 * Posts through a NotificationCenter made fresh in each test and counts the resulting signals with
 * QSignalSpy. The counts are read right after the post, without running the event loop, so
 * delivery has to be immediate.
 */
#include "platform/NotificationCenter.h"

#include <QSignalSpy>
#include <QStringList>
#include <QTest>
#include <QUrl>

// The two application-wide notifications: their names, and that a toast carries a
// message only when its object is a string.
class TestNotificationCenter : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void namesAreTheApplicationWideOnes() {
        QCOMPARE(QString(NotificationCenter::panelDidShowName),
                 "com.quernwick.pastehold.panelDidShow");
        QCOMPARE(QString(NotificationCenter::toastName), "com.quernwick.pastehold.toast");
    }

    void panelDidShowIsDeliveredOncePerPost() {
        NotificationCenter center;
        QSignalSpy shown(&center, &NotificationCenter::panelDidShow);
        // Watching both signals shows that a post raises its own and leaves the other alone.
        QSignalSpy toasts(&center, &NotificationCenter::toast);
        center.postPanelDidShow();
        QCOMPARE(shown.size(), 1);
        QCOMPARE(toasts.size(), 0);
    }

    void toastWithAStringDeliversTheText_data() {
        QTest::addColumn<QString>("message");
        QTest::newRow("message") << "Copy once in Finale first, then Stashwell can re-arm clips";
        // An empty string is still a string, so it must be delivered; a test for empty text
        // instead of for the type would drop it.
        QTest::newRow("empty text") << "";
        QTest::newRow("non-ASCII") << "Slot 1 is empty — drag a clip onto it";
    }

    void toastWithAStringDeliversTheText() {
        QFETCH(QString, message);
        NotificationCenter center;
        QSignalSpy toasts(&center, &NotificationCenter::toast);
        center.postToast(message);
        QCOMPARE(toasts.size(), 1);
        // The outer first is the first emission, the inner one its first argument.
        QCOMPARE(toasts.first().first().toString(), message);
    }

    // QVariant can turn several of these into text, 42 into "42" for instance, so asking whether
    // the object converts to a string would let them through. The type held has to be a string
    // itself.
    void toastWithAnyOtherObjectIsIgnored_data() {
        QTest::addColumn<QVariant>("object");
        QTest::newRow("no object") << QVariant();
        QTest::newRow("number") << QVariant(42);
        QTest::newRow("bytes") << QVariant(QByteArray("text as bytes"));
        QTest::newRow("list of texts") << QVariant(QStringList{"a", "b"});
        QTest::newRow("url") << QVariant(QUrl("file:///tmp/a"));
    }

    void toastWithAnyOtherObjectIsIgnored() {
        QFETCH(QVariant, object);
        NotificationCenter center;
        QSignalSpy toasts(&center, &NotificationCenter::toast);
        center.postToast(object);
        QCOMPARE(toasts.size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestNotificationCenter)
#include "tst_notificationcenter.moc"
