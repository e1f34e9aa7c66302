// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVO_RELIABILITYTESTHELPERS_H
#define ORVO_RELIABILITYTESTHELPERS_H

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QtTest/QTest>

#include <atomic>

#include <sys/stat.h>

#include "testfiles.h"

using namespace Qt::StringLiterals;

// Helpers of the reliability, fault and permission tests.
namespace ReliabilityHelpers
{
inline QString helperProgram()
{
    return u"" ORVO_RELIABILITY_HELPER ""_s;
}

// A number from the environment (the soak script raises the counts), or the default.
inline int countFromEnvironment(const char *name, int defaultValue)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : defaultValue;
}

using OrvoTestFiles::readFile;
using OrvoTestFiles::writeFile;

// Every entry of dir except "." and "..", hidden ones included.
inline QStringList entriesOf(const QString &dir)
{
    QStringList entries = QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    entries.sort();
    return entries;
}

inline mode_t modeOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return mode_t(-1);
    }
    return st.st_mode & 07777;
}

inline uid_t ownerOf(const QString &path)
{
    struct stat st;
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0) {
        return uid_t(-1);
    }
    return st.st_uid;
}

// Counts the warnings of the core's logging category while it lives; every message
// still reaches the previous handler (so QtTest sees them as usual).
class WarningCounter
{
public:
    WarningCounter()
    {
        s_count = 0;
        s_previous = qInstallMessageHandler(handler);
    }
    ~WarningCounter()
    {
        qInstallMessageHandler(s_previous);
    }
    int count() const
    {
        return s_count;
    }
    void reset()
    {
        s_count = 0;
    }

private:
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        if (type == QtWarningMsg && context.category && qstrcmp(context.category, "ofw.config.core") == 0) {
            ++s_count;
        }
        if (s_previous) {
            s_previous(type, context, message);
        }
    }
    static inline std::atomic<int> s_count{0};
    static inline QtMessageHandler s_previous = nullptr;
};

// A helper process speaking the line protocol of orvoreliabilityhelper.
class HelperProcess
{
public:
    explicit HelperProcess(const QStringList &arguments)
    {
        m_process.setProgram(helperProgram());
        m_process.setArguments(arguments);
        m_process.setProcessChannelMode(QProcess::SeparateChannels);
        m_process.start();
    }
    ~HelperProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }
    bool started()
    {
        return m_process.waitForStarted(10000);
    }
    // The next line of output, or a null array when the helper ended or went silent.
    QByteArray readLine(int timeoutMs = 60000)
    {
        while (!m_process.canReadLine()) {
            if (!m_process.waitForReadyRead(timeoutMs)) {
                return QByteArray();
            }
        }
        return m_process.readLine().trimmed();
    }
    void send(const QByteArray &line)
    {
        m_process.write(line + '\n');
        m_process.waitForBytesWritten(10000);
    }
    QByteArray request(const QByteArray &line)
    {
        send(line);
        return readLine();
    }
    bool finish(int timeoutMs = 60000)
    {
        m_process.closeWriteChannel();
        return m_process.waitForFinished(timeoutMs);
    }
    QProcess &process()
    {
        return m_process;
    }

private:
    QProcess m_process;
};
}

#endif
