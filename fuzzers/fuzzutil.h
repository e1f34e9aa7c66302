// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_FUZZUTIL_H
#define OFW_FUZZUTIL_H

#include <QByteArray>
#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QString>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace OrvoFuzz
{
// Parse warnings are expected by the thousand; they are still formatted (so that code
// runs too) but not printed, unless ORVO_FUZZ_VERBOSE is set.
inline void quietMessages()
{
    if (qEnvironmentVariableIsSet("ORVO_FUZZ_VERBOSE")) {
        return;
    }
    qInstallMessageHandler([](QtMsgType type, const QMessageLogContext &, const QString &message) {
        if (type == QtFatalMsg) {
            std::fprintf(stderr, "%s\n", qUtf8Printable(message));
            std::abort();
        }
    });
}

// One private directory per fuzzer process, removed again at exit; the files in it
// are reused by every run.
class WorkDir
{
public:
    WorkDir()
    {
        const QByteArray base = qEnvironmentVariableIsEmpty("TMPDIR") ? QByteArray("/tmp") : qgetenv("TMPDIR");
        std::string templ = base.toStdString() + "/orvo-fuzz.XXXXXX";
        if (!::mkdtemp(templ.data())) {
            std::perror("mkdtemp");
            std::abort();
        }
        m_path = QString::fromLocal8Bit(templ.c_str());
    }
    ~WorkDir()
    {
        QDir(m_path).removeRecursively();
    }
    QString file(const char *name) const
    {
        return m_path + QLatin1Char('/') + QLatin1String(name);
    }

private:
    QString m_path;
};

// Replaces the content of path with data; aborts when that is impossible, since every
// later result would be meaningless.
inline void writeWholeFile(const QString &path, const char *data, size_t size)
{
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd < 0) {
        std::perror("open");
        std::abort();
    }
    size_t done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, data + done, size - done);
        if (n <= 0) {
            std::perror("write");
            std::abort();
        }
        done += size_t(n);
    }
    ::close(fd);
}

inline QByteArray printable(QByteArrayView bytes)
{
    // Spaces are encoded too, so that surrounding ones show.
    return bytes.toByteArray().toPercentEncoding("!\"#$&'()*+,-./:;<=>?@[\\]^_`{|}~");
}

[[noreturn]] inline void fail(const char *what, QByteArrayView input, QByteArrayView expected, QByteArrayView actual)
{
    std::fprintf(stderr,
                 "FUZZ FAILURE: %s\n  input:    %s\n  expected: %s\n  actual:   %s\n",
                 what,
                 printable(input).constData(),
                 printable(expected).constData(),
                 printable(actual).constData());
    std::abort();
}
}

#endif
