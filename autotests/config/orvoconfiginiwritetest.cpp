// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include <memory>
#include <QtTest/QTest>

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/stat.h>
#include <unistd.h>

#include "entrymaptesthelpers.h"
#include "orvoconfigini_p.h"
#include "orvocontenturl_p.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

using OrvoTest::dumpMap;
using OrvoTest::mapFromDump;
using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;

namespace
{
using B = OrvoConfigIniBackend;

// When lstat fails, ok stays false and the numbers stay 0, so a mode or inode read without a look
// at ok could pass for a real one.
struct FileStat {
    bool ok = false;
    uint mode = 0;
    uint uid = 0;
    quint64 inode = 0;
};

// lstat describes a symbolic link itself and not its target, so a path that ends in a link yields
// the link's own inode and mode. The mask 07777 drops the file type bits, which lets callers
// compare mode directly with a value such as 0600u.
FileStat statOf(const QString &path)
{
    struct stat st;
    FileStat result;
    if (::lstat(QFile::encodeName(path).constData(), &st) == 0) {
        result.ok = true;
        result.mode = uint(st.st_mode & 07777);
        result.uid = uint(st.st_uid);
        result.inode = quint64(st.st_ino);
    }
    return result;
}

// A new backend does the reading, so the result comes from the file and not from anything a
// writing backend still holds. The status of parseFile is dropped: a file that cannot be read
// shows up as a map that lacks the expected entries. With merging set, lines for other locales are
// kept as raw keys; without it they are left out.
OrvoEntryMap parseFileAt(const QString &path, const QByteArray &locale, bool merging)
{
    B backend;
    backend.assignPath(path);
    OrvoEntryMap map;
    backend.parseFile(locale, map, B::AllowExpansion, merging ? OrvoConfigIniBackend::ReadForMerge : OrvoConfigIniBackend::ReadToLoad);
    return map;
}

/*
 * What a map looks like after being written and read back. Rewriting keeps a map
 * exactly, apart from what the file format cannot say:
 * - a key beginning with "#" makes its line a comment;
 * - a group segment that needs an escape loses surrounding spaces (the reader trims
 *   segments that contain a backslash);
 * - every entry of a locked group reads back locked (the lock is on the header);
 * - a null value that is no deletion marker reads back empty, and a deletion marker
 *   has no expansion bit;
 * - a localized value is written under the current locale, so one read from a line
 *   with an empty locale ("Key[]=") reads back as a value for that locale (with the
 *   country-locale bit when the locale has a country).
 * Groups left without entries and without lock carry nothing and disappear.
 */
QString rewrittenGroup(const QString &group)
{
    // Each level is handled on its own, because every level gets its own pair of brackets in the
    // header and is trimmed or kept by itself.
    QStringList segments = group.split(orvoGroupSeparator);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        QString &segment = segments[i];
        const bool last = i == segments.size() - 1;
        const bool optionLike = last && QRegularExpression(u"^\\$[a-z]*$"_s).match(segment).hasMatch() && segment.size() <= 10;
        // The test is made on the escaped text, because a backslash there is what makes the reader
        // trim. For example, a tab followed by a space is written as "\t " with the space
        // unescaped, so it reads back as the tab alone. A segment of two spaces needs no escape
        // and keeps both.
        if (optionLike || B::escapeText(segment.toUtf8(), B::GroupText).contains('\\')) {
            while (segment.startsWith(QLatin1Char(' '))) {
                segment.remove(0, 1);
            }
            while (segment.endsWith(QLatin1Char(' '))) {
                segment.chop(1);
            }
        }
    }
    return segments.join(orvoGroupSeparator);
}

// Builds the map that a second reading should yield, so that tests can compare dumps instead of
// file text. It takes the map that was written and the locale it was written under, and applies
// the losses listed above entry by entry; markers that became pointless go in a second pass, when
// all groups are in place.
OrvoEntryMap expectedAfterRewrite(const OrvoEntryMap &in, const QByteArray &locale)
{
    OrvoEntryMap out;
    for (const auto &[key, entry] : in) {
        // A null key stands for the group itself and has no line of its own, so it is kept out of
        // this check.
        if (!key.key.isNull() && !key.rawKey && key.key.startsWith('#')) {
            continue;
        }
        OrvoEntryKey k = key;
        k.group = rewrittenGroup(key.group);
        OrvoEntry e = entry;
        if (!key.key.isNull()) {
            // The lock is looked up in the input under the original group name. The rewritten name
            // in k may differ by its trimmed spaces and would then not be found there.
            const auto marker = in.findExact(OrvoEntryKeyView{QStringView(key.group), QByteArrayView(), false, false});
            if (marker != in.end() && marker->second.immutable) {
                e.immutable = true;
            }
            // Null and empty are different in a dump: a null value leaves the field blank, an
            // empty one shows as "=". The file has just "k=" for both, so the expected value is
            // the empty one. Deletion markers are left alone, since their line has no "=" and they
            // read back null.
            if (e.value().isNull() && !e.deleted) {
                e.setValue(QByteArray(""));
            }
            if (e.deleted) {
                e.expand = false;
            }
            // The bit depends on the locale of the writing and not on the entry: "de_AT" sets it
            // and "de" clears it, whatever the entry held before. Raw keys carry their own locale
            // suffix in the key text and are passed over.
            if (key.localized && !key.rawKey) {
                e.countryLocale = locale.contains('_');
            }
        }
        out.assign(k, e);
    }
    // Drop markers of groups that are left with nothing to write.
    for (auto it = out.begin(); it != out.end();) {
        // This relies on the map order, in which the null key of a group comes before its other
        // keys. If the next element belongs to another group, or there is none, the marker stands
        // alone. A locked marker stays, because its header "[G][$i]" is written even without
        // entries. After erase, the returned iterator already points at the next element, so the
        // increment must be skipped.
        if (it->first.key.isNull() && !it->second.immutable) {
            auto next = std::next(it);
            if (next == out.end() || next->first.group != it->first.group) {
                it = out.erase(it);
                continue;
            }
        }
        ++it;
    }
    return out;
}

// Helper process: takes the lock of a file, reports it, holds it for a second,
// leaves a mark and lets go.
int holdLock(const char *path, const char *markerDir)
{
    B backend;
    backend.assignPath(QFile::decodeName(path));
    // Exit code 2 tells the waiting test that the lock was not obtained, as opposed to 0 for a
    // full run.
    if (!backend.acquireLock()) {
        return 2;
    }
    // The mark is created before the word is printed, so a parent that has read "locked" can rely
    // on the file being there.
    writeFile(QFile::decodeName(markerDir) + u"/locked"_s, "1");
    fputs("locked\n", stdout);
    // Standard output is a pipe here and is therefore buffered in full. Without the flush the word
    // would reach the parent when this process ends, long after the lock was let go.
    fflush(stdout);
    QThread::msleep(1000);
    // This mark must be written while the lock is still held. Whoever gets the lock next is then
    // bound to find it; written after releaseLock, it could come too late and the test would fail
    // at random.
    writeFile(QFile::decodeName(markerDir) + u"/released"_s, "1");
    backend.releaseLock();
    return 0;
}
}

// Checks how the ini backend escapes, lays out, merges, saves and locks. QtTest runs initTestCase
// first, which sets up the directory that the other slots build their paths in; a slot named with
// "_data" fills the table for the slot of the same name without it. The slots share the home, the
// directory and the path counter, but apart from one fixed scratch file they take a new path for
// each file, so they do not depend on each other's files.
class OrvoConfigIniWriteTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void escapeText_data();
    void escapeText();

    void layout_data();
    void layout();

    void writeNewFile();
    void noEmptyNewFile();
    void existingPermissionsKept();

    void merge_data();
    void merge();
    void otherLocaleLinesSurviveSave();
    void immutableFileNeverOverwritten();
    void unreadableFileNeverOverwritten();
    void failedWriteKeepsChanges();
    void foreignOwnerKeptByAtomicReplace();
    void symlinkTargetReplaced();
    void danglingSymlinkIsMissingFile();

    void assignPathAndWritability();
    void unwritableMessage();

    void lockFileNames();
    void lockMakesOtherProcessWait();
    void contentUrl();

    void roundTripFixtures_data();
    void roundTripFixtures();
    void roundTripRandomMaps();
    void spliceMatchesWholeRewrite();
    void roundTripDeletionMarkers_data();
    void roundTripDeletionMarkers();
    void emptyLockedGroupSurvivesSave();

private:
    // Returns a name and creates nothing. The counter goes up with every call, so a slot that runs
    // once for each row or loops over cases gets a different file each time, such as "7-mergerc"
    // and then "8-mergerc". Call it once and keep the result when the same file is meant.
    QString newPath(const char *name)
    {
        return m_dir + QLatin1Char('/') + QString::number(++m_counter) + QLatin1Char('-') + QLatin1String(name);
    }

    // Held by the test object so that the home outlives initTestCase and stays in place for all
    // later slots.
    std::unique_ptr<OrvoTestHome> m_home;
    QString m_dir;
    int m_counter = 0;
};

void OrvoConfigIniWriteTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    // The canonical form matters because the backend resolves the directory of an assigned path.
    // If the home were reached through a symbolic link, the comparisons of backend.path() with
    // strings built from m_dir would fail.
    m_dir = QDir(m_home->root()).canonicalPath() + u"/write"_s;
    QVERIFY(QDir().mkpath(m_dir));
}

// ---------------------------------------------------------------------------------
// Escaping

void OrvoConfigIniWriteTest::escapeText_data()
{
    // One input is escaped in three ways, since group names, keys and values end at different
    // characters. The other three columns hold the expected text for each of them.
    QTest::addColumn<QByteArray>("input");
    QTest::addColumn<QByteArray>("group");
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QByteArray>("value");

    auto row = [](const char *name, const QByteArray &in, const QByteArray &g, const QByteArray &k, const QByteArray &v) {
        QTest::newRow(name) << in << g << k << v;
    };
    auto same = [&row](const char *name, const QByteArray &in, const QByteArray &out) {
        row(name, in, out, out, out);
    };

    same("empty", QByteArray(), QByteArray());
    same("plain", "plain text", "plain text");
    // Outer spaces are kept as they are in a group name, where the brackets mark the ends. In keys
    // and values the first and the last character are written as "\s" when they are spaces, while
    // spaces further in stay: two spaces on both sides of "a" become "\s a \s".
    row("leading space", " a", " a", "\\sa", "\\sa");
    row("trailing space", "a ", "a ", "a\\s", "a\\s");
    row("single space", " ", " ", "\\s", "\\s");
    row("two spaces", "  ", "  ", "\\s\\s", "\\s\\s");
    row("spaces at both ends", "  a  ", "  a  ", "\\s a \\s", "\\s a \\s");
    same("inner spaces", "a  b", "a  b");
    same("tab newline return", "a\tb\nc\rd", "a\\tb\\nc\\rd");
    row("tab at the ends", "\ta\t", "\\ta\\t", "\\ta\\t", "\\ta\\t");
    // The space is last in the text although an escape precedes it, so it still has to become
    // "\s".
    row("space after escape at the end", "\t ", "\\t ", "\\t\\s", "\\t\\s");
    same("backslash", "a\\b\\", "a\\\\b\\\\");
    // The first bare "=" on a line ends the key, so a key must hide its own. A value may contain
    // it, because everything after that first one belongs to the value.
    row("equals", "a=b", "a=b", "a\\x3db", "a=b");
    // Brackets delimit group names, and after a key they introduce a locale or options, so both
    // kinds need the escape. In a value they mean nothing.
    row("brackets", "[a]", "\\x5ba\\x5d", "\\x5ba\\x5d", "[a]");
    // The length is given because the input holds a zero byte, at which a plain C string would end
    // and lose the last character.
    same("control bytes", QByteArray("\x01\x1f\x00\x1b", 4), "\\x01\\x1f\\x00\\x1b");
    // The literals are split because a hexadecimal escape takes in every hex digit that follows:
    // "\x1db" in one piece would be a single, too large character. The same split is used below
    // wherever a letter from a to f follows such an escape.
    same("group separator byte",
         "a\x1d"
         "b",
         "a\\x1db");
    same("dollar and hash", "$i#x,;", "$i#x,;");
    row("DEL", "a\x7f", "a\x7f", "a\x7f", "a\\x7f");
    same("valid two, three and four bytes", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80", "\xc3\xa9\xe2\x82\xac\xf0\x9f\x98\x80");
    // These rows sit on the borders of valid UTF-8: C2 80 is U+0080 and DF BF is U+07FF. The
    // following ones continue with U+0800, U+10000 and U+10FFFF. The surrogate U+D800 is let
    // through too, so text that is kept unescaped is not necessarily strict UTF-8.
    same("lowest and highest two-byte", "\xc2\x80\xdf\xbf", "\xc2\x80\xdf\xbf");
    same("lowest three-byte after E0", "\xe0\xa0\x80", "\xe0\xa0\x80");
    same("surrogate range is not checked", "\xed\xa0\x80", "\xed\xa0\x80");
    same("lowest four-byte after F0", "\xf0\x90\x80\x80", "\xf0\x90\x80\x80");
    same("highest after F4", "\xf4\x8f\xbf\xbf", "\xf4\x8f\xbf\xbf");
    // Invalid lead bytes and lone continuation bytes are single bytes: kept in group
    // names and keys, escaped in values.
    row("C0 and C1 are no lead bytes", "\xc0\xaf\xc1\xbf", "\xc0\xaf\xc1\xbf", "\xc0\xaf\xc1\xbf", "\\xc0\\xaf\\xc1\\xbf");
    row("F5 and above are no lead bytes", "\xf5\xff", "\xf5\xff", "\xf5\xff", "\\xf5\\xff");
    row("lone continuation byte",
        "a\x80"
        "b",
        "a\x80"
        "b",
        "a\x80"
        "b",
        "a\\x80b");
    // A sequence that breaks off is escaped whatever the kind; the byte that broke it
    // is written on its own.
    row("overlong three-byte", "\xe0\x9f\x80", "\\xe0\x9f\x80", "\\xe0\x9f\x80", "\\xe0\\x9f\\x80");
    row("overlong four-byte", "\xf0\x8f\x80\x80", "\\xf0\x8f\x80\x80", "\\xf0\x8f\x80\x80", "\\xf0\\x8f\\x80\\x80");
    row("above U+10FFFF", "\xf4\x90\x80\x80", "\\xf4\x90\x80\x80", "\\xf4\x90\x80\x80", "\\xf4\\x90\\x80\\x80");
    // When the input ends inside a sequence, all the bytes collected so far are escaped, also in
    // group names and keys. That differs from a lone continuation byte, which those two keep.
    same("cut by the end", "a\xe2\x82", "a\\xe2\\x82");
    same("cut by the end after one byte", "\xf0", "\\xf0");
    same("cut by ASCII",
         "\xc3"
         "A",
         "\\xc3A");
    same("three-byte cut at the third byte",
         "\xe2\x82"
         "A",
         "\\xe2\\x82A");
    same("four-byte cut at the fourth byte",
         "\xf0\x9f\x98"
         "x",
         "\\xf0\\x9f\\x98x");
    // The byte that ends a broken sequence still goes through the rules for its kind, so "=" is
    // escaped in the key but not in the group name or value.
    row("cut by equals", "\xc3=", "\\xc3=", "\\xc3\\x3d", "\\xc3=");
    row("cut by bracket", "\xc3[", "\\xc3\\x5b", "\\xc3\\x5b", "\\xc3[");
    same("cut by backslash", "\xc3\\", "\\xc3\\\\");
    same("cut by newline", "\xc3\n", "\\xc3\\n");
    same("cut by control byte", "\xc3\x01", "\\xc3\\x01");
    row("cut by trailing space", "\xc3 ", "\\xc3 ", "\\xc3\\s", "\\xc3\\s");
    // The second C3 ends the sequence begun by the first and is not tried again as a lead byte.
    // The valid pair C3 A9 is therefore escaped byte by byte in a value, although it would be kept
    // if it stood alone.
    row("cut by a lead byte that starts nothing", "\xc3\xc3\xa9", "\\xc3\xc3\xa9", "\\xc3\xc3\xa9", "\\xc3\\xc3\\xa9");
    row("leading space and broken sequence", " \xe2", " \\xe2", "\\s\\xe2", "\\s\\xe2");
}

void OrvoConfigIniWriteTest::escapeText()
{
    QFETCH(QByteArray, input);
    QFETCH(QByteArray, group);
    QFETCH(QByteArray, key);
    QFETCH(QByteArray, value);

    QCOMPARE(B::escapeText(input, B::GroupText), group);
    QCOMPARE(B::escapeText(input, B::KeyText), key);
    QCOMPARE(B::escapeText(input, B::ValueText), value);

    // Read back by the parser, a value comes back as it was.
    if (!input.isEmpty()) {
        const QString path = newPath("escape.ini");
        // The line has no header before it, so the key lands in "<default>", where it is looked up
        // below. For the input " a" the file holds "k=\sa", and the parser has to return the
        // space.
        QVERIFY(writeFile(path, QByteArray("k=") + value + QByteArray("\n")));
        const OrvoEntryMap map = parseFileAt(path, "en_US", false);
        const auto it = map.findExact(OrvoEntryKeyView{u"<default>", "k", false, false});
        QVERIFY(it != map.end());
        QCOMPARE(it->second.value(), input);
    }
}

// ---------------------------------------------------------------------------------
// Layout of a written map

void OrvoConfigIniWriteTest::layout_data()
{
    // An entry is written as five fields parted by "|": group, key, key flags (loc, raw, def),
    // value and options (such as imm, exp, del, dirty). A value starts with "=", so a blank field
    // is a null value and "=" alone an empty one. A blank key with no flags is the marker of the
    // group, and "\x1d" parts the levels of a nested group.
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray de("de");
    QTest::newRow("empty map") << QStringList() << de << QByteArray();
    QTest::newRow("markers alone write nothing") << QStringList{u"G||||"_s, u"<default>||||"_s} << de << QByteArray();
    // The name "1st" sorts before "<default>" in the map, so this row shows that the default group
    // is moved to the front and not just written in map order. It has to be first: its lines carry
    // no header and would otherwise fall into the group above them.
    QTest::newRow("default group first, without header")
        << QStringList{u"1st||||"_s, u"1st|k||=v|"_s, u"<default>||||"_s, u"<default>|top||=t|"_s, u"<default>|z||=z|"_s, u"A||||"_s, u"A|a||=1|"_s}
        << de << QByteArray("top=t\nz=z\n\n[1st]\nk=v\n\n[A]\na=1\n");
    QTest::newRow("no leading empty line without default group")
        << QStringList{u"A||||"_s, u"A|a||=1|"_s, u"B|b||=2|"_s} << de << QByteArray("[A]\na=1\n\n[B]\nb=2\n");
    QTest::newRow("nested groups") << QStringList{u"A|a||=1|"_s, u"A\\x1dB|b||=2|"_s, u"A\\x1dB\\x1dC|c||=3|"_s} << de
                                   << QByteArray("[A]\na=1\n\n[A][B]\nb=2\n\n[A][B][C]\nc=3\n");
    QTest::newRow("locked group") << QStringList{u"G||||imm"_s, u"G|k||=v|"_s, u"H||||"_s, u"H|k||=v|"_s} << de
                                  << QByteArray("[G][$i]\nk=v\n\n[H]\nk=v\n");
    // The lock belongs to one header. H follows a locked group and has no marker of its own, yet
    // must be written without "[$i]".
    QTest::newRow("lock of another group does not carry over")
        << QStringList{u"G||||imm"_s, u"H|k||=v|"_s} << de << QByteArray("[G][$i]\n\n[H]\nk=v\n");
    QTest::newRow("locked group without entries keeps its header") << QStringList{u"G||||imm"_s} << de << QByteArray("[G][$i]\n");
    QTest::newRow("empty group name") << QStringList{u"||||"_s, u"|k||=v|"_s} << de << QByteArray("[]\nk=v\n");
    QTest::newRow("empty nested segment") << QStringList{u"A\\x1d|k||=v|"_s} << de << QByteArray("[A][]\nk=v\n");
    // The four levels are "a]b", "[c", " x=y " and a "t" with a tab and a backslash. The third
    // needs no escape, so its outer spaces can stay bare; "=" has no meaning inside a header.
    QTest::newRow("segment escapes") << QStringList{u"a]b\\x1d[c\\x1d x=y \\x1dt\\x09\\x5c|k||=v|"_s} << de
                                     << QByteArray("[a\\x5db][\\x5bc][ x=y ][t\\t\\\\]\nk=v\n");
    // A last segment of this form would be read as the option of the header, which would turn a
    // group named "$i" into a lock on the group before it. Writing the dollar sign as "\x24" keeps
    // it a name.
    QTest::newRow("last segment $i") << QStringList{u"$i|k||=v|"_s} << de << QByteArray("[\\x24i]\nk=v\n");
    QTest::newRow("last segment $i, locked") << QStringList{u"$i||||imm"_s, u"$i|k||=v|"_s} << de << QByteArray("[\\x24i][$i]\nk=v\n");
    QTest::newRow("nested last segment $ie") << QStringList{u"A\\x1d$ie|k||=v|"_s} << de << QByteArray("[A][\\x24ie]\nk=v\n");
    // The limit counts the dollar sign: "$" and nine letters make ten characters and are escaped,
    // while one letter more, in the next row, is left as it is. rewrittenGroup uses the same limit
    // and must change along with it.
    QTest::newRow("ten characters") << QStringList{u"$abcdefghi|k||=v|"_s} << de << QByteArray("[\\x24abcdefghi]\nk=v\n");
    QTest::newRow("eleven characters") << QStringList{u"$abcdefghij|k||=v|"_s} << de << QByteArray("[$abcdefghij]\nk=v\n");
    QTest::newRow("not only lowercase") << QStringList{u"$Version|a||=1|"_s, u"$i1|b||=2|"_s} << de << QByteArray("[$Version]\na=1\n\n[$i1]\nb=2\n");
    // Options can stand at the end of a header alone, so the same text in an earlier segment needs
    // no escape.
    QTest::newRow("$i not last") << QStringList{u"$i\\x1dB|k||=v|"_s} << de << QByteArray("[$i][B]\nk=v\n");
    // The localized entry comes before the plain one of the same key because the map sorts it so.
    // Its suffix is the locale passed to the writer; the entry itself holds no locale name.
    QTest::newRow("localized keys") << QStringList{u"G|Name|loc|=x|"_s, u"G|Name||=y|"_s, u"G|Other|loc|=z|"_s} << QByteArray("pt_BR")
                                    << QByteArray("[G]\nName[pt_BR]=x\nName=y\nOther[pt_BR]=z\n");
    QTest::newRow("localized keys, locale C") << QStringList{u"G|Name|loc|=x|"_s, u"G|Name||=y|"_s} << QByteArray("C")
                                              << QByteArray("[G]\nName=x\nName=y\n");
    // A raw key already contains its suffix and its escapes, so it is copied unchanged. Escaping
    // it again would double the backslash of "K\x41[it]" and hide the brackets. Options are still
    // added after it.
    QTest::newRow("raw keys as stored") << QStringList{u"G|Name[fr]|loc,raw|=x|"_s, u"G|K\\x5cx41[it]|loc,raw|=y|imm"_s} << de
                                        << QByteArray("[G]\nK\\x41[it][$i]=y\nName[fr]=x\n");
    // Of the options, locking and expansion have a form in the file, and both together make one
    // "[$ie]". The bits on d describe the state in memory and leave no trace in its line.
    QTest::newRow("options") << QStringList{u"G|a||=1|imm"_s,
                                            u"G|b||=$HOME|exp"_s,
                                            u"G|c||=2|imm,exp"_s,
                                            u"G|d||=3|dirty,glob,rev,cc,notify,shadow"_s}
                             << de << QByteArray("[G]\na[$i]=1\nb[$e]=$HOME\nc[$ie]=2\nd=3\n");
    // A deletion marker has no "=" and no value. The expansion bit of b is dropped, since there is
    // nothing to expand, which leaves "[$di]" for the lock and the deletion.
    QTest::newRow("deletion markers") << QStringList{u"G|a|||del"_s, u"G|b|||imm,del,exp"_s, u"G|c|loc||del"_s} << de
                                      << QByteArray("[G]\na[$d]\nb[$di]\nc[de][$d]\n");
    // The key and the value start with the same kind of text and come out differently: brackets
    // and "=" are escaped in the key and bare in the value. The null value of n and the empty one
    // of e both end up as a key with nothing after "=".
    QTest::newRow("key and value escapes") << QStringList{u"G| k=[x] ||= v [w] = |"_s, u"G|e||=|"_s, u"G|n|||"_s, u"G|t||=a\\x09\\x0a\\x5c|"_s} << de
                                           << QByteArray("[G]\n\\sk\\x3d\\x5bx\\x5d\\s=\\sv [w] =\\s\ne=\nn=\nt=a\\t\\n\\\\\n");
}

void OrvoConfigIniWriteTest::layout()
{
    QFETCH(QStringList, entries);
    QFETCH(QByteArray, locale);
    QFETCH(QByteArray, expected);

    QByteArray out;
    B::writeGroupedEntries(out, locale, mapFromDump(entries));
    QCOMPARE(out, expected);
}

// ---------------------------------------------------------------------------------
// Saving

void OrvoConfigIniWriteTest::writeNewFile()
{
    const QString path = newPath("newrc");
    OrvoEntryMap map;
    using M = OrvoEntryMap;
    QVERIFY(map.put(u"<default>"_s, "top", "t", M::SetDirty));
    QVERIFY(map.put(u"General"_s, "Name", "Orvo", M::SetDirty));
    // The localized value is a second entry beside the plain one set above, not a replacement, so
    // the file gets a line for each.
    QVERIFY(map.put(u"General"_s, "Name", "Lokal", M::SetDirty | M::SetLocalized));
    QVERIFY(map.put(u"General"_s, "Path", "$HOME/x", M::SetDirty | M::SetExpand));
    QVERIFY(map.put(u"General"_s, "Locked", "1", M::SetDirty | M::SetImmutable));
    QVERIFY(map.put(u"General"_s + orvoGroupSeparator + u"Sub"_s, " sp ", " v ", M::SetDirty));
    QVERIFY(map.put(u"Opt"_s + orvoGroupSeparator + u"$ie"_s, "k", "v", M::SetDirty));
    QVERIFY(map.put(u"Z"_s, "k", "v", M::SetDirty));
    // The lock is set on the group in memory without being dirty, and the expected header is a
    // plain "[Z]". Saving takes group locks from the file on disk, and this file does not exist
    // yet.
    QVERIFY(map.put(u"Z"_s, QByteArray(), QByteArray(), M::SetImmutable));
    // Not dirty, so not written.
    QVERIFY(map.put(u"General"_s, "Clean", "x", 0));
    // Global, so not for this file.
    QVERIFY(map.put(u"General"_s, "Global", "x", M::SetDirty | M::SetGlobal));

    B backend;
    backend.assignPath(path);
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    QCOMPARE(readFile(path),
             QByteArray("top=t\n"
                        "\n[General]\n"
                        "Locked[$i]=1\n"
                        "Name[de]=Lokal\n"
                        "Name=Orvo\n"
                        "Path[$e]=$HOME/x\n"
                        "\n[General][Sub]\n"
                        "\\ssp\\s=\\sv\\s\n"
                        "\n[Opt][\\x24ie]\n"
                        "k=v\n"
                        "\n[Z]\n"
                        "k=v\n"));
    // A new file is for its owner only.
    const FileStat st = statOf(path);
    QVERIFY(st.ok);
    QCOMPARE(st.mode, 0600u);
    QCOMPARE(st.uid, uint(::getuid()));
    // Only the global entry is still waiting to be saved.
    for (const auto &[key, entry] : map) {
        // A save clears the dirty bit of what it wrote and leaves the rest. "Global" keeps its bit
        // for a later save of the global layer; "Clean" and the marker of Z had none to begin
        // with.
        QCOMPARE(entry.dirty, key.key == "Global");
    }
    // No lock file or temporary file is left behind.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files).filter(QFileInfo(path).fileName()), QStringList{QFileInfo(path).fileName()});
}

void OrvoConfigIniWriteTest::noEmptyNewFile()
{
    const QString path = newPath("emptyrc");
    B backend;
    backend.assignPath(path);
    OrvoEntryMap empty;
    // Having nothing to write counts as success. A caller that gets true must not conclude that
    // the file exists.
    QVERIFY(backend.writeFile("de", empty, OrvoConfigIniBackend::Layer::Own));
    QVERIFY(!QFileInfo::exists(path));

    // Markers, clean entries, default-layer and global entries do not count either.
    OrvoEntryMap map = mapFromDump({u"G||||imm"_s, u"G|clean||=v|"_s, u"G|def|def|=v|dirty"_s, u"G|glob||=v|dirty,glob"_s, u"G|gone|||dirty,del"_s});
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    QVERIFY(!QFileInfo::exists(path));
    // No stray temporary or lock files either.
    QCOMPARE(QDir(m_dir).entryList(QDir::Files).filter(QFileInfo(path).fileName()), QStringList());
}

void OrvoConfigIniWriteTest::existingPermissionsKept()
{
    for (const uint mode : {0640u, 0604u, 0600u, 0666u}) {
        const QString path = newPath("permsrc");
        QVERIFY(writeFile(path, "[G]\nk=1\n"));
        // The mode is set with chmod because the umask limits the mode of a newly created file:
        // 0666 would become 0644 under the common umask 022. For the same reason a save that
        // replaces the file has to set the old mode itself.
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
        OrvoEntryMap map = mapFromDump({u"G||||"_s, u"G|k||=2|dirty"_s});
        B backend;
        backend.assignPath(path);
        QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
        QCOMPARE(readFile(path), QByteArray("[G]\nk=2\n"));
        QCOMPARE(statOf(path).mode, mode);
    }
}

void OrvoConfigIniWriteTest::merge_data()
{
    QTest::addColumn<QByteArray>("disk"); // null: no file
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<bool>("global");
    QTest::addColumn<QByteArray>("written"); // null: no file
    // The map in memory after the save, not what the file would read as. Entries found on disk
    // alone are written back but do not appear here.
    QTest::addColumn<QStringList>("after");

    const QString G = u"G||||"_s;
    // A save reads the file again and lays its own changes over it. Without that, b and the whole
    // group H would vanish, because this map knows nothing of them.
    QTest::newRow("keeps keys another writer added") << QByteArray("[G]\na=1\nb=2\n\n[H]\nc=3\n") << QStringList{G, u"G|a||=9|dirty"_s} << false
                                                     << QByteArray("[G]\na=9\nb=2\n\n[H]\nc=3\n") << QStringList{G, u"G|a||=9|"_s};
    QTest::newRow("only dirty entries are written") << QByteArray("[G]\na=disk\n") << QStringList{G, u"G|a||=memory|"_s, u"G|b||=memory|"_s} << false
                                                    << QByteArray("[G]\na=disk\n") << QStringList{G, u"G|a||=memory|"_s, u"G|b||=memory|"_s};
    // Removing the line would let the default value "sys" show through again and undo the
    // deletion. The marker "k[$d]" blocks it; the next row has no default below, so there the line
    // can simply go.
    QTest::newRow("deleted key with default becomes a deletion marker")
        << QByteArray("[G]\nk=user\n") << QStringList{G, u"G|k|||dirty,del"_s, u"G|k|def|=sys|"_s} << false << QByteArray("[G]\nk[$d]\n")
        << QStringList{G, u"G|k|||del"_s, u"G|k|def|=sys|"_s};
    QTest::newRow("deleted key without default is removed") << QByteArray("[G]\nk=user\nother=1\n") << QStringList{G, u"G|k|||dirty,del"_s} << false
                                                            << QByteArray("[G]\nother=1\n") << QStringList{G, u"G|k|||del"_s};
    // The shadow bit stands in for the default entry of the row above: the global value is not in
    // this map, and the bit alone tells the writer that a marker is needed.
    QTest::newRow("deleted key shadowing a global one becomes a deletion marker")
        << QByteArray("[G]\nk=user\n") << QStringList{G, u"G|k|||dirty,del,shadow"_s} << false << QByteArray("[G]\nk[$d]\n")
        << QStringList{G, u"G|k|||del,shadow"_s};
    // Reverting is the opposite of deleting: the default should show again, so the line is removed
    // and no marker is written, although a default exists.
    QTest::newRow("reverted key is removed") << QByteArray("[G]\nk=user\nother=1\n") << QStringList{G, u"G|k||=sys|dirty,rev"_s, u"G|k|def|=sys|"_s}
                                             << false << QByteArray("[G]\nother=1\n") << QStringList{G, u"G|k||=sys|rev"_s, u"G|k|def|=sys|"_s};
    // Here the entry in memory changes as well. It goes in as reverted and comes out with the
    // deletion bit added, so that it matches the marker now in the file.
    QTest::newRow("reverted key shadowing a global one becomes a deletion marker")
        << QByteArray("[G]\nk=user\n") << QStringList{G, u"G|k|||dirty,rev,shadow"_s} << false << QByteArray("[G]\nk[$d]\n")
        << QStringList{G, u"G|k|||del,rev,shadow"_s};
    // The same map is saved for two layers in this row and the next. Each save takes the dirty
    // entries of its own layer and clears their bits alone, so l still waits here and k waits
    // there.
    QTest::newRow("global file takes only global entries")
        << QByteArray("[G]\nk=old\n") << QStringList{G, u"G|k||=new|dirty,glob"_s, u"G|l||=own|dirty"_s} << true << QByteArray("[G]\nk=new\n")
        << QStringList{G, u"G|k||=new|glob"_s, u"G|l||=own|dirty"_s};
    QTest::newRow("own file takes only non-global entries")
        << QByteArray("[G]\nk=old\n") << QStringList{G, u"G|k||=new|dirty,glob"_s, u"G|l||=own|dirty"_s} << false << QByteArray("[G]\nk=old\nl=own\n")
        << QStringList{G, u"G|k||=new|dirty,glob"_s, u"G|l||=own|"_s};
    QTest::newRow("default layer is never written") << QByteArray("[G]\nk=disk\n") << QStringList{G, u"G|k|def|=sys|dirty"_s} << false
                                                    << QByteArray("[G]\nk=disk\n") << QStringList{G, u"G|k|def|=sys|dirty"_s};
    // A group lock comes from the file that declares it; a lock that another file of
    // the cascade put on the group is not copied into this one.
    QTest::newRow("lock from elsewhere is not copied") << QByteArray("[G]\nk=1\n") << QStringList{u"G||||imm"_s, u"G|j||=2|dirty"_s} << false
                                                       << QByteArray("[G]\nj=2\nk=1\n") << QStringList{u"G||||imm"_s, u"G|j||=2|"_s};
    // The lock is read from the header and set on the entries of the group, which is why k is
    // written back with its own "[$i]". The content thus grows on the first save, and the lock is
    // still in force.
    QTest::newRow("the file's own group lock stays") << QByteArray("[G][$i]\nk=1\n[H]\nx=1\n") << QStringList{u"H||||"_s, u"H|y||=2|dirty"_s} << false
                                                     << QByteArray("[G][$i]\nk[$i]=1\n\n[H]\nx=1\ny=2\n") << QStringList{u"H||||"_s, u"H|y||=2|"_s};
    QTest::newRow("localized entry") << QByteArray("[G]\nName=plain\n") << QStringList{G, u"G|Name|loc|=lokal|dirty"_s} << false
                                     << QByteArray("[G]\nName[de]=lokal\nName=plain\n") << QStringList{G, u"G|Name|loc|=lokal|"_s};
    QTest::newRow("localized entry replaces the one on disk")
        << QByteArray("[G]\nName[de]=alt\nName=plain\n") << QStringList{G, u"G|Name|loc|=neu|dirty"_s} << false
        << QByteArray("[G]\nName[de]=neu\nName=plain\n") << QStringList{G, u"G|Name|loc|=neu|"_s};
    // The save runs under "de", for which "de_AT" is a different locale just as "fr" is. Both
    // lines are carried over as raw keys and sorted after the plain one.
    QTest::newRow("values for other locales survive") << QByteArray(
        "[G]\nName=plain\nName[fr]=fran\xc3\xa7"
        "ais\nName[de_AT]=at\n") << QStringList{G, u"G|Name||=neu|dirty"_s}
                                                      << false
                                                      << QByteArray(
                                                             "[G]\nName=neu\nName[de_AT]=at\nName[fr]=fran\xc3\xa7"
                                                             "ais\n")
                                                      << QStringList{G, u"G|Name||=neu|"_s};
    QTest::newRow("deletion marker on disk survives") << QByteArray("[G]\nk[$d]\na=1\n") << QStringList{G, u"G|a||=2|dirty"_s} << false
                                                      << QByteArray("[G]\na=2\nk[$d]\n") << QStringList{G, u"G|a||=2|"_s};
    QTest::newRow("expansion and locks on disk survive")
        << QByteArray("[G]\nq[$e]=$X\nr[$i]=1\n") << QStringList{G, u"G|p||=$HOME|dirty,exp"_s} << false
        << QByteArray("[G]\np[$e]=$HOME\nq[$e]=$X\nr[$i]=1\n") << QStringList{G, u"G|p||=$HOME|exp"_s};
    // The file is not patched in place: comments and extra empty lines are lost, and groups and
    // keys come out sorted.
    QTest::newRow("layout is rewritten in map order")
        << QByteArray("# comment\n[B]\nb=1\n\n\n[A]\na=1\ntop=1\n") << QStringList{u"A||||"_s, u"A|a||=2|dirty"_s} << false
        << QByteArray("[A]\na=2\ntop=1\n\n[B]\nb=1\n") << QStringList{u"A||||"_s, u"A|a||=2|"_s};
    QTest::newRow("new group in existing file") << QByteArray("top=1\n[A]\na=1\n") << QStringList{u"B||||"_s, u"B|b||=2|dirty"_s} << false
                                                << QByteArray("top=1\n\n[A]\na=1\n\n[B]\nb=2\n") << QStringList{u"B||||"_s, u"B|b||=2|"_s};
    QTest::newRow("global file") << QByteArray("[G]\nk=1\n") << QStringList{G, u"G|m||=2|dirty,glob"_s} << true << QByteArray("[G]\nk=1\nm=2\n")
                                 << QStringList{G, u"G|m||=2|glob"_s};
    QTest::newRow("new file") << QByteArray() << QStringList{G, u"G|k||=v|dirty"_s} << false << QByteArray("[G]\nk=v\n")
                              << QStringList{G, u"G|k||=v|"_s};
    QTest::newRow("no file and nothing to write") << QByteArray() << QStringList{G, u"G|k||=v|"_s} << false << QByteArray()
                                                  << QStringList{G, u"G|k||=v|"_s};
    // An existing file is kept even when nothing is left in it.
    QTest::newRow("existing file emptied") << QByteArray("[G]\nk=v\n") << QStringList{G, u"G|k|||dirty,rev"_s} << false << QByteArray("")
                                           << QStringList{G, u"G|k|||rev"_s};
}

void OrvoConfigIniWriteTest::merge()
{
    QFETCH(QByteArray, disk);
    QFETCH(QStringList, entries);
    QFETCH(bool, global);
    QFETCH(QByteArray, written);
    QFETCH(QStringList, after);

    const QString path = newPath("mergerc");
    if (!disk.isNull()) {
        QVERIFY(writeFile(path, disk));
    }
    OrvoEntryMap map = mapFromDump(entries);
    B backend;
    backend.assignPath(path);
    // Collects from before the save on, so that warnings from reading the existing file count too,
    // not just those from writing.
    OrvoTest::MessageCollector messages;
    QVERIFY(backend.writeFile("de", map, global ? OrvoConfigIniBackend::Layer::Global : OrvoConfigIniBackend::Layer::Own));
    QCOMPARE(messages.warningTexts("ofw.config.core"), QStringList());
    if (written.isNull()) {
        QVERIFY(!QFileInfo::exists(path));
    } else {
        QCOMPARE(readFile(path), written);
    }
    QCOMPARE(dumpMap(map), after);
}

void OrvoConfigIniWriteTest::otherLocaleLinesSurviveSave()
{
    // Saving under de_AT keeps the lines of the bare language and of other countries,
    // although de_AT reads only one of them.
    const QString path = newPath("localesrc");
    QVERIFY(writeFile(path, "[G]\nName[de]=lang\nName[de_AT]=at\nName[de_CH]=ch\nName=plain\nOther=1\n"));
    OrvoEntryMap map = mapFromDump({u"G||||"_s, u"G|Other||=2|dirty"_s});
    B backend;
    backend.assignPath(path);
    QVERIFY(backend.writeFile("de_AT", map, OrvoConfigIniBackend::Layer::Own));
    // The value for the current locale is a localized entry and sorts before the plain one. The
    // lines for de and de_CH were kept as raw keys and follow, so the order differs from the
    // original file while all four values are there.
    QCOMPARE(readFile(path), QByteArray("[G]\nName[de_AT]=at\nName=plain\nName[de]=lang\nName[de_CH]=ch\nOther=2\n"));
    const QStringList reread = dumpMap(parseFileAt(path, "de_AT", false));
    // An ordinary read yields the value of the country and marks it with cc. The bare language and
    // de_CH do not show up, so this read could not have served as the base for the rewrite.
    QCOMPARE(reread, QStringList({u"G||||"_s, u"G|Name|loc|=at|cc"_s, u"G|Name||=plain|"_s, u"G|Other||=2|"_s}));
}

void OrvoConfigIniWriteTest::immutableFileNeverOverwritten()
{
    // A header that consists of "[$i]" alone locks the whole file. It has that effect at the top,
    // after other groups and with spaces around it, so the file has to be read to its end before
    // anything may be written.
    const QByteArrayList contents = {QByteArray("[$i]\n[G]\nk=v\n"), QByteArray("[G]\nk=v\n[$i]\n"), QByteArray("# locked\n  [$i]  \nk=v\n")};
    for (const QByteArray &content : contents) {
        const QString path = newPath("immutablerc");
        QVERIFY(writeFile(path, content));
        const FileStat before = statOf(path);
        const QStringList entries = {u"G||||"_s, u"G|k||=new|dirty"_s, u"G|n||=new|dirty"_s};
        OrvoEntryMap map = mapFromDump(entries);
        B backend;
        backend.assignPath(path);
        QVERIFY(!backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
        QCOMPARE(readFile(path), content);
        // Equal content would not be enough, as the file could have been replaced by an identical
        // copy. The same inode shows that it was left alone.
        QCOMPARE(statOf(path).inode, before.inode);
        // Nothing was saved, so everything is still to be saved.
        QCOMPARE(dumpMap(map), entries);
    }
}

void OrvoConfigIniWriteTest::unreadableFileNeverOverwritten()
{
    // Root can read every file, but no one can read a directory as one.
    const QString path = newPath("dirrc");
    // The directory stands where the file should be, and the one inside it shows afterwards that
    // the failed save did not empty or replace it.
    QVERIFY(QDir().mkpath(path + u"/inside"_s));
    const QStringList entries = {u"G||||"_s, u"G|k||=new|dirty"_s};
    OrvoEntryMap map = mapFromDump(entries);
    B backend;
    backend.assignPath(path);
    QVERIFY(!backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo::exists(path + u"/inside"_s));
    QCOMPARE(dumpMap(map), entries);
}

void OrvoConfigIniWriteTest::failedWriteKeepsChanges()
{
    // The directory is missing, so no file can be created: the save fails with a
    // warning, and the changes must wait for the next save instead of being lost.
    const QString dir = newPath("missing-dir");
    const QString path = dir + u"/sub/configrc"_s;
    // The entry "gone" becomes a deletion marker on saving, and its dirty bit is the only sign
    // that this is still to be done. If the failed save cleared it, the later one would write
    // nothing for it.
    const QStringList entries = {u"G||||"_s, u"G|gone|||dirty,del,shadow"_s, u"G|k||=v|dirty"_s};
    OrvoEntryMap map = mapFromDump(entries);
    B backend;
    backend.assignPath(path);
    {
        OrvoTest::MessageCollector messages;
        QVERIFY(!backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
        const QStringList warnings = messages.warningTexts("ofw.config.core");
        QCOMPARE(warnings.size(), 1);
        // The reason between the last quotes comes from the system and may vary, so the start and
        // the closing quote are compared and the text between them is left open.
        const QString expectedStart = u"Couldn't create a new file: \""_s + backend.path() + u"\" . Error: \""_s;
        QVERIFY2(warnings.first().startsWith(expectedStart) && warnings.first().endsWith(QLatin1Char('"')), qPrintable(warnings.first()));
    }
    QVERIFY(!QFileInfo::exists(path));
    QCOMPARE(dumpMap(map), entries);

    // Both missing levels are created in one call. The save does not do this by itself, as the
    // failure above shows, so a caller has to call createDirectory before writing into a new
    // place.
    QVERIFY(backend.createDirectory());
    QVERIFY(QFileInfo(dir + u"/sub"_s).isDir());
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    QCOMPARE(readFile(path), QByteArray("[G]\ngone[$d]\nk=v\n"));
    QCOMPARE(dumpMap(map), QStringList({u"G||||"_s, u"G|gone|||del,shadow"_s, u"G|k||=v|"_s}));
}

void OrvoConfigIniWriteTest::foreignOwnerKeptByAtomicReplace()
{
    const QString path = newPath("foreignrc");
    QVERIFY(writeFile(path, "[G]\nk=1\nother=x\n"));
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), 0640), 0);
    // Picks an owner that is certain to differ from the current user, 4242 or, if the tests run as
    // that one, 4243. With the same owner, the check for a kept owner would prove nothing.
    const uint foreign = ::getuid() == 4242 ? 4243 : 4242;
    if (::chown(QFile::encodeName(path).constData(), foreign, foreign) != 0) {
        QSKIP("Changing the owner of a file needs root");
    }
    const FileStat before = statOf(path);
    OrvoEntryMap map = mapFromDump({u"G||||"_s, u"G|k||=2|dirty"_s});
    B backend;
    backend.assignPath(path);
    OrvoTest::MessageCollector messages;
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    QCOMPARE(messages.warningTexts("ofw.config.core"), QStringList());
    QCOMPARE(readFile(path), QByteArray("[G]\nk=2\nother=x\n"));
    const FileStat st = statOf(path);
    // Replaced atomically by a new file that took the old one's owner and mode.
    QVERIFY(st.inode != before.inode);
    QCOMPARE(st.uid, foreign);
    QCOMPARE(st.mode, 0640u);

    // Shorter content leaves nothing of the old content behind.
    OrvoEntryMap removal = mapFromDump({u"G||||"_s, u"G|other|||dirty,del"_s});
    QVERIFY(backend.writeFile("de", removal, OrvoConfigIniBackend::Layer::Own));
    QCOMPARE(readFile(path), QByteArray("[G]\nk=2\n"));
    QCOMPARE(statOf(path).uid, foreign);
    QCOMPARE(statOf(path).mode, 0640u);
}

void OrvoConfigIniWriteTest::symlinkTargetReplaced()
{
    const QString target = newPath("targetrc");
    const QString link = newPath("linkrc");
    QVERIFY(writeFile(target, "[G]\nk=1\n"));
    QVERIFY(QFile::link(target, link));
    B backend;
    backend.assignPath(link);
    // The link is resolved when the path is assigned. Replacing a file under the link's own name
    // would leave a regular file there and the target unchanged, which the checks below rule out.
    QCOMPARE(backend.path(), target);
    OrvoEntryMap map = mapFromDump({u"G||||"_s, u"G|k||=2|dirty"_s});
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), QByteArray("[G]\nk=2\n"));
}

void OrvoConfigIniWriteTest::danglingSymlinkIsMissingFile()
{
    // A link whose target is gone reads as a missing file (not an unreadable one), so
    // the configuration can still be saved.
    const QString link = newPath("danglingrc");
    // The inner newPath supplies a name at which nothing is created, so the link points nowhere.
    QVERIFY(QFile::link(newPath("gone-target"), link));
    B backend;
    backend.assignPath(link);
    OrvoEntryMap read;
    QCOMPARE(backend.parseFile("de", read, B::AllowExpansion, OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
    QVERIFY(read.empty());
    OrvoEntryMap map = mapFromDump({u"G||||"_s, u"G|k||=v|dirty"_s});
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    // The file is read by the name of the link, so the check does not tell whether the link is
    // still one.
    QCOMPARE(readFile(link), QByteArray("[G]\nk=v\n"));
}

void OrvoConfigIniWriteTest::assignPathAndWritability()
{
    B backend;
    QCOMPARE(backend.path(), QString());
    // Before a path is assigned there is nothing to write to, and the level is AccessNone. This
    // differs from AccessReadOnly further down, where a path is set but cannot be written.
    QVERIFY(!backend.canWrite());
    QCOMPARE(backend.accessLevel(), OrvoConfigBase::AccessNone);

    // A file that does not exist yet in an existing directory: the directory's
    // canonical path and the file name.
    const QString sub = m_dir + u"/assign/sub"_s;
    QVERIFY(QDir().mkpath(sub));
    backend.assignPath(sub + u"/../newrc"_s);
    QCOMPARE(backend.path(), m_dir + u"/assign/newrc"_s);
    QVERIFY(backend.canWrite());
    QCOMPARE(backend.accessLevel(), OrvoConfigBase::AccessReadWrite);

    // An empty path changes nothing.
    backend.assignPath(QString());
    QCOMPARE(backend.path(), m_dir + u"/assign/newrc"_s);

    // Missing directories: the path as given; it can be created below a writable
    // directory, however many levels are missing.
    const QString oneLevel = m_dir + u"/assign/new/rc"_s;
    backend.assignPath(oneLevel);
    QCOMPARE(backend.path(), oneLevel);
    QVERIFY(backend.canWrite());
    const QString deep = m_dir + u"/assign/x/y/z/rc"_s;
    backend.assignPath(deep);
    QCOMPARE(backend.path(), deep);
    QVERIFY(backend.canWrite());
    QCOMPARE(backend.accessLevel(), OrvoConfigBase::AccessReadWrite);
    // The backend still has the deepest path assigned, so this creates x, y and z in one go. The
    // reports of writability before it were made while none of the three existed.
    QVERIFY(backend.createDirectory());
    QVERIFY(QFileInfo(m_dir + u"/assign/x/y/z"_s).isDir());

    // The first existing "ancestor" is a regular file: nothing can be created there.
    const QString file = m_dir + u"/assign/plainfile"_s;
    QVERIFY(writeFile(file, "x"));
    backend.assignPath(file + u"/below/rc"_s);
    QVERIFY(!backend.canWrite());
    QCOMPARE(backend.accessLevel(), OrvoConfigBase::AccessReadOnly);

    // An existing file gets its canonical path.
    backend.assignPath(sub + u"/../plainfile"_s);
    QCOMPARE(backend.path(), file);
    QVERIFY(backend.canWrite());
}

void OrvoConfigIniWriteTest::unwritableMessage()
{
    B backend;
    backend.assignPath(m_dir + u"/messagerc"_s);
    // The text is built from the path alone: the file does not exist and its directory can be
    // written to, and still the message is the same. It ends with a newline.
    QCOMPARE(backend.unwritableMessage(), u"Configuration file \"%1/messagerc\" not writable.\n"_s.arg(m_dir));
}

// ---------------------------------------------------------------------------------
// Locking

void OrvoConfigIniWriteTest::lockFileNames()
{
    QCOMPARE(B::lockFileName(u"/some/dir/configrc"_s), u"/some/dir/configrc.lock"_s);
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    // Makes sure that the cache lies inside the home used for testing, so that the lock files of
    // content URLs do not end up in the cache of whoever runs this.
    QVERIFY(cache.startsWith(m_home->root()));
    // No lock file can be put next to a content URL, so it goes into the cache directory under the
    // last part of the URL. Two URLs with the same last part therefore share one lock file.
    QCOMPARE(B::lockFileName(u"content://com.example.documents/tree/docs/settingsrc"_s), cache + u"/settingsrc.lock"_s);
    // The URL is decoded before the last part is taken. "primary%3AOrvo%2Fmy%20settingsrc" becomes
    // "primary:Orvo/my settingsrc", and what follows its last slash is "my settingsrc". Cut first
    // and decoded later, the name would contain a slash.
    QCOMPARE(B::lockFileName(u"content://com.example.documents/document/primary%3AOrvo%2Fmy%20settingsrc"_s), cache + u"/my settingsrc.lock"_s);

    // Taking the lock creates the lock file next to the file, and letting it go removes it.
    const QString path = newPath("lockedrc");
    B backend;
    backend.assignPath(path);
    QVERIFY(!backend.holdsLock());
    QVERIFY(backend.acquireLock());
    QVERIFY(backend.holdsLock());
    QVERIFY(QFileInfo::exists(path + u".lock"_s));
    backend.releaseLock();
    QVERIFY(!backend.holdsLock());
    QVERIFY(!QFileInfo::exists(path + u".lock"_s));
    // The lock can be taken again.
    QVERIFY(backend.acquireLock());
    QVERIFY(backend.holdsLock());
    backend.releaseLock();
    // Releasing what is not held is harmless.
    backend.releaseLock();
    QVERIFY(!backend.holdsLock());
}

void OrvoConfigIniWriteTest::lockMakesOtherProcessWait()
{
    const QString path = newPath("sharedrc");
    const QString markers = newPath("markers");
    QVERIFY(QDir().mkpath(markers));

    QProcess holder;
    holder.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // Starts this same program again; main sees the option and runs holdLock instead of the tests.
    // A second process is used so that the lock is contested the way two applications would
    // contest it.
    holder.start(QCoreApplication::applicationFilePath(), {u"--hold-lock"_s, path, markers});
    QVERIFY(holder.waitForStarted());
    QByteArray output;
    // The output may arrive in pieces, so it is gathered until the word is complete. The check of
    // the state ends the loop when the helper stops early, for example because it could not get
    // the lock.
    while (!output.contains("locked") && holder.state() == QProcess::Running) {
        holder.waitForReadyRead(30000);
        output += holder.readAllStandardOutput();
    }
    QVERIFY2(output.contains("locked"), output.constData());
    QVERIFY(QFileInfo::exists(markers + u"/locked"_s));

    // The other process holds the lock: taking it here waits until it lets go.
    B backend;
    backend.assignPath(path);
    // This call has to block for about as long as the helper still sleeps, up to one second, and
    // then succeed. The mark checked next proves the waiting without measuring time.
    QVERIFY(backend.acquireLock());
    QVERIFY2(QFileInfo::exists(markers + u"/released"_s), "the lock was taken while another process held it");
    backend.releaseLock();
    QVERIFY(holder.waitForFinished(30000));
    QCOMPARE(holder.exitStatus(), QProcess::NormalExit);
    QCOMPARE(holder.exitCode(), 0);
}

void OrvoConfigIniWriteTest::contentUrl()
{
    const QString url = u"content://org.example.provider/docs/appsettingsrc"_s;
    const QString local = OrvoContentUrl::localFile(url);
    QVERIFY(local.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u"/content/"_s));
    const QString cacheLock = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + u"/appsettingsrc.lock"_s;

    B backend;
    backend.assignPath(url);
    // The backend keeps the URL as its path and does not show the local file that holds the data,
    // so callers must not expect path() to be a file name here.
    QCOMPARE(backend.path(), url);
    QVERIFY(backend.createDirectory());
    // The lock is taken before the save and held through it, which shows that writeFile works for
    // a backend that already holds its own lock.
    QVERIFY(backend.acquireLock());
    QVERIFY(QFileInfo::exists(cacheLock));
    QVERIFY(!QFileInfo::exists(local + u".lock"_s));
    OrvoEntryMap map = mapFromDump({u"G||||"_s, u"G|k||=v|dirty"_s});
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    backend.releaseLock();
    QVERIFY(!QFileInfo::exists(cacheLock));
    QCOMPARE(readFile(local), QByteArray("[G]\nk=v\n"));
    QCOMPARE(statOf(local).mode, 0600u);

    OrvoEntryMap reread;
    QCOMPARE(backend.parseFile("de", reread, B::AllowExpansion, OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
    QCOMPARE(dumpMap(reread), QStringList({u"G||||"_s, u"G|k||=v|"_s}));
}

// ---------------------------------------------------------------------------------
// Write, then read back

void OrvoConfigIniWriteTest::roundTripFixtures_data()
{
    QTest::addColumn<QString>("fixture");
    QTest::addColumn<QByteArray>("locale");
    QDirIterator it(u"" OFW_TEST_DATA_DIR "/ini"_s, QDir::Files);
    QStringList files;
    while (it.hasNext()) {
        files << it.next();
    }
    // The iterator promises no order, so the names are sorted to get the same sequence of rows on
    // every system.
    files.sort();
    // A wrong or nearly empty data directory would otherwise go unnoticed, with few rows or none
    // to run.
    QVERIFY(files.size() >= 10);
    for (const QString &file : std::as_const(files)) {
        if (file.endsWith(QLatin1String(".gitattributes"))) {
            continue;
        }
        // A language-only locale, and a language-and-country one for which the files
        // hold values of the bare language and of other countries.
        for (const char *locale : {"de", "pt_BR", "de_AT"}) {
            QTest::addRow("%s %s", qPrintable(QFileInfo(file).fileName()), locale) << file << QByteArray(locale);
        }
    }
}

void OrvoConfigIniWriteTest::roundTripFixtures()
{
    QFETCH(QString, fixture);
    QFETCH(QByteArray, locale);

    // Read for a rewrite (values for other locales kept as raw keys), write, read again.
    OrvoTest::MessageCollector messages;
    const OrvoEntryMap first = parseFileAt(fixture, locale, true);
    QByteArray written;
    B::writeGroupedEntries(written, locale, first);
    const QString path = newPath("roundtrip.ini");
    QVERIFY(writeFile(path, written));
    // The fixtures themselves may cause warnings when first read. These are dropped here, so that
    // what is checked next comes from the file the writer produced.
    messages.clear();
    const OrvoEntryMap second = parseFileAt(path, locale, true);
    // What the writer produces reads without a single warning.
    QCOMPARE(messages.warningTexts("ofw.config.core"), QStringList());
    QCOMPARE(dumpMap(second), dumpMap(expectedAfterRewrite(first, locale)));

    // Once rewritten, a file stays the same through further rewrites.
    QByteArray again;
    B::writeGroupedEntries(again, locale, second);
    QVERIFY(writeFile(path, again));
    const OrvoEntryMap third = parseFileAt(path, locale, true);
    QCOMPARE(dumpMap(third), dumpMap(second));
    QByteArray onceMore;
    B::writeGroupedEntries(onceMore, locale, third);
    // The second and third texts are compared, not the first. The first may still hold lines that
    // vanish on reading, such as a key that begins with "#", so it need not be equal to the
    // second.
    QCOMPARE(onceMore, again);
}

namespace
{
// Maps of awkward names and values, the same for every run.
class RandomMaps
{
public:
    // A fixed seed gives the same sequence of numbers on every run, which makes a failure
    // repeatable. Every draw moves the sequence on, so a draw added or removed anywhere changes
    // all the maps after it.
    explicit RandomMaps(quint32 seed)
        : m_rng(seed)
    {
    }

    QByteArray bytes(int maxLength)
    {
        // Characters with a meaning in the file, letters that can form options after "$", and the
        // bytes of longer UTF-8 characters. They are picked one by one, so broken sequences are
        // common. The zero byte at the end is part of the choice; the subtraction below takes off
        // just the terminator the compiler adds.
        static const char alphabet[] = " \t\n\r\\=[]$#,;xide \x01\x7f\xc3\xa9\xe2\x82\xac\xff\x80\x00";
        const int alphabetSize = int(sizeof(alphabet)) - 1;
        QByteArray s;
        const int length = int(m_rng.bounded(maxLength + 1));
        for (int i = 0; i < length; ++i) {
            s.append(alphabet[m_rng.bounded(alphabetSize)]);
        }
        return s;
    }

    // The upper limit is excluded: bounded(3) gives 0, 1 or 2. A call with the size of a list
    // therefore yields a valid index, as long as the list is not empty.
    quint32 bounded(quint32 highest)
    {
        return m_rng.bounded(highest);
    }

    // A group name of one to three levels, some of them "$i" or "$e" alike.
    QString group()
    {
        QStringList segments;
        const int levels = 1 + int(m_rng.bounded(3));
        for (int l = 0; l < levels; ++l) {
            QByteArray segment = bytes(6);
            if (m_rng.bounded(4) == 0) {
                // One segment in four is replaced by "$", "$i" or "$ie", depending on whether
                // zero, one or two letters are taken. As a last segment, each of these needs its
                // dollar sign escaped.
                segment = QByteArray("$") + QByteArray("ie").left(int(m_rng.bounded(3)));
            }
            segment.replace('\x1d', 'x');
            // Broken byte sequences turn into replacement characters here, so group names are
            // proper text. Keys and values keep their raw bytes.
            segments << QString::fromUtf8(segment);
        }
        return segments.join(orvoGroupSeparator);
    }

    // An entry of a random key with random options into group.
    void addEntry(OrvoEntryMap &map, const QString &group)
    {
        using M = OrvoEntryMap;
        QByteArray key = bytes(8);
        // An empty key could be taken for the marker of the group, so it gets a name.
        if (key.isEmpty()) {
            key = "k";
        }
        uint options = 0;
        QByteArray value = bytes(10);
        // Four of six cases set an option and the other two leave a plain entry. A deleted entry
        // is locked half of the time and has its value taken away, since the file could not hold
        // one for it.
        switch (m_rng.bounded(6)) {
        case 0:
            options |= M::SetImmutable;
            break;
        case 1:
            options |= M::SetExpand;
            break;
        case 2:
            options |= M::SetLocalized;
            break;
        case 3:
            options |= M::SetDeleted | (m_rng.bounded(2) ? M::SetImmutable : 0);
            value = QByteArray();
            break;
        default:
            break;
        }
        map.put(group, key, value, options);
    }

    // Four groups and "<default>" with 25 entries among them, the first group locked at times.
    OrvoEntryMap map(QStringList *groupsOut = nullptr)
    {
        OrvoEntryMap map;
        QStringList groups;
        for (int g = 0; g < 4; ++g) {
            groups << group();
        }
        groups << u"<default>"_s;
        for (int e = 0; e < 25; ++e) {
            addEntry(map, groups.at(int(m_rng.bounded(qsizetype(groups.size())))));
        }
        // One map in three gets a locked first group. The lock is put on the marker, and
        // expectedAfterRewrite passes it on to the entries, as reading the header does.
        if (m_rng.bounded(3) == 0) {
            map.put(groups.first(), QByteArray(), QByteArray(), OrvoEntryMap::SetImmutable);
        }
        // The list may name a group twice, since short random names repeat, and may name groups
        // that got no entry. A caller has to allow for both.
        if (groupsOut) {
            *groupsOut = groups;
        }
        return map;
    }

private:
    QRandomGenerator m_rng;
};
}

void OrvoConfigIniWriteTest::roundTripRandomMaps()
{
    // Random maps of awkward names and values, written and read back.
    RandomMaps random(20261223);
    for (int round = 0; round < 150; ++round) {
        const OrvoEntryMap map = random.map();

        QByteArray written;
        B::writeGroupedEntries(written, "de", map);
        // The one fixed name in these tests: each round overwrites the file of the round before,
        // so 150 rounds leave a single file behind.
        const QString path = m_dir + u"/random.ini"_s;
        QVERIFY(writeFile(path, written));
        OrvoTest::MessageCollector messages;
        const OrvoEntryMap reread = parseFileAt(path, "de", true);
        QCOMPARE(messages.warningTexts("ofw.config.core"), QStringList());
        const QStringList expected = dumpMap(expectedAfterRewrite(map, "de"));
        const QStringList actual = dumpMap(reread);
        if (actual != expected) {
            qWarning().noquote() << "written file:" << OrvoTest::escapeBytes(written);
        }
        QCOMPARE(actual, expected);
    }
}

/*
 * A save that keeps the lines of the last one copies the groups it does not touch: what
 * it writes must be what a whole rewrite of the changed map writes, byte for byte, with
 * every group at the same place.
 */
void OrvoConfigIniWriteTest::spliceMatchesWholeRewrite()
{
    RandomMaps random(20261224);
    const QString defaultGroup = u"<default>"_s;
    // Turns an index into lines such as "A 0-12", so that a failed comparison prints the group and
    // offsets that differ. The end is the offset just past the last byte.
    const auto spansOf = [](const B::GroupIndex &index) {
        QStringList spans;
        for (const B::GroupSpan &span : index) {
            spans << u"%1 %2-%3"_s.arg(OrvoTest::escapeBytes(span.group.toUtf8())).arg(span.begin).arg(span.end);
        }
        return spans;
    };
    for (int round = 0; round < 400; ++round) {
        QStringList groups;
        const OrvoEntryMap before = random.map(&groups);
        QByteArray content;
        B::GroupIndex index;
        // The index is filled along with the text and holds offsets into it. The two belong
        // together: any change to content would make the index wrong.
        B::writeGroupedEntries(content, "de", before, &index);
        // Each span holds its group's header (none for "<default>") and lines, nothing between.
        for (const B::GroupSpan &span : index) {
            QVERIFY(span.begin < span.end && span.end <= content.size());
            QCOMPARE(content.at(span.end - 1), '\n');
            // A first byte of "[" is a sure sign of a header, because a bracket in a key is
            // escaped. A span of the default group starts with a key and so can never begin with
            // one.
            QCOMPARE(content.at(span.begin) == '[', span.group != defaultGroup);
        }

        QStringList touchedGroups;
        for (const QString &group : std::as_const(groups)) {
            if (random.bounded(3) == 0) {
                touchedGroups << group;
            }
        }
        // In half of the rounds a further group is touched, most likely one the old text does not
        // have, so that the splice must also find the place for a new group.
        if (random.bounded(2) == 0) {
            touchedGroups << random.group();
        }
        touchedGroups.removeDuplicates();
        OrvoEntryMap after = before;
        for (const QString &group : std::as_const(touchedGroups)) {
            // The keys are copied before anything is erased, since erasing while walking through
            // the map would invalidate the iterator. The marker is left out, so a group that is
            // emptied keeps its lock if it had one.
            std::vector<OrvoEntryKey> keys;
            for (auto it = after.begin(); it != after.end(); ++it) {
                if (it->first.group == group && !it->first.key.isNull()) {
                    keys.push_back(it->first);
                }
            }
            switch (random.bounded(5)) {
            case 0: // emptied
                for (const OrvoEntryKey &key : keys) {
                    after.erase(key);
                }
                break;
            case 1: // one entry fewer
                if (!keys.empty()) {
                    after.erase(keys.at(random.bounded(quint32(keys.size()))));
                }
                break;
            case 2: // locked
                after.assign(OrvoEntryKey(group, QByteArray()), [] {
                    OrvoEntry marker;
                    marker.immutable = true;
                    return marker;
                }());
                break;
            default: // entries added or replaced
                for (quint32 n = 1 + random.bounded(3); n > 0; --n) {
                    random.addEntry(after, group);
                }
                break;
            }
            // As a save does: every group it touches has its marker.
            if (after.findExact(OrvoEntryKey(group, QByteArray()).view()) == after.end()) {
                after.assign(OrvoEntryKey(group, QByteArray()), OrvoEntry());
            }
        }
        // Holds the complete new state of every touched group and nothing of the others. An
        // emptied group is present through its marker alone; without it the splice could not tell
        // an emptied group from an untouched one and would copy its old lines.
        OrvoEntryMap touched;
        for (auto it = after.begin(); it != after.end(); ++it) {
            if (touchedGroups.contains(it->first.group)) {
                touched.assign(it->first, it->second);
            }
        }

        QByteArray expected;
        B::GroupIndex expectedIndex;
        B::writeGroupedEntries(expected, "de", after, &expectedIndex);
        QByteArray spliced;
        B::GroupIndex splicedIndex;
        // The splice is given the old text with its index and the touched groups, but not the full
        // map. The groups that were not touched can therefore come from the old text alone.
        B::spliceGroupedEntries(spliced, "de", content, index, touched, &splicedIndex);
        if (spliced != expected) {
            qWarning().noquote() << "before:" << OrvoTest::escapeBytes(content) << "\ntouched:" << dumpMap(touched).join(u"; "_s);
        }
        QCOMPARE(OrvoTest::escapeBytes(spliced), OrvoTest::escapeBytes(expected));
        // The offsets must match as well as the text, since a later splice would cut by them. An
        // index that is off by one byte would damage the next result and not this one.
        QCOMPARE(spansOf(splicedIndex), spansOf(expectedIndex));
    }
}

void OrvoConfigIniWriteTest::roundTripDeletionMarkers_data()
{
    QTest::addColumn<QStringList>("entries");

    QTest::newRow("deletion marker") << QStringList{u"G||||"_s, u"G|k|||del"_s};
    QTest::newRow("locked deletion marker") << QStringList{u"G||||"_s, u"G|k|||imm,del"_s};
    // The dump of the map that was read is compared with this list directly, so the rows have to
    // name entries in map order, with the localized one before the plain one.
    QTest::newRow("localized deletion marker") << QStringList{u"G||||"_s, u"G|Name|loc||del"_s, u"G|Name||=plain|"_s};
    QTest::newRow("locked localized deletion marker") << QStringList{u"G||||"_s, u"G|Name|loc||imm,del"_s};
}

void OrvoConfigIniWriteTest::roundTripDeletionMarkers()
{
    QFETCH(QStringList, entries);

    QByteArray written;
    B::writeGroupedEntries(written, "de", mapFromDump(entries));
    const QString path = newPath("deletions.ini");
    QVERIFY(writeFile(path, written));
    // An ordinary read has to report the marker as a deleted entry instead of leaving it out;
    // otherwise a default below it would come back.
    QCOMPARE(dumpMap(parseFileAt(path, "de", false)), entries);
}

void OrvoConfigIniWriteTest::emptyLockedGroupSurvivesSave()
{
    // An administrator locked a group of the user's file without putting entries into
    // it; saving other changes must keep the lock.
    const QString path = newPath("lockedgrouprc");
    QVERIFY(writeFile(path, "[Empty][$i]\n\n[Other]\nk=v\n"));
    // The map is read from the file itself, so it holds the lock as a marker without entries. Only
    // k is made dirty, and the lock has to survive by way of the file being read again on saving.
    OrvoEntryMap map = parseFileAt(path, "de", false);
    QVERIFY(map.put(u"Other"_s, "k", "w", OrvoEntryMap::SetDirty));
    B backend;
    backend.assignPath(path);
    QVERIFY(backend.writeFile("de", map, OrvoConfigIniBackend::Layer::Own));
    const OrvoEntryMap reread = parseFileAt(path, "de", false);
    // A null key asks for the option of the group and not of an entry in it. If the check fails,
    // the content of the file is shown.
    QVERIFY2(reread.hasOption(u"Empty", QByteArrayView(), OrvoEntryMap::LookupNone, OrvoEntryMap::SetImmutable), readFile(path).constData());
    QCOMPARE(readFile(path), QByteArray("[Empty][$i]\n\n[Other]\nk=w\n"));
}

int main(int argc, char **argv)
{
    // The helper mode is handled before QtTest sees the arguments, as it would reject an option it
    // does not know. The four arguments are the program, the option, the file to lock and the
    // directory for the marks; the helper thus works on the caller's paths and sets up no home of
    // its own.
    if (argc == 4 && qstrcmp(argv[1], "--hold-lock") == 0) {
        return holdLock(argv[2], argv[3]);
    }
    QCoreApplication app(argc, argv);
    OrvoConfigIniWriteTest test;
    // The usual QtTest main macro does this too; it has to be repeated in a main written by hand
    // so that QtTest knows the directory of the source.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "orvoconfiginiwritetest.moc"
