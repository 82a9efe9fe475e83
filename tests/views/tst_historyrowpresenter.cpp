/*
 * Checks what a history row shows and offers: its line of details, its context menu, its hover
 * buttons and what a drag of it carries. Each test builds a ClipboardItem from small in-memory
 * payloads, passes it to the static functions of HistoryRowPresenter and compares the result with
 * literal text or commands. The details line and the context menu are driven by data tables, the
 * rest by single cases. Menus are flattened to their titles first, so a missing, extra or
 * reordered entry shows up as a difference between two string lists.
 */
#include "MenuTitles.h"
#include "commands/PanelKeys.h"
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "views/HistoryRowPresenter.h"

#include <QtTest>

namespace {
// A fixed reading of the clock: clips are dated relative to it, so the expected ages do not depend
// on when the test runs.
constexpr double now = 800000000.0;

Representation rep(const QString &type, const QByteArray &data) {
    return Representation{0, type, data};
}
} // namespace

// Qt Test runs the private slots and feeds a test from the slot of the same name ending in
// `_data`. QFETCH finds a column by its name and type, so a change to either must be made in both
// slots.
class HistoryRowPresenterTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void metaString_data() {
        QTest::addColumn<QVariant>("source");
        QTest::addColumn<double>("age");
        QTest::addColumn<int>("repCount");
        QTest::addColumn<QString>("expected");
        const QVariant editor(u"Editor"_qs);
        // This row and the next hold the two sides of the one-minute edge: 59 s still reads "just
        // now", 60 s reads "1 min. ago".
        QTest::newRow("59 seconds is just now")
            << editor << 59.0 << 1 << u"Editor · just now · 5 bytes · 1 type"_qs;
        QTest::newRow("60 seconds is relative")
            << editor << 60.0 << 1 << u"Editor · 1 min. ago · 5 bytes · 1 type"_qs;
        // A negative age dates the clip 300 s after `now`; it must read "just now", not a time to
        // come.
        QTest::newRow("copied after the clock")
            << editor << -300.0 << 1 << u"Editor · just now · 5 bytes · 1 type"_qs;
        QTest::newRow("without source starts with the age")
            << QVariant() << 0.0 << 1 << u"just now · 5 bytes · 1 type"_qs;
        // The size is the sum over all payloads: three times the 5 bytes of "hello" make 15.
        QTest::newRow("three types")
            << editor << 7200.0 << 3 << u"Editor · 2 hr. ago · 15 bytes · 3 types"_qs;
        QTest::newRow("no types") << QVariant() << 0.0 << 0 << u"just now · Zero KB · 0 types"_qs;
    }

    void metaString() {
        QFETCH(QVariant, source);
        QFETCH(double, age);
        QFETCH(int, repCount);
        QFETCH(QString, expected);
        QList<Representation> reps;
        for (int i = 0; i < repCount; ++i)
            reps.append(rep(u"public.type%1"_qs.arg(i), "hello"));
        // An invalid QVariant stands for no source at all, which is passed on as nullopt rather
        // than as an empty name.
        const auto app =
            source.isValid() ? std::optional<QString>(source.toString()) : std::nullopt;
        const ClipboardItem item = ClipboardItem::make(reps, now - age, app);
        // The locale is given explicitly so that the expected wording does not vary with the
        // machine's settings.
        QCOMPARE(HistoryRowPresenter::metaString(item, now,
                                                 QLocale(QLocale::English, QLocale::UnitedStates)),
                 expected);
    }

    void contextMenu_data() {
        QTest::addColumn<QList<Representation>>("reps");
        QTest::addColumn<QVariant>("name");
        QTest::addColumn<bool>("pinned");
        QTest::addColumn<QStringList>("expected");
        // `slots` can be a variable name only while Qt's keyword macros are off (QT_NO_KEYWORDS);
        // with them on, the preprocessor would remove the word.
        const QString slots = u"Save to Hot Slot"_qs;
        const QList<Representation> plain{rep(PasteboardTypes::plainText, "hi")};
        const QList<Representation> rich{rep(PasteboardTypes::plainText, "hi"),
                                         rep(PasteboardTypes::rtf, "{\\rtf1 hi}")};
        QTest::newRow("plain text alone: no plain copy")
            << plain << QVariant() << false
            << QStringList{u"Copy"_qs, u"Paste Now"_qs, u"—"_qs,   u"Name This Clip…"_qs,
                           u"—"_qs,    slots,           u"Pin"_qs, u"Inspect Payload"_qs,
                           u"—"_qs,    u"Delete"_qs};
        // The name is padded with spaces yet still counts as one, so "Rename…" and "Clear Name"
        // replace "Name This Clip…".
        QTest::newRow("rich text offers plain copy, named, pinned")
            << rich << QVariant(u" Label "_qs) << true
            << QStringList{u"Copy"_qs,
                           u"Paste Now"_qs,
                           u"Copy as Plain Text"_qs,
                           u"—"_qs,
                           u"Rename…"_qs,
                           u"Clear Name"_qs,
                           u"—"_qs,
                           slots,
                           u"Unpin"_qs,
                           u"Inspect Payload"_qs,
                           u"—"_qs,
                           u"Delete"_qs};
        QTest::newRow("blank name counts as none")
            << plain << QVariant(u"   "_qs) << false
            << QStringList{u"Copy"_qs, u"Paste Now"_qs, u"—"_qs,   u"Name This Clip…"_qs,
                           u"—"_qs,    slots,           u"Pin"_qs, u"Inspect Payload"_qs,
                           u"—"_qs,    u"Delete"_qs};
        // A second payload is not enough for "Copy as Plain Text": without a plain text one the
        // entry stays out.
        QTest::newRow("two payloads without plain text")
            << QList<Representation>{rep(u"com.example.a"_qs, "a"), rep(u"com.example.b"_qs, "b")}
            << QVariant() << false
            << QStringList{u"Copy"_qs, u"Paste Now"_qs, u"—"_qs,   u"Name This Clip…"_qs,
                           u"—"_qs,    slots,           u"Pin"_qs, u"Inspect Payload"_qs,
                           u"—"_qs,    u"Delete"_qs};
    }

    void contextMenu() {
        QFETCH(QList<Representation>, reps);
        QFETCH(QVariant, name);
        QFETCH(bool, pinned);
        QFETCH(QStringList, expected);
        ClipboardItem item = ClipboardItem::make(reps, now);
        if (name.isValid())
            item.customName = name.toString();
        item.isPinned = pinned;
        const QList<MenuEntry> menu = HistoryRowPresenter::contextMenu(item);
        QCOMPARE(menuTitles(menu), expected);
        // The comparison above ends the test on a mismatch, so the menu is known to have a last
        // entry here.
        QVERIFY(menu.last().destructive);
        QCOMPARE(menu.last().name(), u"delete"_qs);
        QVERIFY(menu.last().command == MenuCommand(ClipCommand::Row::Delete));
    }

    void saveToSlotSubmenuNamesTheHotKeys() {
        const ClipboardItem item = ClipboardItem::make({rep(PasteboardTypes::plainText, "x")}, now);
        const auto menu = HistoryRowPresenter::contextMenu(item);
        const auto slots = std::find_if(menu.begin(), menu.end(), [](const MenuEntry &e) {
            return e.title == u"Save to Hot Slot"_qs;
        });
        // Must come before the iterator is used: a failed QVERIFY returns from the test. The size
        // check below guards `submenu[2]` in the same way.
        QVERIFY(slots != menu.end());
        QCOMPARE(slots->submenu.size(), 5);
        QCOMPARE(PanelKeys::slotHotKey(3), u"Meta+Ctrl+3"_qs);
        QCOMPARE(slots->submenu[2].title, u"Slot 3  (Meta+Ctrl+3)"_qs);
        // Titles and hot keys count slots from 1, the argument from 0: the entry at index 2 reads
        // "Slot 3", names the key of `slotHotKey(3)` and carries 2.
        QVERIFY(slots->submenu[2].argument == MenuArgument(2));
        QCOMPARE(slots->submenu[2].name(), u"saveToSlot"_qs);
        QVERIFY(slots->submenu[2].command == MenuCommand(ClipCommand::Row::SaveToSlot));
        QCOMPARE(slots->kind, MenuEntry::Kind::Submenu);
        // The parent entry holds no command of its own; the commands sit on the entries of its
        // submenu.
        QVERIFY(std::holds_alternative<std::monostate>(slots->command));
    }

    void hoverButtonsFollowThePin() {
        ClipboardItem item = ClipboardItem::make({rep(PasteboardTypes::plainText, "x")}, now);
        auto buttons = HistoryRowPresenter::hoverButtons(item);
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0].command, ClipCommand::Row::Pin);
        QCOMPARE(buttons[1].command, ClipCommand::Row::Inspect);
        QCOMPARE(buttons[2].command, ClipCommand::Row::Delete);
        QCOMPARE(buttons[0].symbol, u"pin"_qs);
        QCOMPARE(buttons[0].tooltip, u"Pin"_qs);
        QCOMPARE(buttons[1].symbol, u"waveform.badge.magnifyingglass"_qs);
        QCOMPARE(buttons[1].tooltip, u"Inspect payload"_qs);
        QCOMPARE(buttons[2].symbol, u"xmark"_qs);
        QCOMPARE(buttons[2].tooltip, u"Delete"_qs);
        item.isPinned = true;
        // The buttons are asked for again because the list fetched earlier describes the unpinned
        // clip.
        buttons = HistoryRowPresenter::hoverButtons(item);
        QCOMPARE(buttons[0].symbol, u"pin.slash"_qs);
        QCOMPARE(buttons[0].tooltip, u"Unpin"_qs);
        QCOMPARE(buttons[0].tint, u"amber"_qs);
    }

    void dragCarriesTheUpperCaseIdentifierAndAShortLabel() {
        ClipboardItem item = ClipboardItem::make({rep(PasteboardTypes::plainText, "x")}, now);
        item.id = QUuid(u"0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d"_qs);
        // QUuid's own text form is lower case and in braces; the payload is expected in upper case
        // without them.
        QCOMPARE(HistoryRowPresenter::dragPayload(item),
                 u"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D"_qs);
        item.customName = u"A name that is clearly longer than twenty-eight"_qs;
        // The label is cut to its first 28 characters, here in the middle of "longer", with no
        // ellipsis added.
        QCOMPARE(HistoryRowPresenter::dragLabel(item), u"A name that is clearly longe"_qs);
        item.customName = u"Short"_qs;
        QCOMPARE(HistoryRowPresenter::dragLabel(item), u"Short"_qs);
    }
};

// Runs on a QCoreApplication, so these tests need no display.
QTEST_GUILESS_MAIN(HistoryRowPresenterTest)
#include "tst_historyrowpresenter.moc"
