// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Measures change notification: the cost a notifying one-key save adds over a plain one, and the delivery latency to a watcher in another process.
//
// Run it on a private bus:  dbus-run-session -- build/bench/benchmarks/ofw-notify-benchmark [rounds]
// It works in a temporary configuration tree and prints medians with the 10th and 90th
// percentiles of wall-clock times (sensitive to the load of the machine).

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <vector>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfignotification_p.h"
#include "orvoconfigwatcher.h"
#include "orvosharedconfig.h"

namespace
{
// A clock that both processes share.
qint64 monotonicNs()
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

struct Summary {
    double median;
    double p10;
    double p90;
};

Summary summarize(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    auto at = [&](double q) {
        return values[std::min(values.size() - 1, size_t(q * double(values.size() - 1) + 0.5))];
    };
    return Summary{at(0.5), at(0.1), at(0.9)};
}

void print(const char *label, const Summary &s)
{
    std::printf("%-50s median %8.1f us   p10 %8.1f us   p90 %8.1f us\n", label, s.median, s.p10, s.p90);
}

// One-key saves of a config with some content, alternating plain and notifying saves so
// that both see the same load.
void measureSaveCost(int rounds)
{
    OrvoConfig config(QStringLiteral("savecostrc"));
    OrvoConfigGroup group = config.group(QStringLiteral("General"));
    for (int i = 0; i < 200; ++i) {
        config.group(QStringLiteral("Group%1").arg(i % 20)).writeEntry(QStringLiteral("key%1").arg(i), QStringLiteral("value %1").arg(i));
    }
    config.sync();

    std::vector<double> plain;
    std::vector<double> notifying;
    QElapsedTimer timer;
    for (int i = 0; i < rounds; ++i) {
        for (const bool notify : {false, true}) {
            const OrvoConfigBase::WriteConfigFlags flags =
                notify ? (OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify) : OrvoConfigBase::WriteToFile;
            group.writeEntry("Key", QStringLiteral("%1-%2").arg(i).arg(notify), flags);
            timer.start();
            config.sync();
            (notify ? notifying : plain).push_back(double(timer.nsecsElapsed()) / 1000.0);
        }
    }
    print("one-key save, plain", summarize(plain));
    print("one-key save, with WriteNotify", summarize(notifying));
    std::vector<double> extra;
    for (size_t i = 0; i < plain.size(); ++i) {
        extra.push_back(notifying[i] - plain[i]);
    }
    print("  difference (pairwise)", summarize(extra));

    // The sending alone, without the file: what the difference above is made of.
    std::vector<double> send;
    const OrvoConfigChangeSet changes{{QStringLiteral("General"), {"Key"}}};
    for (int i = 0; i < rounds; ++i) {
        timer.start();
        OrvoConfigNotification::announce(QStringLiteral("savecostrc"), changes);
        send.push_back(double(timer.nsecsElapsed()) / 1000.0);
    }
    print("  sending a one-key change set alone", summarize(send));
}

// The child: watches "latencyrc" and prints the arrival time of each change.
int runWatcher()
{
    const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(OrvoSharedConfig::openConfig(QStringLiteral("latencyrc")));
    QObject::connect(watcher.data(), &OrvoConfigWatcher::configChanged, watcher.data(), [](const OrvoConfigGroup &, const QByteArrayList &) {
        std::printf("%lld\n", static_cast<long long>(monotonicNs()));
        std::fflush(stdout);
    });
    OrvoConfigNotification::waitForSubscriptions(5000);
    std::printf("ready\n");
    std::fflush(stdout);
    return QCoreApplication::exec();
}

void measureLatency(int rounds)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--watcher")});
    auto readLine = [&child]() -> QByteArray {
        while (!child.canReadLine()) {
            if (!child.waitForReadyRead(10000)) {
                return QByteArray();
            }
        }
        return child.readLine().trimmed();
    };
    if (readLine() != "ready") {
        std::fprintf(stderr, "the watcher process did not start\n");
        return;
    }
    OrvoConfig config(QStringLiteral("latencyrc"));
    OrvoConfigGroup group = config.group(QStringLiteral("General"));
    std::vector<double> latency;
    for (int i = 0; i < rounds; ++i) {
        group.writeEntry("Key", QString::number(i), OrvoConfigBase::WriteToFile | OrvoConfigBase::WriteNotify);
        config.sync();
        const qint64 saved = monotonicNs();
        const QByteArray arrived = readLine();
        if (arrived.isEmpty()) {
            std::fprintf(stderr, "no notification arrived\n");
            break;
        }
        latency.push_back(double(arrived.toLongLong() - saved) / 1000.0);
    }
    child.kill();
    child.waitForFinished();
    if (!latency.empty()) {
        print("end of sync() -> configChanged in another process", summarize(latency));
    }
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir home;
    if (argc > 1 && qstrcmp(argv[1], "--watcher") == 0) {
        return runWatcher();
    }
    if (!OrvoConfigNotification::isAvailable()) {
        std::fprintf(stderr, "no session bus: run this under dbus-run-session\n");
        return 1;
    }
    // Both processes use this temporary configuration tree.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.path()));
    const int rounds = argc > 1 ? std::max(10, atoi(argv[1])) : 500;
    std::printf("%d rounds\n", rounds);
    measureSaveCost(rounds);
    measureLatency(rounds);
    return 0;
}
