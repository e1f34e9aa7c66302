// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * ofw-config-benchmark: the configuration store against QSettings (IniFormat) and
 * GLib's GKeyFile, on the same generated INI files.
 *
 * Modes:
 *   ofw-config-benchmark [--data-dir DIR] [Google Benchmark flags]
 *       runs the timed benchmarks; without --data-dir the files are generated into a
 *       temporary directory first
 *   ofw-config-benchmark --generate DIR
 *       writes entries-50.ini, entries-10000.ini, entries-100000.ini and
 *       entries-1000000.ini into DIR
 *   ofw-config-benchmark --generate-app-start DIR
 *       writes the files of an application start into DIR (orvobenchprocesses.cpp)
 *   ofw-config-benchmark --app-start none|orvo|qsettings|gkeyfile|gkeyfile-cascade[-running] DIR
 *       one application start on those files; prints main_us (main() to the last value
 *       read), work_us (the opens and reads alone) and found (values found of 200)
 *   ofw-config-benchmark --app-start-rounds N DIR
 *   ofw-config-benchmark --fresh-parse-rounds N FILE
 *       start this program N times per reader, in turn, for --app-start or
 *       --parse-once, and print the spread of whole-process and in-process times and
 *       of their ratios as key=value lines
 *   ofw-config-benchmark --peak-rss none|orvo|qsettings|gkeyfile FILE
 *       loads FILE once and prints "peak_rss_kb=N" (getrusage ru_maxrss)
 *   ofw-config-benchmark --parse-once orvo|qsettings|gkeyfile FILE
 *       parses FILE once inside ofwbench_parse_<name>, for
 *       valgrind --tool=callgrind --collect-atstart=no --toggle-collect=ofwbench_parse_<name>,
 *       and prints main_us and work_us (the parse alone)
 *   ofw-config-benchmark --report EXTRAS.txt RESULTS.json...
 *       prints the comparison table (Markdown): the medians over all runs in the
 *       Google Benchmark JSON files, and the key=value lines of the other modes
 *
 * Every mode but the application start runs with its own temporary HOME and XDG
 * directories and with QStandardPaths test mode on, so nothing of the real home is read
 * or written; the application start reads the directory it is given, as its home.
 * scripts/run-benchmarks.sh drives all of this.
 */

#include "orvobenchprocesses.h"
#include "testhome.h"
#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigini_p.h"
#include "orvoentrymap_p.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QMap>
#include <QSettings>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <glib.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

namespace
{
// keyName() builds its names from ten first words and ten second words, so a group can hold 100
// distinct keys at most. A larger value would index past KeyFirst. constructOrvo() and
// pairLookup() also divide an entry count by this number to get the number of groups.
constexpr int KeysPerGroup = 100;
// The order matters: pairScaling() takes index 0 as the small file and index 2 as the large one,
// and registerBenchmarks() picks its parse runs by index. Each value is a multiple of
// KeysPerGroup, so that the generated file holds exactly that many entries.
constexpr int Sizes[] = {10000, 100000, 1000000};
// Has to be one of Sizes, because generateAll() writes files only for those sizes and for
// SmallSaveSize, and main() checks that the files of Sizes exist before the benchmarks start.
constexpr int LookupSize = 100000;
constexpr int SaveSize = 100000;
// A typical application's own file, for the small save.
constexpr int SmallSaveSize = 50;
// Both values also appear in Sizes, since the openers copy the data file of that size into place
// as the global file. The target table looks at the first one only.
constexpr int GlobalsSizes[] = {10000, 100000};
// Opens in one series: the first is reported by itself, and the other 99 are reduced to their
// median by timeOpens().
constexpr int SharedOpens = 100;

// The locale every reader runs in; the generated files carry "[de]" variants.
const char *const BenchLocale = "de_DE";

using Clock = BenchClock;

// Reads the steady clock, so a change of the system time during a run can't distort or reverse a
// measured span.
double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// --- The temporary home ----------------------------------------------------------

// The tests' temporary home, plus what the peers need to read the same way.
class BenchHome : public OrvoTestHome
{
public:
    BenchHome()
    {
        // Set in the constructor, so it holds before main() creates the application object or
        // opens a config. The application start sets the same variable for itself, as it runs
        // without this home.
        qputenv("ORVO_SKIP_ORVORC", "1");
        // GLib picks its languages from here; "de" matches the files' "[de]" lines as
        // the de_DE locale does for the other two readers.
        qputenv("LANGUAGE", "de");
    }
    QString path() const
    {
        return root();
    }
};

// --- The generated files ---------------------------------------------------------

// A fixed-seed generator, so that every run (and every callgrind count) sees the same files.
class Rng
{
public:
    // The seed fixes the whole sequence: two generators with the same seed return the same numbers
    // in the same order.
    explicit Rng(quint64 seed)
        : m_state(seed)
    {
    }
    // A linear congruential step whose unsigned product wraps modulo 2^64 by design. The low bits
    // of such a generator repeat after short periods, so the result is taken from the top:
    // shifting by 33 leaves 31 bits, a number below 2^31.
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    // Returns 0 to n - 1; n must not be 0. The remainder favours small numbers very slightly,
    // which does not matter for test data.
    quint32 below(quint32 n)
    {
        return next() % n;
    }

private:
    // Advanced by each draw. A draw added or removed in valueOf() or phrase() therefore changes
    // every value that follows in the file, and with it the figures measured on it.
    quint64 m_state;
};

// The tens digit of a key's position picks the word here and the units digit picks it from
// KeySecond: position 23 gives "Window" and "Height", so "WindowHeight".
const char *const KeyFirst[10] = {"Show", "Recent", "Window", "Default", "Auto", "Max", "Font", "Icon", "Last", "Use"};
const char *const KeySecond[10] = {"Toolbar", "Files", "Width", "Height", "Color", "Path", "Size", "Mode", "Count", "Name"};
const char *const GroupPrefix[8] = {"General", "MainWindow", "Plugin", "Toolbar", "Session", "Network", "Editor", "Colors"};
// Lower-case words for phrases. Callers of phrase() pass the length of the array by hand, so a
// change of the count here has to be repeated in valueOf().
const char *const Words[32] = {"open",     "recent", "files",   "on",       "start", "show",    "the",     "main",     "toolbar", "when",  "idle",
                               "save",     "all",    "windows", "before",   "quit",  "use",     "system",  "colours",  "for",     "icons", "check",
                               "spelling", "while",  "typing",  "remember", "last",  "session", "confirm", "deletion", "of",      "items"};
// Several of these words hold characters outside ASCII, so the "[de]" lines make the readers
// handle multi-byte text.
const char *const GermanWords[12] = {
    "Öffnen", "Datei", "Fenster", "Größe", "Schließen", "Einstellungen", "beim", "Start", "zuletzt", "benutzte", "Sitzung", "wiederherstellen"};

// The kinds of value a generated file mixes. kindOf() fixes the kind by position, lookupKeys()
// filters by it, and valueOf() needs a case for each.
enum class Kind { Int, Bool, Rgb, Path, Phrase, Escaped, Localized };

// What the key at position i of every group holds. Position 19 of every twenty is the
// "[de]" variant of the phrase at position 18.
Kind kindOf(int i)
{
    // The pattern repeats every twenty positions: 0 to 4 are ints, 5 to 7 bools, 8 and 9 colours,
    // 10 to 12 paths, 17 escaped text, 19 the localized variant, and 13 to 16 and 18 plain
    // phrases. A group of 100 keys thus has 25 ints and 5 localized lines.
    const int m = i % 20;
    if (m < 5) {
        return Kind::Int;
    }
    if (m < 8) {
        return Kind::Bool;
    }
    if (m < 10) {
        return Kind::Rgb;
    }
    if (m < 13) {
        return Kind::Path;
    }
    if (m == 17) {
        return Kind::Escaped;
    }
    if (m == 19) {
        return Kind::Localized;
    }
    return Kind::Phrase;
}

// Takes positions 0 to 99. A localized position borrows the name of the one before it: position 19
// calls keyName(18), which gives "RecentCount", and returns "RecentCount[de]". The recursion ends
// after one step, because the position before a localized one is a phrase.
QByteArray keyName(int i)
{
    if (kindOf(i) == Kind::Localized) {
        return keyName(i - 1) + "[de]";
    }
    return QByteArray(KeyFirst[i / 10]) + KeySecond[i % 10];
}

// The prefixes repeat every eight groups, so it is the number that makes a name unique. Group 9
// becomes "MainWindow-000009". Both the file writer and the lookups call this, which keeps their
// names the same.
QByteArray groupName(int g)
{
    return QByteArray(GroupPrefix[g % 8]) + '-' + QByteArray::number(g).rightJustified(6, '0');
}

QByteArray phrase(Rng &rng, const char *const *words, int wordCount)
{
    QByteArray out;
    // below(5) gives 0 to 4, so a phrase has two to six words, and the same word may occur more
    // than once.
    const int n = 2 + int(rng.below(5));
    for (int w = 0; w < n; ++w) {
        if (w > 0) {
            out += ' ';
        }
        out += words[rng.below(quint32(wordCount))];
    }
    // Only an ASCII letter is raised to upper case, by its distance from 'a'. The first byte of a
    // word such as "Öffnen" lies outside the range and stays as it is, so a multi-byte character
    // is not damaged.
    if (!out.isEmpty() && out.at(0) >= 'a' && out.at(0) <= 'z') {
        out[0] = char(out.at(0) - 'a' + 'A');
    }
    return out;
}

// Draws from rng as often as the kind needs, once for a bool and three times for a colour. The
// values of a file thus depend on the order in which writeDataFile() asks for them.
QByteArray valueOf(Kind kind, Rng &rng, const QByteArray &home)
{
    switch (kind) {
    case Kind::Int:
        // The range is -1000 to 198999, so a small share of the ints is negative and the number of
        // digits varies.
        return QByteArray::number(int(rng.below(200000)) - 1000);
    case Kind::Bool:
        return rng.below(2) ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case Kind::Rgb:
        return QByteArray::number(rng.below(256)) + ',' + QByteArray::number(rng.below(256)) + ',' + QByteArray::number(rng.below(256));
    case Kind::Path:
        // home is passed in so that the paths look like those of the current user; here it is the
        // home directory that was set when the file was generated.
        return home + "/Documents/Project-" + QByteArray::number(rng.below(500)) + "/notes-" + QByteArray::number(rng.below(10000)) + ".txt";
    case Kind::Phrase:
        return phrase(rng, Words, 32);
    case Kind::Escaped:
        // Leading space, tab, newline and a backslash, in the file's escape syntax.
        return "\\s" + phrase(rng, Words, 32) + "\\tcolumn\\nsecond line C:\\\\Temp";
    case Kind::Localized:
        return phrase(rng, GermanWords, 12);
    }
    // Reached only by a value outside the enumeration, since every Kind returns inside the switch.
    return QByteArray();
}

// A file smaller than one group is one group of that many keys.
int groupCount(int entries)
{
    // 10000 entries give 100 groups. For 50 the division gives 0, which the lower bound turns into
    // one group.
    return std::max(1, entries / KeysPerGroup);
}

int keysInGroup(int entries)
{
    // The partner of groupCount(): the product of both is the number of entries only when entries
    // is at most 100 or a multiple of 100. 250 would give two groups of 100 and lose 50 entries,
    // and expectedMapSize() would no longer match.
    return std::min(KeysPerGroup, entries);
}

// The one place that knows the file names. The --generate mode writes under them and a later run
// with --data-dir looks for the same names, so both have to come from here.
QString dataFileName(const QString &dir, int entries)
{
    return dir + QStringLiteral("/entries-%1.ini").arg(entries);
}

bool writeDataFile(const QString &path, int entries)
{
    // Adding the size gives every file a sequence of its own, while a second run for the same size
    // repeats it exactly.
    Rng rng(0x0f5eed + quint64(entries));
    const QByteArray home = QFile::encodeName(QDir::homePath());
    QByteArray out;
    // An estimate of 40 bytes an entry, about 40 MB for the largest file. It spares most of the
    // reallocations while the text grows; a wrong guess costs time, not correctness.
    out.reserve(qsizetype(entries) * 40);
    // No comment line: QSettings reports "#" lines as a format error.
    const int groups = groupCount(entries);
    // Every group has the same keys, so the names are built once and reused for each group; only
    // the values differ from group to group.
    QList<QByteArray> keys;
    for (int i = 0; i < keysInGroup(entries); ++i) {
        keys.append(keyName(i));
    }
    for (int g = 0; g < groups; ++g) {
        out += '\n';
        out += '[' + groupName(g) + "]\n";
        for (int i = 0; i < keys.size(); ++i) {
            out += keys.at(i);
            out += '=';
            out += valueOf(kindOf(i), rng, home);
            out += '\n';
        }
    }
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        return false;
    }
    // A short write counts as a failure, because a truncated file would make the readers look
    // faster than they are.
    return file.write(out) == out.size();
}

bool generateAll(const QString &dir)
{
    // The result is not looked at: if the directory can't be made, opening the first file fails
    // below and is reported there.
    QDir().mkpath(dir);
    std::vector<int> sizes(std::begin(Sizes), std::end(Sizes));
    // Added here and not to Sizes, because Sizes also decides which parse and lookup benchmarks
    // and table rows exist.
    sizes.push_back(SmallSaveSize);
    for (const int entries : sizes) {
        if (!writeDataFile(dataFileName(dir, entries), entries)) {
            std::fprintf(stderr, "ofw-config-benchmark: cannot write %s\n", qPrintable(dataFileName(dir, entries)));
            return false;
        }
    }
    return true;
}

// The keys every lookup benchmark reads: the distinct keys of a group (the "[de]"
// variants are reached through their plain key), in file order.
struct LookupKeys {
    // The 95 names of a group that carry no language suffix, in file order. The last one is
    // position 98, "UseCount", which the shared-globals probe relies on.
    QList<QByteArray> all;
    // The 25 int keys, a subset of the list above. saveKey() takes its key from here by index.
    QList<QByteArray> ints;
};

const LookupKeys &lookupKeys()
{
    // A function-local static is built once, on first use, even when threads meet here; the
    // openers call this from their measuring threads. The returned reference stays valid until the
    // program ends.
    static const LookupKeys keys = [] {
        LookupKeys k;
        for (int i = 0; i < KeysPerGroup; ++i) {
            if (kindOf(i) == Kind::Localized) {
                continue;
            }
            k.all.append(keyName(i));
            if (kindOf(i) == Kind::Int) {
                k.ints.append(keyName(i));
            }
        }
        return k;
    }();
    return keys;
}

// Set by main() before any benchmark runs, either from --data-dir or to a directory below the
// temporary home. Empty means that no directory was given and the files have yet to be generated.
QString g_dataDir;

QString dataFile(int entries)
{
    return dataFileName(g_dataDir, entries);
}

// A private copy of a data file, for benchmarks that write.
QString freshCopy(int entries, const QString &name)
{
    // QFile::copy() refuses to overwrite an existing file, so a copy left by an earlier run in the
    // same data directory has to go first.
    const QString copy = g_dataDir + QLatin1Char('/') + name;
    QFile::remove(copy);
    QFile::copy(dataFile(entries), copy);
    // A copy takes over the permissions of its source. Without this, a data directory with
    // read-only files would give copies that the save benchmarks can't write.
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

// --- Parsing ---------------------------------------------------------------------

// Entries plus one group marker per group: what a parse of a generated file must hold.
size_t expectedMapSize(int entries)
{
    // For 10000 entries the map must hold 10100 items. The "[de]" lines count as entries of their
    // own here, next to the plain key they belong to.
    return size_t(entries) + size_t(groupCount(entries));
}

void parseOrvo(benchmark::State &state, int entries)
{
    // The backend is made once and only parseFile() repeats, so that its set-up and the path
    // assignment stay out of the timing. The map is new in each iteration, as a load into a filled
    // map would be different work.
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> backend(new OrvoConfigIniBackend);
    backend->assignPath(dataFile(entries));
    const QByteArray locale(BenchLocale);
    for (auto _ : state) {
        auto map = std::make_unique<OrvoEntryMap>();
        backend->parseFile(locale, *map, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
        // The size check and the destruction of the map happen while the clock stands still. The
        // reset has to come before ResumeTiming(); otherwise freeing all entries would be counted
        // as parsing.
        state.PauseTiming();
        const bool complete = map->size() == expectedMapSize(entries);
        map.reset();
        state.ResumeTiming();
        if (!complete) {
            // SkipWithError() only marks the run as failed. A range-based benchmark loop goes on
            // unless it is left explicitly, hence the break after it, here and in the other
            // benchmarks.
            state.SkipWithError("the parse did not yield every entry");
            break;
        }
    }
    // Results::perItem() divides the time of an iteration by this counter to get the cost per
    // entry, so the name must match the one used in the report.
    state.counters["entries"] = entries;
}

// Measures the whole OrvoConfig constructor on the files that parseOrvo() reads through the bare
// backend; the report divides the one by the other to show what the layers above the parser cost.
void constructOrvo(benchmark::State &state, int entries)
{
    const QString path = dataFile(entries);
    for (auto _ : state) {
        auto config = std::make_unique<OrvoConfig>(path, OrvoConfig::SingleFile);
        state.PauseTiming();
        // Compares the number of groups, 1000 for 100000 entries. The plain division works for
        // sizes of at least one full group; for 50 entries it would expect 0 groups although the
        // file has one.
        const bool loaded = config->groupList().size() == entries / KeysPerGroup;
        config.reset();
        state.ResumeTiming();
        if (!loaded) {
            state.SkipWithError("the config did not load every group");
            break;
        }
    }
    state.counters["entries"] = entries;
}

void parseQSettings(benchmark::State &state, int entries)
{
    const QString path = dataFile(entries);
    for (auto _ : state) {
        auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
        // Asking for all keys is part of the measured work: QSettings leaves sections of an INI
        // file unparsed until they are needed, so the constructor alone would not show the cost of
        // a parse.
        QStringList keys = settings->allKeys();
        state.PauseTiming();
        // QSettings has no group markers in its list and treats "Name[de]" as an ordinary key, so
        // the count is the plain number of entries.
        const bool complete = keys.size() == entries;
        // The list and the settings object are released during the pause, as the map is in
        // parseOrvo().
        keys = QStringList();
        settings.reset();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("QSettings did not yield every key");
            break;
        }
    }
    state.counters["entries"] = entries;
}

void parseGKeyFile(benchmark::State &state, int entries)
{
    const QByteArray path = QFile::encodeName(dataFile(entries));
    for (auto _ : state) {
        GKeyFile *file = g_key_file_new();
        GError *error = nullptr;
        // With no flags GLib keeps only the translations for the current languages. The "[de]"
        // lines are kept because BenchHome puts "de" into LANGUAGE, so this reader does not get
        // away with less work.
        const bool ok = g_key_file_load_from_file(file, path.constData(), G_KEY_FILE_NONE, &error);
        state.PauseTiming();
        g_key_file_free(file);
        // GLib sets the error only when the load fails, and then the caller owns it.
        if (error) {
            g_error_free(error);
        }
        state.ResumeTiming();
        if (!ok) {
            state.SkipWithError("GKeyFile could not load the file");
            break;
        }
    }
    state.counters["entries"] = entries;
}

// --- Lookups ---------------------------------------------------------------------

// Every group of a generated file, as the peers name them.
QList<QByteArray> groupNames(int entries)
{
    QList<QByteArray> names;
    for (int g = 0; g < groupCount(entries); ++g) {
        names.append(groupName(g));
    }
    return names;
}

void lookupOrvo(benchmark::State &state, int entries, bool asInt)
{
    // Declared before the groups, which are built on its address, so it is destroyed after them.
    const OrvoConfig config(dataFile(entries), OrvoConfig::SingleFile);
    std::vector<OrvoConfigGroup> groups;
    for (const QByteArray &name : groupNames(entries)) {
        // The group objects exist before the timing starts; the loop below measures readEntry()
        // and not the creation of groups.
        groups.emplace_back(&config, QString::fromUtf8(name));
    }
    const QList<QByteArray> &keys = asInt ? lookupKeys().ints : lookupKeys().all;
    for (const OrvoConfigGroup &group : groups) {
        for (const QByteArray &key : keys) {
            // A missing key would make readEntry() return the default, which could be quicker than
            // a real lookup and would go unnoticed. Checking each key once beforehand rules that
            // out, and also touches all entries before the clock starts.
            if (!group.hasKey(key.constData())) {
                state.SkipWithError("a key is missing");
                return;
            }
        }
    }
    for (auto _ : state) {
        if (asInt) {
            for (const OrvoConfigGroup &group : groups) {
                for (const QByteArray &key : keys) {
                    // The int default selects the overload that converts the stored text to a
                    // number, so the conversion is part of the figure. DoNotOptimize keeps the
                    // compiler from dropping a read whose result is not used.
                    benchmark::DoNotOptimize(group.readEntry(key.constData(), 0));
                }
            }
        } else {
            for (const OrvoConfigGroup &group : groups) {
                for (const QByteArray &key : keys) {
                    const QString value = group.readEntry(key.constData(), QString());
                    benchmark::DoNotOptimize(value.constData());
                }
            }
        }
    }
    // One iteration reads every key of every group. For the 100k file that is 1000 groups times 95
    // keys, 95000 string lookups, or 25000 for ints. The report divides by this counter to get the
    // time per key.
    state.counters["keys"] = double(groups.size() * size_t(keys.size()));
}

void lookupQSettings(benchmark::State &state, int entries, bool asInt)
{
    QSettings settings(dataFile(entries), QSettings::IniFormat);
    // The "group/key" names are joined in advance, so that the loop times the lookup and not the
    // building of strings.
    QStringList fullKeys;
    const QList<QByteArray> &keys = asInt ? lookupKeys().ints : lookupKeys().all;
    for (const QByteArray &name : groupNames(entries)) {
        const QString group = QString::fromUtf8(name) + QLatin1Char('/');
        for (const QByteArray &key : keys) {
            fullKeys.append(group + QString::fromUtf8(key));
        }
    }
    for (const QString &key : std::as_const(fullKeys)) {
        // Guards against misses, and makes QSettings parse the sections before the timed loop,
        // where the first access to each would otherwise pay for it.
        if (!settings.contains(key)) {
            state.SkipWithError("a key is missing");
            return;
        }
    }
    for (auto _ : state) {
        if (asInt) {
            for (const QString &key : std::as_const(fullKeys)) {
                // value() returns a QVariant holding the text, and toInt() converts it; both steps
                // count, as they do for the int overload of readEntry().
                benchmark::DoNotOptimize(settings.value(key).toInt());
            }
        } else {
            for (const QString &key : std::as_const(fullKeys)) {
                const QVariant value = settings.value(key);
                benchmark::DoNotOptimize(value.constData());
            }
        }
    }
    state.counters["keys"] = double(fullKeys.size());
}

void lookupGKeyFile(benchmark::State &state, int entries, bool asInt)
{
    GKeyFile *file = g_key_file_new();
    if (!g_key_file_load_from_file(file, QFile::encodeName(dataFile(entries)).constData(), G_KEY_FILE_NONE, nullptr)) {
        // The loader reports failure without releasing the object, so each way out of this
        // function has to free it.
        g_key_file_free(file);
        state.SkipWithError("GKeyFile could not load the file");
        return;
    }
    const QList<QByteArray> groups = groupNames(entries);
    const QList<QByteArray> &keys = asInt ? lookupKeys().ints : lookupKeys().all;
    for (auto _ : state) {
        if (asInt) {
            for (const QByteArray &group : groups) {
                for (const QByteArray &key : keys) {
                    benchmark::DoNotOptimize(g_key_file_get_integer(file, group.constData(), key.constData(), nullptr));
                }
            }
        } else {
            for (const QByteArray &group : groups) {
                for (const QByteArray &key : keys) {
                    // Returns a newly allocated copy of the raw value, which the caller frees. The
                    // allocation and the release both stay inside the timing, because no caller of
                    // this function can avoid them.
                    gchar *value = g_key_file_get_value(file, group.constData(), key.constData(), nullptr);
                    benchmark::DoNotOptimize(value);
                    g_free(value);
                }
            }
        }
    }
    g_key_file_free(file);
    state.counters["keys"] = double(groups.size() * keys.size());
}

// --- Saving ----------------------------------------------------------------------

// The key every save benchmark changes: an int key of a group in the middle of the file.
QByteArray saveGroup(int entries)
{
    // For 100000 entries this is group 500 of 1000, "Session-000500". For 50 entries the index is
    // 1 / 2 = 0, the only group there is.
    return groupName(groupCount(entries) / 2);
}
QByteArray saveKey()
{
    // The fourth int key is position 3, "ShowHeight". The position is below 50, so the key also
    // exists in the small file, and each save replaces a value and adds no line.
    return lookupKeys().ints.at(3);
}

void saveOrvo(benchmark::State &state, int entries)
{
    const QString path = freshCopy(entries, QStringLiteral("save-orvo-%1.ini").arg(entries));
    {
        // The inner scope destroys the group and the config before the file is checked, so that
        // anything still written at their end is part of what the check reads.
        OrvoConfig config(path, OrvoConfig::SingleFile);
        OrvoConfigGroup group(&config, QString::fromUtf8(saveGroup(entries)));
        const QByteArray key = saveKey();
        int round = 0;
        for (auto _ : state) {
            // The counter makes each value differ from the one before. Writing the same value
            // again could leave sync() with nothing to save, and the loop would time an empty
            // call.
            group.writeEntry(key.constData(), QString::number(++round));
            if (!config.sync()) {
                state.SkipWithError("sync() failed");
                break;
            }
        }
    }
    // What was saved must still be the whole file.
    OrvoEntryMap check;
    // The check parses the file with a fresh backend and does not ask the config, whose memory
    // would hold the entries even if the file had lost them.
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> backend(new OrvoConfigIniBackend);
    backend->assignPath(path);
    backend->parseFile(QByteArray(BenchLocale), check, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
    // The saves only change an existing key, so the count must be that of the untouched file. The
    // check runs after the loop and is not timed.
    if (check.size() != expectedMapSize(entries)) {
        state.SkipWithError("the saved file lost entries");
    }
    state.counters["entries"] = entries;
}

void saveQSettings(benchmark::State &state, int entries)
{
    const QString path = freshCopy(entries, QStringLiteral("save-qsettings-%1.ini").arg(entries));
    QSettings settings(path, QSettings::IniFormat);
    const QString key = QString::fromUtf8(saveGroup(entries) + '/' + saveKey());
    int round = 0;
    for (auto _ : state) {
        // A new value each time, so that every sync() finds a change to write.
        settings.setValue(key, ++round);
        settings.sync();
        // sync() returns nothing, so a failed write shows only in the status.
        if (settings.status() != QSettings::NoError) {
            state.SkipWithError("QSettings::sync() failed");
            break;
        }
    }
    state.counters["entries"] = entries;
}

void saveGKeyFile(benchmark::State &state, int entries)
{
    const QByteArray path = QFile::encodeName(freshCopy(entries, QStringLiteral("save-gkeyfile-%1.ini").arg(entries)));
    GKeyFile *file = g_key_file_new();
    // Without these two flags the load would drop comments and the lines of other languages, and
    // the save would then write a smaller file than it read, with less work than the other readers
    // have.
    const auto flags = GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
    if (!g_key_file_load_from_file(file, path.constData(), flags, nullptr)) {
        g_key_file_free(file);
        state.SkipWithError("GKeyFile could not load the file");
        return;
    }
    const QByteArray group = saveGroup(entries);
    const QByteArray key = saveKey();
    int round = 0;
    for (auto _ : state) {
        g_key_file_set_value(file, group.constData(), key.constData(), QByteArray::number(++round).constData());
        GError *error = nullptr;
        // Writes the whole key file out again for the one changed value. On failure the error
        // belongs to this code and is freed before the loop is left.
        if (!g_key_file_save_to_file(file, path.constData(), &error)) {
            if (error) {
                g_error_free(error);
            }
            state.SkipWithError("g_key_file_save_to_file failed");
            break;
        }
    }
    g_key_file_free(file);
    state.counters["entries"] = entries;
}

// The least a durable save can do: write a new file, flush its data, rename it over
// the old one and flush the directory, so that the rename survives a power cut.
bool durableReplace(const QByteArray &path, const QByteArray &dir, const QByteArray &contents)
{
    // The new file lies next to the old one, because rename() can replace a file in one step only
    // within the same file system.
    const QByteArray temporary = path + ".new";
    // O_TRUNC clears a leftover from an interrupted run, which would otherwise stay behind the new
    // contents if it was longer.
    const int fd = ::open(temporary.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        return false;
    }
    bool ok = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    // The call stands before "&& ok" here and in the next line, so that it runs even after an
    // earlier failure; the descriptor is thus closed in every case while the first failure is
    // remembered.
    ok = ::fdatasync(fd) == 0 && ok;
    ok = ::close(fd) == 0 && ok;
    // Here ok comes first on purpose: the old file is replaced only if the new one was written,
    // flushed and closed without an error. Otherwise the old contents stay in place.
    ok = ok && ::rename(temporary.constData(), path.constData()) == 0;
    const int dirFd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // The rename changes the directory, not the file, so it is the directory that has to be
    // flushed. The open is checked first, since fsync() needs a valid descriptor.
    ok = dirFd >= 0 && ::fsync(dirFd) == 0 && ok;
    if (dirFd >= 0) {
        ::close(dirFd);
    }
    return ok;
}

// The lower bound for the save benchmarks: it writes the same bytes again each time, with no
// parsing, merging or formatting. The report divides the small save by it to show what the store
// adds to the bare disk work.
void saveFloor(benchmark::State &state, int entries)
{
    const QString copy = freshCopy(entries, QStringLiteral("save-floor-%1.ini").arg(entries));
    QFile file(copy);
    if (!file.open(QIODevice::ReadOnly)) {
        state.SkipWithError("cannot read the file");
        return;
    }
    // Read once before the loop, so that the timed part has only the write to do.
    const QByteArray contents = file.readAll();
    file.close();
    const QByteArray path = QFile::encodeName(copy);
    const QByteArray dir = QFile::encodeName(QFileInfo(copy).absolutePath());
    for (auto _ : state) {
        if (!durableReplace(path, dir, contents)) {
            state.SkipWithError("the bare write failed");
            break;
        }
    }
    state.counters["entries"] = entries;
}

// --- Shared global files ---------------------------------------------------------

// Opens SharedOpens configs in a new thread (whose caches start empty) while a global
// file of a given size exists: the first open parses it, the later ones find it in the
// cache. An opener returns false when what it opened did not see the global file.
struct OpenSeries {
    // One time in microseconds per series: the open that has to parse the global file.
    std::vector<double> first;
    // One value per series too: the median of that series' remaining opens, which an occasional
    // slow open hardly moves.
    std::vector<double> later;
};

// An opener supplies a Kept type that holds what was opened, open() for the i-th config and
// sawGlobals() for the check. sharedGlobalsSeries() also needs prepare(), called once, and
// beforeSeries(), called before each series. Returns false without recording anything when the
// check fails.
template<typename Opener>
bool timeOpens(OpenSeries &series, Opener &opener)
{
    std::vector<double> times;
    bool sawGlobals = true;
    // The lambda works on local variables by reference, which is sound because join() below waits
    // for it. kept lives inside the thread, so all configs stay open through the series and are
    // destroyed in the thread that made them.
    std::thread thread([&] {
        typename Opener::Kept kept;
        for (int i = 0; i < SharedOpens; ++i) {
            const auto start = Clock::now();
            opener.open(kept, i);
            times.push_back(secondsSince(start) * 1e6);
        }
        // Called after the last open, so it does not enter any of the recorded times. It does
        // enter the iteration time of the benchmark, which is why the report uses the counters for
        // these runs.
        sawGlobals = opener.sawGlobals(kept);
    });
    thread.join();
    if (!sawGlobals) {
        return false;
    }
    series.first.push_back(times.front());
    // Skips the first open and leaves the 99 later ones. It needs at least one open, which
    // SharedOpens provides.
    std::vector<double> rest(times.begin() + 1, times.end());
    series.later.push_back(spreadOf(rest).median);
    return true;
}

template<typename Opener>
void sharedGlobalsSeries(benchmark::State &state, Opener &opener, int entries)
{
    if (!opener.prepare(entries)) {
        state.SkipWithError("cannot create the global file");
        return;
    }
    OpenSeries series;
    for (auto _ : state) {
        state.PauseTiming();
        // Preparing a directory or a file copy for the series is not part of an open, so it
        // happens while the clock is paused.
        opener.beforeSeries();
        state.ResumeTiming();
        if (!timeOpens(series, opener)) {
            state.SkipWithError("a config did not see the global file");
            break;
        }
        // The thread's malloc arena goes to the next thread with the freed configs in
        // its free lists; without this the next first open would pay for sorting them.
        state.PauseTiming();
        // Placed after timeOpens(), when the thread has ended and its configs are freed, so that
        // there is memory to hand back.
        malloc_trim(0);
        state.ResumeTiming();
    }
    // Averages over the series of this run; for the later opens that is a mean of medians. With no
    // completed series it gives NaN, which the report leaves out of its medians.
    auto mean = [](const std::vector<double> &v) {
        double sum = 0;
        for (const double x : v) {
            sum += x;
        }
        return v.empty() ? std::nan("") : sum / double(v.size());
    };
    state.counters["first_us"] = mean(series.first);
    state.counters["later_us"] = mean(series.later);
    state.counters["entries"] = entries;
}

// The probe every opener reads: the last key of the global file's last group.
QString probeGroup(int entries)
{
    // For 10000 entries this is group 99, "Toolbar-000099". Finding a key at the very end shows
    // that the file was read to its end and not just opened.
    return QString::fromUtf8(groupName(groupCount(entries) - 1));
}

// The opener for OrvoConfig. Each series gets an empty cache simply by running in a new thread, so
// the global file can stay in place for all of them.
struct OrvoOpener {
    using Kept = std::vector<std::unique_ptr<OrvoConfig>>;
    // Set by prepare() and read by sawGlobals() in the measuring thread, which starts only after
    // prepare() has returned.
    QString probe;
    bool prepare(int entries)
    {
        const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
        QDir().mkpath(configDir);
        const QString globals = configDir + QStringLiteral("/orvoglobals");
        // As in freshCopy(), the copy would fail if a global file of the size measured before were
        // still there.
        QFile::remove(globals);
        if (!QFile::copy(dataFile(entries), globals)) {
            return false;
        }
        probe = probeGroup(entries);
        // One open in a thread of its own first: what the process sets up once (standard
        // paths, locale, the file in the page cache) is not part of any thread's first open.
        std::thread([] {
            OrvoConfig warmUp(QStringLiteral("sharedbenchwarmuprc"), OrvoConfig::WithGlobals);
        }).join();
        malloc_trim(0);
        return true;
    }
    // Required by sharedGlobalsSeries(), but with nothing to do.
    void beforeSeries()
    {
    }
    void open(Kept &kept, int i)
    {
        // A different name for each open makes each one a config of its own, as when an
        // application opens several; what they have in common is the global file.
        kept.push_back(std::make_unique<OrvoConfig>(QStringLiteral("sharedbench%1rc").arg(i), OrvoConfig::WithGlobals));
    }
    bool sawGlobals(const Kept &kept) const
    {
        const QByteArray key = lookupKeys().all.constLast();
        // Every config of the series must find the probe, not just the first, so that a later open
        // can't look fast by leaving the global file out.
        return std::all_of(kept.begin(), kept.end(), [&](const std::unique_ptr<OrvoConfig> &config) {
            return OrvoConfigGroup(config.get(), probe).hasKey(key.constData());
        });
    }
};

// QSettings' counterpart of a global file is the organization's file, its fallback
// for every application of the organization. QSettings keeps parsed files in a cache
// of the process, so every series gets a directory of its own, with its own copy, for
// its first open to be one.
struct QSettingsOpener {
    using Kept = std::vector<std::unique_ptr<QSettings>>;
    int entries = 0;
    // Counts the directories handed out by this opener. prepare() takes number 0, so the measured
    // series begin with 1.
    int series = 0;
    QString probe;
    bool prepare(int n)
    {
        entries = n;
        // QSettings addresses a key as "group/key", so the probe is the full path and not the
        // group alone.
        probe = probeGroup(n) + QLatin1Char('/') + QString::fromUtf8(lookupKeys().all.constLast());
        // Warms up QSettings' own set-up, and checks that the copy works.
        beforeSeries();
        QSettings warmUp(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("sharedbench"), QStringLiteral("warmup"));
        // The warm-up application has no settings of its own, so the probe can only come from the
        // organization's file. A failed copy or a wrong path therefore shows here and ends the
        // benchmark before it measures anything.
        return warmUp.contains(probe);
    }
    void beforeSeries()
    {
        const QString dir = g_dataDir + QStringLiteral("/qsettings-globals-%1/%2").arg(entries).arg(series++);
        QDir().mkpath(dir);
        // A data directory given by --data-dir may hold the copies of an earlier run, and
        // QFile::copy() would not replace them.
        QFile::remove(dir + QStringLiteral("/sharedbench.ini"));
        QFile::copy(dataFile(entries), dir + QStringLiteral("/sharedbench.ini"));
        // Applies to QSettings objects created from now on, so it has to come before the series
        // opens its first one.
        QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir);
    }
    void open(Kept &kept, int i)
    {
        kept.push_back(std::make_unique<QSettings>(QSettings::IniFormat,
                                                   QSettings::UserScope,
                                                   QStringLiteral("sharedbench"),
                                                   QStringLiteral("sharedbench%1rc").arg(i)));
    }
    bool sawGlobals(const Kept &kept) const
    {
        // contains() also looks into the organization's fallback file, which is where the probe
        // lives.
        return std::all_of(kept.begin(), kept.end(), [this](const std::unique_ptr<QSettings> &settings) {
            return settings->contains(probe);
        });
    }
};

void sharedGlobalsOrvo(benchmark::State &state, int entries)
{
    OrvoOpener opener;
    sharedGlobalsSeries(state, opener, entries);
}

void sharedGlobalsQSettings(benchmark::State &state, int entries)
{
    QSettingsOpener opener;
    sharedGlobalsSeries(state, opener, entries);
}

// --- Paired measurements ----------------------------------------------------------
//
// The targets are ratios. On a busy machine two benchmarks run one after the other see
// different loads, so each ratio is also measured in one process, the two sides
// alternating iteration by iteration.

double timeParseOrvo(const QString &path, size_t *entries = nullptr)
{
    // Creating the backend and the map lies before the start of the clock, and both are destroyed
    // after the time was taken, so the result is the parse alone.
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> backend(new OrvoConfigIniBackend);
    backend->assignPath(path);
    auto map = std::make_unique<OrvoEntryMap>();
    const auto start = Clock::now();
    backend->parseFile(QByteArray(BenchLocale), *map, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
    const double t = secondsSince(start);
    if (entries) {
        *entries = map->size();
    }
    return t;
}

double timeConstructOrvo(const QString &path)
{
    const auto start = Clock::now();
    auto config = std::make_unique<OrvoConfig>(path, OrvoConfig::SingleFile);
    // The time is computed before the local config is destroyed, so tearing it down is not
    // counted.
    return secondsSince(start);
}

double timeParseQSettings(const QString &path)
{
    const auto start = Clock::now();
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // Inside the timed span for the reason given in parseQSettings(): the keys force the parse of
    // the sections.
    QStringList keys = settings->allKeys();
    const double t = secondsSince(start);
    benchmark::DoNotOptimize(keys.size());
    return t;
}

double timeParseGKeyFile(const QString &path)
{
    // The path is converted before the clock starts, since the conversion is a need of this caller
    // and not of the parser.
    const QByteArray native = QFile::encodeName(path);
    GKeyFile *file = g_key_file_new();
    const auto start = Clock::now();
    g_key_file_load_from_file(file, native.constData(), G_KEY_FILE_NONE, nullptr);
    const double t = secondsSince(start);
    g_key_file_free(file);
    return t;
}

// Our parse against both peers, in turn.
void pairParse(benchmark::State &state)
{
    const QString path = dataFile(SaveSize);
    double ours = 0;
    double qsettings = 0;
    double gkeyfile = 0;
    int round = 0;
    for (auto _ : state) {
        double t[3] = {0, 0, 0};
        // Each side goes first in turn.
        for (int k = 0; k < 3; ++k) {
            // Rotates the order: round 0 runs 0, 1, 2, round 1 runs 1, 2, 0 and round 2 runs 2, 0,
            // 1. Over the six registered iterations each side leads twice, so that what one leaves
            // in the caches burdens all of them equally.
            switch ((round + k) % 3) {
            case 0:
                t[0] = timeParseOrvo(path);
                break;
            case 1:
                t[1] = timeParseQSettings(path);
                break;
            default:
                t[2] = timeParseGKeyFile(path);
                break;
            }
        }
        ++round;
        ours += t[0];
        qsettings += t[1];
        gkeyfile += t[2];
        // The pair benchmarks are registered with UseManualTime(), so the library counts what is
        // passed here. The figure that matters is the ratio in the counters.
        state.SetIterationTime(t[0] + t[1] + t[2]);
    }
    // A ratio of sums and not a mean of ratios: a single round with a slow peer then can't
    // dominate the result. Below 1 means that our side took less time.
    state.counters["ratio_qsettings"] = ours / qsettings;
    state.counters["ratio_gkeyfile"] = ours / gkeyfile;
}

// OrvoConfig construction against the bare parse of the same file.
void pairConstruct(benchmark::State &state)
{
    const QString path = dataFile(LookupSize);
    double construct = 0;
    double parse = 0;
    int round = 0;
    for (auto _ : state) {
        // The construction runs before the parse in even rounds and after it in odd ones. The call
        // that is left out contributes 0, so a + c is the one construction of the round.
        const bool constructFirst = round++ % 2 == 0;
        const double a = constructFirst ? timeConstructOrvo(path) : 0;
        const double b = timeParseOrvo(path);
        const double c = constructFirst ? 0 : timeConstructOrvo(path);
        construct += a + c;
        parse += b;
        state.SetIterationTime(a + b + c);
    }
    state.counters["ratio"] = construct / parse;
}

// A one-key save of the 100k file against a bare parse of that file.
void pairSave(benchmark::State &state)
{
    const QString path = freshCopy(SaveSize, QStringLiteral("pair-save-orvo.ini"));
    OrvoConfig config(path, OrvoConfig::SingleFile);
    OrvoConfigGroup group(&config, QString::fromUtf8(saveGroup(SaveSize)));
    const QByteArray key = saveKey();
    double save = 0;
    double parse = 0;
    int round = 0;
    for (auto _ : state) {
        // The clock covers writeEntry() and sync() together, as a caller who changes one key pays
        // for both.
        const auto start = Clock::now();
        group.writeEntry(key.constData(), QString::number(++round));
        const bool ok = config.sync();
        const double a = secondsSince(start);
        const double b = timeParseOrvo(path);
        // A round with a failed save is dropped before its times are added, so the sums hold only
        // complete pairs.
        if (!ok) {
            state.SkipWithError("sync() failed");
            break;
        }
        save += a;
        parse += b;
        state.SetIterationTime(a + b);
    }
    state.counters["ratio"] = save / parse;
}

// String lookups of every key, ours against QSettings::value.
void pairLookup(benchmark::State &state)
{
    const OrvoConfig config(dataFile(LookupSize), OrvoConfig::SingleFile);
    QSettings settings(dataFile(LookupSize), QSettings::IniFormat);
    std::vector<OrvoConfigGroup> groups;
    QStringList fullKeys;
    const QList<QByteArray> &keys = lookupKeys().all;
    for (int g = 0; g < LookupSize / KeysPerGroup; ++g) {
        const QString name = QString::fromUtf8(groupName(g));
        // Groups and full keys are filled in the same order, so both timed loops below visit the
        // same 95000 keys in the same sequence.
        groups.emplace_back(&config, name);
        for (const QByteArray &key : keys) {
            fullKeys.append(name + QLatin1Char('/') + QString::fromUtf8(key));
        }
    }
    // Has QSettings parse the file before the timing, so that its first round consists of lookups
    // like all others.
    settings.allKeys();
    double ours = 0;
    double peer = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        for (const OrvoConfigGroup &group : groups) {
            for (const QByteArray &key : keys) {
                const QString value = group.readEntry(key.constData(), QString());
                benchmark::DoNotOptimize(value.constData());
            }
        }
        const double a = secondsSince(start);
        start = Clock::now();
        for (const QString &key : std::as_const(fullKeys)) {
            const QVariant value = settings.value(key);
            benchmark::DoNotOptimize(value.constData());
        }
        const double b = secondsSince(start);
        ours += a;
        peer += b;
        state.SetIterationTime(a + b);
    }
    state.counters["ratio"] = ours / peer;
}

// The parse cost per entry of the 1M file against that of the 10k file, for as many
// entries of each.
void pairScaling(benchmark::State &state)
{
    const QString large = dataFile(Sizes[2]);
    const QString small = dataFile(Sizes[0]);
    // 1000000 / 10000 = 100 parses of the small file, so both sides handle a million entries. A
    // ratio of 1 means that the cost per entry does not grow with the file.
    const int smallRuns = Sizes[2] / Sizes[0];
    double largeTime = 0;
    double smallTime = 0;
    for (auto _ : state) {
        const double a = timeParseOrvo(large);
        double b = 0;
        for (int i = 0; i < smallRuns; ++i) {
            b += timeParseOrvo(small);
        }
        largeTime += a;
        smallTime += b;
        state.SetIterationTime(a + b);
    }
    state.counters["ratio"] = largeTime / smallTime;
}

// The names have the form operation/reader/size and are a contract with the report:
// Results::load() keeps just the first three parts, and the print functions look the figures up by
// the same text. A name changed here alone leaves its cells empty there.
void registerBenchmarks()
{
    using benchmark::RegisterBenchmark;
    // The 1M parses come last: what they leave in the heap would slow down what follows.
    auto ms = [](benchmark::internal::Benchmark *b) {
        // Wall-clock time and not CPU time: saves spend much of theirs waiting for the disk, and
        // the shared-globals runs do their work in another thread.
        return b->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    auto registerParses = [&ms](int entries) {
        const std::string n = std::to_string(entries);
        ms(RegisterBenchmark(("parse/orvo/" + n).c_str(), parseOrvo, entries));
        ms(RegisterBenchmark(("parse/qsettings/" + n).c_str(), parseQSettings, entries));
        ms(RegisterBenchmark(("parse/gkeyfile/" + n).c_str(), parseGKeyFile, entries));
    };
    registerParses(Sizes[0]);
    registerParses(Sizes[1]);
    const std::string l = std::to_string(LookupSize);
    ms(RegisterBenchmark(("construct/orvo/" + l).c_str(), constructOrvo, LookupSize));
    // The string lookups at every size, the int lookups at one.
    for (const int entries : Sizes) {
        const std::string n = std::to_string(entries);
        ms(RegisterBenchmark(("lookup-string/orvo/" + n).c_str(), lookupOrvo, entries, false));
        ms(RegisterBenchmark(("lookup-string/qsettings/" + n).c_str(), lookupQSettings, entries, false));
        ms(RegisterBenchmark(("lookup-string/gkeyfile/" + n).c_str(), lookupGKeyFile, entries, false));
    }
    ms(RegisterBenchmark(("lookup-int/orvo/" + l).c_str(), lookupOrvo, LookupSize, true));
    ms(RegisterBenchmark(("lookup-int/qsettings/" + l).c_str(), lookupQSettings, LookupSize, true));
    ms(RegisterBenchmark(("lookup-int/gkeyfile/" + l).c_str(), lookupGKeyFile, LookupSize, true));
    for (const int entries : {SaveSize, SmallSaveSize}) {
        const std::string n = std::to_string(entries);
        ms(RegisterBenchmark(("save/orvo/" + n).c_str(), saveOrvo, entries));
        ms(RegisterBenchmark(("save/qsettings/" + n).c_str(), saveQSettings, entries));
        ms(RegisterBenchmark(("save/gkeyfile/" + n).c_str(), saveGKeyFile, entries));
    }
    // Registered for the small size only, where the disk work makes up most of a save and a
    // comparison with the bare write tells something.
    ms(RegisterBenchmark(("save/floor/" + std::to_string(SmallSaveSize)).c_str(), saveFloor, SmallSaveSize));
    for (const int entries : GlobalsSizes) {
        const std::string n = std::to_string(entries);
        // The number of iterations is fixed, because one iteration is already a series of 100
        // opens and needs no automatic repetition.
        ms(RegisterBenchmark(("shared-globals/orvo/" + n).c_str(), sharedGlobalsOrvo, entries))->Iterations(3);
        ms(RegisterBenchmark(("shared-globals/qsettings/" + n).c_str(), sharedGlobalsQSettings, entries))->Iterations(3);
    }
    registerParses(Sizes[2]);
    // Few iterations, fixed by hand, as each one parses or saves large files on all sides; the six
    // here let each of the three parsers go first twice.
    RegisterBenchmark("pair/parse/100000", pairParse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
    RegisterBenchmark("pair/construct/100000", pairConstruct)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    RegisterBenchmark("pair/save/100000", pairSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    RegisterBenchmark("pair/lookup-string/100000", pairLookup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
    RegisterBenchmark("pair/scaling/1000000", pairScaling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
}

// --- Single loads in their own process -------------------------------------------

std::unique_ptr<OrvoConfig> g_keptConfig;
// What the single-load modes loaded is kept in these variables beyond the function that loaded it.
// The memory is then still in use when the peak is read, and releasing it does not count towards a
// timed parse.
std::unique_ptr<QSettings> g_keptSettings;
std::unique_ptr<OrvoEntryMap> g_keptMap;
// Owned by no smart pointer: it is set at most once in a process and stays allocated until the
// process ends.
GKeyFile *g_keptKeyFile = nullptr;

// Returns true only if the chosen reader produced something, so that the peak of a failed load is
// not printed as a result. An unknown mode ends in the final return false.
bool loadOnce(const QByteArray &mode, const QString &file)
{
    // The baseline: the process loads nothing, and its peak shows what the program and its
    // libraries need by themselves.
    if (mode == "none") {
        return true;
    }
    if (mode == "orvo") {
        g_keptConfig = std::make_unique<OrvoConfig>(file, OrvoConfig::SingleFile);
        return !g_keptConfig->groupList().isEmpty();
    }
    if (mode == "qsettings") {
        g_keptSettings = std::make_unique<QSettings>(file, QSettings::IniFormat);
        // Makes every section parsed without building a list of all keys.
        return !g_keptSettings->childGroups().isEmpty();
    }
    if (mode == "gkeyfile") {
        g_keptKeyFile = g_key_file_new();
        return g_key_file_load_from_file(g_keptKeyFile, QFile::encodeName(file).constData(), G_KEY_FILE_NONE, nullptr);
    }
    return false;
}

int peakRss(const QByteArray &mode, const QString &file)
{
    if (!loadOnce(mode, file)) {
        std::fprintf(stderr, "ofw-config-benchmark: cannot load %s with %s\n", qPrintable(file), mode.constData());
        return 1;
    }
    struct rusage usage;
    std::memset(&usage, 0, sizeof usage);
    // Linux gives ru_maxrss in kilobytes, as the highest value since the process began. It can't
    // be reset, so each reader has to be measured in a process of its own.
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kb=%ld\n", usage.ru_maxrss);
    return 0;
}
}

// One parse each, under names callgrind can switch collection on for.
extern "C" {
// noinline keeps the function as a symbol of its own and C linkage keeps its name plain, both of
// which callgrind's --toggle-collect needs. The map goes into a global, so its destruction falls
// outside the counted function. Returns the number of map items, 0 for a failed parse.
__attribute__((noinline)) int ofwbench_parse_orvo(const char *path)
{
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> backend(new OrvoConfigIniBackend);
    backend->assignPath(QFile::decodeName(path));
    g_keptMap = std::make_unique<OrvoEntryMap>();
    backend->parseFile(QByteArray(BenchLocale), *g_keptMap, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
    return int(g_keptMap->size());
}

__attribute__((noinline)) int ofwbench_parse_qsettings(const char *path)
{
    g_keptSettings = std::make_unique<QSettings>(QFile::decodeName(path), QSettings::IniFormat);
    // The allKeys() call does the parsing and at the same time gives a count that parseOnce() can
    // check for success.
    return int(g_keptSettings->allKeys().size());
}

__attribute__((noinline)) int ofwbench_parse_gkeyfile(const char *path)
{
    g_keptKeyFile = g_key_file_new();
    // GKeyFile offers no total of its entries, so success is reported as 1; parseOnce() only asks
    // for more than 0.
    return g_key_file_load_from_file(g_keptKeyFile, path, G_KEY_FILE_NONE, nullptr) ? 1 : 0;
}
}

namespace
{
// Prints the time of the parse alone and since main() began, for the runs in fresh processes.
int parseOnce(const QByteArray &mode, const QString &file, Clock::time_point mainStart)
{
    const QByteArray path = QFile::encodeName(file);
    const auto start = Clock::now();
    // Stays 0 for an unknown mode, which then ends in the same error as a file that could not be
    // parsed.
    int result = 0;
    if (mode == "orvo") {
        result = ofwbench_parse_orvo(path.constData());
    } else if (mode == "qsettings") {
        result = ofwbench_parse_qsettings(path.constData());
    } else if (mode == "gkeyfile") {
        result = ofwbench_parse_gkeyfile(path.constData());
    }
    if (result <= 0) {
        std::fprintf(stderr, "ofw-config-benchmark: cannot parse %s with %s\n", qPrintable(file), mode.constData());
        return 1;
    }
    // Taken before anything is printed. main_us is read a moment later from the earlier start, so
    // it includes the work and all set-up since main() began.
    const double work = microsecondsSince(start);
    std::printf("main_us=%.1f\nwork_us=%.1f\n", microsecondsSince(mainStart), work);
    return 0;
}

// --- The report ------------------------------------------------------------------

// The runs of several result files (one per process, or one with repetitions): every
// figure is the median over all runs of a benchmark.
class Results
{
public:
    bool load(const QStringList &jsonFiles, const QString &extrasFile)
    {
        for (const QString &jsonFile : jsonFiles) {
            QFile json(jsonFile);
            // An unreadable result file fails the whole report, since a missing round would shift
            // the pairing of runs that divided() relies on.
            if (!json.open(QIODevice::ReadOnly)) {
                return false;
            }
            // Text that is not valid JSON gives an empty array here, so such a file adds no
            // samples.
            const QJsonArray benchmarks = QJsonDocument::fromJson(json.readAll()).object().value(QLatin1String("benchmarks")).toArray();
            // With repetitions, the medians of a file are its runs; otherwise each iteration run is one.
            bool haveMedians = false;
            for (const QJsonValue &value : benchmarks) {
                if (value.toObject().value(QLatin1String("aggregate_name")).toString() == QLatin1String("median")) {
                    haveMedians = true;
                }
            }
            for (const QJsonValue &value : benchmarks) {
                const QJsonObject b = value.toObject();
                const bool isMedian = b.value(QLatin1String("aggregate_name")).toString() == QLatin1String("median");
                const bool isIteration = b.value(QLatin1String("run_type")).toString() == QLatin1String("iteration");
                // Takes either the medians or the single iterations of a file, never both, which
                // would count the same measurement twice. Means and deviations are skipped in both
                // cases.
                if (haveMedians ? !isMedian : !isIteration) {
                    continue;
                }
                // With repetitions "name" carries a suffix for the aggregate, while "run_name" is
                // the same for all entries of a benchmark; "name" is only the fallback.
                QString name = b.value(QLatin1String("run_name")).toString();
                if (name.isEmpty()) {
                    name = b.value(QLatin1String("name")).toString();
                }
                // Cuts off what the library appends for its settings:
                // "shared-globals/orvo/10000/iterations:3/real_time" becomes
                // "shared-globals/orvo/10000".
                name = name.section(QLatin1Char('/'), 0, 2);
                if (b.value(QLatin1String("error_occurred")).toBool()) {
                    // A failed run is listed with its message and adds no sample. Of several
                    // failures under one name the last message is kept.
                    m_errors.insert(name, b.value(QLatin1String("error_message")).toString());
                    continue;
                }
                m_samples[name].append(b);
            }
        }
        QFile extras(extrasFile);
        // Optional, unlike the JSON files: without it the figures of the other modes are missing,
        // and their cells show "n/a" or their rows are left out.
        if (extras.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!extras.atEnd()) {
                const QByteArray line = extras.readLine().trimmed();
                const qsizetype eq = line.indexOf('=');
                // Skips empty lines, lines without an equals sign and lines that begin with one.
                if (eq > 0) {
                    bool ok = false;
                    const double v = line.mid(eq + 1).toDouble(&ok);
                    // A value that is not a number is ignored. If a key occurs more than once, the
                    // last value wins.
                    if (ok) {
                        m_extras.insert(QString::fromUtf8(line.left(eq)), v);
                    }
                }
            }
        }
        return true;
    }

    // The real time of one iteration in each run, in nanoseconds, in the order of the
    // files (round after round).
    std::vector<double> timesNs(const QString &name) const
    {
        // Brings all units to nanoseconds, so 2.5 ms becomes 2500000. Any unit not named here is
        // taken to be nanoseconds already, the library's default.
        return values(name, [](const QJsonObject &b) {
            const double t = b.value(QLatin1String("real_time")).toDouble();
            const QString unit = b.value(QLatin1String("time_unit")).toString();
            if (unit == QLatin1String("ms")) {
                return t * 1e6;
            }
            if (unit == QLatin1String("us")) {
                return t * 1e3;
            }
            if (unit == QLatin1String("s")) {
                return t * 1e9;
            }
            return t;
        });
    }
    std::vector<double> counters(const QString &name, const char *counterName) const
    {
        const QString key = QLatin1String(counterName);
        return values(name, [&key](const QJsonObject &b) {
            // The library writes user counters as fields of the run itself. A missing one becomes
            // NaN and is not left out, so that the i-th value still belongs to the i-th run.
            return b.contains(key) ? b.value(key).toDouble() : std::nan("");
        });
    }
    // The time of one iteration divided by a counter (entries, keys), in each run.
    std::vector<double> perItem(const QString &name, const char *counterName) const
    {
        // 12 ms for 100000 entries comes out as 120 ns per entry.
        return divided(timesNs(name), counters(name, counterName));
    }
    // Median real time of one iteration, in nanoseconds; NaN when missing.
    double timeNs(const QString &name) const
    {
        return spreadOf(timesNs(name)).median;
    }
    double counter(const QString &name, const char *counterName) const
    {
        return spreadOf(counters(name, counterName)).median;
    }
    double extra(const QString &key) const
    {
        // NaN stands for "not measured" throughout the report: it passes through sums and
        // quotients, and number(), ratio() and printRow() recognise it at the end.
        return m_extras.value(key, std::nan(""));
    }
    // A figure the runner of fresh processes printed with its extremes.
    BenchSpread extraSpread(const QString &key) const
    {
        BenchSpread s;
        // The runner prints the median under the bare key and the extremes with a suffix. A
        // missing median makes the whole spread invalid.
        s.median = extra(key);
        s.min = extra(key + QLatin1String("_min"));
        s.max = extra(key + QLatin1String("_max"));
        return s;
    }
    const QMap<QString, QString> &errors() const
    {
        return m_errors;
    }

    // Run by run: the rounds went through all benchmarks in turn, so the i-th run of
    // two benchmarks saw the same moment of the machine.
    static std::vector<double> divided(const std::vector<double> &a, const std::vector<double> &b)
    {
        std::vector<double> out;
        // Stops at the shorter list and turns a zero divisor into NaN, which spreadOf() removes.
        // {2, 6} over {4, 3} gives {0.5, 2}, whose median is 1.25; dividing the medians of the two
        // lists would give about 1.14 and mix different rounds.
        for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
            out.push_back(b[i] == 0 ? std::nan("") : a[i] / b[i]);
        }
        return out;
    }

private:
    template<typename F>
    std::vector<double> values(const QString &name, F value) const
    {
        std::vector<double> v;
        // A name without samples gives an empty list and so an empty result, which spreadOf()
        // turns into NaN.
        for (const QJsonObject &b : m_samples.value(name)) {
            v.push_back(value(b));
        }
        return v;
    }

    // By the shortened name, in the order in which the files were given. divided() pairs runs by
    // this order, so the files must be passed round after round.
    QMap<QString, QList<QJsonObject>> m_samples;
    QMap<QString, QString> m_errors;
    QMap<QString, double> m_extras;
};

QString number(double v, int decimals)
{
    if (std::isnan(v)) {
        return QStringLiteral("n/a");
    }
    return QString::number(v, 'f', decimals);
}

QString ratio(double a, double b)
{
    // A zero or missing figure gives "n/a" and no infinite or undefined number in the table.
    if (std::isnan(a) || std::isnan(b) || b == 0) {
        return QStringLiteral("n/a");
    }
    return QString::number(a / b, 'f', 3);
}

QString range(const BenchSpread &s, int decimals)
{
    if (!s.isValid()) {
        return QStringLiteral("n/a");
    }
    return number(s.min, decimals) + QStringLiteral("–") + number(s.max, decimals);
}

void printLine(const QString &line)
{
    // The text is passed as an argument and not as the format, so a percent sign in a label or an
    // error message is printed as it is.
    std::printf("%s\n", line.toUtf8().constData());
}

QString sizeLabel(int entries)
{
    // 1000000 becomes "1M", 10000 "10k" and 50 stays "50". The division drops remainders, which
    // the sizes used here don't have.
    return entries >= 1000000 ? QStringLiteral("%1M").arg(entries / 1000000)
        : entries >= 1000     ? QStringLiteral("%1k").arg(entries / 1000)
                              : QString::number(entries);
}

// One row of the comparison table: ours, both peers, and the ratios.
void printRow(const QString &label, double ours, double qs, double gk, int decimals)
{
    // Parts that did not run (scripts/run-benchmarks.sh --only) leave no empty rows.
    if (std::isnan(ours) && std::isnan(qs) && std::isnan(gk)) {
        return;
    }
    printLine(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                  .arg(label, number(ours, decimals), number(qs, decimals), number(gk, decimals), ratio(ours, qs), ratio(ours, gk)));
}

// Collects every figure by its name, from the benchmark runs or from the extra key=value lines,
// converts it to the unit in the row's label and leaves missing ones to printRow(). The lambdas
// differ only in where they look and what they divide by.
void printComparison(const Results &r)
{
    auto ms = [](double ns) {
        return ns / 1e6;
    };
    auto perItem = [&r](const QString &name, const char *counterName) {
        return spreadOf(r.perItem(name, counterName)).median;
    };
    // A Google Benchmark figure of the three readers: f(name of each).
    auto readers = [&](const QString &label, const QString &pattern, int decimals, const std::function<double(const QString &)> &f) {
        // The pattern holds one place for the reader's name, so one call looks up three benchmarks
        // that differ in nothing else.
        printRow(label, f(pattern.arg(u"orvo")), f(pattern.arg(u"qsettings")), f(pattern.arg(u"gkeyfile")), decimals);
    };
    auto time = [&](const QString &name) {
        return ms(r.timeNs(name));
    };
    auto perEntry = [&](const QString &name) {
        return perItem(name, "entries");
    };
    auto perKey = [&](const QString &name) {
        return perItem(name, "keys");
    };
    printLine(QStringLiteral("| Measure | Orvo | QSettings | GKeyFile | Orvo/QSettings | Orvo/GKeyFile |"));
    printLine(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
    for (const int entries : Sizes) {
        readers(QStringLiteral("Parse, %1 entries (ms)").arg(sizeLabel(entries)), QStringLiteral("parse/%1/") + QString::number(entries), 2, time);
    }
    for (const int entries : Sizes) {
        readers(QStringLiteral("Parse per entry, %1 (ns)").arg(sizeLabel(entries)),
                QStringLiteral("parse/%1/") + QString::number(entries),
                1,
                perEntry);
    }
    for (const int entries : Sizes) {
        readers(QStringLiteral("String lookup per key, %1 file (ns)").arg(sizeLabel(entries)),
                QStringLiteral("lookup-string/%1/") + QString::number(entries),
                1,
                perKey);
    }
    readers(QStringLiteral("Int lookup per key, 100k file (ns)"), QStringLiteral("lookup-int/%1/") + QString::number(LookupSize), 1, perKey);
    for (const int entries : {SaveSize, SmallSaveSize}) {
        readers(QStringLiteral("One-key save, %1 file (ms)").arg(sizeLabel(entries)), QStringLiteral("save/%1/") + QString::number(entries), 2, time);
    }
    for (const int entries : GlobalsSizes) {
        const QString orvo = QStringLiteral("shared-globals/orvo/%1").arg(entries);
        const QString qs = QStringLiteral("shared-globals/qsettings/%1").arg(entries);
        // GKeyFile has no counterpart to a shared global file, so its column is given NaN and
        // shows "n/a" together with its ratio.
        printRow(QStringLiteral("Open with a %1 global file: first (µs)").arg(sizeLabel(entries)),
                 r.counter(orvo, "first_us"),
                 r.counter(qs, "first_us"),
                 std::nan(""),
                 0);
        printRow(QStringLiteral("Open with a %1 global file: later, median (µs)").arg(sizeLabel(entries)),
                 r.counter(orvo, "later_us"),
                 r.counter(qs, "later_us"),
                 std::nan(""),
                 1);
    }
    auto app = [&r](const char *reader, const char *figure) {
        // The runner prints microseconds and the rows are in milliseconds. A missing figure stays
        // NaN through the division.
        return r.extra(QStringLiteral("appstart_%1_%2").arg(QLatin1String(reader), QLatin1String(figure))) / 1000;
    };
    for (const char *figure : {"main_us", "work_us", "process_us", "process_net_us"}) {
        static const QMap<QByteArray, QString> labels = {
            {"main_us", QStringLiteral("App start: main() to the last value read (ms)")},
            {"work_us", QStringLiteral("App start: the opens and reads alone (ms)")},
            {"process_us", QStringLiteral("App start: whole process (ms)")},
            {"process_net_us", QStringLiteral("App start: whole process less one that reads nothing (ms)")},
        };
        printRow(labels.value(figure), app("orvo", figure), app("qsettings", figure), app("gkeyfile", figure), 2);
    }
    printRow(QStringLiteral("App start, GKeyFile loading every copy: main() to the last value (ms)"),
             app("orvo", "main_us"),
             std::nan(""),
             app("gkeyfile-cascade", "main_us"),
             2);
    auto perConfig = [&r](const char *reader) {
        // Subtracts the calls of a process that opens nothing, so that starting up is not charged
        // to the configs. 1300 calls against 300 would give 1000 / 20 = 50 per config.
        return (r.extra(QStringLiteral("syscalls_%1").arg(QLatin1String(reader))) - r.extra(QStringLiteral("syscalls_none"))) / AppStartConfigs;
    };
    printRow(QStringLiteral("System calls per config opened with its cascade (strace)"),
             perConfig("orvo"),
             perConfig("qsettings"),
             perConfig("gkeyfile"),
             1);
    printRow(QStringLiteral("System calls per config, in a process that has looked files up a second before (watched)"),
             (r.extra(QStringLiteral("syscalls_orvo-running")) - r.extra(QStringLiteral("syscalls_none-running"))) / AppStartConfigs,
             std::nan(""),
             std::nan(""),
             1);
    printRow(QStringLiteral("System calls per config, GKeyFile loading every copy"),
             perConfig("orvo"),
             std::nan(""),
             perConfig("gkeyfile-cascade"),
             1);
    auto ir = [&r](const char *key) {
        return r.extra(QStringLiteral("ir_%1").arg(QLatin1String(key)));
    };
    printRow(QStringLiteral("App start instructions, thousands (callgrind)"),
             ir("appstart_orvo") / 1000,
             ir("appstart_qsettings") / 1000,
             ir("appstart_gkeyfile") / 1000,
             0);
    auto fresh = [&r](const char *reader, const char *figure) {
        return r.extra(QStringLiteral("fresh_parse_%1_%2").arg(QLatin1String(reader), QLatin1String(figure))) / 1000;
    };
    printRow(QStringLiteral("Parse 1M in a fresh process: in the process (ms)"),
             fresh("orvo", "main_us"),
             std::nan(""),
             fresh("gkeyfile", "main_us"),
             1);
    printRow(QStringLiteral("Parse 1M in a fresh process: whole process (ms)"),
             fresh("orvo", "process_us"),
             std::nan(""),
             fresh("gkeyfile", "process_us"),
             1);
    printRow(QStringLiteral("Peak RSS after loading 1M entries (MiB)"),
             r.extra(QStringLiteral("rss_orvo_kb")) / 1024,
             r.extra(QStringLiteral("rss_qsettings_kb")) / 1024,
             r.extra(QStringLiteral("rss_gkeyfile_kb")) / 1024,
             1);
    printRow(QStringLiteral("Parse instructions per entry, 100k (callgrind)"),
             ir("orvo") / 100000,
             ir("qsettings") / 100000,
             ir("gkeyfile") / 100000,
             0);
    printLine(QString());
}

// One row of Orvo's own figures; none for a part that did not run.
void printOrvoRow(const QString &label, double value, int decimals, const QString &ratioText = QString())
{
    // Judges by the value alone: a row with a value but no usable ratio is still printed, with
    // "n/a" in the ratio column.
    if (!std::isnan(value)) {
        printLine(QStringLiteral("| %1 | %2 | %3 |").arg(label, number(value, decimals), ratioText));
    }
}

void printOrvoOnly(const Results &r)
{
    const double parse100k = r.timeNs(QStringLiteral("parse/orvo/100000"));
    const double construct = r.timeNs(QStringLiteral("construct/orvo/%1").arg(LookupSize));
    printLine(QStringLiteral("| Orvo only | Value | Ratio |"));
    printLine(QStringLiteral("|---|---:|---:|"));
    printOrvoRow(QStringLiteral("OrvoConfig construction (SingleFile), 100k (ms) / bare parse"), construct / 1e6, 2, ratio(construct, parse100k));
    const double smallSave = r.timeNs(QStringLiteral("save/orvo/%1").arg(SmallSaveSize));
    const double floor = r.timeNs(QStringLiteral("save/floor/%1").arg(SmallSaveSize));
    // The cost of the bare write is put into the label, since this table has a single value column
    // and the reader needs it to understand the ratio.
    printOrvoRow(QStringLiteral("One-key save, 50 (ms) / bare write, fdatasync, rename, fsync of the directory (%1 ms)").arg(number(floor / 1e6, 2)),
                 smallSave / 1e6,
                 2,
                 ratio(smallSave, floor));
    for (const int entries : GlobalsSizes) {
        const QString name = QStringLiteral("shared-globals/orvo/%1").arg(entries);
        const double first = r.counter(name, "first_us");
        const double later = r.counter(name, "later_us");
        printOrvoRow(QStringLiteral("Shared global files (%1): later open, median (µs) / first").arg(sizeLabel(entries)),
                     later,
                     0,
                     ratio(later, first));
    }
    printOrvoRow(QStringLiteral("Peak RSS of a process that loads nothing (MiB)"), r.extra(QStringLiteral("rss_none_kb")) / 1024, 1);
    printOrvoRow(QStringLiteral("System calls of a process that opens nothing"), r.extra(QStringLiteral("syscalls_none")), 0);
    // A faster start that reads less is no faster start.
    printOrvoRow(QStringLiteral("App start: values found of %1 (QSettings %2, GKeyFile first copy %3, every copy %4)")
                     .arg(QString::number(AppStartConfigs * AppStartReadsPerConfig),
                          number(r.extra(QStringLiteral("appstart_qsettings_found")), 0),
                          number(r.extra(QStringLiteral("appstart_gkeyfile_found")), 0),
                          number(r.extra(QStringLiteral("appstart_gkeyfile-cascade_found")), 0)),
                 r.extra(QStringLiteral("appstart_orvo_found")),
                 0);
    printLine(QString());
}

// A target: the figure that decides it, its spread, and how it was measured.
struct Target {
    // Also names the target in the "not measured" list when its value is missing.
    QString label;
    // Fixed text to compare with, not computed from the results.
    QString now;
    // An upper bound: the target is met when the median is at most this. Its size also decides how
    // many decimals the row shows.
    double limit;
    // Its median decides, and the extremes are shown beside it. An invalid spread moves the target
    // out of the table.
    BenchSpread value;
    QString by;
};

BenchSpread single(double v)
{
    BenchSpread s;
    // For figures that exist once and have no rounds. NaN stays NaN, so isValid() still reports a
    // figure that was not measured.
    s.median = s.min = s.max = v;
    return s;
}

// The target table. Ratios against a peer go by the runs of separate processes, round
// by round; Orvo against itself by the paired figure (both sides alternating in one
// process); the parse targets by the callgrind counts, which do not move with the load
// of the machine; the application start by the time from main() to the last value read.
void printTargets(const Results &r)
{
    // Divides first and takes the median afterwards, so each quotient compares two runs of the
    // same round. Without a counter name it compares the times of the iterations.
    auto perRound = [&r](const QString &a, const QString &b, const char *counterName = nullptr) {
        if (counterName) {
            return spreadOf(Results::divided(r.counters(a, counterName), r.counters(b, counterName)));
        }
        return spreadOf(Results::divided(r.timesNs(a), r.timesNs(b)));
    };
    auto perRoundPerItem = [&r](const QString &a, const QString &b, const char *counterName) {
        // The cost per key cancels a difference in the number of keys, should the two benchmarks
        // not read equally many.
        return spreadOf(Results::divided(r.perItem(a, counterName), r.perItem(b, counterName)));
    };
    auto paired = [&r](const char *name, const char *counterName = "ratio") {
        // Each run of a pair benchmark has already formed its ratio, so here only the spread over
        // the runs is left to find.
        return spreadOf(r.counters(QLatin1String(name), counterName));
    };
    auto instructions = [&r](const char *a, const char *b) {
        return single(r.extra(QLatin1String(a)) / r.extra(QLatin1String(b)));
    };
    const QString perRoundBy = QStringLiteral("per round");
    const QString inProcess = QStringLiteral("in the process, per round");
    // The same reckoning as in the comparison table, less the calls of an idle process and divided
    // by the 20 configs, so that the target and the row agree.
    const double syscalls = (r.extra(QStringLiteral("syscalls_orvo")) - r.extra(QStringLiteral("syscalls_none"))) / AppStartConfigs;
    const QString l = QString::number(LookupSize);
    const QString s = QString::number(SaveSize);
    const QString small = QString::number(SmallSaveSize);
    const QString g = QString::number(GlobalsSizes[0]);
    const Target targets[] = {
        {QStringLiteral("App start (20 configs, 11 system copies, global files), fresh process, Orvo / QSettings"),
         QStringLiteral("1.16–1.42"),
         0.7,
         r.extraSpread(QStringLiteral("appstart_ratio_qsettings_main_us")),
         inProcess},
        {QStringLiteral("App start, Orvo / GKeyFile"),
         QStringLiteral("2.2–2.5"),
         1.25,
         r.extraSpread(QStringLiteral("appstart_ratio_gkeyfile_main_us")),
         inProcess},
        {QStringLiteral("System calls per config opened with its cascade"),
         QStringLiteral("≈ 49"),
         15,
         single(syscalls),
         QStringLiteral("strace -f -c")},
        {QStringLiteral("Later open with a 10k-entry global file, Orvo / QSettings"),
         QStringLiteral("14"),
         1.0,
         perRound(QLatin1String("shared-globals/orvo/") + g, QLatin1String("shared-globals/qsettings/") + g, "later_us"),
         perRoundBy},
        {QStringLiteral("String lookup at 100k, Orvo / GKeyFile"),
         QStringLiteral("1.3–2.2"),
         1.0,
         perRoundPerItem(QLatin1String("lookup-string/orvo/") + l, QLatin1String("lookup-string/gkeyfile/") + l, "keys"),
         perRoundBy},
        {QStringLiteral("Small save (50 entries), Orvo / QSettings, with the directory synced after the rename"),
         QStringLiteral("0.96–1.03"),
         0.9,
         perRound(QLatin1String("save/orvo/") + small, QLatin1String("save/qsettings/") + small),
         perRoundBy},
        {QStringLiteral("Parse 1M in a fresh process, Orvo / GKeyFile"),
         QStringLiteral("1.17–1.25"),
         1.0,
         r.extraSpread(QStringLiteral("fresh_parse_ratio_gkeyfile_main_us")),
         inProcess},
        {QStringLiteral("Parse 100k, Orvo / GKeyFile"),
         QStringLiteral("0.6–0.7"),
         1.0,
         instructions("ir_orvo", "ir_gkeyfile"),
         QStringLiteral("instructions")},
        {QStringLiteral("Parse 100k, Orvo / QSettings"),
         QStringLiteral("0.16–0.19"),
         0.25,
         instructions("ir_orvo", "ir_qsettings"),
         QStringLiteral("instructions")},
        {QStringLiteral("OrvoConfig construction / bare parse (100k)"),
         QStringLiteral("—"),
         1.1,
         paired("pair/construct/100000"),
         QStringLiteral("paired")},
        {QStringLiteral("String lookup at 100k, Orvo / QSettings::value"),
         QStringLiteral("0.49–0.78"),
         1.0 / 3.0,
         perRoundPerItem(QLatin1String("lookup-string/orvo/") + l, QLatin1String("lookup-string/qsettings/") + l, "keys"),
         perRoundBy},
        {QStringLiteral("One-key save / parse (100k)"), QStringLiteral("—"), 2.5, paired("pair/save/100000"), QStringLiteral("paired")},
        {QStringLiteral("Shared global files (10k): later open / first open"),
         QStringLiteral("—"),
         0.2,
         spreadOf(Results::divided(r.counters(QLatin1String("shared-globals/orvo/") + g, "later_us"),
                                   r.counters(QLatin1String("shared-globals/orvo/") + g, "first_us"))),
         perRoundBy},
        {QStringLiteral("Parse per entry: 1M / 10k"), QStringLiteral("—"), 1.5, paired("pair/scaling/1000000"), QStringLiteral("paired")},
        {QStringLiteral("Peak RSS 1M, Orvo / QSettings"),
         QStringLiteral("≈ 0.5"),
         1.0,
         single(r.extra(QStringLiteral("rss_orvo_kb")) / r.extra(QStringLiteral("rss_qsettings_kb"))),
         QStringLiteral("median of 3")},
    };
    printLine(QStringLiteral("| Measure | Now | Target | Median | Min–max | Measured | Met |"));
    printLine(QStringLiteral("|---|---:|---:|---:|---:|---|---|"));
    QStringList notMeasured;
    for (const Target &t : targets) {
        // Sorted out before the comparison below: NaN is not less than or equal to anything, so an
        // unmeasured target would otherwise appear as missed.
        if (!t.value.isValid()) {
            notMeasured.append(t.label);
            continue;
        }
        // A limit of 10 or more is a count, for which one decimal is enough; the others are ratios
        // that need three to be told apart from their limit.
        const int decimals = t.limit >= 10 ? 1 : 3;
        // A median equal to the limit still counts as met. The extremes have no say, so a single
        // slow round does not fail a target.
        const QString met = t.value.median <= t.limit ? QStringLiteral("yes") : QStringLiteral("NO");
        printLine(QStringLiteral("| %1 | %2 | ≤ %3 | %4 | %5 | %6 | %7 |")
                      .arg(t.label,
                           t.now,
                           QString::number(t.limit, 'f', t.limit >= 10 ? 0 : 3),
                           number(t.value.median, decimals),
                           range(t.value, decimals),
                           t.by,
                           met));
    }
    printLine(QString());
    if (!notMeasured.isEmpty()) {
        printLine(QStringLiteral("Not measured in this run: %1.\n").arg(notMeasured.join(QStringLiteral("; "))));
    }
    printLine(
        QStringLiteral("\"Now\" is the figure before this round of work. \"Per round\" divides, round by round, the runs of two benchmarks "
                       "that ran in processes of their own one after the other; \"in the process\" divides the time from main() to the "
                       "end of the work in fresh processes started in turn; \"paired\" is the ratio measured in one process with both "
                       "sides alternating; \"instructions\" divides the callgrind counts. \"Met\" goes by the median."));
    const BenchSpread pairedParse = paired("pair/parse/100000", "ratio_gkeyfile");
    // The closing paragraph is left out when the paired parse did not run. If only the lookup pair
    // is missing, its place shows "n/a".
    if (!pairedParse.isValid()) {
        return;
    }
    printLine(QStringLiteral("Paired figures for the ratios against a peer (alternating libraries disturb each other's heap and caches): "
                             "parse 100k / GKeyFile %1, / QSettings %2; string lookup / QSettings %3.")
                  .arg(number(pairedParse.median, 3),
                       number(paired("pair/parse/100000", "ratio_qsettings").median, 3),
                       number(paired("pair/lookup-string/100000").median, 3)));
}

int report(const QString &extrasFile, const QStringList &jsonFiles)
{
    Results r;
    if (!r.load(jsonFiles, extrasFile)) {
        std::fprintf(stderr, "ofw-config-benchmark: cannot read the results\n");
        return 1;
    }
    printComparison(r);
    printOrvoOnly(r);
    printTargets(r);
    // Failed benchmarks have no samples, so the tables show them as missing; the reasons follow
    // here. Neither they nor a missed target change the exit code.
    for (auto it = r.errors().cbegin(); it != r.errors().cend(); ++it) {
        printLine(QStringLiteral("\nerror in %1: %2").arg(it.key(), it.value()));
    }
    return 0;
}

int usage()
{
    std::fprintf(stderr,
                 "usage: ofw-config-benchmark [--data-dir DIR] [benchmark flags]\n"
                 "       ofw-config-benchmark --generate DIR\n"
                 "       ofw-config-benchmark --peak-rss none|orvo|qsettings|gkeyfile FILE\n"
                 "       ofw-config-benchmark --parse-once orvo|qsettings|gkeyfile FILE\n"
                 "       ofw-config-benchmark --generate-app-start DIR\n"
                 "       ofw-config-benchmark --app-start none|orvo|qsettings|gkeyfile|gkeyfile-cascade[-running] DIR\n"
                 "       ofw-config-benchmark --app-start-rounds N DIR\n"
                 "       ofw-config-benchmark --fresh-parse-rounds N FILE\n"
                 "       ofw-config-benchmark --report EXTRAS.txt RESULTS.json...\n");
    return 2;
}
}

int main(int argc, char **argv)
{
    // Has to be the first statement: main_us counts from here in the modes that run in fresh
    // processes, and anything placed before it would be left out of their times.
    const auto mainStart = Clock::now();
    // An application start reads the files of the directory given, in the environment
    // of a desktop session, without the temporary home of the other modes.
    if (argc >= 2 && std::strcmp(argv[1], "--app-start") == 0) {
        if (argc != 4) {
            return usage();
        }
        // Handled before a home or an application object exists, because appStart() sets the
        // environment itself and must do so before Qt reads it.
        return appStart(argv[2], QFile::decodeName(argv[3]), mainStart);
    }
    if (argc == 3 && std::strcmp(argv[1], "--generate-app-start") == 0) {
        if (!writeAppStartFixture(QFile::decodeName(argv[2]))) {
            std::fprintf(stderr, "ofw-config-benchmark: cannot write the application-start files into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--app-start-rounds") == 0 || std::strcmp(argv[1], "--fresh-parse-rounds") == 0)) {
        // atoi() gives 0 for text that is not a number, and a wrong number of arguments is turned
        // into 0 too, so one test below covers both.
        const int rounds = argc == 4 ? std::atoi(argv[2]) : 0;
        if (rounds <= 0) {
            return usage();
        }
        const QString path = QFile::decodeName(argv[3]);
        // This process only starts others and collects what they print. The children inherit an
        // unchanged environment, as no temporary home has been made yet.
        return std::strcmp(argv[1], "--app-start-rounds") == 0 ? appStartRounds(rounds, path) : freshParseRounds(rounds, path);
    }
    // Created before any application object or config, so that those see the temporary directories
    // from the start. It lives until main() returns and thus outlasts everything declared after
    // it.
    BenchHome home;
    if (!home.isValid()) {
        std::fprintf(stderr, "ofw-config-benchmark: cannot create a temporary home\n");
        return 1;
    }
    // Selects the "[de]" variants for the readers that go by Qt's locale; GLib gets the same
    // choice through LANGUAGE.
    QLocale::setDefault(QLocale(QString::fromLatin1(BenchLocale)));

    if (argc >= 2 && std::strcmp(argv[1], "--generate") == 0) {
        if (argc != 3) {
            return usage();
        }
        QCoreApplication app(argc, argv);
        return generateAll(QFile::decodeName(argv[2])) ? 0 : 1;
    }
    if (argc >= 2 && (std::strcmp(argv[1], "--peak-rss") == 0 || std::strcmp(argv[1], "--parse-once") == 0)) {
        if (argc != 4) {
            return usage();
        }
        const bool rss = std::strcmp(argv[1], "--peak-rss") == 0;
        const QByteArray mode(argv[2]);
        const QString file = QFile::decodeName(argv[3]);
        QCoreApplication app(argc, argv);
        return rss ? peakRss(mode, file) : parseOnce(mode, file, mainStart);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0) {
        if (argc < 3) {
            return usage();
        }
        QStringList jsonFiles;
        // Index 2 is the extras file, and the result files follow it. None at all is accepted: the
        // report then shows just what the extras contain.
        for (int i = 3; i < argc; ++i) {
            jsonFiles.append(QFile::decodeName(argv[i]));
        }
        QCoreApplication app(argc, argv);
        return report(QFile::decodeName(argv[2]), jsonFiles);
    }

    // Removes the flags it knows from argv and lowers argc, so the loop below sees only what is
    // left.
    benchmark::Initialize(&argc, argv);
    // Our own flag, left over after the benchmark library took its own.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            g_dataDir = QFile::decodeName(argv[i + 1]);
            // Closes the gap left by the flag and its value. From argv[i + 2] to the terminating
            // null pointer there are argc - i - 1 pointers: with argc 3 and i 1 only the null
            // pointer moves. argc has to be lowered after the move, which still needs the old
            // count.
            std::memmove(argv + i, argv + i + 2, sizeof(char *) * size_t(argc - i - 1));
            argc -= 2;
            break;
        }
    }
    // Comes after our own flag was taken out, which would be reported as unknown otherwise.
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return usage();
    }
    QCoreApplication app(argc, argv);
    if (g_dataDir.isEmpty()) {
        g_dataDir = home.path() + QStringLiteral("/data");
        if (!generateAll(g_dataDir)) {
            return 1;
        }
    }
    // A directory given by the user may be incomplete. Stopping here gives one clear message in
    // place of an error from each benchmark that needs the file.
    for (const int entries : Sizes) {
        if (!QFileInfo::exists(dataFile(entries))) {
            std::fprintf(stderr, "ofw-config-benchmark: %s is missing\n", qPrintable(dataFile(entries)));
            return 1;
        }
    }
    // Registered only now, when the data directory is settled and its large files are known to
    // exist; the benchmarks themselves find the files through g_dataDir when they run.
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
