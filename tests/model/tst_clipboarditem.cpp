/*
 * Checks how a ClipboardItem built from raw representations is classified, read as text, file URLs
 * or images, measured, named and previewed. The helpers at the top build the inputs:
 * representations, encoded images, and PNG, JPEG and TIFF headers patched byte by byte to state a
 * chosen resolution or orientation. Data slots put such inputs in table rows beside the expected
 * result, and the matching test slot builds an item through clip() and compares one or two of its
 * answers. The tests share no mutable state, so their order does not matter.
 */
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QTest>
#include <QtEndian>

using namespace Qt::StringLiterals;

using Reps = QList<Representation>;
using OptionalText = std::optional<QString>;
using OptionalSize = std::optional<QSize>;

// Table columns hold these types as meta-types; QTest::addColumn and QFETCH look them up by type,
// so a type used as a column has to be known to Qt's meta-type system.
Q_DECLARE_METATYPE(Kind)
Q_DECLARE_METATYPE(OptionalText)
Q_DECLARE_METATYPE(OptionalSize)

namespace {

// An inch is 0.0254 m. The result is a whole number, so a resolution does not survive exactly: 72
// dpi gives 2834.6, stored as 2835, and 144 dpi gives 5669.3, stored as 5669.
int dotsPerMetre(double dotsPerInch) {
    return qRound(dotsPerInch / 0.0254);
}

// Qt writes the image's resolution into PNG (pHYs) and JPEG (JFIF) files.
QByteArray encodedImage(int width, int height, const char *format, double dpiX = 72,
                        double dpiY = 0) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    image.setDotsPerMeterX(dotsPerMetre(dpiX));
    // A dpiY of 0, the default, means the same resolution both ways.
    image.setDotsPerMeterY(dotsPerMetre(dpiY > 0 ? dpiY : dpiX));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

Representation rep(QLatin1StringView type, const QByteArray &data, qint64 itemIndex = 0) {
    return Representation{itemIndex, type, data};
}

// Here the data may be left out, for tests that look only at the type; the one-byte default keeps
// the representation from being empty.
Representation rep(const QString &type, const QByteArray &data = "x", qint64 itemIndex = 0) {
    return Representation{itemIndex, type, data};
}

ClipboardItem clip(const Reps &reps) {
    return ClipboardItem::make(reps, 0);
}

// The byte E9 opens a three-byte UTF-8 sequence and nothing follows it, so strict decoding must
// fail.
const QByteArray invalidUtf8("caf\xe9");

QByteArray bigEndian32(quint32 value) {
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// The PNG with its pHYs chunk replaced by `physData` (no chunk when empty).
QByteArray withPhysicalSize(const QByteArray &png, const QByteArray &physData) {
    // A PNG chunk is a 4-byte length, a 4-byte type, the data and a 4-byte CRC, so the chunk
    // starts 4 bytes before its type name. The input must contain a pHYs chunk, which
    // encodedImage() provides by setting a resolution.
    const qsizetype phys = png.indexOf("pHYs") - 4;
    // Skips 12 bytes of length, type and CRC plus the 9 data bytes of pHYs: two 4-byte densities
    // and a unit byte.
    QByteArray out = png.left(phys) + png.mid(phys + 12 + 9);
    if (!physData.isEmpty()) {
        const QByteArray chunk = bigEndian32(quint32(physData.size())) + "pHYs" + physData +
                                 bigEndian32(0); // readers of the size do not check CRCs
        // Goes back where the old chunk stood, which keeps it ahead of the image data, as the
        // format demands of pHYs.
        out.insert(phys, chunk);
    }
    return out;
}

// A JPEG with its JFIF density set to `units` (0 aspect ratio, 1 per inch, 2 per cm) and
// `density`, and the EXIF block `exif` (a TIFF structure) after it when given.
QByteArray jpegWith(int width, int height, quint8 units, quint16 density,
                    const QByteArray &exif = {}) {
    QByteArray jpeg = encodedImage(width, height, "JPEG");
    const qsizetype jfif = jpeg.indexOf("JFIF");
    // After "JFIF" come a NUL and two version bytes, so the unit byte is at offset 7 and the two
    // 16-bit densities are at 8 and 10, high byte first.
    jpeg[jfif + 7] = char(units);
    qToBigEndian(density, jpeg.data() + jfif + 8);
    qToBigEndian(density, jpeg.data() + jfif + 10);
    if (!exif.isEmpty()) {
        // The length is passed explicitly because the identifier ends in two NUL bytes, which a
        // plain C string would lose.
        const QByteArray payload = QByteArray("Exif\0\0", 6) + exif;
        QByteArray segment("\xFF\xE1");
        // A JPEG segment's length counts its own two bytes but not the marker, hence the + 2, and
        // is written high byte first.
        segment.append(char((payload.size() + 2) >> 8)).append(char((payload.size() + 2) & 0xFF));
        // The marker of the JFIF segment starts 4 bytes before its name. Adding 2 for the marker
        // and 16 for the length field and its contents gives the segment's end, offset 20 when the
        // segment directly follows the two SOI bytes.
        jpeg.insert(jfif - 4 + 2 + 16, segment + payload); // after SOI and the JFIF segment
    }
    return jpeg;
}

// Tests fill this by position, so the order of the fields matters: {200, 100, 144, 1, 2, 0} is 200
// × 100 pixels at 144/1 per inch without an orientation tag.
struct TiffTags {
    quint32 width = 0;
    quint32 height = 0;
    quint32 resolutionNumerator = 0; // 0: no resolution tags
    quint32 resolutionDenominator = 1;
    quint16 resolutionUnit = 0; // 0: no unit tag
    quint16 orientation = 0;    // 0: no orientation tag
};

// A TIFF header and first directory with the given tags (enough for a header reader; no
// pixel data), little- or big-endian.
QByteArray tiff(const TiffTags &tags, bool bigEndian = false) {
    // "MM" marks high byte first and "II" low byte first; u16 and u32 below must follow the same
    // choice for the file to be readable.
    QByteArray out(bigEndian ? "MM" : "II");
    const auto u16 = [&](quint16 v) {
        char b[2];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 2);
    };
    const auto u32 = [&](quint32 v) {
        char b[4];
        bigEndian ? qToBigEndian(v, b) : qToLittleEndian(v, b);
        out.append(b, 4);
    };
    struct Entry {
        quint16 tag, type;
        quint32 value;
    };
    // Width is stored as a long (type 4) and height as a short (type 3), so a reader has to handle
    // both. The entries are appended in ascending tag order, which TIFF requires.
    QList<Entry> entries{{256, 4, tags.width}, {257, 3, tags.height}};
    if (tags.orientation)
        entries.append({274, 3, tags.orientation});
    const bool resolution = tags.resolutionNumerator != 0;
    // Type 5 is a rational, which does not fit in an entry's four value bytes. The 0 is a
    // placeholder; the loop below writes the offset of the number instead.
    if (resolution)
        entries.append({282, 5, 0}), entries.append({283, 5, 0});
    if (tags.resolutionUnit)
        entries.append({296, 3, tags.resolutionUnit});
    u16(42);
    // The directory follows the 8-byte header directly.
    u32(8);
    u16(quint16(entries.size()));
    // Offset of the first byte after the directory: header, entry count, 12 bytes per entry and
    // the next-directory offset. With five entries that is 8 + 2 + 60 + 4 = 74. A change to what
    // is written before the rational must be matched here.
    const quint32 rationals = quint32(8 + 2 + entries.size() * 12 + 4);
    for (const Entry &entry : entries) {
        u16(entry.tag);
        u16(entry.type);
        // The number of values in the entry.
        u32(1);
        const quint32 value = entry.type == 5 ? rationals : entry.value;
        if (entry.type == 3 && bigEndian) {
            u16(quint16(value)); // a short sits in the first two bytes of the field
            u16(0);
        } else {
            // In little-endian order a short written as 32 bits already has its two bytes first,
            // so only the big-endian case needs the split above.
            u32(value);
        }
    }
    u32(0); // no next directory
    // Written once: both resolution entries point at this same numerator and denominator, so the
    // horizontal and vertical resolutions are equal.
    if (resolution) {
        u32(tags.resolutionNumerator);
        u32(tags.resolutionDenominator);
    }
    return out;
}

// A fixture that cannot be opened ends the whole program through qFatal, so callers never get
// empty bytes in place of a missing file.
QByteArray testData(const char *name) {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

} // namespace

namespace PT = PasteboardTypes;

// QTest calls a slot ending in _data to fill a table, then runs the slot of the same name without
// that ending once per row. The column names and types declared in the one must match the QFETCH
// lines of the other.
class TestClipboardItem : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void classifies_data();
    void classifies();
    void readsPlainText_data();
    void readsPlainText();
    void dataIsTheFirstOfItsType();
    void readsFileUrlsInOrderSkippingInvalid();
    void decodesTheFirstImageInTypeOrder_data();
    void decodesTheFirstImageInTypeOrder();
    void measuresImagesFromTheirHeaders_data();
    void measuresImagesFromTheirHeaders();
    void picksTheInterestingType_data();
    void picksTheInterestingType();
    void trimsTheCustomName_data();
    void trimsTheCustomName();
    void displayNameFallsBackToPreview();
    void previews_data();
    void previews();
    void countsTotalBytes();
    void listsImageTypes();
};

// The rows fix an order of precedence that does not depend on the order of the representations:
// finale, then file, image, rich text and plain text, with other for what remains.
void TestClipboardItem::classifies_data() {
    QTest::addColumn<Reps>("reps");
    QTest::addColumn<Kind>("kind");

    const auto plain = rep(PT::plainText, "text");
    QTest::newRow("finale clip") << Reps{rep(PT::finaleClip, "ENIGMA")} << Kind::finale;
    QTest::newRow("legacy finale clip") << Reps{rep(PT::legacyFinaleClip, "E")} << Kind::finale;
    QTest::newRow("finale with plain text")
        << Reps{plain, rep(PT::finaleClip, "E", 1)} << Kind::finale;
    QTest::newRow("finale beats file and image")
        << Reps{rep(PT::fileUrl, "file:///a"), rep(PT::png, "P"), rep(PT::legacyFinaleClip, "E")}
        << Kind::finale;
    QTest::newRow("file url") << Reps{rep(PT::fileUrl, "file:///a")} << Kind::file;
    QTest::newRow("file with image")
        << Reps{rep(PT::png, "P"), rep(PT::fileUrl, "file:///a")} << Kind::file;
    QTest::newRow("image") << Reps{rep(PT::tiff, "T")} << Kind::image;
    QTest::newRow("image with plain text") << Reps{plain, rep(PT::heic, "H")} << Kind::image;
    // HTML makes an item rich text only beside plain text; alone it is other, whereas RTF alone is
    // enough for rich text.
    QTest::newRow("html only is other") << Reps{rep(PT::html, "<b>x</b>")} << Kind::other;
    QTest::newRow("unknown type") << Reps{rep(u"com.example.custom"_s)} << Kind::other;
    QTest::newRow("no representations") << Reps{} << Kind::other;
    QTest::newRow("rtf only") << Reps{rep(PT::rtf, "{\\rtf1 x}")} << Kind::richText;
    QTest::newRow("plain with rtf") << Reps{plain, rep(PT::rtf, "{\\rtf1 x}")} << Kind::richText;
    QTest::newRow("plain with html") << Reps{plain, rep(PT::html, "<b>x</b>")} << Kind::richText;
    QTest::newRow("plain only") << Reps{plain} << Kind::text;
    QTest::newRow("plain with unknown types")
        << Reps{rep(u"dyn.ah62d4rv4gu8y"_s), plain, rep(PT::internalMarker, "")} << Kind::text;
}

void TestClipboardItem::classifies() {
    QFETCH(Reps, reps);
    QFETCH(Kind, kind);
    QCOMPARE(clip(reps).kind(), kind);
}

// Plain text is tried first, then RTF, then HTML. A representation that cannot be decoded is
// passed over, not treated as empty text.
void TestClipboardItem::readsPlainText_data() {
    QTest::addColumn<Reps>("reps");
    QTest::addColumn<OptionalText>("text");

    const auto rtf = rep(PT::rtf, "{\\rtf1 from\\par rtf}");
    const auto html = rep(PT::html, "<p>from <b>html</b></p>");
    QTest::newRow("utf-8 plain text")
        << Reps{rep(PT::plainText, "caf\xc3\xa9")} << OptionalText(u"café"_s);
    // The expected value is an optional that holds an empty string, which differs from one that
    // holds nothing: empty plain text is an answer and must stop the search before the RTF.
    QTest::newRow("empty plain text counts")
        << Reps{rep(PT::plainText, ""), rtf} << OptionalText(QString());
    QTest::newRow("plain text wins over rtf")
        << Reps{rtf, rep(PT::plainText, "plain")} << OptionalText(u"plain"_s);
    QTest::newRow("first plain text wins")
        << Reps{rep(PT::plainText, "one"), rep(PT::plainText, "two", 1)} << OptionalText(u"one"_s);
    QTest::newRow("invalid utf-8 falls through to rtf")
        << Reps{rep(PT::plainText, invalidUtf8), rtf, html} << OptionalText(u"from\nrtf"_s);
    // The RTF lacks its closing brace, so it counts as unparsable. HTML is then returned as it
    // stands, tags included.
    QTest::newRow("unparsable rtf falls through to raw html")
        << Reps{rep(PT::plainText, invalidUtf8), rep(PT::rtf, "{\\rtf1 open"), html}
        << OptionalText(u"<p>from <b>html</b></p>"_s);
    QTest::newRow("invalid utf-8 html gives nothing")
        << Reps{rep(PT::html, invalidUtf8)} << OptionalText();
    QTest::newRow("no text types") << Reps{rep(PT::png, "P")} << OptionalText();
}

void TestClipboardItem::readsPlainText() {
    QFETCH(Reps, reps);
    QFETCH(OptionalText, text);
    QCOMPARE(clip(reps).plainText(), text);
}

void TestClipboardItem::dataIsTheFirstOfItsType() {
    const ClipboardItem item =
        clip({rep(PT::html, "h"), rep(PT::plainText, "first"), rep(PT::plainText, "second", 1)});
    QCOMPARE(item.data(PT::plainText), std::optional<QByteArray>("first"));
    // The type can also be given as an ordinary string with the same characters as the constant.
    QCOMPARE(item.data(u"public.utf8-plain-text"_s), std::optional<QByteArray>("first"));
    QCOMPARE(item.data(PT::rtf), std::nullopt);
    // One letter short of a type that is present: types are compared whole, not by prefix.
    QCOMPARE(item.data(u"public.utf8-plain-tex"_s), std::nullopt);
}

// Only representations of the file URL type count, so the plain text that looks like a URL is
// ignored. The malformed escape %zz, the empty value and the text without a scheme are dropped,
// and the two that remain keep their order.
void TestClipboardItem::readsFileUrlsInOrderSkippingInvalid() {
    const ClipboardItem item = clip({
        rep(PT::fileUrl, "file:///tmp/b.txt", 0),
        rep(PT::plainText, "file:///tmp/not-a-file-url", 0),
        rep(PT::fileUrl, "file:///tmp/bad%zz", 1),
        rep(PT::fileUrl, "", 2),
        rep(PT::fileUrl, "file:///tmp/a%20dir/", 3),
        rep(PT::fileUrl, "not a url", 4),
    });
    const QList<QUrl> expected{QUrl(u"file:///tmp/b.txt"_s), QUrl(u"file:///tmp/a%20dir/"_s)};
    QCOMPARE(item.fileURLs(), expected);
}

void TestClipboardItem::decodesTheFirstImageInTypeOrder_data() {
    QTest::addColumn<Reps>("reps");
    QTest::addColumn<QSize>("size"); // invalid: no image

    const QByteArray png = encodedImage(4, 3, "PNG");
    const QByteArray jpeg = encodedImage(7, 5, "JPEG");
    // Qt reads GIF but does not write it: a 1×1 GIF89a, byte for byte.
    const QByteArray gif = QByteArray::fromHex("47494638396101000100800000ffffff00000021f904010000"
                                               "00002c00000000010001000002024401003b");
    QTest::newRow("png before jpeg whatever the rep order")
        << Reps{rep(PT::jpeg, jpeg), rep(PT::png, png)} << QSize(4, 3);
    QTest::newRow("undecodable png falls through to jpeg")
        << Reps{rep(PT::png, "not a png"), rep(PT::jpeg, jpeg)} << QSize(7, 5);
    QTest::newRow("undecodable tiff and jpeg fall through to gif")
        << Reps{rep(PT::gif, gif), rep(PT::tiff, "II*\0"), rep(PT::jpeg, "\xff\xd8")}
        << QSize(1, 1);
    // Twenty bytes are the 8-byte signature, the length and type of the header chunk and the
    // width; the height is already missing.
    QTest::newRow("nothing decodes") << Reps{rep(PT::png, png.left(20))} << QSize();
    QTest::newRow("image bytes under another type are not looked at")
        << Reps{rep(u"public.image"_s, png)} << QSize();
}

void TestClipboardItem::decodesTheFirstImageInTypeOrder() {
    QFETCH(Reps, reps);
    QFETCH(QSize, size);
    const ClipboardItem item = clip(reps);
    const std::optional<QImage> image = item.image();
    QCOMPARE(image.has_value(), size.isValid());
    // image() and imageSize() must agree on whether there is an image, although the second answers
    // in points.
    QCOMPARE(item.imageSize().has_value(), size.isValid());
    if (size.isValid()) {
        QCOMPARE(image->size(), size);
        // Points equal pixels in these rows because encodedImage() defaults to 72 dpi and the GIF
        // states no resolution. A row at 144 dpi would need separate expected sizes here.
        QCOMPARE(*item.imageSize(), size);
    }
}

// A size in points is pixels × 72 / dpi, rounded. Where the resolution is absent, has no absolute
// unit or is unusable, the pixel size is expected instead; damaged headers give no size at all.
void TestClipboardItem::measuresImagesFromTheirHeaders_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<OptionalSize>("size"); // in points where the image states a resolution

    const QByteArray png = encodedImage(200, 100, "PNG", 144);
    QTest::newRow("PNG at 144 dpi is half its pixel size") << png << OptionalSize(QSize(100, 50));
    // Shows why the result has to be rounded: 2835 dots per metre is 72.009 dpi, which makes 200
    // pixels 199.975 points. Cutting off the fraction would give 199.
    QTest::newRow("PNG at 72 dpi (2835 dots per metre) is its pixel size")
        << encodedImage(200, 100, "PNG", 72) << OptionalSize(QSize(200, 100));
    QTest::newRow("PNG at 96 dpi")
        << encodedImage(200, 100, "PNG", 96) << OptionalSize(QSize(150, 75));
    // The two directions are scaled separately: 200 pixels at 144 dpi become 100 points, while 100
    // pixels at 72 dpi stay 100.
    QTest::newRow("PNG with other horizontal and vertical resolutions")
        << encodedImage(200, 100, "PNG", 144, 72) << OptionalSize(QSize(100, 100));
    QTest::newRow("PNG that states no resolution is measured in pixels")
        << withPhysicalSize(png, {}) << OptionalSize(QSize(200, 100));
    // A final unit byte of 0 means the densities 1 and 2 are only a ratio.
    QTest::newRow("PNG that states only an aspect ratio is measured in pixels")
        << withPhysicalSize(png, bigEndian32(1) + bigEndian32(2) + QByteArray(1, '\0'))
        << OptionalSize(QSize(200, 100));
    // The unit byte 1 means per metre. One dot per metre is 0.0254 dpi, which would make 200
    // pixels about 567,000 points wide.
    QTest::newRow("PNG resolution too small to use")
        << withPhysicalSize(png, bigEndian32(1) + bigEndian32(1) + QByteArray(1, '\1'))
        << OptionalSize(QSize(200, 100));
    QTest::newRow("PNG whose text chunk claims 1 GiB")
        << testData("png-text-chunk-claims-1gib.png") << OptionalSize();
    QTest::newRow("PNG cut inside its header") << png.left(20) << OptionalSize();
    // The dimensions and the resolution are intact here, but the file ends before the IDAT chunk
    // begins, and no size is expected.
    QTest::newRow("PNG cut before its image data")
        << png.left(png.indexOf("IDAT") - 4) << OptionalSize();

    QTest::newRow("JPEG at 144 dpi (JFIF)")
        << encodedImage(300, 150, "JPEG", 144) << OptionalSize(QSize(150, 75));
    // Unit 2 is per centimetre: 118 × 2.54 = 299.72 dpi, so 600 pixels give 144.1 points, rounded
    // to 144.
    QTest::newRow("JPEG at 118 dots per centimetre is 300 dpi")
        << jpegWith(600, 300, 2, 118) << OptionalSize(QSize(144, 72));
    // Width and height are 0 because the JPEG's own frame gives them; only 300/1 per inch matters.
    // Big-endian order also tests that byte order inside EXIF.
    const QByteArray exif300 = tiff({0, 0, 300, 1, 2, 0}, true);
    QTest::newRow("JPEG whose JFIF states only an aspect ratio takes EXIF's resolution")
        << jpegWith(600, 300, 0, 1, exif300) << OptionalSize(QSize(144, 72));
    QTest::newRow("JPEG whose JFIF states a resolution keeps it over EXIF's")
        << jpegWith(600, 300, 1, 72, exif300) << OptionalSize(QSize(600, 300));
    // Orientation 6 shows the image turned by a quarter, so width and height change places. This
    // EXIF block has no resolution tags.
    QTest::newRow("JPEG turned a quarter by its EXIF orientation")
        << jpegWith(200, 100, 1, 72, tiff({0, 0, 0, 1, 0, 6})) << OptionalSize(QSize(100, 200));
    QTest::newRow("JPEG without a frame header")
        << QByteArray("\xFF\xD8\xFF\xD9", 4) << OptionalSize();
    // The first 20 bytes are SOI and the JFIF segment, so cutting at 30 leaves the next segment
    // with a length that reaches past the data.
    QTest::newRow("JPEG segment running past the end")
        << encodedImage(30, 20, "JPEG").left(30) << OptionalSize();

    QTest::newRow("TIFF at 144 dpi")
        << tiff({200, 100, 144, 1, 2, 0}) << OptionalSize(QSize(100, 50));
    // The resolution is 288/2 = 144, so numerator and denominator must both be used. Without a
    // unit tag, TIFF's default unit is the inch.
    QTest::newRow("big-endian TIFF at 144 dpi, the unit left at its default")
        << tiff({200, 100, 288, 2, 0, 0}, true) << OptionalSize(QSize(100, 50));
    QTest::newRow("TIFF in dots per centimetre")
        << tiff({600, 300, 118, 1, 3, 0}) << OptionalSize(QSize(144, 72));
    // Unit 1 means no absolute unit, so the 144 must not be used for scaling.
    QTest::newRow("TIFF without resolution unit is measured in pixels")
        << tiff({200, 100, 144, 1, 1, 0}) << OptionalSize(QSize(200, 100));
    QTest::newRow("TIFF without resolution tags")
        << tiff({200, 100, 0, 1, 0, 0}) << OptionalSize(QSize(200, 100));
    QTest::newRow("TIFF turned a quarter")
        << tiff({200, 100, 0, 1, 0, 8}) << OptionalSize(QSize(100, 200));
    // Bytes 4 to 7 hold the offset of the first directory. 1 << 20 points a megabyte into a file
    // of 38 bytes.
    QByteArray directoryOutside = tiff({200, 100});
    qToLittleEndian<quint32>(1 << 20, directoryOutside.data() + 4);
    QTest::newRow("TIFF directory outside the file") << directoryOutside << OptionalSize();

    // The bytes 0a00 and 0500 are the width 10 and height 5, low byte first. No frame follows, so
    // the size can come only from the header.
    QTest::newRow("GIF states no resolution")
        << QByteArray::fromHex("4749463839610a0005008000") << OptionalSize(QSize(10, 5));
    QTest::newRow("GIF of no width")
        << QByteArray::fromHex("47494638396100000500800000") << OptionalSize();
    QTest::newRow("bytes of no known format") << QByteArray("BM not an image") << OptionalSize();
}

void TestClipboardItem::measuresImagesFromTheirHeaders() {
    QFETCH(QByteArray, bytes);
    QFETCH(OptionalSize, size);
    // The bytes are labelled as PNG whatever they are, so JPEG, TIFF and GIF rows pass only if the
    // format is recognised from the data and not from the declared type.
    const ClipboardItem item = clip({rep(PT::png, bytes)});
    QCOMPARE(item.imageSize(), size);
    // The preview must show the same size in points as imageSize(), and the bare word when there
    // is none.
    const QString preview =
        size ? u"Image · %1×%2"_s.arg(size->width()).arg(size->height()) : u"Image"_s;
    QCOMPARE(item.previewText(), preview);
}

void TestClipboardItem::picksTheInterestingType_data() {
    QTest::addColumn<Reps>("reps");
    QTest::addColumn<OptionalText>("type");

    const QString marker = PT::internalMarker;
    QTest::newRow("first type") << Reps{rep(u"a.b"_s), rep(u"c.d"_s)} << OptionalText(u"a.b"_s);
    QTest::newRow("dynamic types and marker are skipped")
        << Reps{rep(u"dyn.ah62"_s), rep(marker), rep(u"com.example.x"_s)}
        << OptionalText(u"com.example.x"_s);
    // When nothing would be left after skipping, the first type is used all the same; only an item
    // without representations has no interesting type.
    QTest::newRow("only dynamic types and marker: the first")
        << Reps{rep(marker), rep(u"dyn.ah62"_s)} << OptionalText(marker);
    QTest::newRow("prefix must begin the type")
        << Reps{rep(u"dyn.a"_s), rep(u"x.dyn.b"_s)} << OptionalText(u"x.dyn.b"_s);
    QTest::newRow("no representations") << Reps{} << OptionalText();
}

void TestClipboardItem::picksTheInterestingType() {
    QFETCH(Reps, reps);
    QFETCH(OptionalText, type);
    QCOMPARE(clip(reps).interestingType(), type);
}

void TestClipboardItem::trimsTheCustomName_data() {
    QTest::addColumn<OptionalText>("customName");
    QTest::addColumn<OptionalText>("trimmedName");

    QTest::newRow("absent") << OptionalText() << OptionalText();
    QTest::newRow("three spaces") << OptionalText(u"   "_s) << OptionalText();
    QTest::newRow("line breaks and tabs") << OptionalText(u"\n\t\r\n"_s) << OptionalText();
    // The ideographic space in front and the no-break space at the end count as white space. The
    // double space inside the name stays, unlike in a preview, where runs collapse.
    QTest::newRow("surrounding white space")
        << OptionalText(u" \u3000My  clip\u00A0\n"_s) << OptionalText(u"My  clip"_s);
    QTest::newRow("plain name") << OptionalText(u"Name"_s) << OptionalText(u"Name"_s);
}

void TestClipboardItem::trimsTheCustomName() {
    QFETCH(OptionalText, customName);
    QFETCH(OptionalText, trimmedName);
    ClipboardItem item = clip({rep(PT::plainText, "body")});
    item.customName = customName;
    QCOMPARE(item.trimmedName(), trimmedName);
    // A name that trims to nothing makes displayName() show the preview, which is "body" for this
    // item.
    QCOMPARE(item.displayName(), trimmedName.value_or(u"body"_s));
}

// A name of spaces counts as no name. The preview that replaces it is tidied too: its ends are
// trimmed, and the line break with the space after it becomes one space.
void TestClipboardItem::displayNameFallsBackToPreview() {
    ClipboardItem item = clip({rep(PT::plainText, "  some\n text ")});
    item.customName = u"   "_s;
    QCOMPARE(item.displayName(), u"some text"_s);
}

void TestClipboardItem::previews_data() {
    QTest::addColumn<Reps>("reps");
    QTest::addColumn<QString>("preview");

    const auto text = [](const QString &value) { return Reps{rep(PT::plainText, value.toUtf8())}; };
    // Three emoji and two joiners: eight UTF-16 units that are seen as one character.
    const QString family = u"👨\u200D👩\u200D👧"_s;
    const QString accented = u"e\u0301"_s;

    QTest::newRow("white space runs collapse and ends trim")
        << text(u"  one \n\n two\t\tthree \r\n"_s) << u"one two three"_s;
    QTest::newRow("unicode spaces and line breaks collapse")
        << text(u"a\u00A0\u2028\u3000b\u2029\u000Bc\u0085d"_s) << u"a b c d"_s;
    QTest::newRow("only white space") << text(u" \n\t \u2003"_s) << u"(empty text)"_s;
    QTest::newRow("empty text") << text(QString()) << u"(empty text)"_s;
    QTest::newRow("no text at all")
        << Reps{rep(PT::plainText, invalidUtf8), rep(PT::rtf, "not rtf")} << u"(empty text)"_s;
    QTest::newRow("300 characters keep the first 240")
        << text(QString(300, u'x')) << QString(240, u'x');
    // White space collapses before the text is cut: "ab \n " becomes "ab ", three characters, and
    // 240 / 3 = 80 repeats. The expected text ends in a space, so the result is not trimmed again
    // after the cut.
    QTest::newRow("long text with white space runs")
        << text(u"ab \n "_s.repeated(2000)) << u"ab "_s.repeated(80);
    // The limit of 240 counts visible characters, here 240 × 8 = 1920 UTF-16 units. Cutting by
    // units would keep 30 families.
    QTest::newRow("emoji joined by ZWJ count as one character")
        << text(family.repeated(300)) << family.repeated(240);
    QTest::newRow("combining marks count with their base")
        << text(accented.repeated(300)) << accented.repeated(240);
    QTest::newRow("rich text previews from the plain text, not the rtf")
        << Reps{rep(PT::rtf, "{\\rtf1 from rtf}"), rep(PT::plainText, "from plain")}
        << u"from plain"_s;
    QTest::newRow("rtf only") << Reps{rep(PT::rtf, "{\\rtf1 one\\par\\par two}")} << u"one two"_s;
    QTest::newRow("decodable image")
        << Reps{rep(PT::png, encodedImage(40, 30, "PNG"))} << u"Image · 40×30"_s;
    QTest::newRow("undecodable image") << Reps{rep(PT::png, "garbage")} << u"Image"_s;
    // The trailing slash of a folder is ignored, %20 is decoded, and the root, which has no last
    // component, appears as a slash.
    QTest::newRow("files by last path component")
        << Reps{rep(PT::fileUrl, "file:///home/u/Report.pdf"),
                rep(PT::fileUrl, "file:///tmp/My%20Folder/", 1), rep(PT::fileUrl, "file:///", 2)}
        << u"Report.pdf  ·  My Folder  ·  /"_s;
    QTest::newRow("file without valid url") << Reps{rep(PT::fileUrl, "not a url")} << u"(file)"_s;
    // Captured from a file manager that ends its uri-list with a NUL, before the reader
    // left it out.
    QTest::newRow("file url ending in the NUL of its list")
        << Reps{rep(PT::fileUrl, "file:///tmp/alpha.txt"),
                rep(PT::fileUrl, QByteArray("file:///tmp/gamma%20one.png") + '\0', 1)}
        << u"alpha.txt  ·  gamma one.png"_s;
    QTest::newRow("finale") << Reps{rep(PT::finaleClip, "E"), rep(PT::plainText, "t")}
                            << u"♪ Finale music clip"_s;
    QTest::newRow("other shows the interesting type")
        << Reps{rep(u"dyn.ah62"_s), rep(u"com.example.custom"_s)} << u"⟨com.example.custom⟩"_s;
    // The item is of kind other, so its type is shown and the markup is not, although plainText()
    // would return it.
    QTest::newRow("html only") << Reps{rep(PT::html, "<b>x</b>")} << u"⟨public.html⟩"_s;
    QTest::newRow("no representations") << Reps{} << u"⟨unknown payload⟩"_s;
}

void TestClipboardItem::previews() {
    QFETCH(Reps, reps);
    QFETCH(QString, preview);
    QCOMPARE(clip(reps).previewText(), preview);
}

// The total is the sum over the representations across item indexes: 3 + 0 + 1000.
void TestClipboardItem::countsTotalBytes() {
    QCOMPARE(clip({}).totalBytes(), qint64(0));
    QCOMPARE(
        clip({rep(PT::plainText, "abc"), rep(PT::html, ""), rep(PT::png, QByteArray(1000, 'p'), 1)})
            .totalBytes(),
        qint64(1003));
}

void TestClipboardItem::listsImageTypes() {
    // The names are written out instead of taken from PasteboardTypes, so a changed constant makes
    // this fail. A set has no order, so the order of decoding is not checked here.
    const QSet<QString> expected{u"public.png"_s, u"public.tiff"_s, u"public.jpeg"_s,
                                 u"com.compuserve.gif"_s, u"public.heic"_s};
    QCOMPARE(ClipboardItem::imageTypes(), expected);
}

// Supplies main(). The .moc file included after it is needed because the class with Q_OBJECT is
// defined in a .cpp file, and it must come after that class.
QTEST_MAIN(TestClipboardItem)
#include "tst_clipboarditem.moc"
