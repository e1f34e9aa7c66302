// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include <QtTest/QTest>

#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>

#include <map>
#include <tuple>
#include <utility>
#include <vector>

#include "orvoentrymap_p.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

// Large maps answer lookups through a hash index kept beside the tree once they have
// been read often enough. These tests drive maps through every kind of change with the
// index in place and compare each answer with one worked out from the entries alone.

namespace
{
constexpr OrvoEntryMap::LookupFlags LookupLocalized = OrvoEntryMap::LookupLocalized;
constexpr OrvoEntryMap::LookupFlags LookupDefault = OrvoEntryMap::LookupDefault;

const QStringList &groupNames()
{
    static const QStringList names{QString(),
                                   u"A"_s,
                                   u"B"_s,
                                   u"Group with a longer name"_s,
                                   u"A"_s + orvoGroupSeparator + u"Sub"_s,
                                   u"Gr\u00fc\u00dfe"_s};
    return names;
}

QByteArray keyName(int i)
{
    // Some keys share prefixes, some are long enough for several words of comparison.
    static const char *const stems[] = {"k", "key", "longer-key-name-", "Name", "\xc3\xa9t\xc3\xa9"};
    return QByteArray(stems[i % 5]) + QByteArray::number(i / 5);
}

// The entries by (group, key, localized, default layer), gathered by a walk over the
// whole map: what every lookup is checked against.
using Exact = std::tuple<QString, QByteArray, bool, bool>;
using Reference = std::map<Exact, OrvoEntryMap::const_iterator>;

Exact exactKey(const QString &group, const QByteArray &key, bool localized, bool isDefault)
{
    // Null and empty names are the same name.
    return Exact{group.isEmpty() ? u""_s : group, key.isEmpty() ? QByteArray("") : key, localized, isDefault};
}

Reference referenceOf(const OrvoEntryMap &map)
{
    Reference reference;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const OrvoEntryKey &k = it->first;
        reference.emplace(exactKey(k.group, k.key, k.localized, k.isDefault), it);
    }
    return reference;
}

// The entry of the asked layer, the localized one first when asked for.
OrvoEntryMap::const_iterator expectedLookup(const Reference &reference, const OrvoEntryMap &map, const QString &group, const QByteArray &key, OrvoEntryMap::LookupFlags flags)
{
    const bool isDefault = flags & LookupDefault;
    if (flags & LookupLocalized) {
        const auto it = reference.find(exactKey(group, key, true, isDefault));
        if (it != reference.end()) {
            return it->second;
        }
    }
    const auto it = reference.find(exactKey(group, key, false, isDefault));
    return it == reference.end() ? map.end() : it->second;
}

QString describe(const QString &group, const QByteArray &key, OrvoEntryMap::LookupFlags flags)
{
    return u"[%1] %2 flags %3"_s.arg(group, QString::fromUtf8(key)).arg(flags);
}

// Reads every (group, key, flags) the operations can have touched, plus absent ones.
bool lookupsAgree(const OrvoEntryMap &map, int keyCount, QString *failure)
{
    const Reference reference = referenceOf(map);
    for (const QString &group : groupNames()) {
        for (int i = -1; i <= keyCount; ++i) {
            // -1: the group marker; keyCount: a key no operation uses.
            const QByteArray key = i < 0 ? QByteArray() : keyName(i);
            for (OrvoEntryMap::LookupFlags flags : {0u, LookupLocalized, LookupDefault, LookupLocalized | LookupDefault}) {
                if (map.lookup(group, QAnyStringView(QUtf8StringView(key)), flags) != expectedLookup(reference, map, group, key, flags)) {
                    *failure = u"lookup "_s + describe(group, key, flags);
                    return false;
                }
                const bool localized = flags & LookupLocalized;
                const bool isDefault = flags & LookupDefault;
                const auto exact = reference.find(exactKey(group, key, localized, isDefault));
                const auto expected = exact == reference.end() ? map.end() : exact->second;
                if (map.findExact(OrvoEntryKeyView{group, key, localized, isDefault}) != expected) {
                    *failure = u"findExact "_s + describe(group, key, flags);
                    return false;
                }
            }
        }
    }
    return true;
}

// Enough lookups of one key to make a map of this size build its index.
void warmUp(const OrvoEntryMap &map)
{
    for (OrvoEntryMap::size_type i = 0; i <= map.size(); ++i) {
        map.lookup(groupNames().at(1), "k0", LookupLocalized);
    }
}

void fill(OrvoEntryMap &map, int keyCount)
{
    for (const QString &group : groupNames()) {
        for (int i = 0; i < keyCount; ++i) {
            map.put(group, keyName(i), "v" + QByteArray::number(i), i % 7 == 0 ? OrvoEntryMap::SetDefault : 0);
        }
    }
}
}

class OrvoEntryMapIndexTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
    }

    void randomChanges_data();
    void randomChanges();
    void copiesMovesAndSwaps();
    void clearAndRefill();
    void erasingEveryVariantOfAKey();
    void textFollowsTheValue_data();
    void textFollowsTheValue();
    void keysAlikeInTheirFirstBytes_data();
    void keysAlikeInTheirFirstBytes();

private:
    OrvoTestHome m_home;
};

void OrvoEntryMapIndexTest::randomChanges_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<int>("keyCount");
    for (quint32 seed = 1; seed <= 6; ++seed) {
        QTest::addRow("seed %u, 24 keys", seed) << seed << 24;
    }
    QTest::addRow("seed 7, 200 keys") << quint32(7) << 200;
}

// Puts, restores, erasures and whole new groups in random order; after each round the
// index (built in the first round, kept up to date afterwards) answers like the entries.
void OrvoEntryMapIndexTest::randomChanges()
{
    QFETCH(quint32, seed);
    QFETCH(int, keyCount);
    QRandomGenerator random(seed);
    OrvoEntryMap map;
    fill(map, keyCount);
    warmUp(map);

    QString failure;
    QVERIFY2(lookupsAgree(map, keyCount, &failure), qPrintable(failure));
    for (int round = 0; round < 30; ++round) {
        for (int step = 0; step < 40; ++step) {
            const QString &group = groupNames().at(int(random.bounded(groupNames().size())));
            const QByteArray key = keyName(int(random.bounded(keyCount)));
            const quint32 op = random.bounded(10);
            if (op < 5) {
                OrvoEntryMap::SetOptions options = 0;
                if (random.bounded(3) == 0) {
                    options |= OrvoEntryMap::SetLocalized;
                }
                if (random.bounded(4) == 0) {
                    options |= OrvoEntryMap::SetDefault;
                }
                if (random.bounded(20) == 0) {
                    options |= OrvoEntryMap::SetImmutable;
                }
                const QByteArray value = random.bounded(8) == 0 ? QByteArray() : "r" + QByteArray::number(random.generate());
                if (value.isNull()) {
                    options |= OrvoEntryMap::SetDeleted;
                }
                map.put(group, key, value, options);
            } else if (op < 7) {
                map.restore(group, QAnyStringView(QUtf8StringView(key)), 0, random.bounded(2) ? LookupLocalized : 0u);
            } else if (op < 9) {
                const bool localized = random.bounded(2);
                const bool isDefault = random.bounded(2);
                map.erase(OrvoEntryKey(group, key, localized, isDefault));
            } else {
                // A group put in one piece, the way the reader fills groups it meets first.
                const QString fresh = u"Fresh %1"_s.arg(random.generate());
                std::vector<OrvoEntryMap::PendingPut> pending;
                for (int i = 0; i < 3; ++i) {
                    pending.push_back({keyName(i), "n" + QByteArray::number(i), 0});
                }
                std::vector<OrvoEntryMap::PendingPut *> pointers;
                for (auto &p : pending) {
                    pointers.push_back(&p);
                }
                map.putIntoNewGroup(fresh, pointers.data(), pointers.size());
                QCOMPARE(map.lookup(fresh, "key0", LookupLocalized)->second.value(), QByteArray("n1"));
            }
        }
        QVERIFY2(lookupsAgree(map, keyCount, &failure), qPrintable(u"round %1: %2"_s.arg(round).arg(failure)));
    }
}

void OrvoEntryMapIndexTest::copiesMovesAndSwaps()
{
    const int keyCount = 30;
    OrvoEntryMap map;
    fill(map, keyCount);
    warmUp(map);
    QString failure;

    // A copy has nodes of its own: it must not answer with the original's.
    OrvoEntryMap copy(map);
    QVERIFY2(lookupsAgree(copy, keyCount, &failure), qPrintable(failure));
    const auto inCopy = copy.lookup(groupNames().at(1), "k0", LookupLocalized);
    QVERIFY(inCopy != copy.end());
    QVERIFY(&*inCopy != &*map.lookup(groupNames().at(1), "k0", LookupLocalized));
    warmUp(copy);
    copy.put(groupNames().at(1), "k0", "changed in the copy", 0);
    QCOMPARE(map.lookup(groupNames().at(1), "k0", 0)->second.value(), QByteArray("v0"));
    QCOMPARE(copy.lookup(groupNames().at(1), "k0", 0)->second.value(), QByteArray("changed in the copy"));

    // Moving leaves the source empty and without anything pointing into the target.
    OrvoEntryMap moved(std::move(copy));
    QVERIFY2(lookupsAgree(moved, keyCount, &failure), qPrintable(failure));
    QVERIFY(copy.empty());
    QVERIFY(copy.lookup(groupNames().at(1), "k0", LookupLocalized) == copy.end());
    copy.put(u"Reused"_s, "k", "after the move", 0);
    QCOMPARE(copy.lookup(u"Reused"_s, "k", 0)->second.value(), QByteArray("after the move"));

    OrvoEntryMap assigned;
    assigned.put(u"Old"_s, "k", "v", 0);
    assigned = map;
    QVERIFY2(lookupsAgree(assigned, keyCount, &failure), qPrintable(failure));
    QVERIFY(assigned.lookup(u"Old"_s, "k", 0) == assigned.end());
    assigned = std::move(moved);
    QVERIFY2(lookupsAgree(assigned, keyCount, &failure), qPrintable(failure));
    QCOMPARE(assigned.lookup(groupNames().at(1), "k0", 0)->second.value(), QByteArray("changed in the copy"));
    QVERIFY(moved.lookup(groupNames().at(1), "k0", 0) == moved.end());

    // Swapping trades the indexes with the entries.
    OrvoEntryMap small;
    small.put(u"Small"_s, "only", "1", 0);
    small.swap(assigned);
    QVERIFY2(lookupsAgree(small, keyCount, &failure), qPrintable(failure));
    QCOMPARE(assigned.size(), size_t(2));
    QCOMPARE(assigned.lookup(u"Small"_s, "only", 0)->second.value(), QByteArray("1"));
    QVERIFY(assigned.lookup(groupNames().at(1), "k0", 0) == assigned.end());
    small.put(groupNames().at(2), "brand-new", "x", 0);
    QVERIFY2(lookupsAgree(small, keyCount, &failure), qPrintable(failure));
    QCOMPARE(small.lookup(groupNames().at(2), "brand-new", LookupLocalized)->second.value(), QByteArray("x"));
}

void OrvoEntryMapIndexTest::clearAndRefill()
{
    OrvoEntryMap map;
    fill(map, 20);
    warmUp(map);
    map.clear();
    QVERIFY(map.lookup(groupNames().at(1), "k0", LookupLocalized) == map.end());
    fill(map, 12);
    warmUp(map);
    QString failure;
    QVERIFY2(lookupsAgree(map, 12, &failure), qPrintable(failure));
}

// All four variants of one key, removed in every order: the key stays findable through
// whatever is left of it.
void OrvoEntryMapIndexTest::erasingEveryVariantOfAKey()
{
    const std::pair<bool, bool> variants[] = {{true, false}, {true, true}, {false, false}, {false, true}};
    std::vector<int> order{0, 1, 2, 3};
    do {
        OrvoEntryMap map;
        fill(map, 20);
        const QString group = groupNames().at(3);
        for (const auto &[localized, isDefault] : variants) {
            map.assign(OrvoEntryKey(group, "k1", localized, isDefault), OrvoEntry());
        }
        warmUp(map);
        for (const int v : order) {
            QCOMPARE(map.erase(OrvoEntryKey(group, "k1", variants[v].first, variants[v].second)), size_t(1));
            QString failure;
            QVERIFY2(lookupsAgree(map, 20, &failure), qPrintable(failure));
        }
    } while (std::next_permutation(order.begin(), order.end()));
}

void OrvoEntryMapIndexTest::textFollowsTheValue_data()
{
    QTest::addColumn<int>("keyCount");
    QTest::addRow("small map") << 2;
    QTest::addRow("indexed map") << 40;
}

// The text of a value is decoded once and kept; every way of changing the value must
// replace it.
void OrvoEntryMapIndexTest::textFollowsTheValue()
{
    QFETCH(int, keyCount);
    OrvoEntryMap map;
    fill(map, keyCount);
    warmUp(map);
    const QString group = u"A"_s;
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"v0"_s);

    map.put(group, "k0", "\xc3\xa9" "crit", 0);
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"\u00e9crit"_s);

    // A localized value stands in for the plain one, and goes with it.
    map.put(group, "k0", "lokal", OrvoEntryMap::SetLocalized);
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"lokal"_s);
    map.put(group, "k0", "plain again", 0);
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"plain again"_s);

    // Reverting takes the default's value, or none.
    map.put(group, "k0", "default", OrvoEntryMap::SetDefault);
    map.put(group, "k0", "override", 0);
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"override"_s);
    QVERIFY(map.restore(group, "k0", 0, LookupLocalized));
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"default"_s);
    map.put(group, "k1", "gone soon", 0);
    QCOMPARE(map.stringOf(group, "k1", QString(), LookupLocalized), u"gone soon"_s);
    QVERIFY(map.restore(group, "k1", 0, LookupLocalized));
    QCOMPARE(map.stringOf(group, "k1", u"fallback"_s, LookupLocalized), u"fallback"_s);

    // Entries written over with assign, and values set on a copy of an entry.
    OrvoEntry replacement;
    replacement.setValue("assigned");
    map.assign(OrvoEntryKey(group, "k0"), replacement);
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"assigned"_s);
    OrvoEntry copy = map.lookup(group, "k0", 0)->second;
    QCOMPARE(copy.text(), u"assigned"_s);
    copy.setValue("only the copy");
    QCOMPARE(copy.text(), u"only the copy"_s);
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"assigned"_s);

    // Decoding keeps what the plain decoder drops or mangles.
    map.put(group, "k0", "\xef\xbb\xbf" "bom", 0);
    QCOMPARE(map.stringOf(group, "k0", QString(), LookupLocalized), u"\ufeffbom"_s);
    map.put(group, "k0", QByteArray(""), 0);
    const QString empty = map.stringOf(group, "k0", u"fallback"_s, LookupLocalized);
    QVERIFY(empty.isEmpty());
    QVERIFY(!empty.isNull());
}

void OrvoEntryMapIndexTest::keysAlikeInTheirFirstBytes_data()
{
    QTest::addColumn<bool>("sameHash");
    QTest::addRow("own hashes") << false;
    QTest::addRow("every key with the same hash") << true;
}

// The index keeps a key's first bytes and size beside its hash and compares the rest
// in the entry: keys that agree on their first bytes, keys that are prefixes of each
// other, and keys too long for their size to be kept exactly must still be told apart,
// even with one hash for all, while the group's table grows from a few keys to
// hundreds, loses half of them and gets them back.
void OrvoEntryMapIndexTest::keysAlikeInTheirFirstBytes()
{
    QFETCH(bool, sameHash);
    if (sameHash) {
        orvoEntryIndexTestKeyHash = [](QByteArrayView) {
            return quint32(0x9e3779b9);
        };
    }
    const auto restoreHash = qScopeGuard([] {
        orvoEntryIndexTestKeyHash = nullptr;
    });
    const QString group = u"Alike"_s;
    QList<QByteArray> keys;
    const QByteArray prefix("SharedPrefix-abcde"); // as long as the index keeps
    for (const qsizetype cut : {1, 7, 8, 9, 15, 16, 17}) {
        keys.append(prefix.left(cut));
    }
    keys.append(prefix);
    for (int i = 0; i < 150; ++i) {
        keys.append(prefix + QByteArray::number(i));
    }
    // Longer than a size the index can hold exactly, alike up to their last bytes.
    const QByteArray longStem = prefix + QByteArray(300, 'x');
    for (int i = 0; i < 60; ++i) {
        keys.append(longStem + QByteArray::number(i));
        keys.append(longStem.left(254 + i % 3) + char('a' + i % 26));
    }
    QCOMPARE(QSet<QByteArray>(keys.cbegin(), keys.cend()).size(), keys.size());

    OrvoEntryMap map;
    // A few keys first, so that the index is built small and grows with every batch.
    for (int i = 0; i < 70; ++i) {
        map.put(u"Other"_s, "o" + QByteArray::number(i), "x", 0);
    }
    map.put(group, keys.at(0), "v0", 0);
    warmUp(map);

    const auto check = [&](const QList<bool> &present) {
        for (qsizetype i = 0; i < keys.size(); ++i) {
            const auto found = map.lookup(group, QAnyStringView(QUtf8StringView(keys.at(i))), LookupLocalized);
            const auto exact = map.findExact(OrvoEntryKeyView{group, QByteArrayView(keys.at(i)), false, false});
            if (!present.at(i)) {
                if (found != map.end() || exact != map.end()) {
                    return u"found the absent key %1"_s.arg(i);
                }
                continue;
            }
            if (found == map.end() || found->first.key != keys.at(i) || found->second.value() != "v" + QByteArray::number(i) || exact != found) {
                return u"lost the key %1"_s.arg(i);
            }
        }
        return QString();
    };

    QList<bool> present(keys.size(), false);
    present[0] = true;
    for (qsizetype i = 1; i < keys.size(); ++i) {
        map.put(group, keys.at(i), "v" + QByteArray::number(i), 0);
        present[i] = true;
        if (i % 16 == 0 || i + 1 == keys.size()) {
            const QString failure = check(present);
            QVERIFY2(failure.isEmpty(), qPrintable(u"after %1 keys: %2"_s.arg(i + 1).arg(failure)));
        }
    }
    for (qsizetype i = 0; i < keys.size(); i += 2) {
        QCOMPARE(map.erase(OrvoEntryKey(group, keys.at(i))), size_t(1));
        present[i] = false;
    }
    QString failure = check(present);
    QVERIFY2(failure.isEmpty(), qPrintable(u"after erasing: "_s + failure));
    for (qsizetype i = keys.size() - 1; i >= 0; --i) {
        if (!present.at(i)) {
            map.put(group, keys.at(i), "v" + QByteArray::number(i), 0);
            present[i] = true;
        }
    }
    failure = check(present);
    QVERIFY2(failure.isEmpty(), qPrintable(u"after putting them back: "_s + failure));
}

QTEST_GUILESS_MAIN(OrvoEntryMapIndexTest)

#include "orvoentrymapindextest.moc"
