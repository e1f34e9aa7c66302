// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGTESTHELPERS_H
#define ORVOCONFIGTESTHELPERS_H

#include <QByteArray>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

#include <cstdio>
#include <cstring>

#include <grp.h>
#include <unistd.h>

#include "orvoconfigbase.h"
#include "testfiles.h"

using namespace Qt::StringLiterals;

/*
 * Small helpers shared by the config object tests: fixture files, and running the
 * test executable itself as a child process ("<exe> --child <mode> ...") for what
 * needs a process of its own (process-wide state, a second writer, shutdown).
 */
namespace OrvoTestHelpers
{
// The file helpers of every test, also under this namespace's name.
using OrvoTestFiles::readFile;
using OrvoTestFiles::readLines;
using OrvoTestFiles::writeFile;

inline bool writeScript(const QString &path, const QByteArray &body)
{
    if (!writeFile(path, QByteArrayLiteral("#!/bin/sh\n") + body)) {
        return false;
    }
    return QFile::setPermissions(path,
                                 QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                     | QFileDevice::ExeGroup | QFileDevice::ReadOther | QFileDevice::ExeOther);
}

// A script that appends its arguments, each followed by a zero byte, and then one
// line feed to logFile.
inline bool writeRecordingScript(const QString &path, const QString &logFile)
{
    const QByteArray log = QFile::encodeName(logFile);
    return writeScript(path, QByteArrayLiteral("printf '%s\\0' \"$@\" >> '") + log + QByteArrayLiteral("'\nprintf '\\n' >> '") + log + QByteArrayLiteral("'\n"));
}

// The argument lists recorded by writeRecordingScript, one per run.
inline QList<QStringList> recordedRuns(const QString &logFile)
{
    QList<QStringList> runs;
    const QByteArray content = readFile(logFile);
    qsizetype start = 0;
    QStringList current;
    for (qsizetype i = 0; i < content.size(); ++i) {
        if (content.at(i) == '\0') {
            current.append(QString::fromUtf8(content.mid(start, i - start)));
            start = i + 1;
        } else if (content.at(i) == '\n' && start == i) {
            runs.append(current);
            current.clear();
            start = i + 1;
        }
    }
    return runs;
}

struct ChildResult {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Runs this test executable as "<exe> --child <args...>" and waits for it.
inline ChildResult runChild(const QStringList &args, const QProcessEnvironment &env = QProcessEnvironment::systemEnvironment())
{
    ChildResult result;
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(QCoreApplication::applicationFilePath(), QStringList{u"--child"_s} + args);
    if (!process.waitForStarted(30000)) {
        return result;
    }
    result.finished = process.waitForFinished(60000) && process.exitStatus() == QProcess::NormalExit;
    result.exitCode = process.exitCode();
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

// Starts a child without waiting; the caller owns the process.
inline QProcess *startChild(const QStringList &args, QObject *parent = nullptr)
{
    auto *process = new QProcess(parent);
    process->start(QCoreApplication::applicationFilePath(), QStringList{u"--child"_s} + args);
    return process;
}

// The name of an access level, as a child process prints it.
inline const char *accessName(OrvoConfigBase::AccessLevel level)
{
    switch (level) {
    case OrvoConfigBase::AccessNone:
        return "AccessNone";
    case OrvoConfigBase::AccessReadOnly:
        return "AccessReadOnly";
    case OrvoConfigBase::AccessReadWrite:
        return "AccessReadWrite";
    }
    return "?";
}

inline bool isRoot()
{
    return ::geteuid() == 0;
}

// In a child process running as root: continue as the unprivileged user "nobody", so
// that file permissions apply. Returns false when that failed.
inline bool dropPrivileges()
{
    if (::geteuid() != 0) {
        return true;
    }
    const gid_t nobodyGroup = 65534;
    const uid_t nobody = 65534;
    return ::setgroups(0, nullptr) == 0 && ::setgid(nobodyGroup) == 0 && ::setuid(nobody) == 0 && ::geteuid() == nobody;
}

// Lets every user reach path and the directories above it up to (excluding) "/".
inline void openUpDirectories(const QString &path, const QString &stopAt)
{
    QString dir = QFileInfo(path).isDir() ? path : QFileInfo(path).absolutePath();
    while (dir.startsWith(stopAt)) {
        QFile::setPermissions(dir, QFile::permissions(dir) | QFileDevice::ExeOther | QFileDevice::ReadOther | QFileDevice::ExeGroup | QFileDevice::ReadGroup);
        const QString up = QFileInfo(dir).absolutePath();
        if (up == dir) {
            break;
        }
        dir = up;
    }
}

// Exits a child without running any destructor (nothing more gets saved).
[[noreturn]] inline void quitChild(int code)
{
    std::fflush(stdout);
    std::fflush(stderr);
    ::_exit(code);
}
}

// A main() that runs the test object, or childMain(args) when started with "--child".
#define ORVO_TEST_MAIN_WITH_CHILD(TestObject, childMain)                                                                                             \
    int main(int argc, char *argv[])                                                                                                                 \
    {                                                                                                                                                \
        if (argc > 1 && std::strcmp(argv[1], "--child") == 0) {                                                                                     \
            return childMain(argc, argv);                                                                                                            \
        }                                                                                                                                            \
        QCoreApplication app(argc, argv);                                                                                                            \
        TestObject tc;                                                                                                                               \
        QTEST_SET_MAIN_SOURCE_PATH                                                                                                                   \
        return QTest::qExec(&tc, argc, argv);                                                                                                        \
    }

#endif
