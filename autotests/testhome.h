// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef OFW_TESTHOME_H
#define OFW_TESTHOME_H

#include <QByteArray>
#include <QFile>
#include <QDir>
#include <QStandardPaths>
#include <QString>
#include <QTemporaryDir>

using namespace Qt::StringLiterals;

/*
 * Gives a test its own home: HOME, XDG_CONFIG_HOME, XDG_CONFIG_DIRS, XDG_DATA_HOME,
 * XDG_DATA_DIRS, XDG_CACHE_HOME and XDG_STATE_HOME all point into one temporary
 * directory, and QStandardPaths test mode is on. Create it before anything opens a
 * configuration (for example as a member of the test object, set up in initTestCase).
 */
class OrvoTestHome
{
public:
    OrvoTestHome()
    {
        QStandardPaths::setTestModeEnabled(true);
        const QString root = m_dir.path();
        set("HOME", root + u"/home"_s);
        set("XDG_CONFIG_HOME", root + u"/home/.config"_s);
        set("XDG_DATA_HOME", root + u"/home/.local/share"_s);
        set("XDG_CACHE_HOME", root + u"/home/.cache"_s);
        set("XDG_STATE_HOME", root + u"/home/.local/state"_s);
        set("XDG_CONFIG_DIRS", root + u"/etc/xdg"_s);
        set("XDG_DATA_DIRS", root + u"/usr/share"_s);
        set("XDG_RUNTIME_DIR", root + u"/run"_s);
        QFile::setPermissions(root + u"/run"_s, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }

    bool isValid() const
    {
        return m_dir.isValid();
    }
    QString root() const
    {
        return m_dir.path();
    }
    // Where the user's configuration goes in test mode ($HOME/.qttest/config).
    QString configHome() const
    {
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    }
    // The system configuration directory (first entry of XDG_CONFIG_DIRS).
    QString systemConfigDir() const
    {
        return m_dir.path() + u"/etc/xdg"_s;
    }
    // A file of the user's configuration directory, and of the system one.
    QString userConfigFile(const QString &name) const
    {
        return configHome() + u'/' + name;
    }
    QString systemConfigFile(const QString &name) const
    {
        return systemConfigDir() + u'/' + name;
    }
    // Empties the user's and the system configuration directory (for a test's init()).
    bool emptyConfigDirs() const
    {
        for (const QString &dir : {systemConfigDir(), configHome()}) {
            if (!QDir(dir).removeRecursively() || !QDir().mkpath(dir)) {
                return false;
            }
        }
        return true;
    }

private:
    void set(const char *name, const QString &path)
    {
        QDir().mkpath(path);
        qputenv(name, QFile::encodeName(path));
    }

    QTemporaryDir m_dir;
};

#endif
