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
 *       writes entries-10000.ini, entries-100000.ini and entries-1000000.ini into DIR
 *   ofw-config-benchmark --peak-rss none|orvo|qsettings|gkeyfile FILE
 *       loads FILE once and prints "peak_rss_kb=N" (getrusage ru_maxrss)
 *   ofw-config-benchmark --parse-once orvo|qsettings|gkeyfile FILE
 *       parses FILE once inside ofwbench_parse_<name>, for
 *       valgrind --tool=callgrind --collect-atstart=no --toggle-collect=ofwbench_parse_<name>
 *   ofw-config-benchmark --report EXTRAS.txt RESULTS.json...
 *       prints the comparison table (Markdown): the medians over all runs in the
 *       Google Benchmark JSON files, and the key=value lines of the other modes
 *
 * Every mode runs with its own temporary HOME and XDG directories and with
 * QStandardPaths test mode on, so nothing of the real home is read or written.
 * scripts/run-benchmarks.sh drives all of this.
 */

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
#include <memory>
#include <thread>
#include <vector>

#include <malloc.h>
#include <sys/resource.h>

namespace
{
constexpr int KeysPerGroup = 100;
constexpr int Sizes[] = {10000, 100000, 1000000};
constexpr int LookupSize = 100000;
constexpr int SaveSize = 100000;
constexpr int GlobalsSize = 10000;
constexpr int SharedOpens = 100;

// The locale every reader runs in; the generated files carry "[de]" variants.
const char *const BenchLocale = "de_DE";

// --- The temporary home ----------------------------------------------------------

// The tests' temporary home, plus what the peers need to read the same way.
class BenchHome : public OrvoTestHome
{
public:
    BenchHome()
    {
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
    explicit Rng(quint64 seed)
        : m_state(seed)
    {
    }
    quint32 next()
    {
        m_state = m_state * 6364136223846793005ULL + 1442695040888963407ULL;
        return quint32(m_state >> 33);
    }
    quint32 below(quint32 n)
    {
        return next() % n;
    }

private:
    quint64 m_state;
};

const char *const KeyFirst[10] = {"Show", "Recent", "Window", "Default", "Auto", "Max", "Font", "Icon", "Last", "Use"};
const char *const KeySecond[10] = {"Toolbar", "Files", "Width", "Height", "Color", "Path", "Size", "Mode", "Count", "Name"};
const char *const GroupPrefix[8] = {"General", "MainWindow", "Plugin", "Toolbar", "Session", "Network", "Editor", "Colors"};
const char *const Words[32] = {"open",   "recent", "files",   "on",     "start",  "show",   "the",     "main",     "toolbar", "when",  "idle",
                               "save",   "all",    "windows", "before", "quit",   "use",    "system",  "colours",  "for",     "icons", "check",
                               "spelling", "while", "typing", "remember", "last", "session", "confirm", "deletion", "of",     "items"};
const char *const GermanWords[12] = {"Öffnen", "Datei", "Fenster", "Größe", "Schließen", "Einstellungen", "beim", "Start", "zuletzt", "benutzte", "Sitzung", "wiederherstellen"};

enum class Kind { Int, Bool, Rgb, Path, Phrase, Escaped, Localized };

// What the key at position i of every group holds. Position 19 of every twenty is the
// "[de]" variant of the phrase at position 18.
Kind kindOf(int i)
{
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

QByteArray keyName(int i)
{
    if (kindOf(i) == Kind::Localized) {
        return keyName(i - 1) + "[de]";
    }
    return QByteArray(KeyFirst[i / 10]) + KeySecond[i % 10];
}

QByteArray groupName(int g)
{
    return QByteArray(GroupPrefix[g % 8]) + '-' + QByteArray::number(g).rightJustified(6, '0');
}

QByteArray phrase(Rng &rng, const char *const *words, int wordCount)
{
    QByteArray out;
    const int n = 2 + int(rng.below(5));
    for (int w = 0; w < n; ++w) {
        if (w > 0) {
            out += ' ';
        }
        out += words[rng.below(quint32(wordCount))];
    }
    if (!out.isEmpty() && out.at(0) >= 'a' && out.at(0) <= 'z') {
        out[0] = char(out.at(0) - 'a' + 'A');
    }
    return out;
}

QByteArray valueOf(Kind kind, Rng &rng, const QByteArray &home)
{
    switch (kind) {
    case Kind::Int:
        return QByteArray::number(int(rng.below(200000)) - 1000);
    case Kind::Bool:
        return rng.below(2) ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    case Kind::Rgb:
        return QByteArray::number(rng.below(256)) + ',' + QByteArray::number(rng.below(256)) + ',' + QByteArray::number(rng.below(256));
    case Kind::Path:
        return home + "/Documents/Project-" + QByteArray::number(rng.below(500)) + "/notes-" + QByteArray::number(rng.below(10000)) + ".txt";
    case Kind::Phrase:
        return phrase(rng, Words, 32);
    case Kind::Escaped:
        // Leading space, tab, newline and a backslash, in the file's escape syntax.
        return "\\s" + phrase(rng, Words, 32) + "\\tcolumn\\nsecond line C:\\\\Temp";
    case Kind::Localized:
        return phrase(rng, GermanWords, 12);
    }
    return QByteArray();
}

QString dataFileName(const QString &dir, int entries)
{
    return dir + QStringLiteral("/entries-%1.ini").arg(entries);
}

bool writeDataFile(const QString &path, int entries)
{
    Rng rng(0x0f5eed + quint64(entries));
    const QByteArray home = QFile::encodeName(QDir::homePath());
    QByteArray out;
    out.reserve(qsizetype(entries) * 40);
    // No comment line: QSettings reports "#" lines as a format error.
    const int groups = entries / KeysPerGroup;
    QList<QByteArray> keys;
    for (int i = 0; i < KeysPerGroup; ++i) {
        keys.append(keyName(i));
    }
    for (int g = 0; g < groups; ++g) {
        out += '\n';
        out += '[' + groupName(g) + "]\n";
        for (int i = 0; i < KeysPerGroup; ++i) {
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
    return file.write(out) == out.size();
}

bool generateAll(const QString &dir)
{
    QDir().mkpath(dir);
    for (const int entries : Sizes) {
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
    QList<QByteArray> all;
    QList<QByteArray> ints;
};

const LookupKeys &lookupKeys()
{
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

QString g_dataDir;

QString dataFile(int entries)
{
    return dataFileName(g_dataDir, entries);
}

// A private copy of a data file, for benchmarks that write.
QString freshCopy(int entries, const QString &name)
{
    const QString copy = g_dataDir + QLatin1Char('/') + name;
    QFile::remove(copy);
    QFile::copy(dataFile(entries), copy);
    QFile::setPermissions(copy, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return copy;
}

// --- Parsing ---------------------------------------------------------------------

// Entries plus one group marker per group: what a parse of a generated file must hold.
size_t expectedMapSize(int entries)
{
    return size_t(entries) + size_t(entries / KeysPerGroup);
}

void parseOrvo(benchmark::State &state, int entries)
{
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> backend(new OrvoConfigIniBackend);
    backend->assignPath(dataFile(entries));
    const QByteArray locale(BenchLocale);
    for (auto _ : state) {
        auto map = std::make_unique<OrvoEntryMap>();
        backend->parseFile(locale, *map, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
        state.PauseTiming();
        const bool complete = map->size() == expectedMapSize(entries);
        map.reset();
        state.ResumeTiming();
        if (!complete) {
            state.SkipWithError("the parse did not yield every entry");
            break;
        }
    }
    state.counters["entries"] = entries;
}

void constructOrvo(benchmark::State &state, int entries)
{
    const QString path = dataFile(entries);
    for (auto _ : state) {
        auto config = std::make_unique<OrvoConfig>(path, OrvoConfig::SingleFile);
        state.PauseTiming();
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
        QStringList keys = settings->allKeys();
        state.PauseTiming();
        const bool complete = keys.size() == entries;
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
        const bool ok = g_key_file_load_from_file(file, path.constData(), G_KEY_FILE_NONE, &error);
        state.PauseTiming();
        g_key_file_free(file);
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

void lookupOrvo(benchmark::State &state, bool asInt)
{
    const OrvoConfig config(dataFile(LookupSize), OrvoConfig::SingleFile);
    std::vector<OrvoConfigGroup> groups;
    for (int g = 0; g < LookupSize / KeysPerGroup; ++g) {
        groups.emplace_back(&config, QString::fromUtf8(groupName(g)));
    }
    const QList<QByteArray> &keys = asInt ? lookupKeys().ints : lookupKeys().all;
    for (const OrvoConfigGroup &group : groups) {
        for (const QByteArray &key : keys) {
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
    state.counters["keys"] = double(groups.size() * size_t(keys.size()));
}

void lookupQSettings(benchmark::State &state, bool asInt)
{
    QSettings settings(dataFile(LookupSize), QSettings::IniFormat);
    QStringList fullKeys;
    const QList<QByteArray> &keys = asInt ? lookupKeys().ints : lookupKeys().all;
    for (int g = 0; g < LookupSize / KeysPerGroup; ++g) {
        const QString group = QString::fromUtf8(groupName(g)) + QLatin1Char('/');
        for (const QByteArray &key : keys) {
            fullKeys.append(group + QString::fromUtf8(key));
        }
    }
    for (const QString &key : std::as_const(fullKeys)) {
        if (!settings.contains(key)) {
            state.SkipWithError("a key is missing");
            return;
        }
    }
    for (auto _ : state) {
        if (asInt) {
            for (const QString &key : std::as_const(fullKeys)) {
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

void lookupGKeyFile(benchmark::State &state, bool asInt)
{
    GKeyFile *file = g_key_file_new();
    if (!g_key_file_load_from_file(file, QFile::encodeName(dataFile(LookupSize)).constData(), G_KEY_FILE_NONE, nullptr)) {
        g_key_file_free(file);
        state.SkipWithError("GKeyFile could not load the file");
        return;
    }
    QList<QByteArray> groups;
    for (int g = 0; g < LookupSize / KeysPerGroup; ++g) {
        groups.append(groupName(g));
    }
    const QList<QByteArray> &keys = asInt ? lookupKeys().ints : lookupKeys().all;
    for (auto _ : state) {
        if (asInt) {
            for (const QByteArray &group : std::as_const(groups)) {
                for (const QByteArray &key : keys) {
                    benchmark::DoNotOptimize(g_key_file_get_integer(file, group.constData(), key.constData(), nullptr));
                }
            }
        } else {
            for (const QByteArray &group : std::as_const(groups)) {
                for (const QByteArray &key : keys) {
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
QByteArray saveGroup()
{
    return groupName(SaveSize / KeysPerGroup / 2);
}
QByteArray saveKey()
{
    return lookupKeys().ints.at(3);
}

void saveOrvo(benchmark::State &state)
{
    const QString path = freshCopy(SaveSize, QStringLiteral("save-orvo.ini"));
    {
        OrvoConfig config(path, OrvoConfig::SingleFile);
        OrvoConfigGroup group(&config, QString::fromUtf8(saveGroup()));
        const QByteArray key = saveKey();
        int round = 0;
        for (auto _ : state) {
            group.writeEntry(key.constData(), QString::number(++round));
            if (!config.sync()) {
                state.SkipWithError("sync() failed");
                break;
            }
        }
    }
    // What was saved must still be the whole file.
    OrvoEntryMap check;
    QExplicitlySharedDataPointer<OrvoConfigIniBackend> backend(new OrvoConfigIniBackend);
    backend->assignPath(path);
    backend->parseFile(QByteArray(BenchLocale), check, OrvoConfigIniBackend::AllowExpansion, OrvoConfigIniBackend::ReadToLoad);
    if (check.size() != expectedMapSize(SaveSize)) {
        state.SkipWithError("the saved file lost entries");
    }
    state.counters["entries"] = SaveSize;
}

void saveQSettings(benchmark::State &state)
{
    const QString path = freshCopy(SaveSize, QStringLiteral("save-qsettings.ini"));
    QSettings settings(path, QSettings::IniFormat);
    const QString key = QString::fromUtf8(saveGroup() + '/' + saveKey());
    int round = 0;
    for (auto _ : state) {
        settings.setValue(key, ++round);
        settings.sync();
        if (settings.status() != QSettings::NoError) {
            state.SkipWithError("QSettings::sync() failed");
            break;
        }
    }
    state.counters["entries"] = SaveSize;
}

void saveGKeyFile(benchmark::State &state)
{
    const QByteArray path = QFile::encodeName(freshCopy(SaveSize, QStringLiteral("save-gkeyfile.ini")));
    GKeyFile *file = g_key_file_new();
    const auto flags = GKeyFileFlags(G_KEY_FILE_KEEP_COMMENTS | G_KEY_FILE_KEEP_TRANSLATIONS);
    if (!g_key_file_load_from_file(file, path.constData(), flags, nullptr)) {
        g_key_file_free(file);
        state.SkipWithError("GKeyFile could not load the file");
        return;
    }
    const QByteArray group = saveGroup();
    const QByteArray key = saveKey();
    int round = 0;
    for (auto _ : state) {
        g_key_file_set_value(file, group.constData(), key.constData(), QByteArray::number(++round).constData());
        GError *error = nullptr;
        if (!g_key_file_save_to_file(file, path.constData(), &error)) {
            if (error) {
                g_error_free(error);
            }
            state.SkipWithError("g_key_file_save_to_file failed");
            break;
        }
    }
    g_key_file_free(file);
    state.counters["entries"] = SaveSize;
}

// --- Shared global files ---------------------------------------------------------

// Opens SharedOpens configs with WithGlobals in a new thread (whose cache of parsed
// global files starts empty) while a GlobalsSize-entry user global file exists: the
// first open parses the global file, the later ones find it in the thread's cache.
void sharedGlobals(benchmark::State &state)
{
    const QString configDir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    QDir().mkpath(configDir);
    const QString globals = configDir + QStringLiteral("/orvoglobals");
    if (!QFileInfo::exists(globals) && !QFile::copy(dataFile(GlobalsSize), globals)) {
        state.SkipWithError("cannot create the global file");
        return;
    }
    const QString probeGroup = QString::fromUtf8(groupName(GlobalsSize / KeysPerGroup - 1));
    const QByteArray probeKey = lookupKeys().all.constLast();

    // One open in a thread of its own first: what the process sets up once (standard
    // paths, locale, the file in the page cache) is not part of any thread's first open.
    std::thread([] {
        OrvoConfig warmUp(QStringLiteral("sharedbenchwarmuprc"), OrvoConfig::WithGlobals);
    }).join();
    malloc_trim(0);

    std::vector<double> first;
    std::vector<double> later;
    for (auto _ : state) {
        std::vector<double> times;
        bool sawGlobals = true;
        std::thread thread([&] {
            std::vector<std::unique_ptr<OrvoConfig>> configs;
            configs.reserve(SharedOpens);
            for (int i = 0; i < SharedOpens; ++i) {
                const QString name = QStringLiteral("sharedbench%1rc").arg(i);
                const auto start = std::chrono::steady_clock::now();
                configs.push_back(std::make_unique<OrvoConfig>(name, OrvoConfig::WithGlobals));
                const auto stop = std::chrono::steady_clock::now();
                times.push_back(std::chrono::duration<double, std::micro>(stop - start).count());
            }
            for (const auto &config : configs) {
                if (!OrvoConfigGroup(config.get(), probeGroup).hasKey(probeKey.constData())) {
                    sawGlobals = false;
                }
            }
        });
        thread.join();
        // The thread's malloc arena goes to the next thread with the freed configs in
        // its free lists; without this the next first open would pay for sorting them.
        state.PauseTiming();
        malloc_trim(0);
        state.ResumeTiming();
        if (!sawGlobals) {
            state.SkipWithError("a config did not see the global file");
            break;
        }
        first.push_back(times.front());
        std::vector<double> rest(times.begin() + 1, times.end());
        std::nth_element(rest.begin(), rest.begin() + rest.size() / 2, rest.end());
        later.push_back(rest[rest.size() / 2]);
    }
    if (!first.empty()) {
        auto mean = [](const std::vector<double> &v) {
            double sum = 0;
            for (const double x : v) {
                sum += x;
            }
            return sum / double(v.size());
        };
        state.counters["first_us"] = mean(first);
        state.counters["later_us"] = mean(later);
    }
    state.counters["entries"] = GlobalsSize;
}

// --- Paired measurements ----------------------------------------------------------
//
// The targets are ratios. On a busy machine two benchmarks run one after the other see
// different loads, so each ratio is also measured in one process, the two sides
// alternating iteration by iteration.

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double timeParseOrvo(const QString &path, size_t *entries = nullptr)
{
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
    return secondsSince(start);
}

double timeParseQSettings(const QString &path)
{
    const auto start = Clock::now();
    auto settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    QStringList keys = settings->allKeys();
    const double t = secondsSince(start);
    benchmark::DoNotOptimize(keys.size());
    return t;
}

double timeParseGKeyFile(const QString &path)
{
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
        state.SetIterationTime(t[0] + t[1] + t[2]);
    }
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
    OrvoConfigGroup group(&config, QString::fromUtf8(saveGroup()));
    const QByteArray key = saveKey();
    double save = 0;
    double parse = 0;
    int round = 0;
    for (auto _ : state) {
        const auto start = Clock::now();
        group.writeEntry(key.constData(), QString::number(++round));
        const bool ok = config.sync();
        const double a = secondsSince(start);
        const double b = timeParseOrvo(path);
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
        groups.emplace_back(&config, name);
        for (const QByteArray &key : keys) {
            fullKeys.append(name + QLatin1Char('/') + QString::fromUtf8(key));
        }
    }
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

void registerBenchmarks()
{
    using benchmark::RegisterBenchmark;
    // The 1M parses come last: what they leave in the heap would slow down what follows.
    auto registerParses = [](int entries) {
        const std::string n = std::to_string(entries);
        RegisterBenchmark(("parse/orvo/" + n).c_str(), parseOrvo, entries)->Unit(benchmark::kMillisecond)->UseRealTime();
        RegisterBenchmark(("parse/qsettings/" + n).c_str(), parseQSettings, entries)->Unit(benchmark::kMillisecond)->UseRealTime();
        RegisterBenchmark(("parse/gkeyfile/" + n).c_str(), parseGKeyFile, entries)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    registerParses(Sizes[0]);
    registerParses(Sizes[1]);
    const std::string l = std::to_string(LookupSize);
    RegisterBenchmark(("construct/orvo/" + l).c_str(), constructOrvo, LookupSize)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("lookup-string/orvo/" + l).c_str(), lookupOrvo, false)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("lookup-string/qsettings/" + l).c_str(), lookupQSettings, false)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("lookup-string/gkeyfile/" + l).c_str(), lookupGKeyFile, false)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("lookup-int/orvo/" + l).c_str(), lookupOrvo, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("lookup-int/qsettings/" + l).c_str(), lookupQSettings, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("lookup-int/gkeyfile/" + l).c_str(), lookupGKeyFile, true)->Unit(benchmark::kMillisecond)->UseRealTime();
    const std::string s = std::to_string(SaveSize);
    RegisterBenchmark(("save/orvo/" + s).c_str(), saveOrvo)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("save/qsettings/" + s).c_str(), saveQSettings)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("save/gkeyfile/" + s).c_str(), saveGKeyFile)->Unit(benchmark::kMillisecond)->UseRealTime();
    RegisterBenchmark(("shared-globals/orvo/" + std::to_string(GlobalsSize)).c_str(), sharedGlobals)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->Iterations(3);
    registerParses(Sizes[2]);
    RegisterBenchmark("pair/parse/100000", pairParse)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
    RegisterBenchmark("pair/construct/100000", pairConstruct)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    RegisterBenchmark("pair/save/100000", pairSave)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(10);
    RegisterBenchmark("pair/lookup-string/100000", pairLookup)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(6);
    RegisterBenchmark("pair/scaling/1000000", pairScaling)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(2);
}

// --- Single loads in their own process -------------------------------------------

std::unique_ptr<OrvoConfig> g_keptConfig;
std::unique_ptr<QSettings> g_keptSettings;
std::unique_ptr<OrvoEntryMap> g_keptMap;
GKeyFile *g_keptKeyFile = nullptr;

bool loadOnce(const QByteArray &mode, const QString &file)
{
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
    getrusage(RUSAGE_SELF, &usage);
    std::printf("peak_rss_kb=%ld\n", usage.ru_maxrss);
    return 0;
}
}

// One parse each, under names callgrind can switch collection on for.
extern "C" {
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
    return int(g_keptSettings->allKeys().size());
}

__attribute__((noinline)) int ofwbench_parse_gkeyfile(const char *path)
{
    g_keptKeyFile = g_key_file_new();
    return g_key_file_load_from_file(g_keptKeyFile, path, G_KEY_FILE_NONE, nullptr) ? 1 : 0;
}
}

namespace
{
int parseOnce(const QByteArray &mode, const QString &file)
{
    const QByteArray path = QFile::encodeName(file);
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
            if (!json.open(QIODevice::ReadOnly)) {
                return false;
            }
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
                if (haveMedians ? !isMedian : !isIteration) {
                    continue;
                }
                QString name = b.value(QLatin1String("run_name")).toString();
                if (name.isEmpty()) {
                    name = b.value(QLatin1String("name")).toString();
                }
                name = name.section(QLatin1Char('/'), 0, 2);
                if (b.value(QLatin1String("error_occurred")).toBool()) {
                    m_errors.insert(name, b.value(QLatin1String("error_message")).toString());
                    continue;
                }
                m_samples[name].append(b);
            }
        }
        QFile extras(extrasFile);
        if (extras.open(QIODevice::ReadOnly | QIODevice::Text)) {
            while (!extras.atEnd()) {
                const QByteArray line = extras.readLine().trimmed();
                const qsizetype eq = line.indexOf('=');
                if (eq > 0) {
                    bool ok = false;
                    const double v = line.mid(eq + 1).toDouble(&ok);
                    if (ok) {
                        m_extras.insert(QString::fromUtf8(line.left(eq)), v);
                    }
                }
            }
        }
        return true;
    }

    // Median real time of one iteration, in nanoseconds; NaN when missing.
    double timeNs(const QString &name) const
    {
        return median(name, [](const QJsonObject &b) {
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
    double counter(const QString &name, const char *counterName) const
    {
        const QString key = QLatin1String(counterName);
        return median(name, [&key](const QJsonObject &b) {
            return b.contains(key) ? b.value(key).toDouble() : std::nan("");
        });
    }
    // How many runs a figure is the median of.
    int runs(const QString &name) const
    {
        return int(m_samples.value(name).size());
    }
    double extra(const char *key) const
    {
        return m_extras.value(QLatin1String(key), std::nan(""));
    }
    const QMap<QString, QString> &errors() const
    {
        return m_errors;
    }

private:
    template<typename F>
    double median(const QString &name, F value) const
    {
        std::vector<double> v;
        for (const QJsonObject &b : m_samples.value(name)) {
            const double x = value(b);
            if (!std::isnan(x)) {
                v.push_back(x);
            }
        }
        if (v.empty()) {
            return std::nan("");
        }
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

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
    if (std::isnan(a) || std::isnan(b) || b == 0) {
        return QStringLiteral("n/a");
    }
    return QString::number(a / b, 'f', 3);
}

void printLine(const QString &line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

int report(const QString &extrasFile, const QStringList &jsonFiles)
{
    Results r;
    if (!r.load(jsonFiles, extrasFile)) {
        std::fprintf(stderr, "ofw-config-benchmark: cannot read the results\n");
        return 1;
    }
    auto row = [](const QString &label, double ours, double qs, double gk, int decimals) {
        printLine(QStringLiteral("| %1 | %2 | %3 | %4 | %5 | %6 |")
                      .arg(label, number(ours, decimals), number(qs, decimals), number(gk, decimals), ratio(ours, qs), ratio(ours, gk)));
    };
    auto ms = [](double ns) {
        return ns / 1e6;
    };
    auto perItem = [&r](const QString &name, const char *counterName) {
        return r.timeNs(name) / r.counter(name, counterName);
    };

    printLine(QStringLiteral("| Measure | Orvo | QSettings | GKeyFile | Orvo/QSettings | Orvo/GKeyFile |"));
    printLine(QStringLiteral("|---|---:|---:|---:|---:|---:|"));
    const QString sizeLabel[] = {QStringLiteral("10k"), QStringLiteral("100k"), QStringLiteral("1M")};
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(Sizes[i]);
        row(QStringLiteral("Parse, %1 entries (ms)").arg(sizeLabel[i]),
            ms(r.timeNs(QLatin1String("parse/orvo/") + n)),
            ms(r.timeNs(QLatin1String("parse/qsettings/") + n)),
            ms(r.timeNs(QLatin1String("parse/gkeyfile/") + n)),
            2);
    }
    for (int i = 0; i < 3; ++i) {
        const QString n = QString::number(Sizes[i]);
        row(QStringLiteral("Parse per entry, %1 (ns)").arg(sizeLabel[i]),
            perItem(QLatin1String("parse/orvo/") + n, "entries"),
            perItem(QLatin1String("parse/qsettings/") + n, "entries"),
            perItem(QLatin1String("parse/gkeyfile/") + n, "entries"),
            1);
    }
    const QString l = QString::number(LookupSize);
    row(QStringLiteral("String lookup per key, 100k file (ns)"),
        perItem(QLatin1String("lookup-string/orvo/") + l, "keys"),
        perItem(QLatin1String("lookup-string/qsettings/") + l, "keys"),
        perItem(QLatin1String("lookup-string/gkeyfile/") + l, "keys"),
        1);
    row(QStringLiteral("Int lookup per key, 100k file (ns)"),
        perItem(QLatin1String("lookup-int/orvo/") + l, "keys"),
        perItem(QLatin1String("lookup-int/qsettings/") + l, "keys"),
        perItem(QLatin1String("lookup-int/gkeyfile/") + l, "keys"),
        1);
    const QString s = QString::number(SaveSize);
    row(QStringLiteral("One-key save, 100k file (ms)"),
        ms(r.timeNs(QLatin1String("save/orvo/") + s)),
        ms(r.timeNs(QLatin1String("save/qsettings/") + s)),
        ms(r.timeNs(QLatin1String("save/gkeyfile/") + s)),
        2);
    row(QStringLiteral("Peak RSS after loading 1M entries (MiB)"),
        r.extra("rss_orvo_kb") / 1024,
        r.extra("rss_qsettings_kb") / 1024,
        r.extra("rss_gkeyfile_kb") / 1024,
        1);
    row(QStringLiteral("Parse instructions per entry, 100k (callgrind)"),
        r.extra("ir_orvo") / 100000,
        r.extra("ir_qsettings") / 100000,
        r.extra("ir_gkeyfile") / 100000,
        0);
    printLine(QString());

    const double parse100k = r.timeNs(QLatin1String("parse/orvo/100000"));
    const double construct = r.timeNs(QLatin1String("construct/orvo/") + l);
    const QString g = QString::number(GlobalsSize);
    const double firstOpen = r.counter(QLatin1String("shared-globals/orvo/") + g, "first_us");
    const double laterOpen = r.counter(QLatin1String("shared-globals/orvo/") + g, "later_us");
    printLine(QStringLiteral("| Orvo only | Value | Ratio |"));
    printLine(QStringLiteral("|---|---:|---:|"));
    printLine(QStringLiteral("| OrvoConfig construction (SingleFile), 100k (ms) / bare parse | %1 | %2 |").arg(number(ms(construct), 2), ratio(construct, parse100k)));
    printLine(QStringLiteral("| Shared global files (10k): first open (µs) | %1 | |").arg(number(firstOpen, 0)));
    printLine(QStringLiteral("| Shared global files (10k): later open, median (µs) / first | %1 | %2 |").arg(number(laterOpen, 0), ratio(laterOpen, firstOpen)));
    printLine(QStringLiteral("| Peak RSS of a process that loads nothing (MiB) | %1 | |").arg(number(r.extra("rss_none_kb") / 1024, 1)));
    printLine(QString());

    // Pairing in one process removes the drift of the machine's load between the two
    // sides, but two libraries alternating also disturb each other's heap and caches.
    // Ratios of Orvo against itself therefore go by the paired figure, ratios against a
    // peer by the medians of the separate benchmarks.
    // The instruction counts of callgrind decide the parse targets where they exist:
    // unlike the timings they do not move with the load of the machine.
    struct Target {
        QString label;
        double fromTable;
        double paired;
        double limit;
        bool pairedDecides;
        double instructions = std::nan("");
    };
    const double perEntry10k = perItem(QStringLiteral("parse/orvo/10000"), "entries");
    const double perEntry1M = perItem(QStringLiteral("parse/orvo/1000000"), "entries");
    auto paired = [&r](const char *name, const char *counterName = "ratio") {
        return r.counter(QLatin1String(name), counterName);
    };
    const Target targets[] = {
        {QStringLiteral("Parse 100k: Orvo / GKeyFile"),
         parse100k / r.timeNs(QStringLiteral("parse/gkeyfile/100000")),
         paired("pair/parse/100000", "ratio_gkeyfile"),
         1.0,
         false,
         r.extra("ir_orvo") / r.extra("ir_gkeyfile")},
        {QStringLiteral("Parse 100k: Orvo / QSettings"),
         parse100k / r.timeNs(QStringLiteral("parse/qsettings/100000")),
         paired("pair/parse/100000", "ratio_qsettings"),
         0.25,
         false,
         r.extra("ir_orvo") / r.extra("ir_qsettings")},
        {QStringLiteral("OrvoConfig construction / bare parse (100k)"), construct / parse100k, paired("pair/construct/100000"), 1.1, true},
        {QStringLiteral("String lookup: Orvo / QSettings::value"),
         perItem(QLatin1String("lookup-string/orvo/") + l, "keys") / perItem(QLatin1String("lookup-string/qsettings/") + l, "keys"),
         paired("pair/lookup-string/100000"),
         1.0 / 3.0,
         false},
        {QStringLiteral("One-key save / parse (100k)"), r.timeNs(QLatin1String("save/orvo/") + s) / parse100k, paired("pair/save/100000"), 2.5, true},
        {QStringLiteral("Shared global files: later open / first open"), laterOpen / firstOpen, laterOpen / firstOpen, 0.2, true},
        {QStringLiteral("Parse per entry: 1M / 10k"), perEntry1M / perEntry10k, paired("pair/scaling/1000000"), 1.5, true},
        {QStringLiteral("Peak RSS 1M: Orvo / QSettings"),
         r.extra("rss_orvo_kb") / r.extra("rss_qsettings_kb"),
         r.extra("rss_orvo_kb") / r.extra("rss_qsettings_kb"),
         1.0,
         false},
    };
    printLine(QStringLiteral("| Target | Limit | From the table | Paired | Instructions | Met |"));
    printLine(QStringLiteral("|---|---:|---:|---:|---:|---|"));
    for (const Target &t : targets) {
        double decisive = t.fromTable;
        if (!std::isnan(t.instructions)) {
            decisive = t.instructions;
        } else if (t.pairedDecides && !std::isnan(t.paired)) {
            decisive = t.paired;
        }
        const QString met = std::isnan(decisive) ? QStringLiteral("not measured") : (decisive <= t.limit ? QStringLiteral("yes") : QStringLiteral("NO"));
        printLine(QStringLiteral("| %1 | ≤ %2 | %3 | %4 | %5 | %6 |")
                      .arg(t.label, QString::number(t.limit, 'f', 3), number(t.fromTable, 3), number(t.paired, 3), number(t.instructions, 3), met));
    }
    printLine(QString());
    printLine(QStringLiteral("\"From the table\" divides medians of benchmarks that ran one after the other, each in its own process; \"Paired\" is "
                             "the median over the rounds of the ratio measured in one process with both sides alternating; \"Instructions\" "
                             "divides the callgrind counts. \"Met\" goes by the instruction counts for the parse (repeatable on a busy machine), "
                             "by the paired figure for Orvo against itself, and by the table for the other ratios against a peer "
                             "(alternating libraries disturb each other's heap and caches)."));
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
                 "       ofw-config-benchmark --report EXTRAS.txt RESULTS.json...\n");
    return 2;
}
}

int main(int argc, char **argv)
{
    BenchHome home;
    if (!home.isValid()) {
        std::fprintf(stderr, "ofw-config-benchmark: cannot create a temporary home\n");
        return 1;
    }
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
        return rss ? peakRss(mode, file) : parseOnce(mode, file);
    }
    if (argc >= 2 && std::strcmp(argv[1], "--report") == 0) {
        if (argc < 4) {
            return usage();
        }
        QStringList jsonFiles;
        for (int i = 3; i < argc; ++i) {
            jsonFiles.append(QFile::decodeName(argv[i]));
        }
        QCoreApplication app(argc, argv);
        return report(QFile::decodeName(argv[2]), jsonFiles);
    }

    benchmark::Initialize(&argc, argv);
    // Our own flag, left over after the benchmark library took its own.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--data-dir") == 0 && i + 1 < argc) {
            g_dataDir = QFile::decodeName(argv[i + 1]);
            std::memmove(argv + i, argv + i + 2, sizeof(char *) * size_t(argc - i - 1));
            argc -= 2;
            break;
        }
    }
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
    for (const int entries : Sizes) {
        if (!QFileInfo::exists(dataFile(entries))) {
            std::fprintf(stderr, "ofw-config-benchmark: %s is missing\n", qPrintable(dataFile(entries)));
            return 1;
        }
    }
    registerBenchmarks();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
