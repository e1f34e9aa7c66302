// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Configs that stand on the shared parse of the global files behave, entry for entry and
// byte for byte, like configs that hold all files in one map.

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTest>
#include <QThread>

#include "entrymaptesthelpers.h"
#include "orvoconfig.h"
#include "orvoconfig_p.h"
#include "orvoconfiggroup.h"
#include "testhome.h"

#include <algorithm>
#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

namespace
{
using Files = QList<std::pair<QString, QByteArray>>;

// Names both the user's own file and the system copy under etc/xdg in the fixtures, so opening
// this one config takes in both layers.
const QString s_name = u"sharedrc"_s;

// The map after reading every file of the cascade into one map, without the cache.
OrvoEntryMap readInOneMap(const OrvoConfig &config)
{
    OrvoEntryMap result;
    const OrvoConfigPrivate::FileRead keep = [&result](const QString &, OrvoConfigIniBackend::ReadResult, const OrvoEntryMap &map) {
        result = map;
    };
    OrvoConfigPrivate::get(&config)->replayCascade(keep, keep);
    return result;
}

OrvoEntryMap &mapOf(OrvoConfig &config)
{
    // A reference to the live map, not a copy: openConfig() flattens the config through it, and
    // the hasBase() checks must see the real state.
    return OrvoConfigPrivate::get(&config)->m_entryMap;
}

// The map as a walk sees it, leaving the config's own map standing on its base.
QStringList flatDump(const OrvoConfig &config)
{
    // Dumping a map walks it, and a walk folds the base into the map. Done on the config's own
    // map, it would end the sharing that later checks still count on.
    OrvoEntryMap copy = OrvoConfigPrivate::get(&config)->m_entryMap;
    return OrvoTest::dumpMap(copy);
}

// With flatten set, the result is the reference form: the same content, but with the shared
// entries copied into the config's own map before anything is read or written.
std::unique_ptr<OrvoConfig> openConfig(const QString &locale, bool flatten)
{
    auto config = std::make_unique<OrvoConfig>(s_name);
    if (!locale.isEmpty()) {
        config->setLocale(locale);
    }
    // Comes after the locale is set, so it acts on the map the locale change leaves behind.
    if (flatten) {
        mapOf(*config).flatten();
    }
    return config;
}

// Every group and key a map holds, as (full group name, key).
QList<std::pair<QString, QByteArray>> keysOf(const OrvoEntryMap &map)
{
    QList<std::pair<QString, QByteArray>> keys;
    for (const auto &e : map) {
        std::pair<QString, QByteArray> k(e.first.group, e.first.key);
        // Plain, localized and default variants of one key are separate entries, so Name and
        // Name[de] would give the same pair twice. Comparing with the last pair is enough to drop
        // such neighbours.
        if (keys.isEmpty() || keys.constLast() != k) {
            keys.append(k);
        }
    }
    // Keys nobody has, in a group that exists and in one that does not.
    keys.append({u"General"_s, "Missing"_ba});
    keys.append({u"NoSuchGroup"_s, "Key"_ba});
    return keys;
}

// What the single-key reads of a config give for a key.
QStringList readsOf(OrvoConfig &config, const QString &group, const QByteArray &key)
{
    // The answers are gathered as text so that one list comparison covers them all and a mismatch
    // shows the values. Null is printed apart from the value, since a null and an empty string
    // would otherwise look alike.
    const OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
    QStringList out;
    for (const OrvoEntryMap::LookupFlags flags :
         std::initializer_list<OrvoEntryMap::LookupFlags>{OrvoEntryMap::LookupNone,
                                                          OrvoEntryMap::LookupLocalized,
                                                          OrvoEntryMap::LookupDefault,
                                                          OrvoEntryMap::LookupLocalized | OrvoEntryMap::LookupDefault}) {
        // Starts afresh for each flag set, so an expansion mark from one lookup cannot leak into
        // the line of the next.
        bool expand = false;
        const QString value = d->stringValue(group, QAnyStringView(key), flags, &expand);
        const OrvoEntry record = d->entryRecord(group, QAnyStringView(key), flags);
        out << u"%1 null=%2 exp=%3 raw=%4 imm=%5 del=%6 glob=%7"_s.arg(value)
                   .arg(value.isNull())
                   .arg(expand)
                   .arg(QString::fromUtf8(d->rawValue(group, QAnyStringView(key), flags)))
                   .arg(record.immutable)
                   .arg(record.deleted)
                   .arg(record.global);
    }
    out << u"write=%1 writeDefault=%2 live=%3 groupLocked=%4"_s.arg(d->mayWriteEntry(group, QAnyStringView(key), OrvoConfigPrivate::NormalLayer))
               .arg(d->mayWriteEntry(group, QAnyStringView(key), OrvoConfigPrivate::DefaultLayer))
               .arg(d->groupHasLiveEntries(group))
               .arg(config.isGroupImmutable(group));
    // A full name with the separator in it stands for a nested group. Those are compared through
    // the private reads above and not through a group handle.
    if (!group.contains(orvoGroupSeparator)) {
        const OrvoConfigGroup handle = config.group(group);
        const QString name = QString::fromUtf8(key);
        out << u"read=%1 hasKey=%2 immutable=%3 hasDefault=%4 path=%5"_s.arg(handle.readEntry(name, u"fallback"_s))
                   .arg(handle.hasKey(name))
                   .arg(handle.isEntryImmutable(name))
                   .arg(handle.hasDefault(name))
                   .arg(handle.readPathEntry(name, u"fallback"_s));
        // The handle stays the same and the config's mode is switched around it. The mode has to
        // be put back, or the reads of the following keys would run in defaults mode too.
        config.setReadDefaults(true);
        out << u"defaults: read=%1 hasKey=%2"_s.arg(handle.readEntry(name, u"fallback"_s)).arg(handle.hasKey(name));
        config.setReadDefaults(false);
    }
    return out;
}

// What the walks of a config give.
QStringList listingsOf(OrvoConfig &config, const QList<std::pair<QString, QByteArray>> &keys)
{
    // Group lists are sorted here, so their order is not compared. The key lists are joined as
    // they come, so a different key order between the two forms does count as a difference.
    QStringList out;
    QStringList groups = config.groupList();
    groups.sort();
    out << u"groups: "_s + groups.join(u',');
    QString lastGroup;
    for (const auto &k : keys) {
        // Pairs of one group stand next to each other, so remembering the last group lists it once
        // per run. General, which keysOf() appends again at the end, may be listed a second time,
        // equally for both configs.
        if (k.first == lastGroup || k.first.contains(orvoGroupSeparator)) {
            continue;
        }
        lastGroup = k.first;
        const OrvoConfigGroup handle = config.group(k.first);
        QStringList children = handle.groupList();
        children.sort();
        out << k.first + u": keys="_s + handle.keyList().join(u',') + u" children="_s + children.join(u',');
        const QMap<QString, QString> entries = config.entryMap(k.first);
        for (auto it = entries.cbegin(); it != entries.cend(); ++it) {
            out << u"  %1=%2"_s.arg(it.key(), it.value());
        }
    }
    return out;
}

// What one run of changeAndSave() leaves on disk. A file that could not be opened leaves its array
// null, which compares equal to an empty file.
struct Saved {
    QByteArray own;
    QByteArray userGlobals;
    bool synced = false;
};
}

// The slots that use files share one test home, so each writes its fixture first and removes it at
// the end; leftovers would become part of the next cascade. mapOperations() and eraseOfSharedKey()
// work on bare maps and need no files.
class OrvoSharedGlobalsTest : public QObject
{
    Q_OBJECT

private:
    OrvoTestHome m_home;

    QString ownFile() const
    {
        return m_home.configHome() + u"/"_s + s_name;
    }

    // Truncating matters because changeAndSave() writes the same fixture again over files that an
    // earlier run may have changed. Each file is closed at the end of its turn, so its bytes are
    // written out before a config opens it. A failed check returns from this helper, not from the
    // calling test.
    void writeFiles(const Files &files)
    {
        for (const auto &file : files) {
            const QString path = m_home.root() + u"/"_s + file.first;
            QDir().mkpath(QFileInfo(path).absolutePath());
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(file.second);
        }
    }
    // Files that are already gone are no error here: changeAndSave() has removed the user's files
    // by the time equivalence() calls this. The directories stay.
    void removeFiles(const Files &files)
    {
        for (const auto &file : files) {
            QFile::remove(m_home.root() + u"/"_s + file.first);
        }
    }

    // Writes of every kind to every key: plain, localized, global, deleted, reverted.
    // Whatever the config refuses it refuses in both forms.
    static void changeEverything(OrvoConfig &config, const QList<std::pair<QString, QByteArray>> &keys)
    {
        OrvoConfigPrivate *d = OrvoConfigPrivate::get(&config);
        // Counts the keys actually written, not those skipped. If the two forms disagreed on
        // whether one key may be written, the kinds of all later writes would shift and the
        // results would differ visibly.
        int n = 0;
        for (const auto &k : keys) {
            // An empty key is the marker of a group, not an entry that can be stored.
            if (k.second.isEmpty()) {
                continue;
            }
            const QByteArray key = k.second;
            if (!d->mayWriteEntry(k.first, QAnyStringView(key), OrvoConfigPrivate::NormalLayer)) {
                continue;
            }
            // The kind of write follows from the position: the first writable key gets a plain
            // write, the second a localized one, and the seventh (n = 6, 6 % 6 = 0) a plain one
            // again. Both runs get the same key list and thus the same writes.
            switch (n++ % 6) {
            case 0:
                d->storeValue(k.first, key.constData(), "changed " + key, OrvoConfigBase::WriteToFile);
                break;
            case 1:
                d->storeValue(k.first, key.constData(), "localized " + key, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteLocalized);
                break;
            case 2:
                d->storeValue(k.first, key.constData(), "global " + key, OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteGlobal);
                break;
            // A null value is how a deletion is stored.
            case 3:
                d->storeValue(k.first, key.constData(), QByteArray(), OrvoConfigBase::WriteToFile);
                break;
            case 4:
                d->restoreDefault(k.first, key.constData(), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);
                break;
            case 5:
                // The same value again, unlocalized: drops a localized variant.
                d->storeValue(k.first,
                              key.constData(),
                              d->rawValue(k.first, QAnyStringView(key), OrvoEntryMap::LookupNone),
                              OrvoConfigBase::WriteToFile);
                break;
            }
        }
    }

    // One full run from fixture to saved bytes. equivalence() calls it once per form, so it must
    // start from freshly written files and leave nothing of its own behind. The map is dumped
    // before the save, which lets a difference in the writes be told from one in the saving.
    Saved changeAndSave(const Files &files, const QString &locale, bool flatten, QStringList *mapAfter)
    {
        writeFiles(files);
        auto config = openConfig(locale, flatten);
        // The keys come from a separate read into one map. That spares the config's own map a
        // walk, which would drop its base and defeat the check after the save.
        const QList<std::pair<QString, QByteArray>> keys = keysOf(readInOneMap(*config));
        changeEverything(*config, keys);
        *mapAfter = flatDump(*config);
        Saved saved;
        // Kept rather than verified: what counts is that both forms report the same outcome,
        // whichever it is.
        saved.synced = config->sync();
        if (!flatten) {
            // Neither the writes nor the save copied the global files in.
            [&] {
                // QVERIFY returns without a value on failure, which a function returning Saved
                // cannot do. The lambda gives it a void scope; a failure still marks the test as
                // failed, but the run goes on.
                QVERIFY(mapOf(*config).hasBase());
            }();
        }
        QFile own(ownFile());
        if (own.open(QIODevice::ReadOnly)) {
            saved.own = own.readAll();
        }
        // Read back as well because changeEverything() also makes writes with WriteGlobal.
        const QString userGlobals = m_home.configHome() + u"/orvoglobals"_s;
        QFile globals(userGlobals);
        if (globals.open(QIODevice::ReadOnly)) {
            saved.userGlobals = globals.readAll();
        }
        // The config goes before its files do, so nothing it does while being destroyed can bring
        // them back.
        config.reset();
        // The next run starts from the fixture alone.
        QFile::remove(ownFile());
        // This may delete a file of the fixture itself; the next writeFiles() puts it back with
        // its first content.
        QFile::remove(userGlobals);
        return saved;
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_home.isValid());
        // Set here because initTestCase() runs before the other slots, so it is in place before
        // the first config is opened.
        qputenv("ORVO_SKIP_ORVORC", "1");
    }

    // Crosses each fixture with five locales; twelve fixtures give 60 rows. A fixture states only
    // the files, not the expected values, since equivalence() derives those from the read into one
    // map.
    void equivalence_data()
    {
        QTest::addColumn<Files>("files");
        QTest::addColumn<QString>("locale");
        const QString sys = u"etc/xdg/"_s;
        const QString user = u"home/.qttest/config/"_s;
        QList<std::pair<const char *, Files>> fixtures;
        // Covers the three basic cases: A stands in both files, B and the group Colors only in the
        // globals, C and the group Own only in the own file.
        fixtures.append({"own file over the user's globals",
                         Files{{user + u"orvoglobals"_s, "[General]\nA=global\nB=global\n[Colors]\nX=1\n"},
                               {user + s_name, "[General]\nA=own\nC=own\n[Own]\nK=v\n"}}});
        // The lock stands in the system globals, while the later files try to change K and to add
        // N and M. Free has no lock and shows that the lock stays with its group.
        fixtures.append({"locked global group",
                         Files{{sys + u"orvoglobals"_s, "[Locked][$i]\nK=system\n"},
                               {user + u"orvoglobals"_s, "[Locked]\nK=user\nN=new\n[Free]\nF=user\n"},
                               {user + s_name, "[Locked]\nK=own\nM=own\n[Free]\nF=own\n"}}});
        // Here the locks sit on single keys: K is locked, L beside it is not, and Name carries a
        // lock on its German variant alone.
        fixtures.append({"locked global keys",
                         Files{{sys + u"system.orvoglobals"_s, "[G]\nK[$i]=system\nL=system\nName[de][$i]=gesperrt\n"},
                               {user + s_name, "[G]\nK=own\nL=own\nName=own\nName[de]=eigen\n"}}});
        // For de_AT the globals offer a country variant of Name while the own file offers only the
        // language variant, so the choice between variants has to work across the two layers.
        fixtures.append(
            {"localized values",
             Files{{user + u"orvoglobals"_s, "[Names]\nName=plain\nName[de]=deutsch\nName[de_AT]=oesterreich\nOther[fr]=francais\nOnly[de]=nur\n"},
                   {user + s_name, "[Names]\nName[de]=eigen\nOther=own\nOwn[de_AT]=eigen\n"}}});
        // A is deleted inside the globals themselves. B and E are deleted by the own file while
        // their values sit in the shared parse, so the own marker has to hide an entry it cannot
        // remove.
        fixtures.append({"deletion markers",
                         Files{{sys + u"orvoglobals"_s, "[D]\nA=system\nB=system\nE=system\n"},
                               {user + u"orvoglobals"_s, "[D]\nA[$d]\nE=user\n"},
                               {user + s_name, "[D]\nB[$d]\nC=own\nE[$d]\n"}}});
        // A comes from both global files and from the system copy, so a default from the own
        // cascade meets one from the shared parse. U has no default from a system file.
        fixtures.append({"defaults from a system copy",
                         Files{{sys + u"orvoglobals"_s, "[Def]\nA=system default\n"},
                               {user + u"orvoglobals"_s, "[Def]\nA=user global\nU=user\n"},
                               {sys + s_name, "[Def]\nB=system copy\nA=system copy\n"},
                               {user + s_name, "[Def]\nB=own\n"}}});
        // PZ begins with the same letter as P but is not its child, which a plain prefix test on
        // group names would get wrong. Q has entries in both layers, S only in the own file, and R
        // only in the globals.
        fixtures.append({"nested groups",
                         Files{{user + u"orvoglobals"_s, "[P]\nK=g\n[P][Q]\nK=g\n[P][Q][R]\nDeep=g\n[PZ]\nK=g\n"},
                               {user + s_name, "[P][S]\nK=own\n[P][Q]\nK=own\n"}}});
        // Path and Plain both contain $HOME but only Path carries the expansion mark, so the mark
        // itself has to come through from the shared parse.
        fixtures.append(
            {"expanded values",
             Files{{user + u"orvoglobals"_s, "[E]\nPath[$e]=$HOME/global\nPlain=$HOME\n"}, {user + s_name, "[E]\nOther[$e]=$HOME/own\n"}}});
        // The lock stands before any group header and thus concerns the whole file, not one group.
        fixtures.append({"immutable global file",
                         Files{{sys + u"orvoglobals"_s, "[$i]\n[Kiosk]\nK=system\n"},
                               {user + u"orvoglobals"_s, "[Kiosk]\nK=user\n"},
                               {user + s_name, "[Kiosk]\nK=own\nO=own\n"}}});
        // With neither an own file nor a system copy, the entries all come from the globals. The
        // config must still stand on the shared parse.
        fixtures.append({"no own file", Files{{user + u"orvoglobals"_s, "<default>=x\nTop=1\n[General]\nA=global\n"}}});
        // The literals are split because a hex escape takes in all hex digits that follow: without
        // the break, the e after \x9f and the B after \xbf would become part of the escape. The
        // escapes are UTF-8, the last one a byte order mark at the start of a group name.
        fixtures.append({"group names beyond ASCII, and the nameless group",
                         Files{{user + u"orvoglobals"_s,
                                "[Gr\xc3\xbc\xc3\x9f"
                                "e]\nA=g\nZ=g\n[]\nN=g\n[\xef\xbb\xbf"
                                "Bom]\nB=g\n"},
                               {sys + s_name,
                                "[Gr\xc3\xbc\xc3\x9f"
                                "e]\nA=system copy\nS=system copy\n"},
                               {user + s_name,
                                "[Gr\xc3\xbc\xc3\x9f"
                                "e]\nA=own\nB=own\n[]\nN=own\nO=own\n[\xef\xbb\xbf"
                                "Bom]\nB=own\n"
                                "[Gr\xc3\xbc\xc3\x9f"
                                "e][Unter]\nK=own\n"}}});
        // Thirty keys, K10 to K39. The own file names K38, K12 and K25 out of order, so they must
        // be sorted before they are merged. K111 and K250 are new keys that begin like the global
        // K11 and K25 and must not be taken for them.
        QByteArray manyGlobalKeys = "[Many]\n";
        for (int i = 10; i < 40; ++i) {
            manyGlobalKeys += "K" + QByteArray::number(i) + "=global\n";
        }
        fixtures.append({"a few keys of a large global group",
                         Files{{user + u"orvoglobals"_s, manyGlobalKeys},
                               {sys + s_name, "[Many]\nK11=system copy\nK111=system copy\n"},
                               {user + s_name, "[Many]\nK38=own\nK12=own\nK25=own\nK250=own\nK11[$d]\n"}}});
        for (const auto &fixture : std::as_const(fixtures)) {
            // The fixtures have variants for de, de_AT and fr; en_US and C match none of them.
            for (const QString &locale : {u"en_US"_s, u"de"_s, u"de_AT"_s, u"fr"_s, u"C"_s}) {
                QTest::addRow("%s, %s", fixture.first, qPrintable(locale)) << fixture.second << locale;
            }
        }
    }

    // Reads, walks, writes and saves of a config on the shared parse against one whose map
    // was copied out at once, and both against the cascade read into one map.
    void equivalence()
    {
        QFETCH(Files, files);
        QFETCH(QString, locale);
        {
            const QByteArray context = "locale " + locale.toUtf8();
            writeFiles(files);
            // The first config parses the global files; the later ones share that parse.
            openConfig(locale, false);
            // Opened separately from the flat config, so that flattening one cannot change the map
            // of the other.
            auto shared = openConfig(locale, false);
            auto flat = openConfig(locale, true);
            // A third, independent result. Comparing the two configs with each other alone would
            // miss a mistake they have in common.
            const OrvoEntryMap inOneMap = readInOneMap(*flat);
            // Without this check the test could pass while both configs hold flat maps and nothing
            // shared is tested.
            QVERIFY2(mapOf(*shared).hasBase(), context.constData());
            QCOMPARE(flatDump(*flat), OrvoTest::dumpMap(inOneMap));
            QCOMPARE(flatDump(*shared), OrvoTest::dumpMap(inOneMap));

            // Taken after the dumps above, because flatDump() flattens its copy and would raise
            // the count. From here on only the reads can change it.
            const int flattenings = OrvoEntryMap::flattenings();
            const QList<std::pair<QString, QByteArray>> keys = keysOf(inOneMap);
            for (const auto &k : keys) {
                QCOMPARE(readsOf(*shared, k.first, k.second), readsOf(*flat, k.first, k.second));
            }
            // Reads leave the shared parse shared.
            QVERIFY2(mapOf(*shared).hasBase(), context.constData());
            // The count also catches a read that flattens a temporary copy, which hasBase() on the
            // config's own map would not show.
            QCOMPARE(OrvoEntryMap::flattenings(), flattenings);

            // Has to come after the checks on the reads: listing walks the map and so copies the
            // base in, as the next check confirms. The dump after it shows that nothing was lost
            // or doubled in the copying.
            QCOMPARE(listingsOf(*shared, keys), listingsOf(*flat, keys));
            QVERIFY2(!mapOf(*shared).hasBase(), context.constData());
            QCOMPARE(flatDump(*shared), OrvoTest::dumpMap(inOneMap));
            // Both configs are gone before the fixture is written anew, so the saving runs start
            // without open configs from this half.
            shared.reset();
            flat.reset();

            QStringList sharedAfter;
            QStringList flatAfter;
            const Saved fromShared = changeAndSave(files, locale, false, &sharedAfter);
            const Saved fromFlat = changeAndSave(files, locale, true, &flatAfter);
            QCOMPARE(sharedAfter, flatAfter);
            QCOMPARE(fromShared.synced, fromFlat.synced);
            QCOMPARE(fromShared.own, fromFlat.own);
            QCOMPARE(fromShared.userGlobals, fromFlat.userGlobals);
            removeFiles(files);
        }
    }

    // The layered map against a plain copy of its base, under the same random changes.
    void mapOperations_data()
    {
        QTest::addColumn<quint32>("seed");
        for (quint32 seed = 1; seed <= 8; ++seed) {
            QTest::addRow("seed %u", seed) << seed;
        }
    }
    // Each random draw is made once and applied to both maps, and the lookups are compared after
    // each step, so a failure points to the operation that caused it. The walks wait until the end
    // because they would remove the base.
    void mapOperations()
    {
        QFETCH(quint32, seed);
        // A fixed seed makes the sequence repeatable, and the row name tells which seed failed.
        QRandomGenerator random(seed);
        // A nested group below A, so that questions about A are also asked while entries exist
        // further down.
        const QString nested = u"A"_s + orvoGroupSeparator + u"C"_s;
        const QStringList groups{u"A"_s, u"B"_s, nested, u"D"_s};
        // Few groups and few keys make the operations hit the same entries again and again, which
        // brings out overwriting, hiding and restoring.
        const QList<QByteArray> keys{"k1", "k2", "k3", "k4"};
        const auto pick = [&random](const auto &list) {
            return list.at(random.bounded(qsizetype(list.size())));
        };
        // SetDeleted has to stay last: a draw with bounded(7) then leaves it out, while bounded(8)
        // can pick it.
        const OrvoEntryMap::SetOptions bits[] = {0,
                                                 OrvoEntryMap::SetLocalized,
                                                 OrvoEntryMap::SetDefault,
                                                 OrvoEntryMap::SetLocalized | OrvoEntryMap::SetDefault,
                                                 OrvoEntryMap::SetImmutable,
                                                 OrvoEntryMap::SetGlobal,
                                                 OrvoEntryMap::SetLocalized | OrvoEntryMap::SetCountryLocale,
                                                 OrvoEntryMap::SetDeleted};
        const auto randomPut = [&](OrvoEntryMap &map, OrvoEntryMap *twin) {
            const QString group = pick(groups);
            // About one put in six goes to the group marker instead of a key.
            const QByteArray key = random.bounded(6) == 0 ? QByteArray() : pick(keys);
            OrvoEntryMap::SetOptions options = bits[random.bounded(8)] | OrvoEntryMap::SetDirty;
            if (key.isEmpty()) {
                // A marker is never a deletion marker (put() warns).
                options &= ~OrvoEntryMap::SetDeleted;
            }
            // Only the values 0, 1 and 2 occur, so a put often repeats what is already there. The
            // result of put() is compared as well, so both maps must agree on whether anything
            // changed.
            const QByteArray value = (options & OrvoEntryMap::SetDeleted) ? QByteArray() : QByteArray::number(random.bounded(3));
            const bool changed = map.put(group, key, value, options);
            if (twin) {
                QCOMPARE(twin->put(group, key, value, options), changed);
            }
        };

        auto base = std::make_shared<OrvoEntryMap>();
        for (int i = 0; i < 40; ++i) {
            randomPut(*base, nullptr);
        }
        // Parsed files hold nothing dirty.
        for (auto &e : *base) {
            e.second.dirty = false;
        }
        const QStringList baseBefore = OrvoTest::dumpMap(*base);
        OrvoEntryMap layered;
        layered.setBase(base);
        // A full copy with no base under it, so it answers from a single map what the layered map
        // has to answer from two.
        OrvoEntryMap plain = *base;
        // Outlives the single step, so that a hint from one sorted put can be used by the next
        // one, possibly for another group.
        OrvoEntryMap::PutHint carriedHint;

        for (int step = 0; step < 60; ++step) {
            const QString group = pick(groups);
            const QByteArray key = pick(keys);
            const OrvoEntryMap::LookupFlags flags = random.bounded(4);
            const quint32 operation = random.bounded(5);
            if (operation != 4) {
                // Only puts with the hint may change the map while it is in use.
                carriedHint.valid = false;
            }
            switch (operation) {
            case 0:
                randomPut(layered, &plain);
                break;
            case 1: {
                // Puts of one group in key order with a hint, as a file's reader makes them.
                OrvoEntryMap::PutHint layeredHint;
                OrvoEntryMap::PutHint plainHint;
                for (const QByteArray &k : keys) {
                    if (random.bounded(2)) {
                        const OrvoEntryMap::SetOptions options = bits[random.bounded(7)];
                        const QByteArray value = QByteArray::number(random.bounded(3));
                        QCOMPARE(layered.put(group, k, value, options, &layeredHint), plain.put(group, k, value, options, &plainHint));
                    }
                }
                break;
            }
            case 4: {
                // A group of a file as the reader hands it over, sorted by key: all in one go
                // when the map itself lacks the group, else sorted puts; one put each in
                // file order into the single map.
                QList<QByteArray> fileKeys;
                // Draws zero to five keys with repeats, so an empty group and a key written
                // several times are both covered.
                for (int n = int(random.bounded(6)); n > 0; --n) {
                    fileKeys.append(pick(keys));
                }
                std::vector<OrvoEntryMap::PendingPut> pending;
                for (const QByteArray &k : std::as_const(fileKeys)) {
                    const OrvoEntryMap::SetOptions options = bits[random.bounded(8)];
                    pending.push_back({k, (options & OrvoEntryMap::SetDeleted) ? QByteArray() : QByteArray::number(random.bounded(3)), options});
                }
                OrvoEntryMap::PutHint plainHint;
                // Runs before the layered map gets the puts, because that one receives pointers
                // through which they could be changed.
                for (const OrvoEntryMap::PendingPut &p : pending) {
                    plain.put(group, p.key, p.value, p.options, &plainHint);
                }
                // Built only after pending is complete; a later push_back could move the elements
                // and leave these pointers dangling.
                std::vector<OrvoEntryMap::PendingPut *> sorted;
                for (OrvoEntryMap::PendingPut &p : pending) {
                    sorted.push_back(&p);
                }
                // Must be stable, since with repeated keys the later line wins. The puts k2=0,
                // k1=1, k2=2 become k1=1, k2=0, k2=2, so k2 still ends as 2.
                std::stable_sort(sorted.begin(), sorted.end(), [](const OrvoEntryMap::PendingPut *a, const OrvoEntryMap::PendingPut *b) {
                    return OrvoEntryKeyLess::compareKeys(QByteArrayView(a->key), QByteArrayView(b->key)) < 0;
                });
                // Asks about the layered map's own entries only; the base may well have the group.
                // putIntoNewGroup() is used just for this case, and the carried hint is dropped
                // after it.
                if (layered.lacksOwnGroup(group)) {
                    layered.putIntoNewGroup(group, sorted.data(), sorted.size());
                    carriedHint.valid = false;
                } else {
                    // The hint of earlier puts, as a reader carries it from group to group.
                    layered.putSorted(group, sorted.data(), sorted.size(), &carriedHint);
                }
                break;
            }
            case 2:
                QCOMPARE(layered.restore(group, QAnyStringView(key), 0, flags), plain.restore(group, QAnyStringView(key), 0, flags));
                break;
            case 3: {
                // Unlike a put, this sets a whole entry under an exact key, with the localized and
                // default marks taken from the drawn flags.
                OrvoEntry entry;
                entry.setValue("assigned");
                const OrvoEntryKey k(group, key, flags & OrvoEntryMap::LookupLocalized, flags & OrvoEntryMap::LookupDefault);
                layered.assign(k, entry);
                plain.assign(k, entry);
                break;
            }
            }
            // Asks through lookups only, over the whole small key space: 4 groups, 5 keys and 4
            // flag sets. Keys the step did not touch are included, which catches side effects on
            // neighbours.
            for (const QString &g : groups) {
                QCOMPARE(layered.groupHasLiveEntries(g), plain.groupHasLiveEntries(g));
                QCOMPARE(layered.lacksGroup(g), plain.lacksGroup(g));
                // The added null key asks about the group marker, so locks on a whole group are
                // compared too.
                for (const QByteArray &k : keys + QList<QByteArray>{QByteArray()}) {
                    for (OrvoEntryMap::LookupFlags f = 0; f < 4; ++f) {
                        QCOMPARE(layered.stringOf(g, QAnyStringView(k), u"none"_s, f), plain.stringOf(g, QAnyStringView(k), u"none"_s, f));
                        QCOMPARE(layered.hasOption(g, QAnyStringView(k), f, OrvoEntryMap::SetImmutable),
                                 plain.hasOption(g, QAnyStringView(k), f, OrvoEntryMap::SetImmutable));
                        QCOMPARE(layered.hasOption(g, QAnyStringView(k), f, OrvoEntryMap::SetDeleted),
                                 plain.hasOption(g, QAnyStringView(k), f, OrvoEntryMap::SetDeleted));
                    }
                }
            }
        }
        // Confirms that none of the steps or lookups copied the base in; otherwise the second half
        // of the loop would have compared two plain maps.
        QVERIFY(layered.hasBase());
        // What the walks of a save see: the entries it writes are the map's own.
        QStringList ownDirty;
        // Walks only the map's own part, and so leaves the base in place. It has to run before the
        // full dump below, which ends the layering.
        for (auto it = layered.ownBegin(); it != layered.end(); ++it) {
            if (it->second.dirty) {
                ownDirty << OrvoTest::dumpEntry(it->first, it->second);
            }
        }
        QStringList plainDirty;
        for (const auto &e : plain) {
            if (e.second.dirty) {
                plainDirty << OrvoTest::dumpEntry(e.first, e.second);
            }
        }
        QCOMPARE(ownDirty, plainDirty);
        // The full walk comes last because it flattens the layered map, as the next check expects.
        // The content must be the same as in the plain map even so.
        QCOMPARE(OrvoTest::dumpMap(layered), OrvoTest::dumpMap(plain));
        QVERIFY(!layered.hasBase());
        // The base was not touched.
        QCOMPARE(OrvoTest::dumpMap(*base), baseBefore);
    }

    // Erasing a key the base also has must not let the base's entry show again.
    void eraseOfSharedKey()
    {
        // The base holds a plain and a localized variant. The own unlocalized put has to hide
        // both, which is why the localized lookup then gives the own value.
        auto base = std::make_shared<OrvoEntryMap>();
        base->put(u"G"_s, "k", "base", 0);
        base->put(u"G"_s, "k", "base de", OrvoEntryMap::SetLocalized);
        OrvoEntryMap layered;
        layered.setBase(base);
        QVERIFY(layered.put(u"G"_s, "k", "own", OrvoEntryMap::SetDirty));
        QCOMPARE(layered.stringOf(u"G", "k", QString(), OrvoEntryMap::LookupLocalized), u"own"_s);
        QCOMPARE(layered.erase(OrvoEntryKey(u"G"_s, "k")), OrvoEntryMap::size_type(1));
        // The lookup falls back to the given default: neither the plain nor the localized base
        // entry may come through once the own entry is erased. The base itself keeps its value, as
        // the last check shows.
        QVERIFY(layered.stringOf(u"G", "k", u"gone"_s, OrvoEntryMap::LookupLocalized) == u"gone"_s);
        QCOMPARE(base->stringOf(u"G", "k", QString(), OrvoEntryMap::LookupNone), u"base"_s);
    }

    // The user's global file opened as a config of its own reads no shared parse, and what
    // it saves reaches the configs opened (or re-read) after the save, not the ones before.
    void writesThroughTheUserGlobalFile()
    {
        const Files files{{u"home/.qttest/config/orvoglobals"_s, "[W]\nA=old\n"}};
        writeFiles(files);
        // Opened before the save on purpose: it holds on to the old parse, which the save must not
        // change under it.
        auto before = std::make_unique<OrvoConfig>(s_name);
        QVERIFY(mapOf(*before).hasBase());

        // An empty name together with WithGlobals opens the global file itself, which the next
        // check confirms.
        OrvoConfig globals(QString(), OrvoConfig::WithGlobals);
        QVERIFY(OrvoConfigPrivate::get(&globals)->m_isGlobalFile);
        QVERIFY(!OrvoConfigPrivate::get(&globals)->m_entryMap.hasBase());
        QCOMPARE(globals.group(u"W"_s).readEntry("A", QString()), u"old"_s);
        OrvoConfigGroup group = globals.group(u"W"_s);
        group.writeEntry("A", u"new"_s);
        QVERIFY(globals.sync());

        // A new config must notice that the file has changed and not take over the parse made for
        // the first one.
        OrvoConfig after(s_name);
        QVERIFY(mapOf(after).hasBase());
        QCOMPARE(after.group(u"W"_s).readEntry("A", QString()), u"new"_s);
        QCOMPARE(before->group(u"W"_s).readEntry("A", QString()), u"old"_s);
        // Only the explicit re-read moves the older config from the old parse to the new content.
        before->reparseConfiguration();
        QCOMPARE(before->group(u"W"_s).readEntry("A", QString()), u"new"_s);
        removeFiles(files);
    }

    // Configs of two threads read one shared parse at once (run under the sanitizers,
    // a cache written by a read would show).
    void readFromTwoThreads()
    {
        const Files files{{u"home/.qttest/config/orvoglobals"_s, "[T]\nA=1\nB=2\nName[de]=x\n"}};
        writeFiles(files);
        // Each thread has a config of its own; what the two have in common is the parse beneath
        // them. Both are opened here, before the thread starts, so the concurrent part consists of
        // reads alone.
        auto first = std::make_unique<OrvoConfig>(s_name);
        auto second = std::make_unique<OrvoConfig>(s_name);
        QVERIFY(mapOf(*second).hasBase());
        QString fromThread;
        std::unique_ptr<QThread> thread(QThread::create([&] {
            // Many rounds make it likely that the two loops overlap. A plain and a localized key
            // are read, so both kinds of lookup run against the shared entries.
            for (int i = 0; i < 200; ++i) {
                fromThread = second->group(u"T"_s).readEntry("A", QString()) + second->group(u"T"_s).readEntry("Name", QString());
            }
        }));
        thread->start();
        QString here;
        for (int i = 0; i < 200; ++i) {
            here = first->group(u"T"_s).readEntry("A", QString()) + first->group(u"T"_s).readEntry("Name", QString());
        }
        // The wait has to come before the comparison: fromThread is written by the other thread
        // without a lock, and only the thread's end makes it ready to read.
        QVERIFY(thread->wait(30000));
        QCOMPARE(here, fromThread);
        removeFiles(files);
    }
};

// Nothing here needs a GUI, so the test runs with a core application and without a display.
QTEST_GUILESS_MAIN(OrvoSharedGlobalsTest)
#include "orvosharedglobalstest.moc"
