/*
 * Brings a window of another process to the front, gives it a chosen WM_CLASS and checks which
 * application name and id are reported for it. Desktop entries come from a temporary directory
 * that the XDG variables point to before the first test. The tests share that directory, but
 * init() empties both application folders and starts a fresh window, and cleanup() closes it and
 * resets the locale. Within a test, the window must be active before current() is asked.
 */
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/XcbProperties.h"
#include "support/TextFieldProcess.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

namespace {

void writeFile(const QString &path, const QByteArray &content) {
    // Creates missing parents too, as for system/applications/vendor/tool.desktop. The file is
    // flushed and closed when it goes out of scope, so the entry is complete on return.
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
}

// The connection belongs to Qt and must not be closed here. It exists only while the application
// object runs on the X11 platform.
xcb_connection_t *connection() {
    return qGuiApp->nativeInterface<QNativeInterface::QX11Application>()->connection();
}

xcb_window_t root() {
    return xcb_setup_roots_iterator(xcb_get_setup(connection())).data->root;
}

// Empty when no window is active, which some tests wait for.
std::optional<xcb_window_t> activeWindow() {
    return XcbProperties::activeWindow(connection(), root());
}

// The window of another application: a text field in a process of its own, whose
// WM_CLASS the test sets.
class OtherApplication {
public:
    bool start(const QString &title) {
        // The title has to be stored first, because window() searches by it. A start counts as
        // successful only if that search finds a window.
        m_title = title;
        return m_field.start(title) && window() != XCB_NONE;
    }
    bool activate() { return m_field.activate(); }
    void close() { m_field.close(); }

    // Searches anew on each call, so a restarted process yields its new window. The title is
    // anchored to match as a whole, and the first line of output is taken: "41943046\n" becomes
    // 41943046. Empty output converts to 0, which is XCB_NONE.
    xcb_window_t window() const {
        return xcb_window_t(
            TextFieldProcess::xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                                       QLatin1Char('^') + m_title + QLatin1Char('$')})
                .section(u'\n', 0, 0)
                .toULong());
    }

    void setWmClass(const QByteArray &instance, const QByteArray &wmClass) {
        // WM_CLASS holds two strings, instance then class, each ended by a null byte. For "notes"
        // and "NotesMain" that is 6 + 10 = 16 bytes; with format 8 the length passed is the byte
        // count.
        const QByteArray value = instance + '\0' + wmClass + '\0';
        xcb_change_property(connection(), XCB_PROP_MODE_REPLACE, window(), XCB_ATOM_WM_CLASS,
                            XCB_ATOM_STRING, 8, uint32_t(value.size()), value.constData());
        // xcb buffers requests, so without the flush the new class might not have reached the
        // server when it is read.
        xcb_flush(connection());
    }

private:
    TextFieldProcess m_field;
    QString m_title;
};

} // namespace

class TestX11FrontmostApplication : public QObject {
    Q_OBJECT
private:
    QTemporaryDir m_xdg;
    OtherApplication m_other;

    QString userApplications() const { return m_xdg.filePath(QStringLiteral("home/applications")); }
    QString systemApplications() const {
        return m_xdg.filePath(QStringLiteral("system/applications"));
    }

    // Activation is only a request to the window manager. Waiting until the active window is the
    // other application's keeps current() from seeing the one before it.
    void activateOther() {
        QVERIFY(m_other.activate());
        QTRY_COMPARE(activeWindow(), std::optional<xcb_window_t>(m_other.window()));
    }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_xdg.isValid());
        // Replacing both variables keeps the entries installed on the machine out of the results.
        // "home" stands for the user's own entries, "system" for the shared ones.
        qputenv("XDG_DATA_HOME", m_xdg.filePath(QStringLiteral("home")).toLocal8Bit());
        qputenv("XDG_DATA_DIRS", m_xdg.filePath(QStringLiteral("system")).toLocal8Bit());
    }

    void init() {
        QDir(userApplications()).removeRecursively();
        QDir(systemApplications()).removeRecursively();
        QVERIFY(m_other.start(QStringLiteral("another application")));
    }

    void cleanup() {
        m_other.close();
        // The default locale is process-wide, so a German one left behind would affect the names
        // in later tests.
        QLocale::setDefault(QLocale::c());
    }

    void resolvesTheActiveWindowToItsDesktopEntry_data() {
        QTest::addColumn<QString>("entryPath");
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QByteArray>("wmInstance");
        QTest::addColumn<QByteArray>("wmClass");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("bundleId");

        const QByteArray head = "[Desktop Entry]\nType=Application\n";
        const QString exe = QFileInfo(QStringLiteral(STASHWELL_TEXT_FIELD_PROBE)).fileName();
        // The class matches neither the file name nor the instance, so only the StartupWMClass key
        // can lead to this entry. The id is the file name without ".desktop".
        QTest::newRow("StartupWMClass")
            << "home/applications/org.example.Notes.desktop"
            << head + "Name=Notes\nExec=notes %U\nStartupWMClass=NotesMain\n"
            << QByteArray("notes") << QByteArray("NotesMain") << "Notes"
            << "org.example.Notes";
        QTest::newRow("desktop-file id equal to the class, any case")
            << "home/applications/sketchpad.desktop" << head + "Name=Sketch Pad\nExec=sp\n"
            << QByteArray("sp") << QByteArray("SketchPad") << "Sketch Pad"
            << "sketchpad";
        // A subdirectory becomes part of the id with a hyphen: vendor/tool.desktop is
        // "vendor-tool". Here the instance matches it, while the class "VT" does not.
        QTest::newRow("desktop-file id of a subdirectory")
            << "system/applications/vendor/tool.desktop" << head + "Name=Vendor Tool\nExec=vt\n"
            << QByteArray("vendor-tool") << QByteArray("VT") << "Vendor Tool"
            << "vendor-tool";
        // Neither WM_CLASS string matches, which leaves the process. The "env" and "LANG=C" in
        // front of the program have to be skipped, and the made-up /opt/bin path means that only
        // the file name can match.
        QTest::newRow("Exec program is the window's process")
            << "system/applications/runner.desktop"
            << head + "Name=Runner\nExec=env LANG=C /opt/bin/" + exe.toUtf8() + " --flag\n"
            << QByteArray("unrelated") << QByteArray("Unrelated") << "Runner"
            << "runner";
        QTest::newRow("no entry: the WM_CLASS class")
            << "home/applications/other.desktop" << head + "Name=Other\nExec=other\n"
            << QByteArray("lonely") << QByteArray("LonelyApp") << "LonelyApp"
            << "LonelyApp";
        // The name is "Ghost" either way. The id tells the cases apart: the entry would give
        // "ghost", the fallback gives the class "Ghost".
        QTest::newRow("hidden entry does not count")
            << "home/applications/ghost.desktop" << head + "Name=Ghost\nHidden=true\n"
            << QByteArray("ghost") << QByteArray("Ghost") << "Ghost"
            << "Ghost";
        QTest::newRow("not an application")
            << "home/applications/link.desktop"
            << QByteArray("[Desktop Entry]\nType=Link\nName=A Link\n") << QByteArray("link")
            << QByteArray("Link") << "Link"
            << "Link";
    }

    void resolvesTheActiveWindowToItsDesktopEntry() {
        QFETCH(QString, entryPath);
        QFETCH(QByteArray, entry);
        QFETCH(QByteArray, wmInstance);
        QFETCH(QByteArray, wmClass);
        QFETCH(QString, name);
        QFETCH(QString, bundleId);
        writeFile(m_xdg.filePath(entryPath), entry);
        X11FrontmostApplication frontmost;

        activateOther();
        // The class is set after the observer was created and the window activated, so the result
        // must reflect the class at the time of the call.
        m_other.setWmClass(wmInstance, wmClass);

        const std::optional<ApplicationInfo> info = frontmost.current();
        QVERIFY(info);
        QCOMPARE(info->name, std::optional<QString>(name));
        QCOMPARE(info->bundleId, std::optional<QString>(bundleId));
    }

    // Both entries have the id "editor" and the same class, so only the name shows which one was
    // used.
    void userEntryHidesTheSystemEntryOfTheSameId() {
        const QByteArray head = "[Desktop Entry]\nType=Application\nStartupWMClass=Editor\n";
        writeFile(systemApplications() + QStringLiteral("/editor.desktop"), head + "Name=System\n");
        writeFile(userApplications() + QStringLiteral("/editor.desktop"), head + "Name=Mine\n");
        X11FrontmostApplication frontmost;
        activateOther();
        m_other.setWmClass("editor", "Editor");

        QCOMPARE(frontmost.current()->name, std::optional<QString>(QStringLiteral("Mine")));
    }

    void nameFollowsTheLocaleAndNewEntriesAreFound() {
        X11FrontmostApplication frontmost;
        activateOther();
        m_other.setWmClass("atlas", "Atlas");
        // No entry exists yet, so the id falls back to the class. The same object must find the
        // file written next, so this first miss must not be remembered for good.
        QCOMPARE(frontmost.current()->bundleId, std::optional<QString>(QStringLiteral("Atlas")));

        writeFile(userApplications() + QStringLiteral("/org.example.Atlas.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Atlas\nName[de]=Weltatlas\n"
                  "Name[de_CH]=Atlas (Schweiz)\nStartupWMClass=Atlas\n");
        // There is no Name[de_DE], so the language alone decides and Name[de] is used. For de_CH
        // below, the exact match wins over it.
        QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
        QCOMPARE(frontmost.current()->name, std::optional<QString>(QStringLiteral("Weltatlas")));
        QCOMPARE(frontmost.current()->bundleId,
                 std::optional<QString>(QStringLiteral("org.example.Atlas")));
        QLocale::setDefault(QLocale(QStringLiteral("de_CH")));
        QCOMPARE(frontmost.current()->name,
                 std::optional<QString>(QStringLiteral("Atlas (Schweiz)")));
    }

    void absentWithoutAnActiveWindow() {
        X11FrontmostApplication frontmost;
        activateOther();
        // Shows that an application was found at first, so the empty result later comes from
        // closing its window.
        QVERIFY(frontmost.current());

        m_other.close();

        QTRY_COMPARE(activeWindow(), std::nullopt);
        QCOMPARE(frontmost.current(), std::nullopt);
    }

    // Text copied in the program's own window (its search field) came from where the
    // user worked before: the program is never the application in front.
    void ownWindowLeavesTheLastApplicationInFront() {
        writeFile(userApplications() + QStringLiteral("/org.example.Notes.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Notes\nStartupWMClass=Notes\n");
        X11KeySender keySender;
        // The callback names the window to report while the program's own is active. It holds a
        // reference to keySender, which therefore has to be declared first and so outlives this
        // object.
        X11FrontmostApplication frontmost([&] { return keySender.pasteTarget(); });
        activateOther();
        m_other.setWmClass("notes", "Notes");

        QWidget own;
        own.resize(200, 100);
        own.show();
        own.activateWindow();
        QTRY_COMPARE(activeWindow(), std::optional<xcb_window_t>(xcb_window_t(own.winId())));

        const std::optional<ApplicationInfo> info = frontmost.current();
        QVERIFY(info);
        QCOMPARE(info->name, std::optional<QString>(QStringLiteral("Notes")));
        QCOMPARE(info->bundleId, std::optional<QString>(QStringLiteral("org.example.Notes")));
    }

    void ownWindowWithoutAnEarlierOneIsNoApplication() {
        m_other.close();
        // With XCB_NONE there is no earlier window to fall back on, and the program's own window
        // must not be reported in its place.
        X11FrontmostApplication frontmost([] { return xcb_window_t(XCB_NONE); });
        QWidget own;
        own.resize(200, 100);
        own.show();
        own.activateWindow();
        QTRY_COMPARE(activeWindow(), std::optional<xcb_window_t>(xcb_window_t(own.winId())));
        QCOMPARE(frontmost.current(), std::nullopt);
    }
};

QTEST_MAIN(TestX11FrontmostApplication)
#include "tst_x11frontmostapplication.moc"
