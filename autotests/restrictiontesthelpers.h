// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef RESTRICTIONTESTHELPERS_H
#define RESTRICTIONTESTHELPERS_H

#include "orvoconfigtesthelpers.h"

#include "orvoauthorized.h"
#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "orvodesktopfile.h"
#include "orvosharedconfig.h"

#include <QAtomicInt>
#include <QCoreApplication>
#include <QDirIterator>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;

/*
 * The restriction state is made once per process from the main configuration found
 * at the first check, so every start state is tried in a child process of its own:
 * the test prepares a configuration tree, the child ("<exe> --child <op>...") runs
 * the checks named on its command line against it and prints one line per check,
 * "<op> -> <answer>".
 */
namespace RestrictionTestHelpers
{
inline QString mainConfigName()
{
    return u"restrictiontestrc"_s;
}

// A home and system directories of their own for one child.
class ChildTree
{
public:
    ChildTree()
    {
        for (const QString &dir : QStringList{home(), userConfigDir(), systemConfigDir(), root() + u"/usr/share/applications"_s}) {
            QDir().mkpath(dir);
        }
    }

    bool isValid() const
    {
        return m_dir.isValid();
    }
    QString root() const
    {
        return m_dir.path();
    }
    QString home() const
    {
        return root() + u"/home"_s;
    }
    // The user's configuration directory of a process in QStandardPaths test mode.
    QString userConfigDir() const
    {
        return home() + u"/.qttest/config"_s;
    }
    QString systemConfigDir() const
    {
        return root() + u"/etc/xdg"_s;
    }
    QString userMainConfig() const
    {
        return userConfigDir() + QLatin1Char('/') + mainConfigName();
    }
    QString systemMainConfig() const
    {
        return systemConfigDir() + QLatin1Char('/') + mainConfigName();
    }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"HOME"_s, home());
        env.insert(u"XDG_CONFIG_HOME"_s, home() + u"/.config"_s);
        env.insert(u"XDG_DATA_HOME"_s, home() + u"/.local/share"_s);
        env.insert(u"XDG_CACHE_HOME"_s, home() + u"/.cache"_s);
        env.insert(u"XDG_STATE_HOME"_s, home() + u"/.local/state"_s);
        env.insert(u"XDG_CONFIG_DIRS"_s, systemConfigDir());
        env.insert(u"XDG_DATA_DIRS"_s, root() + u"/usr/share"_s);
        // A runtime directory belongs to its user; a child of another uid has none.
        env.remove(u"XDG_RUNTIME_DIR"_s);
        env.remove(u"ADMIN_ACCOUNT"_s);
        for (const auto &[name, value] : m_extraEnvironment) {
            env.insert(name, value);
        }
        return env;
    }

    void setEnvironmentVariable(const QString &name, const QString &value)
    {
        m_extraEnvironment.append({name, value});
    }

    // Lets an unprivileged child reach everything below the root.
    void openUp() const
    {
        QDirIterator it(root(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            if (QFileInfo(path).isDir()) {
                OrvoTestHelpers::openUpDirectories(path, root());
            }
        }
        OrvoTestHelpers::openUpDirectories(root(), root());
    }

private:
    QTemporaryDir m_dir;
    QList<std::pair<QString, QString>> m_extraEnvironment;
};

// Runs the checks ops in a child against tree and returns its answer lines.
// Options before the checks: "kiosk-exception" sets orvo_kiosk_exception first,
// "drop-privileges" continues as the unprivileged user.
inline QStringList runChecks(const ChildTree &tree, const QStringList &ops, QByteArray *errors = nullptr)
{
    const OrvoTestHelpers::ChildResult result = OrvoTestHelpers::runChild(ops, tree.environment());
    if (errors) {
        *errors = result.err;
    }
    if (!result.finished || result.exitCode != 0) {
        qWarning() << "child failed:" << result.exitCode << result.err;
        return {u"child failed"_s};
    }
    QStringList lines = QString::fromUtf8(result.out).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return lines;
}

// Checks for a child, each with the answer expected.
using Script = QList<std::pair<QString, QString>>;

inline QStringList opsOf(const Script &script)
{
    QStringList ops;
    for (const auto &[op, answer] : script) {
        ops.append(op);
    }
    return ops;
}

// The lines a child prints when it answers script as expected.
inline QStringList answers(const Script &script)
{
    QStringList lines;
    for (const auto &[op, answer] : script) {
        lines.append(op + u" -> "_s + answer);
    }
    return lines;
}

namespace Child
{
inline QString answer(bool value)
{
    return value ? u"true"_s : u"false"_s;
}

inline QUrl url(const QString &text)
{
    return QUrl(text);
}

// Several threads that check key at the same moment as the first use of the state.
inline QString concurrentFirstUse(const QString &key)
{
    constexpr int threadCount = 8;
    QAtomicInt started;
    QAtomicInt allowed;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back(QThread::create([&] {
            started.ref();
            while (started.loadAcquire() < threadCount) {
                QThread::yieldCurrentThread();
            }
            if (OrvoAuthorized::authorize(key)) {
                allowed.ref();
            }
        }));
        threads.back()->start();
    }
    for (auto &thread : threads) {
        thread->wait();
    }
    const int count = allowed.loadRelaxed();
    return count == threadCount ? answer(true) : count == 0 ? answer(false) : u"mixed"_s;
}

// The answer of one check "name=argument" (arguments of several parts split by "|").
inline QString run(const QString &op)
{
    const qsizetype eq = op.indexOf(QLatin1Char('='));
    const QString name = op.left(eq);
    const QString arg = eq < 0 ? QString() : op.mid(eq + 1);
    const QStringList parts = arg.split(QLatin1Char('|'));
    if (name == QLatin1String("authorize")) {
        return answer(OrvoAuthorized::authorize(arg));
    } else if (name == QLatin1String("restriction")) {
        return answer(OrvoAuthorized::authorize(OrvoAuthorized::GenericRestriction(arg.toInt())));
    } else if (name == QLatin1String("action")) {
        return answer(OrvoAuthorized::authorizeAction(arg));
    } else if (name == QLatin1String("genericaction")) {
        return answer(OrvoAuthorized::authorizeAction(OrvoAuthorized::GenericAction(arg.toInt())));
    } else if (name == QLatin1String("module")) {
        return answer(OrvoAuthorized::authorizeControlModule(arg));
    } else if (name == QLatin1String("url") && parts.size() == 5) {
        return answer(OrvoAuthorizedInternal::authorizeUrlAction(parts.at(0), url(parts.at(1)), url(parts.at(2)), parts.at(3), parts.at(4)));
    } else if (name == QLatin1String("allow") && parts.size() == 3) {
        OrvoAuthorizedInternal::allowUrlAction(parts.at(0), url(parts.at(1)), url(parts.at(2)));
        return u"done"_s;
    } else if (name == QLatin1String("set") && parts.size() == 3) {
        // Written into the main configuration as a program of this process would.
        OrvoConfigGroup group(OrvoSharedConfig::openConfig(), parts.at(0));
        group.writeEntry(parts.at(1), parts.at(2));
        return answer(group.sync());
    } else if (name == QLatin1String("desktop-authorized")) {
        return answer(OrvoDesktopFile::isAuthorizedDesktopFile(arg));
    } else if (name == QLatin1String("tryexec")) {
        return answer(OrvoDesktopFile(arg).tryExec());
    } else if (name == QLatin1String("first-use-threads")) {
        return concurrentFirstUse(arg);
    }
    return u"unknown check"_s;
}

// The child's main(): argv[1] is "--child", then options and checks.
inline int main(int argc, char *argv[])
{
    int first = 2;
    for (; first < argc; ++first) {
        const QByteArray option(argv[first]);
        if (option == "kiosk-exception") {
            orvo_kiosk_exception = true;
        } else if (option == "drop-privileges") {
            if (!OrvoTestHelpers::dropPrivileges()) {
                std::fprintf(stderr, "could not drop privileges\n");
                return 2;
            }
        } else {
            break;
        }
    }
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    OrvoConfig::setMainConfigName(mainConfigName());
    for (int i = first; i < argc; ++i) {
        const QString op = QString::fromLocal8Bit(argv[i]);
        std::printf("%s -> %s\n", qPrintable(op), qPrintable(run(op)));
    }
    OrvoTestHelpers::quitChild(0);
}
}
}

#endif
