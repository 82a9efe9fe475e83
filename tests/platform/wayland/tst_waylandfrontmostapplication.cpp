/*
 * Opens real client windows in a headless sway and checks what is made of the compositor's focus
 * changes. The active app id follows whichever window has the focus, while the frontmost
 * application and the paste target pass over the ids given as the program's own, here "stashwell".
 * The compositor and the desktop entry are shared by all tests, but each test opens its own
 * connection and ends its windows when it leaves. Focus changes arrive through the event loop, so
 * the tests wait for one before they compare.
 */
#include "platform/wayland/ForeignToplevels.h"
#include "platform/wayland/WaylandConnection.h"
#include "platform/wayland/WaylandFrontmostApplication.h"
#include "support/HeadlessSway.h"

#include <QProcess>
#include <QTemporaryDir>
#include <wayland-client.h>

namespace {

// A native Wayland window of another application, with its app id.
class WaylandWindow {
public:
    // start() does not wait for a window to appear, so callers have to poll until the compositor
    // reports the app id.
    WaylandWindow(const QString &waylandDisplay, const QString &appId) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        // An inherited platform setting could make the child run without a Wayland window, and the
        // compositor would then never list it.
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        m_process.setProcessEnvironment(environment);
        m_process.start(QStringLiteral(STASHWELL_TEXT_FIELD_PROBE),
                        {QStringLiteral("--app-id"), appId});
    }
    ~WaylandWindow() { close(); }
    // May run twice, from a test and again from the destructor: on a process that has ended, both
    // calls do nothing. Waiting covers the end of the process only; the compositor's news of it
    // arrives later.
    void close() {
        m_process.kill();
        m_process.waitForFinished();
    }

private:
    QProcess m_process;
};

} // namespace

// The application in front from the compositor's toplevel list (headless sway): app id
// to desktop entry.
class TestWaylandFrontmostApplication : public QObject {
    Q_OBJECT

    HeadlessSway sway;
    QTemporaryDir dataHome;

private Q_SLOTS:
    void initTestCase() {
        STASHWELL_REQUIRE_SWAY(sway);
        // WaylandConnection::open() is given no display, so the environment has to name the
        // headless compositor before any test opens a connection.
        qputenv("WAYLAND_DISPLAY", sway.socket().toLocal8Bit());
        // One desktop entry the index can find.
        QVERIFY(dataHome.isValid());
        // Opening a file for writing does not create its directory, so this has to come first.
        QDir(dataHome.path()).mkpath(QStringLiteral("applications"));
        QFile entry(dataHome.filePath(QStringLiteral("applications/org.example.Notes.desktop")));
        QVERIFY(entry.open(QIODevice::WriteOnly));
        entry.write("[Desktop Entry]\nType=Application\nName=Example Notes\nExec=notes\n");
        entry.close();
        qputenv("XDG_DATA_HOME", dataHome.path().toLocal8Bit());
        // The directory "none" is never created. Leaving the variable unset would bring in the
        // standard system directories, and entries installed on the machine could change the
        // results.
        qputenv("XDG_DATA_DIRS", dataHome.filePath(QStringLiteral("none")).toLocal8Bit());
    }

    void activeWindowNamesTheApplication_data() {
        QTest::addColumn<QString>("appId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bundleId");
        QTest::newRow("desktop entry") << "org.example.Notes"
                                       << "Example Notes"
                                       << "org.example.Notes";
        // Without a desktop entry the app id stands in for both the name and the bundle id.
        QTest::newRow("no entry: the app id") << "org.example.Unknown"
                                              << "org.example.Unknown"
                                              << "org.example.Unknown";
    }

    void activeWindowNamesTheApplication() {
        QFETCH(QString, appId);
        QFETCH(QString, name);
        QFETCH(QString, bundleId);
        // Declared first and so destroyed last: the toplevel list is built on this connection and
        // must be gone before it closes.
        const std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
        QVERIFY(connection);
        ForeignToplevels toplevels(*connection, {QStringLiteral("stashwell")});
        QVERIFY(toplevels.isAvailable());
        const WaylandFrontmostApplication frontmost(toplevels);
        // No application has been in front for this new list yet, so the answer is absent, not an
        // empty name.
        QCOMPARE(frontmost.current(), std::nullopt);

        WaylandWindow window(sway.socket(), appId);
        QTRY_VERIFY_WITH_TIMEOUT(frontmost.current().has_value(), 10000);
        QCOMPARE(frontmost.current()->name, std::optional(name));
        QCOMPARE(frontmost.current()->bundleId, std::optional(bundleId));

        window.close();
        // Once its window is closed, an application is no longer reported; the last one seen is
        // kept only while it still has a window.
        QTRY_COMPARE_WITH_TIMEOUT(frontmost.current(), std::nullopt, 10000);
    }

    // Text copied in the program's own window came from where the user worked before.
    void ownWindowLeavesTheLastApplicationInFront() {
        const std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
        QVERIFY(connection);
        ForeignToplevels toplevels(*connection, {QStringLiteral("stashwell")});
        const WaylandFrontmostApplication frontmost(toplevels);

        // The first window must be seen in front before the second starts. Otherwise the two
        // processes race for the focus, and there may be no earlier application to remember.
        WaylandWindow other(sway.socket(), QStringLiteral("org.example.Notes"));
        QTRY_COMPARE_WITH_TIMEOUT(toplevels.activeAppId(),
                                  std::optional(QStringLiteral("org.example.Notes")), 10000);
        WaylandWindow own(sway.socket(), QStringLiteral("stashwell"));
        QTRY_COMPARE_WITH_TIMEOUT(toplevels.activeAppId(),
                                  std::optional(QStringLiteral("stashwell")), 10000);

        // No wait is needed: the list has already taken in the focus change to "stashwell", and
        // the answer must still be the other application.
        QVERIFY(frontmost.current());
        QCOMPARE(frontmost.current()->name, std::optional(QStringLiteral("Example Notes")));
        QCOMPARE(frontmost.current()->bundleId, std::optional(QStringLiteral("org.example.Notes")));
    }

    void pasteTargetIsTheLastWindowOfAnotherApplication() {
        const std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
        QVERIFY(connection);
        ForeignToplevels toplevels(*connection, {QStringLiteral("stashwell")});
        // Before any window of another application has been seen there is nothing to activate, and
        // the result has to say so.
        QVERIFY(!toplevels.activateLastForeign(nullptr));

        WaylandWindow other(sway.socket(), QStringLiteral("org.example.Notes"));
        QTRY_COMPARE_WITH_TIMEOUT(toplevels.activeAppId(),
                                  std::optional(QStringLiteral("org.example.Notes")), 10000);
        // One of this program's windows takes the focus: the target stays the other one.
        WaylandWindow own(sway.socket(), QStringLiteral("stashwell"));
        QTRY_COMPARE_WITH_TIMEOUT(toplevels.activeAppId(),
                                  std::optional(QStringLiteral("stashwell")), 10000);
        // The compositor's request to activate a toplevel names the seat whose focus should move,
        // so the test binds one itself.
        wl_proxy *seat = connection->bind(&wl_seat_interface, 1);
        QVERIFY(seat);
        QVERIFY(toplevels.activateLastForeign(seat));
        // A true result does not yet show that the focus has moved; that is known once the
        // compositor reports the other window as active.
        QTRY_COMPARE_WITH_TIMEOUT(toplevels.activeAppId(),
                                  std::optional(QStringLiteral("org.example.Notes")), 10000);
        wl_proxy_destroy(seat);

        // Closed: no target, no keys into whatever is in front then.
        other.close();
        // The focus falling back to the own window shows that the closing has reached this
        // connection.
        QTRY_COMPARE_WITH_TIMEOUT(toplevels.activeAppId(),
                                  std::optional(QStringLiteral("stashwell")), 10000);
        QVERIFY(!toplevels.activateLastForeign(seat));
    }
};

// Needs an event loop but no Qt platform plugin: the test process opens no window and talks to the
// compositor over its own connection.
QTEST_GUILESS_MAIN(TestWaylandFrontmostApplication)
#include "tst_waylandfrontmostapplication.moc"
