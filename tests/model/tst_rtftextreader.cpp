#include "model/RtfTextReader.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTest>

using namespace Qt::StringLiterals;

class TestRtfTextReader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsPlainText_data();
    void readsPlainText();
    void rejectsWhatIsNotRtf_data();
    void rejectsWhatIsNotRtf();
    void survivesDeepNesting();
    void survivesDeepNestingThatCloses();
    void readsWordProcessorDocument();
    void neverCrashesOnTruncatedDocuments();
    void yieldsValidTextForGarbage();
};

void TestRtfTextReader::readsPlainText_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    QTest::newRow("plain words") << QByteArray("{\\rtf1 Hello world}") << u"Hello world"_s;
    QTest::newRow("leading white space before the document")
        << QByteArray(" \r\n\t{\\rtf1 Hi}") << u"Hi"_s;
    QTest::newRow("paragraphs, line breaks and tabs")
        << QByteArray("{\\rtf1 one\\par two\\line three\\tab four\\par}")
        << u"one\ntwo\nthree\tfour\n"_s;
    QTest::newRow("source line breaks are not text")
        << QByteArray("{\\rtf1 one\r\ntwo\ntw\ro}") << u"onetwotwo"_s;
    QTest::newRow("backslash before a line break is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb}") << u"a\nb"_s;
    QTest::newRow("control word delimiting space is eaten, a second is kept")
        << QByteArray("{\\rtf1\\b  bold\\b0 \\i1 x}") << u" boldx"_s;
    QTest::newRow("control word ended by a non-letter keeps it")
        << QByteArray("{\\rtf1\\b0;x}") << u";x"_s;
    QTest::newRow("negative parameter then text") << QByteArray("{\\rtf1\\li-360 x}") << u"x"_s;
    QTest::newRow("hex escape in default Windows-1252")
        << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80}") << u"café €"_s;
    QTest::newRow("hex escape in code page 1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e9}") << u"Прий"_s;
    QTest::newRow("raw high bytes decode in the code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\xe9}") << u"café"_s;
    QTest::newRow("double-byte code page pairs two escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << u"あ"_s;
    QTest::newRow("mac character set") << QByteArray("{\\rtf1\\mac \\'8e}") << u"é"_s;
    QTest::newRow("unknown code page falls back to Windows-1252")
        << QByteArray("{\\rtf1\\ansicpg99999 \\'e9}") << u"é"_s;
    QTest::newRow("upper-case hex digits") << QByteArray("{\\rtf1 \\'E9}") << u"é"_s;
    QTest::newRow("unicode with the default fallback of one")
        << QByteArray("{\\rtf1 \\u8364?x}") << u"€x"_s;
    QTest::newRow("unicode with uc1 skipping a hex escape")
        << QByteArray("{\\rtf1\\uc1 \\u8364\\'80x}") << u"€x"_s;
    QTest::newRow("unicode with uc0 skips nothing")
        << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << u"€x"_s;
    QTest::newRow("unicode with uc2 skips two characters")
        << QByteArray("{\\rtf1\\uc2 \\u8364 EUx}") << u"€x"_s;
    QTest::newRow("uc2 counts each hex escape as one character")
        << QByteArray("{\\rtf1\\uc2\\u12354\\'82\\'a0x}") << u"あx"_s;
    QTest::newRow("uc is scoped to its group")
        << QByteArray("{\\rtf1{\\uc0\\u233 a}\\u233 bc}") << u"éaéc"_s;
    QTest::newRow("fallback skipping stops at a group boundary")
        << QByteArray("{\\rtf1\\uc3\\u233 a{b}c}") << u"ébc"_s;
    QTest::newRow("negative unicode means plus 65536")
        << QByteArray("{\\rtf1\\u-3913 ?}") << u"\uF0B7"_s;
    QTest::newRow("surrogate pair combines")
        << QByteArray("{\\rtf1\\uc1\\u-10179 ?\\u-8704 ?}") << u"😀"_s;
    QTest::newRow("code point above the basic plane written whole")
        << QByteArray("{\\rtf1\\u128512 ?}") << u"😀"_s;
    QTest::newRow("lone surrogate is replaced")
        << QByteArray("{\\rtf1\\u-10179 ?x}") << u"\uFFFDx"_s;
    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 \\{a\\}\\\\b}") << u"{a}\\b"_s;
    QTest::newRow("special symbols")
        << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << u"a\u00A0bc\u2011d"_s;
    QTest::newRow("typographic words")
        << QByteArray("{\\rtf1\\lquote a\\rquote  \\ldblquote b\\rdblquote "
                      "\\emdash\\endash\\bullet}")
        << u"‘a’ “b”—–•"_s;
    QTest::newRow("table cells and rows")
        << QByteArray("{\\rtf1\\trowd a\\cell b\\cell\\row}") << u"a\tb\t\n"_s;
    QTest::newRow("font, colour and style tables are skipped")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fswiss Helvetica;}}{\\colortbl;\\red255\\green0"
                      "\\blue0;}{\\stylesheet{\\s0 Normal;}}text}")
        << u"text"_s;
    QTest::newRow("info group is skipped")
        << QByteArray("{\\rtf1{\\info{\\title T}{\\author A}}body}") << u"body"_s;
    QTest::newRow("picture with hex data is skipped")
        << QByteArray("{\\rtf1 a{\\pict\\pngblip\\picw10 89504e470d0a1a0a}b}") << u"ab"_s;
    QTest::newRow("binary picture data may hold braces")
        << QByteArray("{\\rtf1 a{\\pict\\bin4 }{{\\}b}") << u"ab"_s;
    QTest::newRow("ignorable destination is skipped")
        << QByteArray("{\\rtf1{\\*\\generator Writer 1.0;}{\\*\\unknownthing x}a}") << u"a"_s;
    QTest::newRow("header and footer are skipped")
        << QByteArray("{\\rtf1{\\header H}{\\footerl F}{\\headerf G}body}") << u"body"_s;
    QTest::newRow("footnote is skipped")
        << QByteArray("{\\rtf1 word{\\footnote note}.}") << u"word."_s;
    QTest::newRow("field shows its result, not its instruction")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst HYPERLINK \"x\"}{\\fldrslt link}}}")
        << u"link"_s;
    QTest::newRow("skipping ends with the group")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}{\\b c}d}") << u"cd"_s;
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    QTest::newRow("trailing white space and NUL after the document")
        << QByteArray("{\\rtf1 x}\r\n\0", 12) << u"x"_s;
    QTest::newRow("final paragraph mark is kept")
        << QByteArray("{\\rtf1 last\\par}") << u"last\n"_s;
}

void TestRtfTextReader::readsPlainText() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, expected);
    const std::optional<QString> text = RtfTextReader::plainText(rtf);
    QVERIFY(text.has_value());
    QCOMPARE(*text, expected);
}

void TestRtfTextReader::rejectsWhatIsNotRtf_data() {
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("Hello {world}");
    QTest::newRow("brace without rtf word") << QByteArray("{\\b bold}");
    QTest::newRow("rtf word without brace") << QByteArray("\\rtf1 x}");
    QTest::newRow("document never closes") << QByteArray("{\\rtf1 text");
    QTest::newRow("inner group never closes") << QByteArray("{\\rtf1 {\\b text}");
    QTest::newRow("extra closing brace") << QByteArray("{\\rtf1 text}}");
    QTest::newRow("second group after the document") << QByteArray("{\\rtf1 a}{b}");
    QTest::newRow("truncated inside a control word") << QByteArray("{\\rtf1 text\\");
    QTest::newRow("binary data runs past the end") << QByteArray("{\\rtf1 {\\bin99 }}");
}

void TestRtfTextReader::rejectsWhatIsNotRtf() {
    QFETCH(QByteArray, input);
    QCOMPARE(RtfTextReader::plainText(input), std::nullopt);
}

void TestRtfTextReader::survivesDeepNesting() {
    const QByteArray input = "{\\rtf1 " + QByteArray(100000, '{') + "x";
    QCOMPARE(RtfTextReader::plainText(input), std::nullopt);
}

void TestRtfTextReader::survivesDeepNestingThatCloses() {
    const int depth = 100000;
    const QByteArray input =
        "{\\rtf1 " + QByteArray(depth, '{') + "deep" + QByteArray(depth, '}') + "}";
    QCOMPARE(RtfTextReader::plainText(input), std::optional<QString>(u"deep"_s));
}

void TestRtfTextReader::readsWordProcessorDocument() {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/rtf_word_processor_letter.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const std::optional<QString> text = RtfTextReader::plainText(file.readAll());
    QVERIFY(text.has_value());
    QCOMPARE(*text, u"Dear Zoë,\nThe “quarterly” report costs 12 € — see page 2.\n"
                    "Cyrillic: Привет\tTab\nBye\n"_s);
}

void TestRtfTextReader::neverCrashesOnTruncatedDocuments() {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/rtf_word_processor_letter.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    // Every proper prefix cuts the document group short, so none of them is RTF.
    int rejected = 0;
    for (qsizetype length = 0; length < document.lastIndexOf('}'); ++length)
        rejected += RtfTextReader::plainText(document.left(length)) == std::nullopt ? 1 : 0;
    QCOMPARE(rejected, int(document.lastIndexOf('}')));
}

void TestRtfTextReader::yieldsValidTextForGarbage() {
    // Random documents made of the characters that drive the reader's states.
    const QByteArray alphabet("{}\\\\\\'*uUcb0123456789abcdef-~_ \r\nx\xe9\xd8");
    QRandomGenerator generator(7);
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray document("{\\rtf1 ");
        for (int i = 0; i < 120; ++i)
            document.append(alphabet.at(generator.bounded(alphabet.size())));
        document.append(QByteArray(generator.bounded(8), '}'));
        if (const auto text = RtfTextReader::plainText(document)) {
            ++parsed;
            QVERIFY2(text->isValidUtf16(), document.constData());
        }
    }
    QVERIFY(parsed > 100); // enough documents balance to exercise the whole reader
}

QTEST_GUILESS_MAIN(TestRtfTextReader)
#include "tst_rtftextreader.moc"
