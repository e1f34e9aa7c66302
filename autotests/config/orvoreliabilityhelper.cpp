// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Helper program of the reliability tests: runs one workload in a process of its own,
// so that tests can run many writers at once, kill a writer in the middle of a save,
// or save with a file size limit or as another user.
//
//   orvoreliabilityhelper writer FILE ID ROUNDS
//       prints "ready", waits for one line on stdin, then runs the concurrent writer
//       workload; prints "result failed=F lost=L checks=C warnings=W" and exits 0 when
//       all of them are 0.
//   orvoreliabilityhelper crash FILE
//       prints "ready G" (the generation found in the file), then saves generation
//       after generation, printing "saved G" after each successful save, until killed.
//   orvoreliabilityhelper crash-in-place FILE
//       the same, with every save taking the in-place path (no temporary file can be made).
//   orvoreliabilityhelper fault FILE [--uid UID] [--fsize BYTES] [--sigxfsz default|ignore]
//                                    [--lock-wait MS]
//       limits the size of written files to BYTES (RLIMIT_FSIZE; SIGXFSZ ignored unless
//       "default" is given), lets a save wait at most MS for the lock, drops to UID (and
//       the same gid), opens FILE and then follows commands on stdin,
//       one per line, answering each with one line:
//         write KEY SIZE   writes SIZE bytes to KEY of group "Fault"    -> "ok"
//         sync             sync()                                       -> "sync=S dirty=D"
//         unlimit          lifts the file size limit                    -> "ok"
//         quit             exits without saving
//       After opening it prints "opened access=A".

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvoconfigini_p.h"
#include "orvoiofaults_p.h"
#include "orvosharedconfig.h"

#include "reliabilityworkload.h"

#include <QCoreApplication>
#include <QStandardPaths>
#include <QString>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace Qt::StringLiterals;

namespace
{
std::atomic<int> warningCount{0};

void countingHandler(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (type != QtDebugMsg && type != QtInfoMsg) {
        ++warningCount;
    }
    std::fprintf(stderr, "%s: %s\n", context.category ? context.category : "default", qUtf8Printable(message));
    if (type == QtFatalMsg) {
        std::abort();
    }
}

void say(const QByteArray &line)
{
    std::fwrite(line.constData(), 1, size_t(line.size()), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

bool readLine(std::string *line)
{
    line->clear();
    int c;
    while ((c = std::fgetc(stdin)) != EOF) {
        if (c == '\n') {
            return true;
        }
        line->push_back(char(c));
    }
    return !line->empty();
}

int usage()
{
    std::fprintf(stderr,
                 "usage: orvoreliabilityhelper writer FILE ID ROUNDS | crash FILE | crash-in-place FILE | fault FILE [--uid UID] [--fsize BYTES] "
                 "[--sigxfsz default|ignore] [--lock-wait MS]\n");
    return 2;
}

int runWriterCommand(const QString &file, int id, int rounds)
{
    say("ready");
    std::string line;
    readLine(&line);

    OrvoReliability::WriterResult result;
    {
        const OrvoSharedConfig::Ptr config = OrvoSharedConfig::openConfig(file, OrvoConfig::SingleFile);
        result = OrvoReliability::runWriter(config, id, rounds);
    }
    for (const QString &problem : std::as_const(result.problems)) {
        std::fprintf(stderr, "writer %d: %s\n", id, qUtf8Printable(problem));
    }
    const int warnings = warningCount.load();
    say(QByteArray("result failed=") + QByteArray::number(result.failedSyncs) + " lost=" + QByteArray::number(result.lostKeys)
        + " checks=" + QByteArray::number(result.checks) + " warnings=" + QByteArray::number(warnings));
    return result.failedSyncs == 0 && result.lostKeys == 0 && warnings == 0 ? 0 : 1;
}

int runCrashCommand(const QString &file)
{
    OrvoConfig config(file, OrvoConfig::SingleFile);
    qint64 generation = config.group(u"Meta"_s).readEntry("generation", qint64(0));
    say("ready " + QByteArray::number(generation));
    for (;;) {
        ++generation;
        OrvoReliability::writeCrashGeneration(&config, generation);
        if (!config.sync()) {
            say("failed " + QByteArray::number(generation));
            return 3;
        }
        say("saved " + QByteArray::number(generation));
    }
}

int runFaultCommand(const QString &file, long uid, long long fsize, bool defaultSigxfsz)
{
    if (fsize >= 0) {
        ::signal(SIGXFSZ, defaultSigxfsz ? SIG_DFL : SIG_IGN);
        struct rlimit limit;
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = rlim_t(fsize);
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            std::perror("setrlimit");
            return 4;
        }
    }
    if (uid >= 0) {
        if (::setgroups(0, nullptr) != 0 || ::setgid(gid_t(uid)) != 0 || ::setuid(uid_t(uid)) != 0) {
            std::perror("dropping privileges");
            return 4;
        }
    }

    auto *config = new OrvoConfig(file, OrvoConfig::SingleFile);
    say("opened access=" + QByteArray::number(int(config->accessMode())));
    std::string line;
    while (readLine(&line)) {
        const QList<QByteArray> words = QByteArray::fromStdString(line).split(' ');
        const QByteArray &command = words.first();
        if (command == "write" && words.size() == 3) {
            const int size = words.at(2).toInt();
            QByteArray value;
            value.reserve(size);
            while (value.size() < size) {
                value += "0123456789abcdef";
            }
            value.truncate(size);
            config->group(u"Fault"_s).writeEntry(words.at(1).constData(), value);
            say("ok");
        } else if (command == "sync") {
            const bool synced = config->sync();
            say("sync=" + QByteArray::number(int(synced)) + " dirty=" + QByteArray::number(int(config->isDirty())));
        } else if (command == "unlimit") {
            struct rlimit limit;
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limit.rlim_max;
            say(::setrlimit(RLIMIT_FSIZE, &limit) == 0 ? "ok" : "error");
        } else if (command == "quit") {
            break;
        } else {
            say("unknown command");
        }
    }
    // Leaving without the destructor's save: what is on disk is what the test made.
    std::fflush(stdout);
    std::_Exit(0);
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    qInstallMessageHandler(countingHandler);

    const QStringList args = app.arguments();
    if (args.size() < 3) {
        return usage();
    }
    const QString command = args.at(1);
    const QString file = args.at(2);
    if (command == QLatin1String("writer") && args.size() == 5) {
        return runWriterCommand(file, args.at(3).toInt(), args.at(4).toInt());
    }
    if (command == QLatin1String("crash") && args.size() == 3) {
        return runCrashCommand(file);
    }
    if (command == QLatin1String("crash-in-place") && args.size() == 3) {
        OrvoIoFaults::Plan plan;
        plan.denyTemporaryFiles = true;
        OrvoIoFaults::setPlan(plan);
        return runCrashCommand(file);
    }
    if (command == QLatin1String("fault")) {
        long uid = -1;
        long long fsize = -1;
        bool defaultSigxfsz = false;
        for (int i = 3; i + 1 < args.size(); i += 2) {
            if (args.at(i) == QLatin1String("--uid")) {
                uid = args.at(i + 1).toLong();
            } else if (args.at(i) == QLatin1String("--fsize")) {
                fsize = args.at(i + 1).toLongLong();
            } else if (args.at(i) == QLatin1String("--sigxfsz")) {
                defaultSigxfsz = args.at(i + 1) == QLatin1String("default");
            } else if (args.at(i) == QLatin1String("--lock-wait")) {
                OrvoConfigIniBackend::setLockWaitLimit(args.at(i + 1).toInt());
            } else {
                return usage();
            }
        }
        return runFaultCommand(file, uid, fsize, defaultSigxfsz);
    }
    return usage();
}
