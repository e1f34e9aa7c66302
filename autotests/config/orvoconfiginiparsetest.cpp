// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include <memory>
#include <QtTest/QTest>

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "entrymaptesthelpers.h"
#include "orvoconfigini_p.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

using OrvoTest::dumpMap;
using OrvoTest::mapFromDump;

namespace
{
// The path is built from a macro set at compile time, so the fixtures are found whatever directory
// the test is started from.
QString fixture(const char *name)
{
    // The empty u"" literal in front makes the compiler join the narrow macro text into one UTF-16
    // literal, which the _s suffix then turns into a QString.
    return u"" OFW_TEST_DATA_DIR "/ini/"_s + QLatin1String(name);
}

// Gives the raw bytes of a fixture, for the rows of laterFiles_data() and the inputs of
// randomInput(), which write them to files of their own before parsing.
QByteArray fixtureBytes(const char *name)
{
    // A null array stands for a failed read here, which an isEmpty() check could not tell from a
    // fixture that is simply empty.
    const QByteArray bytes = OrvoTestFiles::readFile(fixture(name));
    if (bytes.isNull()) {
        // qFatal() ends the program, so a missing fixture cannot pass for empty input in the
        // middle of building a data table.
        qFatal("Missing fixture %s", name);
    }
    return bytes;
}

// The expected texts of the three kinds of parse warning; "@FILE@" stands for the path.
QString warn(int line, const char *text)
{
    // The quotation marks around the prefix belong to the logged text and close after the colon.
    // The number goes in before the text, so a percent sign in the text would not be taken for a
    // placeholder of the first arg() call.
    return u"\"OrvoConfigIni: In file @FILE@, line %1:\" %2"_s.arg(line).arg(QLatin1String(text));
}

// Unlike the other two forms, this message has no quotation marks around its prefix; the byte is
// the character that followed the backslash.
QString escapeWarn(int line, char byte)
{
    return u"OrvoConfigIni: In file @FILE@, line %1: Invalid escape sequence: «\\%2»"_s.arg(line).arg(QLatin1Char(byte));
}

// The byte is an int so that it prints as a decimal number: 'g' becomes 103. The doubled spaces
// around it and around the escape are part of the expected text.
QString hexWarn(int line, int byte, const char *escape)
{
    return u"\"OrvoConfigIni: In file @FILE@, line %1:\" Invalid hex character  %2  in \\x<nn>-type escape sequence \" %3 \"."_s.arg(line)
        .arg(byte)
        .arg(QLatin1String(escape));
}

// Takes the list by value, so the placeholders are replaced in a copy and the expected list of the
// row stays as written. The path is known only after the parse, hence the late replacement.
QStringList withFile(QStringList list, const QString &path)
{
    for (QString &s : list) {
        s.replace(QLatin1String("@FILE@"), path);
    }
    return list;
}

using B = OrvoConfigIniBackend;
// Kept as a plain uint because the flags travel through the test tables as numbers;
// ReadFlags::fromInt() turns them back just before the parse.
constexpr uint expansion = B::AllowExpansion;

// Resets the kiosk exception whatever way a test function leaves.
struct KioskGuard {
    // The flag is a global that the parser consults, so the guard has to exist before parseFile()
    // is called and outlive it.
    explicit KioskGuard(bool on)
    {
        orvo_kiosk_exception = on;
    }
    ~KioskGuard()
    {
        // Sets false instead of the value found on entry, so guards do not nest: the end of an
        // inner one would also switch the exception off for an outer one. The destructor is what
        // covers the early returns hidden in QVERIFY and QCOMPARE.
        orvo_kiosk_exception = false;
    }
};

// Every group in the map starts with its marker, every non-marker key is non-empty,
// and every deletion marker has a null value.
QString mapInvariantViolation(const OrvoEntryMap &map)
{
    // Points at the group name of the latest marker seen. It refers to the key inside the map and
    // not to a copy, which holds because the map is const and does not change during the walk.
    const QString *group = nullptr;
    // The walk relies on the map's order: entries of one group lie together with the marker first.
    // For G marker, G k, H x the third step finds a new group whose first key is not null and
    // reports it.
    for (const auto &[key, entry] : map) {
        if (!group || *group != key.group) {
            // A marker is recognised by a null key, with neither the localized nor the default bit
            // set.
            if (!key.key.isNull() || key.localized || key.isDefault) {
                return u"group without marker: "_s + OrvoTest::dumpEntry(key, entry);
            }
            group = &key.group;
        }
        // A marker carries no value and no deletion; other entry bits, such as the immutable one,
        // are allowed. The check also catches a second null key inside a group, which the test for
        // a new group would let through.
        if (key.key.isNull() && (!entry.value().isNull() || entry.deleted || key.localized || key.isDefault)) {
            return u"bad marker: "_s + OrvoTest::dumpEntry(key, entry);
        }
        // Null and empty differ here: a null key is the group's marker, while an empty but
        // non-null key would come from a line such as "=v", which the parser has to reject.
        if (!key.key.isNull() && key.key.isEmpty()) {
            return u"empty key: "_s + OrvoTest::dumpEntry(key, entry);
        }
        // Even an empty value counts as a violation if it is not null, since an empty value means
        // "set to nothing" and not "deleted".
        if (entry.deleted && !entry.value().isNull()) {
            return u"deletion marker with value: "_s + OrvoTest::dumpEntry(key, entry);
        }
    }
    // An empty string means that the map is well formed; callers test it with isEmpty() and print
    // it otherwise.
    return QString();
}
}

// QTest calls the private slots: initTestCase() once at the start, then each test function, once
// per row where a slot of the same name with _data fills a table, and cleanup() after each of
// these runs. The expected maps are written as dump lines, so a failing comparison shows readable
// text.
class OrvoConfigIniParseTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void parse_data();
    void parse();

    void laterFiles_data();
    void laterFiles();

    void results();
    void openErrorLeavesMapUnchanged();
    void warningTexts();
    void sharedStorage();

    void longLines_data();
    void longLines();
    void randomInput();

private:
    // Writes the text to a new file and parses it into an empty map. The two trailing pointers are
    // optional outputs and may be null.
    OrvoEntryMap parseText(const QByteArray &text, const QByteArray &locale, uint flags, bool merging, B::ReadResult *result = nullptr,
                           QString *path = nullptr);

    // Held by pointer because the home is created in initTestCase() and not when the test object
    // is built; it then lives as long as that object, so the files under it stay available to all
    // test functions.
    std::unique_ptr<OrvoTestHome> m_home;
    QString m_dir;
    // Number of the last file written by parseText(), 0 before the first call. randomInput() uses
    // it to find that file again.
    int m_counter = 0;
};

// Has to run before any test that writes a file, since m_dir is empty until then.
void OrvoConfigIniParseTest::initTestCase()
{
    // The home comes first because the working directory is placed under its root.
    m_home = std::make_unique<OrvoTestHome>();
    m_dir = m_home->root() + u"/parse"_s;
    QVERIFY(QDir().mkpath(m_dir));
}

// Runs after every test function and every data row. It repeats what KioskGuard does, so that a
// flag set without a guard does not leak into the next row either.
void OrvoConfigIniParseTest::cleanup()
{
    orvo_kiosk_exception = false;
}

// Each call uses a fresh file name, so a path found in a warning identifies one single parse. The
// map starts empty; tests that read a file on top of existing entries call the backend themselves.
OrvoEntryMap OrvoConfigIniParseTest::parseText(const QByteArray &text, const QByteArray &locale, uint flags, bool merging, B::ReadResult *result, QString *path)
{
    // The counter is raised before use, so the first file is text1.ini and afterwards m_counter
    // names the file just written.
    const QString file = m_dir + u"/text%1.ini"_s.arg(++m_counter);
    QFile f(file);
    // A short write counts as a failure as well, because a cut-off input could still parse without
    // complaint. QVERIFY cannot be used here: it leaves with a bare return, and this function
    // returns a map.
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(file));
    }
    // Closing writes out the buffered bytes. Without it the backend could open the file while the
    // end of the text is still missing on disk.
    f.close();
    B backend;
    backend.assignPath(file);
    OrvoEntryMap map;
    const B::ReadResult r = backend.parseFile(locale, map, B::ReadFlags::fromInt(flags), merging ? OrvoConfigIniBackend::ReadForMerge : OrvoConfigIniBackend::ReadToLoad);
    // Callers that only need the map pass no pointer, so the result is dropped for them.
    if (result) {
        *result = r;
    }
    // The path is taken from the backend and not from the local variable, because it is compared
    // with the path as the warnings print it.
    if (path) {
        *path = backend.path();
    }
    return map;
}

// ---------------------------------------------------------------------------------
// One file

void OrvoConfigIniParseTest::parse_data()
{
    // The order of the columns has to match the order of the values streamed by the two lambdas
    // below, and the names have to match the QFETCH lines in parse().
    QTest::addColumn<QString>("file"); // a fixture, or empty to use text
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("merging");
    QTest::addColumn<bool>("kiosk");
    QTest::addColumn<int>("result");
    // One line per map entry, in map order: group, key, key flags, value, entry flags, separated
    // by bars. A value starts with "=", so "=" alone is an empty value and nothing at all is a
    // null one. The first line of a group is its marker, with an empty key field. Nested group
    // names are joined by the byte 0x1d.
    QTest::addColumn<QStringList>("entries");
    // Expected in the order in which they are logged. An empty list is a check too: the file must
    // then parse without any warning of the category.
    QTest::addColumn<QStringList>("warnings");

    const QByteArray enUS("en_US");
    // The results are stored as int because the column is an int; parse() converts the returned
    // value in the same way before comparing.
    const int ok = B::ReadOk;
    const int immutable = B::ReadImmutable;
    // The rows of both lambdas share one table. This one leaves the text column empty, as parse()
    // ignores it when a file is given.
    auto fromFixture = [&](const char *row, const char *name, const QByteArray &locale, uint flags, bool merging, bool kiosk, int result,
                           const QStringList &entries, const QStringList &warnings) {
        QTest::newRow(row) << fixture(name) << QByteArray() << locale << flags << merging << kiosk << result << entries << warnings;
    };
    // Leaves the file column empty, which is how parse() knows that it has to write the text to a
    // file first.
    auto fromText = [&](const char *row, const QByteArray &text, const QByteArray &locale, uint flags, bool merging, bool kiosk, int result,
                        const QStringList &entries, const QStringList &warnings) {
        QTest::newRow(row) << QString() << text << locale << flags << merging << kiosk << result << entries << warnings;
    };

    // The rows are laid out by hand: one call per case, its dump beneath.
    // clang-format off
    // --- Fixtures
    fromFixture("basic.ini", "basic.ini", enUS, expansion, false, false, ok,
                {u"<default>||||"_s,
                 u"<default>|; not a comment||=semicolon|"_s,
                 u"<default>|TopKey||=top value|"_s,
                 u"General||||"_s,
                 u"General|Empty||=|"_s,
                 u"General|Hash||=#not a comment|"_s,
                 u"General|Name||=Orvo|"_s,
                 u"General|Spaced||=a value|"_s,
                 u"General|Tabbed||=tab value|"_s,
                 u"General|Url||=http://example.org/?a=b=c|"_s,
                 u"General\\x1dNested||||"_s,
                 u"General\\x1dNested|Deep||=1|"_s,
                 u"Other||||"_s,
                 u"Other|Key||=other|"_s},
                {});
    fromFixture("nested-groups.ini", "nested-groups.ini", enUS, expansion, false, false, ok,
                {u"||||"_s,
                 u"|empty||=1|"_s,
                 u" Spaced ||||"_s,
                 u" Spaced |spaced||=1|"_s,
                 u"$i\\x1dGroup||||"_s,
                 u"$i\\x1dGroup|dollar||=1|"_s,
                 u"A||||"_s,
                 u"A|ax||=1|"_s,
                 u"A|stillA||=1|"_s,
                 u"A\\x1dB||||"_s,
                 u"A\\x1dB|ab||=1|"_s,
                 u"A\\x1dB|again||=1|"_s,
                 u"A\\x1dB\\x1dC||||"_s,
                 u"A\\x1dB\\x1dC|abc||=1|"_s,
                 u"Esc]aped\\x1dSub||||"_s,
                 u"Esc]aped\\x1dSub|esc||=1|"_s,
                 u"Tail||||"_s,
                 u"Tail|tail||=1|"_s,
                 u"Trimmed Only||||"_s,
                 u"Trimmed Only|trimmed||=1|"_s},
                {warn(5, "Invalid group header.")});
    // The entries after a lone "[$i]" belong to the empty group name and are locked
    // like the rest of the file.
    fromFixture("immutable-file.ini", "immutable-file.ini", enUS, expansion, false, false, immutable,
                {u"||||imm"_s, u"|before||=1|imm"_s, u"Group||||imm"_s, u"Group|key||=v|imm"_s}, {});
    // With the exception on, the same file gives ReadOk instead of ReadImmutable and no entry
    // carries the imm flag, while groups, keys and values are unchanged.
    fromFixture("immutable-file.ini with kiosk exception", "immutable-file.ini", enUS, expansion, false, true, ok,
                {u"||||"_s, u"|before||=1|"_s, u"Group||||"_s, u"Group|key||=v|"_s}, {});
    // Shared by the next two rows. The second one replaces a line by its index, so adding or
    // moving a line here means adapting that index.
    const QStringList immutableGroups = {
        u"Locked||||imm"_s,
        u"Locked|key||=locked|imm"_s,
        u"Locked|later||=not locked by this header|"_s,
        u"Open||||"_s,
        u"Open|both||=$HOME|imm,exp"_s,
        u"Open|fixed||=yes|imm"_s,
        u"Open|free||=1|"_s,
        u"Open\\x1d$i||||"_s,
        u"Open\\x1d$i|notoption||=1|"_s,
    };
    // Locks on groups and keys leave the result at ReadOk; ReadImmutable is kept for a file that
    // is locked as a whole.
    fromFixture("immutable-groups.ini", "immutable-groups.ini", enUS, expansion, false, false, ok, immutableGroups, {});
    QStringList withoutExpansion = immutableGroups;
    // Index 4 is the fifth line, "Open|both". Without AllowExpansion it loses exp but keeps imm.
    withoutExpansion.replace(4, u"Open|both||=$HOME|imm"_s);
    // The value reads $HOME with and without the flag: the parser just marks the entry for
    // expansion and stores the text as it is.
    fromFixture("immutable-groups.ini without expansion", "immutable-groups.ini", enUS, 0, false, false, ok, withoutExpansion, {});
    // The exception removes the imm flags and nothing else, so "both" still has exp.
    fromFixture("immutable-groups.ini with kiosk exception", "immutable-groups.ini", enUS, expansion, false, true, ok,
                {u"Locked||||"_s,
                 u"Locked|key||=locked|"_s,
                 u"Locked|later||=not locked by this header|"_s,
                 u"Open||||"_s,
                 u"Open|both||=$HOME|exp"_s,
                 u"Open|fixed||=yes|"_s,
                 u"Open|free||=1|"_s,
                 u"Open\\x1d$i||||"_s,
                 u"Open\\x1d$i|notoption||=1|"_s},
                {});
    // A locked group without entries still gets its marker, as the marker is what holds the lock
    // for files read later. An unlocked header without entries leaves nothing in the map, as the
    // row with carriage returns only shows.
    fromFixture("locked-empty-group.ini", "locked-empty-group.ini", enUS, expansion, false, false, ok,
                {u"Empty||||imm"_s, u"Other||||"_s, u"Other|k||=v|"_s}, {});
    // The deleted keys have nothing in the value field, not even "=", because a deletion marker
    // holds a null value. Option letters that the parser does not know are ignored without a
    // warning.
    fromFixture("options.ini", "options.ini", QByteArray("de"), expansion, false, false, ok,
                {u"Options||||"_s,
                 u"Options|cut||=z|imm"_s,
                 u"Options|deleted|||del"_s,
                 u"Options|deletedImm|||imm,del"_s,
                 u"Options|deletedLocale|loc||del"_s,
                 // "[$di]" is how a locked deletion marker is written: it must read back locked.
                 u"Options|deletedThenI|||imm,del"_s,
                 u"Options|deletedWithValue|||del"_s,
                 u"Options|expand||=$HOME/x|exp"_s,
                 u"Options|immexp||=v|imm,exp"_s,
                 u"Options|localeAndOptions|loc|=x|imm"_s,
                 u"Options|optionsThenLocale|loc|=y|imm"_s,
                 u"Options|plain||=no options|"_s,
                 u"Options|unknown||=ignored letters|"_s},
                {});
    // Loading for pt_BR folds the matching localized lines into one "loc" entry beside the plain
    // one. The cc flag tells that the value came from a locale with a country, so that a
    // bare-language line cannot replace it. Lines for other locales are dropped.
    fromFixture("locales.ini pt_BR", "locales.ini", QByteArray("pt_BR"), expansion, false, false, ok,
                {u"Desktop Entry||||"_s,
                 u"Desktop Entry|Comment|loc|=country first|cc"_s,
                 u"Desktop Entry|Comment||=plain last|"_s,
                 u"Desktop Entry|Generic|loc|=empty locale|"_s,
                 u"Desktop Entry|Name|loc|=country|cc"_s,
                 u"Desktop Entry|Name||=plain|"_s},
                {});
    // When reading for a merge, lines that are not for the exact locale are kept under a raw key
    // with the bracket still in its name, so they can be written back. The cc flag is set on such
    // foreign lines too, as Title[en_US] shows.
    fromFixture("locales.ini pt_BR for merge", "locales.ini", QByteArray("pt_BR"), expansion, true, false, ok,
                {u"Desktop Entry||||"_s,
                 u"Desktop Entry|Comment|loc|=country first|cc"_s,
                 u"Desktop Entry|Comment||=plain last|"_s,
                 // Rewriting keeps the bare-language lines as they stand.
                 u"Desktop Entry|Comment[pt]|loc,raw|=language second|"_s,
                 u"Desktop Entry|Generic[]|loc,raw|=empty locale|"_s,
                 u"Desktop Entry|Icon[C]|loc,raw|=c locale|"_s,
                 u"Desktop Entry|Name|loc|=country|cc"_s,
                 u"Desktop Entry|Name||=plain|"_s,
                 u"Desktop Entry|Name[de]|loc,raw|=other|"_s,
                 u"Desktop Entry|Name[pt]|loc,raw|=language|"_s,
                 u"Desktop Entry|Title[en]|loc,raw|=english|"_s,
                 u"Desktop Entry|Title[en_US]|loc,raw|=american|cc"_s},
                {});
    // The merge row above shows both Title[en] and Title[en_US] in this file; for en_US the value
    // with the country wins. Icon[C] counts here as well, because C is accepted for en_US.
    fromFixture("locales.ini en_US", "locales.ini", enUS, expansion, false, false, ok,
                {u"Desktop Entry||||"_s,
                 u"Desktop Entry|Comment||=plain last|"_s,
                 u"Desktop Entry|Generic|loc|=empty locale|"_s,
                 u"Desktop Entry|Icon|loc|=c locale|"_s,
                 u"Desktop Entry|Name||=plain|"_s,
                 u"Desktop Entry|Title|loc|=american|cc"_s},
                {});
    // Icon does not appear at all: its one line is for C, which does not count for de, and there
    // is no plain line to fall back on.
    fromFixture("locales.ini de", "locales.ini", QByteArray("de"), expansion, false, false, ok,
                {u"Desktop Entry||||"_s,
                 u"Desktop Entry|Comment||=plain last|"_s,
                 u"Desktop Entry|Generic|loc|=empty locale|"_s,
                 u"Desktop Entry|Name|loc|=other|"_s,
                 u"Desktop Entry|Name||=plain|"_s},
                {});
    // With the locale set to C, the Icon line matches by name. The Title lines for en and en_US
    // are not used in this direction.
    fromFixture("locales.ini C", "locales.ini", QByteArray("C"), expansion, false, false, ok,
                {u"Desktop Entry||||"_s,
                 u"Desktop Entry|Comment||=plain last|"_s,
                 u"Desktop Entry|Generic|loc|=empty locale|"_s,
                 u"Desktop Entry|Icon|loc|=c locale|"_s,
                 u"Desktop Entry|Name||=plain|"_s},
                {});
    // The dump writes a backslash as \x5c, so that sequence below is one real backslash and not an
    // unparsed escape. Escaped commas and semicolons keep their backslash in the value. A bad hex
    // escape leaves a single "x" and logs one warning, even when both digits are wrong.
    fromFixture("escapes.ini", "escapes.ini", enUS, expansion, false, false, ok,
                {u"Bad\\x5cGroup||||"_s,
                 u"Bad\\x5cGroup|k||=v|"_s,
                 u"Escapes||||"_s,
                 u"Escapes| spacekey||=v|"_s,
                 u"Escapes|backslash||=a\\x5cb|"_s,
                 u"Escapes|badhex||=x|"_s,
                 u"Escapes|badhex2||=x|"_s,
                 u"Escapes|badhexBoth||=x|"_s,
                 u"Escapes|comma||=a\\x5c,b|"_s,
                 u"Escapes|cr||=a\\x0db|"_s,
                 u"Escapes|hex||=Ab~|"_s,
                 u"Escapes|hexNul||=a\\x00b|"_s,
                 u"Escapes|hexUpper||=JJ|"_s,
                 u"Escapes|invalid||=a\\x5cb|"_s,
                 u"Escapes|k=ey||=escaped equals in key|"_s,
                 u"Escapes|lonex||=ax|"_s,
                 u"Escapes|lonex2||=ax|"_s,
                 u"Escapes|newline||=a\\x0ab|"_s,
                 u"Escapes|semicolon||=a\\x5c;b|"_s,
                 u"Escapes|space||= leading and trailing |"_s,
                 u"Escapes|tab||=a\\x09b|"_s,
                 u"Escapes|trailingBackslash||=a\\x5c|"_s,
                 u"Escapes|unescaped||=keeps  inner  spaces|"_s},
                {hexWarn(14, 'g', "\\x4g"), hexWarn(15, 'g', "\\xg4"), hexWarn(16, 'z', "\\xzz"), escapeWarn(17, 'q'), escapeWarn(22, 'q')});
    // Each broken line costs one warning and is skipped, while the lines around it are still read
    // and the result stays ReadOk. Brackets to the right of the equals sign have no meaning.
    fromFixture("broken-entries.ini", "broken-entries.ini", enUS, expansion, false, false, ok,
                {u"Broken||||"_s,
                 u"Broken|Deleted|||del"_s,
                 u"Broken|Key|||del"_s,
                 u"Broken|Key]x||=stray close is fine|"_s,
                 u"Broken|Value||=with [brackets] inside|"_s,
                 u"Broken|ok||=1|"_s},
                {warn(2, "Invalid entry (empty key)"),
                 warn(3, "Invalid entry (empty key)"),
                 warn(4, "Invalid entry (missing '=')"),
                 warn(5, "Invalid entry (second locale!?)"),
                 warn(6, "Invalid entry (missing ']')"),
                 warn(13, "Invalid entry (missing ']')"),
                 warn(14, "Invalid entry (missing '=')")});
    // No byte-order mark is recognised: the first line is an entry without "=".
    fromFixture("bom.ini", "bom.ini", enUS, expansion, false, false, ok,
                {u"<default>||||"_s, u"<default>|key||=value|"_s, u"Real||||"_s, u"Real|k||=v|"_s},
                {warn(1, "Invalid entry (missing '=')")});
    // Carriage returns are dropped as the file is read as text, also inside a value.
    fromFixture("crlf.ini", "crlf.ini", enUS, expansion, false, false, ok,
                {u"Group||||"_s,
                 u"Group|key||=value|"_s,
                 u"Group|other||=spaced|"_s,
                 u"Second||||"_s,
                 u"Second|k||=ab|"_s},
                {});
    // A NUL byte is ordinary data in group names, keys and values, so the parser has to work with
    // lengths and not with terminated strings. A key made of one NUL byte is not an empty key.
    fromFixture("nul-bytes.ini", "nul-bytes.ini", enUS, expansion, false, false, ok,
                {u"Gr\\x00oup||||"_s,
                 u"Gr\\x00oup|\\x00||=nul key|"_s,
                 u"Gr\\x00oup|ke\\x00y||=va\\x00lue|"_s,
                 u"Gr\\x00oup|plain||=ok|"_s},
                {warn(4, "Invalid entry (missing '=')")});
    // Keys and values keep their bytes; the group name is decoded, invalid bytes
    // becoming U+FFFD.
    fromFixture("invalid-utf8.ini", "invalid-utf8.ini", enUS, expansion, false, false, ok,
                {u"Gr\\xef\\xbf\\xbdoup||||"_s,
                 u"Gr\\xef\\xbf\\xbdoup|k\\xfe||=v\\xc3|"_s,
                 u"Gr\\xef\\xbf\\xbdoup|\\xc0\\xaf||=overlong|"_s,
                 u"Gr\\xef\\xbf\\xbdoup|\\xc3\\xa9||=\\xe2\\x82\\xac|"_s},
                {});
    // A deletion applies to the plain or to the localized key, whichever the line names;
    // "gonelocalized" is deleted for the locale in use and has no plain entry.
    fromFixture("deletions.ini", "deletions.ini", QByteArray("de"), expansion, false, false, ok,
                {u"Group||||"_s,
                 u"Group|gone|||del"_s,
                 u"Group|gonelocalized|loc||del"_s,
                 u"Group|keep||=1|"_s,
                 u"Group\\x1dSub||||"_s,
                 u"Group\\x1dSub|sub|||del"_s},
                {});
    // Lines above the first header and lines below an explicit header of the default group end up
    // in the same group, as "before" and "explicit" show.
    fromFixture("reserved-groups.ini", "reserved-groups.ini", enUS, expansion, false, false, ok,
                {u"$Version||||"_s,
                 u"$Version|update_info||=orvoconf.upd:v1|"_s,
                 u"<default>||||"_s,
                 u"<default>|before||=default group|"_s,
                 u"<default>|explicit||=also default|"_s,
                 u"General||||"_s,
                 u"General|x||=1|"_s},
                {});
    // Later lines of a key decide as if each line were applied in file order, also
    // when the keys are out of order and a group comes back later in the file.
    fromFixture("order-and-repeats.ini", "order-and-repeats.ini", QByteArray("de_AT"), expansion, false, false, ok,
                {u"G||||"_s,
                 u"G|Name|loc|=at|cc"_s,
                 u"G|Name||=y|"_s,
                 u"G|a||=1|"_s,
                 u"G|b||=locked|imm"_s,
                 u"G|c||=back|"_s,
                 u"G|d|||del"_s,
                 u"G|y||=new in second section|"_s,
                 u"G|z||=2|"_s,
                 u"H||||"_s,
                 u"H|q||=1|"_s},
                {});
    // Reading as defaults stores each value twice, once as the current value and once under the
    // default bit. The deletion of "d" touches the current entry alone: it becomes a marker, while
    // the default keeps its last value 1.
    fromFixture("order-and-repeats.ini as defaults", "order-and-repeats.ini", QByteArray("de_AT"), uint(B::ReadAsDefaults), false, false, ok,
                {u"G||||"_s,
                 u"G|Name|loc|=at|cc"_s,
                 u"G|Name|loc,def|=at|cc"_s,
                 u"G|Name||=y|"_s,
                 u"G|Name|def|=y|"_s,
                 u"G|a||=1|"_s,
                 u"G|a|def|=1|"_s,
                 u"G|b||=locked|imm"_s,
                 u"G|b|def|=locked|imm"_s,
                 u"G|c||=back|"_s,
                 u"G|c|def|=back|"_s,
                 u"G|d|||del"_s,
                 u"G|d|def|=1|"_s,
                 u"G|y||=new in second section|"_s,
                 u"G|y|def|=new in second section|"_s,
                 u"G|z||=2|"_s,
                 u"G|z|def|=2|"_s,
                 u"H||||"_s,
                 u"H|q||=1|"_s,
                 u"H|q|def|=1|"_s},
                {});
    // No line gives an entry, so not even the marker of the default group is created. The same
    // holds for the next row.
    fromFixture("empty.ini", "empty.ini", enUS, expansion, false, false, ok, {}, {});
    fromFixture("comments-only.ini", "comments-only.ini", enUS, expansion, false, false, ok, {}, {});
    // The last line counts although the end of the file, and not a line feed, ends it.
    fromFixture("no-trailing-newline.ini", "no-trailing-newline.ini", enUS, expansion, false, false, ok,
                {u"G||||"_s, u"G|k||=v|"_s}, {});
    // Group names that look like options, such as "$ie" or a nested "$i", have to come out as
    // plain names here: no entry is locked and the result stays ReadOk.
    fromFixture("roundtrip-exceptions.ini", "roundtrip-exceptions.ini", enUS, expansion, false, false, ok,
                {u" raw\\x01byte ||||"_s,
                 u" raw\\x01byte |k||=v|"_s,
                 u" spaced[x ||||"_s,
                 u" spaced[x |k||=v|"_s,
                 u"$ie||||"_s,
                 u"$ie|k||=v|"_s,
                 u"Group||||"_s,
                 u"Group|#hash||=key starting with hash|"_s,
                 u"Opt\\x1d$i||||"_s,
                 u"Opt\\x1d$i|k||=v|"_s},
                {});

    // --- Read flags
    const QByteArray flagged("[G]\nk=v\ne[$e]=$X\nd[$d]\n");
    // Without AllowExpansion the [$e] option is accepted but leaves no flag on the entry. The
    // deletion works without any read flag.
    fromText("flags: none", flagged, enUS, 0, false, false, ok, {u"G||||"_s, u"G|d|||del"_s, u"G|e||=$X|"_s, u"G|k||=v|"_s}, {});
    // The glob flag goes on entries with a value; the group marker stays without it.
    fromText("flags: global", flagged, enUS, uint(B::ReadAsGlobal | B::AllowExpansion), false, false, ok,
             {u"G||||"_s, u"G|d|||del"_s, u"G|e||=$X|glob,exp"_s, u"G|k||=v|glob"_s}, {});
    // Deletion markers are stored before the global and default bits are added.
    fromText("flags: defaults", flagged, enUS, uint(B::ReadAsDefaults | B::AllowExpansion), false, false, ok,
             {u"G||||"_s,
              u"G|d|||del"_s,
              u"G|e||=$X|exp"_s,
              u"G|e|def|=$X|exp"_s,
              u"G|k||=v|"_s,
              u"G|k|def|=v|"_s},
             {});
    // With both flags the default copy is global as well, and the localized bit is kept on both
    // copies.
    fromText("flags: global defaults", QByteArray("[G]\nk[de]=v\n"), QByteArray("de"), uint(B::ReadAsGlobal | B::ReadAsDefaults), false, false, ok,
             {u"G||||"_s, u"G|k|loc|=v|glob"_s, u"G|k|loc,def|=v|glob"_s}, {});

    // --- Groups
    fromText("header [A][B]", QByteArray("[A][B]\nk=v\n"), enUS, 0, false, false, ok, {u"A\\x1dB||||"_s, u"A\\x1dB|k||=v|"_s}, {});
    // The header ends at the first character after a closing bracket that does not open another
    // one; the rest of the line is dropped without a warning.
    fromText("header [A]x[B]", QByteArray("[A]x[B]\nk=v\n"), enUS, 0, false, false, ok, {u"A||||"_s, u"A|k||=v|"_s}, {});
    // After the bad header the group is still the default one, so k=v overwrites the earlier k=0
    // and a single entry remains.
    fromText("header [A keeps previous group", QByteArray("k=0\n[A\nk=v\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|k||=v|"_s}, {warn(2, "Invalid group header.")});
    // A header that breaks off in its second part is rejected as a whole. The entry goes to G and
    // not to A, the part that was complete.
    fromText("header [A][B without close keeps previous group", QByteArray("[G]\n[A][B\nk=v\n"), enUS, 0, false, false, ok,
             {u"G||||"_s, u"G|k||=v|"_s}, {warn(2, "Invalid group header.")});
    // [$i] locks as the last thing in a header. In front of [H], or followed by an x, it is a
    // group name like any other, and nothing is locked.
    fromText("header [$i] not at the end is a name", QByteArray("[$i][H]\nk=v\n[A][$i]x\nk=v\n"), enUS, 0, false, false, ok,
             {u"$i\\x1dH||||"_s, u"$i\\x1dH|k||=v|"_s, u"A\\x1d$i||||"_s, u"A\\x1d$i|k||=v|"_s}, {});
    // Trailing blanks are removed before the end of the header is examined, so [$i] is still the
    // last part here, unlike with the x of the row above.
    fromText("header [Group][$i] with trailing space locks", QByteArray("[G][$i]   \nk=v\n"), enUS, 0, false, false, ok,
             {u"G||||imm"_s, u"G|k||=v|imm"_s}, {});
    // The first segment has no escape and keeps both of its spaces. The second loses its outer
    // spaces, and the blank at its end is the one written as \s: " b\s " becomes "b ".
    fromText("header segment spaces kept", QByteArray("[ a ][ b\\s ]\nk=v\n"), enUS, 0, false, false, ok,
             {u" a \\x1db ||||"_s, u" a \\x1db |k||=v|"_s}, {});
    // The option takes effect from its own line on. The entry before it stays unlocked, yet the
    // result for the whole file is ReadImmutable.
    fromText("file option after entries", QByteArray("a=1\n[$i]\nb=2\n"), enUS, 0, false, false, immutable,
             {u"||||imm"_s, u"|b||=2|imm"_s, u"<default>||||"_s, u"<default>|a||=1|"_s}, {});
    // A is complete before the option and stays open, B comes after it and is locked. The empty
    // group name has no entry but gets a marker, because it is locked.
    fromText("file option locks later groups only", QByteArray("[A]\na=1\n[$i]\n[B]\nb=1\n"), enUS, 0, false, false, immutable,
             {u"||||imm"_s, u"A||||"_s, u"A|a||=1|"_s, u"B||||imm"_s, u"B|b||=1|imm"_s}, {});
    // The lone [$i] leaves no trace here: the empty group is not locked and has no entries, so it
    // gets no marker. The "e" in [$ie] still applies.
    fromText("kiosk exception: nothing locks", QByteArray("[$i]\n[G][$i]\nk[$i]=v\nl[$ie]=w\n"), enUS, expansion, false, true, ok,
             {u"G||||"_s, u"G|k||=v|"_s, u"G|l||=w|exp"_s}, {});
    // Same text as the row above, so the two dumps differ exactly by what the exception
    // suppresses: the locks, the marker of the empty group and the result.
    fromText("without kiosk exception the same locks", QByteArray("[$i]\n[G][$i]\nk[$i]=v\nl[$ie]=w\n"), enUS, expansion, false, false, immutable,
             {u"||||imm"_s, u"G||||imm"_s, u"G|k||=v|imm"_s, u"G|l||=w|imm,exp"_s}, {});

    // --- Entries
    fromText("empty value is not null", QByteArray("k=\nl = \n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|k||=|"_s, u"<default>|l||=|"_s}, {});
    // Blanks around both key and value go, and so does the carriage return; the blank between "a"
    // and "value" stays.
    fromText("trimming", QByteArray(" \t Key \t=  a value \t \r\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|Key||=a value|"_s}, {});
    // Trimming comes before unescaping: the trimmed text is "\s a \s", and each \s then adds a
    // space next to a literal one, which gives two spaces on either side of the "a".
    fromText("escaped spaces survive", QByteArray("k= \\s a \\s \n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|k||=  a  |"_s}, {});
    fromText("first equals sign splits", QByteArray("a=b=c\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|a||=b=c|"_s}, {});
    // Neither groups nor keys are folded. Upper case sorts before lower case, hence the order of
    // the expected lines.
    fromText("keys are case-sensitive", QByteArray("[G]\nKey=1\nkey=2\n[g]\nkey=3\n"), enUS, 0, false, false, ok,
             {u"G||||"_s, u"G|Key||=1|"_s, u"G|key||=2|"_s, u"g||||"_s, u"g|key||=3|"_s}, {});
    fromText("later line wins", QByteArray("k=1\nk=2\n"), enUS, 0, false, false, ok, {u"<default>||||"_s, u"<default>|k||=2|"_s}, {});
    // A lock applies inside its own file too: the second line comes too late and is ignored
    // without a warning.
    fromText("locked entry keeps first value", QByteArray("k[$i]=1\nk=2\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|k||=1|imm"_s}, {});
    // A deletion marker is not a lock. The later line replaces it, and the del flag goes away
    // together with the null value.
    fromText("deletion then value", QByteArray("k[$d]\nk=2\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|k||=2|"_s}, {});
    // Hex escapes are the way to get brackets into a key, because plain ones would start a locale
    // or an option. The \s at the end survives the trimming of the key.
    fromText("escaped key", QByteArray("\\x5bk\\x5d\\s=v\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|[k] ||=v|"_s}, {});
    fromText("escape warning in key", QByteArray("\n\nk\\y=v\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|k\\x5c||=v|"_s}, {escapeWarn(3, 'y')});
    fromText("line numbers count blank and comment lines", QByteArray("\n\n# c\n   \n[bad\n#\nalso bad\n"), enUS, 0, false, false, ok, {},
             {warn(5, "Invalid group header."), warn(7, "Invalid entry (missing '=')")});
    // The localized and the plain value are separate entries, so neither line replaces the other.
    // The localized one sorts first whatever their order in the file.
    fromText("localized line before plain line", QByteArray("Name[de]=x\nName=y\n"), QByteArray("de"), 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|Name|loc|=x|"_s, u"<default>|Name||=y|"_s}, {});
    // For A the language line comes second and must not replace the country value; for B the
    // country line comes second and must replace the language value. Both end with "at" and the cc
    // flag.
    fromText("country locale wins either order", QByteArray("A[de_AT]=at\nA[de]=de\nB[de]=de\nB[de_AT]=at\n"), QByteArray("de_AT"), 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|A|loc|=at|cc"_s, u"<default>|B|loc|=at|cc"_s}, {});
    // The raw key stays as it was written, backslash included, so that rewriting gives back the
    // same key text. The value is decoded as usual: "v\x41" becomes "vA".
    fromText("foreign locale raw key keeps escapes", QByteArray("K\\x41[fr]=v\\x41\n"), QByteArray("de"), 0, true, false, ok,
             {u"<default>||||"_s, u"<default>|K\\x5cx41[fr]|loc,raw|=vA|"_s}, {});
    // The dropped line was the one entry of its group, so the group gets no marker either and the
    // map stays empty.
    fromText("foreign locale skipped", QByteArray("K[fr]=v\n"), QByteArray("de"), 0, false, false, ok, {}, {});
    fromText("deletion for a foreign locale skipped", QByteArray("K[fr][$d]\n"), QByteArray("de"), 0, false, false, ok, {}, {});
    // When merging, the deletion has to be remembered under its raw key, otherwise it would be
    // lost once the file is written again.
    fromText("deletion for a foreign locale kept for merge", QByteArray("K[fr][$d]\n"), QByteArray("de"), 0, true, false, ok,
             {u"<default>||||"_s, u"<default>|K[fr]|loc,raw||del"_s}, {});
    // Plain loading for de_AT would accept K[de] as a fallback. For a merge it stays apart under
    // its raw key, since folding it into the country entry would lose the line.
    fromText("language value kept for merge", QByteArray("K[de]=lang\nK[de_AT]=country\nK=plain\n"), QByteArray("de_AT"), 0, true, false, ok,
             {u"<default>||||"_s,
              u"<default>|K|loc|=country|cc"_s,
              u"<default>|K||=plain|"_s,
              u"<default>|K[de]|loc,raw|=lang|"_s},
             {});
    // The language part en is not enough: en_GB does not take a line for C.
    fromText("C locale counts only for en_US", QByteArray("K[C]=v\n"), QByteArray("en_GB"), 0, false, false, ok, {}, {});
    // For en_US a leading C is what counts, so a locale such as Cx is accepted as well.
    fromText("C prefix counts for en_US", QByteArray("K[Cx]=v\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|K|loc|=v|"_s}, {});
    // The three bytes become part of the key, so the entry is not found under the name "key". The
    // literal works as written because "k" is not a hex digit and therefore ends the last escape.
    fromText("BOM before a key", QByteArray("\xef\xbb\xbfkey=v\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|\\xef\\xbb\\xbfkey||=v|"_s}, {});
    // Only line feeds separate lines.
    fromText("carriage returns only", QByteArray("[G]\rk=v\r"), enUS, 0, false, false, ok, {}, {});
    // Both bytes stay in the key. Trimming is thus narrower than isspace(), which would remove
    // them.
    fromText("vertical tab and form feed are not whitespace", QByteArray("\x0bk\x0c=v\n"), enUS, 0, false, false, ok,
             {u"<default>||||"_s, u"<default>|\\x0bk\\x0c||=v|"_s}, {});
    // clang-format on
}

// Runs one row: parse a fixture or a text, then compare the map, the result and the warnings. A
// failed comparison returns at once, so later ones are not reported for that row.
void OrvoConfigIniParseTest::parse()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, locale);
    QFETCH(uint, flags);
    QFETCH(bool, merging);
    QFETCH(bool, kiosk);
    QFETCH(int, result);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, warnings);

    // Has to come before the parse, since locks are accepted or ignored while the lines are read.
    const KioskGuard guard(kiosk);
    // Created before the parse so that it sees every message the parse logs.
    OrvoTest::MessageCollector messages;
    B::ReadResult r;
    QString path;
    OrvoEntryMap map;
    // An empty file name is the sign that the row brings its own text.
    if (file.isEmpty()) {
        map = parseText(text, locale, flags, merging, &r, &path);
    } else {
        B backend;
        backend.assignPath(file);
        // Needed for the expected warnings, which hold a placeholder where the log has the path.
        path = backend.path();
        r = backend.parseFile(locale, map, B::ReadFlags::fromInt(flags), merging ? OrvoConfigIniBackend::ReadForMerge : OrvoConfigIniBackend::ReadToLoad);
    }
    QCOMPARE(dumpMap(map), entries);
    QCOMPARE(int(r), result);
    // Compares the whole list, so a missing, an extra or a misplaced warning fails the row.
    QCOMPARE(messages.warningTexts("ofw.config.core"), withFile(warnings, path));
    // Entries read from files are never dirty.
    for (const auto &entry : map) {
        // The flag marks entries that are changed in memory and still need writing, which is not
        // true of anything just read.
        QVERIFY(!entry.second.dirty);
    }
}

// ---------------------------------------------------------------------------------
// A file read after another one

void OrvoConfigIniParseTest::laterFiles_data()
{
    // The two texts are parsed in this order into one map, each with its own flags, and the
    // expected dump is the combined state.
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<uint>("firstFlags");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<uint>("secondFlags");
    QTest::addColumn<bool>("kiosk");
    QTest::addColumn<QStringList>("entries");

    const uint defaults = B::ReadAsDefaults | B::AllowExpansion;
    const QByteArray system = fixtureBytes("system-locks.ini");
    const QByteArray user = fixtureBytes("user-overrides.ini");

    // The user file also has a key "new" in Locked, as the row with the kiosk exception shows. It
    // is missing here because the locked group is skipped as a whole. In Open just "fixed"
    // resists, and "free" keeps the system value as its default.
    QTest::newRow("user file over locking system file") << system << defaults << user << expansion << false
                                                        << QStringList{u"Locked||||imm"_s,
                                                                       u"Locked|key||=system|imm"_s,
                                                                       u"Locked|key|def|=system|imm"_s,
                                                                       u"Open||||"_s,
                                                                       u"Open|added||=user|"_s,
                                                                       u"Open|fixed||=system|imm"_s,
                                                                       u"Open|fixed|def|=system|imm"_s,
                                                                       u"Open|free||=user|"_s,
                                                                       u"Open|free|def|=system|"_s};
    // Read as defaults, the second file also replaces the default of "free" and gives one to
    // "added". The locked entries keep both copies, and "new" is still not added to the locked
    // group.
    QTest::newRow("second system file over locking system file") << system << defaults << user << defaults << false
                                                                 << QStringList{u"Locked||||imm"_s,
                                                                                u"Locked|key||=system|imm"_s,
                                                                                u"Locked|key|def|=system|imm"_s,
                                                                                u"Open||||"_s,
                                                                                u"Open|added||=user|"_s,
                                                                                u"Open|added|def|=user|"_s,
                                                                                u"Open|fixed||=system|imm"_s,
                                                                                u"Open|fixed|def|=system|imm"_s,
                                                                                u"Open|free||=user|"_s,
                                                                                u"Open|free|def|=user|"_s};
    // No lock is taken over from the first file, so the user's values win everywhere and "new"
    // arrives. The default entries still hold the system values, since the second file is not read
    // as defaults.
    QTest::newRow("kiosk exception") << system << defaults << user << expansion << true
                                     << QStringList{u"Locked||||"_s,
                                                    u"Locked|key||=user|"_s,
                                                    u"Locked|key|def|=system|"_s,
                                                    u"Locked|new||=user|"_s,
                                                    u"Open||||"_s,
                                                    u"Open|added||=user|"_s,
                                                    u"Open|fixed||=user|"_s,
                                                    u"Open|fixed|def|=system|"_s,
                                                    u"Open|free||=user|"_s,
                                                    u"Open|free|def|=system|"_s};

    // An entry that the locking file set without locking it: a user file cannot reach
    // it (the group is skipped), a further defaults file can.
    const QByteArray lockedGroup("[Locked][$i]\nkey=locked\n[Locked]\nlater=open\n");
    // Names one entry that the first file locked and one that it left open, in the same group, so
    // one text tests both cases.
    const QByteArray changes("[Locked]\nlater=changed\nkey=changed\n");
    QTest::newRow("locked group skipped in user file") << lockedGroup << defaults << changes << expansion << false
                                                       << QStringList{u"Locked||||imm"_s,
                                                                      u"Locked|key||=locked|imm"_s,
                                                                      u"Locked|key|def|=locked|imm"_s,
                                                                      u"Locked|later||=open|"_s,
                                                                      u"Locked|later|def|=open|"_s};
    QTest::newRow("locked group read in defaults file") << lockedGroup << defaults << changes << defaults << false
                                                        << QStringList{u"Locked||||imm"_s,
                                                                       u"Locked|key||=locked|imm"_s,
                                                                       u"Locked|key|def|=locked|imm"_s,
                                                                       u"Locked|later||=changed|"_s,
                                                                       u"Locked|later|def|=changed|"_s};
    // The lock belongs to the key and not to the group, so other keys of the second file are still
    // added.
    QTest::newRow("locked key keeps first value") << QByteArray("[G]\nk[$i]=first\n") << expansion << QByteArray("[G]\nk=second\nnew=1\n")
                                                  << expansion << false << QStringList{u"G||||"_s, u"G|k||=first|imm"_s, u"G|new||=1|"_s};
    // The lock in the second header reaches the marker and "b", but not "a", which the first file
    // set before. Files read after these two would find the group itself locked.
    QTest::newRow("lock locks only what its own file set") << QByteArray("[G]\na=1\n") << expansion << QByteArray("[G][$i]\nb=2\n") << expansion
                                                           << false << QStringList{u"G||||imm"_s, u"G|a||=1|"_s, u"G|b||=2|imm"_s};
    // The second file is not read as defaults, so it changes the current value and leaves the
    // default at "sys". Both entries are global, because both files were.
    QTest::newRow("user's global file over system global file")
        << QByteArray("[G]\nk=sys\n") << uint(B::ReadAsGlobal | B::ReadAsDefaults) << QByteArray("[G]\nk=user\n") << uint(B::ReadAsGlobal) << false
        << QStringList{u"G||||"_s, u"G|k||=user|glob"_s, u"G|k|def|=sys|glob"_s};
    // The value of a file that is not global loses glob and gets shadow instead, which records
    // that a global value lies beneath it.
    QTest::newRow("own file over global file") << QByteArray("[G]\nk=global\n") << uint(B::ReadAsGlobal) << QByteArray("[G]\nk=own\n") << 0u << false
                                               << QStringList{u"G||||"_s, u"G|k||=own|shadow"_s};
}

// The locale is fixed to en_US, as these rows are about locks and flags and not about
// translations.
void OrvoConfigIniParseTest::laterFiles()
{
    QFETCH(QByteArray, first);
    QFETCH(uint, firstFlags);
    QFETCH(QByteArray, second);
    QFETCH(uint, secondFlags);
    QFETCH(bool, kiosk);
    QFETCH(QStringList, entries);

    const KioskGuard guard(kiosk);
    // All rows use the same two file names, so each row overwrites the files of the one before.
    const QString firstPath = m_dir + u"/first.ini"_s;
    const QString secondPath = m_dir + u"/second.ini"_s;
    for (const auto &[path, bytes] : {std::pair{firstPath, first}, std::pair{secondPath, second}}) {
        QFile f(path);
        // Truncate removes what a longer text of an earlier row would otherwise leave behind. The
        // file object goes out of scope at the end of each round and so is closed before the
        // parse.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    // Deliberately one map for both backends: the locks and defaults left by the first parse are
    // what the second has to respect.
    OrvoEntryMap map;
    B a;
    a.assignPath(firstPath);
    // None of the rows locks a whole file, so both calls have to give ReadOk, even where groups
    // are locked.
    QCOMPARE(a.parseFile("en_US", map, B::ReadFlags::fromInt(firstFlags), OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
    B b;
    b.assignPath(secondPath);
    QCOMPARE(b.parseFile("en_US", map, B::ReadFlags::fromInt(secondFlags), OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
    QCOMPARE(dumpMap(map), entries);
}

// ---------------------------------------------------------------------------------
// Results and failures

void OrvoConfigIniParseTest::results()
{
    // Shared by the first four blocks and required to be empty after each of them, so none of
    // these cases may leave even a group marker.
    OrvoEntryMap map;
    {
        // A backend without a path has nothing to read, and that is a success with no entries.
        B noPath;
        QCOMPARE(noPath.parseFile("en_US", map, B::ReadFlags::fromInt(expansion), OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
        QVERIFY(map.empty());
    }
    {
        // A file that does not exist is not an error either: a configuration may simply not have
        // been written yet.
        B missing;
        missing.assignPath(m_dir + u"/does-not-exist.ini"_s);
        QCOMPARE(missing.parseFile("en_US", map, B::ReadFlags::fromInt(expansion), OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
        QVERIFY(map.empty());
    }
    {
        // A missing directory on the way to the file is treated like a missing file.
        B missingDir;
        missingDir.assignPath(m_dir + u"/no/such/dir/file.ini"_s);
        QCOMPARE(missingDir.parseFile("en_US", map, B::ReadFlags::fromInt(expansion), OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
        QVERIFY(map.empty());
    }
    {
        // Root can read any file, but nobody can read a directory as a file.
        const QString dir = m_dir + u"/a-directory"_s;
        QVERIFY(QDir().mkpath(dir));
        B unreadable;
        unreadable.assignPath(dir);
        // Something that exists but cannot be opened is told apart from a file that is absent, so
        // a caller can avoid mistaking it for an empty configuration.
        QCOMPARE(unreadable.parseFile("en_US", map, B::ReadFlags::fromInt(expansion), OrvoConfigIniBackend::ReadToLoad), B::ReadOpenError);
        QVERIFY(map.empty());
    }
    {
        B::ReadResult r;
        parseText("[$i]\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadImmutable);
        // The option may come last in the file. It then locks none of the entries above it but
        // still decides the result.
        parseText("[G]\nk=v\n[$i]\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadImmutable);
        // A locked group with a locked key inside is still not a locked file.
        parseText("[G][$i]\nk[$i]=v\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadOk);
        // The first line is a comment and has no effect. The second one counts although it is
        // indented, because the blanks around a header are removed.
        parseText("# [$i]\n [$i] \n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadImmutable);
        // With a character after it, [$i] is an ordinary header for a group called "$i", so
        // nothing is locked.
        parseText("[$i]x\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadOk);
        // Declared after the other checks so that it affects the last parse only; the end of the
        // block switches the exception off again.
        const KioskGuard guard(true);
        parseText("[$i]\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadOk);
    }
}

// Two promises about the map that parseFile() is given: a failed open changes nothing in it, and a
// successful parse adds to it without clearing it.
void OrvoConfigIniParseTest::openErrorLeavesMapUnchanged()
{
    const QString dir = m_dir + u"/another-directory"_s;
    QVERIFY(QDir().mkpath(dir));
    // The immutable marker and the dirty entry show that flags survive the failed call as well as
    // keys and values.
    const QStringList before = {u"G||||imm"_s, u"G|k||=v|dirty"_s};
    OrvoEntryMap map = mapFromDump(before);
    B backend;
    backend.assignPath(dir);
    // The flags and the merge mode are those that would add the most to the entries, so a change
    // made before the open fails would show in the dump.
    QCOMPARE(backend.parseFile("en_US", map, B::ReadAsGlobal | B::ReadAsDefaults, OrvoConfigIniBackend::ReadForMerge), B::ReadOpenError);
    QCOMPARE(dumpMap(map), before);

    // A file parsed into a map that already holds entries adds to them.
    B file;
    const QString path = m_dir + u"/adds.ini"_s;
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[H]\nk=w\n");
    // Writes the buffered text to disk before the backend opens the file by its path.
    f.close();
    file.assignPath(path);
    QCOMPARE(file.parseFile("en_US", map, B::ReadNone, OrvoConfigIniBackend::ReadToLoad), B::ReadOk);
    // The locked group G and its dirty entry are still there. H has been added beside them,
    // without a lock and not dirty.
    QCOMPARE(dumpMap(map), QStringList({u"G||||imm"_s, u"G|k||=v|dirty"_s, u"H||||"_s, u"H|k||=w|"_s}));
}

void OrvoConfigIniParseTest::warningTexts()
{
    // The three message forms written out in full, so that a change of the helpers
    // above cannot hide a change of the format.
    OrvoTest::MessageCollector messages;
    QString path;
    parseText("k=\\x4g\n[G\nk=a\\qb\n", "en_US", 0, false, nullptr, &path);
    const QList<OrvoTest::LoggedMessage> logged = messages.messages();
    // Checked before the entries are accessed by index, since at() must not go past the end. The
    // order in the log is that of the lines.
    QCOMPARE(logged.size(), 3);
    for (const auto &m : logged) {
        QCOMPARE(m.type, QtWarningMsg);
        QCOMPARE(m.category, u"ofw.config.core"_s);
    }
    // 103 is the decimal code of "g", the digit at fault; the whole escape follows between the
    // second pair of quotation marks.
    QCOMPARE(logged.at(0).text,
             QLatin1String("\"OrvoConfigIni: In file ") + path
                 + QLatin1String(", line 1:\" Invalid hex character  103  in \\x<nn>-type escape sequence \" \\x4g \"."));
    QCOMPARE(logged.at(1).text, QLatin1String("\"OrvoConfigIni: In file ") + path + QLatin1String(", line 2:\" Invalid group header."));
    // The guillemets are outside ASCII and written here as UTF-8 bytes, which is why this part
    // needs fromUtf8() where the others use QLatin1String.
    QCOMPARE(logged.at(2).text, QLatin1String("OrvoConfigIni: In file ") + path + QString::fromUtf8(", line 3: Invalid escape sequence: \xc2\xab\\q\xc2\xbb"));
    // The bare prefix has no quotation marks and ends with the colon; what surrounds it in the
    // messages is added elsewhere.
    QCOMPARE(B::warningPrefix(u"/x/y"_s, 42), u"OrvoConfigIni: In file /x/y, line 42:"_s);
}

void OrvoConfigIniParseTest::sharedStorage()
{
    // The keys and values of one file, identical ones too, share the file's buffer:
    // storing them allocated nothing.
    const OrvoEntryMap map = parseText("[A]\nkey=same value\n[B]\nkey=same value\nother=\\sescaped\n", "de", 0, true);
    const auto a = map.findExact(OrvoEntryKeyView{u"A", "key", false, false});
    const auto b = map.findExact(OrvoEntryKeyView{u"B", "key", false, false});
    const auto other = map.findExact(OrvoEntryKeyView{u"B", "other", false, false});
    // All three must exist before the iterators are dereferenced below.
    QVERIFY(a != map.end() && b != map.end() && other != map.end());
    QCOMPARE(a->second.value(), QByteArray("same value"));
    QCOMPARE(other->second.value(), QByteArray(" escaped"));
    // A copy shares the storage of the stored array.
    const auto storageOf = [](QByteArray text) {
        return text.data_ptr().d_ptr();
    };
    // The first value serves as the reference that all the other arrays are compared with.
    const auto *buffer = storageOf(a->second.value());
    // An array over foreign memory has no header, so the pointer would be null. Without this
    // check, arrays that own nothing would all compare equal and the test would pass for the wrong
    // reason.
    QVERIFY(buffer);
    // Covers both groups, the repeated key and value, and the escaped value. The last one shows
    // that unescaping is done inside the buffer as well, which is possible because a decoded text
    // is not longer than its source.
    for (const QByteArray &text : {a->first.key, a->second.value(), b->first.key, b->second.value(), other->first.key, other->second.value()}) {
        // The compared pointer is the header of the allocation and not the start of the text, so
        // arrays at different places in one buffer count as equal.
        QCOMPARE(storageOf(text), buffer);
        // Terminated in place, as every array.
        QCOMPARE(text.constData()[text.size()], '\0');
    }
}

// ---------------------------------------------------------------------------------
// Hostile input

void OrvoConfigIniParseTest::longLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("warnings");

    // 20 * 1024 * 1024 is 20971520 bytes. Work that grows with the square of the line length would
    // make these rows take far too long to go unnoticed.
    const qsizetype size = 20 * 1024 * 1024;
    QByteArray value = QByteArray("[G]\nk=") + QByteArray(size, 'x') + QByteArray("\nafter=1\n");
    // The expected lists hold "<long>" and "<group>" where the real text is too big to print;
    // longLines() puts these words in after checking the size.
    QTest::newRow("20 MB value") << value << QStringList{u"G||||"_s, u"G|after||=1|"_s, u"G|k||=<long>|"_s} << QStringList();
    // No bracket is ever closed, so the header is invalid and reported once. The next line is read
    // normally into the default group.
    QTest::newRow("20 MB of [") << (QByteArray(size, '[') + QByteArray("\nafter=1\n")) << QStringList{u"<default>||||"_s, u"<default>|after||=1|"_s}
                                << QStringList{warn(1, "Invalid group header.")};
    QByteArray brackets("k");
    // size / 3 gives 6990506 rounds of three bytes each. Each bracket is an option list without
    // letters, so the key is just "k" and has no flags.
    for (int i = 0; i < size / 3; ++i) {
        brackets.append("[$]", 3);
    }
    brackets.append("=v\n");
    QTest::newRow("20 MB of option brackets") << brackets << QStringList{u"<default>||||"_s, u"<default>|k||=v|"_s} << QStringList();
    QByteArray locales("k");
    // 5242880 rounds of four bytes. The first bracket is taken as the locale and a further one
    // makes the line invalid, with a single warning for all of them.
    for (int i = 0; i < size / 4; ++i) {
        locales.append("[x]]", 4);
    }
    locales.append("=v\n");
    QTest::newRow("20 MB of locale brackets") << locales << QStringList() << QStringList{warn(1, "Invalid entry (second locale!?)")};
    QByteArray segments;
    // 6990506 segments of one letter each, which the parser joins into one nested group name.
    for (int i = 0; i < size / 3; ++i) {
        segments.append("[a]", 3);
    }
    segments.append("\nk=v\n");
    QTest::newRow("20 MB of group segments") << segments << QStringList{u"<group>||||"_s, u"<group>|k||=v|"_s} << QStringList();
    // Two backslashes make one, and the even number leaves none over, so no escape warning is
    // expected.
    QTest::newRow("20 MB of backslashes") << (QByteArray("k=") + QByteArray(size, '\\') + QByteArray("\n"))
                                          << QStringList{u"<default>||||"_s, u"<default>|k||=<long>|"_s} << QStringList();
}

void OrvoConfigIniParseTest::longLines()
{
    QFETCH(QByteArray, text);
    QFETCH(QStringList, entries);
    QFETCH(QStringList, warnings);

    OrvoTest::MessageCollector messages;
    QString path;
    B::ReadResult r;
    const OrvoEntryMap map = parseText(text, "en_US", expansion, false, &r, &path);
    QCOMPARE(r, B::ReadOk);
    // The size of a line must not multiply the messages: each row logs one warning at most.
    QCOMPARE(messages.warningTexts("ofw.config.core"), withFile(warnings, path));
    // Long keys, values and group names are checked by size instead of being printed.
    QStringList dump;
    for (const auto &[key, entry] : map) {
        // Copies, as the map is const and its group names and values are shortened for the dump.
        OrvoEntryKey k = key;
        OrvoEntry e = entry;
        if (k.group.size() > 1000) {
            // Each segment gives one letter, with a separator between neighbours: 6990506 * 2 - 1
            // = 13981011. The division comes first and rounds down, as it does in the loop that
            // builds the text.
            QCOMPARE(k.group.size(), qsizetype(20 * 1024 * 1024 / 3 * 2 - 1));
            k.group = u"<group>"_s;
        }
        if (e.value().size() > 1000) {
            // A run of backslashes halves; an odd last one stays.
            QVERIFY(e.value() == QByteArray(20 * 1024 * 1024, 'x') || e.value() == QByteArray(10 * 1024 * 1024, '\\'));
            e.setValue("<long>");
        }
        dump << OrvoTest::dumpEntry(k, e);
    }
    // The order is still that of the map with its full names, because the entries were shortened
    // during the walk and not sorted again.
    QCOMPARE(dump, entries);
}

void OrvoConfigIniParseTest::randomInput()
{
    // Random files made mostly of the format's own syntax, and plain random bytes: the
    // parse must neither crash nor leave a malformed map, must log nothing but
    // parse warnings, and must be repeatable.
    QRandomGenerator rng(0x0fc0ffee);
    // The literal is split after \xff because "a", "b" and "c" are hex digits and would be read as
    // part of the escape. Of its 30 bytes three are line feeds, so lines average about nine bytes
    // and many of them are parsed.
    static const char alphabet[] = "[]$=\\xide#\n\n\n \t\r\0\xc3\xa9\xff" "abcAB01_,;";
    // Taken from sizeof because the alphabet holds a NUL byte, where strlen() would stop; the
    // subtraction removes only the terminator.
    const int alphabetSize = int(sizeof(alphabet)) - 1;
    QList<QByteArray> inputs;
    // The generator has a constant seed, so each run uses the same texts and a failure can be
    // repeated.
    for (int i = 0; i < 300; ++i) {
        QByteArray text;
        // bounded() excludes its limit, so lengths run from 0 to 2047 and an empty file is
        // possible.
        const int len = int(rng.bounded(2048));
        text.reserve(len);
        for (int j = 0; j < len; ++j) {
            text.append(alphabet[rng.bounded(alphabetSize)]);
        }
        inputs << text;
    }
    // Left uninitialized because the loop below writes every byte.
    QByteArray bytes(1024 * 1024, Qt::Uninitialized);
    for (char &c : bytes) {
        c = char(rng.bounded(256));
    }
    // Gives 303 inputs in all: 300 short texts, one block of 1 MiB and the two fixtures.
    inputs << bytes << fixtureBytes("random-syntax.bin") << fixtureBytes("random-bytes.bin");

    OrvoTest::MessageCollector messages;
    for (const QByteArray &text : std::as_const(inputs)) {
        // Both modes are needed, since raw keys for other locales come up when merging and not
        // when loading.
        for (const bool merging : {false, true}) {
            const OrvoEntryMap first = parseText(text, "de_AT", expansion, merging);
            const QString problem = mapInvariantViolation(first);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            // The second parse reads another file with the same text, so it also shows that the
            // entries do not depend on the path.
            const OrvoEntryMap second = parseText(text, "de_AT", expansion, merging);
            QCOMPARE(dumpMap(second), dumpMap(first));
            // Read again on top of itself, as the defaults of a cascade.
            OrvoEntryMap layered = first;
            B backend;
            // m_counter still names the file of the second parse. Another call of parseText()
            // before this line would make the backend read a different text.
            backend.assignPath(m_dir + u"/text%1.ini"_s.arg(m_counter));
            // The locale is now de, so other lines match than in the first pass. The result is not
            // checked, as a random text may hold a line that locks the file and then gives
            // ReadImmutable.
            backend.parseFile("de", layered, B::ReadAsDefaults | B::ReadAsGlobal, merging ? OrvoConfigIniBackend::ReadForMerge : OrvoConfigIniBackend::ReadToLoad);
            // Beside the invariants nothing is compared here, since the values depend on the locks
            // in the text.
            const QString layeredProblem = mapInvariantViolation(layered);
            QVERIFY2(layeredProblem.isEmpty(), qPrintable(layeredProblem));
        }
    }
    // The collector was created before the loops, so this covers the messages of all inputs, modes
    // and layered reads together.
    for (const auto &m : messages.messages()) {
        QCOMPARE(m.type, QtWarningMsg);
        QCOMPARE(m.category, u"ofw.config.core"_s);
        // Searched anywhere in the text and not just at its start, because two of the three
        // message forms begin with a quotation mark.
        QVERIFY2(m.text.contains(QLatin1String("OrvoConfigIni: In file ")), qPrintable(m.text));
    }
}

// The guiless variant creates a QCoreApplication, so the test runs without a display. The include
// below is needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(OrvoConfigIniParseTest)

#include "orvoconfiginiparsetest.moc"
