// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include <QtTest/QTest>

#include <QRandomGenerator>

#include <algorithm>
#include <vector>

#include "entrymaptesthelpers.h"
#include "orvoentrymap_p.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

using OrvoTest::dumpMap;
using OrvoTest::mapFromDump;

namespace
{
const QChar sep = orvoGroupSeparator;

// Builds the full name of a nested group from its levels: A and B give A, U+001D, B, which a dump
// shows as A\x1dB. A single level comes back unchanged.
QString nested(std::initializer_list<const char *> levels)
{
    QStringList parts;
    for (const char *l : levels) {
        parts << QString::fromUtf8(l);
    }
    return parts.join(sep);
}

QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

constexpr uint L = OrvoEntryMap::SetLocalized;
constexpr uint D = OrvoEntryMap::SetDefault;
}

// The tests of put() and restore() build a map from dump lines, make one call and compare the
// whole dump afterwards, so a side effect on another entry fails them as well as a wrong result.
// Building with mapFromDump() also gives states that put() would not make, such as a group without
// marker.
class OrvoEntryMapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void keyOrder_data();
    void keyOrder();
    void nameComparisonsMatchTheReference();
    void iterationOrder();

    void lookup_data();
    void lookup();
    void lookupKeyEncodings();

    void hasOption_data();
    void hasOption();

    void put_data();
    void put();
    void putGroupMarkerDeletedWarnsOnce();
    void putSameValueTwice();
    void putCountryLocaleWinsInAnyOrder();
    void putDefaultShowsThroughUntilOverridden();

    void restore_data();
    void restore();
    void restoreTwice();

    void stringOf_data();
    void stringOf();

    void groupQueries();
    void groupQueriesOfNestedAndSimilarNames();
    void liveKeysAndKeyNames();

private:
    OrvoTestHome *m_home = nullptr;
};

void OrvoEntryMapTest::initTestCase()
{
    // The map touches no files; the home is set up anyway so nothing can reach the real one.
    m_home = new OrvoTestHome;
    // A dump line has five fields: group, key, key bits, value, entry bits. The value starts with
    // = when it is not null, so a lone = is an empty value and an empty field a null one, and
    // bytes such as 0x00 or 0xc3 are written as \x00 and \xc3. The lines go in unsorted and come
    // out in map order: the marker of G, then d, then k, then the nested group whose name begins
    // with G.
    const OrvoEntryMap roundTrip = mapFromDump(
        {u"G\\x1dH|k\\xc3\\xa9|loc,raw|=a\\x00b|dirty,glob,imm,exp,rev,cc,notify,shadow"_s, u"G||||imm"_s, u"G|k|def|=|"_s, u"G|d|||del"_s});
    // The dump helper itself must be exact, or every comparison below means nothing.
    QCOMPARE(
        dumpMap(roundTrip),
        QStringList(
            {u"G||||imm"_s, u"G|d|||del"_s, u"G|k|def|=|"_s, u"G\\x1dH|k\\xc3\\xa9|loc,raw|=a\\x00b|dirty,glob,imm,exp,rev,cc,notify,shadow"_s}));
}

// ---------------------------------------------------------------------------------
// Order

void OrvoEntryMapTest::keyOrder_data()
{
    QTest::addColumn<QString>("groupA");
    QTest::addColumn<QByteArray>("keyA");
    QTest::addColumn<uint>("bitsA"); // 1 = localized, 2 = default layer
    QTest::addColumn<QString>("groupB");
    QTest::addColumn<QByteArray>("keyB");
    QTest::addColumn<uint>("bitsB");
    QTest::addColumn<int>("expected"); // sign of compare(a, b)

    const QByteArray k("k");
    QTest::newRow("group decides first") << u"A"_s << QByteArray("z") << 3u << u"B"_s << QByteArray("a") << 0u << -1;
    QTest::newRow("group case-sensitive, upper first") << u"Z"_s << k << 0u << u"a"_s << k << 0u << -1;
    QTest::newRow("group prefix first") << u"A"_s << k << 0u << nested({"A", "B"}) << k << 0u << -1;
    // The separator, 0x1D, is below any letter, B being 0x42, so the nested groups of A come
    // before AB.
    QTest::newRow("nested before longer name") << nested({"A", "B"}) << k << 0u << u"AB"_s << k << 0u << -1;
    // U+10000 is the surrogate pair D800 DC00 and so sorts before U+FFFF in UTF-16.
    QTest::newRow("group by UTF-16 code units") << QString::fromUtf8("\xf0\x90\x80\x80") << k << 0u << QString(QChar(0xFFFF)) << k << 0u << -1;
    QTest::newRow("null and empty group equal") << QString() << k << 0u << QString(QLatin1String("")) << k << 0u << 0;
    QTest::newRow("null and empty key equal") << u"G"_s << QByteArray() << 0u << u"G"_s << QByteArray("") << 0u << 0;
    // The marker has both bits set and the key is the lowest non-zero byte, and the marker still
    // comes first: the key is compared before the bits.
    QTest::newRow("marker before any key") << u"G"_s << QByteArray() << 3u << u"G"_s << QByteArray("\x01") << 0u << -1;
    QTest::newRow("marker before key with bits") << u"G"_s << QByteArray() << 0u << u"G"_s << QByteArray("a") << 1u << -1;
    // The first bytes are 0x7A and 0xC3, 122 and 195. Read as signed char the second would be -61
    // and sort in front, against the order of the map.
    QTest::newRow("key bytes unsigned") << u"G"_s << QByteArray("z") << 0u << u"G"_s << QByteArray("\xc3\xa9") << 0u << -1;
    QTest::newRow("key prefix first") << u"G"_s << QByteArray("ab") << 1u << u"G"_s << QByteArray("abc") << 0u << -1;
    QTest::newRow("key case-sensitive") << u"G"_s << QByteArray("Key") << 0u << u"G"_s << QByteArray("key") << 0u << -1;
    // The localized bit weighs more than the layer bit. Localized comes before unlocalized, and
    // within each the normal layer before the default one, so in the numbers of the bits columns
    // one key runs 1, 3, 0, 2.
    QTest::newRow("localized before normal") << u"G"_s << k << 1u << u"G"_s << k << 0u << -1;
    QTest::newRow("localized default before normal") << u"G"_s << k << 3u << u"G"_s << k << 0u << -1;
    QTest::newRow("normal before default") << u"G"_s << k << 0u << u"G"_s << k << 2u << -1;
    QTest::newRow("localized normal before localized default") << u"G"_s << k << 1u << u"G"_s << k << 3u << -1;
    QTest::newRow("equal") << u"G"_s << k << 3u << u"G"_s << k << 3u << 0;
}

void OrvoEntryMapTest::keyOrder()
{
    QFETCH(QString, groupA);
    QFETCH(QByteArray, keyA);
    QFETCH(uint, bitsA);
    QFETCH(QString, groupB);
    QFETCH(QByteArray, keyB);
    QFETCH(uint, bitsB);
    QFETCH(int, expected);

    OrvoEntryKey a(groupA, keyA, bitsA & 1, bitsA & 2);
    OrvoEntryKey b(groupB, keyB, bitsB & 1, bitsB & 2);
    auto sign = [](int v) {
        return v < 0 ? -1 : (v > 0 ? 1 : 0);
    };
    QCOMPARE(sign(OrvoEntryKeyLess::compare(a.view(), b.view())), expected);
    // The order must be antisymmetric, or a sorted container could miss entries it holds.
    QCOMPARE(sign(OrvoEntryKeyLess::compare(b.view(), a.view())), -expected);

    // The raw-key bit takes no part in the order.
    a.rawKey = true;
    QCOMPARE(sign(OrvoEntryKeyLess::compare(a.view(), b.view())), expected);
    QCOMPARE(OrvoEntryKeyLess()(a, b), expected < 0);
    QCOMPARE(OrvoEntryKeyLess()(b, a), expected > 0);
}

void OrvoEntryMapTest::nameComparisonsMatchTheReference()
{
    // The comparisons read several bytes or code units at a time; they must agree with a
    // plain walk for every length around the word sizes and the long-name run, and for
    // units on both sides of every sign bit.
    auto sign = [](int v) {
        return v < 0 ? -1 : (v > 0 ? 1 : 0);
    };
    // The plain walk: the first unequal element decides, and if one name is a prefix of the other,
    // the shorter one comes first.
    auto reference = [&sign](const auto &a, const auto &b) {
        const auto n = std::min(a.size(), b.size());
        for (decltype(a.size()) i = 0; i < n; ++i) {
            if (a[i] != b[i]) {
                // uchar and char16_t widen to int without a sign, so 0x80 against 0x7f gives 1,
                // and 0xFFFF against A stays positive.
                return sign(int(a[i]) - int(b[i]));
            }
        }
        // The sizes are unsigned, so 3 - 5 wraps around, and the cast to int turns it back into
        // -2. The names here have at most 100 elements, far within int.
        return sign(int(a.size() - b.size()));
    };
    QRandomGenerator rng(7);
    // 0x7f and 0x80 lie on either side of the sign bit of a byte, and 0x00 makes sure that no
    // comparison stops at a zero as C strings do.
    const uchar bytes[] = {0x00, 'a', 'b', 0x7f, 0x80, 0xff};
    // U+D800 stands alone here, without its second half: names are compared as code units, not as
    // valid text. The rest covers letters, the group separator and the highest unit.
    const char16_t units[] = {u'A', u'B', char16_t(0x1D), char16_t(0xE9), char16_t(0xD800), char16_t(0xFFFF)};
    for (int round = 0; round < 4000; ++round) {
        // Mostly a shared leading part, as the names of one map have.
        const int shared = int(rng.bounded(90));
        std::vector<uchar> ka;
        std::vector<char16_t> ga;
        for (int i = 0; i < shared; ++i) {
            // The leading part uses only a and b for keys, and A and B for groups. Its length is 0
            // to 89, and the tails add up to 11 elements, so differences fall at many offsets
            // within a word.
            ka.push_back(bytes[rng.bounded(2) + 1]);
            ga.push_back(units[rng.bounded(2)]);
        }
        std::vector<uchar> kb = ka;
        std::vector<char16_t> gb = ga;
        for (int i = int(rng.bounded(12)); i > 0; --i) {
            ka.push_back(bytes[rng.bounded(6)]);
            ga.push_back(units[rng.bounded(6)]);
        }
        for (int i = int(rng.bounded(12)); i > 0; --i) {
            kb.push_back(bytes[rng.bounded(6)]);
            gb.push_back(units[rng.bounded(6)]);
        }
        // The length is passed because the data may hold zero bytes, at which a constructor
        // without it would stop.
        const QByteArray keyA(reinterpret_cast<const char *>(ka.data()), qsizetype(ka.size()));
        const QByteArray keyB(reinterpret_cast<const char *>(kb.data()), qsizetype(kb.size()));
        const QString groupA(reinterpret_cast<const QChar *>(ga.data()), qsizetype(ga.size()));
        const QString groupB(reinterpret_cast<const QChar *>(gb.data()), qsizetype(gb.size()));
        // QVERIFY2 takes a plain char pointer, so the text lives in a named variable. Hex keeps
        // zero and non-ASCII bytes readable in a failure report.
        const QByteArray context = "keys " + keyA.toHex() + " / " + keyB.toHex();
        QVERIFY2(sign(OrvoEntryKeyLess::compareKeys(keyA, keyB)) == reference(ka, kb), context.constData());
        QVERIFY2(OrvoEntryKeyLess::sameKey(keyA, keyB) == (ka == kb), context.constData());
        const QByteArray groupContext = "groups " + groupA.toUtf8().toHex() + " / " + groupB.toUtf8().toHex();
        QVERIFY2(sign(OrvoEntryKeyLess::compareGroups(groupA, groupB)) == reference(ga, gb), groupContext.constData());
        QVERIFY2(OrvoEntryKeyLess::sameGroup(groupA, groupB) == (ga == gb), groupContext.constData());
        // Stored keys against stored keys and against views order alike.
        const OrvoEntryKey a(groupA, keyA);
        const OrvoEntryKey b(groupB, keyB);
        // The group decides, and the key is asked only when the groups are equal. Both keys are
        // made with the same bits, so no further step is needed.
        const int expected = reference(ga, gb) != 0 ? reference(ga, gb) : reference(ka, kb);
        QVERIFY2(OrvoEntryKeyLess()(a, b) == (expected < 0), groupContext.constData());
        // Lookups by view and entries stored by key share one order. If the mixed comparisons
        // differed from the stored one, a search would run past entries that are there.
        QVERIFY2(OrvoEntryKeyLess()(a, b.view()) == (expected < 0), groupContext.constData());
        QVERIFY2(OrvoEntryKeyLess()(a.view(), b) == (expected < 0), groupContext.constData());
    }
}

void OrvoEntryMapTest::iterationOrder()
{
    // Whatever the insertion order, the map walks groups, then markers, then keys in
    // byte order with localized normal, localized default, normal, default.
    const QStringList expected = {
        u"<default>|top||=1|"_s,
        u"A||||"_s,
        u"A|k|loc|=1|"_s,
        u"A|k|loc,def|=2|"_s,
        u"A|k||=3|"_s,
        u"A|k|def|=4|"_s,
        u"A|z||=5|"_s,
        u"A|\\xc3\\xa9||=6|"_s,
        u"A\\x1dB||||"_s,
        u"A\\x1dB|a||=7|"_s,
        u"AB||||"_s,
        u"a||||"_s,
    };
    // The lines start out sorted, and each round shuffles the result of the round before.
    // mapFromDump() has to place the lines by their keys, as no input order can be relied on.
    QStringList shuffled = expected;
    // A fixed seed keeps the test reproducible.
    QRandomGenerator rng(42);
    for (int round = 0; round < 5; ++round) {
        std::shuffle(shuffled.begin(), shuffled.end(), rng);
        QCOMPARE(dumpMap(mapFromDump(shuffled)), expected);
    }
}

// ---------------------------------------------------------------------------------
// Lookup

void OrvoEntryMapTest::lookup_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("expected"); // value found, or empty for the end position

    // Each value names its slot, so a wrong hit shows which entry was taken: LN and LD are the
    // localized entries of the normal and the default layer, N and D the plain ones.
    const QString locNormal = u"G|k|loc|=LN|"_s;
    const QString locDefault = u"G|k|loc,def|=LD|"_s;
    const QString normal = u"G|k||=N|"_s;
    const QString deflt = u"G|k|def|=D|"_s;
    const QStringList all = {u"G||||"_s, locNormal, locDefault, normal, deflt};
    const uint LL = OrvoEntryMap::LookupLocalized;
    const uint LD = OrvoEntryMap::LookupDefault;

    QTest::newRow("plain") << all << 0u << u"N"_s;
    QTest::newRow("localized") << all << LL << u"LN"_s;
    QTest::newRow("default") << all << LD << u"D"_s;
    QTest::newRow("localized default") << all << (LL | LD) << u"LD"_s;
    // The fallback drops the localized bit and stays in the layer. LD is in the map too and must
    // not be taken, since the default layer was not asked for.
    QTest::newRow("localized falls back to normal") << QStringList{normal, deflt, locDefault} << LL << u"N"_s;
    QTest::newRow("localized default falls back to default") << QStringList{locNormal, normal, deflt} << (LL | LD) << u"D"_s;
    QTest::newRow("plain never takes localized") << QStringList{locNormal, deflt} << 0u << QString();
    QTest::newRow("plain never takes default") << QStringList{deflt} << 0u << QString();
    QTest::newRow("default never takes normal") << QStringList{locNormal, normal} << LD << QString();
    QTest::newRow("localized default never takes normal") << QStringList{locNormal, normal} << (LL | LD) << QString();
    QTest::newRow("missing") << QStringList{u"G|other||=x|"_s, u"H|k||=x|"_s} << LL << QString();
}

void OrvoEntryMapTest::lookup()
{
    QFETCH(QStringList, entries);
    QFETCH(uint, flags);
    QFETCH(QString, expected);

    OrvoEntryMap map = mapFromDump(entries);
    const auto it = map.lookup(u"G", "k", flags);
    if (expected.isEmpty()) {
        QVERIFY(it == map.end());
    } else {
        QVERIFY(it != map.end());
        QCOMPARE(QString::fromUtf8(it->second.value()), expected);
    }
    const OrvoEntryMap &constMap = map;
    const auto cit = constMap.lookup(u"G", "k", flags);
    QCOMPARE(cit == constMap.end(), expected.isEmpty());
    if (!expected.isEmpty()) {
        // Addresses are compared, not values: both overloads must reach the very same stored
        // entry.
        QCOMPARE(&cit->second, &it->second);
    }
}

void OrvoEntryMapTest::lookupKeyEncodings()
{
    // The same key given as UTF-8, Latin-1 or UTF-16 finds the same entry, also next
    // to neighbours that would sort differently if the view were compared bytewise in
    // its own encoding.
    OrvoEntryMap map = mapFromDump({
        u"G|z||=z|"_s,
        u"G|\\xc3\\xa9||=e-acute|"_s,
        u"G|\\xc3\\xbf||=y-diaeresis|"_s,
        u"G|\\xef\\xbf\\xbf||=ffff|"_s,
        u"G|\\xf0\\x90\\x80\\x80||=10000|"_s,
    });
    auto valueOf = [&map](QAnyStringView key) {
        const auto it = map.lookup(u"G", key, OrvoEntryMap::LookupNone);
        return it == map.end() ? QByteArray("<end>") : it->second.value();
    };
    QCOMPARE(valueOf(QUtf8StringView("\xc3\xa9")), QByteArray("e-acute"));
    QCOMPARE(valueOf(QLatin1String("\xe9")), QByteArray("e-acute"));
    QCOMPARE(valueOf(QString(QChar(0xE9))), QByteArray("e-acute"));
    // Compared raw, 0xFF would lie behind every stored key, the highest of which starts with 0xF0.
    // As U+00FF it is 0xC3 0xBF and lies right after e-acute.
    QCOMPARE(valueOf(QLatin1String("\xff")), QByteArray("y-diaeresis"));
    QCOMPARE(valueOf(QString(QChar(0xFFFF))), QByteArray("ffff"));
    // In UTF-16 this is 0xD800 0xDC00 and lower than 0xFFFF; in UTF-8 it starts with 0xF0 and is
    // higher than the 0xEF that U+FFFF starts with. A binary search comparing in UTF-16 would turn
    // the wrong way in a map ordered by UTF-8 bytes.
    QCOMPARE(valueOf(QString::fromUtf8("\xf0\x90\x80\x80")), QByteArray("10000"));
    QCOMPARE(valueOf(QByteArray("z")), QByteArray("z"));
    QCOMPARE(valueOf(u"z"_s), QByteArray("z"));
    QCOMPARE(valueOf(u"Z"_s), QByteArray("<end>"));
    // A key just over the length that is converted on the stack.
    const QString longKey(300, u'x');
    map.assign(OrvoEntryKey(u"G"_s, longKey.toUtf8()), OrvoEntry());
    // The temporary from toUtf8() lives until the end of the full expression, so the view into it
    // is good for findExact(). The entry was assigned just above with neither bit set, and is
    // found again by the same bits.
    map.findExact(OrvoEntryKeyView{u"G", QByteArrayView(longKey.toUtf8()), false, false})->second.setValue("long");
    QCOMPARE(valueOf(longKey), QByteArray("long"));
    // The first 256 characters are a true prefix of the stored key and must not match it.
    QCOMPARE(valueOf(longKey.first(256)), QByteArray("<end>"));

    // Group names are compared exactly.
    QVERIFY(map.lookup(u"g", "z", OrvoEntryMap::LookupNone) == map.end());
}

// ---------------------------------------------------------------------------------
// hasOption

void OrvoEntryMapTest::hasOption_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<uint>("option");
    QTest::addColumn<bool>("expected");

    const uint LL = OrvoEntryMap::LookupLocalized;
    const uint LD = OrvoEntryMap::LookupDefault;
    struct Bit {
        const char *name;
        uint option;
    };
    // The options hasOption() answers from the entry's stored bits. The names are those of the
    // dump format, so a row's entry line can be put together from the table.
    const Bit answered[] = {
        {"dirty", OrvoEntryMap::SetDirty},
        {"glob", OrvoEntryMap::SetGlobal},
        {"imm", OrvoEntryMap::SetImmutable},
        {"del", OrvoEntryMap::SetDeleted},
        {"exp", OrvoEntryMap::SetExpand},
        {"notify", OrvoEntryMap::SetNotify},
    };
    for (const Bit &bit : answered) {
        const QString withBit = u"G|k||=v|"_s + QLatin1String(bit.name);
        QTest::addRow("%s set", bit.name) << withBit << 0u << bit.option << true;
        // Every other bit set, this one clear.
        QStringList others;
        // Guards against an answer taken from a neighbouring bit: with the one bit clear and the
        // rest set, any mix-up returns true.
        for (const Bit &o : answered) {
            if (o.option != bit.option) {
                others << QLatin1String(o.name);
            }
        }
        others << u"rev"_s << u"cc"_s << u"shadow"_s;
        // The entry is localized, default-layer and raw, so the lookup needs both flags to reach
        // it. Otherwise false would come from a missing entry and prove nothing about the bit.
        QTest::addRow("%s clear", bit.name) << (u"G|k|loc,def,raw|=v|"_s + others.join(QLatin1Char(','))) << (LL | LD) << bit.option << false;
        // The bit is set on the normal entry, but the default layer is asked and has none. No
        // entry found means false for each option.
        QTest::addRow("%s not found", bit.name) << withBit << LD << bit.option << false;
    }
    QTest::newRow("localized key") << u"G|k|loc|=v|"_s << LL << uint(OrvoEntryMap::SetLocalized) << true;
    // The answer describes the entry found, not the request: the lookup asks for a localized one,
    // falls back to the plain key, and so answers false.
    QTest::newRow("localized lookup falls back to plain key") << u"G|k||=v|"_s << LL << uint(OrvoEntryMap::SetLocalized) << false;
    QTest::newRow("localized not found") << u"G|k|loc|=v|"_s << 0u << uint(OrvoEntryMap::SetLocalized) << false;
    const QString everything = u"G|k|loc,def,raw|=v|dirty,glob,imm,del,exp,rev,cc,notify,shadow"_s;
    // The bit is set in the entry's key, and still the answer is false. The two rows after it fix
    // the same for the country and default bits.
    QTest::newRow("raw key never answered") << everything << (LL | LD) << uint(OrvoEntryMap::SetRawKey) << false;
    QTest::newRow("country locale never answered") << everything << (LL | LD) << uint(OrvoEntryMap::SetCountryLocale) << false;
    QTest::newRow("default never answered") << everything << (LL | LD) << uint(OrvoEntryMap::SetDefault) << false;
    QTest::newRow("localized with everything") << everything << (LL | LD) << uint(OrvoEntryMap::SetLocalized) << true;
}

void OrvoEntryMapTest::hasOption()
{
    QFETCH(QString, entry);
    QFETCH(uint, flags);
    QFETCH(uint, option);
    QFETCH(bool, expected);

    const OrvoEntryMap map = mapFromDump({entry});
    QCOMPARE(map.hasOption(u"G", "k", flags, OrvoEntryMap::SetOption(option)), expected);
}

// ---------------------------------------------------------------------------------
// put

void OrvoEntryMapTest::put_data()
{
    // before and after are whole dumps in map order, and changed is what put() returns. Rows with
    // changed false repeat before in after, to show that a refused or idle put leaves no trace.
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<uint>("options");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("after");

    using M = OrvoEntryMap;
    const QString G = u"G"_s;
    const QByteArray k("k");
    const QByteArray v("v");
    const QByteArray null;
    const QString marker = u"G||||"_s;
    const QString lockedMarker = u"G||||imm"_s;

    // --- The group marker (empty key)
    QTest::newRow("marker: new group") << QStringList() << G << QByteArray() << null << 0u << true << QStringList{marker};
    QTest::newRow("marker: empty non-null key is the marker") << QStringList() << G << QByteArray("") << null << 0u << true << QStringList{marker};
    // Nothing but the lock is kept on a marker. The value x and the five options vanish, yet the
    // marker is created, so the result is true.
    QTest::newRow("marker: never carries a value or other bits")
        << QStringList() << G << QByteArray() << QByteArray("x") << uint(M::SetDirty | M::SetGlobal | M::SetExpand | M::SetNotify | M::SetRawKey) << true
        << QStringList{marker};
    QTest::newRow("marker: unchanged") << QStringList{marker} << G << QByteArray() << null << uint(M::SetDirty) << false << QStringList{marker};
    QTest::newRow("marker: lock") << QStringList{marker, u"G|a||=1|"_s} << G << QByteArray() << null << uint(M::SetImmutable) << true
                                  << QStringList{lockedMarker, u"G|a||=1|"_s};
    QTest::newRow("marker: lock new group") << QStringList() << G << QByteArray() << null << uint(M::SetImmutable) << true
                                            << QStringList{lockedMarker};
    QTest::newRow("marker: lock again") << QStringList{lockedMarker} << G << QByteArray() << null << uint(M::SetImmutable) << false
                                        << QStringList{lockedMarker};
    // The lock follows the last put of the marker: without SetImmutable it is taken off again,
    // which counts as a change.
    QTest::newRow("marker: without lock clears it") << QStringList{lockedMarker} << G << QByteArray() << null << 0u << true << QStringList{marker};
    QTest::newRow("marker: other groups untouched")
        << QStringList{u"H||||"_s} << G << QByteArray() << null << uint(M::SetImmutable) << true << QStringList{lockedMarker, u"H||||"_s};

    // --- A new key
    QTest::newRow("new key creates a plain marker") << QStringList() << G << k << v << uint(M::SetImmutable | M::SetGlobal | M::SetDirty) << true
                                                    << QStringList{marker, u"G|k||=v|dirty,glob,imm"_s};
    QTest::newRow("new key keeps the marker") << QStringList{marker, u"G|a||=1|"_s} << G << k << v << 0u << true
                                              << QStringList{marker, u"G|a||=1|"_s, u"G|k||=v|"_s};
    // The group's lock sits on its marker, and a put of a new key has to look there. Without that
    // check a later file could add keys to a locked group.
    QTest::newRow("new key into locked group refused")
        << QStringList{lockedMarker, u"G|a||=1|"_s} << G << k << v << uint(M::SetDirty) << false << QStringList{lockedMarker, u"G|a||=1|"_s};
    QTest::newRow("new localized key into locked group refused") << QStringList{lockedMarker} << G << k << v << (L | D) << false
                                                                 << QStringList{lockedMarker};
    QTest::newRow("lock of another group does not apply")
        << QStringList{u"H||||imm"_s} << G << k << v << 0u << true << QStringList{marker, u"G|k||=v|"_s, u"H||||imm"_s};
    // A nested group is a group of its own in the map, so the lock on G does not reach it, and it
    // gets an unlocked marker.
    QTest::newRow("nested group has its own marker") << QStringList{lockedMarker} << nested({"G", "Sub"}) << k << v << 0u << true
                                                     << QStringList{lockedMarker, u"G\\x1dSub||||"_s, u"G\\x1dSub|k||=v|"_s};

    // --- Option bits of a new entry
    struct Opt {
        const char *row;
        uint options;
        QByteArray value;
        const char *entry;
    };
    // The last column is the dump line expected for the options. Deletion takes both SetDeleted
    // and a null value; with v or an empty value the option is ignored. The country bit likewise
    // counts only next to SetLocalized.
    const Opt opts[] = {
        {"no options", 0, v, "G|k||=v|"},
        {"SetDirty", M::SetDirty, v, "G|k||=v|dirty"},
        {"SetGlobal", M::SetGlobal, v, "G|k||=v|glob"},
        {"SetImmutable", M::SetImmutable, v, "G|k||=v|imm"},
        {"SetExpand", M::SetExpand, v, "G|k||=v|exp"},
        {"SetNotify", M::SetNotify, v, "G|k||=v|notify"},
        {"SetRawKey", M::SetRawKey, v, "G|k|raw|=v|"},
        {"SetDeleted with null value", M::SetDeleted, null, "G|k|||del"},
        {"SetDeleted with value is no deletion", M::SetDeleted, v, "G|k||=v|"},
        {"SetDeleted with empty value is no deletion", M::SetDeleted, QByteArray(""), "G|k||=|"},
        {"null value without SetDeleted", 0, null, "G|k|||"},
        {"SetCountryLocale needs SetLocalized", M::SetCountryLocale, v, "G|k||=v|"},
        {"SetLocalized", L, v, "G|k|loc|=v|"},
        {"SetLocalized and SetCountryLocale", L | M::SetCountryLocale, v, "G|k|loc|=v|cc"},
    };
    for (const Opt &o : opts) {
        QTest::addRow("new entry: %s", o.row) << QStringList{marker} << G << k << o.value << o.options << true
                                              << QStringList{marker, QString::fromLatin1(o.entry)};
    }
    // SetDefault writes two entries, the default one and the normal one, with the same value and
    // bits. That is how a default is found by a lookup without LookupDefault, which does not look
    // into the default layer.
    QTest::newRow("new entry: SetDefault also sets the normal entry") << QStringList() << G << k << v << uint(D | M::SetGlobal | M::SetDirty) << true
                                                                      << QStringList{marker, u"G|k||=v|dirty,glob"_s, u"G|k|def|=v|dirty,glob"_s};
    // The normal entry is replaced as a whole: its dirty, expand and notify bits go, although a
    // put() without SetDefault would carry dirty and notify over.
    QTest::newRow("new entry: SetDefault overwrites the normal entry")
        << QStringList{marker, u"G|k||=user|dirty,exp,notify"_s} << G << k << v << D << true << QStringList{marker, u"G|k||=v|"_s, u"G|k|def|=v|"_s};
    QTest::newRow("new entry: localized default also sets the localized normal entry")
        << QStringList{marker, u"G|k||=plain|"_s} << G << k << v << uint(L | D | M::SetCountryLocale) << true
        << QStringList{marker, u"G|k|loc|=v|cc"_s, u"G|k|loc,def|=v|cc"_s, u"G|k||=plain|"_s};
    QTest::newRow("new entry: everything") << QStringList() << G << k << v
                                           << uint(M::SetDirty | M::SetGlobal | M::SetImmutable | M::SetExpand | M::SetRawKey | M::SetCountryLocale
                                                   | M::SetNotify | L)
                                           << true << QStringList{marker, u"G|k|loc,raw|=v|dirty,glob,imm,exp,cc,notify"_s};
    // A new unlocalized entry leaves the localized one alone: a file may list Name[de]
    // before Name, and both must survive reading.
    QTest::newRow("new plain entry keeps the localized one")
        << QStringList{marker, u"G|k|loc|=de|"_s} << G << k << v << 0u << true << QStringList{marker, u"G|k|loc|=de|"_s, u"G|k||=v|"_s};

    // --- An existing entry
    QTest::newRow("immutable entry refused") << QStringList{marker, u"G|k||=v|imm"_s} << G << k << QByteArray("w") << uint(M::SetDirty) << false
                                             << QStringList{marker, u"G|k||=v|imm"_s};
    // A lock on the plain key covers its unlocked translations too. Otherwise a translated value,
    // which a localized lookup prefers, would hide the locked one.
    QTest::newRow("locked key gets no unlocked localized variant") << QStringList{marker, u"G|k||=v|imm"_s} << G << k << QByteArray("x")
                                                                   << uint(L | M::SetDirty) << false << QStringList{marker, u"G|k||=v|imm"_s};
    // A variant that is locked itself is accepted, so a file that locks a key can supply its
    // translations as locked entries too.
    QTest::newRow("locked key gets a locked localized variant")
        << QStringList{marker, u"G|k||=v|imm"_s} << G << k << QByteArray("x") << uint(L | M::SetImmutable) << true
        << QStringList{marker, u"G|k|loc|=x|imm"_s, u"G|k||=v|imm"_s};
    QTest::newRow("plain write keeps a locked localized variant")
        << QStringList{marker, u"G|k|loc|=x|imm"_s, u"G|k||=v|"_s} << G << k << QByteArray("w") << 0u << true
        << QStringList{marker, u"G|k|loc|=x|imm"_s, u"G|k||=w|"_s};
    QTest::newRow("immutable entry refuses deletion") << QStringList{marker, u"G|k||=v|imm"_s} << G << k << null << uint(M::SetDeleted | M::SetDirty)
                                                      << false << QStringList{marker, u"G|k||=v|imm"_s};
    QTest::newRow("immutable localized entry refused")
        << QStringList{marker, u"G|k|loc|=v|imm"_s} << G << k << QByteArray("w") << L << false << QStringList{marker, u"G|k|loc|=v|imm"_s};
    // The lock on the default entry stops the whole put, so the normal entry that SetDefault would
    // also write keeps v.
    QTest::newRow("immutable default entry refused") << QStringList{marker, u"G|k||=v|"_s, u"G|k|def|=v|imm"_s} << G << k << QByteArray("w") << D
                                                     << false << QStringList{marker, u"G|k||=v|"_s, u"G|k|def|=v|imm"_s};
    // The group lock keeps new keys out and does not protect the ones already there; those need a
    // lock of their own.
    QTest::newRow("existing entry in locked group can change")
        << QStringList{lockedMarker, u"G|k||=v|"_s} << G << k << QByteArray("w") << 0u << true << QStringList{lockedMarker, u"G|k||=w|"_s};
    // An entry that was dirty stays dirty, even if the new put does not set the option. Notify is
    // kept in the same way, whereas expand, global and reverted are not carried over.
    QTest::newRow("dirty carries over") << QStringList{marker, u"G|k||=v|dirty"_s} << G << k << QByteArray("w") << 0u << true
                                        << QStringList{marker, u"G|k||=w|dirty"_s};
    QTest::newRow("notify carries over") << QStringList{marker, u"G|k||=v|notify"_s} << G << k << QByteArray("w") << 0u << true
                                         << QStringList{marker, u"G|k||=w|notify"_s};
    QTest::newRow("expand is replaced") << QStringList{marker, u"G|k||=v|exp"_s} << G << k << QByteArray("w") << 0u << true
                                        << QStringList{marker, u"G|k||=w|"_s};
    QTest::newRow("expand is set") << QStringList{marker, u"G|k||=v|"_s} << G << k << v << uint(M::SetExpand) << true
                                   << QStringList{marker, u"G|k||=v|exp"_s};
    QTest::newRow("reverted is cleared") << QStringList{marker, u"G|k||=v|dirty,rev"_s} << G << k << QByteArray("w") << 0u << true
                                         << QStringList{marker, u"G|k||=w|dirty"_s};
    // Without SetDeleted a null value still leaves the deletion in place; a real value ends it, as
    // the next row shows. The result is true because global is newly set.
    QTest::newRow("deletion marker stays deleted with a null value")
        << QStringList{marker, u"G|k|||del"_s} << G << k << null << uint(M::SetGlobal) << true << QStringList{marker, u"G|k|||glob,del"_s};
    QTest::newRow("value clears deletion") << QStringList{marker, u"G|k|||dirty,del"_s} << G << k << v << uint(M::SetDeleted) << true
                                           << QStringList{marker, u"G|k||=v|dirty"_s};
    QTest::newRow("deleting an entry") << QStringList{marker, u"G|k||=v|"_s} << G << k << null << uint(M::SetDeleted | M::SetDirty) << true
                                       << QStringList{marker, u"G|k|||dirty,del"_s};
    // The entry loses the global mark and gets shadow instead, which records that a write without
    // SetGlobal went over a global entry. A put with SetGlobal, as in the next row, sets no
    // shadow.
    QTest::newRow("global is replaced, shadowing the global entry") << QStringList{marker, u"G|k||=v|glob"_s} << G << k << QByteArray("w")
                                                                    << uint(M::SetDirty) << true << QStringList{marker, u"G|k||=w|dirty,shadow"_s};
    QTest::newRow("global write over global entry does not shadow") << QStringList{marker, u"G|k||=v|glob"_s} << G << k << QByteArray("w")
                                                                    << uint(M::SetGlobal) << true << QStringList{marker, u"G|k||=w|glob"_s};
    // Once set, shadow stays through later puts of the normal entry, even one that makes it global
    // again.
    QTest::newRow("shadowing carries over") << QStringList{marker, u"G|k||=v|shadow"_s} << G << k << QByteArray("w") << uint(M::SetGlobal) << true
                                            << QStringList{marker, u"G|k||=w|glob,shadow"_s};
    // Both entries were global and the new put is not, which in a put without SetDefault would set
    // shadow. With SetDefault neither entry gets the bit.
    QTest::newRow("default layer never shadows") << QStringList{marker, u"G|k||=v|glob"_s, u"G|k|def|=v|glob"_s} << G << k << QByteArray("w") << D
                                                 << true << QStringList{marker, u"G|k||=w|"_s, u"G|k|def|=w|"_s};

    // --- Country locale
    QTest::newRow("country value not replaced by language value")
        << QStringList{marker, u"G|k|loc|=at|cc"_s} << G << k << QByteArray("de") << L << false << QStringList{marker, u"G|k|loc|=at|cc"_s};
    QTest::newRow("country value not replaced by language default")
        << QStringList{marker, u"G|k|loc|=at|cc"_s, u"G|k|loc,def|=at|cc"_s} << G << k << QByteArray("de") << (L | D) << false
        << QStringList{marker, u"G|k|loc|=at|cc"_s, u"G|k|loc,def|=at|cc"_s};
    // The country value may replace the language value, but not the other way round, so the result
    // does not hang on the order in a file.
    QTest::newRow("language value replaced by country value") << QStringList{marker, u"G|k|loc|=de|"_s} << G << k << QByteArray("at")
                                                              << uint(L | M::SetCountryLocale) << true << QStringList{marker, u"G|k|loc|=at|cc"_s};
    QTest::newRow("country value replaced by country value") << QStringList{marker, u"G|k|loc|=at|cc"_s} << G << k << QByteArray("ch")
                                                             << uint(L | M::SetCountryLocale) << true << QStringList{marker, u"G|k|loc|=ch|cc"_s};
    QTest::newRow("plain write replaces country value")
        << QStringList{marker, u"G|k|loc|=at|cc"_s, u"G|k||=v|"_s} << G << k << QByteArray("w") << 0u << true << QStringList{marker, u"G|k||=w|"_s};

    // --- The change test and the localized variant
    QTest::newRow("same value and bits: unchanged, not dirty")
        << QStringList{marker, u"G|k||=v|glob"_s} << G << k << v << uint(M::SetGlobal | M::SetDirty | M::SetNotify) << false
        << QStringList{marker, u"G|k||=v|glob"_s};
    // The change test sees null and empty as the same value, and as nothing is stored, the entry
    // keeps the form it had.
    QTest::newRow("null and empty value are equal")
        << QStringList{marker, u"G|k||=|"_s} << G << k << null << 0u << false << QStringList{marker, u"G|k||=|"_s};
    QTest::newRow("empty and null value are equal")
        << QStringList{marker, u"G|k|||"_s} << G << k << QByteArray("") << 0u << false << QStringList{marker, u"G|k|||"_s};
    QTest::newRow("same length, other bytes") << QStringList{marker, u"G|k||=ab|"_s} << G << k << QByteArray("aB") << 0u << true
                                              << QStringList{marker, u"G|k||=aB|"_s};
    // The length 3 keeps the zero byte in the array. The change test compares the full length, so
    // ab and ab with a zero behind it are different values.
    QTest::newRow("other length") << QStringList{marker, u"G|k||=ab|"_s} << G << k << QByteArray("ab\0", 3) << 0u << true
                                  << QStringList{marker, u"G|k||=ab\\x00|"_s};
    QTest::newRow("only global differs") << QStringList{marker, u"G|k||=v|"_s} << G << k << v << uint(M::SetGlobal) << true
                                         << QStringList{marker, u"G|k||=v|glob"_s};
    QTest::newRow("only immutable differs") << QStringList{marker, u"G|k||=v|"_s} << G << k << v << uint(M::SetImmutable) << true
                                            << QStringList{marker, u"G|k||=v|imm"_s};
    // Both values are null, so the deleted bit alone makes the difference: a key with a null value
    // is live, a deleted one is not.
    QTest::newRow("only deleted differs") << QStringList{marker, u"G|k|||"_s} << G << k << null << uint(M::SetDeleted) << true
                                          << QStringList{marker, u"G|k|||del"_s};
    // Dirty and the country bit take no part in the change test. If dirty did, putting the same
    // value again would mark the entry as changed.
    QTest::newRow("dirty alone is no change") << QStringList{marker, u"G|k||=v|"_s} << G << k << v << uint(M::SetDirty | M::SetCountryLocale) << false
                                              << QStringList{marker, u"G|k||=v|"_s};
    // Only the localized entry of the written layer goes; the one in the default layer stays.
    QTest::newRow("plain write of other value removes localized variant")
        << QStringList{marker, u"G|k|loc|=x|"_s, u"G|k|loc,def|=dx|"_s, u"G|k||=v|"_s} << G << k << QByteArray("w") << 0u << true
        << QStringList{marker, u"G|k|loc,def|=dx|"_s, u"G|k||=w|"_s};
    // The plain entry stays the same, but a localized lookup would still have found x. Removing x
    // is the change that put() reports.
    QTest::newRow("plain write of same value removes localized variant")
        << QStringList{marker, u"G|k|loc|=x|"_s, u"G|k||=v|"_s} << G << k << v << 0u << true << QStringList{marker, u"G|k||=v|"_s};
    QTest::newRow("plain write of same value without localized variant") << QStringList{marker, u"G|k|loc,def|=dx|"_s, u"G|k||=v|"_s} << G << k << v
                                                                         << 0u << false << QStringList{marker, u"G|k|loc,def|=dx|"_s, u"G|k||=v|"_s};
    QTest::newRow("localized write of same value") << QStringList{marker, u"G|k|loc|=x|"_s, u"G|k||=v|"_s} << G << k << QByteArray("x") << L << false
                                                   << QStringList{marker, u"G|k|loc|=x|"_s, u"G|k||=v|"_s};
    // Removal works in one direction only: a plain put drops the localized variant, a localized
    // put keeps the plain entry, which serves as the fallback.
    QTest::newRow("localized write keeps plain entry") << QStringList{marker, u"G|k|loc|=x|"_s, u"G|k||=v|"_s} << G << k << QByteArray("y") << L
                                                       << true << QStringList{marker, u"G|k|loc|=y|"_s, u"G|k||=v|"_s};

    // --- Default layer over existing entries
    QTest::newRow("default write sets normal and removes localized ones")
        << QStringList{marker, u"G|k|loc|=lx|"_s, u"G|k|loc,def|=ldx|"_s, u"G|k||=user|dirty"_s, u"G|k|def|=old|glob"_s} << G << k << v << D << true
        << QStringList{marker, u"G|k||=v|"_s, u"G|k|def|=v|"_s};
    // The change test looks at the default entry. It already holds v, so the value user in the
    // normal entry is not overwritten, as it would be by a default with a new value.
    QTest::newRow("unchanged default leaves the user's value") << QStringList{marker, u"G|k||=user|dirty"_s, u"G|k|def|=v|"_s} << G << k << v << D
                                                               << false << QStringList{marker, u"G|k||=user|dirty"_s, u"G|k|def|=v|"_s};
    // The default entry itself is unchanged, but its localized variant is dropped, which counts as
    // a change. The normal entry is still left alone.
    QTest::newRow("unchanged default removes localized ones") << QStringList{marker, u"G|k|loc,def|=ldx|"_s, u"G|k||=user|"_s, u"G|k|def|=v|"_s} << G
                                                              << k << v << D << true << QStringList{marker, u"G|k||=user|"_s, u"G|k|def|=v|"_s};
    QTest::newRow("localized default write keeps plain ones")
        << QStringList{marker, u"G|k|loc|=lx|"_s, u"G|k|loc,def|=ldx|"_s, u"G|k||=p|"_s, u"G|k|def|=pd|"_s} << G << k << v << (L | D) << true
        << QStringList{marker, u"G|k|loc|=v|"_s, u"G|k|loc,def|=v|"_s, u"G|k||=p|"_s, u"G|k|def|=pd|"_s};
}

void OrvoEntryMapTest::put()
{
    QFETCH(QStringList, before);
    QFETCH(QString, group);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);
    QFETCH(uint, options);
    QFETCH(bool, changed);
    QFETCH(QStringList, after);

    OrvoEntryMap map = mapFromDump(before);
    OrvoTest::MessageCollector messages;
    QCOMPARE(map.put(group, key, value, options), changed);
    QCOMPARE(dumpMap(map), after);
    QCOMPARE(messages.warningTexts("default"), QStringList());
}

void OrvoEntryMapTest::putGroupMarkerDeletedWarnsOnce()
{
    // A group marker cannot be deleted through put(): the option is dropped with this warning, and
    // the rest of the put goes on.
    const QString warning = u"Internal OrvoConfig error: cannot mark groups as deleted"_s;
    OrvoEntryMap map;
    {
        // Each block has its own collector, so the list compared holds the warnings of one call,
        // and a second warning would make it longer.
        OrvoTest::MessageCollector messages;
        QVERIFY(map.put(u"G"_s, QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted));
        QCOMPARE(dumpMap(map), QStringList{u"G||||"_s});
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
    {
        // The immutability bit still applies.
        OrvoTest::MessageCollector messages;
        QVERIFY(map.put(u"G"_s, QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted | OrvoEntryMap::SetImmutable));
        QCOMPARE(dumpMap(map), QStringList{u"G||||imm"_s});
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
    {
        // Nothing to change, but the warning is given all the same.
        OrvoTest::MessageCollector messages;
        QVERIFY(!map.put(u"G"_s, QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted | OrvoEntryMap::SetImmutable));
        QCOMPARE(dumpMap(map), QStringList{u"G||||imm"_s});
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
    {
        // Entries of the group are not deleted either.
        OrvoEntryMap withEntry = mapFromDump({u"H||||"_s, u"H|k||=v|"_s});
        OrvoTest::MessageCollector messages;
        // The marker is there and unlocked, and SetDirty does not count for it, so nothing changes
        // and k stays alive.
        QVERIFY(!withEntry.put(u"H"_s, QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted | OrvoEntryMap::SetDirty));
        QCOMPARE(dumpMap(withEntry), QStringList({u"H||||"_s, u"H|k||=v|"_s}));
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
}

void OrvoEntryMapTest::putSameValueTwice()
{
    OrvoEntryMap map;
    const QString G = u"G"_s;
    QVERIFY(map.put(G, "k", "v", 0));
    QVERIFY(map.put(G, "k", "x", OrvoEntryMap::SetLocalized));
    // The same value with the same bits, localized: nothing happens, not even dirt.
    QVERIFY(!map.put(G, "k", "x", OrvoEntryMap::SetLocalized | OrvoEntryMap::SetDirty));
    QVERIFY(!map.hasOption(G, "k", OrvoEntryMap::LookupLocalized, OrvoEntryMap::SetDirty));
    // Unlocalized, the same value as the plain entry removes the localized variant.
    QVERIFY(map.put(G, "k", "v", OrvoEntryMap::SetDirty));
    QVERIFY(!map.hasOption(G, "k", OrvoEntryMap::LookupLocalized, OrvoEntryMap::SetLocalized));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupLocalized), u"v"_s);
    // ... and did not make the plain entry dirty.
    QVERIFY(!map.hasOption(G, "k", OrvoEntryMap::LookupNone, OrvoEntryMap::SetDirty));
    // Now there is no variant left to remove, so the same call that just returned true returns
    // false.
    QVERIFY(!map.put(G, "k", "v", OrvoEntryMap::SetDirty));
    QCOMPARE(dumpMap(map), QStringList({u"G||||"_s, u"G|k||=v|"_s}));
}

void OrvoEntryMapTest::putCountryLocaleWinsInAnyOrder()
{
    const uint country = OrvoEntryMap::SetLocalized | OrvoEntryMap::SetCountryLocale;
    const uint language = OrvoEntryMap::SetLocalized;
    // Both orders have to end with the same value, since a file may list the two either way. With
    // the country value first the language value is refused; with the language value first it is
    // replaced.
    for (const bool countryFirst : {true, false}) {
        OrvoEntryMap map;
        if (countryFirst) {
            QVERIFY(map.put(u"G"_s, "Name", "de_AT", country));
            QVERIFY(!map.put(u"G"_s, "Name", "de", language));
        } else {
            QVERIFY(map.put(u"G"_s, "Name", "de", language));
            QVERIFY(map.put(u"G"_s, "Name", "de_AT", country));
        }
        QCOMPARE(map.stringOf(u"G", "Name", QString(), OrvoEntryMap::LookupLocalized), u"de_AT"_s);
    }
}

void OrvoEntryMapTest::putDefaultShowsThroughUntilOverridden()
{
    OrvoEntryMap map;
    const QString G = u"G"_s;
    QVERIFY(map.put(G, "k", "system", OrvoEntryMap::SetDefault | OrvoEntryMap::SetGlobal));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupNone), u"system"_s);
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupDefault), u"system"_s);
    // The user's put has no SetDefault and touches the normal entry only, so the two layers now
    // differ.
    QVERIFY(map.put(G, "k", "user", OrvoEntryMap::SetDirty));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupNone), u"user"_s);
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupDefault), u"system"_s);
    // A later change of the default shows through again.
    QVERIFY(map.put(G, "k", "system2", OrvoEntryMap::SetDefault));
    // A default with a new value overwrites the normal entry as well, user included. In a cascade
    // the defaults therefore have to be put before the user's values.
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupNone), u"system2"_s);
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupDefault), u"system2"_s);
}

// ---------------------------------------------------------------------------------
// restore

void OrvoEntryMapTest::restore_data()
{
    // options can ask for notify, and flags choose the entry as in lookup(). reverted is the
    // return value of restore().
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<uint>("options");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("reverted");
    QTest::addColumn<QStringList>("after");

    const QString marker = u"G||||"_s;
    const uint LL = OrvoEntryMap::LookupLocalized;
    const uint notify = OrvoEntryMap::SetNotify;

    QTest::newRow("nothing to restore") << QStringList{marker, u"G|other||=v|"_s} << 0u << 0u << false << QStringList{marker, u"G|other||=v|"_s};
    // Restoring starts from an entry the lookup finds. Without LookupDefault the default entry is
    // not found, and no normal entry is created from it.
    QTest::newRow("default layer is not looked at without flag")
        << QStringList{u"G|k|def|=v|"_s} << 0u << 0u << false << QStringList{u"G|k|def|=v|"_s};
    // With no default to go back to, the value becomes null, but the entry is not removed from the
    // map. Dirty and reverted are added, and global, expand and shadow stay.
    QTest::newRow("without default: null value, bits kept")
        << QStringList{marker, u"G|k||=v|glob,exp,shadow"_s} << 0u << 0u << true << QStringList{marker, u"G|k|||dirty,glob,exp,rev,shadow"_s};
    QTest::newRow("without default, with notify") << QStringList{marker, u"G|k||=v|"_s} << notify << 0u << true
                                                  << QStringList{marker, u"G|k|||dirty,rev,notify"_s};
    QTest::newRow("locked entry is not reverted") << QStringList{marker, u"G|k||=v|imm"_s, u"G|k|def|=sys|"_s} << notify << 0u << false
                                                  << QStringList{marker, u"G|k||=v|imm"_s, u"G|k|def|=sys|"_s};
    // The reverted bit is the guard: a second restore returns false and does not even add notify.
    QTest::newRow("already reverted") << QStringList{marker, u"G|k|||dirty,rev"_s} << notify << 0u << false
                                      << QStringList{marker, u"G|k|||dirty,rev"_s};
    QTest::newRow("deletion marker") << QStringList{marker, u"G|k|||del"_s} << 0u << 0u << true << QStringList{marker, u"G|k|||dirty,del,rev"_s};
    // The entry takes the default's value and bits but stays in its own file: a value
    // of the application's file reverted to a global default is removed from that file.
    QTest::newRow("with default: its value and bits")
        << QStringList{marker, u"G|k||=user|exp,shadow"_s, u"G|k|def|=sys|glob,imm,notify"_s} << 0u << 0u << true
        << QStringList{marker, u"G|k||=sys|dirty,imm,rev,notify"_s, u"G|k|def|=sys|glob,imm,notify"_s};
    // The global mark comes from the entry, not from the default. Here both have it; in the row
    // above only the default has it, and the result is not global.
    QTest::newRow("global entry with default keeps its global mark")
        << QStringList{marker, u"G|k||=user|glob"_s, u"G|k|def|=sys|glob"_s} << 0u << 0u << true
        << QStringList{marker, u"G|k||=sys|dirty,glob,rev"_s, u"G|k|def|=sys|glob"_s};
    QTest::newRow("with default, with notify") << QStringList{marker, u"G|k||=user|"_s, u"G|k|def|=sys|"_s} << notify << 0u << true
                                               << QStringList{marker, u"G|k||=sys|dirty,rev,notify"_s, u"G|k|def|=sys|"_s};
    QTest::newRow("with deleted default") << QStringList{marker, u"G|k||=user|dirty"_s, u"G|k|def||del"_s} << 0u << 0u << true
                                          << QStringList{marker, u"G|k|||dirty,del,rev"_s, u"G|k|def||del"_s};
    // The default is looked up with the same localized bit as the entry, so ld is taken and not d.
    // The plain pair is left alone.
    QTest::newRow("localized restores from localized default")
        << QStringList{marker, u"G|k|loc|=lu|"_s, u"G|k|loc,def|=ld|"_s, u"G|k||=u|"_s, u"G|k|def|=d|"_s} << 0u << LL << true
        << QStringList{marker, u"G|k|loc|=ld|dirty,rev"_s, u"G|k|loc,def|=ld|"_s, u"G|k||=u|"_s, u"G|k|def|=d|"_s};
    // There is no localized normal entry, so the plain one is found. Its default is then d: the
    // localized bit comes from the entry found, not from the flags, and ld is not used.
    QTest::newRow("localized lookup falls back to plain entry")
        << QStringList{marker, u"G|k|loc,def|=ld|"_s, u"G|k||=u|"_s, u"G|k|def|=d|"_s} << 0u << LL << true
        << QStringList{marker, u"G|k|loc,def|=ld|"_s, u"G|k||=d|dirty,rev"_s, u"G|k|def|=d|"_s};
}

void OrvoEntryMapTest::restore()
{
    QFETCH(QStringList, before);
    QFETCH(uint, options);
    QFETCH(uint, flags);
    QFETCH(bool, reverted);
    QFETCH(QStringList, after);

    OrvoEntryMap map = mapFromDump(before);
    QCOMPARE(map.restore(u"G", "k", options, flags), reverted);
    QCOMPARE(dumpMap(map), after);
}

void OrvoEntryMapTest::restoreTwice()
{
    OrvoEntryMap map;
    QVERIFY(map.put(u"G"_s, "k", "v", OrvoEntryMap::SetDirty));
    QVERIFY(map.restore(u"G", "k", 0, OrvoEntryMap::LookupNone));
    QCOMPARE(map.stringOf(u"G", "k", u"fallback"_s, OrvoEntryMap::LookupNone), u"fallback"_s);
    QVERIFY(!map.restore(u"G", "k", OrvoEntryMap::SetNotify, OrvoEntryMap::LookupNone));
    QCOMPARE(dumpMap(map), QStringList({u"G||||"_s, u"G|k|||dirty,rev"_s}));
    // A new write ends the reverted state, so the key can be restored again.
    QVERIFY(map.put(u"G"_s, "k", "w", 0));
    QVERIFY(map.restore(u"G", "k", 0, OrvoEntryMap::LookupNone));
}

// ---------------------------------------------------------------------------------
// stringOf

void OrvoEntryMapTest::stringOf_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("expand"); // -1: left untouched, else the bit

    const QString fallback = u"fallback"_s;
    QTest::newRow("missing") << QStringList{u"G|other||=v|exp"_s} << 0u << fallback << -1;
    // The expand bit is set in this entry and the next, and still must not be reported, since the
    // value returned is the fallback and not the entry's.
    QTest::newRow("deleted") << QStringList{u"G|k|||del,exp"_s} << 0u << fallback << -1;
    QTest::newRow("null value") << QStringList{u"G|k|||exp"_s} << 0u << fallback << -1;
    QTest::newRow("empty value") << QStringList{u"G|k||=|exp"_s} << 0u << QString(QLatin1String("")) << 1;
    QTest::newRow("plain") << QStringList{u"G|k||=v|"_s} << 0u << u"v"_s << 0;
    QTest::newRow("expand bit") << QStringList{u"G|k||=$HOME|exp"_s} << 0u << u"$HOME"_s << 1;
    QTest::newRow("UTF-8") << QStringList{u"G|k||=\\xc3\\xa9\\xf0\\x9f\\x98\\x80|"_s} << 0u << QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80") << 0;
    QTest::newRow("whole value past a zero byte") << QStringList{u"G|k||=a\\x00b|"_s} << 0u << QString::fromUtf8("a\0b", 3) << 0;
    QTest::newRow("localized") << QStringList{u"G|k|loc|=l|exp"_s, u"G|k||=p|"_s} << uint(OrvoEntryMap::LookupLocalized) << u"l"_s << 1;
    QTest::newRow("default layer") << QStringList{u"G|k||=p|"_s, u"G|k|def|=d|"_s} << uint(OrvoEntryMap::LookupDefault) << u"d"_s << 0;
}

void OrvoEntryMapTest::stringOf()
{
    QFETCH(QStringList, entries);
    QFETCH(uint, flags);
    QFETCH(QString, expected);
    QFETCH(int, expand);

    const OrvoEntryMap map = mapFromDump(entries);
    const QString result = map.stringOf(u"G", "k", u"fallback"_s, flags);
    QCOMPARE(result, expected);
    // Both starting values are tried, as one alone could not tell an untouched bool from one that
    // was set to the same value.
    for (const bool initial : {false, true}) {
        bool bit = initial;
        QCOMPARE(map.stringOf(u"G", "k", u"fallback"_s, flags, &bit), expected);
        // With expand -1 the bool has to keep its starting value; with 0 or 1 it has to take that
        // value whatever it was before.
        QCOMPARE(bit, expand < 0 ? initial : expand == 1);
    }
}

// ---------------------------------------------------------------------------------
// Group-level queries

void OrvoEntryMapTest::groupQueries()
{
    OrvoEntryMap map;
    using M = OrvoEntryMap;
    // This group, $Version and the group with the empty name hold live entries but must not turn
    // up in groupList().
    QVERIFY(map.put(u"<default>"_s, "top", "1", 0));
    QVERIFY(map.put(u"$Version"_s, "update_info", "1", 0));
    QVERIFY(map.put(QString(), "emptygroup", "1", 0));
    QVERIFY(map.put(u"A"_s, "a", "1", 0));
    QVERIFY(map.put(nested({"A", "B"}), "b", "1", 0));
    QVERIFY(map.put(nested({"A", "B", "C"}), "c", "1", 0));
    QVERIFY(map.put(nested({"A", "X"}), "gone", QByteArray(), M::SetDeleted));
    QVERIFY(map.put(u"AB"_s, "ab", "1", 0));
    QVERIFY(map.put(u"Deleted"_s, "gone", QByteArray(), M::SetDeleted));
    QVERIFY(map.put(u"Deleted"_s, "gone2", QByteArray(), M::SetDeleted | M::SetLocalized));
    QVERIFY(map.put(u"MarkerOnly"_s, QByteArray(), QByteArray(), M::SetImmutable));
    // Parent is not written itself. It gets no marker and exists through its child alone.
    QVERIFY(map.put(nested({"Parent", "Child"}), "p", "1", 0));
    QVERIFY(map.put(u"Defaults"_s, "d", "1", M::SetDefault));
    QVERIFY(map.put(u"NullValue"_s, "n", QByteArray(), 0));
    QVERIFY(map.put(u"a"_s, "lower", "1", 0));

    // Six names out of the map: top-level groups that hold something alive, themselves or in a
    // nested group. Parent qualifies through its child, while Deleted and MarkerOnly have nothing
    // alive.
    QCOMPARE(sorted(map.groupList()), QStringList({u"A"_s, u"AB"_s, u"Defaults"_s, u"NullValue"_s, u"Parent"_s, u"a"_s}));
    // No duplicates even though A has three nested groups.
    QCOMPARE(map.groupList().size(), 6);

    // Direct children only, and only living ones: C belongs to B, and X holds just a deletion.
    QCOMPARE(sorted(map.childGroupNames(u"A"_s)), QStringList{u"B"_s});
    QCOMPARE(map.childGroupNames(nested({"A", "B"})), QStringList{u"C"_s});
    QCOMPARE(map.childGroupNames(u"Parent"_s), QStringList{u"Child"_s});
    QCOMPARE(map.childGroupNames(u"AB"_s), QStringList());
    QCOMPARE(map.childGroupNames(u"Deleted"_s), QStringList());
    QCOMPARE(map.childGroupNames(u"Missing"_s), QStringList());

    struct Live {
        QString group;
        bool live;
    };
    const Live live[] = {
        {u"A"_s, true},
        {nested({"A", "B"}), true},
        {nested({"A", "B", "C"}), true},
        {nested({"A", "X"}), false},
        {u"AB"_s, true},
        {u"Deleted"_s, false},
        {u"MarkerOnly"_s, false},
        {u"Parent"_s, true}, // only the nested group holds an entry
        {nested({"Parent", "Child"}), true},
        {u"Par"_s, false},
        {u"Defaults"_s, true}, // default-layer entries are live
        {u"NullValue"_s, true}, // a null value is not a deletion
        {u"Missing"_s, false},
        {u"<default>"_s, true},
        {QString(), true},
    };
    for (const Live &l : live) {
        QVERIFY2(map.groupHasLiveEntries(l.group) == l.live, qPrintable(l.group));
    }

    // This query goes by markers, not by live entries, so X is listed though childGroupNames()
    // leaves it out.
    QCOMPARE(sorted(map.groupAndSubgroupNames(u"A"_s)), sorted({u"A"_s, nested({"A", "B"}), nested({"A", "B", "C"}), nested({"A", "X"})}));
    QCOMPARE(sorted(map.groupAndSubgroupNames(nested({"A", "B"}))), QStringList({nested({"A", "B"}), nested({"A", "B", "C"})}));
    // Parent itself has no marker; only the nested group was written to.
    QCOMPARE(map.groupAndSubgroupNames(u"Parent"_s), QStringList{nested({"Parent", "Child"})});
    QCOMPARE(map.groupAndSubgroupNames(u"Deleted"_s), QStringList{u"Deleted"_s});
    QCOMPARE(map.groupAndSubgroupNames(u"MarkerOnly"_s), QStringList{u"MarkerOnly"_s});
    QCOMPARE(map.groupAndSubgroupNames(u"Missing"_s), QStringList());
}

void OrvoEntryMapTest::groupQueriesOfNestedAndSimilarNames()
{
    // Groups named A, A + U+001D + B, and AB: only the first two are A's family.
    OrvoEntryMap map;
    QVERIFY(map.put(nested({"A", "B"}), "k", "1", 0));
    QVERIFY(map.put(u"AB"_s, "k", "1", 0));
    QVERIFY(map.put(u"A"_s + QChar(0x1C), "k", "1", 0)); // sorts just before A + U+001D
    QVERIFY(map.put(u"A"_s + QChar(0x1E), "k", "1", 0)); // and just after it
    // The two control characters around U+001D are ordinary parts of a name. A range search that
    // starts or ends one place off would take those groups for children of A.
    QCOMPARE(map.childGroupNames(u"A"_s), QStringList{u"B"_s});
    QVERIFY(map.groupHasLiveEntries(u"A"_s));
    QCOMPARE(map.groupAndSubgroupNames(u"A"_s), QStringList{nested({"A", "B"})});
    // A appears through its nested group; the names with U+001C and U+001E are kept whole, as only
    // the separator divides a name.
    QCOMPARE(sorted(map.groupList()), sorted({u"A"_s, u"AB"_s, u"A"_s + QChar(0x1C), u"A"_s + QChar(0x1E)}));

    // Once the nested entry is deleted, A no longer exists.
    QVERIFY(map.put(nested({"A", "B"}), "k", QByteArray(), OrvoEntryMap::SetDeleted));
    // The last live entry of the family went with the deletion, and A has nothing else to exist
    // by.
    QVERIFY(!map.groupHasLiveEntries(u"A"_s));
    QCOMPARE(map.childGroupNames(u"A"_s), QStringList());
    QVERIFY(!map.groupList().contains(u"A"_s));
    // ... but its marker is still there.
    QCOMPARE(map.groupAndSubgroupNames(u"A"_s), QStringList{nested({"A", "B"})});

    // Group names are case-sensitive.
    QVERIFY(!map.groupHasLiveEntries(u"ab"_s));
    QCOMPARE(map.childGroupNames(u"a"_s), QStringList());
}

// The two queries differ in what they count. For a, deleted in the normal layer and live in the
// default one, liveKeysOf() gives the key and keyNames() does not; z, in the default layer alone,
// is treated the same. m is in both lists because its plain entry lives, and b comes once in spite
// of its four entries.
void OrvoEntryMapTest::liveKeysAndKeyNames()
{
    // The map is made from a dump because put() would not give some of these states, such as a
    // default entry without a normal one beside it. The keys differ in which variants exist and
    // which of them are deleted.
    OrvoEntryMap map = mapFromDump({
        u"K||||"_s,
        u"K|a|||del"_s,
        u"K|a|def|=da|"_s,
        u"K|b|loc|=lb|"_s,
        u"K|b|loc,def|=ldb|"_s,
        u"K|b||=b|"_s,
        u"K|b|def|=db|"_s,
        u"K|l|loc|=l|"_s,
        u"K|m|loc||del"_s,
        u"K|m||=m|"_s,
        u"K|n|||"_s,
        u"K|z|def|=z|"_s,
        u"K|\\xc3\\xa9||=e|"_s,
        u"K|\\xef\\xbf\\xbf||=ffff|"_s,
        u"K|\\xf0\\x90\\x80\\x80||=10000|"_s,
        u"K\\x1dSub||||"_s,
        u"K\\x1dSub|sub||=s|"_s,
        u"KA||||"_s,
        u"KA|ka||=ka|"_s,
        // A group without marker (not made through put).
        u"NoMarker|k||=v|"_s,
    });

    // Raw keys of live entries, default layer included, in byte order.
    QCOMPARE(map.liveKeysOf(u"K"_s), QList<QByteArray>({"a", "b", "l", "m", "n", "z", "\xc3\xa9", "\xef\xbf\xbf", "\xf0\x90\x80\x80"}));
    QCOMPARE(map.liveKeysOf(u"K"_s + sep + u"Sub"_s), QList<QByteArray>{"sub"});
    // k is alive, but without a marker the group yields no keys, here as in keyNames() below.
    QCOMPARE(map.liveKeysOf(u"NoMarker"_s), QList<QByteArray>());
    QCOMPARE(map.liveKeysOf(u"Missing"_s), QList<QByteArray>());

    // Neither default layer nor deleted, decoded, sorted by UTF-16 code units: U+10000
    // (a surrogate pair) comes before U+FFFF although its UTF-8 bytes sort after.
    QCOMPARE(map.keyNames(u"K"_s),
             QStringList({u"b"_s, u"l"_s, u"m"_s, u"n"_s, QString(QChar(0xE9)), QString::fromUtf8("\xf0\x90\x80\x80"), QString(QChar(0xFFFF))}));
    QCOMPARE(map.keyNames(u"KA"_s), QStringList{u"ka"_s});
    QCOMPARE(map.keyNames(u"NoMarker"_s), QStringList());
    QCOMPARE(map.keyNames(u"Missing"_s), QStringList());
}

QTEST_GUILESS_MAIN(OrvoEntryMapTest)

#include "orvoentrymaptest.moc"
