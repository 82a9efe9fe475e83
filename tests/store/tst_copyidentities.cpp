#include "model/PayloadSource.h"
#include "platform/Pasteboard.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeScheduler.h"
#include "store/CopyIdentities.h"
#include "store/HistoryStore.h"
#include "store/StoreFiles.h"
#include "support/FileBytes.h"

#include <QDir>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QtEndian>

namespace {

const QString embedded =
    QStringLiteral("application/x-openoffice-embed-source-xml;windows_formatname=\"Star Embed "
                   "Source (XML)\"");

QByteArray fixture(const char *name) {
    return FileBytes::read(QStringLiteral(STASHWELL_TEST_DATA "/zip/") + QLatin1StringView(name));
}

// The package after `size` bytes of something else, its directory found where it moved
// to, as a zip appended to other data is.
QByteArray afterOtherBytes(QByteArray zip, qsizetype size) {
    const qsizetype end = zip.lastIndexOf("PK\x05\x06");
    const quint32 directory =
        qFromLittleEndian<quint32>(zip.constData() + end + 16) + quint32(size);
    qToLittleEndian(directory, zip.data() + end + 16);
    return QByteArray(size, 'x') + zip;
}

// A copy of cells as the office offers it: the text, a picture, and the package.
ClipboardItem officeCopy(const QByteArray &package, const QByteArray &text = "6",
                         double copiedAt = 1000) {
    return ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), text},
                                {0, QStringLiteral("public.png"), QByteArray("\x89PNG picture")},
                                {0, embedded, package}},
                               copiedAt, QStringLiteral("LibreOffice Calc"));
}

// Bytes of a history file, counting how often they are read.
class CountingSource : public PayloadSource {
public:
    explicit CountingSource(QByteArray bytes)
        : m_bytes(std::move(bytes)) {}
    bool read(char *into, qint64 offset, qint64 length) const override {
        ++reads;
        if (offset < 0 || length < 0 || offset + length > m_bytes.size())
            return false;
        std::copy_n(m_bytes.constData() + offset, length, into);
        return true;
    }
    qint64 size() const override { return m_bytes.size(); }

    mutable int reads = 0;

private:
    QByteArray m_bytes;
};

} // namespace

// Copies that differ only in how their owner packed the same content are one copy; the
// content hash over the bytes as read stays what it was.
class TestCopyIdentities : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void copiesCompare_data() {
        QTest::addColumn<ClipboardItem>("first");
        QTest::addColumn<ClipboardItem>("second");
        QTest::addColumn<bool>("same");
        const QByteArray at0900 = fixture("copy_at_0900_00.zip");
        const ClipboardItem copy = officeCopy(at0900);
        QTest::newRow("packed 4 s later")
            << copy << officeCopy(fixture("copy_at_0900_04.zip")) << true;
        QTest::newRow("other view settings")
            << copy << officeCopy(fixture("copy_other_settings.zip")) << true;
        QTest::newRow("another cell value (CRC-32)")
            << copy << officeCopy(fixture("copy_other_cell.zip")) << false;
        QTest::newRow("other text, the same package")
            << copy << officeCopy(fixture("copy_at_0900_04.zip"), "7") << false;
        QTest::newRow("directory cut short, the bytes differ")
            << officeCopy(fixture("copy_cut_in_its_directory.zip"))
            << officeCopy(fixture("copy_cut_in_its_directory.zip") + "x") << false;
        QTest::newRow("directory cut short, the same bytes")
            << officeCopy(fixture("copy_cut_in_its_directory.zip"))
            << officeCopy(fixture("copy_cut_in_its_directory.zip")) << true;
        QTest::newRow("end record claiming an entry more")
            << officeCopy(fixture("copy_claims_an_entry_more.zip"))
            << officeCopy(fixture("copy_at_0900_00.zip")) << false;
        const qsizetype beyond = Pasteboard::maxPayloadBytes;
        QTest::newRow("packages larger than a payload may be")
            << officeCopy(afterOtherBytes(at0900, beyond))
            << officeCopy(afterOtherBytes(fixture("copy_at_0900_04.zip"), beyond)) << false;
        QTest::newRow("large packages within the bound")
            << officeCopy(afterOtherBytes(at0900, 70 * 1024))
            << officeCopy(afterOtherBytes(fixture("copy_at_0900_04.zip"), 70 * 1024)) << true;
        QTest::newRow("the package under another target")
            << ClipboardItem::make({{0, QStringLiteral("application/zip"), at0900}}, 1)
            << ClipboardItem::make(
                   {{0, QStringLiteral("application/zip"), fixture("copy_at_0900_04.zip")}}, 2)
            << false;
    }

    void copiesCompare() {
        QFETCH(ClipboardItem, first);
        QFETCH(ClipboardItem, second);
        QFETCH(bool, same);
        QCOMPARE(CopyIdentities::identityOf(first) == CopyIdentities::identityOf(second), same);
        CopyIdentities identities;
        QCOMPARE(identities.find({first}, second),
                 same ? std::optional<qsizetype>(0) : std::nullopt);
    }

    // The identity of a clip without a packaged target is its content hash.
    void otherClipsAreTheirContentHash() {
        const ClipboardItem text =
            ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), "6"}}, 1);
        QVERIFY(!CopyIdentities::hasPackagedTarget(text));
        QCOMPARE(CopyIdentities::identityOf(text), text.contentHash);
        const ClipboardItem copy = officeCopy(fixture("copy_at_0900_00.zip"));
        QVERIFY(CopyIdentities::hasPackagedTarget(copy));
        QVERIFY(CopyIdentities::identityOf(copy) != copy.contentHash);
    }

    // A clip of the history has its package read only when a new copy carries a package
    // too and the two hold the same types, and only once: a text copy reads nothing, nor
    // does a copy with a picture more or less.
    void packagesAreReadOnlyWhereTheyDecide() {
        const QByteArray package = fixture("copy_at_0900_00.zip");
        auto source = std::make_shared<CountingSource>(package);
        ClipboardItem stored = officeCopy(package);
        stored.reps[2].data = PayloadBytes::inSource(source, 0, package.size());
        const ClipboardItem text =
            ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), "6"}}, 2);
        const ClipboardItem withoutPicture =
            ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), "6"},
                                 {0, embedded, fixture("copy_at_0900_04.zip")}},
                                3);
        CopyIdentities identities;
        QCOMPARE(identities.find({stored}, text), std::nullopt);
        QCOMPARE(identities.find({stored}, withoutPicture), std::nullopt);
        QCOMPARE(source->reads, 0);

        QCOMPARE(identities.find({stored}, officeCopy(fixture("copy_other_cell.zip"))),
                 std::nullopt);
        QCOMPARE(source->reads, 1);
        QCOMPARE(identities.find({stored}, officeCopy(fixture("copy_at_0900_04.zip"))),
                 std::optional<qsizetype>(0));
        QCOMPARE(source->reads, 1);
    }

    // A re-copy of the cells whose clip the program loaded from its files is that clip,
    // moved to the top with the time of the copy; its id, pin, name and bytes stay.
    // Its package is large enough to stay in the history file until it is compared.
    void reCopyOfALoadedClipIsThatClip_data() {
        QTest::addColumn<bool>("inHistoryFile");
        QTest::newRow("in history.plist") << true;
        QTest::newRow("in the journal") << false;
    }

    void reCopyOfALoadedClipIsThatClip() {
        QFETCH(bool, inHistoryFile);
        QTemporaryDir root;
        FakeClock clock;
        FakeScheduler scheduler{clock};
        const QByteArray first = afterOtherBytes(fixture("copy_at_0900_00.zip"), 70 * 1024);
        ClipboardItem kept;
        {
            HistoryStore store(root.path(), clock, scheduler);
            store.add(officeCopy(first, "6", 1000));
            store.add(
                ClipboardItem::make({{0, QStringLiteral("public.utf8-plain-text"), "x"}}, 1001));
            store.togglePin(store.items()[1]);
            store.setName(QStringLiteral("Six"), store.items()[1].id);
            kept = store.items()[1];
            if (inHistoryFile)
                QCOMPARE(store.saveNow(), std::nullopt);
        }
        HistoryStore store(root.path(), clock, scheduler);
        QCOMPARE(store.items().size(), 2);
        if (inHistoryFile)
            QVERIFY(!store.items()[1].reps[2].data.isInMemory());

        const ClipboardItem again =
            officeCopy(afterOtherBytes(fixture("copy_at_0900_04.zip"), 70 * 1024), "6", 2000);
        QVERIFY(again.contentHash != kept.contentHash);
        store.add(again);

        QCOMPARE(store.items().size(), 2);
        ClipboardItem expected = kept;
        expected.copiedAt = 2000;
        QCOMPARE(store.items()[0].id, expected.id);
        QCOMPARE(store.items()[0].isPinned, true);
        QCOMPARE(store.items()[0].customName, std::optional<QString>(QStringLiteral("Six")));
        QCOMPARE(store.items()[0].contentHash, kept.contentHash);
        QCOMPARE(store.items()[0].reps[2].data.load(), std::optional<QByteArray>(first));
        QCOMPARE(store.items()[0].copiedAt, 2000.0);

        // The move is what the files keep.
        QCOMPARE(store.saveNow(), std::nullopt);
        HistoryStore reloaded(root.path(), clock, scheduler);
        QCOMPARE(reloaded.items().size(), 2);
        QCOMPARE(reloaded.items()[0].id, expected.id);
        QCOMPARE(reloaded.items()[0].copiedAt, 2000.0);
    }
};

QTEST_GUILESS_MAIN(TestCopyIdentities)
#include "tst_copyidentities.moc"
