#include "platform/x11/AtomNameCache.h"

#include <QTest>

// The reader's memory of atom names: bounded whatever an owner invents, and the names in
// use stay.
class TestAtomNameCache : public QObject {
    Q_OBJECT

    static QString nameOf(xcb_atom_t atom) { return QStringLiteral("name-%1").arg(atom); }

private Q_SLOTS:
    void holdsNoMoreThanItsCapacity() {
        AtomNameCache cache(100);
        for (xcb_atom_t atom = 1; atom <= 1000; ++atom) {
            cache.insert(atom, nameOf(atom));
            QVERIFY2(cache.size() <= 100, qPrintable(QString::number(cache.size())));
        }
        QCOMPARE(cache.find(1000), std::optional(nameOf(1000)));
        QCOMPARE(cache.find(1), std::nullopt);
    }

    // Names of the targets every copy lists (text, HTML, the bookkeeping targets) survive
    // any number of names that come once.
    void namesFoundAgainAndAgainStay() {
        AtomNameCache cache(100);
        const QList<xcb_atom_t> common{1, 2, 3};
        for (xcb_atom_t atom : common)
            cache.insert(atom, nameOf(atom));
        for (xcb_atom_t invented = 1000; invented < 3000; ++invented) {
            cache.insert(invented, nameOf(invented));
            if (invented % 40 == 0)
                for (xcb_atom_t atom : common)
                    QCOMPARE(cache.find(atom), std::optional(nameOf(atom)));
        }
        QVERIFY(cache.size() <= 100);
    }

    void insertingAKnownAtomAgainKeepsOneEntry() {
        AtomNameCache cache(4);
        cache.insert(7, nameOf(7));
        cache.insert(7, nameOf(7));
        cache.insert(7, nameOf(7));
        QCOMPARE(cache.size(), 1);
        QCOMPARE(cache.find(7), std::optional(nameOf(7)));
    }
};

QTEST_GUILESS_MAIN(TestAtomNameCache)
#include "tst_atomnamecache.moc"
