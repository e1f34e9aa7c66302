#include <QtTest/QTest>

#include <QRandomGenerator>

#include <algorithm>

#include "entrymaptesthelpers.h"
#include "orvoentrymap_p.h"
#include "testhome.h"

using OrvoTest::dumpMap;
using OrvoTest::mapFromDump;

namespace
{
const QChar sep = orvoGroupSeparator;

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

class OrvoEntryMapTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void keyOrder_data();
    void keyOrder();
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
    const OrvoEntryMap roundTrip = mapFromDump({QStringLiteral("G\\x1dH|k\\xc3\\xa9|loc,raw|=a\\x00b|dirty,glob,imm,exp,rev,cc,notify,shadow"),
                                                QStringLiteral("G||||imm"),
                                                QStringLiteral("G|k|def|=|"),
                                                QStringLiteral("G|d|||del")});
    // The dump helper itself must be exact, or every comparison below means nothing.
    QCOMPARE(dumpMap(roundTrip),
             QStringList({QStringLiteral("G||||imm"),
                          QStringLiteral("G|d|||del"),
                          QStringLiteral("G|k|def|=|"),
                          QStringLiteral("G\\x1dH|k\\xc3\\xa9|loc,raw|=a\\x00b|dirty,glob,imm,exp,rev,cc,notify,shadow")}));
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
    QTest::newRow("group decides first") << QStringLiteral("A") << QByteArray("z") << 3u << QStringLiteral("B") << QByteArray("a") << 0u << -1;
    QTest::newRow("group case-sensitive, upper first") << QStringLiteral("Z") << k << 0u << QStringLiteral("a") << k << 0u << -1;
    QTest::newRow("group prefix first") << QStringLiteral("A") << k << 0u << nested({"A", "B"}) << k << 0u << -1;
    QTest::newRow("nested before longer name") << nested({"A", "B"}) << k << 0u << QStringLiteral("AB") << k << 0u << -1;
    // U+10000 is the surrogate pair D800 DC00 and so sorts before U+FFFF in UTF-16.
    QTest::newRow("group by UTF-16 code units") << QString::fromUtf8("\xf0\x90\x80\x80") << k << 0u << QString(QChar(0xFFFF)) << k << 0u << -1;
    QTest::newRow("null and empty group equal") << QString() << k << 0u << QString(QLatin1String("")) << k << 0u << 0;
    QTest::newRow("null and empty key equal") << QStringLiteral("G") << QByteArray() << 0u << QStringLiteral("G") << QByteArray("") << 0u << 0;
    QTest::newRow("marker before any key") << QStringLiteral("G") << QByteArray() << 3u << QStringLiteral("G") << QByteArray("\x01") << 0u << -1;
    QTest::newRow("marker before key with bits") << QStringLiteral("G") << QByteArray() << 0u << QStringLiteral("G") << QByteArray("a") << 1u << -1;
    QTest::newRow("key bytes unsigned") << QStringLiteral("G") << QByteArray("z") << 0u << QStringLiteral("G") << QByteArray("\xc3\xa9") << 0u << -1;
    QTest::newRow("key prefix first") << QStringLiteral("G") << QByteArray("ab") << 1u << QStringLiteral("G") << QByteArray("abc") << 0u << -1;
    QTest::newRow("key case-sensitive") << QStringLiteral("G") << QByteArray("Key") << 0u << QStringLiteral("G") << QByteArray("key") << 0u << -1;
    QTest::newRow("localized before normal") << QStringLiteral("G") << k << 1u << QStringLiteral("G") << k << 0u << -1;
    QTest::newRow("localized default before normal") << QStringLiteral("G") << k << 3u << QStringLiteral("G") << k << 0u << -1;
    QTest::newRow("normal before default") << QStringLiteral("G") << k << 0u << QStringLiteral("G") << k << 2u << -1;
    QTest::newRow("localized normal before localized default") << QStringLiteral("G") << k << 1u << QStringLiteral("G") << k << 3u << -1;
    QTest::newRow("equal") << QStringLiteral("G") << k << 3u << QStringLiteral("G") << k << 3u << 0;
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
    QCOMPARE(sign(OrvoEntryKeyLess::compare(b.view(), a.view())), -expected);

    // The raw-key bit takes no part in the order.
    a.rawKey = true;
    QCOMPARE(sign(OrvoEntryKeyLess::compare(a.view(), b.view())), expected);
    QCOMPARE(OrvoEntryKeyLess()(a, b), expected < 0);
    QCOMPARE(OrvoEntryKeyLess()(b, a), expected > 0);
}

void OrvoEntryMapTest::iterationOrder()
{
    // Whatever the insertion order, the map walks groups, then markers, then keys in
    // byte order with localized normal, localized default, normal, default.
    const QStringList expected = {
        QStringLiteral("<default>|top||=1|"),
        QStringLiteral("A||||"),
        QStringLiteral("A|k|loc|=1|"),
        QStringLiteral("A|k|loc,def|=2|"),
        QStringLiteral("A|k||=3|"),
        QStringLiteral("A|k|def|=4|"),
        QStringLiteral("A|z||=5|"),
        QStringLiteral("A|\\xc3\\xa9||=6|"),
        QStringLiteral("A\\x1dB||||"),
        QStringLiteral("A\\x1dB|a||=7|"),
        QStringLiteral("AB||||"),
        QStringLiteral("a||||"),
    };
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

    const QString locNormal = QStringLiteral("G|k|loc|=LN|");
    const QString locDefault = QStringLiteral("G|k|loc,def|=LD|");
    const QString normal = QStringLiteral("G|k||=N|");
    const QString deflt = QStringLiteral("G|k|def|=D|");
    const QStringList all = {QStringLiteral("G||||"), locNormal, locDefault, normal, deflt};
    const uint LL = OrvoEntryMap::LookupLocalized;
    const uint LD = OrvoEntryMap::LookupDefault;

    QTest::newRow("plain") << all << 0u << QStringLiteral("N");
    QTest::newRow("localized") << all << LL << QStringLiteral("LN");
    QTest::newRow("default") << all << LD << QStringLiteral("D");
    QTest::newRow("localized default") << all << (LL | LD) << QStringLiteral("LD");
    QTest::newRow("localized falls back to normal") << QStringList{normal, deflt, locDefault} << LL << QStringLiteral("N");
    QTest::newRow("localized default falls back to default") << QStringList{locNormal, normal, deflt} << (LL | LD) << QStringLiteral("D");
    QTest::newRow("plain never takes localized") << QStringList{locNormal, deflt} << 0u << QString();
    QTest::newRow("plain never takes default") << QStringList{deflt} << 0u << QString();
    QTest::newRow("default never takes normal") << QStringList{locNormal, normal} << LD << QString();
    QTest::newRow("localized default never takes normal") << QStringList{locNormal, normal} << (LL | LD) << QString();
    QTest::newRow("missing") << QStringList{QStringLiteral("G|other||=x|"), QStringLiteral("H|k||=x|")} << LL << QString();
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
        QCOMPARE(&cit->second, &it->second);
    }
}

void OrvoEntryMapTest::lookupKeyEncodings()
{
    // The same key given as UTF-8, Latin-1 or UTF-16 finds the same entry, also next
    // to neighbours that would sort differently if the view were compared bytewise in
    // its own encoding.
    OrvoEntryMap map = mapFromDump({
        QStringLiteral("G|z||=z|"),
        QStringLiteral("G|\\xc3\\xa9||=e-acute|"),
        QStringLiteral("G|\\xc3\\xbf||=y-diaeresis|"),
        QStringLiteral("G|\\xef\\xbf\\xbf||=ffff|"),
        QStringLiteral("G|\\xf0\\x90\\x80\\x80||=10000|"),
    });
    auto valueOf = [&map](QAnyStringView key) {
        const auto it = map.lookup(u"G", key, OrvoEntryMap::LookupNone);
        return it == map.end() ? QByteArray("<end>") : it->second.value();
    };
    QCOMPARE(valueOf(QUtf8StringView("\xc3\xa9")), QByteArray("e-acute"));
    QCOMPARE(valueOf(QLatin1String("\xe9")), QByteArray("e-acute"));
    QCOMPARE(valueOf(QString(QChar(0xE9))), QByteArray("e-acute"));
    QCOMPARE(valueOf(QLatin1String("\xff")), QByteArray("y-diaeresis"));
    QCOMPARE(valueOf(QString(QChar(0xFFFF))), QByteArray("ffff"));
    QCOMPARE(valueOf(QString::fromUtf8("\xf0\x90\x80\x80")), QByteArray("10000"));
    QCOMPARE(valueOf(QByteArray("z")), QByteArray("z"));
    QCOMPARE(valueOf(QStringLiteral("Z")), QByteArray("<end>"));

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
    const Bit answered[] = {
        {"dirty", OrvoEntryMap::SetDirty},
        {"glob", OrvoEntryMap::SetGlobal},
        {"imm", OrvoEntryMap::SetImmutable},
        {"del", OrvoEntryMap::SetDeleted},
        {"exp", OrvoEntryMap::SetExpand},
        {"notify", OrvoEntryMap::SetNotify},
    };
    for (const Bit &bit : answered) {
        const QString withBit = QStringLiteral("G|k||=v|") + QLatin1String(bit.name);
        QTest::addRow("%s set", bit.name) << withBit << 0u << bit.option << true;
        // Every other bit set, this one clear.
        QStringList others;
        for (const Bit &o : answered) {
            if (o.option != bit.option) {
                others << QLatin1String(o.name);
            }
        }
        others << QStringLiteral("rev") << QStringLiteral("cc") << QStringLiteral("shadow");
        QTest::addRow("%s clear", bit.name) << (QStringLiteral("G|k|loc,def,raw|=v|") + others.join(QLatin1Char(','))) << (LL | LD) << bit.option << false;
        QTest::addRow("%s not found", bit.name) << withBit << LD << bit.option << false;
    }
    QTest::newRow("localized key") << QStringLiteral("G|k|loc|=v|") << LL << uint(OrvoEntryMap::SetLocalized) << true;
    QTest::newRow("localized lookup falls back to plain key") << QStringLiteral("G|k||=v|") << LL << uint(OrvoEntryMap::SetLocalized) << false;
    QTest::newRow("localized not found") << QStringLiteral("G|k|loc|=v|") << 0u << uint(OrvoEntryMap::SetLocalized) << false;
    const QString everything = QStringLiteral("G|k|loc,def,raw|=v|dirty,glob,imm,del,exp,rev,cc,notify,shadow");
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
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<QString>("group");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<uint>("options");
    QTest::addColumn<bool>("changed");
    QTest::addColumn<QStringList>("after");

    using M = OrvoEntryMap;
    const QString G = QStringLiteral("G");
    const QByteArray k("k");
    const QByteArray v("v");
    const QByteArray null;
    const QString marker = QStringLiteral("G||||");
    const QString lockedMarker = QStringLiteral("G||||imm");

    // --- The group marker (empty key)
    QTest::newRow("marker: new group") << QStringList() << G << QByteArray() << null << 0u << true << QStringList{marker};
    QTest::newRow("marker: empty non-null key is the marker") << QStringList() << G << QByteArray("") << null << 0u << true << QStringList{marker};
    QTest::newRow("marker: never carries a value or other bits")
        << QStringList() << G << QByteArray() << QByteArray("x") << uint(M::SetDirty | M::SetGlobal | M::SetExpand | M::SetNotify | M::SetRawKey) << true
        << QStringList{marker};
    QTest::newRow("marker: unchanged") << QStringList{marker} << G << QByteArray() << null << uint(M::SetDirty) << false << QStringList{marker};
    QTest::newRow("marker: lock") << QStringList{marker, QStringLiteral("G|a||=1|")} << G << QByteArray() << null << uint(M::SetImmutable) << true
                                  << QStringList{lockedMarker, QStringLiteral("G|a||=1|")};
    QTest::newRow("marker: lock new group") << QStringList() << G << QByteArray() << null << uint(M::SetImmutable) << true
                                            << QStringList{lockedMarker};
    QTest::newRow("marker: lock again") << QStringList{lockedMarker} << G << QByteArray() << null << uint(M::SetImmutable) << false
                                        << QStringList{lockedMarker};
    QTest::newRow("marker: without lock clears it") << QStringList{lockedMarker} << G << QByteArray() << null << 0u << true << QStringList{marker};
    QTest::newRow("marker: other groups untouched") << QStringList{QStringLiteral("H||||")} << G << QByteArray() << null << uint(M::SetImmutable) << true
                                                    << QStringList{lockedMarker, QStringLiteral("H||||")};

    // --- A new key
    QTest::newRow("new key creates a plain marker") << QStringList() << G << k << v << uint(M::SetImmutable | M::SetGlobal | M::SetDirty) << true
                                                    << QStringList{marker, QStringLiteral("G|k||=v|dirty,glob,imm")};
    QTest::newRow("new key keeps the marker") << QStringList{marker, QStringLiteral("G|a||=1|")} << G << k << v << 0u << true
                                              << QStringList{marker, QStringLiteral("G|a||=1|"), QStringLiteral("G|k||=v|")};
    QTest::newRow("new key into locked group refused")
        << QStringList{lockedMarker, QStringLiteral("G|a||=1|")} << G << k << v << uint(M::SetDirty) << false
        << QStringList{lockedMarker, QStringLiteral("G|a||=1|")};
    QTest::newRow("new localized key into locked group refused") << QStringList{lockedMarker} << G << k << v << (L | D) << false
                                                                 << QStringList{lockedMarker};
    QTest::newRow("lock of another group does not apply")
        << QStringList{QStringLiteral("H||||imm")} << G << k << v << 0u << true
        << QStringList{marker, QStringLiteral("G|k||=v|"), QStringLiteral("H||||imm")};
    QTest::newRow("nested group has its own marker")
        << QStringList{lockedMarker} << nested({"G", "Sub"}) << k << v << 0u << true
        << QStringList{lockedMarker, QStringLiteral("G\\x1dSub||||"), QStringLiteral("G\\x1dSub|k||=v|")};

    // --- Option bits of a new entry
    struct Opt {
        const char *row;
        uint options;
        QByteArray value;
        const char *entry;
    };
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
    QTest::newRow("new entry: SetDefault also sets the normal entry")
        << QStringList() << G << k << v << uint(D | M::SetGlobal | M::SetDirty) << true
        << QStringList{marker, QStringLiteral("G|k||=v|dirty,glob"), QStringLiteral("G|k|def|=v|dirty,glob")};
    QTest::newRow("new entry: SetDefault overwrites the normal entry")
        << QStringList{marker, QStringLiteral("G|k||=user|dirty,exp,notify")} << G << k << v << D << true
        << QStringList{marker, QStringLiteral("G|k||=v|"), QStringLiteral("G|k|def|=v|")};
    QTest::newRow("new entry: localized default also sets the localized normal entry")
        << QStringList{marker, QStringLiteral("G|k||=plain|")} << G << k << v << uint(L | D | M::SetCountryLocale) << true
        << QStringList{marker, QStringLiteral("G|k|loc|=v|cc"), QStringLiteral("G|k|loc,def|=v|cc"), QStringLiteral("G|k||=plain|")};
    QTest::newRow("new entry: everything")
        << QStringList() << G << k << v
        << uint(M::SetDirty | M::SetGlobal | M::SetImmutable | M::SetExpand | M::SetRawKey | M::SetCountryLocale | M::SetNotify | L) << true
        << QStringList{marker, QStringLiteral("G|k|loc,raw|=v|dirty,glob,imm,exp,cc,notify")};
    // A new unlocalized entry leaves the localized one alone: a file may list Name[de]
    // before Name, and both must survive reading.
    QTest::newRow("new plain entry keeps the localized one")
        << QStringList{marker, QStringLiteral("G|k|loc|=de|")} << G << k << v << 0u << true
        << QStringList{marker, QStringLiteral("G|k|loc|=de|"), QStringLiteral("G|k||=v|")};

    // --- An existing entry
    QTest::newRow("immutable entry refused")
        << QStringList{marker, QStringLiteral("G|k||=v|imm")} << G << k << QByteArray("w") << uint(M::SetDirty) << false
        << QStringList{marker, QStringLiteral("G|k||=v|imm")};
    QTest::newRow("locked key gets no unlocked localized variant")
        << QStringList{marker, QStringLiteral("G|k||=v|imm")} << G << k << QByteArray("x") << uint(L | M::SetDirty) << false
        << QStringList{marker, QStringLiteral("G|k||=v|imm")};
    QTest::newRow("locked key gets a locked localized variant")
        << QStringList{marker, QStringLiteral("G|k||=v|imm")} << G << k << QByteArray("x") << uint(L | M::SetImmutable) << true
        << QStringList{marker, QStringLiteral("G|k|loc|=x|imm"), QStringLiteral("G|k||=v|imm")};
    QTest::newRow("plain write keeps a locked localized variant")
        << QStringList{marker, QStringLiteral("G|k|loc|=x|imm"), QStringLiteral("G|k||=v|")} << G << k << QByteArray("w") << 0u << true
        << QStringList{marker, QStringLiteral("G|k|loc|=x|imm"), QStringLiteral("G|k||=w|")};
    QTest::newRow("immutable entry refuses deletion")
        << QStringList{marker, QStringLiteral("G|k||=v|imm")} << G << k << null << uint(M::SetDeleted | M::SetDirty) << false
        << QStringList{marker, QStringLiteral("G|k||=v|imm")};
    QTest::newRow("immutable localized entry refused")
        << QStringList{marker, QStringLiteral("G|k|loc|=v|imm")} << G << k << QByteArray("w") << L << false
        << QStringList{marker, QStringLiteral("G|k|loc|=v|imm")};
    QTest::newRow("immutable default entry refused")
        << QStringList{marker, QStringLiteral("G|k||=v|"), QStringLiteral("G|k|def|=v|imm")} << G << k << QByteArray("w") << D << false
        << QStringList{marker, QStringLiteral("G|k||=v|"), QStringLiteral("G|k|def|=v|imm")};
    QTest::newRow("existing entry in locked group can change")
        << QStringList{lockedMarker, QStringLiteral("G|k||=v|")} << G << k << QByteArray("w") << 0u << true
        << QStringList{lockedMarker, QStringLiteral("G|k||=w|")};
    QTest::newRow("dirty carries over") << QStringList{marker, QStringLiteral("G|k||=v|dirty")} << G << k << QByteArray("w") << 0u << true
                                        << QStringList{marker, QStringLiteral("G|k||=w|dirty")};
    QTest::newRow("notify carries over") << QStringList{marker, QStringLiteral("G|k||=v|notify")} << G << k << QByteArray("w") << 0u << true
                                         << QStringList{marker, QStringLiteral("G|k||=w|notify")};
    QTest::newRow("expand is replaced") << QStringList{marker, QStringLiteral("G|k||=v|exp")} << G << k << QByteArray("w") << 0u << true
                                        << QStringList{marker, QStringLiteral("G|k||=w|")};
    QTest::newRow("expand is set") << QStringList{marker, QStringLiteral("G|k||=v|")} << G << k << v << uint(M::SetExpand) << true
                                   << QStringList{marker, QStringLiteral("G|k||=v|exp")};
    QTest::newRow("reverted is cleared") << QStringList{marker, QStringLiteral("G|k||=v|dirty,rev")} << G << k << QByteArray("w") << 0u << true
                                         << QStringList{marker, QStringLiteral("G|k||=w|dirty")};
    QTest::newRow("deletion marker stays deleted with a null value")
        << QStringList{marker, QStringLiteral("G|k|||del")} << G << k << null << uint(M::SetGlobal) << true
        << QStringList{marker, QStringLiteral("G|k|||glob,del")};
    QTest::newRow("value clears deletion") << QStringList{marker, QStringLiteral("G|k|||dirty,del")} << G << k << v << uint(M::SetDeleted) << true
                                           << QStringList{marker, QStringLiteral("G|k||=v|dirty")};
    QTest::newRow("deleting an entry") << QStringList{marker, QStringLiteral("G|k||=v|")} << G << k << null << uint(M::SetDeleted | M::SetDirty) << true
                                       << QStringList{marker, QStringLiteral("G|k|||dirty,del")};
    QTest::newRow("global is replaced, shadowing the global entry")
        << QStringList{marker, QStringLiteral("G|k||=v|glob")} << G << k << QByteArray("w") << uint(M::SetDirty) << true
        << QStringList{marker, QStringLiteral("G|k||=w|dirty,shadow")};
    QTest::newRow("global write over global entry does not shadow")
        << QStringList{marker, QStringLiteral("G|k||=v|glob")} << G << k << QByteArray("w") << uint(M::SetGlobal) << true
        << QStringList{marker, QStringLiteral("G|k||=w|glob")};
    QTest::newRow("shadowing carries over")
        << QStringList{marker, QStringLiteral("G|k||=v|shadow")} << G << k << QByteArray("w") << uint(M::SetGlobal) << true
        << QStringList{marker, QStringLiteral("G|k||=w|glob,shadow")};
    QTest::newRow("default layer never shadows")
        << QStringList{marker, QStringLiteral("G|k||=v|glob"), QStringLiteral("G|k|def|=v|glob")} << G << k << QByteArray("w") << D << true
        << QStringList{marker, QStringLiteral("G|k||=w|"), QStringLiteral("G|k|def|=w|")};

    // --- Country locale
    QTest::newRow("country value not replaced by language value")
        << QStringList{marker, QStringLiteral("G|k|loc|=at|cc")} << G << k << QByteArray("de") << L << false
        << QStringList{marker, QStringLiteral("G|k|loc|=at|cc")};
    QTest::newRow("country value not replaced by language default")
        << QStringList{marker, QStringLiteral("G|k|loc|=at|cc"), QStringLiteral("G|k|loc,def|=at|cc")} << G << k << QByteArray("de") << (L | D) << false
        << QStringList{marker, QStringLiteral("G|k|loc|=at|cc"), QStringLiteral("G|k|loc,def|=at|cc")};
    QTest::newRow("language value replaced by country value")
        << QStringList{marker, QStringLiteral("G|k|loc|=de|")} << G << k << QByteArray("at") << uint(L | M::SetCountryLocale) << true
        << QStringList{marker, QStringLiteral("G|k|loc|=at|cc")};
    QTest::newRow("country value replaced by country value")
        << QStringList{marker, QStringLiteral("G|k|loc|=at|cc")} << G << k << QByteArray("ch") << uint(L | M::SetCountryLocale) << true
        << QStringList{marker, QStringLiteral("G|k|loc|=ch|cc")};
    QTest::newRow("plain write replaces country value")
        << QStringList{marker, QStringLiteral("G|k|loc|=at|cc"), QStringLiteral("G|k||=v|")} << G << k << QByteArray("w") << 0u << true
        << QStringList{marker, QStringLiteral("G|k||=w|")};

    // --- The change test and the localized variant
    QTest::newRow("same value and bits: unchanged, not dirty")
        << QStringList{marker, QStringLiteral("G|k||=v|glob")} << G << k << v << uint(M::SetGlobal | M::SetDirty | M::SetNotify) << false
        << QStringList{marker, QStringLiteral("G|k||=v|glob")};
    QTest::newRow("null and empty value are equal") << QStringList{marker, QStringLiteral("G|k||=|")} << G << k << null << 0u << false
                                                    << QStringList{marker, QStringLiteral("G|k||=|")};
    QTest::newRow("empty and null value are equal") << QStringList{marker, QStringLiteral("G|k|||")} << G << k << QByteArray("") << 0u << false
                                                    << QStringList{marker, QStringLiteral("G|k|||")};
    QTest::newRow("same length, other bytes") << QStringList{marker, QStringLiteral("G|k||=ab|")} << G << k << QByteArray("aB") << 0u << true
                                              << QStringList{marker, QStringLiteral("G|k||=aB|")};
    QTest::newRow("other length") << QStringList{marker, QStringLiteral("G|k||=ab|")} << G << k << QByteArray("ab\0", 3) << 0u << true
                                  << QStringList{marker, QStringLiteral("G|k||=ab\\x00|")};
    QTest::newRow("only global differs") << QStringList{marker, QStringLiteral("G|k||=v|")} << G << k << v << uint(M::SetGlobal) << true
                                         << QStringList{marker, QStringLiteral("G|k||=v|glob")};
    QTest::newRow("only immutable differs") << QStringList{marker, QStringLiteral("G|k||=v|")} << G << k << v << uint(M::SetImmutable) << true
                                            << QStringList{marker, QStringLiteral("G|k||=v|imm")};
    QTest::newRow("only deleted differs") << QStringList{marker, QStringLiteral("G|k|||")} << G << k << null << uint(M::SetDeleted) << true
                                          << QStringList{marker, QStringLiteral("G|k|||del")};
    QTest::newRow("dirty alone is no change")
        << QStringList{marker, QStringLiteral("G|k||=v|")} << G << k << v << uint(M::SetDirty | M::SetCountryLocale) << false
        << QStringList{marker, QStringLiteral("G|k||=v|")};
    QTest::newRow("plain write of other value removes localized variant")
        << QStringList{marker, QStringLiteral("G|k|loc|=x|"), QStringLiteral("G|k|loc,def|=dx|"), QStringLiteral("G|k||=v|")} << G << k
        << QByteArray("w") << 0u << true << QStringList{marker, QStringLiteral("G|k|loc,def|=dx|"), QStringLiteral("G|k||=w|")};
    QTest::newRow("plain write of same value removes localized variant")
        << QStringList{marker, QStringLiteral("G|k|loc|=x|"), QStringLiteral("G|k||=v|")} << G << k << v << 0u << true
        << QStringList{marker, QStringLiteral("G|k||=v|")};
    QTest::newRow("plain write of same value without localized variant")
        << QStringList{marker, QStringLiteral("G|k|loc,def|=dx|"), QStringLiteral("G|k||=v|")} << G << k << v << 0u << false
        << QStringList{marker, QStringLiteral("G|k|loc,def|=dx|"), QStringLiteral("G|k||=v|")};
    QTest::newRow("localized write of same value")
        << QStringList{marker, QStringLiteral("G|k|loc|=x|"), QStringLiteral("G|k||=v|")} << G << k << QByteArray("x") << L << false
        << QStringList{marker, QStringLiteral("G|k|loc|=x|"), QStringLiteral("G|k||=v|")};
    QTest::newRow("localized write keeps plain entry")
        << QStringList{marker, QStringLiteral("G|k|loc|=x|"), QStringLiteral("G|k||=v|")} << G << k << QByteArray("y") << L << true
        << QStringList{marker, QStringLiteral("G|k|loc|=y|"), QStringLiteral("G|k||=v|")};

    // --- Default layer over existing entries
    QTest::newRow("default write sets normal and removes localized ones")
        << QStringList{marker,
                       QStringLiteral("G|k|loc|=lx|"),
                       QStringLiteral("G|k|loc,def|=ldx|"),
                       QStringLiteral("G|k||=user|dirty"),
                       QStringLiteral("G|k|def|=old|glob")}
        << G << k << v << D << true << QStringList{marker, QStringLiteral("G|k||=v|"), QStringLiteral("G|k|def|=v|")};
    QTest::newRow("unchanged default leaves the user's value")
        << QStringList{marker, QStringLiteral("G|k||=user|dirty"), QStringLiteral("G|k|def|=v|")} << G << k << v << D << false
        << QStringList{marker, QStringLiteral("G|k||=user|dirty"), QStringLiteral("G|k|def|=v|")};
    QTest::newRow("unchanged default removes localized ones")
        << QStringList{marker,
                       QStringLiteral("G|k|loc,def|=ldx|"),
                       QStringLiteral("G|k||=user|"),
                       QStringLiteral("G|k|def|=v|")}
        << G << k << v << D << true << QStringList{marker, QStringLiteral("G|k||=user|"), QStringLiteral("G|k|def|=v|")};
    QTest::newRow("localized default write keeps plain ones")
        << QStringList{marker, QStringLiteral("G|k|loc|=lx|"), QStringLiteral("G|k|loc,def|=ldx|"), QStringLiteral("G|k||=p|"), QStringLiteral("G|k|def|=pd|")}
        << G << k << v << (L | D) << true
        << QStringList{marker, QStringLiteral("G|k|loc|=v|"), QStringLiteral("G|k|loc,def|=v|"), QStringLiteral("G|k||=p|"), QStringLiteral("G|k|def|=pd|")};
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
    const QString warning = QStringLiteral("Internal OrvoConfig error: cannot mark groups as deleted");
    OrvoEntryMap map;
    {
        OrvoTest::MessageCollector messages;
        QVERIFY(map.put(QStringLiteral("G"), QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted));
        QCOMPARE(dumpMap(map), QStringList{QStringLiteral("G||||")});
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
    {
        // The immutability bit still applies.
        OrvoTest::MessageCollector messages;
        QVERIFY(map.put(QStringLiteral("G"), QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted | OrvoEntryMap::SetImmutable));
        QCOMPARE(dumpMap(map), QStringList{QStringLiteral("G||||imm")});
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
    {
        // Nothing to change, but the warning is given all the same.
        OrvoTest::MessageCollector messages;
        QVERIFY(!map.put(QStringLiteral("G"), QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted | OrvoEntryMap::SetImmutable));
        QCOMPARE(dumpMap(map), QStringList{QStringLiteral("G||||imm")});
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
    {
        // Entries of the group are not deleted either.
        OrvoEntryMap withEntry = mapFromDump({QStringLiteral("H||||"), QStringLiteral("H|k||=v|")});
        OrvoTest::MessageCollector messages;
        QVERIFY(!withEntry.put(QStringLiteral("H"), QByteArray(), QByteArray(), OrvoEntryMap::SetDeleted | OrvoEntryMap::SetDirty));
        QCOMPARE(dumpMap(withEntry), QStringList({QStringLiteral("H||||"), QStringLiteral("H|k||=v|")}));
        QCOMPARE(messages.warningTexts("default"), QStringList{warning});
    }
}

void OrvoEntryMapTest::putSameValueTwice()
{
    OrvoEntryMap map;
    const QString G = QStringLiteral("G");
    QVERIFY(map.put(G, "k", "v", 0));
    QVERIFY(map.put(G, "k", "x", OrvoEntryMap::SetLocalized));
    // The same value with the same bits, localized: nothing happens, not even dirt.
    QVERIFY(!map.put(G, "k", "x", OrvoEntryMap::SetLocalized | OrvoEntryMap::SetDirty));
    QVERIFY(!map.hasOption(G, "k", OrvoEntryMap::LookupLocalized, OrvoEntryMap::SetDirty));
    // Unlocalized, the same value as the plain entry removes the localized variant.
    QVERIFY(map.put(G, "k", "v", OrvoEntryMap::SetDirty));
    QVERIFY(!map.hasOption(G, "k", OrvoEntryMap::LookupLocalized, OrvoEntryMap::SetLocalized));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupLocalized), QStringLiteral("v"));
    // ... and did not make the plain entry dirty.
    QVERIFY(!map.hasOption(G, "k", OrvoEntryMap::LookupNone, OrvoEntryMap::SetDirty));
    QVERIFY(!map.put(G, "k", "v", OrvoEntryMap::SetDirty));
    QCOMPARE(dumpMap(map), QStringList({QStringLiteral("G||||"), QStringLiteral("G|k||=v|")}));
}

void OrvoEntryMapTest::putCountryLocaleWinsInAnyOrder()
{
    const uint country = OrvoEntryMap::SetLocalized | OrvoEntryMap::SetCountryLocale;
    const uint language = OrvoEntryMap::SetLocalized;
    for (const bool countryFirst : {true, false}) {
        OrvoEntryMap map;
        if (countryFirst) {
            QVERIFY(map.put(QStringLiteral("G"), "Name", "de_AT", country));
            QVERIFY(!map.put(QStringLiteral("G"), "Name", "de", language));
        } else {
            QVERIFY(map.put(QStringLiteral("G"), "Name", "de", language));
            QVERIFY(map.put(QStringLiteral("G"), "Name", "de_AT", country));
        }
        QCOMPARE(map.stringOf(u"G", "Name", QString(), OrvoEntryMap::LookupLocalized), QStringLiteral("de_AT"));
    }
}

void OrvoEntryMapTest::putDefaultShowsThroughUntilOverridden()
{
    OrvoEntryMap map;
    const QString G = QStringLiteral("G");
    QVERIFY(map.put(G, "k", "system", OrvoEntryMap::SetDefault | OrvoEntryMap::SetGlobal));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupNone), QStringLiteral("system"));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupDefault), QStringLiteral("system"));
    QVERIFY(map.put(G, "k", "user", OrvoEntryMap::SetDirty));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupNone), QStringLiteral("user"));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupDefault), QStringLiteral("system"));
    // A later change of the default shows through again.
    QVERIFY(map.put(G, "k", "system2", OrvoEntryMap::SetDefault));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupNone), QStringLiteral("system2"));
    QCOMPARE(map.stringOf(G, "k", QString(), OrvoEntryMap::LookupDefault), QStringLiteral("system2"));
}

// ---------------------------------------------------------------------------------
// restore

void OrvoEntryMapTest::restore_data()
{
    QTest::addColumn<QStringList>("before");
    QTest::addColumn<uint>("options");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("reverted");
    QTest::addColumn<QStringList>("after");

    const QString marker = QStringLiteral("G||||");
    const uint LL = OrvoEntryMap::LookupLocalized;
    const uint notify = OrvoEntryMap::SetNotify;

    QTest::newRow("nothing to restore") << QStringList{marker, QStringLiteral("G|other||=v|")} << 0u << 0u << false
                                        << QStringList{marker, QStringLiteral("G|other||=v|")};
    QTest::newRow("default layer is not looked at without flag") << QStringList{QStringLiteral("G|k|def|=v|")} << 0u << 0u << false
                                                                 << QStringList{QStringLiteral("G|k|def|=v|")};
    QTest::newRow("without default: null value, bits kept")
        << QStringList{marker, QStringLiteral("G|k||=v|glob,exp,shadow")} << 0u << 0u << true
        << QStringList{marker, QStringLiteral("G|k|||dirty,glob,exp,rev,shadow")};
    QTest::newRow("without default, with notify") << QStringList{marker, QStringLiteral("G|k||=v|")} << notify << 0u << true
                                                  << QStringList{marker, QStringLiteral("G|k|||dirty,rev,notify")};
    QTest::newRow("locked entry is not reverted")
        << QStringList{marker, QStringLiteral("G|k||=v|imm"), QStringLiteral("G|k|def|=sys|")} << notify << 0u << false
        << QStringList{marker, QStringLiteral("G|k||=v|imm"), QStringLiteral("G|k|def|=sys|")};
    QTest::newRow("already reverted") << QStringList{marker, QStringLiteral("G|k|||dirty,rev")} << notify << 0u << false
                                      << QStringList{marker, QStringLiteral("G|k|||dirty,rev")};
    QTest::newRow("deletion marker") << QStringList{marker, QStringLiteral("G|k|||del")} << 0u << 0u << true
                                     << QStringList{marker, QStringLiteral("G|k|||dirty,del,rev")};
    // The entry takes the default's value and bits but stays in its own file: a value
    // of the application's file reverted to a global default is removed from that file.
    QTest::newRow("with default: its value and bits")
        << QStringList{marker, QStringLiteral("G|k||=user|exp,shadow"), QStringLiteral("G|k|def|=sys|glob,imm,notify")} << 0u << 0u << true
        << QStringList{marker, QStringLiteral("G|k||=sys|dirty,imm,rev,notify"), QStringLiteral("G|k|def|=sys|glob,imm,notify")};
    QTest::newRow("global entry with default keeps its global mark")
        << QStringList{marker, QStringLiteral("G|k||=user|glob"), QStringLiteral("G|k|def|=sys|glob")} << 0u << 0u << true
        << QStringList{marker, QStringLiteral("G|k||=sys|dirty,glob,rev"), QStringLiteral("G|k|def|=sys|glob")};
    QTest::newRow("with default, with notify")
        << QStringList{marker, QStringLiteral("G|k||=user|"), QStringLiteral("G|k|def|=sys|")} << notify << 0u << true
        << QStringList{marker, QStringLiteral("G|k||=sys|dirty,rev,notify"), QStringLiteral("G|k|def|=sys|")};
    QTest::newRow("with deleted default")
        << QStringList{marker, QStringLiteral("G|k||=user|dirty"), QStringLiteral("G|k|def||del")} << 0u << 0u << true
        << QStringList{marker, QStringLiteral("G|k|||dirty,del,rev"), QStringLiteral("G|k|def||del")};
    QTest::newRow("localized restores from localized default")
        << QStringList{marker, QStringLiteral("G|k|loc|=lu|"), QStringLiteral("G|k|loc,def|=ld|"), QStringLiteral("G|k||=u|"), QStringLiteral("G|k|def|=d|")}
        << 0u << LL << true
        << QStringList{marker,
                       QStringLiteral("G|k|loc|=ld|dirty,rev"),
                       QStringLiteral("G|k|loc,def|=ld|"),
                       QStringLiteral("G|k||=u|"),
                       QStringLiteral("G|k|def|=d|")};
    QTest::newRow("localized lookup falls back to plain entry")
        << QStringList{marker, QStringLiteral("G|k|loc,def|=ld|"), QStringLiteral("G|k||=u|"), QStringLiteral("G|k|def|=d|")} << 0u << LL << true
        << QStringList{marker, QStringLiteral("G|k|loc,def|=ld|"), QStringLiteral("G|k||=d|dirty,rev"), QStringLiteral("G|k|def|=d|")};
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
    QVERIFY(map.put(QStringLiteral("G"), "k", "v", OrvoEntryMap::SetDirty));
    QVERIFY(map.restore(u"G", "k", 0, OrvoEntryMap::LookupNone));
    QCOMPARE(map.stringOf(u"G", "k", QStringLiteral("fallback"), OrvoEntryMap::LookupNone), QStringLiteral("fallback"));
    QVERIFY(!map.restore(u"G", "k", OrvoEntryMap::SetNotify, OrvoEntryMap::LookupNone));
    QCOMPARE(dumpMap(map), QStringList({QStringLiteral("G||||"), QStringLiteral("G|k|||dirty,rev")}));
    // A new write ends the reverted state, so the key can be restored again.
    QVERIFY(map.put(QStringLiteral("G"), "k", "w", 0));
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

    const QString fallback = QStringLiteral("fallback");
    QTest::newRow("missing") << QStringList{QStringLiteral("G|other||=v|exp")} << 0u << fallback << -1;
    QTest::newRow("deleted") << QStringList{QStringLiteral("G|k|||del,exp")} << 0u << fallback << -1;
    QTest::newRow("null value") << QStringList{QStringLiteral("G|k|||exp")} << 0u << fallback << -1;
    QTest::newRow("empty value") << QStringList{QStringLiteral("G|k||=|exp")} << 0u << QString(QLatin1String("")) << 1;
    QTest::newRow("plain") << QStringList{QStringLiteral("G|k||=v|")} << 0u << QStringLiteral("v") << 0;
    QTest::newRow("expand bit") << QStringList{QStringLiteral("G|k||=$HOME|exp")} << 0u << QStringLiteral("$HOME") << 1;
    QTest::newRow("UTF-8") << QStringList{QStringLiteral("G|k||=\\xc3\\xa9\\xf0\\x9f\\x98\\x80|")} << 0u << QString::fromUtf8("\xc3\xa9\xf0\x9f\x98\x80")
                           << 0;
    QTest::newRow("whole value past a zero byte") << QStringList{QStringLiteral("G|k||=a\\x00b|")} << 0u << QString::fromUtf8("a\0b", 3) << 0;
    QTest::newRow("localized") << QStringList{QStringLiteral("G|k|loc|=l|exp"), QStringLiteral("G|k||=p|")} << uint(OrvoEntryMap::LookupLocalized)
                               << QStringLiteral("l") << 1;
    QTest::newRow("default layer") << QStringList{QStringLiteral("G|k||=p|"), QStringLiteral("G|k|def|=d|")} << uint(OrvoEntryMap::LookupDefault)
                                   << QStringLiteral("d") << 0;
}

void OrvoEntryMapTest::stringOf()
{
    QFETCH(QStringList, entries);
    QFETCH(uint, flags);
    QFETCH(QString, expected);
    QFETCH(int, expand);

    const OrvoEntryMap map = mapFromDump(entries);
    const QString result = map.stringOf(u"G", "k", QStringLiteral("fallback"), flags);
    QCOMPARE(result, expected);
    for (const bool initial : {false, true}) {
        bool bit = initial;
        QCOMPARE(map.stringOf(u"G", "k", QStringLiteral("fallback"), flags, &bit), expected);
        QCOMPARE(bit, expand < 0 ? initial : expand == 1);
    }
}

// ---------------------------------------------------------------------------------
// Group-level queries

void OrvoEntryMapTest::groupQueries()
{
    OrvoEntryMap map;
    using M = OrvoEntryMap;
    QVERIFY(map.put(QStringLiteral("<default>"), "top", "1", 0));
    QVERIFY(map.put(QStringLiteral("$Version"), "update_info", "1", 0));
    QVERIFY(map.put(QString(), "emptygroup", "1", 0));
    QVERIFY(map.put(QStringLiteral("A"), "a", "1", 0));
    QVERIFY(map.put(nested({"A", "B"}), "b", "1", 0));
    QVERIFY(map.put(nested({"A", "B", "C"}), "c", "1", 0));
    QVERIFY(map.put(nested({"A", "X"}), "gone", QByteArray(), M::SetDeleted));
    QVERIFY(map.put(QStringLiteral("AB"), "ab", "1", 0));
    QVERIFY(map.put(QStringLiteral("Deleted"), "gone", QByteArray(), M::SetDeleted));
    QVERIFY(map.put(QStringLiteral("Deleted"), "gone2", QByteArray(), M::SetDeleted | M::SetLocalized));
    QVERIFY(map.put(QStringLiteral("MarkerOnly"), QByteArray(), QByteArray(), M::SetImmutable));
    QVERIFY(map.put(nested({"Parent", "Child"}), "p", "1", 0));
    QVERIFY(map.put(QStringLiteral("Defaults"), "d", "1", M::SetDefault));
    QVERIFY(map.put(QStringLiteral("NullValue"), "n", QByteArray(), 0));
    QVERIFY(map.put(QStringLiteral("a"), "lower", "1", 0));

    QCOMPARE(sorted(map.groupList()),
             QStringList({QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("Defaults"), QStringLiteral("NullValue"), QStringLiteral("Parent"),
                          QStringLiteral("a")}));
    // No duplicates even though A has three nested groups.
    QCOMPARE(map.groupList().size(), 6);

    QCOMPARE(sorted(map.childGroupNames(QStringLiteral("A"))), QStringList{QStringLiteral("B")});
    QCOMPARE(map.childGroupNames(nested({"A", "B"})), QStringList{QStringLiteral("C")});
    QCOMPARE(map.childGroupNames(QStringLiteral("Parent")), QStringList{QStringLiteral("Child")});
    QCOMPARE(map.childGroupNames(QStringLiteral("AB")), QStringList());
    QCOMPARE(map.childGroupNames(QStringLiteral("Deleted")), QStringList());
    QCOMPARE(map.childGroupNames(QStringLiteral("Missing")), QStringList());

    struct Live {
        QString group;
        bool live;
    };
    const Live live[] = {
        {QStringLiteral("A"), true},
        {nested({"A", "B"}), true},
        {nested({"A", "B", "C"}), true},
        {nested({"A", "X"}), false},
        {QStringLiteral("AB"), true},
        {QStringLiteral("Deleted"), false},
        {QStringLiteral("MarkerOnly"), false},
        {QStringLiteral("Parent"), true}, // only the nested group holds an entry
        {nested({"Parent", "Child"}), true},
        {QStringLiteral("Par"), false},
        {QStringLiteral("Defaults"), true}, // default-layer entries are live
        {QStringLiteral("NullValue"), true}, // a null value is not a deletion
        {QStringLiteral("Missing"), false},
        {QStringLiteral("<default>"), true},
        {QString(), true},
    };
    for (const Live &l : live) {
        QVERIFY2(map.groupHasLiveEntries(l.group) == l.live, qPrintable(l.group));
    }

    QCOMPARE(sorted(map.groupAndSubgroupNames(QStringLiteral("A"))), sorted({QStringLiteral("A"), nested({"A", "B"}), nested({"A", "B", "C"}), nested({"A", "X"})}));
    QCOMPARE(sorted(map.groupAndSubgroupNames(nested({"A", "B"}))), QStringList({nested({"A", "B"}), nested({"A", "B", "C"})}));
    // Parent itself has no marker; only the nested group was written to.
    QCOMPARE(map.groupAndSubgroupNames(QStringLiteral("Parent")), QStringList{nested({"Parent", "Child"})});
    QCOMPARE(map.groupAndSubgroupNames(QStringLiteral("Deleted")), QStringList{QStringLiteral("Deleted")});
    QCOMPARE(map.groupAndSubgroupNames(QStringLiteral("MarkerOnly")), QStringList{QStringLiteral("MarkerOnly")});
    QCOMPARE(map.groupAndSubgroupNames(QStringLiteral("Missing")), QStringList());
}

void OrvoEntryMapTest::groupQueriesOfNestedAndSimilarNames()
{
    // Groups named A, A + U+001D + B, and AB: only the first two are A's family.
    OrvoEntryMap map;
    QVERIFY(map.put(nested({"A", "B"}), "k", "1", 0));
    QVERIFY(map.put(QStringLiteral("AB"), "k", "1", 0));
    QVERIFY(map.put(QStringLiteral("A") + QChar(0x1C), "k", "1", 0)); // sorts just before A + U+001D
    QVERIFY(map.put(QStringLiteral("A") + QChar(0x1E), "k", "1", 0)); // and just after it
    QCOMPARE(map.childGroupNames(QStringLiteral("A")), QStringList{QStringLiteral("B")});
    QVERIFY(map.groupHasLiveEntries(QStringLiteral("A")));
    QCOMPARE(map.groupAndSubgroupNames(QStringLiteral("A")), QStringList{nested({"A", "B"})});
    QCOMPARE(sorted(map.groupList()),
             sorted({QStringLiteral("A"), QStringLiteral("AB"), QStringLiteral("A") + QChar(0x1C), QStringLiteral("A") + QChar(0x1E)}));

    // Once the nested entry is deleted, A no longer exists.
    QVERIFY(map.put(nested({"A", "B"}), "k", QByteArray(), OrvoEntryMap::SetDeleted));
    QVERIFY(!map.groupHasLiveEntries(QStringLiteral("A")));
    QCOMPARE(map.childGroupNames(QStringLiteral("A")), QStringList());
    QVERIFY(!map.groupList().contains(QStringLiteral("A")));
    // ... but its marker is still there.
    QCOMPARE(map.groupAndSubgroupNames(QStringLiteral("A")), QStringList{nested({"A", "B"})});

    // Group names are case-sensitive.
    QVERIFY(!map.groupHasLiveEntries(QStringLiteral("ab")));
    QCOMPARE(map.childGroupNames(QStringLiteral("a")), QStringList());
}

void OrvoEntryMapTest::liveKeysAndKeyNames()
{
    OrvoEntryMap map = mapFromDump({
        QStringLiteral("K||||"),
        QStringLiteral("K|a|||del"),
        QStringLiteral("K|a|def|=da|"),
        QStringLiteral("K|b|loc|=lb|"),
        QStringLiteral("K|b|loc,def|=ldb|"),
        QStringLiteral("K|b||=b|"),
        QStringLiteral("K|b|def|=db|"),
        QStringLiteral("K|l|loc|=l|"),
        QStringLiteral("K|m|loc||del"),
        QStringLiteral("K|m||=m|"),
        QStringLiteral("K|n|||"),
        QStringLiteral("K|z|def|=z|"),
        QStringLiteral("K|\\xc3\\xa9||=e|"),
        QStringLiteral("K|\\xef\\xbf\\xbf||=ffff|"),
        QStringLiteral("K|\\xf0\\x90\\x80\\x80||=10000|"),
        QStringLiteral("K\\x1dSub||||"),
        QStringLiteral("K\\x1dSub|sub||=s|"),
        QStringLiteral("KA||||"),
        QStringLiteral("KA|ka||=ka|"),
        // A group without marker (not made through put).
        QStringLiteral("NoMarker|k||=v|"),
    });

    // Raw keys of live entries, default layer included, in byte order.
    QCOMPARE(map.liveKeysOf(QStringLiteral("K")),
             QList<QByteArray>({"a", "b", "l", "m", "n", "z", "\xc3\xa9", "\xef\xbf\xbf", "\xf0\x90\x80\x80"}));
    QCOMPARE(map.liveKeysOf(QStringLiteral("K") + sep + QStringLiteral("Sub")), QList<QByteArray>{"sub"});
    QCOMPARE(map.liveKeysOf(QStringLiteral("NoMarker")), QList<QByteArray>());
    QCOMPARE(map.liveKeysOf(QStringLiteral("Missing")), QList<QByteArray>());

    // Neither default layer nor deleted, decoded, sorted by UTF-16 code units: U+10000
    // (a surrogate pair) comes before U+FFFF although its UTF-8 bytes sort after.
    QCOMPARE(map.keyNames(QStringLiteral("K")),
             QStringList({QStringLiteral("b"),
                          QStringLiteral("l"),
                          QStringLiteral("m"),
                          QStringLiteral("n"),
                          QString(QChar(0xE9)),
                          QString::fromUtf8("\xf0\x90\x80\x80"),
                          QString(QChar(0xFFFF))}));
    QCOMPARE(map.keyNames(QStringLiteral("KA")), QStringList{QStringLiteral("ka")});
    QCOMPARE(map.keyNames(QStringLiteral("NoMarker")), QStringList());
    QCOMPARE(map.keyNames(QStringLiteral("Missing")), QStringList());
}

QTEST_GUILESS_MAIN(OrvoEntryMapTest)

#include "orvoentrymaptest.moc"
