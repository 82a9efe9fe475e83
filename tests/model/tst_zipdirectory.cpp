#include "model/ZipDirectory.h"

#include "support/FileBytes.h"

#include <QTest>

namespace {

QByteArray fixture(const char *name) {
    return FileBytes::read(QStringLiteral(STASHWELL_TEST_DATA "/zip/") + QLatin1StringView(name));
}

// The package with its end record's comment length set to `length`.
QByteArray withCommentLength(QByteArray zip, quint16 length) {
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    zip[end + 20] = char(length & 0xff);
    zip[end + 21] = char(length >> 8);
    return zip;
}

// The package with the end record's directory offset set to the zip64 marker.
QByteArray withZip64Offset(QByteArray zip) {
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    zip.replace(end + 16, 4, QByteArray(4, '\xff'));
    return zip;
}

} // namespace

// The central directory of a zip package, read from its bytes alone: names, CRC-32s and
// uncompressed sizes, or nothing where the directory is not whole and consistent.
class TestZipDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsTheEntriesOfThePackage() {
        const std::optional<QList<ZipEntry>> entries =
            ZipDirectory::read(fixture("copy_at_0900_00.zip"));
        QVERIFY(entries);
        // As Python's zipfile reports them for the fixture.
        const QList<ZipEntry> expected{{"mimetype", 0x8a396c85, 46},
                                       {"content.xml", 0xfa88d197, 87},
                                       {"settings.xml", 0xd6778a29, 102},
                                       {"META-INF/manifest.xml", 0xe42f93ed, 20}};
        QCOMPARE(*entries, expected);
    }

    void packedAtAnotherTimeHasTheSameEntries() {
        QCOMPARE(ZipDirectory::read(fixture("copy_at_0900_04.zip")),
                 ZipDirectory::read(fixture("copy_at_0900_00.zip")));
        QVERIFY(fixture("copy_at_0900_04.zip") != fixture("copy_at_0900_00.zip"));
    }

    void aCommentAfterTheEndRecordIsPassedOver() {
        const QByteArray commented =
            withCommentLength(fixture("copy_at_0900_00.zip"), 5) + QByteArray("notes");
        QCOMPARE(ZipDirectory::read(commented), ZipDirectory::read(fixture("copy_at_0900_00.zip")));
    }

    void incompleteDirectoriesAreNotRead_data() {
        QTest::addColumn<QByteArray>("zip");
        QTest::newRow("no bytes") << QByteArray();
        QTest::newRow("no zip") << QByteArray("<office:document-content/>");
        QTest::newRow("only an end record") << QByteArray("PK\x05\x06", 4) + QByteArray(18, 'x');
        QTest::newRow("cut in its directory") << fixture("copy_cut_in_its_directory.zip");
        QTest::newRow("end record claims an entry more")
            << fixture("copy_claims_an_entry_more.zip");
        QTest::newRow("comment running past the end")
            << withCommentLength(fixture("copy_at_0900_00.zip"), 40);
        QTest::newRow("cut in its end record") << fixture("copy_at_0900_00.zip").chopped(3);
        QTest::newRow("zip64 directory") << withZip64Offset(fixture("copy_at_0900_00.zip"));
    }

    void incompleteDirectoriesAreNotRead() {
        QFETCH(QByteArray, zip);
        QVERIFY(!ZipDirectory::read(zip));
    }

    // The end record closes the package: cut anywhere, it is gone or no longer ends it.
    void everyCutOfThePackageIsNotRead() {
        const QByteArray zip = fixture("copy_at_0900_00.zip");
        for (qsizetype length = 0; length < zip.size(); ++length)
            QVERIFY2(!ZipDirectory::read(zip.first(length)), qPrintable(QString::number(length)));
    }
};

QTEST_GUILESS_MAIN(TestZipDirectory)
#include "tst_zipdirectory.moc"
