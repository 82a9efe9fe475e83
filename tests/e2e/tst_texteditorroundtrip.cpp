#include "LiveProgram.h"
#include "RealApplication.h"
#include "model/PasteboardTypes.h"
#include "support/ClipboardClients.h"

#include <QApplication>
#include <QStandardPaths>

namespace {

// One of the two editors, a GTK one and a Qt one, with its window.
struct Editor {
    QString program;
    QString name; // as its desktop entry names it
    RealApplication application;
    QString window;
};

} // namespace

// Text copied in Mousepad (GTK 3) and FeatherPad (Qt 5) as the program keeps it, armed
// from the panel and pasted into either of them: the text arrives as it went, line breaks
// included, and copying the same text again is the same clip.
class TestTextEditorRoundTrip : public QObject {
    Q_OBJECT

    std::unique_ptr<PlatformBackends> platform;
    std::unique_ptr<LiveProgram> program;
    PrivateSessionBus bus;
    Editor mousepad{QStringLiteral("mousepad"), QStringLiteral("Mousepad"), {}, {}};
    Editor featherpad{QStringLiteral("featherpad"), QStringLiteral("FeatherPad"), {}, {}};

    Editor &editor(const QString &name) { return name == mousepad.name ? mousepad : featherpad; }

    static QString textOf(const std::optional<ClipboardItem> &clip) {
        if (!clip)
            return QStringLiteral("(nothing taken)");
        return clip->plainText().value_or(QStringLiteral("(no text)"));
    }

    // Replaces the editor's text by `text` and copies all of it; the clip the program took.
    std::optional<ClipboardItem> typeAndCopy(Editor &editor, const QString &text) const {
        if (!RealApplication::activate(editor.window))
            return std::nullopt;
        RealApplication::key(QStringLiteral("ctrl+a"));
        RealApplication::key(QStringLiteral("Delete"));
        RealApplication::type(text);
        RealApplication::key(QStringLiteral("ctrl+a"));
        return program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
    }

    // The editor's whole text, as it copies it.
    QString editorText(Editor &editor) const {
        if (!RealApplication::activate(editor.window))
            return QStringLiteral("(not active)");
        RealApplication::key(QStringLiteral("ctrl+a"));
        return textOf(program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); }));
    }

    void start(Editor &editor, const QStringList &arguments, const QString &title) {
        const QString file = editor.application.home() + QStringLiteral("/notes.txt");
        QFile empty(file);
        QVERIFY(empty.open(QIODevice::WriteOnly));
        empty.close();
        QVERIFY(
            editor.application.start(editor.program, arguments + QStringList{file}, bus.address()));
        editor.window = editor.application.waitForWindow(title);
        QVERIFY2(!editor.window.isEmpty(), qPrintable(editor.application.output()));
        // The window takes keys once its text view is up.
        QVERIFY(QTest::qWaitFor(
            [&] { return textOf(typeAndCopy(editor, QStringLiteral("ready"))) == u"ready"; },
            30000));
    }

private Q_SLOTS:
    void initTestCase() {
        QStandardPaths::setTestModeEnabled(true);
        STASHWELL_REQUIRE_APPLICATION("mousepad");
        STASHWELL_REQUIRE_APPLICATION("featherpad");
        platform = x11Backends();
        QVERIFY(platform);
        program = std::make_unique<LiveProgram>(*platform);
        QVERIFY(program->start());
        QVERIFY(bus.start());
        start(mousepad, {}, QStringLiteral("notes\\.txt - Mousepad$"));
        // Its own window, not one of an instance that happens to run.
        start(featherpad, {QStringLiteral("--standalone")}, QStringLiteral("notes\\.txt$"));
    }

    void cleanupTestCase() {
        mousepad.application.end();
        featherpad.application.end();
    }

    void editors_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Mousepad") << mousepad.name;
        QTest::newRow("FeatherPad") << featherpad.name;
    }

    // The clip holds the text with the editor's own line breaks (GTK would give CRLF under
    // text/plain) and names the editor (not "Text Editor Settings", the entry that
    // starts the same program and sorts first).
    void copyKeepsTheTextAndNamesTheEditor_data() { editors_data(); }
    void copyKeepsTheTextAndNamesTheEditor() {
        QFETCH(QString, name);
        const std::optional<ClipboardItem> clip =
            typeAndCopy(editor(name), QStringLiteral("first line\nsecond line"));
        QVERIFY(clip);
        QCOMPARE(clip->data(PasteboardTypes::plainText)->load(),
                 std::optional<QByteArray>("first line\nsecond line"));
        QCOMPARE(clip->sourceAppName, std::optional<QString>(name));
    }

    void threeIdenticalCopiesAreOneClip_data() { editors_data(); }
    void threeIdenticalCopiesAreOneClip() {
        QFETCH(QString, name);
        const QString text = QStringLiteral("copied three times in ") + name;
        const std::optional<ClipboardItem> first = typeAndCopy(editor(name), text);
        QCOMPARE(textOf(first), text);
        for (int again = 0; again < 2; ++again) {
            const std::optional<ClipboardItem> copy =
                program->captureOf([] { RealApplication::key(QStringLiteral("ctrl+c")); });
            QVERIFY(copy);
            QCOMPARE(copy->id, first->id);
        }
        QCOMPARE(program->clipsWithText(text).size(), 1);
    }

    void armedClipPastesAsItWent_data() {
        QTest::addColumn<QString>("from");
        QTest::addColumn<QString>("into");
        QTest::addColumn<bool>("autoPaste");
        for (const QString &from : {mousepad.name, featherpad.name}) {
            for (const QString &into : {mousepad.name, featherpad.name}) {
                QTest::addRow("%s into %s", qPrintable(from), qPrintable(into))
                    << from << into << false;
                QTest::addRow("%s into %s by Control-click", qPrintable(from), qPrintable(into))
                    << from << into << true;
            }
        }
    }

    // Armed after a later copy, the clip is what arrives; other clients read its line
    // breaks as they were.
    void armedClipPastesAsItWent() {
        QFETCH(QString, from);
        QFETCH(QString, into);
        QFETCH(bool, autoPaste);
        const QString text = QStringLiteral("from %1\ninto %2%3")
                                 .arg(from, into, autoPaste ? QStringLiteral(" pasted") : "");
        const std::optional<ClipboardItem> clip = typeAndCopy(editor(from), text);
        QCOMPARE(textOf(clip), text);
        QCOMPARE(textOf(typeAndCopy(editor(from), QStringLiteral("a later copy"))),
                 QStringLiteral("a later copy"));

        Editor &target = editor(into);
        QVERIFY(RealApplication::activate(target.window));
        RealApplication::key(QStringLiteral("ctrl+a"));
        RealApplication::key(QStringLiteral("Delete"));
        QVERIFY(program->clickRow(*clip, autoPaste));
        QCOMPARE(readWithXclip({QStringLiteral("-t"), QStringLiteral("text/plain")}),
                 std::optional<QByteArray>(text.toUtf8()));
        if (!autoPaste) {
            QVERIFY(RealApplication::activate(target.window));
            RealApplication::key(QStringLiteral("ctrl+v"));
        }
        QCOMPARE(readingAfterPaste([&] { return editorText(target); }, text), text);
    }
};

QTEST_MAIN(TestTextEditorRoundTrip)
#include "tst_texteditorroundtrip.moc"
