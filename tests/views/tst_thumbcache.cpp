/*
 * Runs a thumbnail cache through its states (absent, pending, ready, failed) using clips built in
 * memory, plus one PNG fixture read from disk. A request for an unknown clip answers pending, the
 * decode runs in the background, and the finished signal reports identifier, content hash and
 * success. The tests therefore attach a signal spy before the first request, spin the event loop
 * until the expected count arrives, and then ask the cache again. Each test builds its own cache,
 * so decode counts and limits do not carry over from one to the next.
 */
#include "model/ClipboardItem.h"
#include "model/PasteboardTypes.h"
#include "views/ThumbCache.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>

namespace {

// The buffer writes straight into the byte array, so the encoded file is complete in memory once
// save returns. A single flat colour lets a test recognise a picture later by one pixel.
QByteArray encoded(int width, int height, QColor colour, const char *format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

// The type is just a label here: nothing checks the bytes against it, which lets the failure tests
// pass off arbitrary bytes as a PNG.
ClipboardItem imageClip(const QByteArray &bytes, const QString &type = PasteboardTypes::png) {
    return ClipboardItem::make({Representation{0, type, bytes}}, 0);
}

QByteArray testData(const char *name) {
    QFile file(QStringLiteral(STASHWELL_TEST_DATA "/") + QLatin1String(name));
    // qFatal aborts the whole run, so an absent fixture cannot pass for an image that failed to
    // decode.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", name);
    return file.readAll();
}

using State = ThumbCache::State;

} // namespace

Q_DECLARE_METATYPE(State)

class TestThumbCache : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls a slot ending in _data first and then runs its namesake once per row. QFETCH
    // finds columns by name, so names and types must agree in both.
    void deliversScaledThumbnailsAsynchronously_data();
    void deliversScaledThumbnailsAsynchronously();
    void decodesOnceHoweverOftenAsked();
    void remembersWhatDoesNotDecode_data();
    void remembersWhatDoesNotDecode();
    void keysByContentHashAsWellAsIdentifier();
    void boundsThePixelsItKeeps();
    void boundsTheFailuresItRemembers();
    void waitsForItsDecodeWhenDestroyed();
};

void TestThumbCache::deliversScaledThumbnailsAsynchronously_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QSize>("size");
    QTest::newRow("4032 × 3024 photo") << encoded(4032, 3024, Qt::darkCyan, "JPEG")
                                       << QString(PasteboardTypes::jpeg) << QSize(64, 64);
    // 300 × 100 is expected to come back as 64 × 64: the thumbnail fills the square instead of
    // keeping the 3:1 shape.
    QTest::newRow("wide PNG") << encoded(300, 100, Qt::red) << QString(PasteboardTypes::png)
                              << QSize(64, 64);
    // Small images are not enlarged, so 16 × 16 stays as it is.
    QTest::newRow("icon smaller than a thumbnail")
        << encoded(16, 16, Qt::red) << QString(PasteboardTypes::png) << QSize(16, 16);
}

void TestThumbCache::deliversScaledThumbnailsAsynchronously() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, type);
    QFETCH(QSize, size);
    ThumbCache cache;
    QSignalSpy finished(&cache, &ThumbCache::finished);
    const ClipboardItem clip = imageClip(bytes, type);

    // The answer comes at once; the decode runs elsewhere.
    QCOMPARE(cache.request(clip).state, State::pending);
    // lookup receives just the identifier and hash, no bytes, so it can report a state but has
    // nothing to decode.
    QCOMPARE(cache.lookup(clip.id, clip.contentHash).state, State::pending);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(0).toUuid(), clip.id);
    QCOMPARE(finished.first().at(1).toString(), clip.contentHash);
    QCOMPARE(finished.first().at(2).toBool(), true);

    const ThumbCache::Lookup ready = cache.request(clip);
    QCOMPARE(ready.state, State::ready);
    QCOMPARE(ready.image.size(), size);
    QCOMPARE(cache.decodesStarted(), 1);
}

void TestThumbCache::decodesOnceHoweverOftenAsked() {
    ThumbCache cache;
    QSignalSpy finished(&cache, &ThumbCache::finished);
    const ClipboardItem clip = imageClip(encoded(2000, 1500, Qt::blue, "JPEG"));
    // These calls check merely for "not failed", so the loop does not depend on how fast the
    // decode is.
    for (int i = 0; i < 50; ++i)
        QVERIFY(cache.request(clip).state != State::failed);
    QTRY_COMPARE(finished.count(), 1);
    for (int i = 0; i < 50; ++i)
        QCOMPARE(cache.request(clip).state, State::ready);
    QCOMPARE(cache.decodesStarted(), 1);
    // Keeps the event loop running a little longer, so that a surplus finished signal would be
    // counted below.
    QTest::qWait(50);
    QCOMPARE(finished.count(), 1);
}

void TestThumbCache::remembersWhatDoesNotDecode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("garbage") << QByteArray("not an image at all");
    QTest::newRow("text chunk claiming 1 GiB") << testData("png-text-chunk-claims-1gib.png");
    // 60 bytes keep the 8-byte signature and the 25-byte header chunk, 33 in all, so the size is
    // readable but the file ends before its picture does.
    QTest::newRow("PNG cut short") << encoded(100, 100, Qt::red).left(60);
    // Empty data takes the same route as garbage: one decode counted, one finished signal carrying
    // false.
    QTest::newRow("no bytes") << QByteArray();
}

void TestThumbCache::remembersWhatDoesNotDecode() {
    QFETCH(QByteArray, bytes);
    ThumbCache cache;
    QSignalSpy finished(&cache, &ThumbCache::finished);
    const ClipboardItem clip = imageClip(bytes);
    cache.request(clip);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(finished.first().at(2).toBool(), false);

    for (int i = 0; i < 10; ++i) {
        const ThumbCache::Lookup failed = cache.request(clip);
        QCOMPARE(failed.state, State::failed);
        QVERIFY(failed.image.isNull());
    }
    QCOMPARE(cache.decodesStarted(), 1);
}

void TestThumbCache::keysByContentHashAsWellAsIdentifier() {
    ThumbCache cache;
    QSignalSpy finished(&cache, &ThumbCache::finished);
    const ClipboardItem red = imageClip(encoded(40, 40, Qt::red));
    // A clip read from a file with the same identifier but other bytes (and so another
    // hash) must not be shown the first one's thumbnail.
    ClipboardItem blue = red;
    blue.reps[0].data = encoded(40, 40, Qt::blue);
    // The hash is a stored field and does not follow the bytes. Without this line both clips would
    // share identifier and hash, and the second request could not come back pending.
    blue.contentHash = ClipboardItem::hash(blue.reps);

    cache.request(red);
    QTRY_COMPARE(finished.count(), 1);
    QCOMPARE(cache.request(blue).state, State::pending);
    QTRY_COMPARE(finished.count(), 2);
    // Exact colours can be compared because PNG is lossless and 40 × 40 lies below the default
    // edge of 64, so no scaling blends pixels.
    QCOMPARE(cache.request(red).image.pixelColor(20, 20), QColor(Qt::red));
    QCOMPARE(cache.request(blue).image.pixelColor(20, 20), QColor(Qt::blue));
    QCOMPARE(cache.decodesStarted(), 2);
}

void TestThumbCache::boundsThePixelsItKeeps() {
    ThumbCache::Limits limits;
    limits.edge = 16;
    // At 4 bytes a pixel one thumbnail costs 16 × 16 × 4 = 1024 bytes, which makes the limit 3072.
    limits.maxCostBytes = 3 * 16 * 16 * 4; // three thumbnails
    ThumbCache cache(limits);
    QSignalSpy finished(&cache, &ThumbCache::finished);
    QList<ClipboardItem> clips;
    for (int i = 0; i < 6; ++i) {
        clips.append(imageClip(encoded(100, 100, QColor(40 * i, 0, 0))));
        cache.request(clips.last());
        // Waiting for each decode before the next request fixes the order in which thumbnails
        // enter the cache, and so which are dropped.
        QTRY_COMPARE(finished.count(), i + 1);
    }
    int kept = 0;
    for (const ClipboardItem &clip : clips)
        kept += cache.lookup(clip.id, clip.contentHash).state == State::ready ? 1 : 0;
    QCOMPARE(kept, 3);
    // The least recently used went first; a dropped thumbnail is decoded again on request.
    QCOMPARE(cache.lookup(clips.first().id, clips.first().contentHash).state, State::absent);
    QCOMPARE(cache.lookup(clips.last().id, clips.last().contentHash).state, State::ready);
    QCOMPARE(cache.request(clips.first()).state, State::pending);
    QTRY_COMPARE(finished.count(), 7);
}

void TestThumbCache::boundsTheFailuresItRemembers() {
    ThumbCache::Limits limits;
    limits.maxFailures = 2;
    ThumbCache cache(limits);
    QSignalSpy finished(&cache, &ThumbCache::finished);
    QList<ClipboardItem> clips;
    for (int i = 0; i < 3; ++i) {
        // The number makes each content, and therefore each hash, different. With room for two
        // failures, the third pushes out "broken 0", which reads as absent again.
        clips.append(imageClip("broken " + QByteArray::number(i)));
        cache.request(clips.last());
        QTRY_COMPARE(finished.count(), i + 1);
    }
    QCOMPARE(cache.lookup(clips[0].id, clips[0].contentHash).state, State::absent);
    QCOMPARE(cache.lookup(clips[1].id, clips[1].contentHash).state, State::failed);
    QCOMPARE(cache.lookup(clips[2].id, clips[2].contentHash).state, State::failed);
}

void TestThumbCache::waitsForItsDecodeWhenDestroyed() {
    // Encoded once outside the loop; a photo this large makes it likely that the decode is still
    // running when the cache goes away.
    const QByteArray photo = encoded(4032, 3024, Qt::darkGreen, "JPEG");
    for (int i = 0; i < 3; ++i) {
        auto cache = std::make_unique<ThumbCache>();
        QSignalSpy finished(cache.get(), &ThumbCache::finished);
        QCOMPARE(cache->request(imageClip(photo)).state, State::pending);
        cache.reset(); // must neither crash nor leave the worker writing into freed memory
        // Delivers whatever was already queued, so a signal posted by the destroyed cache would
        // show up in the count.
        QCoreApplication::processEvents();
        QCOMPARE(finished.count(), 0);
    }
}

QTEST_MAIN(TestThumbCache)
#include "tst_thumbcache.moc"
