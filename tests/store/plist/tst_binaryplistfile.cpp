#include "model/UuidText.h"
#include "store/plist/BinaryPlistFile.h"
#include "store/plist/PlistCodec.h"
#include "support/FileBytes.h"
#include "support/RandomBytes.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

const QString fixtures = QStringLiteral(STASHWELL_TEST_DATA "/store");

// Two clips whose image payloads are large enough to be read straight from the file and
// do not start or end on a block boundary, plus small payloads read through the blocks.
QList<ClipboardItem> largeHistory() {
    QList<ClipboardItem> items;
    for (int i = 0; i < 2; ++i) {
        items.append(ClipboardItem::make(
            {{0, QStringLiteral("public.png"), randomBytes(200 * 1024 + 3 + i, quint32(i))},
             {0, QStringLiteral("public.utf8-plain-text"), QByteArray::number(i)}},
            700000000.0 + i, QStringLiteral("Viewer ✓"), QStringLiteral("viewer")));
    }
    return items;
}

std::optional<QList<ClipboardItem>> decodeFile(const QString &path) {
    const BinaryPlistFile::Opened opened = BinaryPlistFile::open(path);
    if (!opened.file)
        return std::nullopt;
    return PlistCodec::decodeHistory(*opened.file);
}

} // namespace

// Reading a store file piece by piece must decode exactly what reading it whole does,
// and a file that fails under the reader fails the decode.
class TestBinaryPlistFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void decodesLikeTheWholeFile_data() {
        QTest::addColumn<QString>("path");
        const QDir folder(fixtures);
        for (const QString &name : folder.entryList({QStringLiteral("history-*.plist")}))
            QTest::newRow(qPrintable(name)) << folder.filePath(name);
    }

    void decodesLikeTheWholeFile() {
        QFETCH(QString, path);
        QCOMPARE(decodeFile(path), PlistCodec::decodeHistory(FileBytes::read(path)));
    }

    void largePayloadsRoundTrip() {
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.plist"));
        const QList<ClipboardItem> items = largeHistory();
        QVERIFY(FileBytes::write(path, PlistCodec::encodeHistory(items).bytes()));
        const auto decoded = decodeFile(path);
        QVERIFY(decoded);
        QCOMPARE(*decoded, items);
    }

    // An object placed inside a large payload is read from the file, not from a part of
    // the image that was skipped for that payload.
    void objectInsideLargePayloadIsRead() {
        const QList<ClipboardItem> items = largeHistory();
        QByteArray bytes = PlistCodec::encodeHistory(items).bytes();
        const QByteArray idObject =
            QByteArray("\x5f\x10\x24", 3) + uuidText(items[0].id).toLatin1();
        const qsizetype idOffset = bytes.indexOf(idObject);
        QVERIFY(idOffset > 0);
        const QUuid planted(QStringLiteral("0A1B2C3D-4E5F-4061-8728-394A5B6C7D8E"));
        const QByteArray plantedObject =
            QByteArray("\x5f\x10\x24", 3) + uuidText(planted).toLatin1();
        const qsizetype payloadOffset = bytes.indexOf(items[0].reps[0].data.prefix(64).value());
        QVERIFY(payloadOffset > 0);
        const qsizetype plantedOffset = payloadOffset + 100 * 1024 + 1;
        bytes.replace(plantedOffset, plantedObject.size(), plantedObject);

        // Point the id's entry in the offset table at the planted copy.
        const qsizetype trailer = bytes.size() - 32;
        const int offsetSize = quint8(bytes[trailer + 6]);
        const auto objectCount = qFromBigEndian<quint64>(bytes.constData() + trailer + 8);
        const auto tableOffset = qFromBigEndian<quint64>(bytes.constData() + trailer + 24);
        QCOMPARE(offsetSize, 4);
        bool patched = false;
        for (quint64 i = 0; i < objectCount; ++i) {
            char *entry = bytes.data() + tableOffset + i * 4;
            if (qFromBigEndian<quint32>(entry) == quint32(idOffset)) {
                qToBigEndian<quint32>(quint32(plantedOffset), entry);
                patched = true;
            }
        }
        QVERIFY(patched);

        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.plist"));
        QVERIFY(FileBytes::write(path, bytes));
        const auto decoded = decodeFile(path);
        QVERIFY(decoded);
        QCOMPARE(decoded->at(0).id, planted);
        QCOMPARE(decoded, PlistCodec::decodeHistory(bytes));
    }

    void fileShrinkingWhileReadFails_data() {
        QTest::addColumn<double>("keptFraction");
        QTest::newRow("inside the first payload") << 0.25;
        QTest::newRow("inside the second payload") << 0.75;
        QTest::newRow("just before the offset table") << 0.999;
        QTest::newRow("nothing left") << 0.0;
    }

    // The size is taken when the file is opened; a file cut short afterwards must fail
    // the decode instead of yielding stale or uninitialised bytes.
    void fileShrinkingWhileReadFails() {
        QFETCH(double, keptFraction);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("history.plist"));
        const QByteArray bytes = PlistCodec::encodeHistory(largeHistory()).bytes();
        QVERIFY(FileBytes::write(path, bytes));
        const BinaryPlistFile::Opened opened = BinaryPlistFile::open(path);
        QVERIFY(opened.file);
        QCOMPARE(opened.file->size(), bytes.size());
        QVERIFY(QFile::resize(path, qsizetype(double(bytes.size()) * keptFraction)));
        QVERIFY(!PlistCodec::decodeHistory(*opened.file));
    }

    void missingAndNonRegularFiles() {
        QTemporaryDir folder;
        QCOMPARE(BinaryPlistFile::open(folder.filePath(QStringLiteral("none.plist"))).status,
                 StoreFiles::ReadStatus::missing);
        const BinaryPlistFile::Opened directory = BinaryPlistFile::open(folder.path());
        QCOMPARE(directory.status, StoreFiles::ReadStatus::unreadable);
        QVERIFY(!directory.file);
    }
};

QTEST_GUILESS_MAIN(TestBinaryPlistFile)
#include "tst_binaryplistfile.moc"
