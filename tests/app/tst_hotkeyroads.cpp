/*
 * Checks which candidate HotKeyRoads picks and how it moves on when that one cannot hold every
 * key. Keys are registered by AppHotKeys through HotKeyCenter, which grabs them from the roads,
 * and the fakes at the end record the grabs. The tests keep plain pointers to the fakes, so they
 * can press or lose a key after the roads have taken ownership.
 */
#include "app/AppHotKeys.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "platform/fake/FakeGlobalHotKeys.h"

#include <QSignalSpy>
#include <QTest>

// The one place that says which road the hot keys take: the first that binds them all.
class TestHotKeyRoads : public QObject {
    Q_OBJECT

    using Road = HotKeyRoads::Road;

    // The center is built on the roads, so it is declared after them and destroyed first. The
    // plain pointers own nothing: the fakes belong to the candidates moved into the roads, and the
    // first is still used after its road has been given up.
    struct Rig {
        FakeGlobalHotKeys *first = nullptr;
        FakeGlobalHotKeys *second = nullptr;
        std::unique_ptr<HotKeyRoads> roads;
        std::unique_ptr<HotKeyCenter> center;
        QObject owner;
        QStringList ran;

        // A desktop portal, then X11 grabs that reach only XWayland windows.
        Rig() {
            auto portal = std::make_unique<FakeGlobalHotKeys>();
            auto grabs = std::make_unique<FakeGlobalHotKeys>();
            // The pointers have to be taken before the moves below, which leave both unique_ptrs
            // null.
            first = portal.get();
            second = grabs.get();
            std::vector<HotKeyRoads::Candidate> candidates;
            candidates.push_back({Road::Portal, std::move(portal), true});
            candidates.push_back({Road::X11Grabs, std::move(grabs), false});
            roads = std::make_unique<HotKeyRoads>(std::move(candidates));
            center = std::make_unique<HotKeyCenter>(*roads);
        }
        void registerAll() {
            AppHotKeys::registerAll(
                *center, &owner, [this] { ran << QStringLiteral("toggle"); },
                [this](int index) { ran << QStringLiteral("slot %1").arg(index); });
        }
    };

    // Keeps the order of the grabs, so comparisons also check the order of registration.
    static QList<quint32> idsOf(const FakeGlobalHotKeys &hotKeys) {
        QList<quint32> ids;
        for (const FakeGlobalHotKeys::Grab &grab : hotKeys.grabs())
            ids.append(grab.id);
        return ids;
    }

private Q_SLOTS:
    void theRoadIsTheFirstOneGiven_data() {
        QTest::addColumn<int>("road");
        QTest::addColumn<QString>("name");
        QTest::newRow("KDE's shortcut service") << int(Road::KGlobalAccel) << "kglobalaccel";
        QTest::newRow("a desktop portal") << int(Road::Portal) << "portal";
        QTest::newRow("X11 grabs") << int(Road::X11Grabs) << "x11-grabs";
    }

    // The spare candidate carries the flag false. In the "X11 grabs" row both candidates have the
    // same road and name, so only firesInEveryWindow() shows that the first was taken.
    void theRoadIsTheFirstOneGiven() {
        QFETCH(int, road);
        QFETCH(QString, name);
        std::vector<HotKeyRoads::Candidate> candidates;
        candidates.push_back({Road(road), std::make_unique<FakeGlobalHotKeys>(), true});
        candidates.push_back({Road::X11Grabs, std::make_unique<FakeGlobalHotKeys>(), false});
        HotKeyRoads roads(std::move(candidates));
        QCOMPARE(int(roads.road()), road);
        QCOMPARE(roads.name(), name);
        QVERIFY(roads.firesInEveryWindow());
        QVERIFY(roads.grab(9, AppHotKeys::modifiers, 1));
    }

    // An empty candidate list is valid input: the road is None and a grab reports failure.
    void withoutARoadNoKeyIsBound() {
        HotKeyRoads roads({});
        QCOMPARE(roads.road(), Road::None);
        QCOMPARE(roads.name(), u"none");
        QVERIFY(!roads.firesInEveryWindow());
        QVERIFY(!roads.grab(9, AppHotKeys::modifiers, 1));
    }

    void aRoadThatLosesOneKeyHandsThemAllToTheNext() {
        Rig rig;
        // Spying starts before the registration, so the single change counted below also shows
        // that registering on a road that takes all the keys signals nothing.
        QSignalSpy changed(rig.roads.get(), &HotKeyRoads::roadChanged);
        rig.registerAll();
        QCOMPARE(rig.center->registrations().size(), 6);
        // The panel's key has id 1 and the slots have 10 plus their index, so five slots give 10
        // to 14 and slot 3 is id 12.
        QCOMPARE(idsOf(*rig.first), (QList<quint32>{1, 10, 11, 12, 13, 14}));
        QVERIFY(rig.roads->firesInEveryWindow());

        // The portal bound all but slot 3.
        rig.first->lose(12);
        QTRY_COMPARE(changed.size(), 1);
        QCOMPARE(rig.roads->road(), Road::X11Grabs);
        QCOMPARE(idsOf(*rig.second), (QList<quint32>{1, 10, 11, 12, 13, 14}));
        QVERIFY(!rig.roads->firesInEveryWindow());

        // Presses come from the new road only.
        QVERIFY(rig.first->press(9, AppHotKeys::modifiers));
        QVERIFY(rig.second->press(20, AppHotKeys::modifiers));
        // The old road still accepts its press, but nothing may run for it: a "toggle" would make
        // the list differ. The slot callback gets an index from 0, so the third slot reads "slot
        // 2".
        QTRY_COMPARE(rig.ran, QStringList{QStringLiteral("slot 2")});

        // Further losses of the old road change nothing; keys registered now go to the new one.
        rig.first->lose(1);
        // A signal that must not come cannot be polled for, so the loop is given 50 ms to deliver
        // one.
        QTest::qWait(50);
        QCOMPARE(changed.size(), 1);
        QVERIFY(rig.roads->grab(99, AppHotKeys::modifiers, 99));
        QCOMPARE(idsOf(*rig.second).last(), 99u);
    }

    void aRefusedKeyMeansTheKeysDoNotReachEveryWindow() {
        std::vector<HotKeyRoads::Candidate> candidates;
        auto grabs = std::make_unique<FakeGlobalHotKeys>();
        grabs->markTaken(19, AppHotKeys::modifiers);
        candidates.push_back({Road::X11Grabs, std::move(grabs), true});
        HotKeyRoads roads(std::move(candidates));
        QSignalSpy changed(&roads, &HotKeyRoads::roadChanged);
        HotKeyCenter center(roads);
        QObject owner;
        AppHotKeys::registerAll(
            center, &owner, [] {}, [](int) {});
        // One of the six keys is taken, which leaves 5. With no further candidate the road stays
        // X11Grabs, but although its flag is true, firesInEveryWindow() turns false and that is
        // signalled once.
        QCOMPARE(center.registrations().size(), 5);
        QCOMPARE(roads.road(), Road::X11Grabs);
        QVERIFY(!roads.firesInEveryWindow());
        QCOMPARE(changed.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestHotKeyRoads)
#include "tst_hotkeyroads.moc"
