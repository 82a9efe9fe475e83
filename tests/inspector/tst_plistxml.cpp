/*
 * Checks how PlistXml::fromBinary turns binary property lists into XML text. The helpers build
 * input by hand, a marker byte followed by its payload, so that unusual and malformed encodings
 * can be fed in; the tree with shared arrays goes through BinaryPlistWriter instead. QTest runs a
 * slot's _data partner first, and QFETCH then reads the columns of one row by name. The three
 * pairs cover full conversion, conversion stopped by a limit, and input that gives no document.
 */
#include "inspector/PlistXml.h"
#include "store/plist/BinaryPlistWriter.h"
#include "support/PlistFixtures.h"

#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

// QTest::addColumn takes types known to the meta-object system, so the enum is declared to it
// here.
Q_DECLARE_METATYPE(PlistXml::Truncation)

using PlistFixtures::rawPlist;

namespace {
// The tight output limits below are counted from the length of this text, so that they fall at a
// chosen place in the body.
const QString header = u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       u"<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                       u"\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
                       u"<plist version=\"1.0\">\n"_s;

// The list holding one object of the given encoding.
QByteArray onlyObject(const QByteArray &object) {
    return rawPlist({object});
}

// Marker 0x33 is a date: a big-endian double in the eight bytes after it.
QByteArray dateObject(double secondsSince2001) {
    QByteArray object("\x33", 1);
    object.resize(9);
    qToBigEndian(secondsSince2001, object.data() + 1);
    return object;
}

// The low half of the marker holds the number of UTF-16 units, so a surrogate pair gives 0x62. At
// most 14 units fit, because 15 there means that the count follows as an integer.
QByteArray utf16Object(const QList<char16_t> &units) {
    QByteArray object(1, char(0x60 | units.size()));
    for (char16_t unit : units) {
        object.append(char(unit >> 8));
        object.append(char(unit & 0xff));
    }
    return object;
}

// Marker 0x14 is an integer of 2^4 = 16 bytes in two's complement, the high half first.
QByteArray integer16Object(quint64 high, quint64 low) {
    QByteArray object(17, '\0');
    object[0] = '\x14';
    qToBigEndian(high, object.data() + 1);
    qToBigEndian(low, object.data() + 9);
    return object;
}

// [[["a", "b"], ["a", "b"]], [...]]: each inner array shared, three levels.
QByteArray sharedTree() {
    // Five objects are added, but a walk that follows the references meets 1 + 2 + 4 + 8 = 15
    // values.
    BinaryPlistWriter writer;
    const auto leaves = writer.addArray({writer.addString(u"a"_s), writer.addString(u"b"_s)});
    const auto middle = writer.addArray({leaves, leaves});
    return writer.toByteArray(writer.addArray({middle, middle}));
}
} // namespace

// The XML writer for the inspector: each value type as the XML property-list form has
// it, and every limit stopping the walk at the point it was passed.
class TestPlistXml : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void values_data();
    void values();
    void limitsStopTheWalk_data();
    void limitsStopTheWalk();
    void unwritableListsGiveNoDocument_data();
    void unwritableListsGiveNoDocument();
};

void TestPlistXml::values_data() {
    QTest::addColumn<QByteArray>("plist");
    QTest::addColumn<QString>("body"); // between the header and the closing tag

    // The XML form has whole seconds: the second that holds the instant.
    QTest::newRow("date at 2001") << onlyObject(dateObject(0))
                                  << u"<date>2001-01-01T00:00:00Z</date>\n"_s;
    // Fractions round down, not toward zero: -0.5 becomes second -1, the last one of the year
    // before.
    QTest::newRow("date half a second before 2001")
        << onlyObject(dateObject(-0.5)) << u"<date>2000-12-31T23:59:59Z</date>\n"_s;
    QTest::newRow("date 1.5 s before 2001")
        << onlyObject(dateObject(-1.5)) << u"<date>2000-12-31T23:59:58Z</date>\n"_s;
    QTest::newRow("date just before a second")
        << onlyObject(dateObject(736329600.999)) << u"<date>2024-05-02T08:00:00Z</date>\n"_s;
    QTest::newRow("date leap day")
        << onlyObject(dateObject(730900800)) << u"<date>2024-02-29T12:00:00Z</date>\n"_s;
    // 400 Gregorian years are 146097 days, or 12622780800 seconds.
    QTest::newRow("date in 1601") << onlyObject(dateObject(-12622780800.0))
                                  << u"<date>1601-01-01T00:00:00Z</date>\n"_s;
    // A date with no calendar form still gives a document, with an empty element in its place.
    QTest::newRow("date not a number") << onlyObject(dateObject(qQNaN())) << u"<date/>\n"_s;
    QTest::newRow("date beyond any calendar") << onlyObject(dateObject(1e300)) << u"<date/>\n"_s;
    QTest::newRow("16-byte negative integer")
        << onlyObject(integer16Object(~quint64(0), quint64(-5))) << u"<integer>-5</integer>\n"_s;
    // The value is high × 2^64 + low, here one more than an unsigned 64-bit integer can hold.
    QTest::newRow("16-byte integer beyond 64 bits")
        << onlyObject(integer16Object(1, 0)) << u"<integer>18446744073709551616</integer>\n"_s;
    QTest::newRow("16-byte smallest integer")
        << onlyObject(integer16Object(quint64(1) << 63, 0))
        << u"<integer>-170141183460469231731687303715884105728</integer>\n"_s;
    QTest::newRow("surrogate pair kept")
        << onlyObject(utf16Object({0xd83d, 0xde00})) << u"<string>\U0001F600</string>\n"_s;
    QTest::newRow("unpaired surrogates replaced")
        << onlyObject(utf16Object({0xd83d, u'a', 0xde00})) << u"<string>\uFFFDa\uFFFD</string>\n"_s;
    QTest::newRow("empty UTF-16 string") << onlyObject(utf16Object({})) << u"<string></string>\n"_s;
    // Marker 0xc2 is a set of two references, both to object 1.
    QTest::newRow("set as an array")
        << rawPlist({"\xc2\x01\x01"_ba, "\x51q"_ba})
        << u"<array>\n\t<string>q</string>\n\t<string>q</string>\n</array>\n"_s;
    // The low half of a UID marker is its byte count less one, so 0x87 has 8 bytes, read as
    // unsigned.
    QTest::newRow("uid of 8 bytes")
        << onlyObject("\x87\xff\xff\xff\xff\xff\xff\xff\xff"_ba)
        << u"<dict>\n\t<key>CF$UID</key>\n\t<integer>18446744073709551615</integer>\n</dict>\n"_s;
    QTest::newRow("shared arrays written at each reference")
        << sharedTree()
        << u"<array>\n"
           u"\t<array>\n\t\t<array>\n\t\t\t<string>a</string>\n\t\t\t<string>b</string>\n\t\t</"
           u"array>\n"
           u"\t\t<array>\n\t\t\t<string>a</string>\n\t\t\t<string>b</string>\n\t\t</array>\n\t</"
           u"array>\n"
           u"\t<array>\n\t\t<array>\n\t\t\t<string>a</string>\n\t\t\t<string>b</string>\n\t\t</"
           u"array>\n"
           u"\t\t<array>\n\t\t\t<string>a</string>\n\t\t\t<string>b</string>\n\t\t</array>\n\t</"
           u"array>\n"
           u"</array>\n"_s;
}

void TestPlistXml::values() {
    QFETCH(QByteArray, plist);
    QFETCH(QString, body);
    const auto document = PlistXml::fromBinary(plist);
    // A failed QVERIFY leaves the function, so the document is not dereferenced when there is
    // none.
    QVERIFY(document);
    QCOMPARE(document->truncation, PlistXml::Truncation::none);
    QCOMPARE(document->text, header + body + u"</plist>\n"_s);
}

void TestPlistXml::limitsStopTheWalk_data() {
    QTest::addColumn<QByteArray>("plist");
    QTest::addColumn<int>("depth");
    QTest::addColumn<qint64>("values");
    QTest::addColumn<qsizetype>("output");
    QTest::addColumn<PlistXml::Truncation>("truncation");
    QTest::addColumn<QString>("body"); // after the header

    const QByteArray tree = sharedTree();
    const QString treeStart =
        u"<array>\n\t<array>\n\t\t<array>\n\t\t\t<string>a</string>\n\t\t\t<string>b</string>\n"_s;
    QTest::newRow("deep enough") << tree << 3 << qint64(100) << qsizetype(10000)
                                 << PlistXml::Truncation::none << QString();
    // With the root at level 0 the strings are at level 3, so the text stops after the third
    // opening tag.
    QTest::newRow("one level too deep")
        << tree << 2 << qint64(100) << qsizetype(10000) << PlistXml::Truncation::depth
        << u"<array>\n\t<array>\n\t\t<array>\n"_s;
    QTest::newRow("values: exactly enough")
        << tree << 3 << qint64(15) << qsizetype(10000) << PlistXml::Truncation::none << QString();
    // Shared arrays count at each reference: the fifth value is the first "b", the sixth
    // the second reference to its array.
    QTest::newRow("values: five") << tree << 3 << qint64(5) << qsizetype(10000)
                                  << PlistXml::Truncation::values
                                  << treeStart + u"\t\t</array>\n"_s;
    // The limit falls five characters into the next line, and that partial line is dropped.
    QTest::newRow("output: cut at the last line end")
        << tree << 3 << qint64(100) << qsizetype(header.size() + treeStart.size() + 5)
        << PlistXml::Truncation::output << treeStart;
    // The count, 250, follows the marker as a one-byte integer. The opening tag takes 8 of the 208
    // characters left after the header, so 200 letters fit, and the unfinished line is kept.
    QTest::newRow("output: a long line cut at the limit")
        << onlyObject("\x5f\x10\xfa"_ba + QByteArray(250, 'z')) << 2 << qint64(100)
        << qsizetype(header.size() + 208) << PlistXml::Truncation::output
        << u"<string>"_s + QString(200, u'z');
    // 228 bytes make four base64 lines of 76 characters. The limit has room for the 7 characters
    // of the tag line, two lines of 77 with their line ends, and 20 more that stay unused.
    QTest::newRow("output: data stops at a line")
        << onlyObject("\x4f\x10\xe4"_ba + QByteArray(228, '\0')) << 2 << qint64(100)
        << qsizetype(header.size() + 7 + 77 * 2 + 20) << PlistXml::Truncation::output
        << u"<data>\n"_s + (QString(76, u'A') + u'\n').repeated(2);
}

void TestPlistXml::limitsStopTheWalk() {
    QFETCH(QByteArray, plist);
    QFETCH(int, depth);
    QFETCH(qint64, values);
    QFETCH(qsizetype, output);
    QFETCH(PlistXml::Truncation, truncation);
    QFETCH(QString, body);

    const auto document = PlistXml::fromBinary(plist, {depth, values, output});
    QVERIFY(document);
    QCOMPARE(document->truncation, truncation);
    QVERIFY(document->text.size() <= output);
    // A truncated text gets no closing tags and is compared in full. For an untruncated one the
    // end is enough, as values() compares that tree completely.
    if (truncation == PlistXml::Truncation::none)
        QVERIFY(document->text.endsWith(u"</array>\n</plist>\n"));
    else
        QCOMPARE(document->text, header + body);
}

void TestPlistXml::unwritableListsGiveNoDocument_data() {
    QTest::addColumn<QByteArray>("plist");
    QTest::newRow("not a property list") << "bplist00 and then nothing of the kind"_ba;
    // Objects 0 and 1 refer to each other, so following the references would not end.
    QTest::newRow("array inside itself") << rawPlist({"\xa1\x01"_ba, "\xa1\x00"_ba});
    // The one entry has object 1 as its key and object 0, the dictionary itself, as its value.
    QTest::newRow("dictionary inside itself") << rawPlist({"\xd1\x01\x00"_ba, "\x51k"_ba});
    QTest::newRow("number as a key") << rawPlist({"\xd1\x01\x01"_ba, "\x10\x05"_ba});
    QTest::newRow("reference past the objects") << rawPlist({"\xa1\x07"_ba});
    QTest::newRow("null") << onlyObject(QByteArray(1, '\0'));
    QTest::newRow("fill byte") << onlyObject("\x0f"_ba);
    QTest::newRow("one-byte real") << onlyObject("\x20\x01"_ba);
    QTest::newRow("unknown marker") << onlyObject("\x70"_ba);
    QTest::newRow("UID of 9 bytes") << onlyObject("\x88"_ba + QByteArray(9, '\1'));
    // The count is 2^63 - 1, so adding to it or multiplying it can overflow a signed 64-bit
    // integer.
    QTest::newRow("count beyond the file")
        << onlyObject("\xaf\x13\x7f\xff\xff\xff\xff\xff\xff\xff"_ba);
    // The count claims 2147483647 bytes, and the object ends right after it.
    QTest::newRow("data beyond the file") << onlyObject("\x4f\x12\x7f\xff\xff\xff"_ba);
}

void TestPlistXml::unwritableListsGiveNoDocument() {
    QFETCH(QByteArray, plist);
    QVERIFY(!PlistXml::fromBinary(plist));
}

QTEST_APPLESS_MAIN(TestPlistXml)
#include "tst_plistxml.moc"
