/*
 * Checks which desktop entry DesktopEntryIndex picks for a window when several could fit. Each row
 * writes its entries as files below a temporary XDG data directory, builds an index, and looks up
 * the window's instance, class and executable. The environment is set before any index exists, and
 * the directory is emptied before each row, so entries of the system or of an earlier row cannot
 * win.
 */
#include "platform/freedesktop/DesktopEntryIndex.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Entries = QList<std::pair<QString, QByteArray>>; // file name, content

// Opens the group that the appended keys belong to, so it has to come first in a file's content.
const QByteArray head = "[Desktop Entry]\nType=Application\n";

} // namespace

// Which desktop entry names the application of a window, among entries that all could.
class TestDesktopEntryIndex : public QObject {
    Q_OBJECT

    QTemporaryDir m_xdg;

    // Desktop entries are looked up in "applications" below a data directory, here the one
    // XDG_DATA_HOME names.
    QString applications() const { return m_xdg.filePath(QStringLiteral("home/applications")); }

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(m_xdg.isValid());
        qputenv("XDG_DATA_HOME", m_xdg.filePath(QStringLiteral("home")).toLocal8Bit());
        // Points at a directory that is never created. Leaving the variable unset would bring in
        // the default system directories.
        qputenv("XDG_DATA_DIRS", m_xdg.filePath(QStringLiteral("none")).toLocal8Bit());
    }

    // The directory does not exist before the first row, so the result of the removal is not
    // checked.
    void init() { QDir(applications()).removeRecursively(); }

    void choosesTheEntryThatNamesTheWindow_data() {
        QTest::addColumn<Entries>("entries");
        QTest::addColumn<QString>("wmInstance");
        QTest::addColumn<QString>("wmClass");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("id");

        // Debian's Mousepad: both entries start /usr/bin/mousepad, and the settings entry
        // sorts first.
        QTest::newRow("Mousepad, not its settings")
            << Entries{{"org.xfce.mousepad-settings.desktop",
                        head + "Name=Text Editor Settings\nExec=mousepad --preferences\n"
                               "Categories=XFCE;GTK;Settings;DesktopSettings;\n"},
                       {"org.xfce.mousepad.desktop",
                        head + "Name=Mousepad\nExec=mousepad %U\nCategories=Utility;TextEditor;\n"}}
            << "mousepad"
            << "Mousepad"
            << "mousepad"
            << "org.xfce.mousepad";
        // Both ids end in "viewer" and the other one sorts first, so the whole id has to outrank
        // the last part. The executable fits neither Exec line and cannot decide.
        QTest::newRow("the id equal to the class before the last part of another id")
            << Entries{{"org.example.viewer.desktop", head + "Name=Other Viewer\nExec=ov\n"},
                       {"viewer.desktop", head + "Name=Viewer\nExec=viewer\n"}}
            << "viewer"
            << "Viewer"
            << "unrelated"
            << "viewer";
        // "calc.desktop" sorts first and its id equals the instance, yet the entry that declares
        // the class wins.
        QTest::newRow("StartupWMClass before an id")
            << Entries{{"calc.desktop", head + "Name=Calc\nExec=calc\n"},
                       {"office-calc.desktop",
                        head + "Name=Office Calc\nExec=office --calc\nStartupWMClass=calc\n"}}
            << "calc"
            << "Calc"
            << "office"
            << "office-calc";
        // In this row and the next two, "tl" matches no id, which leaves the Exec line to decide.
        QTest::newRow("by Exec: an entry in the menus before a NoDisplay one")
            << Entries{{"a-helper.desktop", head + "Name=Helper\nExec=tool %F\nNoDisplay=true\n"},
                       {"b-tool.desktop", head + "Name=Tool\nExec=tool --new-window\n"}}
            << "tl"
            << "Tl"
            << "tool"
            << "b-tool";
        // The program is "tool" in both entries. The "env LANG=C" prefix and the field code %U do
        // not count as options, whereas "-s" does.
        QTest::newRow("by Exec: the plain launcher before one that passes an option")
            << Entries{{"a-tool-settings.desktop", head + "Name=Tool Settings\nExec=tool -s\n"},
                       {"b-tool.desktop", head + "Name=Tool\nExec=env LANG=C tool %U\n"}}
            << "tl"
            << "Tl"
            << "tool"
            << "b-tool";
        // Both are plain launchers and the first in order wins. If the mere presence of the key
        // hid an entry, "b-tool" would be chosen.
        QTest::newRow("by Exec: NoDisplay=false is shown")
            << Entries{{"a-tool.desktop", head + "Name=Tool\nExec=tool\nNoDisplay=false\n"},
                       {"b-tool.desktop", head + "Name=Tool 2\nExec=tool\n"}}
            << "tl"
            << "Tl"
            << "tool"
            << "a-tool";
    }

    void choosesTheEntryThatNamesTheWindow() {
        QFETCH(Entries, entries);
        QFETCH(QString, wmInstance);
        QFETCH(QString, wmClass);
        QFETCH(QString, executable);
        QFETCH(QString, id);
        QVERIFY(QDir().mkpath(applications()));
        for (const auto &[name, content] : entries) {
            // The file is local to the loop body, so it is closed and its content written out
            // before the index is built.
            QFile file(applications() + u'/' + name);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        DesktopEntryIndex index;
        const std::optional<DesktopEntry> entry = index.find(wmInstance, wmClass, {executable});
        // Ends the test when nothing was found, before the entry is dereferenced.
        QVERIFY(entry);
        QCOMPARE(entry->id, id);
    }
};

QTEST_GUILESS_MAIN(TestDesktopEntryIndex)
#include "tst_desktopentryindex.moc"
