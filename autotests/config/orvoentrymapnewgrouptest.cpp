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
#include <vector>

#include "entrymaptesthelpers.h"
#include "orvoentrymap_p.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace
{
using Map = OrvoEntryMap;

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
    map.put(u"A"_s, QByteArray("k"), QByteArray("a"), 0);
    map.put(u"Z"_s, QByteArray("k"), QByteArray("z"), Map::SetImmutable);
    return map;
}

Map byPuts(const QString &group, const Lines &lines)
{
    Map map = neighbours();
    Map::PutHint hint;
    for (const Line &line : lines) {
        map.put(group, line.key, line.value, line.options, &hint);
    }
    return map;
}

Map byNewGroup(const QString &group, const Lines &lines)
{
    Map map = neighbours();
    std::vector<Map::PendingPut> pending;
    for (const Line &line : lines) {
        pending.push_back(Map::PendingPut{line.key, line.value, line.options});
    }
    // Sorted by key; entries of one key keep their order.
    std::vector<Map::PendingPut *> sorted;
    for (Map::PendingPut &p : pending) {
        sorted.push_back(&p);
    }
    std::stable_sort(sorted.begin(), sorted.end(), [](const Map::PendingPut *a, const Map::PendingPut *b) {
        return OrvoEntryKeyLess::compareKeys(QByteArrayView(a->key), QByteArrayView(b->key)) < 0;
    });
    if (!map.lacksGroup(group)) {
        return Map();
    }
    map.putIntoNewGroup(group, sorted.data(), sorted.size());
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
    QTest::newRow("raw keys") << Lines{{"Name[fr]", "fr", Map::SetRawKey}, {"Name", "plain", 0}, {"Name[fr]", "fr2", Map::SetRawKey}};
}

void OrvoEntryMapNewGroupTest::sameAsPutsInOrder()
{
    QFETCH(Lines, lines);
    const QString group = u"M"_s;
    const QStringList expected = OrvoTest::dumpMap(byPuts(group, lines));
    QCOMPARE(OrvoTest::dumpMap(byNewGroup(group, lines)), expected);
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
    QVERIFY(map.lacksGroup(nested));
}

QTEST_GUILESS_MAIN(OrvoEntryMapNewGroupTest)

#include "orvoentrymapnewgrouptest.moc"
