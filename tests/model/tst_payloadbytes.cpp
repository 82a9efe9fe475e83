#include "model/ClipboardItem.h"
#include "model/PayloadBytes.h"
#include "model/PayloadSource.h"
#include "support/RandomBytes.h"

#include <QBuffer>
#include <QImage>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <memory>
#include <optional>

namespace {

// A file in memory that counts the bytes read from it and can be cut short, as a store
// file can be behind the program's back.
class MemorySource final : public PayloadSource {
public:
    explicit MemorySource(QByteArray bytes)
        : m_bytes(std::move(bytes)) {}

    bool read(char *into, qint64 offset, qint64 length) const override {
        if (offset < 0 || length < 0 || offset + length > m_bytes.size())
            return false;
        std::copy_n(m_bytes.constData() + offset, length, into);
        m_bytesRead += length;
        ++m_reads;
        return true;
    }
    qint64 size() const override { return m_bytes.size(); }

    void cutTo(qint64 size) { m_bytes.truncate(size); }
    qint64 bytesRead() const { return m_bytesRead; }
    int reads() const { return m_reads; }

private:
    QByteArray m_bytes;
    mutable std::atomic<qint64> m_bytesRead = 0;
    mutable std::atomic<int> m_reads = 0;
};

// `payload` placed at `offset` in a file with other bytes around it.
struct Placed {
    std::shared_ptr<MemorySource> source;
    PayloadBytes payload;
};
Placed placed(const QByteArray &payload, qint64 offset) {
    const QByteArray file = randomBytes(offset, 1) + payload + randomBytes(100, 2);
    auto source = std::make_shared<MemorySource>(file);
    return {source, PayloadBytes::inSource(source, offset, payload.size())};
}

QByteArray streamed(const PayloadBytes &payload, bool *ok = nullptr, int *pieces = nullptr) {
    QByteArray out;
    int count = 0;
    const bool streamedAll = payload.stream([&](const char *bytes, qsizetype size) {
        out.append(bytes, size);
        ++count;
        return true;
    });
    if (ok)
        *ok = streamedAll;
    if (pieces)
        *pieces = count;
    return out;
}

} // namespace

// A payload whose bytes stay in their file: read only when asked, in bounded pieces,
// failing cleanly when the file was cut short, and moved to a new file after a save.
class TestPayloadBytes : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsFromItsFileOnlyWhenAsked_data() {
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qint64>("offset");
        QTest::newRow("small, at the start") << qsizetype(10) << qint64(0);
        QTest::newRow("one byte past a page") << qsizetype(4097) << qint64(4095);
        QTest::newRow("larger than a stream piece") << qsizetype(3 * 1024 * 1024 + 5) << qint64(77);
    }

    void readsFromItsFileOnlyWhenAsked() {
        QFETCH(qsizetype, size);
        QFETCH(qint64, offset);
        const QByteArray bytes = randomBytes(size, 3);
        const Placed p = placed(bytes, offset);
        QCOMPARE(p.payload.size(), size);
        QVERIFY(!p.payload.isInMemory());
        QCOMPARE(p.source->bytesRead(), 0);

        QCOMPARE(p.payload.load(), std::optional<QByteArray>(bytes));
        QCOMPARE(p.payload.prefix(7), std::optional<QByteArray>(bytes.first(7)));
        QCOMPARE(p.payload.prefix(size + 10), std::optional<QByteArray>(bytes));
        bool ok = false;
        int pieces = 0;
        QCOMPARE(streamed(p.payload, &ok, &pieces), bytes);
        QVERIFY(ok);
        // Never more than a mebibyte held at once while streaming.
        QCOMPARE(pieces, int((size + 1024 * 1024 - 1) / (1024 * 1024)));
    }

    void aPrefixReadsOnlyThePrefix() {
        const Placed p = placed(randomBytes(1024 * 1024, 4), 12);
        QVERIFY(p.payload.prefix(100));
        QCOMPARE(p.source->bytesRead(), 100);
    }

    void aFileCutShortMakesThePayloadUnreadable_data() {
        QTest::addColumn<qint64>("keptBytes");
        QTest::newRow("inside the payload") << qint64(50 + 500);
        QTest::newRow("one byte short") << qint64(50 + 999);
        QTest::newRow("before the payload") << qint64(20);
        QTest::newRow("empty file") << qint64(0);
    }

    void aFileCutShortMakesThePayloadUnreadable() {
        QFETCH(qint64, keptBytes);
        const QByteArray bytes = randomBytes(1000, 5);
        const Placed p = placed(bytes, 50);
        QVERIFY(p.payload.isAvailable());
        p.source->cutTo(keptBytes);
        QVERIFY(!p.payload.isAvailable());
        QCOMPARE(p.payload.load(), std::nullopt);
        bool ok = true;
        streamed(p.payload, &ok);
        QVERIFY(!ok);
        QCOMPARE(p.payload.size(), 1000); // the record stays as it was
        // Unreadable bytes equal nothing but the payload itself.
        QVERIFY(p.payload == p.payload);
        QVERIFY(p.payload != PayloadBytes(bytes));
    }

    void equalityComparesBytes() {
        const QByteArray bytes = randomBytes(5000, 6);
        const Placed first = placed(bytes, 10);
        const Placed second = placed(bytes, 999);
        QVERIFY(first.payload == second.payload);
        QVERIFY(first.payload == PayloadBytes(bytes));
        QVERIFY(first.payload != PayloadBytes(bytes.first(4999)));
        QByteArray changed = bytes;
        changed[4000] = char(~changed[4000]);
        QVERIFY(first.payload != PayloadBytes(changed));
        QVERIFY(PayloadBytes() == PayloadBytes(QByteArray()));
        // The same place is the same bytes: nothing is read to say so.
        const qint64 before = first.source->bytesRead();
        QVERIFY(first.payload == PayloadBytes::inSource(first.source, 10, bytes.size()));
        QCOMPARE(first.source->bytesRead(), before);
    }

    // After a save the new file is the source of every copy; what was held in memory is
    // let go, and the earlier file is no longer held open.
    void relocationMovesEveryCopy() {
        const QByteArray bytes = randomBytes(10000, 7);
        const PayloadBytes captured(bytes);
        const PayloadBytes copy = captured;
        QVERIFY(captured.isInMemory());

        std::optional<Placed> saved = placed(bytes, 321);
        captured.relocate(saved->source, 321);
        QVERIFY(!copy.isInMemory());
        QCOMPARE(copy.load(), std::optional<QByteArray>(bytes));
        QVERIFY(saved->source->reads() > 0);

        const std::weak_ptr<MemorySource> firstFile = saved->source;
        const Placed savedAgain = placed(bytes, 5);
        copy.relocate(savedAgain.source, 5);
        saved.reset();
        QVERIFY(firstFile.expired());
        QCOMPARE(captured.load(), std::optional<QByteArray>(bytes));
    }

    // The clip's derived views go through the payload: the hash streams it, the preview
    // reads a bounded start of a text, the image size no more than the header.
    void clipViewsReadWhatTheyNeed() {
        QByteArray text(1024 * 1024, ' ');
        text.prepend("Hello   large\ntext");
        const Placed textPayload = placed(text, 3);
        const ClipboardItem clip = ClipboardItem::make(
            {{0, QStringLiteral("public.utf8-plain-text"), PayloadBytes(text)}}, 1);
        ClipboardItem lazy = clip;
        lazy.reps[0].data = textPayload.payload;

        QCOMPARE(ClipboardItem::hash(lazy.reps), clip.contentHash);
        QCOMPARE(textPayload.source->bytesRead(), text.size());

        const qint64 before = textPayload.source->bytesRead();
        QCOMPARE(lazy.previewText(), QStringLiteral("Hello large text"));
        QCOMPARE(lazy.totalBytes(), text.size());
        QCOMPARE(textPayload.source->bytesRead() - before, 16 * 1024); // the size needs no read
    }

    void imageSizeReadsTheHeaderOnly() {
        QImage noise(400, 300, QImage::Format_RGB32);
        QRandomGenerator random(8);
        for (int y = 0; y < noise.height(); ++y)
            random.fillRange(reinterpret_cast<quint32 *>(noise.scanLine(y)), noise.width());
        QByteArray png;
        QBuffer buffer(&png);
        QVERIFY(buffer.open(QIODevice::WriteOnly) && noise.save(&buffer, "PNG"));
        QVERIFY(png.size() > 256 * 1024);
        const Placed p = placed(png, 1000);
        const ClipboardItem inMemory =
            ClipboardItem::make({{0, QStringLiteral("public.png"), PayloadBytes(png)}}, 1);
        const ClipboardItem clip =
            ClipboardItem::make({{0, QStringLiteral("public.png"), p.payload}}, 1);
        const qint64 hashed = p.source->bytesRead();
        // Qt states 96 dpi: 400 × 300 pixels are 300 × 225 points.
        QCOMPARE(inMemory.imageSize(), std::optional<QSize>(QSize(300, 225)));
        QCOMPARE(clip.imageSize(), inMemory.imageSize());
        QCOMPARE(clip.previewText(), QStringLiteral("Image · 300×225"));
        QCOMPARE(p.source->bytesRead() - hashed, 2 * 64 * 1024);
    }

    // A text cut by the preview's bound in the middle of a character still previews;
    // bytes that are not UTF-8 within the start fall through as for the whole text.
    void previewOfALargeTextCutInACharacter_data() {
        QTest::addColumn<QByteArray>("start");
        QTest::addColumn<QString>("preview");
        QTest::newRow("cut inside a three-byte character")
            << QByteArray(16 * 1024 - 1, 'a') + "\xe2\x82\xac" << QString(240, u'a');
        QTest::newRow("invalid byte within the start")
            << QByteArray("ab\xff") + QByteArray(20 * 1024, 'c') << QStringLiteral("(empty text)");
    }

    void previewOfALargeTextCutInACharacter() {
        QFETCH(QByteArray, start);
        QFETCH(QString, preview);
        const QByteArray text = start + QByteArray(64 * 1024, 'z');
        const Placed p = placed(text, 0);
        const ClipboardItem clip =
            ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), p.payload}}, 1);
        QCOMPARE(clip.previewText(), preview);
    }
};

QTEST_GUILESS_MAIN(TestPayloadBytes)
#include "tst_payloadbytes.moc"
