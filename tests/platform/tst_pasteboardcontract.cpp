#include "PasteboardDrivers.h"
#include "model/PasteboardTypes.h"
#include "support/HeadlessSway.h"

#include <QHash>
#include <QTest>

using Entry = PasteboardItem::Entry;
using Answer = Offer::Answer;

namespace {

const QString hint = PasteboardTypes::passwordManagerHint;
const QString textTarget = QStringLiteral("text/plain");

QList<PasteboardItem> oneItem(const QList<Entry> &entries) {
    return {PasteboardItem{entries}};
}

// How every backend presents a copy it must not keep.
const QList<PasteboardItem> secretCopy =
    oneItem({{QString(PasteboardTypes::internalMarker), QByteArray()}});

} // namespace

char *toString(const PasteboardItem &item) {
    QByteArray text = "[";
    for (const Entry &entry : item.entries)
        text += entry.type.toUtf8() + "=" +
                (entry.data ? '"' + entry.data->left(40).toPercentEncoding(" /:<>") + '"'
                            : QByteArray("absent")) +
                " ";
    return qstrdup(text + "]");
}

// What every pasteboard backend does with what another client copies, held to one test:
// the X11 clipboard, the Wayland clipboard through data control. Each row runs on each
// backend and looks at what the other client was asked for as well as at what was read.
class TestPasteboardContract : public QObject {
    Q_OBJECT

    HeadlessSway m_sway;
    QHash<QString, std::shared_ptr<PasteboardDriver>> m_drivers;

    static QStringList backends() { return {QStringLiteral("x11"), QStringLiteral("wayland")}; }

    // The backend's driver, made at its first use and kept for the whole run: a previous
    // owner then leaves only once another owns the clipboard, which is no change of its own.
    PasteboardDriver *driver(const QString &backend) {
        if (!m_drivers.contains(backend)) {
            std::shared_ptr<PasteboardDriver> made;
            if (backend == QLatin1String("x11"))
                made = std::make_shared<X11Driver>();
            else if (m_sway.isRunning())
                made = WaylandDriver::create();
            m_drivers.insert(backend, made);
        }
        return m_drivers.value(backend).get();
    }

    // Adds one row per backend: "backend: name".
    template<typename... Values> static void addRows(const char *name, const Values &...values) {
        for (const QString &backend : backends())
            ((QTest::newRow(qPrintable(backend + QStringLiteral(": ") + QLatin1String(name)))
              << backend)
             << ... << values);
    }

#define STASHWELL_DRIVER(name)                                                                     \
    QFETCH(QString, backend);                                                                      \
    PasteboardDriver *name = driver(backend);                                                      \
    if (!name && backend == QLatin1String("wayland"))                                              \
        STASHWELL_REQUIRE_SWAY(m_sway);                                                            \
    QVERIFY2(name, qPrintable(backend + QStringLiteral(" has no clipboard here")))

private Q_SLOTS:
    void initTestCase() {
        if (m_sway.isRunning())
            qputenv("WAYLAND_DISPLAY", m_sway.socket().toLocal8Bit());
    }

    void cleanupTestCase() {
        m_drivers.clear();
    }

    void secretCopyIsNeverRead_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<Offer>>("offers");
        const Offer password{textTarget, "hunter2"};
        const QByteArray tooLarge = "secret" + QByteArray(Pasteboard::maxPayloadBytes, ' ');
        addRows("the hint says secret", QList<Offer>{{hint, "secret"}, password});
        addRows("the hint is listed after the text", QList<Offer>{password, {hint, "secret"}});
        addRows("the hint is refused", QList<Offer>{{hint, "secret", Answer::Refusal}, password});
        addRows("the hint is never answered",
                QList<Offer>{{hint, "secret", Answer::None}, password});
        addRows("the hint comes after the step limit",
                QList<Offer>{{hint, "secret", Answer::AfterTheStep}, password});
        addRows("the hint is empty", QList<Offer>{{hint, ""}, password});
        addRows("the hint is over the size limit", QList<Offer>{{hint, tooLarge}, password});
    }

    // A copy that offers the password manager's hint is secret unless the hint is read and
    // says otherwise: the hint is asked for first and alone, and the rest never.
    void secretCopyIsNeverRead() {
        STASHWELL_DRIVER(other);
        QFETCH(QList<Offer>, offers);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy(offers));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(), secretCopy);
        QCOMPARE(other->asked(), QStringList{hint});
    }

    void copyWithAHintThatIsNotSecretIsRead_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QByteArray>("hintValue");
        addRows("public", QByteArray("public"));
        addRows("secret as part of a word", QByteArray("not-secret"));
    }

    void copyWithAHintThatIsNotSecretIsRead() {
        STASHWELL_DRIVER(other);
        QFETCH(QByteArray, hintValue);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy({{textTarget, "public words"}, {hint, hintValue}}));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(),
                 oneItem({{QString(PasteboardTypes::plainText), "public words"}}));
        QCOMPARE(other->asked(), (QStringList{hint, textTarget}));
    }

    void largeImageIsReadInAFormThatFits_data() {
        QTest::addColumn<QString>("backend");
        QTest::addColumn<QList<Offer>>("offers");
        QTest::addColumn<QList<Entry>>("expected");
        QTest::addColumn<QStringList>("asked");
        QTest::addColumn<qsizetype>("oversized");
        const QByteArray largePng(Pasteboard::maxPayloadBytes + 1024 * 1024, 'p');
        const QByteArray largeJpeg(Pasteboard::maxPayloadBytes + 1, 'j');
        const QByteArray jpeg("\xff\xd8\xff\xe0 a photo");
        const QByteArray tiff("II*\0 a photo");
        const QByteArray html("<img src=\"photo.png\">");
        const Entry pngLeftOut{QString(PasteboardTypes::png), std::nullopt};
        const QString pngTarget = QStringLiteral("image/png");
        const QString jpegTarget = QStringLiteral("image/jpeg");
        const QString tiffTarget = QStringLiteral("image/tiff");
        const QString htmlTarget = QStringLiteral("text/html");
        addRows("a JPEG in place of a PNG over the limit",
                QList<Offer>{{pngTarget, largePng}, {jpegTarget, jpeg}},
                QList<Entry>{pngLeftOut, {QString(PasteboardTypes::jpeg), jpeg}},
                QStringList{pngTarget, jpegTarget}, qsizetype(0));
        addRows("a browser's image: the tag, and a JPEG in place of the PNG",
                QList<Offer>{{htmlTarget, html}, {pngTarget, largePng}, {jpegTarget, jpeg}},
                QList<Entry>{{QString(PasteboardTypes::html), html},
                             pngLeftOut,
                             {QString(PasteboardTypes::jpeg), jpeg}},
                QStringList{htmlTarget, pngTarget, jpegTarget}, qsizetype(0));
        addRows("a TIFF where the JPEG is over the limit too",
                QList<Offer>{{tiffTarget, tiff}, {pngTarget, largePng}, {jpegTarget, largeJpeg}},
                QList<Entry>{pngLeftOut, {QString(PasteboardTypes::tiff), tiff}},
                QStringList{pngTarget, jpegTarget, tiffTarget}, qsizetype(0));
        addRows("no form that fits", QList<Offer>{{pngTarget, largePng}, {jpegTarget, largeJpeg}},
                QList<Entry>{pngLeftOut}, QStringList{pngTarget, jpegTarget}, largePng.size());
        addRows("only a PNG over the limit, beside text",
                QList<Offer>{{pngTarget, largePng}, {textTarget, "photo.png"}},
                QList<Entry>{pngLeftOut, {QString(PasteboardTypes::plainText), "photo.png"}},
                QStringList{pngTarget, textTarget}, largePng.size());
        addRows("a PNG that fits: its conversions are not asked for",
                QList<Offer>{{pngTarget, "small png"}, {jpegTarget, jpeg}},
                QList<Entry>{{QString(PasteboardTypes::png), "small png"}}, QStringList{pngTarget},
                qsizetype(0));
    }

    // The limit of one representation holds for images too, but an image the owner offers
    // in a form that fits is not lost; one that fits in no form is told of, with its size.
    void largeImageIsReadInAFormThatFits() {
        STASHWELL_DRIVER(other);
        QFETCH(QList<Offer>, offers);
        QFETCH(QList<Entry>, expected);
        QFETCH(QStringList, asked);
        QFETCH(qsizetype, oversized);
        const qint64 before = other->pasteboard().changeCount();
        QVERIFY(other->copy(offers));
        QVERIFY(other->waitForRead(before));
        QCOMPARE(other->pasteboard().items(), oneItem(expected));
        QCOMPARE(other->asked(), asked);
        QCOMPARE(other->pasteboard().oversizedImageBytes(), oversized);
    }
};

QTEST_MAIN(TestPasteboardContract)
#include "tst_pasteboardcontract.moc"
