/*
 * Checks PayloadDecoder and Utf8Decoder against fixed expectations: which payloads become an
 * image, XML text, plain text or a hex dump, and how long the shown result may grow. Qt Test calls
 * each _data function first, and its rows then feed the test function of the same name through
 * QFETCH. Payloads come from files on disk, from small builders in the anonymous namespace or from
 * hand-written bytes. Several tables use a null QString or an invalid QSize as a marker, so null
 * and empty are different expectations here. The expected notes contain formatted numbers and hold
 * only under the locale set in initTestCase().
 */
#include "inspector/PayloadDecoder.h"
#include "inspector/Utf8Decoder.h"
#include "store/plist/BinaryPlistWriter.h"
#include "support/PlistFixtures.h"
#include "theme/Fmt.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QXmlStreamReader>
#include <QtEndian>
#include <sys/resource.h>

using namespace Qt::StringLiterals;

// Lets QTest::addColumn and QFETCH carry a DecodeMode, as the tables with a mode column need.
Q_DECLARE_METATYPE(DecodeMode)

namespace {
// Stands before the XML of every decoded list. Tests cut it off by its size to reach the XML, or
// check that it is absent to prove that a damaged list was not decoded, so it has to match the
// decoder's heading to the last line feed.
const QString binaryPlistHeading = u"\u2014 binary property list, decoded \u2014\n\n"_s;

// Width and height differ, so a decoder that swapped them would fail the QSize(7, 5) rows.
QByteArray encodedImage(const char *format) {
    QImage image(7, 5, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// A file that cannot be opened ends the whole run. Returning an empty array instead would pass for
// an empty payload, which is a valid input in these tests.
QByteArray fixture(const QString &name) {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/") + name);
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(name));
    return file.readAll();
}

// Each byte equals the low eight bits of its own offset, so a dump of it shows at once whether
// bytes were skipped or moved: it has to begin 00 01 02. The array may start uninitialized because
// the loop writes every element.
QByteArray sequentialBytes(qsizetype count) {
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = char(i % 256);
    return bytes;
}

// The UTF-16 text of a list of code points written in hex, as the fixture lists them.
QString fromCodePoints(const QString &hexList) {
    QString text;
    // A lone hyphen stands for no text at all, which lets the table keep a visible value in that
    // field.
    if (hexList == u"-")
        return text;
    for (const auto &hex : hexList.split(u' ')) {
        // Not QString::fromUcs4: it would drop a U+FEFF as a byte-order mark.
        const char32_t codePoint = hex.toUInt(nullptr, 16);
        // Code points above U+FFFF take two UTF-16 units: 1F600 becomes D83D followed by DE00. The
        // high half has to come first.
        if (QChar::requiresSurrogates(codePoint)) {
            text += QChar(QChar::highSurrogate(codePoint));
            text += QChar(QChar::lowSurrogate(codePoint));
        } else {
            text += QChar(char16_t(codePoint));
        }
    }
    return text;
}

// The top dictionary of an XML property list, its scalar values as text and its arrays
// as their element count.
QHash<QString, QString> topDictionary(const QByteArray &xml) {
    // Works by element depth: plist is 1, the top dictionary 2, its keys and values 3, and the
    // elements of an array among those values 4. A key is remembered until the value after it
    // arrives.
    QHash<QString, QString> entries;
    QXmlStreamReader reader(xml);
    int depth = 0;
    QString key;
    qsizetype arrayCount = 0;
    while (!reader.atEnd()) {
        const auto token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 3 && reader.name() == u"key") {
                key = reader.readElementText();
                // readElementText() has already consumed the end tag, so the EndElement branch
                // won't see it and the depth is taken back here. Without this every later entry
                // would seem one level too deep.
                --depth;
            } else if (depth == 3 && reader.name() == u"array") {
                arrayCount = 0;
            } else if (depth == 3) {
                // Only values without child elements can be read this way. A dictionary nested
                // here makes readElementText() raise an error, and the function then returns an
                // empty hash.
                entries.insert(key, reader.readElementText());
                --depth;
            } else if (depth == 4) {
                // Counts direct elements only, since anything nested in them sits at depth 5 or
                // more. An array of two strings passes here twice and is stored as "2" at its end
                // tag.
                ++arrayCount;
            }
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == 3 && reader.name() == u"array")
                entries.insert(key, QString::number(arrayCount));
            --depth;
        }
    }
    // A parse error discards what was gathered so far, so broken XML can't pass with a partly
    // filled hash.
    return reader.hasError() ? QHash<QString, QString>() : entries;
}

// The data object is also the top object, so its Base64 lines carry no indentation. Three 'x'
// bytes encode to eHh4, which lets a test predict a full line.
QByteArray dataPlist(qsizetype size) {
    BinaryPlistWriter writer;
    return writer.toByteArray(writer.addData(QByteArray(size, 'x')));
}

} // namespace

using PlistFixtures::nestedArrays;
using PlistFixtures::rawPlist;
using PlistFixtures::sharedReferences;

// Qt Test finds the private slots through the meta-object and runs them in the order declared
// here. A slot ending in _data is not run as a test but called to fill the table for the slot
// without that suffix; a renamed test therefore needs its data function renamed with it.
class TestPayloadDecoder : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void decodeModeNamesInMenuOrder();

    void imageTypes_data();
    void imageTypes();
    void autoDecodesImages_data();
    void autoDecodesImages();
    void hostileImageCostsNoMemory();

    void binaryPropertyListIsDecodedToXml();
    void binaryPropertyListXmlIsAsBefore_data();
    void binaryPropertyListXmlIsAsBefore();
    void hostilePropertyListIsCutShort_data();
    void hostilePropertyListIsCutShort();
    void damagedBinaryPropertyListFallsThrough_data();
    void damagedBinaryPropertyListFallsThrough();

    void autoChoosesTextOrHexDump_data();
    void autoChoosesTextOrHexDump();
    void decodeByMode_data();
    void decodeByMode();

    void printability_data();
    void printability();

    void hexDumpLines_data();
    void hexDumpLines();
    void hexDumpCharacterColumnStartsAtSameColumn();
    void hexDumpLimitAndNote_data();
    void hexDumpLimitAndNote();
    void shownTextIsBounded_data();
    void shownTextIsBounded();
    void shownDecodingIsTheDecodingCut_data();
    void shownDecodingIsTheDecodingCut();

    void utf8MatchesPythonReference_data();
    void utf8MatchesPythonReference();
};

void TestPayloadDecoder::initTestCase() {
    // Byte counts in the truncation note follow the default locale.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestPayloadDecoder::decodeModeNamesInMenuOrder() {
    QStringList names;
    for (auto mode : allDecodeModes)
        names << decodeModeName(mode);
    QCOMPARE(names, QStringList({u"Auto"_s, u"Text"_s, u"Hex"_s}));
    // Checks the enumerator as well as the name: the list of names alone would still match if
    // another mode came first under the name "Auto".
    QCOMPARE(allDecodeModes.front(), DecodeMode::Auto);
}

void TestPayloadDecoder::imageTypes_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<bool>("isImage");
    QTest::newRow("png") << u"public.png"_s << true;
    QTest::newRow("tiff") << u"public.tiff"_s << true;
    QTest::newRow("jpeg") << u"public.jpeg"_s << true;
    QTest::newRow("gif") << u"com.compuserve.gif"_s << true;
    QTest::newRow("heic") << u"public.heic"_s << true;
    // No public.* identifier is involved here: a MIME type under image/ has to be enough.
    QTest::newRow("unmapped MIME image") << u"image/bmp"_s << true;
    QTest::newRow("plain text") << u"public.utf8-plain-text"_s << false;
    QTest::newRow("rtf") << u"public.rtf"_s << false;
    QTest::newRow("MIME text") << u"text/plain"_s << false;
    // The opposite case: the word "image" inside an identifier must not make it an image type.
    QTest::newRow("image word elsewhere") << u"com.example.image"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void TestPayloadDecoder::imageTypes() {
    QFETCH(QString, type);
    QFETCH(bool, isImage);
    QCOMPARE(PayloadDecoder::conformsToImage(type), isImage);
}

void TestPayloadDecoder::hostileImageCostsNoMemory() {
    // Handed to the PNG library, this 277-byte file makes it reserve the 1 GiB its text
    // chunk claims. The inspector shows its hex dump at the cost of any small payload.
    const auto peakMiB = [] {
        // ru_maxrss is the highest resident size the process has reached, counted in kilobytes on
        // Linux, so dividing by 1024 gives MiB. It never falls, and the difference between two
        // readings is the growth beyond every earlier peak, even if the memory has been freed
        // since.
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        return qint64(usage.ru_maxrss / 1024);
    };
    const QByteArray hostile = fixture(u"png-text-chunk-claims-1gib.png"_s);
    const qint64 before = peakMiB();
    const Payload payload = PayloadDecoder::autoDecode(hostile, u"public.png");
    QVERIFY(payload.isText());
    QCOMPARE(payload.text(), PayloadDecoder::hexDump(hostile, PayloadDecoder::hexDumpLimit));
    QVERIFY2(peakMiB() - before < 64, qPrintable(u"peak grew by %1 MiB"_s.arg(peakMiB() - before)));
}

void TestPayloadDecoder::autoDecodesImages_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QSize>("size");   // of the image; invalid when the payload is no image
    QTest::addColumn<QString>("text"); // expected text when not an image; null: a hex dump

    const QByteArray png = encodedImage("PNG");
    QTest::newRow("png bytes as png") << png << u"public.png"_s << QSize(7, 5) << QString();
    QTest::newRow("bmp bytes as MIME image")
        << encodedImage("BMP") << u"image/bmp"_s << QSize(7, 5) << QString();
    // The declared type only decides whether to try an image at all; the format is found from the
    // bytes, so a PNG labelled as GIF still opens.
    QTest::newRow("png bytes as gif type still decode")
        << png << u"com.compuserve.gif"_s << QSize(7, 5) << QString();
    // Decoded whole it would take 137 MiB, beyond the decoder's limit: it shows fitted.
    QTest::newRow("png too large to decode whole")
        << fixture(u"png-6000x6000-too-large-to-decode-whole.png"_s) << u"public.png"_s
        << QSize(512, 512) << QString();
    // A valid picture under a text type is not tried as an image, and since its bytes aren't
    // readable text it ends as a dump.
    QTest::newRow("png bytes under a text type")
        << png << u"public.utf8-plain-text"_s << QSize() << QString();
    QTest::newRow("png type, printable bytes")
        << "not really a picture"_ba << u"public.png"_s << QSize() << u"not really a picture"_s;
    // The length is given because the bytes include NULs, at which a plain C string would end.
    // They are a PNG signature and the start of its first chunk, too little to decode, and 0x89
    // can't begin a UTF-8 sequence, so neither image nor text remains.
    QTest::newRow("png type, binary bytes")
        << QByteArray("\x89PNG\r\n\x1a\n\x00\x00\x00\x0dIHDR", 16) << u"public.png"_s << QSize()
        << QString();
}

void TestPayloadDecoder::autoDecodesImages() {
    QFETCH(QByteArray, data);
    QFETCH(QString, type);
    QFETCH(QSize, size);
    QFETCH(QString, text);

    // A default QSize is -1 by -1 and hence invalid, which marks the rows whose payload must not
    // become an image.
    const bool isImage = size.isValid();
    const Payload payload = PayloadDecoder::autoDecode(data, type);
    QCOMPARE(payload.isImage(), isImage);
    QCOMPARE(payload.isText(), !isImage);
    if (isImage) {
        QCOMPARE(payload.image().size(), size);
        QVERIFY(payload.text().isNull());
    } else if (text.isNull()) {
        QCOMPARE(payload.text(), PayloadDecoder::hexDump(data, 16384));
        QVERIFY(payload.text().startsWith(u"00000000  "));
    } else {
        QCOMPARE(payload.text(), text);
    }
}

void TestPayloadDecoder::binaryPropertyListIsDecodedToXml() {
    const QByteArray data = fixture(u"binary_plist_dictionary.plist"_s);
    const Payload payload = PayloadDecoder::autoDecode(data, u"com.apple.plist"_s);
    QVERIFY(payload.isText());
    const QString text = payload.text();
    QVERIFY2(text.startsWith(binaryPlistHeading), qPrintable(text.left(80)));

    // The heading is removed first because an XML declaration is only allowed at the very start of
    // a document. The text goes back to UTF-8 bytes for the parser.
    const QByteArray xml = text.mid(binaryPlistHeading.size()).toUtf8();
    QVERIFY(xml.startsWith("<?xml"));
    QVERIFY(xml.contains("<plist version=\"1.0\">"));

    const QHash<QString, QString> root = topDictionary(xml);
    // The count matters as much as the values: an extra entry would fail here, and so would the
    // empty hash that topDictionary() returns for malformed XML.
    QCOMPARE(root.size(), 4);
    QCOMPARE(root.value(u"name"_s), u"Stashwell"_s);
    QCOMPARE(root.value(u"count"_s), u"42"_s);
    // Compared as a number, so that 0.5 written with more digits also passes.
    QCOMPARE(root.value(u"ratio"_s).toDouble(), 0.5);
    QCOMPARE(root.value(u"tags"_s), u"2"_s);
}

void TestPayloadDecoder::binaryPropertyListXmlIsAsBefore_data() {
    QTest::addColumn<QString>("name");
    // Rendered by the earlier decoder and kept beside each list (see make_fixtures.py).
    QTest::newRow("every scalar type") << u"scalars"_s;
    QTest::newRow("nested and empty containers, escaped keys") << u"nested"_s;
    QTest::newRow("data lines narrow with depth") << u"data_by_depth"_s;
    QTest::newRow("data as the top object") << u"data_root"_s;
    QTest::newRow("empty and padded data") << u"data_short"_s;
    QTest::newRow("keyed archive: identifiers, shared objects") << u"keyed_archive"_s;
    QTest::newRow("string as the top object") << u"root_string"_s;
    QTest::newRow("16-byte integers, 4-byte reals, date before 2001") << u"wide_values"_s;
}

void TestPayloadDecoder::binaryPropertyListXmlIsAsBefore() {
    QFETCH(QString, name);
    const QByteArray data = fixture(u"plist_xml/"_s + name + u".plist"_s);
    const QString xml = QString::fromUtf8(fixture(u"plist_xml/"_s + name + u".xml"_s));
    // Guards the reference itself before it is compared.
    QVERIFY(xml.startsWith(u"<?xml"));
    const Payload payload = PayloadDecoder::autoDecode(data, u"com.apple.plist"_s);
    // Compares the complete text, so indentation, line breaks and the width of data lines count as
    // well as the values.
    QCOMPARE(payload.text(), binaryPlistHeading + xml);
}

void TestPayloadDecoder::hostilePropertyListIsCutShort_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("note");
    QTest::addColumn<QString>("lastLine"); // the last line shown before the note

    const QString depthNote =
        u"… truncated — nesting deeper than 256 levels is not shown. Use Export for the full payload."_s;
    const QString valuesNote =
        u"… truncated — showing the first 100,000 values. Use Export for the full payload."_s;
    const QString outputNote =
        u"… truncated — showing the first 2 MB of the text. Use Export for the full payload."_s;
    // The top array has no indentation, so 256 tabs belong to the 257th array. Its opening tag is
    // the last line shown, whereas a list of exactly 256 arrays is written out to its closing
    // plist tag.
    const QString innermostArray = QString(256, u'\t') + u"<array>"_s;

    QTest::newRow("100,000 nested arrays") << nestedArrays(100'000) << depthNote << innermostArray;
    QTest::newRow("20,000 nested arrays") << nestedArrays(20'000) << depthNote << innermostArray;
    QTest::newRow("257 nested arrays") << nestedArrays(257) << depthNote << innermostArray;
    QTest::newRow("256 nested arrays fit") << nestedArrays(256) << QString() << u"</plist>"_s;
    // 1 + 1 + 99 arrays of 1 + 1000 values + 1 array and 898 leaves = 100,000 values.
    QTest::newRow("1000 references 3 deep: 10^9 values")
        << sharedReferences(1000, 3) << valuesNote << u"\t\t\t<true/>"_s;
    // 8 MiB grow to about 11 million Base64 characters, far beyond the bound of 2 MiB of text. A
    // full line is 19 groups of four, 76 characters, and the last line shown has to be a whole
    // one.
    QTest::newRow("8 MiB of data") << dataPlist(8 << 20) << outputNote << u"eHh4"_s.repeated(19);
}

void TestPayloadDecoder::hostilePropertyListIsCutShort() {
    QFETCH(QByteArray, data);
    QFETCH(QString, note);
    QFETCH(QString, lastLine);

    const QString text = PayloadDecoder::autoDecode(data, u"com.apple.plist"_s).text();
    QVERIFY2(text.startsWith(binaryPlistHeading + u"<?xml"_s), qPrintable(text.left(80)));
    // The bound covers the XML alone. Heading and note come on top, and the 2 stands for the two
    // line feeds that separate the note from the text.
    QVERIFY(text.size() <= binaryPlistHeading.size() + (2 << 20) + note.size() + 2);
    const QStringList lines = text.split(u'\n');
    if (note.isEmpty()) {
        // An uncut text ends in a line feed, so split() yields an empty last element and the
        // closing tag is the one before it.
        QCOMPARE(lines.last(), QString());
        QCOMPARE(lines[lines.size() - 2], lastLine);
    } else {
        // As under a hex dump: what fits, an empty line, the note.
        QCOMPARE(lines.last(), note);
        QCOMPARE(lines[lines.size() - 2], QString());
        QCOMPARE(lines[lines.size() - 3], lastLine);
    }
}

void TestPayloadDecoder::damagedBinaryPropertyListFallsThrough_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<bool>("isHexDump");

    const QByteArray plist = fixture(u"binary_plist_dictionary.plist"_s);
    // A binary property list ends in a 32-byte trailer that locates its objects. Losing 20 bytes
    // breaks it, and the next row keeps the length but blanks the whole trailer.
    QTest::newRow("truncated") << plist.left(plist.size() - 20) << true;
    QTest::newRow("trailer zeroed") << plist.left(plist.size() - 32) + QByteArray(32, '\0') << true;
    // This row and the next begin like a binary list but are printable throughout, so they fall
    // through to text instead of a dump.
    QTest::newRow("signature only") << "bplist"_ba << false;
    QTest::newRow("signature then text") << "bplist is what the file says"_ba << false;
    // In these hand-made lists 0xa1 is an array of one element, followed by the index of the
    // object it holds. Object 0 refers to object 1 and object 1 back to object 0, so following
    // references without a check would never end.
    QTest::newRow("array inside itself") << rawPlist({"\xa1\x01"_ba, "\xa1\x00"_ba}) << true;
    // The first element is a valid true and only the second leads back to the array itself, so the
    // cycle shows up after some output could already have been produced.
    QTest::newRow("array holding itself") << rawPlist({"\xa2\x01\x00"_ba, "\x09"_ba}) << true;
    // Key and value both refer to object 1, the integer 5. An XML property list can only have
    // strings as keys.
    QTest::newRow("number as a dictionary key")
        << rawPlist({"\xd1\x01\x01"_ba, "\x10\x05"_ba}) << true;
    QTest::newRow("reference past the objects") << rawPlist({"\xa1\x07"_ba}) << true;
    QTest::newRow("null value") << rawPlist({"\xa1\x01"_ba, QByteArray(1, '\0')}) << true;
    // 0x54: an ASCII string of four bytes.
    QTest::newRow("non-ASCII byte in an ASCII string") << rawPlist({"\x54"
                                                                    "caf\xe9"_ba})
                                                       << true;
}

void TestPayloadDecoder::damagedBinaryPropertyListFallsThrough() {
    QFETCH(QByteArray, data);
    QFETCH(bool, isHexDump);

    const QString text = PayloadDecoder::autoDecode(data, u"com.apple.plist"_s).text();
    QVERIFY(!text.startsWith(binaryPlistHeading));
    // The declared type is still a property list, yet the outcome must be the same as for ordinary
    // bytes: the dump, or the unchanged text without a heading.
    QCOMPARE(text, isHexDump ? PayloadDecoder::hexDump(data, 16384) : QString::fromUtf8(data));
}

void TestPayloadDecoder::autoChoosesTextOrHexDump_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("text"); // null: a hex dump

    const QByteArray twentyWithNul = QByteArray("nineteen characters", 19) + '\0';
    // The expected text is empty but not null, since null would ask for a dump.
    QTest::newRow("empty") << QByteArray() << u""_s;
    QTest::newRow("ascii") << "Hello, World!\n"_ba << u"Hello, World!\n"_s;
    QTest::newRow("multi-byte") << "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x98\x80"_ba
                                << u"café € \U0001F600"_s;
    QTest::newRow("one invalid byte") << "caf\xff text"_ba << QString();
    // ED A0 80 would encode U+D800, half of a surrogate pair, which UTF-8 forbids. One such
    // sequence makes the whole payload a dump.
    QTest::newRow("surrogate encoded") << "a\xed\xa0\x80 b"_ba << QString();
    // ASCII letters and NULs are well-formed UTF-8, so it is the printability check that rejects
    // this: 5 of 10 characters are controls.
    QTest::newRow("utf-16 text") << QByteArray("h\0e\0l\0l\0o\0", 10) << QString();
    // One control in 20 characters is exactly 5 % and already too many; one in 21, about 4.8 %, is
    // still text.
    QTest::newRow("20 scalars, one NUL") << twentyWithNul << QString();
    QTest::newRow("21 scalars, one NUL")
        << twentyWithNul + 'x' << QString::fromUtf8(twentyWithNul + 'x');
    QTest::newRow("control bytes") << "\x01\x02\x03\x04"_ba << QString();
    QTest::newRow("text that reads like a dump")
        << "00000000  41 42  AB"_ba << u"00000000  41 42  AB"_s;
}

void TestPayloadDecoder::autoChoosesTextOrHexDump() {
    QFETCH(QByteArray, data);
    QFETCH(QString, text);

    const Payload payload = PayloadDecoder::autoDecode(data, u"public.utf8-plain-text"_s);
    QVERIFY(payload.isText());
    QCOMPARE(payload.text(), text.isNull() ? PayloadDecoder::hexDump(data, 16384) : text);
    // Only a dump keeps its columns; text is wrapped whatever it starts with.
    QCOMPARE(payload.isDump(), text.isNull());
}

void TestPayloadDecoder::decodeByMode_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<DecodeMode>("mode");
    QTest::addColumn<QString>("text");

    const QByteArray utf16 = QByteArray("h\0i\0", 4);
    QTest::newRow("auto, empty") << QByteArray() << DecodeMode::Auto << u""_s;
    QTest::newRow("text, empty") << QByteArray() << DecodeMode::Text << u""_s;
    QTest::newRow("hex, empty") << QByteArray() << DecodeMode::Hex << u""_s;
    // The _s literal knows its length, so the expected string holds all four characters including
    // both NULs.
    QTest::newRow("text keeps NULs") << utf16 << DecodeMode::Text << u"h\0i\0"_s;
    // The offset and four bytes take 21 columns, and 40 spaces pad to column 61, where the
    // characters begin. In the row for "abc" it is 18 and 43.
    QTest::newRow("auto dumps utf-16")
        << utf16 << DecodeMode::Auto << u"00000000  68 00 69 00"_s + QString(40, u' ') + u"h·i·"_s;
    QTest::newRow("text replaces 0xFF") << "ab\xff"
                                           "cd"_ba
                                        << DecodeMode::Text << u"ab\uFFFDcd"_s;
    QTest::newRow("hex of text") << "abc"_ba << DecodeMode::Hex
                                 << u"00000000  61 62 63"_s + QString(43, u' ') + u"abc"_s;
    QTest::newRow("auto of text") << "abc"_ba << DecodeMode::Auto << u"abc"_s;
}

void TestPayloadDecoder::decodeByMode() {
    QFETCH(QByteArray, data);
    QFETCH(DecodeMode, mode);
    QFETCH(QString, text);

    const Payload payload = PayloadDecoder::decode(data, u"public.utf8-plain-text"_s, mode);
    QVERIFY(payload.isText());
    QCOMPARE(payload.text(), text);
    // Hex mode yields a dump even for empty data, while an empty payload in Auto mode counts as
    // text.
    QCOMPARE(payload.isDump(), mode == DecodeMode::Hex ||
                                   (mode == DecodeMode::Auto && text.startsWith(u"00000000  "_s)));
}

void TestPayloadDecoder::printability_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("printable");

    const QString nineteen(19, u'a');
    const QString emoji = u"\U0001F600"_s;
    QTest::newRow("empty") << QString() << false;
    QTest::newRow("plain") << u"plain text"_s << true;
    QTest::newRow("tab, line feed, return") << u"\t\n\r\t\n\r"_s << true;
    // These don't count against the text, although DEL and the C1 range are control characters in
    // Unicode.
    QTest::newRow("DEL, C1 and U+FFFD are not controls") << u"\x7f\u0085\u009f\uFFFD"_s << true;
    QTest::newRow("20 scalars, one NUL") << nineteen + QChar(0) << false;
    QTest::newRow("21 scalars, one NUL") << nineteen + QChar(0) + u'b' << true;
    QTest::newRow("20 scalars, one escape") << nineteen + QChar(0x1b) << false;
    // 102 of 2048 is just under 5 % and 103 just over, which fixes the limit at the full sample
    // size.
    QTest::newRow("2048 scalars, 102 controls")
        << QString(1946, u'a') + QString(102, QChar(1)) << true;
    QTest::newRow("2048 scalars, 103 controls")
        << QString(1945, u'a') + QString(103, QChar(1)) << false;
    QTest::newRow("controls after the sample")
        << QString(2048, u'a') + QString(1000, QChar(0)) << true;
    // The 5000 letters would thin the controls to 1.5 % if they counted, but the sample has ended
    // before them.
    QTest::newRow("controls inside the sample, plain text beyond")
        << QString(1945, u'a') + QString(103, QChar(1)) + QString(5000, u'a') << false;
    // A surrogate pair is one scalar: 19 emoji and a NUL are 20 scalars.
    QTest::newRow("19 emoji, one NUL") << emoji.repeated(19) + QChar(0) << false;
    QTest::newRow("20 emoji, one NUL") << emoji.repeated(20) + QChar(0) << true;
    // The sample counts user-perceived characters: these controls lie beyond the first
    // 2048 code units but within the first 2048 characters.
    QTest::newRow("combining marks widen the sample")
        << u"e\u0301"_s.repeated(1024) + QString(200, QChar(0)) + QString(2000, u'a') << false;
    // A CR LF pair is one character, so 1500 pairs leave room for all 400 NULs and 148 letters:
    // 400 of 3548 scalars, about 11 %. The line ends themselves are not counted as controls.
    QTest::newRow("CR LF pairs widen the sample")
        << u"\r\n"_s.repeated(1500) + QString(400, QChar(0)) + QString(2000, u'a') << false;
    QTest::newRow("large text, controls far away")
        << QString(4 << 20, u'a') + QString(1000, QChar(0)) << true;
}

void TestPayloadDecoder::printability() {
    QFETCH(QString, text);
    QFETCH(bool, printable);
    QCOMPARE(PayloadDecoder::isMostlyPrintable(text), printable);
}

void TestPayloadDecoder::hexDumpLines_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("dump");

    QTest::newRow("0 bytes") << QByteArray() << QString();
    QTest::newRow("1 byte") << "A"_ba
                            << u"00000000  41                                                 A"_s;
    QTest::newRow("15 bytes")
        << "ABCDEFGHIJKLMNO"_ba
        << u"00000000  41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f      ABCDEFGHIJKLMNO"_s;
    // The character column shows 0x20 to 0x7e as they are, the space included, and a middle dot
    // for the rest. The first two bytes here lie just below that range.
    QTest::newRow("16 bytes")
        << QByteArray("\x1e\x1f !\"#$%&'()*+,-", 16)
        << u"00000000  1e 1f 20 21 22 23 24 25  26 27 28 29 2a 2b 2c 2d   ·· !\"#$%&'()*+,-"_s;
    QTest::newRow("17 bytes")
        << "ABCDEFGHIJKLMNOPQ"_ba
        << u"00000000  41 42 43 44 45 46 47 48  49 4a 4b 4c 4d 4e 4f 50   ABCDEFGHIJKLMNOP\n"
           u"00000010  51                                                 Q"_s;
    // "abc" stands in its own literal so that the escape \x01 doesn't swallow its hex digits. The
    // length 19 carries the array past the NUL.
    QTest::newRow("hello world")
        << QByteArray("Hello, World!\n\x00\x01"
                      "abc",
                      19)
        << u"00000000  48 65 6c 6c 6f 2c 20 57  6f 72 6c 64 21 0a 00 01   Hello, World!···\n"
           u"00000010  61 62 63                                           abc"_s;
    QTest::newRow("DEL, high bytes, space")
        << QByteArray("\x7e\x7f\x80\xff\x20\x61\x00\x0a", 8)
        << u"00000000  7e 7f 80 ff 20 61 00 0a                            ~··· a··"_s;
    // The ninth byte comes after the wider gap in the middle of the line. The payload starts with
    // a space, so the character column does too.
    QTest::newRow("nine bytes")
        << QByteArray("\x20\x7e\x7f\x80\xff\x20\x61\x00\x0a", 9)
        << u"00000000  20 7e 7f 80 ff 20 61 00  0a                         ~··· a··"_s;
}

void TestPayloadDecoder::hexDumpLines() {
    QFETCH(QByteArray, data);
    QFETCH(QString, dump);
    QCOMPARE(PayloadDecoder::hexDump(data, 16384), dump);
}

void TestPayloadDecoder::hexDumpCharacterColumnStartsAtSameColumn() {
    // 53 bytes make three full lines and one of five bytes.
    const QString dump = PayloadDecoder::hexDump(sequentialBytes(16 * 3 + 5), 16384);
    const QStringList lines = dump.split(u'\n');
    QCOMPARE(lines.size(), 4);
    for (const QString &line : lines) {
        // A full line is 10 columns of offset and gap, 24 for eight bytes, one extra space, 24 for
        // the other eight and 2 more spaces. That is 61, so column 60 is blank and the 16
        // characters end at 77, while a short line is padded to the same start.
        QCOMPARE(line.mid(60, 1), u" "_s);
        QVERIFY2(line.size() == 77 || line == lines.last(), qPrintable(line));
    }
    QCOMPARE(lines.last().size(), 61 + 5);
    QCOMPARE(lines[2].left(10), u"00000020  "_s);
    QCOMPARE(lines.last().left(10), u"00000030  "_s);
}

void TestPayloadDecoder::hexDumpLimitAndNote_data() {
    QTest::addColumn<qsizetype>("size");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<qsizetype>("lineCount");
    QTest::addColumn<QString>("note"); // empty: no note

    QTest::newRow("exactly the limit")
        << qsizetype(16384) << qsizetype(16384) << qsizetype(1024) << QString();
    // 16,385 bytes still round to 16 KB, so both sizes read the same although a byte is left out.
    // KB and MB count in steps of 1024.
    QTest::newRow("one byte over")
        << qsizetype(16385) << qsizetype(16384) << qsizetype(1024)
        << u"… truncated — showing 16 KB of 16 KB. Use Export for the full payload."_s;
    QTest::newRow("8 MiB")
        << qsizetype(8 << 20) << qsizetype(16384) << qsizetype(1024)
        << u"… truncated — showing 16 KB of 8 MB. Use Export for the full payload."_s;
    QTest::newRow("small limit")
        << qsizetype(40) << qsizetype(32) << qsizetype(2)
        << u"… truncated — showing 32 bytes of 40 bytes. Use Export for the full payload."_s;
    QTest::newRow("limit above size")
        << qsizetype(40) << qsizetype(100) << qsizetype(3) << QString();
}

void TestPayloadDecoder::hexDumpLimitAndNote() {
    QFETCH(qsizetype, size);
    QFETCH(qsizetype, limit);
    QFETCH(qsizetype, lineCount);
    QFETCH(QString, note);

    const QStringList lines = PayloadDecoder::hexDump(sequentialBytes(size), limit).split(u'\n');
    if (note.isEmpty()) {
        QCOMPARE(lines.size(), lineCount);
    } else {
        // The two additional lines are the empty one and the note.
        QCOMPARE(lines.size(), lineCount + 2);
        QCOMPARE(lines[lineCount], QString());
        QCOMPARE(lines.last(), note);
    }
    QVERIFY(lines.first().startsWith(u"00000000  00 01 02"));
    // The last dumped line must carry its true offset: for 1024 lines it is 1023 x 16 = 16,368,
    // written 00003ff0.
    QCOMPARE(lines[lineCount - 1].left(8),
             QString::number((lineCount - 1) * 16, 16).rightJustified(8, u'0'));
}

void TestPayloadDecoder::shownTextIsBounded_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<qsizetype>("shownLength"); // of the text before the note; -1: whole
    QTest::addColumn<QString>("note");

    const qsizetype characters = PayloadDecoder::shownTextCharacters;
    const qsizetype lines = PayloadDecoder::shownTextLines;
    const auto linesOf = [](qsizetype count, const QString &end) {
        QString text;
        for (qsizetype i = 0; i < count; ++i)
            text += u"x"_s + end;
        return text;
    };
    QTest::newRow("short text") << u"hello"_s << qsizetype(-1) << QString();
    QTest::newRow("exactly the characters")
        << QString(characters, u'a') << qsizetype(-1) << QString();
    QTest::newRow("one character over")
        << QString(characters + 1, u'a') << characters
        << u"… truncated — showing the first 16,384 characters of 16 KB. Use Export for the full payload."_s;
    QTest::newRow("8 MiB on one line")
        << QString(8 << 20, u'a') << characters
        << u"… truncated — showing the first 16,384 characters of 8 MB. Use Export for the full payload."_s;
    // The pair occupies units 16,383 and 16,384, so cutting at the bound would leave half of it.
    // The cut moves back one unit and the note gives the smaller count.
    QTest::newRow("a surrogate pair across the bound stays whole")
        << QString(characters - 1, u'a') + u"\U0001F600zz"_s << characters - 1
        << u"… truncated — showing the first 16,383 characters of 16 KB. Use Export for the full payload."_s;
    // The bound is measured in UTF-16 units but the note counts characters: 16,384 units hold
    // 8,192 emoji. The payload has 8,192 x 4 + 2 bytes, which is 32 KB.
    QTest::newRow("surrogate pairs count as one character each")
        << QString(characters, u'a').replace(u"aa"_s, u"\U0001F600"_s) + u"zz"_s << characters
        << u"… truncated — showing the first 8,192 characters of 32 KB. Use Export for the full payload."_s;
    QTest::newRow("exactly the lines, ending in a line feed")
        << linesOf(lines, u"\n"_s) << qsizetype(-1) << QString();
    // 1,024 letters and the 1,023 line feeds between them are shown, 2,047 units. The line feed
    // after the last shown line is dropped before the note is added.
    QTest::newRow("one line over")
        << linesOf(lines, u"\n"_s) + u"x"_s << lines * 2 - 1
        << u"… truncated — showing the first 1,024 lines of 2 KB. Use Export for the full payload."_s;
    QTest::newRow("1,000,000 lines")
        << linesOf(1000000, u"\n"_s) << lines * 2 - 1
        << u"… truncated — showing the first 1,024 lines of 1.9 MB. Use Export for the full payload."_s;
    // Each CR LF is a single line end of two units: 1,024 + 1,023 x 2 = 3,070, or lines * 3 - 2.
    QTest::newRow("CR LF lines")
        << linesOf(2000, u"\r\n"_s) << lines * 3 - 2
        << u"… truncated — showing the first 1,024 lines of 6 KB. Use Export for the full payload."_s;
    QTest::newRow("CR lines")
        << linesOf(2000, u"\r"_s) << lines * 2 - 1
        << u"… truncated — showing the first 1,024 lines of 4 KB. Use Export for the full payload."_s;
    // U+2029 ends a line too. It is one unit in the text but three bytes in UTF-8, so the payload
    // has 2000 x 4 bytes and the note says 8 KB.
    QTest::newRow("paragraph separators")
        << linesOf(2000, u"\u2029"_s) << lines * 2 - 1
        << u"… truncated — showing the first 1,024 lines of 8 KB. Use Export for the full payload."_s;
    // 1,025 lines of 20 characters: the characters run out first.
    QString longLines;
    for (int i = 0; i < 1025; ++i)
        longLines += QString(19, u'b') + u"\n"_s;
    QTest::newRow("long lines meet the character bound first")
        << longLines << characters
        << u"… truncated — showing the first 16,384 characters of 20 KB. Use Export for the full payload."_s;
}

void TestPayloadDecoder::shownTextIsBounded() {
    QFETCH(QString, text);
    QFETCH(qsizetype, shownLength);
    QFETCH(QString, note);

    // The payload is the text in UTF-8, as a text clip holds it.
    const QString shown = PayloadDecoder::shownText(text, text.toUtf8().size());
    if (shownLength < 0) {
        QCOMPARE(shown, text);
        return;
    }
    // The kept part must be an unchanged beginning of the text, and everything after it exactly an
    // empty line and the note.
    QCOMPARE(shown.first(shownLength), text.first(shownLength));
    QCOMPARE(shown.sliced(shownLength), u"\n\n"_s + note);
}

// What the inspector lays out is what the mode decodes, cut as shownText() cuts it, however
// little of the payload it decoded to find that.
void TestPayloadDecoder::shownDecodingIsTheDecodingCut_data() {
    QTest::addColumn<QByteArray>("data");
    QTest::addColumn<QString>("type");
    QTest::addColumn<DecodeMode>("mode");

    const QString text = u"public.utf8-plain-text"_s;
    const qsizetype bound = PayloadDecoder::shownTextCharacters;
    const QByteArray euro = "\xe2\x82\xac";
    const QByteArray emoji = "\xf0\x9f\x98\x80";
    QTest::newRow("short text") << QByteArray("hello") << text << DecodeMode::Auto;
    QTest::newRow("empty") << QByteArray() << text << DecodeMode::Auto;
    QTest::newRow("8 MiB of ASCII") << QByteArray(8 << 20, 'a') << text << DecodeMode::Auto;
    // 16,384 isn't a multiple of 3, so a cut made at a byte count could fall inside a character.
    QTest::newRow("three-byte characters across the bound")
        << euro.repeated(bound + 7) << text << DecodeMode::Auto;
    QTest::newRow("four-byte characters across the bound")
        << emoji.repeated(bound) << text << DecodeMode::Auto;
    QTest::newRow("a carriage return just past the bound")
        << QByteArray(bound, 'a') + "\r\nb" << text << DecodeMode::Auto;
    QTest::newRow("1,025 lines of two bytes")
        << QByteArray("x\n").repeated(1025) << text << DecodeMode::Auto;
    // The first line and 1,023 more fill exactly 16,384 characters, so both bounds are reached at
    // the same place. The next line feed, one past the bound, has to be noticed to tell that more
    // lines follow.
    QTest::newRow("lines ending just past the bound")
        << QByteArray(bound - 1023 * 2, 'q') + QByteArray("\nx").repeated(1024) << text
        << DecodeMode::Auto;
    // One bad byte at the end of 1 MiB turns the whole payload into a dump, so looking at the
    // beginning alone can't settle the choice.
    QTest::newRow("ill-formed at the very end, shown as a dump")
        << QByteArray(1 << 20, 'a') + "\xff" << text << DecodeMode::Auto;
    // One letter carrying many combining marks: the printability sample of 2048 characters
    // reaches far beyond the beginning that is shown.
    QByteArray marks = "a" + QByteArray("\xcc\x81").repeated(30000);
    // The letter and its 30,000 marks are one character, so the sample needs all 2,047 bytes after
    // them. That makes 2,047 controls among 32,048 scalars, about 6.4 %, enough for a dump.
    QTest::newRow("controls after a long cluster, shown as a dump")
        << marks + QByteArray(2047, '\x01') << text << DecodeMode::Auto;
    // Differs from the row above only in the bytes after the cluster, so what lies beyond the
    // shown part decides between text and dump.
    QTest::newRow("printable after a long cluster")
        << marks + QByteArray(2047, 'b') << text << DecodeMode::Auto;
    QTest::newRow("controls early, shown as a dump")
        << QByteArray(200, '\x02') + QByteArray(100000, 'c') << text << DecodeMode::Auto;
    QTest::newRow("text mode, ill-formed bytes")
        << QByteArray("\xff\xe2\x82").repeated(20000) << text << DecodeMode::Text;
    QTest::newRow("hex mode") << QByteArray(100000, 'h') << text << DecodeMode::Hex;
    QTest::newRow("binary property list")
        << fixture(u"binary_plist_dictionary.plist"_s) << u"com.apple.plist"_s << DecodeMode::Auto;
    QTest::newRow("large binary property list")
        << dataPlist(1 << 20) << u"com.apple.plist"_s << DecodeMode::Auto;
    QTest::newRow("image") << encodedImage("PNG") << u"public.png"_s << DecodeMode::Auto;
}

void TestPayloadDecoder::shownDecodingIsTheDecodingCut() {
    QFETCH(QByteArray, data);
    QFETCH(QString, type);
    QFETCH(DecodeMode, mode);

    const Payload whole = PayloadDecoder::decode(data, type, mode);
    const Payload shown = PayloadDecoder::decodeShown(data, type, mode);
    QCOMPARE(shown.isImage(), whole.isImage());
    QCOMPARE(shown.isDump(), whole.isDump());
    if (whole.isImage()) {
        QCOMPARE(shown.image(), whole.image());
        return;
    }
    // A dump is expected as it is, because hexDump() already limits itself and adds its own note.
    // Text is cut with the size of the full payload, so the note from decodeShown() must not name
    // the size of the part it decoded.
    const QString expected =
        whole.isDump() ? whole.text() : PayloadDecoder::shownText(whole.text(), data.size());
    // If the lengths differ, this reports two numbers before the long texts are compared.
    QCOMPARE(shown.text().size(), expected.size());
    QCOMPARE(shown.text(), expected);
}

void TestPayloadDecoder::utf8MatchesPythonReference_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("wellFormed");
    QTest::addColumn<QString>("lenient");

    // Written by utf8_ill_formed_sequences.py beside it: Python's own decoder is the reference.
    const QByteArray table = fixture(u"utf8_ill_formed_sequences.tsv"_s);
    int rows = 0;
    for (const QByteArray &line : table.split('\n')) {
        if (line.isEmpty())
            continue;
        const QList<QByteArray> fields = line.split('\t');
        // Four tab-separated fields: the row name, the bytes in hex, whether they are valid, and
        // the code points that a lenient decoding yields.
        QCOMPARE(fields.size(), 4);
        const QByteArray hex = fields[1] == "-" ? QByteArray() : fields[1];
        QTest::newRow(fields[0].constData()) << QByteArray::fromHex(hex) << (fields[2] == "valid")
                                             << fromCodePoints(QString::fromLatin1(fields[3]));
        ++rows;
    }
    // Keeps an empty or shortened table from passing with hardly any rows.
    QVERIFY(rows >= 30);
}

void TestPayloadDecoder::utf8MatchesPythonReference() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, wellFormed);
    QFETCH(QString, lenient);

    QCOMPARE(Utf8Decoder::decodeLenient(bytes), lenient);
    // Strict decoding gives no value for ill-formed bytes. Where it gives one, it has to equal the
    // lenient text, as nothing needed replacing.
    const auto strict = Utf8Decoder::decodeStrict(bytes);
    QCOMPARE(strict.has_value(), wellFormed);
    if (strict)
        QCOMPARE(*strict, lenient);
    QCOMPARE(Utf8Decoder::isWellFormed(bytes), wellFormed);
    // Wherever the bytes are cut, what is decoded of the part kept begins the decoding.
    for (qsizetype cut = 0; cut <= bytes.size(); ++cut) {
        const QByteArray kept = Utf8Decoder::leadingSequences(bytes, cut);
        // A UTF-8 sequence has at most four bytes, so at most three of an unfinished one are left
        // off. For F0 9F 98 80 cut at 3, nothing may be kept, since any shorter part would decode
        // to U+FFFD and not to the start of the emoji.
        QVERIFY(kept.size() <= cut && kept.size() >= cut - 3);
        const QString decoded = Utf8Decoder::decodeLenient(kept);
        // first() requires a length within the string. The minimum keeps to that, and a decoding
        // longer than the whole then simply compares unequal.
        QVERIFY2(lenient.first(std::min(decoded.size(), lenient.size())) == decoded,
                 qPrintable(QStringLiteral("cut at %1").arg(cut)));
    }
}

// Provides main(), which runs the slots of the class. Q_OBJECT is used in a source file here, so
// the moc output has to be included after the class definition for the meta-object to be defined.
QTEST_MAIN(TestPayloadDecoder)
#include "tst_payloaddecoder.moc"
