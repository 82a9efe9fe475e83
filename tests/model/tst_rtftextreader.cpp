/*
 * Checks RtfTextReader::plainText, which turns the bytes of an RTF document into its visible text
 * and gives nullopt when they are not one complete document. Most cases are rows of an "rtf" and
 * an "expected" column, run through readsPlainText, to which the tests for fields, fonts and lists
 * delegate. Word processor exports are compared with text files of the same name. The remaining
 * tests feed the reader extreme input, such as thousands of code pages, 100000 nested groups,
 * truncated files and random bytes, and check that it still answers with valid text or a refusal.
 */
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
    void readsFieldsAndObjects_data();
    void readsFieldsAndObjects();
    void decodesEachFontInItsCodePage_data();
    void decodesEachFontInItsCodePage();
    void numbersListParagraphs_data();
    void numbersListParagraphs();
    void readsWordProcessorExports_data();
    void readsWordProcessorExports();
    void boundsTheCodePagesLookedUp();
    void labelsEachParagraphOnce();
    void survivesDeepNestingOfEveryDestination_data();
    void survivesDeepNestingOfEveryDestination();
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
    // Carriage returns and line feeds in the source only wrap the file; a visible break needs \par
    // or \line.
    QTest::newRow("source line breaks are not text")
        << QByteArray("{\\rtf1 one\r\ntwo\ntw\ro}") << u"onetwotwo"_s;
    QTest::newRow("backslash before a line break is a paragraph")
        << QByteArray("{\\rtf1 a\\\nb}") << u"a\nb"_s;
    // One space after a control word belongs to the word. Of the two after \b the second is text,
    // while the single ones after \b0 and \i1 vanish, which gives " boldx".
    QTest::newRow("control word delimiting space is eaten, a second is kept")
        << QByteArray("{\\rtf1\\b  bold\\b0 \\i1 x}") << u" boldx"_s;
    QTest::newRow("control word ended by a non-letter keeps it")
        << QByteArray("{\\rtf1\\b0;x}") << u";x"_s;
    QTest::newRow("negative parameter then text") << QByteArray("{\\rtf1\\li-360 x}") << u"x"_s;
    // 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so this row tells
    // the two apart.
    QTest::newRow("hex escape in default Windows-1252")
        << QByteArray("{\\rtf1\\ansi caf\\'e9 \\'80}") << u"café €"_s;
    QTest::newRow("hex escape in code page 1251")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251 \\'cf\\'f0\\'e8\\'e9}") << u"Прий"_s;
    QTest::newRow("raw high bytes decode in the code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252 caf\xe9}") << u"café"_s;
    // Neither byte means anything alone: 0x82 is a lead byte, so adjacent escapes must be
    // collected before they are decoded.
    QTest::newRow("double-byte code page pairs two escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg932 \\'82\\'a0}") << u"あ"_s;
    QTest::newRow("mac character set") << QByteArray("{\\rtf1\\mac \\'8e}") << u"é"_s;
    QTest::newRow("unknown code page falls back to Windows-1252")
        << QByteArray("{\\rtf1\\ansicpg99999 \\'e9}") << u"é"_s;
    QTest::newRow("upper-case hex digits") << QByteArray("{\\rtf1 \\'E9}") << u"é"_s;
    QTest::newRow("unicode with the default fallback of one")
        << QByteArray("{\\rtf1 \\u8364?x}") << u"€x"_s;
    // The escape is itself a euro sign in Windows-1252, so failing to skip it would show as "€€x".
    QTest::newRow("unicode with uc1 skipping a hex escape")
        << QByteArray("{\\rtf1\\uc1 \\u8364\\'80x}") << u"€x"_s;
    QTest::newRow("unicode with uc0 skips nothing")
        << QByteArray("{\\rtf1\\uc0 \\u8364 x}") << u"€x"_s;
    // The space only ends the control word and does not count, so the two skipped characters are E
    // and U.
    QTest::newRow("unicode with uc2 skips two characters")
        << QByteArray("{\\rtf1\\uc2 \\u8364 EUx}") << u"€x"_s;
    QTest::newRow("uc2 counts each hex escape as one character")
        << QByteArray("{\\rtf1\\uc2\\u12354\\'82\\'a0x}") << u"あx"_s;
    QTest::newRow("uc is scoped to its group")
        << QByteArray("{\\rtf1{\\uc0\\u233 a}\\u233 bc}") << u"éaéc"_s;
    // Three characters are due to be skipped, but the opening brace ends the skipping after "a",
    // so "b" and "c" stay.
    QTest::newRow("fallback skipping stops at a group boundary")
        << QByteArray("{\\rtf1\\uc3\\u233 a{b}c}") << u"ébc"_s;
    // The parameter is a signed 16-bit number: -3913 + 65536 = 61623, which is 0xF0B7.
    QTest::newRow("negative unicode means plus 65536")
        << QByteArray("{\\rtf1\\u-3913 ?}") << u"\uF0B7"_s;
    // The two values become 0xD83D and 0xDE00, the halves of U+1F600. They have to be joined
    // although a skipped fallback stands between them.
    QTest::newRow("surrogate pair combines")
        << QByteArray("{\\rtf1\\uc1\\u-10179 ?\\u-8704 ?}") << u"😀"_s;
    QTest::newRow("code point above the basic plane written whole")
        << QByteArray("{\\rtf1\\u128512 ?}") << u"😀"_s;
    // Half a pair must not reach the result, because the text would then be invalid UTF-16.
    QTest::newRow("lone surrogate is replaced")
        << QByteArray("{\\rtf1\\u-10179 ?x}") << u"\uFFFDx"_s;
    QTest::newRow("escaped braces and backslash")
        << QByteArray("{\\rtf1 \\{a\\}\\\\b}") << u"{a}\\b"_s;
    // \~ is a non-breaking space and \_ a non-breaking hyphen; \- is an optional hyphen and leaves
    // no text.
    QTest::newRow("special symbols")
        << QByteArray("{\\rtf1 a\\~b\\-c\\_d}") << u"a\u00A0bc\u2011d"_s;
    QTest::newRow("typographic words")
        << QByteArray("{\\rtf1\\lquote a\\rquote  \\ldblquote b\\rdblquote "
                      "\\emdash\\endash\\bullet}")
        << u"‘a’ “b”—–•"_s;
    // Each cell ends with a tab, the last one too, and the row adds the line break.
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
    // After the delimiting space exactly four raw bytes are data: a closing brace, two opening
    // ones and a backslash. Counting them as syntax would unbalance the document.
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
    // The closing braces of the inner font groups must not end the skipping; that happens at the
    // brace which closes the table itself.
    QTest::newRow("skipping ends with the group")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0 A;}{\\f1 B;}}{\\b c}d}") << u"cd"_s;
    QTest::newRow("empty document") << QByteArray("{\\rtf1}") << QString();
    // The length is given because a QByteArray built from the bare literal would stop at the NUL.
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

void TestRtfTextReader::readsFieldsAndObjects_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // \* hides a destination the reader does not know, but \fldrslt is known and stays visible.
    QTest::newRow("field result marked ignorable is the visible text")
        << QByteArray("{\\rtf1 Read {\\field{\\*\\fldinst HYPERLINK \"https://example.org\"}"
                      "{\\*\\fldrslt the guide}} now}")
        << u"Read the guide now"_s;
    QTest::newRow("field result with formatting groups")
        << QByteArray("{\\rtf1{\\field{\\*\\fldinst{\\f0 HYPERLINK \"x\"}}"
                      "{\\*\\fldrslt{\\s28\\f0{\\*\\listtag0}link}}}}")
        << u"link"_s;
    // Skipping is inherited: a visible destination cannot switch the text back on inside a hidden
    // one.
    QTest::newRow("field result inside a header stays hidden")
        << QByteArray("{\\rtf1{\\header{\\field{\\*\\fldinst PAGE}{\\*\\fldrslt 3}}}body}")
        << u"body"_s;
    // \fldrsltx shows that the whole word is matched, not just its beginning.
    QTest::newRow("other ignorable destinations stay hidden")
        << QByteArray("{\\rtf1{\\*\\bkmkstart a}{\\*\\fldrsltx no}{\\*\\pntext no}yes}")
        << u"yes"_s;
    // Within the object only the result is shown, and the picture inside that result is still
    // skipped, which leaves "42".
    QTest::newRow("object shows its result")
        << QByteArray("{\\rtf1 a{\\object\\objemb\\objw100{\\*\\objclass Excel.Sheet.8}"
                      "{\\*\\objdata 01050000}{\\result{\\pict\\wmetafile8 0100}42}}b}")
        << u"a42b"_s;
    QTest::newRow("object without a result shows nothing")
        << QByteArray("{\\rtf1 a{\\object\\objemb{\\*\\objdata 01}{\\objclass Paint}}b}")
        << u"ab"_s;
    QTest::newRow("object text outside its result is not shown")
        << QByteArray("{\\rtf1{\\object stray{\\result shown}}}") << u"shown"_s;
    // Without \* an unknown word is ignored and its group's text is kept.
    QTest::newRow("result outside an object is an unknown word")
        << QByteArray("{\\rtf1{\\result text}}") << u"text"_s;
}

void TestRtfTextReader::readsFieldsAndObjects() {
    // QFETCH looks its columns up by name in the current row, so the shared check works from this
    // slot as long as the data function declares the same "rtf" and "expected" columns.
    readsPlainText();
}

void TestRtfTextReader::decodesEachFontInItsCodePage_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Character set 204 stands for Windows-1251, so the same kind of escape reads as Cyrillic
    // under \f1 and as Western text after \f0.
    QTest::newRow("Cyrillic font in a Windows-1252 document")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252\\deff0{\\fonttbl{\\f0\\fswiss\\fcharset0 Arial;}"
                      "{\\f1\\fswiss\\fcharset204 Arial Cyr;}}\\f1 \\'cf\\'f0\\'e8\\'e2\\'e5"
                      "\\'f2\\f0  caf\\'e9}")
        << u"Привет café"_s;
    QTest::newRow("Shift-JIS font pairs double-byte escapes")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1252{\\fonttbl{\\f0\\fnil\\fcharset128 MS Mincho;}}"
                      "\\f0 \\'82\\'b1\\'82\\'f1\\'82\\'c9\\'82\\'bf\\'82\\'cd}")
        << u"こんにちは"_s;
    // 0xB1 is a complete character in Shift-JIS and must not take the next byte with it. The
    // expected literal contains a space which remove() takes out again.
    QTest::newRow("Shift-JIS single-byte katakana and ASCII between pairs")
        << QByteArray("{\\rtf1{\\fonttbl{\\f3\\fcharset128 Gothic;}}\\f3 A\\'b1\\'82\\'a0B}")
        << u"Aｱあ B"_s.remove(u' ');
    // Both letters come from byte 0xE0: the first is the Cyrillic а of Windows-1251, the second
    // the Latin à once the group has closed.
    QTest::newRow("font code page is scoped to its group")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset204 X;}}{\\f1 \\'e0}\\'e0}") << u"аà"_s;
    // \deff1 comes before the font table, so the default font can be resolved only after the table
    // has been read.
    QTest::newRow("default font applies before any font is chosen")
        << QByteArray("{\\rtf1\\deff1{\\fonttbl{\\f1\\fcharset161 Greek;}}\\'e1}") << u"α"_s;
    QTest::newRow("code page of the font overrides its character set")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0\\cpg1251 X;}}\\f0\\'e0}") << u"а"_s;
    QTest::newRow("font table without groups")
        << QByteArray("{\\rtf1{\\fonttbl\\f0\\fswiss\\fcharset238 Helvetica CE;}\\f0 \\'9a}")
        << u"š"_s;
    // Character set 0 does not force Windows-1252: with document code page 1251, 0xE0 is the
    // Cyrillic а.
    QTest::newRow("ANSI character set follows the document code page")
        << QByteArray("{\\rtf1\\ansi\\ansicpg1251{\\fonttbl{\\f0\\fcharset0 Arial;}}\\f0\\'e0}")
        << u"а"_s;
    QTest::newRow("character set RTF does not define follows the document")
        << QByteArray("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset99 X;}}\\f0\\'e0}") << u"а"_s;
    QTest::newRow("font missing from the table follows the document")
        << QByteArray("{\\rtf1\\ansicpg1251{\\fonttbl{\\f0\\fcharset161 X;}}\\f7\\'e0}") << u"а"_s;
    // The Symbol font has its own mapping for plain letters too, so "abp" reads as αβπ. Unlike the
    // \pntext marked with \* in the field tests, this one is visible.
    QTest::newRow("Symbol font bullet and Greek letters")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}{\\pntext\\f1\\'b7\\tab}"
                      "item {\\f1 abp}}")
        << u"•\titem αβπ"_s;
    QTest::newRow("Symbol font byte without a character")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset2 Symbol;}}\\f1\\'80}") << u"\uFFFD"_s;
    QTest::newRow("font names and panose data are not text")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset204{\\*\\panose 020b0604}Arial{\\*\\falt "
                      "Helv};}}\\f0 x}")
        << u"x"_s;
    // The value 1055 is already a Unicode character, and the escaped question mark after it is the
    // fallback to skip.
    QTest::newRow("Unicode escapes are not affected by the font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f1\\fcharset128 X;}}\\f1\\u1055\\'3f}") << u"П"_s;
}

void TestRtfTextReader::decodesEachFontInItsCodePage() {
    readsPlainText();
}

void TestRtfTextReader::numbersListParagraphs_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("expected");

    // Both groups say \pnstart1, yet the second paragraph gets 2: the start value counts for the
    // first paragraph of a run. \pard then ends the numbering.
    QTest::newRow("numbers that exist only in pn groups")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}One\\par"
                      "{\\*\\pn\\pnlvlbody\\pndec\\pnstart1{\\pntxta .}}Two\\par\\pard Three\\par}")
        << u"1.\tOne\n2.\tTwo\nThree\n"_s;
    // The \listtext groups hold just white space. The label built from the \pn group takes their
    // place instead of being added to them.
    QTest::newRow("label replaces a list text left without the number")
        << QByteArray("{\\rtf1{\\listtext\\pard  \t}\\pard\\plain{\\ltrpar{\\*\\pn\\pnlvlbody"
                      "\\pndec\\pnstart1{\\pntxtb (}{\\pntxta )}}{Wash}{\\par}}"
                      "{\\listtext\\pard  \t}\\pard\\plain{\\ltrpar{\\*\\pn\\pnlvlbody"
                      "\\pndec\\pnstart1{\\pntxtb (}{\\pntxta )}}{Cut}{\\par}}}")
        << u"(1)\tWash\n(2)\tCut\n"_s;
    // The written "1." is not doubled by the generated label. The third paragraph has no list
    // group of its own and still gets "3.", because the numbering lasts until \pard.
    QTest::newRow("numbering carried by paragraph properties")
        << QByteArray("{\\rtf1\\pard{\\pntext 1.\\tab}{\\*\\pn\\pnlvlbody\\pndec\\pnstart1"
                      "{\\pntxta.}}one\\par{\\pntext 2.\\tab}two\\par three\\par\\pard after\\par}")
        << u"1.\tone\n2.\ttwo\n3.\tthree\nafter\n"_s;
    QTest::newRow("bullet from the text before the number")
        << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlblt{\\pntxtb\\bullet}}x\\par}") << u"•\tx\n"_s;
    // \pnf1 sets the font of the label text. Byte 0xB7 is a bullet in Symbol but a middle dot in
    // Windows-1252.
    QTest::newRow("bullet in the Symbol font")
        << QByteArray("{\\rtf1{\\fonttbl{\\f0\\fcharset0 A;}{\\f1\\fcharset2 Symbol;}}\\pard"
                      "{\\pntext\\f1\\'b7\\tab}{\\*\\pn\\pnlvlblt\\pnf1\\pnindent0{\\pntxtb\\'b7}}"
                      "\\f0 x\\par}")
        << u"•\tx\n"_s;
    QTest::newRow("bullet without text")
        << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlblt}x\\par}") << u"•\tx\n"_s;
    // Letters go on after z with aa, so a start of 26 gives "z)" and "aa)". The last list has no
    // \pntxta and its label is the bare number.
    QTest::newRow("roman numerals and letters")
        << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart4{\\pntxta .}}a\\par "
                      "b\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcltr\\pnstart26{\\pntxta )}}c\\par "
                      "d\\par\\pard{\\*\\pn\\pnlvlbody\\pnlcrm\\pnstart9}e\\par}")
        << u"IV.\ta\nV.\tb\nz)\tc\naa)\td\nix\te\n"_s;
    // 5000 and 9999 are beyond what the reader writes as numerals or letters, so the label falls
    // back to digits.
    QTest::newRow("numbers too large for their style are decimal")
        << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pnucrm\\pnstart5000}a\\par"
                      "\\pard{\\*\\pn\\pnlvlbody\\pnucltr\\pnstart9999}b\\par}")
        << u"5000\ta\n9999\tb\n"_s;
    // Without \pnstart the count begins at 1, and the unnumbered paragraph between them makes the
    // second list begin there again.
    QTest::newRow("a plain paragraph starts the numbering again")
        << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlbody\\pndec}a\\par\\pard plain\\par"
                      "{\\*\\pn\\pnlvlbody\\pndec}b\\par}")
        << u"1\ta\nplain\n1\tb\n"_s;
    QTest::newRow("continuation paragraph has no label")
        << QByteArray("{\\rtf1\\pard{\\*\\pn\\pnlvlcont}x\\par}") << u"x\n"_s;
    // The label must also be added when the document ends without \par, and no line break is
    // invented for it.
    QTest::newRow("last paragraph without a paragraph mark")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxta .}}end}") << u"1.\tend"_s;
    QTest::newRow("numbering inside a skipped destination is ignored")
        << QByteArray("{\\rtf1{\\header{\\*\\pn\\pnlvlbody\\pndec}h\\par}body\\par}")
        << u"body\n"_s;
    QTest::newRow("list text without pn numbering is kept as written")
        << QByteArray("{\\rtf1{\\listtext\\pard\\plain 7.\\tab}Seven\\par}") << u"7.\tSeven\n"_s;
    // Of the 100 characters 32 are kept and the number follows them, so a document cannot repeat a
    // huge label for each paragraph.
    QTest::newRow("long label texts are cut")
        << QByteArray("{\\rtf1{\\*\\pn\\pnlvlbody\\pndec{\\pntxtb " + QByteArray(100, 'x') +
                      "}}a\\par}")
        << QString(32, u'x') + u"1\ta\n"_s;
}

void TestRtfTextReader::numbersListParagraphs() {
    readsPlainText();
}

namespace {
// Word processors disagree on white space in their plain-text exports: table cells on lines
// of their own where the RTF separates them by tabs, list labels indented by spaces, blank
// lines at the end. The words and their order are what must agree.
QString normalisedWhiteSpace(const QString &text) {
    // For example, "1.\tOne\n" and "  1. One" both become "1. One".
    return text.simplified();
}

// QVERIFY returns no value and so cannot be used in this function. Ending the program also keeps a
// missing file from being compared as empty text.
QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/rtf/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}
} // namespace

void TestRtfTextReader::readsWordProcessorExports_data() {
    QTest::addColumn<QString>("name");
    for (const char *writer : {"libreoffice", "abiword"})
        for (const char *document : {"link", "lists", "scripts", "table"}) {
            // Two writers and four documents make eight rows; the name selects both the .rtf input
            // and the .txt it is compared with.
            const QString name = QString::fromLatin1(writer) + u'-' + QLatin1String(document);
            QTest::newRow(qPrintable(name)) << name;
        }
}

void TestRtfTextReader::readsWordProcessorExports() {
    QFETCH(QString, name);
    const std::optional<QString> text = RtfTextReader::plainText(fixture(name + u".rtf"_s));
    QVERIFY(text.has_value());
    const QString expected = QString::fromUtf8(fixture(name + u".txt"_s));
    QCOMPARE(normalisedWhiteSpace(*text), normalisedWhiteSpace(expected));
}

void TestRtfTextReader::boundsTheCodePagesLookedUp() {
    // Each code page is looked up once, and only so many of them: beyond the bound a
    // document's new code pages decode as Windows-1252, so naming thousands of them costs
    // no more than naming a few.
    QByteArray document("{\\rtf1 ");
    // Code pages 20000 to 24999, each followed by one "x". The space ends the control word and is
    // not text.
    for (int codePage = 20000; codePage < 20000 + 5000; ++codePage)
        document += "\\ansicpg" + QByteArray::number(codePage) + " x";
    document += "\\ansicpg1251\\'e0\\ansicpg1252\\'e0}";
    const std::optional<QString> text = RtfTextReader::plainText(document);
    QVERIFY(text.has_value());
    // 5000 times "x" and the two letters at the end.
    QCOMPARE(text->size(), 5002);
    // Windows-1251 is named after the bound was reached, so its 0xE0 reads as the Latin à, just
    // like the one after it.
    QCOMPARE(text->right(2), u"àà"_s);

    // The counterpart: after a single unknown code page there is still room to look up 1251, and
    // 0xE0 becomes the Cyrillic а.
    const std::optional<QString> few =
        RtfTextReader::plainText("{\\rtf1\\ansicpg9999 x\\ansicpg1251\\'e0\\ansicpg1252\\'e0}");
    QCOMPARE(few, std::optional<QString>(u"xаà"_s));
}

void TestRtfTextReader::labelsEachParagraphOnce() {
    QByteArray document("{\\rtf1\\pard");
    // All 20000 numbering groups fall into one paragraph. The text must carry one label, not one
    // for each group.
    for (int i = 0; i < 20000; ++i)
        document += "{\\*\\pn\\pnlvlbody\\pndec}x";
    document += "\\par}";
    const std::optional<QString> text = RtfTextReader::plainText(document);
    QVERIFY(text.has_value());
    QCOMPARE(*text, u"1\t"_s + QString(20000, u'x') + u"\n"_s);
}

// Each row nests a different kind of group, since each may keep state of its own for every level.
void TestRtfTextReader::survivesDeepNestingOfEveryDestination_data() {
    QTest::addColumn<QByteArray>("opening");
    QTest::newRow("plain groups") << QByteArray("{");
    QTest::newRow("numbering") << QByteArray("{\\*\\pn\\pnlvlbody");
    QTest::newRow("number text") << QByteArray("{\\pntxtb ");
    QTest::newRow("list labels") << QByteArray("{\\listtext ");
    QTest::newRow("objects and results") << QByteArray("{\\object{\\result ");
    QTest::newRow("field results") << QByteArray("{\\field{\\*\\fldrslt ");
    QTest::newRow("font tables") << QByteArray("{\\fonttbl\\f1\\fcharset128 ");
}

void TestRtfTextReader::survivesDeepNestingOfEveryDestination() {
    QFETCH(QByteArray, opening);
    const int depth = 100000;
    // Some openings hold two groups per level, so the number of closing braces is derived from the
    // opening; otherwise the document would be refused as unbalanced.
    const int bracesPerLevel = int(opening.count('{'));
    const QByteArray input = "{\\rtf1 " + opening.repeated(depth) + "\\'82\\'a0x\\par" +
                             QByteArray(qsizetype(depth) * bracesPerLevel, '}') + "}";
    const std::optional<QString> text = RtfTextReader::plainText(input);
    QVERIFY(text.has_value());
    QVERIFY(text->isValidUtf16());
    // The exact text depends on the destination and its code page, so only its length is bounded.
    // A label or character repeated for each level would exceed it at once.
    QVERIFY(text->size() <= 8);
}

void TestRtfTextReader::rejectsWhatIsNotRtf_data() {
    QTest::addColumn<QByteArray>("input");

    QTest::newRow("empty") << QByteArray();
    QTest::newRow("plain text") << QByteArray("Hello {world}");
    QTest::newRow("brace without rtf word") << QByteArray("{\\b bold}");
    QTest::newRow("rtf word without brace") << QByteArray("\\rtf1 x}");
    QTest::newRow("document never closes") << QByteArray("{\\rtf1 text");
    QTest::newRow("inner group never closes") << QByteArray("{\\rtf1 {\\b text}");
    // One brace too many is refused as well, not ignored as trailing data.
    QTest::newRow("extra closing brace") << QByteArray("{\\rtf1 text}}");
    QTest::newRow("second group after the document") << QByteArray("{\\rtf1 a}{b}");
    QTest::newRow("truncated inside a control word") << QByteArray("{\\rtf1 text\\");
    // Two bytes remain where 99 are announced. Read as syntax, these braces would balance the
    // document, so the refusal must come from the length.
    QTest::newRow("binary data runs past the end") << QByteArray("{\\rtf1 {\\bin99 }}");
}

void TestRtfTextReader::rejectsWhatIsNotRtf() {
    QFETCH(QByteArray, input);
    QCOMPARE(RtfTextReader::plainText(input), std::nullopt);
}

// None of the groups closes, so the document is refused, but only after 100000 levels have been
// opened. A reader that recursed for each group could run out of stack.
void TestRtfTextReader::survivesDeepNesting() {
    const QByteArray input = "{\\rtf1 " + QByteArray(100000, '{') + "x";
    QCOMPARE(RtfTextReader::plainText(input), std::nullopt);
}

// Closing the groups has to work at this depth too, and the text in the innermost one must
// survive.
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
    // The whole text is compared exactly, line breaks and tab included, unlike the exports above,
    // where white space is levelled out first.
    QCOMPARE(*text, u"Dear Zoë,\nThe “quarterly” report costs 12 € — see page 2.\n"
                    "Cyrillic: Привет\tTab\nBye\n"_s);
}

void TestRtfTextReader::neverCrashesOnTruncatedDocuments() {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/rtf_word_processor_letter.rtf"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray document = file.readAll();
    // Every proper prefix cuts the document group short, so none of them is RTF.
    int rejected = 0;
    // The last closing brace is left out of every prefix: if it stands at index 500, the lengths 0
    // to 499 are tried and 500 refusals expected.
    for (qsizetype length = 0; length < document.lastIndexOf('}'); ++length)
        rejected += RtfTextReader::plainText(document.left(length)) == std::nullopt ? 1 : 0;
    QCOMPARE(rejected, int(document.lastIndexOf('}')));
}

void TestRtfTextReader::yieldsValidTextForGarbage() {
    // Random documents made of the characters that drive the reader's states.
    const QByteArray alphabet("{}\\\\\\'*uUcb0123456789abcdef-~_ \r\nx\xe9\xd8");
    // The fixed seed makes each run produce the same documents, so a failure can be repeated.
    QRandomGenerator generator(7);
    int parsed = 0;
    for (int round = 0; round < 3000; ++round) {
        QByteArray document("{\\rtf1 ");
        for (int i = 0; i < 120; ++i)
            document.append(alphabet.at(generator.bounded(alphabet.size())));
        // Adds 0 to 7 closing braces, because random text rarely closes the groups it opens.
        document.append(QByteArray(generator.bounded(8), '}'));
        // A refusal is a valid answer here; only documents that are accepted have their text
        // checked.
        if (const auto text = RtfTextReader::plainText(document)) {
            ++parsed;
            QVERIFY2(text->isValidUtf16(), document.constData());
        }
    }
    QVERIFY(parsed > 100); // enough documents balance to exercise the whole reader
}

QTEST_GUILESS_MAIN(TestRtfTextReader)
#include "tst_rtftextreader.moc"
