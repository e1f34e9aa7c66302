// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include <QtTest/QTest>

#include <memory>
#include <thread>
#include <utility>

#include "orvoentrymap_p.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

// The nodes of a map live in blocks of its own pool; full blocks of maps that went are
// kept for the next maps of the process. These tests build, change, copy, move and
// destroy maps large enough for full blocks, in several threads and at thread exit, and
// check every entry afterwards (under AddressSanitizer, slots not in use are off limits).

namespace
{
// More entries than the growing blocks hold before they reach full size.
constexpr int LargeCount = 12000;

QString groupOf(int i)
{
    return u"Group %1"_s.arg(i / 100);
}

QByteArray keyOf(int i)
{
    return "key" + QByteArray::number(i);
}

QByteArray valueOf(int i, int generation)
{
    return "value " + QByteArray::number(i) + '/' + QByteArray::number(generation);
}

void fill(OrvoEntryMap &map, int count, int generation)
{
    for (int i = 0; i < count; ++i) {
        map.put(groupOf(i), keyOf(i), valueOf(i, generation), 0);
    }
}

// Whether every entry i < count holds the value of generation (the ones in skipped
// ranges: none).
bool holds(const OrvoEntryMap &map, int count, int generation, int skipFrom = -1, int skipTo = -1)
{
    for (int i = 0; i < count; ++i) {
        const auto it = map.findExact(OrvoEntryKeyView{groupOf(i), keyOf(i), false, false});
        const bool skipped = i >= skipFrom && i < skipTo;
        if (skipped != (it == map.end())) {
            return false;
        }
        if (!skipped && it->second.value() != valueOf(i, generation)) {
            return false;
        }
    }
    return true;
}
}

class OrvoEntryMapMemoryTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
    }

    void freedSlotsAreReused();
    void blocksOfAGoneMapServeTheNext();
    void copiesAndMovesOwnTheirNodes();
    void mapsOfOtherThreads();
    void mapDestroyedAtThreadExit();

private:
    OrvoTestHome m_home;
};

void OrvoEntryMapMemoryTest::freedSlotsAreReused()
{
    OrvoEntryMap map;
    fill(map, LargeCount, 1);
    const size_t size = map.size();
    // Erase a range, then put it back with other values: the freed slots take the new
    // entries, and nothing else changes.
    for (int i = 5000; i < 9000; ++i) {
        QCOMPARE(map.erase(OrvoEntryKey(groupOf(i), keyOf(i))), size_t(1));
    }
    QVERIFY(holds(map, LargeCount, 1, 5000, 9000));
    for (int i = 5000; i < 9000; ++i) {
        map.put(groupOf(i), keyOf(i), valueOf(i, 1), 0);
    }
    QCOMPARE(map.size(), size);
    QVERIFY(holds(map, LargeCount, 1));
    map.clear();
    QVERIFY(map.empty());
    fill(map, LargeCount, 2);
    QVERIFY(holds(map, LargeCount, 2));
}

void OrvoEntryMapMemoryTest::blocksOfAGoneMapServeTheNext()
{
    for (int round = 0; round < 4; ++round) {
        auto map = std::make_unique<OrvoEntryMap>();
        fill(*map, LargeCount, round);
        QVERIFY(holds(*map, LargeCount, round));
        // A second map alive at the same time takes blocks of its own.
        OrvoEntryMap other;
        fill(other, LargeCount / 2, round + 100);
        QVERIFY(holds(*map, LargeCount, round));
        QVERIFY(holds(other, LargeCount / 2, round + 100));
    }
}

void OrvoEntryMapMemoryTest::copiesAndMovesOwnTheirNodes()
{
    auto original = std::make_unique<OrvoEntryMap>();
    fill(*original, LargeCount, 1);
    OrvoEntryMap copy(*original);
    OrvoEntryMap assigned;
    fill(assigned, 10, 9);
    assigned = *original;
    // The original goes; its copies keep everything.
    original.reset();
    QVERIFY(holds(copy, LargeCount, 1));
    QVERIFY(holds(assigned, LargeCount, 1));

    OrvoEntryMap moved(std::move(copy));
    QVERIFY(holds(moved, LargeCount, 1));
    // The moved-from map starts over with memory of its own.
    QVERIFY(copy.empty());
    fill(copy, LargeCount, 3);
    QVERIFY(holds(copy, LargeCount, 3));
    QVERIFY(holds(moved, LargeCount, 1));

    assigned = std::move(moved);
    QVERIFY(holds(assigned, LargeCount, 1));
    moved.swap(copy);
    QVERIFY(holds(moved, LargeCount, 3));
    QVERIFY(copy.empty());
}

void OrvoEntryMapMemoryTest::mapsOfOtherThreads()
{
    // Built in one thread, destroyed in another (its blocks go to that thread), while
    // the threads build maps of their own.
    auto handedOver = std::make_unique<OrvoEntryMap>();
    bool ok[3] = {false, false, false};
    std::thread builder([&] {
        fill(*handedOver, LargeCount, 5);
        OrvoEntryMap local;
        fill(local, LargeCount, 6);
        ok[0] = holds(local, LargeCount, 6);
    });
    builder.join();
    std::thread destroyer([&] {
        ok[1] = holds(*handedOver, LargeCount, 5);
        handedOver.reset();
        OrvoEntryMap next;
        fill(next, LargeCount, 7);
        ok[2] = holds(next, LargeCount, 7);
    });
    destroyer.join();
    QVERIFY(ok[0]);
    QVERIFY(ok[1]);
    QVERIFY(ok[2]);
}

void OrvoEntryMapMemoryTest::mapDestroyedAtThreadExit()
{
    // A thread-local map is destroyed at the thread's exit, after the maps of the
    // thread's run handed their blocks back; it hands back its own as well.
    bool ok = false;
    std::thread thread([&ok] {
        thread_local OrvoEntryMap early;
        fill(early, LargeCount, 1);
        {
            OrvoEntryMap gone;
            fill(gone, LargeCount, 2);
        }
        OrvoEntryMap reusing;
        fill(reusing, LargeCount, 3);
        ok = holds(early, LargeCount, 1) && holds(reusing, LargeCount, 3);
    });
    thread.join();
    QVERIFY(ok);
}

QTEST_GUILESS_MAIN(OrvoEntryMapMemoryTest)

#include "orvoentrymapmemorytest.moc"
