/*
 * Checks what the inspector shows, copies and exports for a clip. A test builds a ClipboardItem,
 * hands it to an InspectorView with setItem, and asks the view for its text, its description or
 * its decoded payload. Results leave the view by two roads: a copied dump goes through the monitor
 * to the fake pasteboard, where pasteboardText reads it back, and an export goes to the path the
 * fake save dialog answers. Pasteboard and dialog belong to the test object, so what one test
 * leaves in them is still there for the next.
 */
#include "capture/ClipboardMonitor.h"
#include "inspector/InspectorView.h"
#include "inspector/PayloadDecoder.h"
#include "inspector/SaveDialog.h"
#include "model/PasteboardTypes.h"
#include "model/Timestamp.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFrontmostApplication.h"
#include "platform/fake/FakePasteboard.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"
#include "support/PayloadInFile.h"
#include "theme/Fmt.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Lets a DecodeMode travel in a QVariant, which addColumn and QFETCH need for the "mode" column of
// the long texts.
Q_DECLARE_METATYPE(DecodeMode)

namespace {
// Notes each suggested name and hands back `answer` as the user's choice: empty, as at first, it
// plays a dialog closed without a path. An answer once set stays for later calls.
class FakeSaveDialog final : public SaveDialog {
public:
    std::optional<QString> askSavePath(const QString &suggestedName) override {
        suggestions.append(suggestedName);
        return answer;
    }
    std::optional<QString> answer;
    QStringList suggestions;
};

const QLocale usEnglish(QLocale::English, QLocale::UnitedStates);

// The arguments come in another order than the fields, so that the item number can default to 0:
// all representations made here without one belong to the same pasteboard item.
Representation rep(const QString &type, const QByteArray &data, qint64 item = 0) {
    return Representation{item, type, data};
}

// Random pixels hardly compress: 120 × 120 pixels of three colour bytes are 43,200 bytes of noise,
// which keeps the PNG large. The fixed seed gives the same picture in every run.
QByteArray noisyPng() {
    QImage image(120, 120, QImage::Format_RGB32);
    QRandomGenerator random(7);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            image.setPixel(x, y, random.generate());
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}
} // namespace

class InspectorViewTest : public QObject {
    Q_OBJECT

private:
    // Members are built in the order they are declared: the scheduler needs the clock, the store
    // needs both, and the monitor needs everything above it. Keep that order when adding one.
    FakeClock clock;
    FakeScheduler scheduler{clock};
    FakePasteboard pasteboard;
    FakeFrontmostApplication frontmost;
    HistoryStore store{std::nullopt, clock, scheduler};
    ClipboardMonitor monitor{pasteboard, frontmost, store, clock, scheduler};
    FakeSaveDialog dialog;
    // The view knows the clipboard only as this callback. It captures the test object, which
    // outlives the views the tests create on their stacks.
    const InspectorView::CopyText copyText = [this](const QString &text) {
        monitor.copyText(text);
    };

    // The first plain text entry that has data. An empty result means either no such entry or an
    // empty text, so it can't prove that nothing was copied; compare the change count for that.
    QString pasteboardText() const {
        for (const PasteboardItem &item : pasteboard.contents())
            for (const auto &entry : item.entries)
                if (entry.type == PasteboardTypes::plainText && entry.data)
                    return QString::fromUtf8(*entry.data);
        return {};
    }

    // The head a dump must have, built apart from the view. For "Hello, dump" from Editor the size
    // line reads "size: 11 bytes" and a source line follows. The date takes Fmt's default locale,
    // since dumps are made without one being passed.
    QString header(const ClipboardItem &item, const Representation &r) const {
        QString text = u"Stashwell payload dump\ntype: "_qs + r.type + u"\nsize: "_qs +
                       QString::number(r.data.size()) + u" bytes\n"_qs;
        // Without a known application the line is left out altogether, not written empty.
        if (item.sourceAppName)
            text += u"source: "_qs + *item.sourceAppName + u"\n"_qs;
        return text + u"copied: "_qs + Fmt::full(Timestamp::toDateTime(item.copiedAt)) + u"\n\n"_qs;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // The mode changes what is shown, not what is copied: the view begins with offset 0 and 48 65,
    // the codes of "He", while the dump still carries the readable text.
    void hexModeStillDumpsTheAutomaticRendering() {
        const ClipboardItem item = ClipboardItem::make(
            {rep(PasteboardTypes::plainText, "Hello, dump")}, 800000000.0, u"Editor"_qs);
        InspectorView view(copyText, dialog);
        view.setItem(item);
        view.setMode(DecodeMode::Hex);
        QVERIFY(view.decodedPayload().text().startsWith(u"00000000  48 65"_qs));
        view.copyDump();
        QCOMPARE(pasteboardText(), header(item, item.reps[0]) + u"Hello, dump"_qs);
    }

    void imageDumpEndsWithTheCappedHexDump() {
        const QByteArray png = noisyPng();
        // A smaller picture would fit the limit whole, and the checks for the truncation note
        // below would fail for the wrong reason.
        QVERIFY(png.size() > PayloadDecoder::hexDumpLimit);
        const ClipboardItem item =
            ClipboardItem::make({rep(PasteboardTypes::png, png)}, 800000000.0);
        InspectorView view(copyText, dialog);
        view.setItem(item);
        QVERIFY(view.decodedPayload().isImage());
        const QString dump = *view.dumpText();
        QVERIFY(dump.startsWith(header(item, item.reps[0])));
        QVERIFY(!dump.contains(u"source: "_qs));
        // The capped hex dump brings its own truncation note, so the dump ends with both, and
        // nothing may be appended after them.
        QVERIFY(dump.endsWith(PayloadDecoder::hexDump(png, PayloadDecoder::hexDumpLimit)));
        QVERIFY(dump.contains(u"\n\n… truncated — showing "_qs));
        QVERIFY(dump.endsWith(u". Use Export for the full payload."_qs));
    }

    // An invalid QVariant stands for a clip without a source application. Each representation
    // holds the three bytes "abc", so two of them make 6 bytes, and the word takes its plural.
    void metaString_data() {
        QTest::addColumn<QVariant>("source");
        QTest::addColumn<int>("repCount");
        QTest::addColumn<QString>("ending");
        QTest::newRow("one representation, with source")
            << QVariant(u"Editor"_qs) << 1 << u" · 3 bytes · 1 representation"_qs;
        QTest::newRow("two representations, no source")
            << QVariant() << 2 << u" · 6 bytes · 2 representations"_qs;
    }

    void metaString() {
        QFETCH(QVariant, source);
        QFETCH(int, repCount);
        QFETCH(QString, ending);
        QList<Representation> reps;
        for (int i = 0; i < repCount; ++i)
            reps.append(rep(u"public.t%1"_qs.arg(i), "abc"));
        const auto app =
            source.isValid() ? std::optional<QString>(source.toString()) : std::nullopt;
        const ClipboardItem item = ClipboardItem::make(reps, 800000000.0, app);
        InspectorView view(copyText, dialog);
        view.setItem(item);
        // The same locale goes to Fmt and to metaString, so the result doesn't hang on the
        // settings of the machine.
        const QString date = Fmt::full(Timestamp::toDateTime(item.copiedAt), usEnglish);
        const QString start = app ? *app + u" · "_qs + date : date;
        QCOMPARE(view.metaString(usEnglish), start + ending);
    }

    void exportSuggestsANameAndWritesRawBytes() {
        QTemporaryDir dir;
        // The length is given because the first byte is zero: taken as a C string, the literal
        // would be empty.
        const QByteArray bytes("\x00\x01raw\xff", 6);
        const ClipboardItem item = ClipboardItem::make({rep(u"x/y:z"_qs, bytes)}, 800000000.0);
        InspectorView view(copyText, dialog);
        view.setItem(item);

        view.exportRaw();
        // The slash and the colon each turn into a hyphen. The list has exactly one entry because
        // no test above this one exports; one that did would add its name here.
        QCOMPARE(dialog.suggestions, QStringList{u"x-y-z.bin"_qs});

        dialog.answer = dir.filePath(u"out.bin"_qs);
        view.exportRaw();
        QFile written(*dialog.answer);
        QVERIFY(written.open(QIODevice::ReadOnly));
        QCOMPARE(written.readAll(), bytes);
        // Dots and hyphens already in a type are kept.
        QCOMPARE(InspectorView::suggestedExportName(PasteboardTypes::plainText),
                 u"public.utf8-plain-text.bin"_qs);
    }

    void typeDescriptions_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("known");
        QTest::addColumn<QString>("expected"); // empty: whatever the MIME database says
        QTest::newRow("plain text") << QString(PasteboardTypes::plainText) << true << QString();
        QTest::newRow("png") << QString(PasteboardTypes::png) << true << QString();
        QTest::newRow("a MIME type kept as it is") << u"application/pdf"_qs << true << QString();
        QTest::newRow("file URL") << QString(PasteboardTypes::fileUrl) << true << u"URI list"_qs;
        QTest::newRow("URI list MIME type") << u"text/uri-list"_qs << true << u"URI list"_qs;
        QTest::newRow("octet stream")
            << u"application/octet-stream"_qs << true << u"Binary data"_qs;
        QTest::newRow("generic data identifier") << u"public.data"_qs << true << u"Binary data"_qs;
        QTest::newRow("app-private identifier") << u"com.example.private"_qs << false << QString();
        QTest::newRow("unknown MIME type")
            << u"application/x-nobody-knows-this"_qs << false << QString();
    }

    void typeDescriptions() {
        QFETCH(QString, type);
        QFETCH(bool, known);
        QFETCH(QString, expected);
        InspectorView view(copyText, dialog);
        view.setItem(ClipboardItem::make({rep(type, "x")}, 800000000.0));
        const QString description = view.typeInfoString();
        QVERIFY(!description.isEmpty());
        // Compares two truths, so it checks both ways: a known type must not be called
        // app-private, and an unknown one must be.
        QCOMPARE(description == u"App-private type"_qs, !known);
        QVERIFY2(description.compare(u"unknown"_qs, Qt::CaseInsensitive) != 0,
                 "the MIME database's fallback comment is no description");
        if (!expected.isEmpty())
            QCOMPARE(description, expected);
    }

    void aNewClipStartsAtItsFirstRepresentationInAutoMode() {
        const ClipboardItem first = ClipboardItem::make(
            {rep(u"public.a"_qs, "a"), rep(u"public.b"_qs, "b"), rep(u"public.c"_qs, "c")},
            800000000.0);
        const ClipboardItem second =
            ClipboardItem::make({rep(u"public.d"_qs, "d"), rep(u"public.e"_qs, "e")}, 800000001.0);
        InspectorView view(copyText, dialog);
        view.setItem(first);
        // The last of three representations and a mode other than Auto, so that a reset of either
        // one is noticed.
        view.setSelectedRepIndex(2);
        view.setMode(DecodeMode::Hex);
        view.setItem(first); // the same clip handed again keeps its state
        QCOMPARE(view.currentRep()->type, u"public.c"_qs);
        view.setItem(second);
        QCOMPARE(view.selectedRepIndex(), 0);
        QCOMPARE(view.mode(), DecodeMode::Auto);
        QCOMPARE(view.currentRep()->type, u"public.d"_qs);
    }

    void withoutRepresentationsNothingHappens() {
        InspectorView view(copyText, dialog);
        view.setItem(ClipboardItem::make({}, 800000000.0));
        // Counts are compared before and after, as the shared pasteboard and dialog may still hold
        // what earlier tests put there.
        const qint64 changeCount = pasteboard.changeCount();
        const auto suggestionsBefore = dialog.suggestions.size();
        QCOMPARE(view.decodedPayload().text(), u"(no data)"_qs);
        QCOMPARE(view.typeInfoString(), QString());
        view.copyDump();
        view.exportRaw();
        QCOMPARE(pasteboard.changeCount(), changeCount);
        QCOMPARE(dialog.suggestions.size(), suggestionsBefore);
    }

    // A payload still in the history file is read from it for every view of the
    // inspector; cut short behind the program's back, it says so instead, and exports
    // nothing rather than a part.
    void payloadsLeftInTheHistoryFile_data() {
        QTest::addColumn<bool>("cutShort");
        QTest::newRow("read from the file") << false;
        QTest::newRow("file cut short") << true;
    }

    void payloadsLeftInTheHistoryFile() {
        QFETCH(bool, cutShort);
        QTemporaryDir dir;
        const QByteArray text = QByteArray("inspected ").repeated(1000);
        PayloadInFile file(text);
        const ClipboardItem item =
            ClipboardItem::make({rep(PasteboardTypes::plainText, "short"),
                                 Representation{0, u"public.text"_qs, file.payload()}},
                                800000000.0);
        // The file is cut before the view exists, so the view can't have read the whole payload
        // beforehand.
        if (cutShort)
            QVERIFY(file.cutShort());
        InspectorView view(copyText, dialog);
        view.setItem(item);
        // Index 0 holds its bytes in memory; only index 1 has to be read from the file.
        view.setSelectedRepIndex(1);
        // Set in both rows, so that a missing export after the cut is the view's refusal and not a
        // dialog without an answer.
        dialog.answer = dir.filePath(u"out.bin"_qs);
        view.exportRaw();
        view.copyDump();
        const Representation shown = *view.currentRep();
        if (cutShort) {
            QCOMPARE(view.decodedPayload().text(), InspectorView::unreadableText());
            QCOMPARE(pasteboardText(), header(item, shown) + InspectorView::unreadableText());
            QVERIFY(!QFile::exists(*dialog.answer));
        } else {
            QCOMPARE(view.decodedPayload().text(), QString::fromLatin1(text));
            QCOMPARE(pasteboardText(), header(item, shown) + QString::fromLatin1(text));
            QFile written(*dialog.answer);
            QVERIFY(written.open(QIODevice::ReadOnly));
            QCOMPARE(written.readAll(), text);
        }
        // The metadata still knows the sizes; nothing needs the bytes for that.
        QCOMPARE(view.metaString(usEnglish).count(u"representation"_qs), 1);
        // 10,000 bytes in the file and the five of "short" make 10,005, whether or not the file
        // was cut.
        QCOMPARE(item.totalBytes(), text.size() + 5);
    }

    // A long text is laid out only as far as the content area's bounds; the whole of it
    // still goes into the dump and the export.
    void longTextsAreShownCutWithANote_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<QByteArray>("payload");
        QTest::addColumn<DecodeMode>("mode");
        QTest::addColumn<bool>("cut");
        QTest::newRow("one line of 8 MiB") << QString(PasteboardTypes::plainText)
                                           << QByteArray(8 << 20, 'a') << DecodeMode::Auto << true;
        QTest::newRow("1,000,000 lines")
            << QString(PasteboardTypes::plainText) << QByteArray("1\n").repeated(1000000)
            << DecodeMode::Auto << true;
        // The byte 0xFF never occurs in valid UTF-8, so this row cuts a text whose characters are
        // replacements for its bytes.
        QTest::newRow("ill-formed text in text mode")
            << u"com.example.log"_qs << QByteArray("\xff").repeated(100000) << DecodeMode::Text
            << true;
        QTest::newRow("a hex dump is bounded already")
            << u"com.example.binary"_qs << QByteArray(1 << 20, '\x01') << DecodeMode::Auto << false;
        QTest::newRow("a short text is whole")
            << QString(PasteboardTypes::plainText) << QByteArray("short and sweet")
            << DecodeMode::Auto << false;
    }

    void longTextsAreShownCutWithANote() {
        QFETCH(QString, type);
        QFETCH(QByteArray, payload);
        QFETCH(DecodeMode, mode);
        QFETCH(bool, cut);
        const ClipboardItem item = ClipboardItem::make({rep(type, payload)}, 800000000.0);
        InspectorView view(copyText, dialog);
        view.setItem(item);
        view.setMode(mode);
        const QString whole = view.decodedPayload().text();
        const Payload shown = view.shownPayload();
        QVERIFY(shown.isText());
        QCOMPARE(shown.isDump(), view.decodedPayload().isDump());
        if (!cut) {
            QCOMPARE(shown.text(), whole);
            return;
        }
        const QString text = shown.text();
        const qsizetype noteStart = text.lastIndexOf(u"\n\n… truncated — showing the first "_qs);
        // Also catches -1, a note that isn't there, and then prints the end of the text. The
        // position equals the number of characters kept before the note.
        QVERIFY2(noteStart > 0, qPrintable(text.right(120)));
        QVERIFY(noteStart <= PayloadDecoder::shownTextCharacters);
        // The note counts the payload's bytes, not its characters: 2,000,000 for the million lines
        // of "1" and a line break.
        QVERIFY(text.endsWith(u" of "_qs + Fmt::bytes(payload.size()) +
                              u". Use Export for the full payload."_qs));
        QCOMPARE(text.first(noteStart), whole.first(noteStart));
        QVERIFY(text.size() < 20000);

        view.copyDump();
        // The dump follows the automatic decoding even in the row shown in text mode, hence
        // autoDecode here and not `whole`.
        QCOMPARE(pasteboardText().size(),
                 header(item, item.reps[0]).size() +
                     PayloadDecoder::autoDecode(payload, type).text().size());
    }

    // Index 5 with a single representation: both currentRep and the decoding must settle on the
    // first one.
    void anOutOfRangeChipFallsBackToTheFirst() {
        InspectorView view(copyText, dialog);
        view.setItem(ClipboardItem::make({rep(u"public.a"_qs, "a")}, 800000000.0));
        view.setSelectedRepIndex(5);
        QCOMPARE(view.currentRep()->type, u"public.a"_qs);
        view.setMode(DecodeMode::Text);
        QCOMPARE(view.decodedPayload().text(), u"a"_qs);
    }
};

QTEST_MAIN(InspectorViewTest)
#include "tst_inspectorview.moc"
