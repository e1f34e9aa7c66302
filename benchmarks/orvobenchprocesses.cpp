// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The application-start scenario and the runner that times whole processes of the benchmark program.

#include "orvobenchprocesses.h"

#include "orvoconfiggroup.h"
#include "orvosharedconfig.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QMap>
#include <QSettings>

#include <glib.h>

#include <cerrno>
#include <cstdio>
#include <chrono>
#include <memory>
#include <thread>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace
{
// 847 entries in the user's 20 files, 30 to 54 each; 11 system directories, as a desktop
// with a few vendor and distribution layers has, that hold 11 system copies in all: the
// first eleven configs have one copy each, in a directory of their own, the others none.
// Every reader still has to look for every config in every directory.
constexpr int AppStartEntries = 847;
constexpr int SystemDirs = 11;
constexpr int SystemCopies = 11;
constexpr int UserGlobalEntries = 40;
constexpr int SystemGlobalEntries = 20;
// The system directories that carry a global file of their own.
constexpr int SystemGlobalDirs = 2;
const char *const AppGroups[] = {"General", "MainWindow", "Plugins", "Session"};
constexpr int AppGroupCount = 4;
// QSettings' organization: its file is QSettings' counterpart of the global file.
const char *const QSettingsOrganization = "orvobench";

QString configName(int config)
{
    return QStringLiteral("appstart%1rc").arg(config + 1, 2, 10, QLatin1Char('0'));
}

// Short paths, as deep as ~/.config/NAME and /etc/xdg/NAME are when dir is a directory
// of /tmp: part of the cost of an open grows with the depth of its paths.
QString userDir(const QString &dir)
{
    return dir + QStringLiteral("/.config");
}

QString systemDir(const QString &dir, int d)
{
    return dir + QStringLiteral("/x%1").arg(d + 1, 2, 10, QLatin1Char('0'));
}

QString qsettingsUserDir(const QString &dir)
{
    return dir + QStringLiteral("/qsettings/user");
}

QString qsettingsSystemDir(const QString &dir)
{
    return dir + QStringLiteral("/qsettings/system");
}

// The highest-priority directory first, as readers search them.
QStringList searchDirs(const QString &dir)
{
    QStringList dirs{userDir(dir)};
    for (int d = 0; d < SystemDirs; ++d) {
        dirs.append(systemDir(dir, d));
    }
    return dirs;
}

std::vector<int> userEntryCounts()
{
    std::vector<int> counts;
    int sum = 0;
    for (int i = 0; i < AppStartConfigs; ++i) {
        counts.push_back(30 + (i * 7) % 25);
        sum += counts.back();
    }
    counts.back() += AppStartEntries - sum;
    return counts;
}

QByteArray keyName(const char *prefix, int n)
{
    return prefix + QByteArray::number(n).rightJustified(2, '0');
}

// group -> key -> value, written in this order.
using IniContent = QMap<QByteArray, QMap<QByteArray, QByteArray>>;

QByteArray userValue(int config, int j)
{
    switch (j % 3) {
    case 0:
        return QByteArray::number(config * 1000 + j * 17);
    case 1:
        return (config + j) % 2 ? QByteArrayLiteral("true") : QByteArrayLiteral("false");
    default:
        return "value " + QByteArray::number(j) + " of " + configName(config).toLatin1();
    }
}

IniContent userConfig(int config, int entries)
{
    IniContent ini;
    for (int j = 0; j < entries; ++j) {
        ini[AppGroups[j % AppGroupCount]][keyName("Key", j)] = userValue(config, j);
    }
    return ini;
}

IniContent systemCopy(int config, int d)
{
    const QByteArray tag = " from system " + QByteArray::number(d + 1) + " for " + configName(config).toLatin1();
    IniContent ini;
    ini["General"]["Key00"] = "default" + tag;
    ini["General"]["VendorSetting"] = "vendor" + tag;
    ini["General"][keyName("SysOnly", d + 1)] = "only" + tag;
    ini["MainWindow"]["Key01"] = "default" + tag;
    return ini;
}

IniContent userGlobals()
{
    IniContent ini;
    for (int j = 0; j < UserGlobalEntries; ++j) {
        ini[AppGroups[j % AppGroupCount]][keyName("UserGlobal", j)] = "user global " + QByteArray::number(j);
    }
    return ini;
}

IniContent systemGlobals(int d)
{
    IniContent ini;
    for (int j = 0; j < SystemGlobalEntries; ++j) {
        ini[AppGroups[j % AppGroupCount]][keyName("SysGlobal", j)] = "system global " + QByteArray::number(j) + " of " + QByteArray::number(d + 1);
    }
    return ini;
}

// Lower-priority content under higher-priority content, as a cascade reader sees it.
void mergeUnder(IniContent &into, const IniContent &lower)
{
    for (auto g = lower.cbegin(); g != lower.cend(); ++g) {
        for (auto k = g.value().cbegin(); k != g.value().cend(); ++k) {
            if (!into[g.key()].contains(k.key())) {
                into[g.key()][k.key()] = k.value();
            }
        }
    }
}

bool writeIni(const QString &path, const IniContent &ini)
{
    QByteArray out;
    for (auto g = ini.cbegin(); g != ini.cend(); ++g) {
        out += '[' + g.key() + "]\n";
        for (auto k = g.value().cbegin(); k != g.value().cend(); ++k) {
            out += k.key() + '=' + k.value() + '\n';
        }
        out += '\n';
    }
    QDir().mkpath(path.section(QLatin1Char('/'), 0, -2));
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(out) == out.size();
}

// What an application reads from config: six values of its own file, one that its file
// sets over the system default, one that only the system copies give, one of the
// user's and one of the system's global files.
struct Read {
    QByteArray group;
    QByteArray key;
};

std::vector<Read> readsOf(int config, int entries)
{
    std::vector<Read> reads;
    for (int k = 0; k < 6; ++k) {
        const int j = (config + 5 * k) % entries;
        reads.push_back({AppGroups[j % AppGroupCount], keyName("Key", j)});
    }
    reads.push_back({"General", "Key00"});
    reads.push_back({"General", keyName("SysOnly", config % SystemDirs + 1)});
    const int u = (config * 3) % UserGlobalEntries;
    reads.push_back({AppGroups[u % AppGroupCount], keyName("UserGlobal", u)});
    const int s = config % SystemGlobalEntries;
    reads.push_back({AppGroups[s % AppGroupCount], keyName("SysGlobal", s)});
    return reads;
}

// --- The readers -------------------------------------------------------------------
//
// Each opens the 20 configs by name and reads their values; what they open stays open
// until the process ends, as in an application.

std::vector<OrvoSharedConfig::Ptr> g_configs;
std::vector<std::unique_ptr<QSettings>> g_settings;
std::vector<GKeyFile *> g_keyFiles;

using ReadPlan = std::vector<std::vector<Read>>;

int readWithOrvo(const ReadPlan &plan)
{
    int found = 0;
    for (int c = 0; c < AppStartConfigs; ++c) {
        g_configs.push_back(OrvoSharedConfig::openConfig(configName(c)));
        for (const Read &read : plan[size_t(c)]) {
            found += !g_configs.back()->group(QString::fromLatin1(read.group)).readEntry(read.key.constData(), QString()).isEmpty();
        }
    }
    return found;
}

int readWithQSettings(const ReadPlan &plan)
{
    int found = 0;
    for (int c = 0; c < AppStartConfigs; ++c) {
        g_settings.push_back(
            std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QLatin1String(QSettingsOrganization), configName(c)));
        for (const Read &read : plan[size_t(c)]) {
            // QSettings keeps the keys outside any group in "[General]".
            const QString key = read.group == "General" ? QString::fromLatin1(read.key) : QString::fromLatin1(read.group + '/' + read.key);
            found += !g_settings.back()->value(key).toString().isEmpty();
        }
    }
    return found;
}

// The files of one config, highest priority first.
using KeyFileCascade = std::vector<GKeyFile *>;

KeyFileCascade loadFirstFound(const QByteArray &name, const std::vector<QByteArray> &dirs)
{
    std::vector<const gchar *> searchDirs;
    for (const QByteArray &dir : dirs) {
        searchDirs.push_back(dir.constData());
    }
    searchDirs.push_back(nullptr);
    GKeyFile *file = g_key_file_new();
    if (!g_key_file_load_from_dirs(file, name.constData(), searchDirs.data(), nullptr, G_KEY_FILE_NONE, nullptr)) {
        g_key_file_free(file);
        return {};
    }
    g_keyFiles.push_back(file);
    return {file};
}

KeyFileCascade loadEveryCopy(const QByteArray &name, const std::vector<QByteArray> &dirs)
{
    KeyFileCascade cascade;
    for (const QByteArray &dir : dirs) {
        GKeyFile *file = g_key_file_new();
        if (g_key_file_load_from_file(file, QByteArray(dir + '/' + name).constData(), G_KEY_FILE_NONE, nullptr)) {
            cascade.push_back(file);
            g_keyFiles.push_back(file);
        } else {
            g_key_file_free(file);
        }
    }
    return cascade;
}

bool hasValue(const KeyFileCascade &cascade, const Read &read)
{
    for (GKeyFile *file : cascade) {
        gchar *value = g_key_file_get_value(file, read.group.constData(), read.key.constData(), nullptr);
        const bool found = value && *value;
        g_free(value);
        if (found) {
            return true;
        }
    }
    return false;
}

// GLib has no cascade of its own beyond g_key_file_load_from_dirs(), which loads the
// first copy it finds; "gkeyfile-cascade" loads every copy and reads through them.
int readWithGKeyFile(const ReadPlan &plan, const QString &dir, bool everyCopy)
{
    std::vector<QByteArray> dirs;
    for (const QString &d : searchDirs(dir)) {
        dirs.push_back(QFile::encodeName(d));
    }
    const auto load = everyCopy ? loadEveryCopy : loadFirstFound;
    // The global files once per process, as the other two readers cache them.
    const KeyFileCascade globals = load(QByteArrayLiteral("orvoglobals"), dirs);
    int found = 0;
    for (int c = 0; c < AppStartConfigs; ++c) {
        const KeyFileCascade cascade = load(configName(c).toLatin1(), dirs);
        for (const Read &read : plan[size_t(c)]) {
            found += hasValue(cascade, read) || hasValue(globals, read);
        }
    }
    return found;
}

ReadPlan readPlan()
{
    ReadPlan plan;
    const std::vector<int> counts = userEntryCounts();
    for (int c = 0; c < AppStartConfigs; ++c) {
        plan.push_back(readsOf(c, counts[size_t(c)]));
    }
    return plan;
}

// The environment a desktop session gives an application, pointing into dir.
void setAppStartEnvironment(const QString &dir)
{
    const QString home = dir;
    qputenv("HOME", QFile::encodeName(home));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(userDir(dir)));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home + QStringLiteral("/.local/share")));
    qputenv("XDG_CACHE_HOME", QFile::encodeName(home + QStringLiteral("/.cache")));
    qputenv("XDG_STATE_HOME", QFile::encodeName(home + QStringLiteral("/.local/state")));
    QStringList systemDirs = searchDirs(dir);
    systemDirs.removeFirst();
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(systemDirs.join(QLatin1Char(':'))));
    // A file in the real /etc would make the figures depend on the machine.
    qputenv("ORVO_SKIP_ORVORC", "1");
    qputenv("LANGUAGE", "de");
}
}

// The work of one application start, under names callgrind can switch collection on for.
extern "C" {
__attribute__((noinline)) int ofwbench_appstart_orvo(const ReadPlan *plan)
{
    return readWithOrvo(*plan);
}

__attribute__((noinline)) int ofwbench_appstart_qsettings(const ReadPlan *plan)
{
    return readWithQSettings(*plan);
}

__attribute__((noinline)) int ofwbench_appstart_gkeyfile(const ReadPlan *plan, const QString *dir)
{
    return readWithGKeyFile(*plan, *dir, false);
}

__attribute__((noinline)) int ofwbench_appstart_gkeyfile_cascade(const ReadPlan *plan, const QString *dir)
{
    return readWithGKeyFile(*plan, *dir, true);
}
}

bool writeAppStartFixture(const QString &dir)
{
    const std::vector<int> counts = userEntryCounts();
    bool ok = true;
    for (int c = 0; c < AppStartConfigs; ++c) {
        const QString file = configName(c);
        IniContent user = userConfig(c, counts[size_t(c)]);
        ok = ok && writeIni(userDir(dir) + QLatin1Char('/') + file, user);
        // QSettings has one system directory: it gets the config's system copy there.
        const QString qsettingsFile = QStringLiteral("/%1/%2.ini").arg(QLatin1String(QSettingsOrganization), file);
        ok = ok && writeIni(qsettingsUserDir(dir) + qsettingsFile, user);
        if (c < SystemCopies) {
            const int d = c % SystemDirs;
            const IniContent copy = systemCopy(c, d);
            ok = ok && writeIni(systemDir(dir, d) + QLatin1Char('/') + file, copy);
            ok = ok && writeIni(qsettingsSystemDir(dir) + qsettingsFile, copy);
        }
    }
    const QString globalsName = QStringLiteral("/orvoglobals");
    ok = ok && writeIni(userDir(dir) + globalsName, userGlobals());
    IniContent system;
    for (int d = 0; d < SystemGlobalDirs; ++d) {
        ok = ok && writeIni(systemDir(dir, d) + globalsName, systemGlobals(d));
        mergeUnder(system, systemGlobals(d));
    }
    const QString organizationFile = QStringLiteral("/%1.ini").arg(QLatin1String(QSettingsOrganization));
    ok = ok && writeIni(qsettingsUserDir(dir) + organizationFile, userGlobals());
    ok = ok && writeIni(qsettingsSystemDir(dir) + organizationFile, system);
    return ok;
}

int appStart(const QByteArray &reader, const QString &dir, BenchClock::time_point mainStart)
{
    setAppStartEnvironment(dir);
    int argc = 1;
    char name[] = "ofw-config-benchmark";
    char *argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, qsettingsUserDir(dir));
    QSettings::setPath(QSettings::IniFormat, QSettings::SystemScope, qsettingsSystemDir(dir));
    const ReadPlan plan = readPlan();

    // "-running": the process has looked files up a second before, as an application
    // that has been running for a while, which keeps its listings true by watches.
    QByteArray kind = reader;
    if (reader.endsWith("-running")) {
        kind.chop(int(qstrlen("-running")));
        const OrvoConfig earlier(QStringLiteral("ofwbenchearlierrc"), OrvoConfig::WithAll);
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    }
    const auto start = BenchClock::now();
    int found = 0;
    if (kind == "orvo") {
        found = ofwbench_appstart_orvo(&plan);
    } else if (kind == "qsettings") {
        found = ofwbench_appstart_qsettings(&plan);
    } else if (kind == "gkeyfile") {
        found = ofwbench_appstart_gkeyfile(&plan, &dir);
    } else if (kind == "gkeyfile-cascade") {
        found = ofwbench_appstart_gkeyfile_cascade(&plan, &dir);
    } else if (kind != "none") {
        std::fprintf(stderr, "ofw-config-benchmark: unknown reader %s\n", reader.constData());
        return 2;
    }
    const double work = microsecondsSince(start);
    const double main = microsecondsSince(mainStart);
    std::printf("main_us=%.1f\nwork_us=%.1f\nfound=%d\n", main, work, found);
    return 0;
}

// --- Whole processes -----------------------------------------------------------------

namespace
{
struct ChildRun {
    bool ok = false;
    double processUs = 0;
    QMap<QByteArray, double> values;
};

// Runs this program with args, its output into a pipe; the time covers fork to exit.
ChildRun runChild(const QStringList &args)
{
    ChildRun run;
    std::vector<QByteArray> storage{QByteArrayLiteral("ofw-config-benchmark")};
    for (const QString &arg : args) {
        storage.push_back(QFile::encodeName(arg));
    }
    std::vector<char *> argv;
    for (QByteArray &arg : storage) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    int pipeFds[2];
    if (pipe2(pipeFds, O_CLOEXEC) != 0) {
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipeFds[1], STDOUT_FILENO);
    const auto start = BenchClock::now();
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, "/proc/self/exe", &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(pipeFds[1]);
    QByteArray output;
    char buffer[4096];
    ssize_t n = 0;
    while (spawned == 0 && (n = read(pipeFds[0], buffer, sizeof buffer)) != 0) {
        if (n > 0) {
            output.append(buffer, n);
        } else if (errno != EINTR) {
            break;
        }
    }
    close(pipeFds[0]);
    int status = 0;
    if (spawned != 0 || waitpid(pid, &status, 0) != pid) {
        return run;
    }
    run.processUs = microsecondsSince(start);
    run.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    for (const QByteArray &line : output.split('\n')) {
        const qsizetype eq = line.indexOf('=');
        if (eq > 0) {
            run.values.insert(line.left(eq), line.mid(eq + 1).toDouble());
        }
    }
    return run;
}

struct Variant {
    QByteArray label;
    QStringList args;
};

void printSpread(const QByteArray &key, const std::vector<double> &values)
{
    const BenchSpread s = spreadOf(values);
    std::printf("%s=%.4f\n%s_min=%.4f\n%s_max=%.4f\n", key.constData(), s.median, key.constData(), s.min, key.constData(), s.max);
}

// Every round starts each variant once, in turn, so that a change of the machine's
// load hits all of them alike. The first variant is ours: the ratios of each round
// divide its figures by those of the peers ("none", a process that reads nothing, is
// the baseline and no peer). Prints prefix_<variant>_<figure> and prefix_ratio_<peer>_<figure>.
int runRounds(const QByteArray &prefix, int rounds, const std::vector<Variant> &variants, const QList<QByteArray> &figures)
{
    // figure -> variant -> the value of each round
    QMap<QByteArray, QMap<QByteArray, std::vector<double>>> samples;
    for (int round = 0; round < rounds; ++round) {
        for (const Variant &variant : variants) {
            const ChildRun run = runChild(variant.args);
            if (!run.ok) {
                std::fprintf(stderr, "ofw-config-benchmark: %s failed\n", qPrintable(variant.args.join(QLatin1Char(' '))));
                return 1;
            }
            samples["process_us"][variant.label].push_back(run.processUs);
            for (const QByteArray &figure : figures) {
                samples[figure][variant.label].push_back(run.values.value(figure, std::nan("")));
            }
        }
    }
    // What the work adds to a process that starts and reads nothing.
    if (samples["process_us"].contains("none")) {
        const std::vector<double> baseline = samples["process_us"].value("none");
        for (const Variant &variant : variants) {
            std::vector<double> net = samples["process_us"].value(variant.label);
            for (size_t i = 0; i < net.size(); ++i) {
                net[i] -= baseline[i];
            }
            samples["process_net_us"][variant.label] = net;
        }
    }
    const QByteArray ours = variants.front().label;
    for (auto f = samples.cbegin(); f != samples.cend(); ++f) {
        for (const Variant &variant : variants) {
            printSpread(prefix + '_' + variant.label + '_' + f.key(), f.value().value(variant.label));
        }
        for (const Variant &peer : variants) {
            if (peer.label == ours || peer.label == "none" || f.key() == "found") {
                continue;
            }
            const std::vector<double> a = f.value().value(ours);
            const std::vector<double> b = f.value().value(peer.label);
            std::vector<double> ratios;
            for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
                ratios.push_back(a[i] / b[i]);
            }
            printSpread(prefix + "_ratio_" + peer.label + '_' + f.key(), ratios);
        }
    }
    return 0;
}
}

int appStartRounds(int rounds, const QString &dir)
{
    std::vector<Variant> variants;
    for (const char *reader : {"orvo", "qsettings", "gkeyfile", "gkeyfile-cascade", "none"}) {
        variants.push_back({reader, {QStringLiteral("--app-start"), QLatin1String(reader), dir}});
    }
    return runRounds("appstart", rounds, variants, {"main_us", "work_us", "found"});
}

int freshParseRounds(int rounds, const QString &file)
{
    std::vector<Variant> variants;
    for (const char *reader : {"orvo", "gkeyfile"}) {
        variants.push_back({reader, {QStringLiteral("--parse-once"), QLatin1String(reader), file}});
    }
    return runRounds("fresh_parse", rounds, variants, {"main_us", "work_us"});
}
