// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_ORVOBENCHPROCESSES_H
#define OFW_ORVOBENCHPROCESSES_H

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

/*
 * The scenarios of ofw-config-benchmark that need a fresh process each: the
 * application start (many small configs with system copies and global files) and the
 * runner that starts the program itself round after round and times whole processes.
 */

using BenchClock = std::chrono::steady_clock;

// A figure over rounds: the median and the extremes.
struct BenchSpread {
    double median = std::nan("");
    double min = std::nan("");
    double max = std::nan("");
    bool isValid() const
    {
        return !std::isnan(median);
    }
};

inline BenchSpread spreadOf(std::vector<double> values)
{
    values.erase(std::remove_if(values.begin(),
                                values.end(),
                                [](double v) {
                                    return std::isnan(v);
                                }),
                 values.end());
    BenchSpread s;
    if (values.empty()) {
        return s;
    }
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    s.median = n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
    s.min = values.front();
    s.max = values.back();
    return s;
}

inline double microsecondsSince(BenchClock::time_point start)
{
    return std::chrono::duration<double, std::micro>(BenchClock::now() - start).count();
}

// The configs an application start opens, and the values it reads from them.
constexpr int AppStartConfigs = 20;
constexpr int AppStartReadsPerConfig = 10;

// Writes the application-start files below dir: the user's configs and global file,
// their copies in the system directories, and the same values laid out for QSettings.
bool writeAppStartFixture(const QString &dir);

// One application start with reader ("none", "orvo", "qsettings", "gkeyfile" or
// "gkeyfile-cascade") on the files below dir; prints main_us, work_us and found.
int appStart(const QByteArray &reader, const QString &dir, BenchClock::time_point mainStart);

// Starts this program rounds times per variant, the variants in turn, and prints the
// spread of the whole-process times and of what the children printed (key=value).
int appStartRounds(int rounds, const QString &dir);
int freshParseRounds(int rounds, const QString &file);

#endif
