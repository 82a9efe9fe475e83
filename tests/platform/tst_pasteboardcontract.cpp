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
};

QTEST_MAIN(TestPasteboardContract)
#include "tst_pasteboardcontract.moc"
