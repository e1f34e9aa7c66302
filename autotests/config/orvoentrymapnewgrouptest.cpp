// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * The parser fills a group the map does not hold yet in one go (putIntoNewGroup) instead
 * of putting its entries one by one in file order. Both must leave the same map, whatever
 * the rules of put() for repeated, localized, locked or deleted keys.
 */

#include <QObject>
#include <QtTest/QTest>

#include <algorithm>
#include <memory>
#include <vector>

#include "entrymaptesthelpers.h"
#include "orvoentrymap_p.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace
{
using Map = OrvoEntryMap;

// Holds the arguments of one put() call. The group is missing because a whole list goes into one
// group, which the helpers take as a separate argument.
struct Line {
    QByteArray key;
    QByteArray value; // null for a deletion marker
    Map::SetOptions options;
};
using Lines = std::vector<Line>;

// A map that already holds groups on both sides of the new one.
Map neighbours()
{
    Map map;
    // put() makes a group marker along with the first key, so both neighbours are complete groups.
    // The tests fill group M, which sorts between A and Z, and a fill that touched either
    // neighbour would show up in the dump.
    map.put(u"A"_s, QByteArray("k"), QByteArray("a"), 0);
    map.put(u"Z"_s, QByteArray("k"), QByteArray("z"), Map::SetImmutable);
    return map;
}

// Gives the reference result: put() once per line in file order, with one hint carried from call
// to call.
Map byPuts(const QString &group, const Lines &lines)
{
    Map map = neighbours();
    Map::PutHint hint;
    for (const Line &line : lines) {
        map.put(group, line.key, line.value, line.options, &hint);
    }
    return map;
}

// The lines as the parser hands them over: sorted by key, entries of one key in their order.
struct SortedLines {
    explicit SortedLines(const Lines &lines)
    {
        for (const Line &line : lines) {
            pending.push_back(Map::PendingPut{line.key, line.value, line.options});
        }
        // The pointers are taken in a second loop, once pending has its final size. Taken in the
        // first one, they would dangle as soon as push_back() moved the elements to a larger
        // buffer.
        for (Map::PendingPut &p : pending) {
            sorted.push_back(&p);
        }
        // The sort has to be stable, as the outcome of put() depends on the order of lines with
        // one key. The lines b=1, a=x, b=2 become a=x, b=1, b=2, so b still ends up as 2.
        std::stable_sort(sorted.begin(), sorted.end(), [](const Map::PendingPut *a, const Map::PendingPut *b) {
            return OrvoEntryKeyLess::compareKeys(QByteArrayView(a->key), QByteArrayView(b->key)) < 0;
        });
    }
    // Owns what sorted points to. A copy of the struct would still point into the original's
    // pending, so the object is used in place and has to outlive the call that reads sorted.
    std::vector<Map::PendingPut> pending;
    std::vector<Map::PendingPut *> sorted;
};

Map byNewGroup(const QString &group, const Lines &lines)
{
    Map map = neighbours();
    SortedLines sorted(lines);
    // putIntoNewGroup() is meant for a group the map does not hold. If lacksGroup() denies that,
    // the empty map returned here cannot match the expected dump, which has at least the
    // neighbours, and the test fails.
    if (!map.lacksGroup(group)) {
        return Map();
    }
    map.putIntoNewGroup(group, sorted.sorted.data(), sorted.sorted.size());
    return map;
}

// A shared base as the parser leaves the global files: the neighbours, the lines put in
// order, nothing dirty.
std::shared_ptr<const Map> baseOf(const QString &group, const Lines &lines, bool withMarker)
{
    auto base = std::make_shared<Map>(byPuts(group, lines));
    for (auto &e : *base) {
        e.second.dirty = false;
    }
    if (!withMarker) {
        // The entry with the empty key is the group's marker. put() creates it with the first new
        // key, so a group without one is made here by erasing it afterwards.
        base->erase(OrvoEntryKey(group, QByteArray()));
    }
    return base;
}

// How the group's lines of a config file go onto a map standing on base.
enum class Fill {
    PutsInOrder,
    // Works only while the map's own entries lack the group, so it is not tried once an earlier
    // file has filled it.
    NewGroup,
    Sorted,
};

Map onBase(const std::shared_ptr<const Map> &base, const QString &group, const Lines &ownLines, const Lines &lines, Fill fill)
{
    Map map;
    // The base is set before the first put, so that ownLines already meet its locks and global
    // entries, as they do in inOneMap().
    map.setBase(base);
    // An earlier file of the cascade may have given the map the group already.
    Map::PutHint hint;
    for (const Line &line : ownLines) {
        map.put(group, line.key, line.value, line.options, &hint);
    }
    SortedLines sorted(lines);
    switch (fill) {
    case Fill::PutsInOrder:
        for (const Line &line : lines) {
            map.put(group, line.key, line.value, line.options, &hint);
        }
        break;
    case Fill::NewGroup:
        // The base does hold the group in these tests, so the question is put about the map's own
        // entries alone. As in byNewGroup(), the empty map makes the comparison fail.
        if (!map.lacksOwnGroup(group)) {
            return Map();
        }
        map.putIntoNewGroup(group, sorted.sorted.data(), sorted.sorted.size());
        break;
    case Fill::Sorted:
        // With the hint of the earlier puts, as a reader carries it from group to group.
        map.putSorted(group, sorted.sorted.data(), sorted.sorted.size(), &hint);
        break;
    }
    return map;
}

// Sorted puts into one map without a base, holding what the base holds.
Map sortedInOneMap(const std::shared_ptr<const Map> &base, const QString &group, const Lines &ownLines, const Lines &lines)
{
    Map map = *base;
    Map::PutHint hint;
    for (const Line &line : ownLines) {
        map.put(group, line.key, line.value, line.options, &hint);
    }
    SortedLines sorted(lines);
    map.putSorted(group, sorted.sorted.data(), sorted.sorted.size(), &hint);
    return map;
}

// The same files read into one map, without a base.
Map inOneMap(const std::shared_ptr<const Map> &base, const QString &group, const Lines &ownLines, const Lines &lines)
{
    Map map = *base;
    Map::PutHint hint;
    for (const Lines *part : {&ownLines, &lines}) {
        for (const Line &line : *part) {
            map.put(group, line.key, line.value, line.options, &hint);
        }
    }
    return map;
}
}

Q_DECLARE_METATYPE(Lines)

class OrvoEntryMapNewGroupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sameAsPutsInOrder_data();
    void sameAsPutsInOrder();
    void sameAsOneMapOnABase_data();
    void sameAsOneMapOnABase();
    void lacksGroup();
};

void OrvoEntryMapNewGroupTest::sameAsPutsInOrder_data()
{
    QTest::addColumn<Lines>("lines");

    const Map::SetOptions loc = Map::SetLocalized;
    const Map::SetOptions cc = Map::SetLocalized | Map::SetCountryLocale;
    const Map::SetOptions imm = Map::SetImmutable;
    const Map::SetOptions del = Map::SetDeleted;
    const Map::SetOptions def = Map::SetDefault;

    QTest::newRow("distinct keys out of order") << Lines{{"zeta", "1", 0}, {"alpha", "2", 0}, {"mid", "3", Map::SetExpand}, {"beta", "", 0}};
    QTest::newRow("a key given twice") << Lines{{"b", "1", 0}, {"a", "x", 0}, {"b", "2", 0}};
    QTest::newRow("the same value twice") << Lines{{"a", "1", 0}, {"a", "1", 0}};
    QTest::newRow("a locked key given again") << Lines{{"b", "locked", imm}, {"a", "1", 0}, {"b", "2", 0}};
    // The third line changes an existing plain entry, which removes the localized one: only
    // Name=x2 remains. In the next row the plain line is new and leaves the localized entry alone,
    // so x2 and y both remain.
    QTest::newRow("plain, localized, plain again") << Lines{{"Name", "y", 0}, {"Name", "x", loc}, {"Name", "x2", 0}};
    QTest::newRow("localized, plain, localized again") << Lines{{"Name", "x", loc}, {"Name", "y", 0}, {"Name", "x2", loc}};
    QTest::newRow("locked plain key, then a localized one") << Lines{{"L", "locked", imm}, {"L", "x", loc}};
    QTest::newRow("localized key, then a locked plain one") << Lines{{"L", "x", loc}, {"L", "locked", imm}, {"L", "again", 0}};
    QTest::newRow("country before language") << Lines{{"Name", "at", cc}, {"Name", "de", loc}};
    QTest::newRow("language before country") << Lines{{"Name", "de", loc}, {"Name", "at", cc}};
    QTest::newRow("deletion marker, then a value") << Lines{{"c", QByteArray(), del}, {"c", "back", 0}};
    QTest::newRow("value, then a deletion marker") << Lines{{"d", "1", 0}, {"d", QByteArray(), del}};
    QTest::newRow("locked deletion marker") << Lines{{"d", QByteArray(), del | imm}, {"d", "1", 0}};
    QTest::newRow("default layer") << Lines{{"b", "1", def}, {"a", "2", def | Map::SetGlobal}, {"b", "3", def}, {"n", "x", def | loc}};
    // Name[fr] is a key of its own here, brackets included. It sorts after Name, its prefix, so
    // the sorted list is Name, Name[fr]=fr, Name[fr]=fr2.
    QTest::newRow("raw keys") << Lines{{"Name[fr]", "fr", Map::SetRawKey}, {"Name", "plain", 0}, {"Name[fr]", "fr2", Map::SetRawKey}};
}

void OrvoEntryMapNewGroupTest::sameAsPutsInOrder()
{
    QFETCH(Lines, lines);
    const QString group = u"M"_s;
    // Both sides are computed, so the test pins no outcome of its own, only that the two ways
    // agree.
    const QStringList expected = OrvoTest::dumpMap(byPuts(group, lines));
    QCOMPARE(OrvoTest::dumpMap(byNewGroup(group, lines)), expected);
}

void OrvoEntryMapNewGroupTest::sameAsOneMapOnABase_data()
{
    QTest::addColumn<Lines>("baseLines");
    QTest::addColumn<Lines>("ownLines");
    QTest::addColumn<Lines>("lines");
    QTest::addColumn<bool>("baseMarker");

    const Map::SetOptions loc = Map::SetLocalized;
    const Map::SetOptions imm = Map::SetImmutable;
    const Map::SetOptions del = Map::SetDeleted;
    const Map::SetOptions def = Map::SetDefault;
    const Map::SetOptions glob = Map::SetGlobal;

    Lines manyBaseKeys;
    Lines someOfThem;
    for (int i = 0; i < 40; ++i) {
        // Keys k100 to k139 have equal length, so byte order is number order. The condition below
        // holds for i = 5, 18 and 31, and each time adds a held key and a new one right behind it,
        // such as k105 and k105x.
        const QByteArray key = "k" + QByteArray::number(100 + i);
        manyBaseKeys.push_back({key, "base", glob});
        if (i % 13 == 5) {
            someOfThem.push_back({key, "own", 0});
            someOfThem.push_back({key + "x", "own", 0});
        }
    }

    QTest::newRow("the base holds other keys") << Lines{{"b", "1", glob}, {"y", "2", glob}} << Lines{}
                                               << Lines{{"z", "1", 0}, {"a", "2", 0}, {"c", "3", loc}} << true;
    QTest::newRow("a key of the base, global there")
        << Lines{{"k", "g", glob}, {"m", "g", glob}} << Lines{} << Lines{{"k", "own", 0}, {"j", "1", 0}} << true;
    QTest::newRow("a key locked in the base") << Lines{{"k", "g", glob | imm}} << Lines{} << Lines{{"k", "own", 0}, {"l", "1", 0}} << true;
    QTest::newRow("a localized value for a key locked in the base")
        << Lines{{"Name", "g", glob | imm}} << Lines{} << Lines{{"Name", "x", loc}} << true;
    QTest::newRow("a plain value for a key localized in the base")
        << Lines{{"Name", "de", glob | loc}} << Lines{} << Lines{{"Name", "plain", 0}} << true;
    QTest::newRow("a deletion of a key of the base") << Lines{{"k", "g", glob}} << Lines{} << Lines{{"k", QByteArray(), del}, {"a", "1", 0}} << true;
    // The marker is put first, so the base ends up with the locked marker alone. Both lines are
    // then new keys for a locked group and are refused, whichever way they are filled in.
    QTest::newRow("a group locked in the base") << Lines{{QByteArray(), QByteArray(), glob | imm}, {"k", "g", glob}} << Lines{}
                                                << Lines{{"k", "own", 0}, {"new", "1", 0}} << true;
    QTest::newRow("a key of the base given twice") << Lines{{"k", "g", glob}} << Lines{} << Lines{{"k", "1", 0}, {"k", "2", loc}, {"k", "3", 0}}
                                                   << true;
    QTest::newRow("defaults over the base") << Lines{{"k", "g", glob}, {"n", "g", glob | def}} << Lines{}
                                            << Lines{{"k", "sys", def}, {"n", "sys", def}, {"o", "sys", def | loc}} << true;
    QTest::newRow("many keys of the base, a few given") << manyBaseKeys << Lines{} << someOfThem << true;
    QTest::newRow("a group an earlier file gave") << Lines{{"k", "g", glob}, {"m", "g", glob}} << Lines{{"a", "sys", def}, {"k", "sys", def}}
                                                  << Lines{{"m", "own", 0}, {"k", "own", 0}, {"b", "own", 0}} << true;
    // The lock stops new keys only. The base already has k, so k becomes own, while b is refused;
    // a map on a base has to look for k in the base to tell the two apart.
    QTest::newRow("a group an earlier file locked")
        << Lines{{"k", "g", glob}} << Lines{{QByteArray(), QByteArray(), imm}} << Lines{{"k", "own", 0}, {"b", "own", 0}} << true;
    QTest::newRow("new keys between held ones") << Lines{{"f", "g", glob}} << Lines{{"b", "sys", def}, {"d", "sys", def | loc}}
                                                << Lines{{"a", "1", 0}, {"c", "2", 0}, {"d", "3", 0}, {"e", "4", loc}, {"f", "5", 0}, {"g", "6", 0}}
                                                << true;
    QTest::newRow("a key an earlier file locked, localized now")
        << Lines{{"z", "g", glob}} << Lines{{"k", "sys", def | imm}} << Lines{{"k", "x", loc}, {"j", "1", loc}} << true;
    QTest::newRow("an earlier file's localized value, plain now")
        << Lines{{"z", "g", glob}} << Lines{{"k", "de", loc}} << Lines{{"k", "plain", 0}, {"l", "1", 0}} << true;
    // The empty key sorts first, so the group is locked before the others are put: b is new and
    // refused, a exists and becomes 2.
    QTest::newRow("a group marker among the lines")
        << Lines{{"z", "g", glob}} << Lines{{"a", "own", 0}} << Lines{{QByteArray(), QByteArray(), imm}, {"b", "1", 0}, {"a", "2", 0}} << true;
    QTest::newRow("a group of the base without marker")
        << Lines{{"k", "g", glob}, {"m", "g", glob}} << Lines{} << Lines{{"k", "own", 0}, {"a", "1", 0}} << false;
    QTest::newRow("a group of the base without marker, other keys") << Lines{{"m", "g", glob}} << Lines{} << Lines{{"a", "1", 0}} << false;
}

void OrvoEntryMapNewGroupTest::sameAsOneMapOnABase()
{
    QFETCH(Lines, baseLines);
    QFETCH(Lines, ownLines);
    QFETCH(Lines, lines);
    QFETCH(bool, baseMarker);
    const QString group = u"M"_s;
    const auto base = baseOf(group, baseLines, baseMarker);
    // Taken before any fill, so the last comparison can show that no put wrote through to the
    // base, which the layered maps share.
    const QStringList baseBefore = OrvoTest::dumpMap(*base);
    const QStringList expected = OrvoTest::dumpMap(inOneMap(base, group, ownLines, lines));

    QCOMPARE(OrvoTest::dumpMap(onBase(base, group, ownLines, lines, Fill::PutsInOrder)), expected);
    QCOMPARE(OrvoTest::dumpMap(onBase(base, group, ownLines, lines, Fill::Sorted)), expected);
    QCOMPARE(OrvoTest::dumpMap(sortedInOneMap(base, group, ownLines, lines)), expected);
    // With ownLines the map has the group already, and putIntoNewGroup() does not apply.
    if (ownLines.empty()) {
        QCOMPARE(OrvoTest::dumpMap(onBase(base, group, ownLines, lines, Fill::NewGroup)), expected);
    }
    QCOMPARE(OrvoTest::dumpMap(*base), baseBefore);
}

void OrvoEntryMapNewGroupTest::lacksGroup()
{
    Map map = neighbours();
    QVERIFY(map.lacksGroup(u"M"_s));
    QVERIFY(!map.lacksGroup(u"A"_s));
    QVERIFY(!map.lacksGroup(u"Z"_s));
    // A group holding only its marker is there.
    map.put(u"M"_s, QByteArray(), QByteArray(), 0);
    QVERIFY(!map.lacksGroup(u"M"_s));
    // A nested group is another group.
    const QString nested = u"M"_s + orvoGroupSeparator + u"N"_s;
    // The name starts with M but is a longer string, so a match by prefix would wrongly report the
    // group as held.
    QVERIFY(map.lacksGroup(nested));
}

QTEST_GUILESS_MAIN(OrvoEntryMapNewGroupTest)

#include "orvoentrymapnewgrouptest.moc"
