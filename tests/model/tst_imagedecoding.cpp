/*
 * Checks that ImageDecoding refuses images that are damaged or claim too much, and that it
 * decodes, crops, fits and measures the others correctly. The helpers make images in memory,
 * including PNG files assembled chunk by chunk with valid checksums so that they can claim any
 * dimensions; further inputs come from fixture files. Table rows pass these bytes to the functions
 * under test, which answer with an empty optional on refusal. The memory test depends on running
 * first, because it reads the peak of the whole process.
 */
#include "model/ImageDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QTest>
#include <QtEndian>

#include <sys/resource.h>

namespace {

QByteArray encoded(const QImage &image, const char *format) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

QByteArray filled(int width, int height, const char *format) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return encoded(image, format);
}

// A JPEG whose pixels are stored width × height, shown turned by a quarter (EXIF
// orientation 6).
QByteArray storedTurned(int width, int height) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    // Has to be set before write(): the pixels are stored as given, and the turn is recorded only
    // as metadata.
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QImage stored(width, height, QImage::Format_RGB32);
    stored.fill(Qt::darkCyan);
    writer.write(stored);
    return bytes;
}

// Three vertical bands, red, green and blue: a thumbnail cut around the centre is green.
QByteArray bands(int width, int height, const char *format) {
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 3, height, Qt::red);
    // The middle band takes what the division leaves over: a width of 100 splits into 33, 34 and
    // 33. Together the bands cover the whole image, which matters because a new QImage starts with
    // undefined pixels.
    painter.fillRect(width / 3, 0, width - 2 * (width / 3), height, Qt::green);
    painter.fillRect(width - width / 3, 0, width / 3, height, Qt::blue);
    painter.end();
    return encoded(image, format);
}

// The CRC-32 that PNG chunks end with (the PNG library checks it on critical chunks).
quint32 crc32(const QByteArray &bytes) {
    quint32 crc = 0xFFFFFFFF;
    for (const char byte : bytes) {
        // Without the cast, a byte such as 0x89 could be a negative char and would flip the upper
        // 24 bits as well.
        crc ^= quint8(byte);
        // Takes one bit per step. 0u - (crc & 1) is all ones when the lowest bit is set and zero
        // otherwise, so the constant is applied only for a set bit, without a branch.
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320 & (0u - (crc & 1)));
    }
    return ~crc;
}

QByteArray chunk(const QByteArray &type, const QByteArray &data) {
    QByteArray out(4, Qt::Uninitialized);
    // The length counts the data alone, whereas the CRC below covers type and data but not the
    // length. An empty IEND chunk is therefore 12 bytes with a length of 0.
    qToBigEndian(quint32(data.size()), out.data());
    out += type + data;
    QByteArray crc(4, Qt::Uninitialized);
    qToBigEndian(crc32(type + data), crc.data());
    return out + crc;
}

// A valid PNG that claims width × height pixels and holds the compressed rows of only
// one: a decoder that trusts the dimensions allocates the whole image first.
QByteArray pngClaiming(quint32 width, quint32 height) {
    // The last three bytes stay 0: standard compression, standard filtering and no interlacing.
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bit depth
    header[9] = 2; // RGB
    // A row is one filter byte and three bytes per pixel. For 2000 × 1 that is 6001 bytes, the
    // full image; taller images get at most four rows, so the file stays small whatever height it
    // claims.
    const QByteArray rows(qsizetype(1 + 3 * width) * std::min<quint32>(height, 4), '\0');
    // qCompress puts a 4-byte size of its own before the zlib stream. PNG expects the bare stream,
    // so mid(4) removes it.
    return QByteArray("\x89PNG\r\n\x1A\n", 8) + chunk("IHDR", header) +
           chunk("IDAT", qCompress(rows).mid(4)) + chunk("IEND", {});
}

QByteArray testData(const char *name) {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/") + QLatin1String(name));
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

// The highest resident memory of the process so far, which never goes down; ru_maxrss is taken as
// KiB, the unit Linux uses.
qint64 peakResidentMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

} // namespace

class TestImageDecoding : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs slots in the order they are declared, so this one has to stay at the top. An
    // earlier test that decoded a large image would already have raised the peak and could hide
    // the growth measured here.
    void hostilePngCostsNoMemory();
    void refusesWhatWouldCostTooMuch_data();
    void refusesWhatWouldCostTooMuch();
    void decodesWholeImages_data();
    void decodesWholeImages();
    void thumbnailsCoverTheirSquare_data();
    void thumbnailsCoverTheirSquare();
    void thumbnailsKeepTheCentre_data();
    void thumbnailsKeepTheCentre();
    void fittedImagesKeepTheirShape_data();
    void fittedImagesKeepTheirShape();
    void uprightSizeFromTheHeader_data();
    void uprightSizeFromTheHeader();
};

void TestImageDecoding::hostilePngCostsNoMemory() {
    // First in this program, so the peak it measures is its own. The PNG library reserves
    // what a chunk claims: handed to it, this 277-byte file costs 1 GB.
    const QByteArray hostile = testData("png-text-chunk-claims-1gib.png");
    // Read after the fixture is loaded, so only the three calls below count towards the growth.
    const qint64 before = peakResidentMiB();
    QVERIFY(!ImageDecoding::mayDecode(hostile));
    QCOMPARE(ImageDecoding::decode(hostile), std::nullopt);
    QCOMPARE(ImageDecoding::thumbnail(hostile, 64), std::nullopt);
    QVERIFY2(peakResidentMiB() - before < 64,
             qPrintable(QStringLiteral("peak grew by %1 MiB").arg(peakResidentMiB() - before)));
}

void TestImageDecoding::refusesWhatWouldCostTooMuch_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("mayDecode");

    const QByteArray png = filled(40, 30, "PNG");
    QTest::newRow("text chunk claiming 1 GiB before the image data")
        << testData("png-text-chunk-claims-1gib.png") << false;
    // Start of the end chunk, whose 4-byte length comes before its type.
    const qsizetype end = png.indexOf("IEND") - 4;
    QByteArray lateClaim = png.left(end);
    // 0x40000000 is 1 GiB, but only the 7 bytes of "Comment" and 40 more follow. The image data
    // before it is complete, so the check has to walk the chunks to the end of the file.
    lateClaim += QByteArray::fromHex("40000000") + "tEXt" + "Comment" + QByteArray(40, 'x');
    QTest::newRow("text chunk claiming 1 GiB after the image data") << lateClaim << false;
    QTest::newRow("cut inside the image data") << png.left(png.indexOf("IDAT") + 10) << false;
    QTest::newRow("without its end chunk") << png.left(end) << false;
    // mayDecode() accepts this one: the chunks are whole and their lengths true, so the dimensions
    // are not its concern. The refusal has to come from the decoding itself; at four bytes per
    // pixel the image would take 3.6 GB.
    QTest::newRow("30000 × 30000 pixels, beyond the allocation limit")
        << pngClaiming(30000, 30000) << true;
    QTest::newRow("empty") << QByteArray() << false;
}

// The three decoding functions must refuse on their own, whether or not the caller asked
// mayDecode() first.
void TestImageDecoding::refusesWhatWouldCostTooMuch() {
    QFETCH(QByteArray, bytes);
    QFETCH(bool, mayDecode);
    QCOMPARE(ImageDecoding::mayDecode(bytes), mayDecode);
    QCOMPARE(ImageDecoding::decode(bytes), std::nullopt);
    QCOMPARE(ImageDecoding::thumbnail(bytes, 64), std::nullopt);
    QCOMPARE(ImageDecoding::fitted(bytes, QSize(64, 64)), std::nullopt);
}

void TestImageDecoding::decodesWholeImages_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size");
    QTest::newRow("PNG") << filled(40, 30, "PNG") << QSize(40, 30);
    QTest::newRow("JPEG") << filled(41, 31, "JPEG") << QSize(41, 31);
    QTest::newRow("GIF") << QByteArray::fromHex("47494638396101000100800000ffffff00000021f904010000"
                                                "00002c00000000010001000002024401003b")
                         << QSize(1, 1);
    // Shows that pngClaiming() writes files that decode, so its 30000 × 30000 row above is refused
    // for its size and not for a malformed chunk.
    QTest::newRow("PNG of 2000 × 1 pixels") << pngClaiming(2000, 1) << QSize(2000, 1);
}

void TestImageDecoding::decodesWholeImages() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    const std::optional<QImage> image = ImageDecoding::decode(bytes);
    QVERIFY(image.has_value());
    QCOMPARE(image->size(), size);
}

// The image is scaled until its shorter side equals the edge, then cut to the square: 200 × 100 at
// 64 becomes 128 × 64 and loses 32 columns on either side. Images are never enlarged, so a result
// may be smaller than the square.
void TestImageDecoding::thumbnailsCoverTheirSquare_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("edge");
    QTest::addColumn<QSize>("size");
    QTest::newRow("large JPEG, scaled while decoding")
        << filled(4032, 3024, "JPEG") << 64 << QSize(64, 64);
    QTest::newRow("wide PNG") << filled(200, 100, "PNG") << 64 << QSize(64, 64);
    QTest::newRow("tall PNG") << filled(100, 300, "PNG") << 30 << QSize(30, 30);
    QTest::newRow("smaller than the square keeps its size")
        << filled(40, 30, "PNG") << 64 << QSize(40, 30);
    // The height of 10 is already below 64, so nothing is scaled and only the width is cut.
    QTest::newRow("long thin strip is cut, not stretched")
        << filled(1000, 10, "PNG") << 64 << QSize(64, 10);
    QTest::newRow("GIF whose screen is taller than its frame")
        << testData("gif-screen-taller-than-its-frame.gif") << 64 << QSize(64, 64);
    QTest::newRow("GIF of one pixel")
        << QByteArray::fromHex("47494638396101000100800000ffffff00000021f90401000000002c00000000010"
                               "001000002024401003b")
        << 64 << QSize(1, 1);
}

void TestImageDecoding::thumbnailsCoverTheirSquare() {
    QFETCH(QByteArray, bytes);
    QFETCH(int, edge);
    QFETCH(QSize, size);
    const std::optional<QImage> thumbnail = ImageDecoding::thumbnail(bytes, edge);
    QVERIFY(thumbnail.has_value());
    QCOMPARE(thumbnail->size(), size);
}

void TestImageDecoding::thumbnailsKeepTheCentre_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("PNG") << bands(300, 100, "PNG");
    QTest::newRow("JPEG") << bands(3000, 1000, "JPEG");
}

void TestImageDecoding::thumbnailsKeepTheCentre() {
    QFETCH(QByteArray, bytes);
    const std::optional<QImage> thumbnail = ImageDecoding::thumbnail(bytes, 30);
    QVERIFY(thumbnail.has_value());
    QCOMPARE(thumbnail->size(), QSize(30, 30));
    // The middle third of a 3:1 image fills the square: green from edge to edge.
    for (const QPoint at : {QPoint(1, 15), QPoint(15, 15), QPoint(28, 15)}) {
        const QColor colour = thumbnail->pixelColor(at);
        // The margins allow for the small colour errors of JPEG.
        QVERIFY2(colour.green() > 200 && colour.red() < 60 && colour.blue() < 60,
                 qPrintable(colour.name()));
    }
}

void TestImageDecoding::fittedImagesKeepTheirShape_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("bound");
    QTest::addColumn<QSize>("size");
    QTest::newRow("wide PNG") << filled(300, 100, "PNG") << QSize(120, 120) << QSize(120, 40);
    // The width decides: 3024 × 512 / 4032 = 384.
    QTest::newRow("large JPEG, scaled while decoding")
        << filled(4032, 3024, "JPEG") << QSize(512, 512) << QSize(512, 384);
    QTest::newRow("smaller than the bound keeps its size")
        << filled(40, 30, "PNG") << QSize(120, 120) << QSize(40, 30);
    // Upright it is 100 × 300: the bound applies to the image as it is shown.
    QByteArray sideways;
    QBuffer buffer(&sideways);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "JPEG");
    writer.setTransformation(QImageIOHandler::TransformationRotate90);
    QImage stored(300, 100, QImage::Format_RGB32);
    stored.fill(Qt::darkCyan);
    QVERIFY(writer.write(stored));
    // The upright width of 100 must shrink to 60, which takes 300 to 180. Fitting the stored 300 ×
    // 100 shape instead would give 60 × 20.
    QTest::newRow("JPEG stored turned by a quarter")
        << sideways << QSize(60, 300) << QSize(60, 180);
    // The height of 512 is the tighter bound for a square image, so the wider 2048 is not used up.
    QTest::newRow("PNG too large to decode whole")
        << testData("png-6000x6000-too-large-to-decode-whole.png") << QSize(2048, 512)
        << QSize(512, 512);
}

void TestImageDecoding::fittedImagesKeepTheirShape() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, bound);
    QFETCH(QSize, size);
    const std::optional<QImage> image = ImageDecoding::fitted(bytes, bound);
    QVERIFY(image.has_value());
    QCOMPARE(image->size(), size);
}

void TestImageDecoding::uprightSizeFromTheHeader_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QSize>("size"); // invalid: none
    QTest::newRow("PNG") << filled(40, 30, "PNG") << QSize(40, 30);
    QTest::newRow("JPEG stored turned by a quarter") << storedTurned(300, 100) << QSize(100, 300);
    // The size is still reported where a full decode would be refused, because no pixels are
    // needed for it.
    QTest::newRow("PNG too large to decode whole")
        << testData("png-6000x6000-too-large-to-decode-whole.png") << QSize(6000, 6000);
    QTest::newRow("text chunk claiming 1 GiB")
        << testData("png-text-chunk-claims-1gib.png") << QSize();
    QTest::newRow("not an image") << QByteArray("plain words") << QSize();
}

void TestImageDecoding::uprightSizeFromTheHeader() {
    QFETCH(QByteArray, bytes);
    QFETCH(QSize, size);
    // An invalid QSize in the table stands for no result. Both branches are given one optional
    // type because QCOMPARE needs matching types.
    QCOMPARE(ImageDecoding::uprightSize(bytes),
             size.isValid() ? std::optional<QSize>(size) : std::nullopt);
}

// No GUI application is created. That is enough for QImage and for filling rectangles with
// QPainter, but a helper that drew text would need QTEST_MAIN.
QTEST_GUILESS_MAIN(TestImageDecoding)
#include "tst_imagedecoding.moc"
