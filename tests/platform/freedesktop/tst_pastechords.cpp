/*
 * Checks the paste chord that PasteChords::forWindow chooses from a window's names and its
 * optional desktop entry. The table passes entries made in memory, so names and categories can be
 * varied separately. The last test takes the longer way: it writes an entry to disk, finds it
 * through DesktopEntryIndex and hands the result to the same choice.
 */
#include "platform/freedesktop/DesktopEntryIndex.h"
#include "platform/freedesktop/PasteChords.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Lets the enum be a column of test data. The macro has to stand outside any namespace, hence its
// place above the anonymous one.
Q_DECLARE_METATYPE(PasteChord)

namespace {

// The id and name are fixed and neutral, so a row's result depends on the categories and the
// window's names. It returns an optional because the values streamed into a row must have exactly
// the column's type.
std::optional<DesktopEntry> entryIn(const QStringList &categories) {
    DesktopEntry entry;
    entry.id = QStringLiteral("some-app");
    entry.name = QStringLiteral("Some App");
    entry.categories = categories;
    return entry;
}

} // namespace

// Which keys paste in a window: a terminal's own chord where Control+V is the shell's key.
class TestPasteChords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void chordOfWindow_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<std::optional<DesktopEntry>>("entry");
        QTest::addColumn<PasteChord>("chord");
        // A typed empty optional: a bare std::nullopt has a type of its own and would not fit the
        // column.
        const std::optional<DesktopEntry> none;
        const auto terminal =
            entryIn({QStringLiteral("System"), QStringLiteral("TerminalEmulator")});

        // Having an entry is not enough to count as a terminal; its categories lack
        // TerminalEmulator.
        QTest::newRow("an editor: Control+V")
            << QStringList{"mousepad", "Mousepad"} << entryIn({"Utility", "TextEditor"})
            << PasteChord::ControlV;
        // Empty names must match nothing and fall through to the default chord.
        QTest::newRow("no names, no entry: Control+V")
            << QStringList{"", ""} << none << PasteChord::ControlV;
        QTest::newRow("xterm pastes PRIMARY with Shift+Insert")
            << QStringList{"xterm", "XTerm"} << none << PasteChord::ShiftInsert;
        QTest::newRow("uxterm by its class")
            << QStringList{"uxterm", "UXTerm"} << none << PasteChord::ShiftInsert;
        QTest::newRow("urxvt") << QStringList{"urxvt", "URxvt"} << none << PasteChord::ShiftInsert;
        // The category alone would give Control+Shift+V, as the cool-retro-term row shows, so
        // Shift+Insert proves that the name is looked at first.
        QTest::newRow("the table wins over the category: xterm's entry is a terminal")
            << QStringList{"xterm", "XTerm"} << terminal << PasteChord::ShiftInsert;
        QTest::newRow("names compare without case")
            << QStringList{"XTERM"} << none << PasteChord::ShiftInsert;
        QTest::newRow("VTE: Xfce Terminal")
            << QStringList{"xfce4-terminal", "Xfce4-terminal"} << none << PasteChord::ControlShiftV;
        QTest::newRow("VTE: GNOME Terminal")
            << QStringList{"gnome-terminal-server", "Gnome-terminal"} << none
            << PasteChord::ControlShiftV;
        QTest::newRow("VTE: Tilix")
            << QStringList{"tilix", "Tilix"} << none << PasteChord::ControlShiftV;
        QTest::newRow("VTE: Terminator")
            << QStringList{"terminator", "Terminator"} << none << PasteChord::ControlShiftV;
        QTest::newRow("Konsole") << QStringList{"konsole", "konsole"} << none
                                 << PasteChord::ControlShiftV;
        QTest::newRow("Alacritty")
            << QStringList{"Alacritty", "Alacritty"} << none << PasteChord::ControlShiftV;
        QTest::newRow("kitty") << QStringList{"kitty", "kitty"} << none
                               << PasteChord::ControlShiftV;
        // Wayland gives a window a single app id in place of X11's instance and class, so these
        // lists hold one name.
        QTest::newRow("Wayland app id: Konsole")
            << QStringList{"org.kde.konsole"} << none << PasteChord::ControlShiftV;
        QTest::newRow("Wayland app id: foot")
            << QStringList{"foot"} << none << PasteChord::ControlShiftV;
        QTest::newRow("Wayland app id: WezTerm")
            << QStringList{"org.wezfurlong.wezterm"} << none << PasteChord::ControlShiftV;
        // No name matches here, so the chord comes from TerminalEmulator in the entry.
        QTest::newRow("a terminal the table lacks, by its entry's category")
            << QStringList{"cool-retro-term", "cool-retro-term"} << terminal
            << PasteChord::ControlShiftV;
        // "xterm-notes" begins with "xterm", so matching by prefix or substring would give
        // Shift+Insert. Whole names are compared, and without an entry the default remains.
        QTest::newRow("a name that only contains a terminal's is no terminal")
            << QStringList{"xterm-notes", "Xterm-notes"} << none << PasteChord::ControlV;
    }

    void chordOfWindow() {
        QFETCH(QStringList, names);
        QFETCH(std::optional<DesktopEntry>, entry);
        QFETCH(PasteChord, chord);
        QCOMPARE(PasteChords::forWindow(names, entry), chord);
    }

    void categoriesAreReadFromTheDesktopEntry() {
        QTemporaryDir xdg;
        QVERIFY(xdg.isValid());
        QVERIFY(QDir(xdg.path()).mkpath(QStringLiteral("applications")));
        QFile file(xdg.filePath(QStringLiteral("applications/cool-retro-term.desktop")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The action group has a Categories key of its own, which must neither replace nor extend
        // the one in the main group.
        file.write("[Desktop Entry]\nType=Application\nName=Cool Retro Term\n"
                   "Exec=cool-retro-term\nCategories=System;TerminalEmulator;\n"
                   "[Desktop Action New]\nName=New Window\nCategories=Office;\n");
        // The file object lives until the end of the test, so it is closed here to get the content
        // on disk before the index reads it.
        file.close();
        // The temporary directory is itself the data home, with "applications" directly below it.
        // Both variables are set before the index is built, which keeps the system's entries out.
        qputenv("XDG_DATA_HOME", xdg.path().toLocal8Bit());
        qputenv("XDG_DATA_DIRS", xdg.filePath(QStringLiteral("none")).toLocal8Bit());

        DesktopEntryIndex index;
        // The list of executables is empty, so the entry has to be found by the window's names.
        const std::optional<DesktopEntry> entry =
            index.find(QStringLiteral("cool-retro-term"), QStringLiteral("cool-retro-term"), {});
        QVERIFY(entry);
        // The semicolon that ends the value must not add an empty category, and the file's order
        // is kept.
        QCOMPARE(entry->categories, (QStringList{"System", "TerminalEmulator"}));
        // Joins the two halves: the categories read from disk lead to the terminal chord for a
        // name that the table lacks.
        QCOMPARE(PasteChords::forWindow({QStringLiteral("cool-retro-term")}, entry),
                 PasteChord::ControlShiftV);
    }
};

// The guiless main creates a QCoreApplication, so this test runs without a display.
QTEST_GUILESS_MAIN(TestPasteChords)
#include "tst_pastechords.moc"
