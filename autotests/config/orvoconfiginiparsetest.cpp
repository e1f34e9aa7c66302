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

using OrvoTest::dumpMap;
using OrvoTest::mapFromDump;

namespace
{
QString fixture(const char *name)
{
    return QStringLiteral(OFW_TEST_DATA_DIR "/ini/") + QLatin1String(name);
}

QByteArray fixtureBytes(const char *name)
{
    const QByteArray bytes = OrvoTestFiles::readFile(fixture(name));
    if (bytes.isNull()) {
        qFatal("Missing fixture %s", name);
    }
    return bytes;
}

// The expected texts of the three kinds of parse warning; "@FILE@" stands for the path.
QString warn(int line, const char *text)
{
    return QStringLiteral("\"OrvoConfigIni: In file @FILE@, line %1:\" %2").arg(line).arg(QLatin1String(text));
}

QString escapeWarn(int line, char byte)
{
    return QStringLiteral("OrvoConfigIni: In file @FILE@, line %1: Invalid escape sequence: «\\%2»").arg(line).arg(QLatin1Char(byte));
}

QString hexWarn(int line, int byte, const char *escape)
{
    return QStringLiteral("\"OrvoConfigIni: In file @FILE@, line %1:\" Invalid hex character  %2  in \\x<nn>-type escape sequence \" %3 \".")
        .arg(line)
        .arg(byte)
        .arg(QLatin1String(escape));
}

QStringList withFile(QStringList list, const QString &path)
{
    for (QString &s : list) {
        s.replace(QLatin1String("@FILE@"), path);
    }
    return list;
}

using B = OrvoConfigIniBackend;
constexpr uint expansion = B::AllowExpansion;

// Resets the kiosk exception whatever way a test function leaves.
struct KioskGuard {
    explicit KioskGuard(bool on)
    {
        orvo_kiosk_exception = on;
    }
    ~KioskGuard()
    {
        orvo_kiosk_exception = false;
    }
};

// Every group in the map starts with its marker, every non-marker key is non-empty,
// and every deletion marker has a null value.
QString mapInvariantViolation(const OrvoEntryMap &map)
{
    const QString *group = nullptr;
    for (const auto &[key, entry] : map) {
        if (!group || *group != key.group) {
            if (!key.key.isNull() || key.localized || key.isDefault) {
                return QStringLiteral("group without marker: ") + OrvoTest::dumpEntry(key, entry);
            }
            group = &key.group;
        }
        if (key.key.isNull() && (!entry.value().isNull() || entry.deleted || key.localized || key.isDefault)) {
            return QStringLiteral("bad marker: ") + OrvoTest::dumpEntry(key, entry);
        }
        if (!key.key.isNull() && key.key.isEmpty()) {
            return QStringLiteral("empty key: ") + OrvoTest::dumpEntry(key, entry);
        }
        if (entry.deleted && !entry.value().isNull()) {
            return QStringLiteral("deletion marker with value: ") + OrvoTest::dumpEntry(key, entry);
        }
    }
    return QString();
}
}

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
    OrvoEntryMap parseText(const QByteArray &text, const QByteArray &locale, uint flags, bool merging, B::ReadResult *result = nullptr,
                           QString *path = nullptr);

    std::unique_ptr<OrvoTestHome> m_home;
    QString m_dir;
    int m_counter = 0;
};

void OrvoConfigIniParseTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    m_dir = m_home->root() + QStringLiteral("/parse");
    QVERIFY(QDir().mkpath(m_dir));
}

void OrvoConfigIniParseTest::cleanup()
{
    orvo_kiosk_exception = false;
}

OrvoEntryMap OrvoConfigIniParseTest::parseText(const QByteArray &text, const QByteArray &locale, uint flags, bool merging, B::ReadResult *result, QString *path)
{
    const QString file = m_dir + QStringLiteral("/text%1.ini").arg(++m_counter);
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(text) != text.size()) {
        qFatal("cannot write %s", qPrintable(file));
    }
    f.close();
    B backend;
    backend.assignPath(file);
    OrvoEntryMap map;
    const B::ReadResult r = backend.parseFile(locale, map, flags, merging);
    if (result) {
        *result = r;
    }
    if (path) {
        *path = backend.path();
    }
    return map;
}

// ---------------------------------------------------------------------------------
// One file

void OrvoConfigIniParseTest::parse_data()
{
    QTest::addColumn<QString>("file"); // a fixture, or empty to use text
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("locale");
    QTest::addColumn<uint>("flags");
    QTest::addColumn<bool>("merging");
    QTest::addColumn<bool>("kiosk");
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("warnings");

    const QByteArray enUS("en_US");
    const int ok = B::ReadOk;
    const int immutable = B::ReadImmutable;
    auto fromFixture = [&](const char *row, const char *name, const QByteArray &locale, uint flags, bool merging, bool kiosk, int result,
                           const QStringList &entries, const QStringList &warnings) {
        QTest::newRow(row) << fixture(name) << QByteArray() << locale << flags << merging << kiosk << result << entries << warnings;
    };
    auto fromText = [&](const char *row, const QByteArray &text, const QByteArray &locale, uint flags, bool merging, bool kiosk, int result,
                        const QStringList &entries, const QStringList &warnings) {
        QTest::newRow(row) << QString() << text << locale << flags << merging << kiosk << result << entries << warnings;
    };

    // --- Fixtures
    fromFixture("basic.ini", "basic.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("<default>||||"),
                 QStringLiteral("<default>|; not a comment||=semicolon|"),
                 QStringLiteral("<default>|TopKey||=top value|"),
                 QStringLiteral("General||||"),
                 QStringLiteral("General|Empty||=|"),
                 QStringLiteral("General|Hash||=#not a comment|"),
                 QStringLiteral("General|Name||=Orvo|"),
                 QStringLiteral("General|Spaced||=a value|"),
                 QStringLiteral("General|Tabbed||=tab value|"),
                 QStringLiteral("General|Url||=http://example.org/?a=b=c|"),
                 QStringLiteral("General\\x1dNested||||"),
                 QStringLiteral("General\\x1dNested|Deep||=1|"),
                 QStringLiteral("Other||||"),
                 QStringLiteral("Other|Key||=other|")},
                {});
    fromFixture("nested-groups.ini", "nested-groups.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("||||"),
                 QStringLiteral("|empty||=1|"),
                 QStringLiteral(" Spaced ||||"),
                 QStringLiteral(" Spaced |spaced||=1|"),
                 QStringLiteral("$i\\x1dGroup||||"),
                 QStringLiteral("$i\\x1dGroup|dollar||=1|"),
                 QStringLiteral("A||||"),
                 QStringLiteral("A|ax||=1|"),
                 QStringLiteral("A|stillA||=1|"),
                 QStringLiteral("A\\x1dB||||"),
                 QStringLiteral("A\\x1dB|ab||=1|"),
                 QStringLiteral("A\\x1dB|again||=1|"),
                 QStringLiteral("A\\x1dB\\x1dC||||"),
                 QStringLiteral("A\\x1dB\\x1dC|abc||=1|"),
                 QStringLiteral("Esc]aped\\x1dSub||||"),
                 QStringLiteral("Esc]aped\\x1dSub|esc||=1|"),
                 QStringLiteral("Tail||||"),
                 QStringLiteral("Tail|tail||=1|"),
                 QStringLiteral("Trimmed Only||||"),
                 QStringLiteral("Trimmed Only|trimmed||=1|")},
                {warn(5, "Invalid group header.")});
    // The entries after a lone "[$i]" belong to the empty group name and are locked
    // like the rest of the file.
    fromFixture("immutable-file.ini", "immutable-file.ini", enUS, expansion, false, false, immutable,
                {QStringLiteral("||||imm"), QStringLiteral("|before||=1|imm"), QStringLiteral("Group||||imm"), QStringLiteral("Group|key||=v|imm")}, {});
    fromFixture("immutable-file.ini with kiosk exception", "immutable-file.ini", enUS, expansion, false, true, ok,
                {QStringLiteral("||||"), QStringLiteral("|before||=1|"), QStringLiteral("Group||||"), QStringLiteral("Group|key||=v|")}, {});
    const QStringList immutableGroups = {
        QStringLiteral("Locked||||imm"),
        QStringLiteral("Locked|key||=locked|imm"),
        QStringLiteral("Locked|later||=not locked by this header|"),
        QStringLiteral("Open||||"),
        QStringLiteral("Open|both||=$HOME|imm,exp"),
        QStringLiteral("Open|fixed||=yes|imm"),
        QStringLiteral("Open|free||=1|"),
        QStringLiteral("Open\\x1d$i||||"),
        QStringLiteral("Open\\x1d$i|notoption||=1|"),
    };
    fromFixture("immutable-groups.ini", "immutable-groups.ini", enUS, expansion, false, false, ok, immutableGroups, {});
    QStringList withoutExpansion = immutableGroups;
    withoutExpansion.replace(4, QStringLiteral("Open|both||=$HOME|imm"));
    fromFixture("immutable-groups.ini without expansion", "immutable-groups.ini", enUS, 0, false, false, ok, withoutExpansion, {});
    fromFixture("immutable-groups.ini with kiosk exception", "immutable-groups.ini", enUS, expansion, false, true, ok,
                {QStringLiteral("Locked||||"),
                 QStringLiteral("Locked|key||=locked|"),
                 QStringLiteral("Locked|later||=not locked by this header|"),
                 QStringLiteral("Open||||"),
                 QStringLiteral("Open|both||=$HOME|exp"),
                 QStringLiteral("Open|fixed||=yes|"),
                 QStringLiteral("Open|free||=1|"),
                 QStringLiteral("Open\\x1d$i||||"),
                 QStringLiteral("Open\\x1d$i|notoption||=1|")},
                {});
    fromFixture("locked-empty-group.ini", "locked-empty-group.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("Empty||||imm"), QStringLiteral("Other||||"), QStringLiteral("Other|k||=v|")}, {});
    fromFixture("options.ini", "options.ini", QByteArray("de"), expansion, false, false, ok,
                {QStringLiteral("Options||||"),
                 QStringLiteral("Options|cut||=z|imm"),
                 QStringLiteral("Options|deleted|||del"),
                 QStringLiteral("Options|deletedImm|||imm,del"),
                 QStringLiteral("Options|deletedLocale|loc||del"),
                 // "[$di]" is how a locked deletion marker is written: it must read back locked.
                 QStringLiteral("Options|deletedThenI|||imm,del"),
                 QStringLiteral("Options|deletedWithValue|||del"),
                 QStringLiteral("Options|expand||=$HOME/x|exp"),
                 QStringLiteral("Options|immexp||=v|imm,exp"),
                 QStringLiteral("Options|localeAndOptions|loc|=x|imm"),
                 QStringLiteral("Options|optionsThenLocale|loc|=y|imm"),
                 QStringLiteral("Options|plain||=no options|"),
                 QStringLiteral("Options|unknown||=ignored letters|")},
                {});
    fromFixture("locales.ini pt_BR", "locales.ini", QByteArray("pt_BR"), expansion, false, false, ok,
                {QStringLiteral("Desktop Entry||||"),
                 QStringLiteral("Desktop Entry|Comment|loc|=country first|cc"),
                 QStringLiteral("Desktop Entry|Comment||=plain last|"),
                 QStringLiteral("Desktop Entry|Generic|loc|=empty locale|"),
                 QStringLiteral("Desktop Entry|Name|loc|=country|cc"),
                 QStringLiteral("Desktop Entry|Name||=plain|")},
                {});
    fromFixture("locales.ini pt_BR for merge", "locales.ini", QByteArray("pt_BR"), expansion, true, false, ok,
                {QStringLiteral("Desktop Entry||||"),
                 QStringLiteral("Desktop Entry|Comment|loc|=country first|cc"),
                 QStringLiteral("Desktop Entry|Comment||=plain last|"),
                 // Rewriting keeps the bare-language lines as they stand.
                 QStringLiteral("Desktop Entry|Comment[pt]|loc,raw|=language second|"),
                 QStringLiteral("Desktop Entry|Generic[]|loc,raw|=empty locale|"),
                 QStringLiteral("Desktop Entry|Icon[C]|loc,raw|=c locale|"),
                 QStringLiteral("Desktop Entry|Name|loc|=country|cc"),
                 QStringLiteral("Desktop Entry|Name||=plain|"),
                 QStringLiteral("Desktop Entry|Name[de]|loc,raw|=other|"),
                 QStringLiteral("Desktop Entry|Name[pt]|loc,raw|=language|"),
                 QStringLiteral("Desktop Entry|Title[en]|loc,raw|=english|"),
                 QStringLiteral("Desktop Entry|Title[en_US]|loc,raw|=american|cc")},
                {});
    fromFixture("locales.ini en_US", "locales.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("Desktop Entry||||"),
                 QStringLiteral("Desktop Entry|Comment||=plain last|"),
                 QStringLiteral("Desktop Entry|Generic|loc|=empty locale|"),
                 QStringLiteral("Desktop Entry|Icon|loc|=c locale|"),
                 QStringLiteral("Desktop Entry|Name||=plain|"),
                 QStringLiteral("Desktop Entry|Title|loc|=american|cc")},
                {});
    fromFixture("locales.ini de", "locales.ini", QByteArray("de"), expansion, false, false, ok,
                {QStringLiteral("Desktop Entry||||"),
                 QStringLiteral("Desktop Entry|Comment||=plain last|"),
                 QStringLiteral("Desktop Entry|Generic|loc|=empty locale|"),
                 QStringLiteral("Desktop Entry|Name|loc|=other|"),
                 QStringLiteral("Desktop Entry|Name||=plain|")},
                {});
    fromFixture("locales.ini C", "locales.ini", QByteArray("C"), expansion, false, false, ok,
                {QStringLiteral("Desktop Entry||||"),
                 QStringLiteral("Desktop Entry|Comment||=plain last|"),
                 QStringLiteral("Desktop Entry|Generic|loc|=empty locale|"),
                 QStringLiteral("Desktop Entry|Icon|loc|=c locale|"),
                 QStringLiteral("Desktop Entry|Name||=plain|")},
                {});
    fromFixture("escapes.ini", "escapes.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("Bad\\x5cGroup||||"),
                 QStringLiteral("Bad\\x5cGroup|k||=v|"),
                 QStringLiteral("Escapes||||"),
                 QStringLiteral("Escapes| spacekey||=v|"),
                 QStringLiteral("Escapes|backslash||=a\\x5cb|"),
                 QStringLiteral("Escapes|badhex||=x|"),
                 QStringLiteral("Escapes|badhex2||=x|"),
                 QStringLiteral("Escapes|badhexBoth||=x|"),
                 QStringLiteral("Escapes|comma||=a\\x5c,b|"),
                 QStringLiteral("Escapes|cr||=a\\x0db|"),
                 QStringLiteral("Escapes|hex||=Ab~|"),
                 QStringLiteral("Escapes|hexNul||=a\\x00b|"),
                 QStringLiteral("Escapes|hexUpper||=JJ|"),
                 QStringLiteral("Escapes|invalid||=a\\x5cb|"),
                 QStringLiteral("Escapes|k=ey||=escaped equals in key|"),
                 QStringLiteral("Escapes|lonex||=ax|"),
                 QStringLiteral("Escapes|lonex2||=ax|"),
                 QStringLiteral("Escapes|newline||=a\\x0ab|"),
                 QStringLiteral("Escapes|semicolon||=a\\x5c;b|"),
                 QStringLiteral("Escapes|space||= leading and trailing |"),
                 QStringLiteral("Escapes|tab||=a\\x09b|"),
                 QStringLiteral("Escapes|trailingBackslash||=a\\x5c|"),
                 QStringLiteral("Escapes|unescaped||=keeps  inner  spaces|")},
                {hexWarn(14, 'g', "\\x4g"), hexWarn(15, 'g', "\\xg4"), hexWarn(16, 'z', "\\xzz"), escapeWarn(17, 'q'), escapeWarn(22, 'q')});
    fromFixture("broken-entries.ini", "broken-entries.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("Broken||||"),
                 QStringLiteral("Broken|Deleted|||del"),
                 QStringLiteral("Broken|Key|||del"),
                 QStringLiteral("Broken|Key]x||=stray close is fine|"),
                 QStringLiteral("Broken|Value||=with [brackets] inside|"),
                 QStringLiteral("Broken|ok||=1|")},
                {warn(2, "Invalid entry (empty key)"),
                 warn(3, "Invalid entry (empty key)"),
                 warn(4, "Invalid entry (missing '=')"),
                 warn(5, "Invalid entry (second locale!?)"),
                 warn(6, "Invalid entry (missing ']')"),
                 warn(13, "Invalid entry (missing ']')"),
                 warn(14, "Invalid entry (missing '=')")});
    // No byte-order mark is recognised: the first line is an entry without "=".
    fromFixture("bom.ini", "bom.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("<default>||||"), QStringLiteral("<default>|key||=value|"), QStringLiteral("Real||||"), QStringLiteral("Real|k||=v|")},
                {warn(1, "Invalid entry (missing '=')")});
    // Carriage returns are dropped as the file is read as text, also inside a value.
    fromFixture("crlf.ini", "crlf.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("Group||||"),
                 QStringLiteral("Group|key||=value|"),
                 QStringLiteral("Group|other||=spaced|"),
                 QStringLiteral("Second||||"),
                 QStringLiteral("Second|k||=ab|")},
                {});
    fromFixture("nul-bytes.ini", "nul-bytes.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("Gr\\x00oup||||"),
                 QStringLiteral("Gr\\x00oup|\\x00||=nul key|"),
                 QStringLiteral("Gr\\x00oup|ke\\x00y||=va\\x00lue|"),
                 QStringLiteral("Gr\\x00oup|plain||=ok|")},
                {warn(4, "Invalid entry (missing '=')")});
    // Keys and values keep their bytes; the group name is decoded, invalid bytes
    // becoming U+FFFD.
    fromFixture("invalid-utf8.ini", "invalid-utf8.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("Gr\\xef\\xbf\\xbdoup||||"),
                 QStringLiteral("Gr\\xef\\xbf\\xbdoup|k\\xfe||=v\\xc3|"),
                 QStringLiteral("Gr\\xef\\xbf\\xbdoup|\\xc0\\xaf||=overlong|"),
                 QStringLiteral("Gr\\xef\\xbf\\xbdoup|\\xc3\\xa9||=\\xe2\\x82\\xac|")},
                {});
    fromFixture("deletions.ini", "deletions.ini", QByteArray("de"), expansion, false, false, ok,
                {QStringLiteral("Group||||"),
                 QStringLiteral("Group|gone|||del"),
                 QStringLiteral("Group|gonelocalized|loc||del"),
                 QStringLiteral("Group|keep||=1|"),
                 QStringLiteral("Group\\x1dSub||||"),
                 QStringLiteral("Group\\x1dSub|sub|||del")},
                {});
    fromFixture("reserved-groups.ini", "reserved-groups.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("$Version||||"),
                 QStringLiteral("$Version|update_info||=orvoconf.upd:v1|"),
                 QStringLiteral("<default>||||"),
                 QStringLiteral("<default>|before||=default group|"),
                 QStringLiteral("<default>|explicit||=also default|"),
                 QStringLiteral("General||||"),
                 QStringLiteral("General|x||=1|")},
                {});
    // Later lines of a key decide as if each line were applied in file order, also
    // when the keys are out of order and a group comes back later in the file.
    fromFixture("order-and-repeats.ini", "order-and-repeats.ini", QByteArray("de_AT"), expansion, false, false, ok,
                {QStringLiteral("G||||"),
                 QStringLiteral("G|Name|loc|=at|cc"),
                 QStringLiteral("G|Name||=y|"),
                 QStringLiteral("G|a||=1|"),
                 QStringLiteral("G|b||=locked|imm"),
                 QStringLiteral("G|c||=back|"),
                 QStringLiteral("G|d|||del"),
                 QStringLiteral("G|y||=new in second section|"),
                 QStringLiteral("G|z||=2|"),
                 QStringLiteral("H||||"),
                 QStringLiteral("H|q||=1|")},
                {});
    fromFixture("order-and-repeats.ini as defaults", "order-and-repeats.ini", QByteArray("de_AT"), uint(B::ReadAsDefaults), false, false, ok,
                {QStringLiteral("G||||"),
                 QStringLiteral("G|Name|loc|=at|cc"),
                 QStringLiteral("G|Name|loc,def|=at|cc"),
                 QStringLiteral("G|Name||=y|"),
                 QStringLiteral("G|Name|def|=y|"),
                 QStringLiteral("G|a||=1|"),
                 QStringLiteral("G|a|def|=1|"),
                 QStringLiteral("G|b||=locked|imm"),
                 QStringLiteral("G|b|def|=locked|imm"),
                 QStringLiteral("G|c||=back|"),
                 QStringLiteral("G|c|def|=back|"),
                 QStringLiteral("G|d|||del"),
                 QStringLiteral("G|d|def|=1|"),
                 QStringLiteral("G|y||=new in second section|"),
                 QStringLiteral("G|y|def|=new in second section|"),
                 QStringLiteral("G|z||=2|"),
                 QStringLiteral("G|z|def|=2|"),
                 QStringLiteral("H||||"),
                 QStringLiteral("H|q||=1|"),
                 QStringLiteral("H|q|def|=1|")},
                {});
    fromFixture("empty.ini", "empty.ini", enUS, expansion, false, false, ok, {}, {});
    fromFixture("comments-only.ini", "comments-only.ini", enUS, expansion, false, false, ok, {}, {});
    fromFixture("no-trailing-newline.ini", "no-trailing-newline.ini", enUS, expansion, false, false, ok,
                {QStringLiteral("G||||"), QStringLiteral("G|k||=v|")}, {});
    fromFixture("roundtrip-exceptions.ini", "roundtrip-exceptions.ini", enUS, expansion, false, false, ok,
                {QStringLiteral(" raw\\x01byte ||||"),
                 QStringLiteral(" raw\\x01byte |k||=v|"),
                 QStringLiteral(" spaced[x ||||"),
                 QStringLiteral(" spaced[x |k||=v|"),
                 QStringLiteral("$ie||||"),
                 QStringLiteral("$ie|k||=v|"),
                 QStringLiteral("Group||||"),
                 QStringLiteral("Group|#hash||=key starting with hash|"),
                 QStringLiteral("Opt\\x1d$i||||"),
                 QStringLiteral("Opt\\x1d$i|k||=v|")},
                {});

    // --- Read flags
    const QByteArray flagged("[G]\nk=v\ne[$e]=$X\nd[$d]\n");
    fromText("flags: none", flagged, enUS, 0, false, false, ok, {QStringLiteral("G||||"), QStringLiteral("G|d|||del"), QStringLiteral("G|e||=$X|"), QStringLiteral("G|k||=v|")}, {});
    fromText("flags: global", flagged, enUS, uint(B::ReadAsGlobal | B::AllowExpansion), false, false, ok,
             {QStringLiteral("G||||"), QStringLiteral("G|d|||del"), QStringLiteral("G|e||=$X|glob,exp"), QStringLiteral("G|k||=v|glob")}, {});
    // Deletion markers are stored before the global and default bits are added.
    fromText("flags: defaults", flagged, enUS, uint(B::ReadAsDefaults | B::AllowExpansion), false, false, ok,
             {QStringLiteral("G||||"),
              QStringLiteral("G|d|||del"),
              QStringLiteral("G|e||=$X|exp"),
              QStringLiteral("G|e|def|=$X|exp"),
              QStringLiteral("G|k||=v|"),
              QStringLiteral("G|k|def|=v|")},
             {});
    fromText("flags: global defaults", QByteArray("[G]\nk[de]=v\n"), QByteArray("de"), uint(B::ReadAsGlobal | B::ReadAsDefaults), false, false, ok,
             {QStringLiteral("G||||"), QStringLiteral("G|k|loc|=v|glob"), QStringLiteral("G|k|loc,def|=v|glob")}, {});

    // --- Groups
    fromText("header [A][B]", QByteArray("[A][B]\nk=v\n"), enUS, 0, false, false, ok, {QStringLiteral("A\\x1dB||||"), QStringLiteral("A\\x1dB|k||=v|")}, {});
    fromText("header [A]x[B]", QByteArray("[A]x[B]\nk=v\n"), enUS, 0, false, false, ok, {QStringLiteral("A||||"), QStringLiteral("A|k||=v|")}, {});
    fromText("header [A keeps previous group", QByteArray("k=0\n[A\nk=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=v|")}, {warn(2, "Invalid group header.")});
    fromText("header [A][B without close keeps previous group", QByteArray("[G]\n[A][B\nk=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("G||||"), QStringLiteral("G|k||=v|")}, {warn(2, "Invalid group header.")});
    fromText("header [$i] not at the end is a name", QByteArray("[$i][H]\nk=v\n[A][$i]x\nk=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("$i\\x1dH||||"), QStringLiteral("$i\\x1dH|k||=v|"), QStringLiteral("A\\x1d$i||||"), QStringLiteral("A\\x1d$i|k||=v|")}, {});
    fromText("header [Group][$i] with trailing space locks", QByteArray("[G][$i]   \nk=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("G||||imm"), QStringLiteral("G|k||=v|imm")}, {});
    fromText("header segment spaces kept", QByteArray("[ a ][ b\\s ]\nk=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral(" a \\x1db ||||"), QStringLiteral(" a \\x1db |k||=v|")}, {});
    fromText("file option after entries", QByteArray("a=1\n[$i]\nb=2\n"), enUS, 0, false, false, immutable,
             {QStringLiteral("||||imm"), QStringLiteral("|b||=2|imm"), QStringLiteral("<default>||||"), QStringLiteral("<default>|a||=1|")}, {});
    fromText("file option locks later groups only", QByteArray("[A]\na=1\n[$i]\n[B]\nb=1\n"), enUS, 0, false, false, immutable,
             {QStringLiteral("||||imm"), QStringLiteral("A||||"), QStringLiteral("A|a||=1|"), QStringLiteral("B||||imm"), QStringLiteral("B|b||=1|imm")}, {});
    fromText("kiosk exception: nothing locks", QByteArray("[$i]\n[G][$i]\nk[$i]=v\nl[$ie]=w\n"), enUS, expansion, false, true, ok,
             {QStringLiteral("G||||"), QStringLiteral("G|k||=v|"), QStringLiteral("G|l||=w|exp")}, {});
    fromText("without kiosk exception the same locks", QByteArray("[$i]\n[G][$i]\nk[$i]=v\nl[$ie]=w\n"), enUS, expansion, false, false, immutable,
             {QStringLiteral("||||imm"), QStringLiteral("G||||imm"), QStringLiteral("G|k||=v|imm"), QStringLiteral("G|l||=w|imm,exp")}, {});

    // --- Entries
    fromText("empty value is not null", QByteArray("k=\nl = \n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=|"), QStringLiteral("<default>|l||=|")}, {});
    fromText("trimming", QByteArray(" \t Key \t=  a value \t \r\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|Key||=a value|")}, {});
    fromText("escaped spaces survive", QByteArray("k= \\s a \\s \n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=  a  |")}, {});
    fromText("first equals sign splits", QByteArray("a=b=c\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|a||=b=c|")}, {});
    fromText("keys are case-sensitive", QByteArray("[G]\nKey=1\nkey=2\n[g]\nkey=3\n"), enUS, 0, false, false, ok,
             {QStringLiteral("G||||"), QStringLiteral("G|Key||=1|"), QStringLiteral("G|key||=2|"), QStringLiteral("g||||"), QStringLiteral("g|key||=3|")}, {});
    fromText("later line wins", QByteArray("k=1\nk=2\n"), enUS, 0, false, false, ok, {QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=2|")}, {});
    fromText("locked entry keeps first value", QByteArray("k[$i]=1\nk=2\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=1|imm")}, {});
    fromText("deletion then value", QByteArray("k[$d]\nk=2\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=2|")}, {});
    fromText("escaped key", QByteArray("\\x5bk\\x5d\\s=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|[k] ||=v|")}, {});
    fromText("escape warning in key", QByteArray("\n\nk\\y=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|k\\x5c||=v|")}, {escapeWarn(3, 'y')});
    fromText("line numbers count blank and comment lines", QByteArray("\n\n# c\n   \n[bad\n#\nalso bad\n"), enUS, 0, false, false, ok, {},
             {warn(5, "Invalid group header."), warn(7, "Invalid entry (missing '=')")});
    fromText("localized line before plain line", QByteArray("Name[de]=x\nName=y\n"), QByteArray("de"), 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|Name|loc|=x|"), QStringLiteral("<default>|Name||=y|")}, {});
    fromText("country locale wins either order", QByteArray("A[de_AT]=at\nA[de]=de\nB[de]=de\nB[de_AT]=at\n"), QByteArray("de_AT"), 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|A|loc|=at|cc"), QStringLiteral("<default>|B|loc|=at|cc")}, {});
    fromText("foreign locale raw key keeps escapes", QByteArray("K\\x41[fr]=v\\x41\n"), QByteArray("de"), 0, true, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|K\\x5cx41[fr]|loc,raw|=vA|")}, {});
    fromText("foreign locale skipped", QByteArray("K[fr]=v\n"), QByteArray("de"), 0, false, false, ok, {}, {});
    fromText("deletion for a foreign locale skipped", QByteArray("K[fr][$d]\n"), QByteArray("de"), 0, false, false, ok, {}, {});
    fromText("deletion for a foreign locale kept for merge", QByteArray("K[fr][$d]\n"), QByteArray("de"), 0, true, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|K[fr]|loc,raw||del")}, {});
    fromText("language value kept for merge", QByteArray("K[de]=lang\nK[de_AT]=country\nK=plain\n"), QByteArray("de_AT"), 0, true, false, ok,
             {QStringLiteral("<default>||||"),
              QStringLiteral("<default>|K|loc|=country|cc"),
              QStringLiteral("<default>|K||=plain|"),
              QStringLiteral("<default>|K[de]|loc,raw|=lang|")},
             {});
    fromText("C locale counts only for en_US", QByteArray("K[C]=v\n"), QByteArray("en_GB"), 0, false, false, ok, {}, {});
    fromText("C prefix counts for en_US", QByteArray("K[Cx]=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|K|loc|=v|")}, {});
    fromText("BOM before a key", QByteArray("\xef\xbb\xbfkey=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|\\xef\\xbb\\xbfkey||=v|")}, {});
    // Only line feeds separate lines.
    fromText("carriage returns only", QByteArray("[G]\rk=v\r"), enUS, 0, false, false, ok, {}, {});
    fromText("vertical tab and form feed are not whitespace", QByteArray("\x0bk\x0c=v\n"), enUS, 0, false, false, ok,
             {QStringLiteral("<default>||||"), QStringLiteral("<default>|\\x0bk\\x0c||=v|")}, {});
}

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

    const KioskGuard guard(kiosk);
    OrvoTest::MessageCollector messages;
    B::ReadResult r;
    QString path;
    OrvoEntryMap map;
    if (file.isEmpty()) {
        map = parseText(text, locale, flags, merging, &r, &path);
    } else {
        B backend;
        backend.assignPath(file);
        path = backend.path();
        r = backend.parseFile(locale, map, flags, merging);
    }
    QCOMPARE(dumpMap(map), entries);
    QCOMPARE(int(r), result);
    QCOMPARE(messages.warningTexts("ofw.config.core"), withFile(warnings, path));
    // Entries read from files are never dirty.
    for (const auto &entry : map) {
        QVERIFY(!entry.second.dirty);
    }
}

// ---------------------------------------------------------------------------------
// A file read after another one

void OrvoConfigIniParseTest::laterFiles_data()
{
    QTest::addColumn<QByteArray>("first");
    QTest::addColumn<uint>("firstFlags");
    QTest::addColumn<QByteArray>("second");
    QTest::addColumn<uint>("secondFlags");
    QTest::addColumn<bool>("kiosk");
    QTest::addColumn<QStringList>("entries");

    const uint defaults = B::ReadAsDefaults | B::AllowExpansion;
    const QByteArray system = fixtureBytes("system-locks.ini");
    const QByteArray user = fixtureBytes("user-overrides.ini");

    QTest::newRow("user file over locking system file") << system << defaults << user << expansion << false
                                                        << QStringList{QStringLiteral("Locked||||imm"),
                                                                       QStringLiteral("Locked|key||=system|imm"),
                                                                       QStringLiteral("Locked|key|def|=system|imm"),
                                                                       QStringLiteral("Open||||"),
                                                                       QStringLiteral("Open|added||=user|"),
                                                                       QStringLiteral("Open|fixed||=system|imm"),
                                                                       QStringLiteral("Open|fixed|def|=system|imm"),
                                                                       QStringLiteral("Open|free||=user|"),
                                                                       QStringLiteral("Open|free|def|=system|")};
    QTest::newRow("second system file over locking system file") << system << defaults << user << defaults << false
                                                                 << QStringList{QStringLiteral("Locked||||imm"),
                                                                                QStringLiteral("Locked|key||=system|imm"),
                                                                                QStringLiteral("Locked|key|def|=system|imm"),
                                                                                QStringLiteral("Open||||"),
                                                                                QStringLiteral("Open|added||=user|"),
                                                                                QStringLiteral("Open|added|def|=user|"),
                                                                                QStringLiteral("Open|fixed||=system|imm"),
                                                                                QStringLiteral("Open|fixed|def|=system|imm"),
                                                                                QStringLiteral("Open|free||=user|"),
                                                                                QStringLiteral("Open|free|def|=user|")};
    QTest::newRow("kiosk exception") << system << defaults << user << expansion << true
                                     << QStringList{QStringLiteral("Locked||||"),
                                                    QStringLiteral("Locked|key||=user|"),
                                                    QStringLiteral("Locked|key|def|=system|"),
                                                    QStringLiteral("Locked|new||=user|"),
                                                    QStringLiteral("Open||||"),
                                                    QStringLiteral("Open|added||=user|"),
                                                    QStringLiteral("Open|fixed||=user|"),
                                                    QStringLiteral("Open|fixed|def|=system|"),
                                                    QStringLiteral("Open|free||=user|"),
                                                    QStringLiteral("Open|free|def|=system|")};

    // An entry that the locking file set without locking it: a user file cannot reach
    // it (the group is skipped), a further defaults file can.
    const QByteArray lockedGroup("[Locked][$i]\nkey=locked\n[Locked]\nlater=open\n");
    const QByteArray changes("[Locked]\nlater=changed\nkey=changed\n");
    QTest::newRow("locked group skipped in user file") << lockedGroup << defaults << changes << expansion << false
                                                       << QStringList{QStringLiteral("Locked||||imm"),
                                                                      QStringLiteral("Locked|key||=locked|imm"),
                                                                      QStringLiteral("Locked|key|def|=locked|imm"),
                                                                      QStringLiteral("Locked|later||=open|"),
                                                                      QStringLiteral("Locked|later|def|=open|")};
    QTest::newRow("locked group read in defaults file") << lockedGroup << defaults << changes << defaults << false
                                                        << QStringList{QStringLiteral("Locked||||imm"),
                                                                       QStringLiteral("Locked|key||=locked|imm"),
                                                                       QStringLiteral("Locked|key|def|=locked|imm"),
                                                                       QStringLiteral("Locked|later||=changed|"),
                                                                       QStringLiteral("Locked|later|def|=changed|")};
    QTest::newRow("locked key keeps first value") << QByteArray("[G]\nk[$i]=first\n") << expansion << QByteArray("[G]\nk=second\nnew=1\n") << expansion
                                                  << false
                                                  << QStringList{QStringLiteral("G||||"), QStringLiteral("G|k||=first|imm"), QStringLiteral("G|new||=1|")};
    QTest::newRow("lock locks only what its own file set") << QByteArray("[G]\na=1\n") << expansion << QByteArray("[G][$i]\nb=2\n") << expansion << false
                                                           << QStringList{QStringLiteral("G||||imm"), QStringLiteral("G|a||=1|"), QStringLiteral("G|b||=2|imm")};
    QTest::newRow("user's global file over system global file")
        << QByteArray("[G]\nk=sys\n") << uint(B::ReadAsGlobal | B::ReadAsDefaults) << QByteArray("[G]\nk=user\n") << uint(B::ReadAsGlobal) << false
        << QStringList{QStringLiteral("G||||"), QStringLiteral("G|k||=user|glob"), QStringLiteral("G|k|def|=sys|glob")};
    QTest::newRow("own file over global file") << QByteArray("[G]\nk=global\n") << uint(B::ReadAsGlobal) << QByteArray("[G]\nk=own\n") << 0u << false
                                               << QStringList{QStringLiteral("G||||"), QStringLiteral("G|k||=own|shadow")};
}

void OrvoConfigIniParseTest::laterFiles()
{
    QFETCH(QByteArray, first);
    QFETCH(uint, firstFlags);
    QFETCH(QByteArray, second);
    QFETCH(uint, secondFlags);
    QFETCH(bool, kiosk);
    QFETCH(QStringList, entries);

    const KioskGuard guard(kiosk);
    const QString firstPath = m_dir + QStringLiteral("/first.ini");
    const QString secondPath = m_dir + QStringLiteral("/second.ini");
    for (const auto &[path, bytes] : {std::pair{firstPath, first}, std::pair{secondPath, second}}) {
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
    }
    OrvoEntryMap map;
    B a;
    a.assignPath(firstPath);
    QCOMPARE(a.parseFile("en_US", map, firstFlags, false), B::ReadOk);
    B b;
    b.assignPath(secondPath);
    QCOMPARE(b.parseFile("en_US", map, secondFlags, false), B::ReadOk);
    QCOMPARE(dumpMap(map), entries);
}

// ---------------------------------------------------------------------------------
// Results and failures

void OrvoConfigIniParseTest::results()
{
    OrvoEntryMap map;
    {
        B noPath;
        QCOMPARE(noPath.parseFile("en_US", map, expansion, false), B::ReadOk);
        QVERIFY(map.empty());
    }
    {
        B missing;
        missing.assignPath(m_dir + QStringLiteral("/does-not-exist.ini"));
        QCOMPARE(missing.parseFile("en_US", map, expansion, false), B::ReadOk);
        QVERIFY(map.empty());
    }
    {
        B missingDir;
        missingDir.assignPath(m_dir + QStringLiteral("/no/such/dir/file.ini"));
        QCOMPARE(missingDir.parseFile("en_US", map, expansion, false), B::ReadOk);
        QVERIFY(map.empty());
    }
    {
        // Root can read any file, but nobody can read a directory as a file.
        const QString dir = m_dir + QStringLiteral("/a-directory");
        QVERIFY(QDir().mkpath(dir));
        B unreadable;
        unreadable.assignPath(dir);
        QCOMPARE(unreadable.parseFile("en_US", map, expansion, false), B::ReadOpenError);
        QVERIFY(map.empty());
    }
    {
        B::ReadResult r;
        parseText("[$i]\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadImmutable);
        parseText("[G]\nk=v\n[$i]\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadImmutable);
        parseText("[G][$i]\nk[$i]=v\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadOk);
        parseText("# [$i]\n [$i] \n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadImmutable);
        parseText("[$i]x\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadOk);
        const KioskGuard guard(true);
        parseText("[$i]\n", "en_US", expansion, false, &r);
        QCOMPARE(r, B::ReadOk);
    }
}

void OrvoConfigIniParseTest::openErrorLeavesMapUnchanged()
{
    const QString dir = m_dir + QStringLiteral("/another-directory");
    QVERIFY(QDir().mkpath(dir));
    const QStringList before = {QStringLiteral("G||||imm"), QStringLiteral("G|k||=v|dirty")};
    OrvoEntryMap map = mapFromDump(before);
    B backend;
    backend.assignPath(dir);
    QCOMPARE(backend.parseFile("en_US", map, B::ReadAsGlobal | B::ReadAsDefaults, true), B::ReadOpenError);
    QCOMPARE(dumpMap(map), before);

    // A file parsed into a map that already holds entries adds to them.
    B file;
    const QString path = m_dir + QStringLiteral("/adds.ini");
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("[H]\nk=w\n");
    f.close();
    file.assignPath(path);
    QCOMPARE(file.parseFile("en_US", map, 0, false), B::ReadOk);
    QCOMPARE(dumpMap(map), QStringList({QStringLiteral("G||||imm"), QStringLiteral("G|k||=v|dirty"), QStringLiteral("H||||"), QStringLiteral("H|k||=w|")}));
}

void OrvoConfigIniParseTest::warningTexts()
{
    // The three message forms written out in full, so that a change of the helpers
    // above cannot hide a change of the format.
    OrvoTest::MessageCollector messages;
    QString path;
    parseText("k=\\x4g\n[G\nk=a\\qb\n", "en_US", 0, false, nullptr, &path);
    const QList<OrvoTest::LoggedMessage> logged = messages.messages();
    QCOMPARE(logged.size(), 3);
    for (const auto &m : logged) {
        QCOMPARE(m.type, QtWarningMsg);
        QCOMPARE(m.category, QStringLiteral("ofw.config.core"));
    }
    QCOMPARE(logged.at(0).text,
             QLatin1String("\"OrvoConfigIni: In file ") + path
                 + QLatin1String(", line 1:\" Invalid hex character  103  in \\x<nn>-type escape sequence \" \\x4g \"."));
    QCOMPARE(logged.at(1).text, QLatin1String("\"OrvoConfigIni: In file ") + path + QLatin1String(", line 2:\" Invalid group header."));
    QCOMPARE(logged.at(2).text, QLatin1String("OrvoConfigIni: In file ") + path + QString::fromUtf8(", line 3: Invalid escape sequence: \xc2\xab\\q\xc2\xbb"));
    QCOMPARE(B::warningPrefix(QStringLiteral("/x/y"), 42), QStringLiteral("OrvoConfigIni: In file /x/y, line 42:"));
}

void OrvoConfigIniParseTest::sharedStorage()
{
    // Identical keys and values of one file share one stored array.
    const OrvoEntryMap map = parseText("[A]\nkey=same value\n[B]\nkey=same value\n", "de", 0, true);
    const auto a = map.findExact(OrvoEntryKeyView{u"A", "key", false, false});
    const auto b = map.findExact(OrvoEntryKeyView{u"B", "key", false, false});
    QVERIFY(a != map.end() && b != map.end());
    QCOMPARE(a->second.value(), QByteArray("same value"));
    QVERIFY(a->second.value().constData() == b->second.value().constData());
    QVERIFY(a->first.key.constData() == b->first.key.constData());
}

// ---------------------------------------------------------------------------------
// Hostile input

void OrvoConfigIniParseTest::longLines_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<QStringList>("warnings");

    const qsizetype size = 20 * 1024 * 1024;
    QByteArray value = QByteArray("[G]\nk=") + QByteArray(size, 'x') + QByteArray("\nafter=1\n");
    QTest::newRow("20 MB value") << value << QStringList{QStringLiteral("G||||"), QStringLiteral("G|after||=1|"), QStringLiteral("G|k||=<long>|")}
                                 << QStringList();
    QTest::newRow("20 MB of [") << (QByteArray(size, '[') + QByteArray("\nafter=1\n"))
                                << QStringList{QStringLiteral("<default>||||"), QStringLiteral("<default>|after||=1|")}
                                << QStringList{warn(1, "Invalid group header.")};
    QByteArray brackets("k");
    for (int i = 0; i < size / 3; ++i) {
        brackets.append("[$]", 3);
    }
    brackets.append("=v\n");
    QTest::newRow("20 MB of option brackets") << brackets << QStringList{QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=v|")}
                                              << QStringList();
    QByteArray locales("k");
    for (int i = 0; i < size / 4; ++i) {
        locales.append("[x]]", 4);
    }
    locales.append("=v\n");
    QTest::newRow("20 MB of locale brackets") << locales << QStringList() << QStringList{warn(1, "Invalid entry (second locale!?)")};
    QByteArray segments;
    for (int i = 0; i < size / 3; ++i) {
        segments.append("[a]", 3);
    }
    segments.append("\nk=v\n");
    QTest::newRow("20 MB of group segments") << segments << QStringList{QStringLiteral("<group>||||"), QStringLiteral("<group>|k||=v|")} << QStringList();
    QTest::newRow("20 MB of backslashes") << (QByteArray("k=") + QByteArray(size, '\\') + QByteArray("\n"))
                                          << QStringList{QStringLiteral("<default>||||"), QStringLiteral("<default>|k||=<long>|")} << QStringList();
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
    QCOMPARE(messages.warningTexts("ofw.config.core"), withFile(warnings, path));
    // Long keys, values and group names are checked by size instead of being printed.
    QStringList dump;
    for (const auto &[key, entry] : map) {
        OrvoEntryKey k = key;
        OrvoEntry e = entry;
        if (k.group.size() > 1000) {
            QCOMPARE(k.group.size(), qsizetype(20 * 1024 * 1024 / 3 * 2 - 1));
            k.group = QStringLiteral("<group>");
        }
        if (e.value().size() > 1000) {
            // A run of backslashes halves; an odd last one stays.
            QVERIFY(e.value() == QByteArray(20 * 1024 * 1024, 'x') || e.value() == QByteArray(10 * 1024 * 1024, '\\'));
            e.setValue("<long>");
        }
        dump << OrvoTest::dumpEntry(k, e);
    }
    QCOMPARE(dump, entries);
}

void OrvoConfigIniParseTest::randomInput()
{
    // Random files made mostly of the format's own syntax, and plain random bytes: the
    // parse must neither crash nor leave a malformed map, must log nothing but
    // parse warnings, and must be repeatable.
    QRandomGenerator rng(0x0fc0ffee);
    static const char alphabet[] = "[]$=\\xide#\n\n\n \t\r\0\xc3\xa9\xff" "abcAB01_,;";
    const int alphabetSize = int(sizeof(alphabet)) - 1;
    QList<QByteArray> inputs;
    for (int i = 0; i < 300; ++i) {
        QByteArray text;
        const int len = int(rng.bounded(2048));
        text.reserve(len);
        for (int j = 0; j < len; ++j) {
            text.append(alphabet[rng.bounded(alphabetSize)]);
        }
        inputs << text;
    }
    QByteArray bytes(1024 * 1024, Qt::Uninitialized);
    for (char &c : bytes) {
        c = char(rng.bounded(256));
    }
    inputs << bytes << fixtureBytes("random-syntax.bin") << fixtureBytes("random-bytes.bin");

    OrvoTest::MessageCollector messages;
    for (const QByteArray &text : std::as_const(inputs)) {
        for (const bool merging : {false, true}) {
            const OrvoEntryMap first = parseText(text, "de_AT", expansion, merging);
            const QString problem = mapInvariantViolation(first);
            QVERIFY2(problem.isEmpty(), qPrintable(problem));
            const OrvoEntryMap second = parseText(text, "de_AT", expansion, merging);
            QCOMPARE(dumpMap(second), dumpMap(first));
            // Read again on top of itself, as the defaults of a cascade.
            OrvoEntryMap layered = first;
            B backend;
            backend.assignPath(m_dir + QStringLiteral("/text%1.ini").arg(m_counter));
            backend.parseFile("de", layered, B::ReadAsDefaults | B::ReadAsGlobal, merging);
            const QString layeredProblem = mapInvariantViolation(layered);
            QVERIFY2(layeredProblem.isEmpty(), qPrintable(layeredProblem));
        }
    }
    for (const auto &m : messages.messages()) {
        QCOMPARE(m.type, QtWarningMsg);
        QCOMPARE(m.category, QStringLiteral("ofw.config.core"));
        QVERIFY2(m.text.contains(QLatin1String("OrvoConfigIni: In file ")), qPrintable(m.text));
    }
}

QTEST_GUILESS_MAIN(OrvoConfigIniParseTest)

#include "orvoconfiginiparsetest.moc"
