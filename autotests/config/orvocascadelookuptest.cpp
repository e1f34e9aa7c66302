// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
/*
 * Finding the files of a cascade: system copies and global files that come and go
 * between two opens (or before a reparse), a changed list of system directories, links
 * of other users on the way to the own file, and group locks after the map's locks
 * changed. The directories are listed once per process and, where the system can watch
 * them, kept true by their watches; elsewhere they are looked at once per reparse. Every
 * case runs both ways. The tests age the directories so that listings without a watch
 * are trusted, as on a system whose directories were written long ago.
 */

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QThread>
#include <QtTest/QTest>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include "orvoconfig.h"
#include "orvoconfiggroup.h"
#include "entrymaptesthelpers.h"
#include "orvostandardpaths_p.h"
#include "orvotoolsupport_p.h"
#include "testfiles.h"
#include "testhome.h"

using namespace Qt::StringLiterals;

namespace
{
constexpr uid_t nobody = 65534;

// Sets the modification time of path an hour back, as for a directory nobody wrote lately.
bool age(const QString &path)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    times[1] = now;
    times[1].tv_sec -= 3600;
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

QString valueOf(OrvoConfig &config)
{
    return config.group(u"G"_s).readEntry("k", u"none"_s);
}
}

class OrvoCascadeLookupTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void filesThatComeAndGoAreSeen_data();
    void filesThatComeAndGoAreSeen();
    void globalFilesChangedInListedDirectoriesAreSeen_data();
    void globalFilesChangedInListedDirectoriesAreSeen();
    void changedSystemDirectoriesAreSeen();
    void locationsFollowTheEnvironment_data();
    void locationsFollowTheEnvironment();
    void unchangedCascadeLooksAtEachDirectoryOnce();
    void replacedDirectoriesAreSeen_data();
    void replacedDirectoriesAreSeen();
    void globalFileWrittenThroughAnotherLinkIsSeen_data();
    void globalFileWrittenThroughAnotherLinkIsSeen();
    void changeBeforeAForkedChildOpensIsSeen();
    void forkedChildLeavesItsParentsWatches();
    void linkOfAnotherUserOnTheWayIsRefused_data();
    void linkOfAnotherUserOnTheWayIsRefused();
    void groupLockFollowsTheLocksOfTheMap();
    void builtInDefaultsComeFirst();
    void processWatchesWhenItPays_data();
    void processWatchesWhenItPays();

private:
    QString system(const QString &name) const
    {
        return m_home->systemConfigDir() + u'/' + name;
    }
    QString user(const QString &name) const
    {
        return m_home->configHome() + u'/' + name;
    }
    static void write(const QString &path, const QByteArray &content)
    {
        QVERIFY(OrvoTestFiles::writeFile(path, content));
    }
    void ageDirectories()
    {
        QVERIFY(age(m_home->systemConfigDir()));
        QVERIFY(age(m_home->configHome()));
    }

    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoCascadeLookupTest::initTestCase()
{
    qInfo() << "Listings kept true by" << (OrvoStandardPaths::isWatching() ? "watches" : "looks at the directories");
    qputenv("ORVO_SKIP_ORVORC", "1");
    m_home = std::make_unique<OrvoTestHome>();
    QVERIFY(m_home->isValid());
    QVERIFY(QDir().mkpath(m_home->configHome()));
}

void OrvoCascadeLookupTest::filesThatComeAndGoAreSeen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("system copy added") << u"add copy"_s << u"none"_s << u"system"_s;
    QTest::newRow("system copy removed") << u"remove copy"_s << u"system"_s << u"none"_s;
    QTest::newRow("system copy added, directory time set back") << u"add copy, keep time"_s << u"none"_s << u"system"_s;
    QTest::newRow("system copy replaced by a link") << u"link copy"_s << u"system"_s << u"linked"_s;
    QTest::newRow("target of a linked copy removed") << u"remove link target"_s << u"linked"_s << u"none"_s;
    QTest::newRow("system global file added") << u"add global"_s << u"none"_s << u"global"_s;
    QTest::newRow("user's global file removed") << u"remove user global"_s << u"user global"_s << u"none"_s;
}

// Every change shows in a config opened afterwards and in a reparse of one opened before.
void OrvoCascadeLookupTest::filesThatComeAndGoAreSeen()
{
    QFETCH(QString, change);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const QString name = u"comeandgo"_s + QString::number(QTest::currentDataTag() ? qHash(QByteArray(QTest::currentDataTag())) : 0) + u"rc"_s;
    const QString copy = system(name);
    const QString target = m_home->root() + u"/target-"_s + name;
    QFile::remove(copy);
    QFile::remove(system(u"system.orvoglobals"_s));
    QFile::remove(user(u"orvoglobals"_s));
    write(target, "[G]\nk=linked\n");

    if (change == u"remove copy"_s) {
        write(copy, "[G]\nk=system\n");
    } else if (change == u"link copy"_s) {
        write(copy, "[G]\nk=system\n");
    } else if (change == u"remove link target"_s) {
        QVERIFY(QFile::link(target, copy));
    } else if (change == u"remove user global"_s) {
        write(user(u"orvoglobals"_s), "[G]\nk=user global\n");
    }
    ageDirectories();

    OrvoConfig early(name, OrvoConfig::WithAll);
    QCOMPARE(valueOf(early), before);
    // Seen once: the listings of both directories are made and trusted now.
    OrvoConfig second(name, OrvoConfig::WithAll);
    QCOMPARE(valueOf(second), before);

    if (change == u"add copy"_s) {
        write(copy, "[G]\nk=system\n");
    } else if (change == u"add copy, keep time"_s) {
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(m_home->systemConfigDir()).constData(), &st), 0);
        write(copy, "[G]\nk=system\n");
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(m_home->systemConfigDir()).constData(), times, 0), 0);
    } else if (change == u"remove copy"_s) {
        QVERIFY(QFile::remove(copy));
    } else if (change == u"link copy"_s) {
        QVERIFY(QFile::remove(copy));
        QVERIFY(QFile::link(target, copy));
    } else if (change == u"remove link target"_s) {
        // The directory of the copy does not change at all.
        QVERIFY(QFile::remove(target));
    } else if (change == u"add global"_s) {
        write(system(u"system.orvoglobals"_s), "[G]\nk=global\n");
    } else if (change == u"remove user global"_s) {
        QVERIFY(QFile::remove(user(u"orvoglobals"_s)));
    }

    OrvoConfig late(name, OrvoConfig::WithAll);
    QCOMPARE(valueOf(late), after);
    // The file list shows a system file (or the target of a link there) only where there is one.
    const QStringList sources = late.sourceFiles();
    const bool listsSystemFile = std::any_of(sources.cbegin(), sources.cend(), [&](const QString &file) {
        return file.startsWith(m_home->systemConfigDir()) || file == target;
    });
    QCOMPARE(listsSystemFile, after != u"none"_s && after != u"user global"_s);
    early.reparseConfiguration();
    QCOMPARE(valueOf(early), after);
}

void OrvoCascadeLookupTest::globalFilesChangedInListedDirectoriesAreSeen_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");

    QTest::newRow("system global file added") << u"add global"_s << u"none"_s << u"global"_s;
    QTest::newRow("user's global file removed") << u"remove user global"_s << u"user global"_s << u"none"_s;
    QTest::newRow("target of the linked user's global file created") << u"create link target"_s << u"none"_s << u"linked global"_s;
    // Both lists of system directories were listed before: the listings stay as they are.
    QTest::newRow("system directories switched to others listed before") << u"switch directories"_s << u"none"_s << u"other global"_s;
}

// The configs of a process ask for the global files again and again: a change of them
// shows in the next open even when their directories are trusted listings again by then
// (changed long enough ago), or when a link's target changes and its directory does not.
void OrvoCascadeLookupTest::globalFilesChangedInListedDirectoriesAreSeen()
{
    QFETCH(QString, change);
    QFETCH(QString, before);
    QFETCH(QString, after);

    const QString name = u"listedglobals"_s + QString::number(qHash(QByteArray(QTest::currentDataTag()))) + u"rc"_s;
    const QString target = m_home->root() + u"/target-"_s + name;
    const QByteArray systemDirectories = qgetenv("XDG_CONFIG_DIRS");
    const auto restoreDirectories = qScopeGuard([&] {
        qputenv("XDG_CONFIG_DIRS", systemDirectories);
    });
    const QString otherDirectory = m_home->root() + u"/xdg-other-globals"_s;
    QFile::remove(system(u"system.orvoglobals"_s));
    QFile::remove(user(u"orvoglobals"_s));
    if (change == u"remove user global"_s) {
        write(user(u"orvoglobals"_s), "[G]\nk=user global\n");
    } else if (change == u"create link target"_s) {
        QFile::remove(target);
        QVERIFY(QFile::link(target, user(u"orvoglobals"_s)));
    } else if (change == u"switch directories"_s) {
        write(otherDirectory + u"/system.orvoglobals"_s, "[G]\nk=other global\n");
        QVERIFY(age(otherDirectory));
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(otherDirectory));
        {
            const OrvoConfig listing(name, OrvoConfig::WithAll);
        }
        qputenv("XDG_CONFIG_DIRS", systemDirectories);
    }
    ageDirectories();
    for (int open = 0; open < 2; ++open) {
        OrvoConfig config(name, OrvoConfig::WithAll);
        QCOMPARE(valueOf(config), before);
    }

    if (change == u"add global"_s) {
        write(system(u"system.orvoglobals"_s), "[G]\nk=global\n");
    } else if (change == u"remove user global"_s) {
        QVERIFY(QFile::remove(user(u"orvoglobals"_s)));
    } else if (change == u"create link target"_s) {
        // Neither directory of the global files changes (their times stay as they are).
        write(target, "[G]\nk=linked global\n");
    } else if (change == u"switch directories"_s) {
        qputenv("XDG_CONFIG_DIRS", QFile::encodeName(otherDirectory));
    }
    if (change != u"create link target"_s && change != u"switch directories"_s) {
        ageDirectories();
    }

    for (int open = 0; open < 2; ++open) {
        OrvoConfig config(name, OrvoConfig::WithAll);
        QCOMPARE(valueOf(config), after);
    }
    QFile::remove(user(u"orvoglobals"_s));
}

void OrvoCascadeLookupTest::changedSystemDirectoriesAreSeen()
{
    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    const QString first = m_home->root() + u"/xdg-first"_s;
    const QString second = m_home->root() + u"/xdg-second"_s;
    write(first + u"/dirsrc"_s, "[G]\nk=first\n");
    write(second + u"/dirsrc"_s, "[G]\nk=second\n");
    QVERIFY(age(first));
    QVERIFY(age(second));

    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(first));
    OrvoConfig config(u"dirsrc"_s, OrvoConfig::WithAll);
    QCOMPARE(valueOf(config), u"first"_s);

    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(second));
    OrvoConfig other(u"dirsrc"_s, OrvoConfig::WithAll);
    QCOMPARE(valueOf(other), u"second"_s);
    config.reparseConfiguration();
    QCOMPARE(valueOf(config), u"second"_s);

    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(m_home->root() + u"/xdg-none"_s));
    config.reparseConfiguration();
    QCOMPARE(valueOf(config), u"none"_s);
    qputenv("XDG_CONFIG_DIRS", saved);
}

void OrvoCascadeLookupTest::locationsFollowTheEnvironment_data()
{
    QTest::addColumn<QByteArray>("variable");
    QTest::addColumn<QString>("value");
    QTest::addColumn<int>("type");

    const QString root = m_home->root();
    QTest::newRow("HOME") << QByteArray("HOME") << root + u"/other-home"_s << int(QStandardPaths::GenericConfigLocation);
    QTest::newRow("XDG_CONFIG_DIRS") << QByteArray("XDG_CONFIG_DIRS") << root + u"/a:"_s + root + u"/b"_s
                                     << int(QStandardPaths::GenericConfigLocation);
    QTest::newRow("XDG_DATA_DIRS") << QByteArray("XDG_DATA_DIRS") << root + u"/data"_s << int(QStandardPaths::GenericDataLocation);
    QTest::newRow("XDG_DATA_HOME, test mode off") << QByteArray("XDG_DATA_HOME") << root + u"/data-home"_s << int(QStandardPaths::AppDataLocation);
    QTest::newRow("application name") << QByteArray() << u"otherapp"_s << int(QStandardPaths::AppConfigLocation);
    // Each kind of location depends on variables of its own.
    QTest::newRow("XDG_CONFIG_HOME, test mode off")
        << QByteArray("XDG_CONFIG_HOME") << root + u"/config-home"_s << int(QStandardPaths::GenericConfigLocation);
    QTest::newRow("XDG_CACHE_HOME, test mode off") << QByteArray("XDG_CACHE_HOME") << root + u"/cache-home"_s
                                                   << int(QStandardPaths::GenericCacheLocation);
}

// The locations are kept for the environment they were made in, and made anew for another.
void OrvoCascadeLookupTest::locationsFollowTheEnvironment()
{
    QFETCH(QByteArray, variable);
    QFETCH(QString, value);
    QFETCH(int, type);
    const auto location = QStandardPaths::StandardLocation(type);
    const QByteArray saved = variable.isEmpty() ? QByteArray() : qgetenv(variable.constData());
    const QString savedName = QCoreApplication::applicationName();
    const bool testMode = !QByteArray(QTest::currentDataTag()).contains("test mode off");

    const QStringList before = OrvoStandardPaths::standardLocations(location);
    QCOMPARE(before, QStandardPaths::standardLocations(location));
    QStandardPaths::setTestModeEnabled(testMode);
    if (variable.isEmpty()) {
        QCoreApplication::setApplicationName(value);
    } else {
        qputenv(variable.constData(), QFile::encodeName(value));
    }
    const QStringList after = OrvoStandardPaths::standardLocations(location);
    QCOMPARE(after, QStandardPaths::standardLocations(location));
    QVERIFY(after != before);

    if (variable.isEmpty()) {
        QCoreApplication::setApplicationName(savedName);
    } else {
        qputenv(variable.constData(), saved);
    }
    QStandardPaths::setTestModeEnabled(true);
    QCOMPARE(OrvoStandardPaths::standardLocations(location), before);
}

// A config opened like the ones before it, with unchanged directories, takes what it
// finds in them from the listings: one look at each directory and nothing else, for the
// global files and the copies of the file together.
void OrvoCascadeLookupTest::unchangedCascadeLooksAtEachDirectoryOnce()
{
    write(system(u"system.orvoglobals"_s), "[G]\nk=global\n");
    write(user(u"orvoglobals"_s), "[G]\nk=user global\n");
    write(system(u"countedrc"_s), "[G]\nk=system\n");
    write(user(u"countedrc"_s), "[G]\nk=user\n");
    write(user(u"othercountedrc"_s), "[G]\nk=other\n");
    ageDirectories();
    {
        const OrvoConfig first(u"countedrc"_s, OrvoConfig::WithAll);
    }

    const qsizetype directories = OrvoStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation).size();
    QCOMPARE(directories, 2);
    const OrvoStandardPaths::LookupCounts before = OrvoStandardPaths::lookupCounts();
    OrvoConfig config(u"othercountedrc"_s, OrvoConfig::WithAll);
    const OrvoStandardPaths::LookupCounts after = OrvoStandardPaths::lookupCounts();
    QCOMPARE(valueOf(config), u"other"_s);
    // Watched directories are not looked at at all.
    const bool watched = OrvoStandardPaths::isWatching();
    QCOMPARE(after.directoryChecks - before.directoryChecks, watched ? 0 : int(directories));
    QCOMPARE(after.watchedChecks - before.watchedChecks, watched ? int(directories) : 0);
    QCOMPARE(after.listings - before.listings, 0);
    QCOMPARE(after.singleLookups - before.singleLookups, 0);

    // Outside a reparse every lookup looks again (or asks the watches again).
    OrvoStandardPaths::locateAll(QStandardPaths::GenericConfigLocation, u"countedrc"_s);
    const OrvoStandardPaths::LookupCounts outside = OrvoStandardPaths::lookupCounts();
    QCOMPARE(outside.directoryChecks - after.directoryChecks, watched ? 0 : int(directories));
    QCOMPARE(outside.watchedChecks - after.watchedChecks, watched ? int(directories) : 0);
}

void OrvoCascadeLookupTest::replacedDirectoriesAreSeen_data()
{
    QTest::addColumn<bool>("parent");

    QTest::newRow("system directory moved away, another made in its place") << false;
    QTest::newRow("its parent moved away, another made in its place") << true;
}

// A directory that is moved away keeps its watch and its listing; what now stands at its
// path is another directory, whose files count.
void OrvoCascadeLookupTest::replacedDirectoriesAreSeen()
{
    QFETCH(bool, parent);
    const QByteArray saved = qgetenv("XDG_CONFIG_DIRS");
    const auto restore = qScopeGuard([&saved] {
        qputenv("XDG_CONFIG_DIRS", saved);
    });
    QFile::remove(system(u"system.orvoglobals"_s));
    QFile::remove(user(u"orvoglobals"_s));
    const QString top = m_home->root() + u"/replaced-"_s + QString::number(parent);
    const QString dir = top + u"/xdg"_s;
    const QString moved = parent ? top + u".old"_s : dir + u".old"_s;
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(age(dir));
    qputenv("XDG_CONFIG_DIRS", QFile::encodeName(dir));
    for (int open = 0; open < 2; ++open) {
        OrvoConfig config(u"replacedrc"_s, OrvoConfig::WithAll);
        QCOMPARE(valueOf(config), u"none"_s);
    }

    QVERIFY(QDir().rename(parent ? top : dir, moved));
    write(dir + u"/replacedrc"_s, "[G]\nk=new directory\n");
    QVERIFY(age(dir));
    OrvoConfig config(u"replacedrc"_s, OrvoConfig::WithAll);
    QCOMPARE(valueOf(config), u"new directory"_s);

    // And gone: nothing stands at the path any more.
    QVERIFY(QDir(top).removeRecursively());
    config.reparseConfiguration();
    QCOMPARE(valueOf(config), u"none"_s);
}

// A global file kept parsed between opens, rewritten in place through a hard link in a
// directory no config looks at: its own directory sees nothing of that.
void OrvoCascadeLookupTest::globalFileWrittenThroughAnotherLinkIsSeen_data()
{
    QTest::addColumn<bool>("parsedBeforeWatching");

    QTest::newRow("parsed while watching") << false;
    QTest::newRow("parsed before the process watched") << true;
}

void OrvoCascadeLookupTest::globalFileWrittenThroughAnotherLinkIsSeen()
{
    QFETCH(bool, parsedBeforeWatching);
    const bool watching = OrvoStandardPaths::isWatching();
    if (parsedBeforeWatching && !watching) {
        QSKIP("Only a process that watches starts to");
    }
    const QString global = user(u"orvoglobals"_s);
    const QString elsewhere = m_home->root() + u"/hardlinked-globals"_s;
    QFile::remove(global);
    QFile::remove(elsewhere);
    write(global, "[G]\nk=before\n");
    QCOMPARE(::link(QFile::encodeName(global).constData(), QFile::encodeName(elsewhere).constData()), 0);
    ageDirectories();
    if (parsedBeforeWatching) {
        // The parse is kept with the files' stamps, and taken over by watches later.
        OrvoStandardPaths::setWatching(false);
        const OrvoConfig config(u"hardlinkrc"_s, OrvoConfig::WithAll);
        OrvoStandardPaths::setWatching(true);
    }
    for (int open = 0; open < 2; ++open) {
        OrvoConfig config(u"hardlinkrc"_s, OrvoConfig::WithAll);
        QCOMPARE(valueOf(config), u"before"_s);
    }

    QFile file(elsewhere);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.seek(6));
    QCOMPARE(file.write("after!"), 6);
    file.close();
    QCOMPARE(OrvoTestFiles::readFile(global), QByteArray("[G]\nk=after!\n"));
    OrvoConfig config(u"hardlinkrc"_s, OrvoConfig::WithAll);
    QCOMPARE(valueOf(config), u"after!"_s);
    QFile::remove(global);
    QFile::remove(elsewhere);
}

// A child made by fork() shares its parent's queue of watch events at first; when it
// opens configs it must not take the events its parent has yet to read.
void OrvoCascadeLookupTest::changeBeforeAForkedChildOpensIsSeen()
{
    const QString copy = system(u"forkedrc"_s);
    QFile::remove(copy);
    ageDirectories();
    {
        OrvoConfig config(u"forkedrc"_s, OrvoConfig::WithAll);
        QCOMPARE(valueOf(config), u"none"_s);
    }
    write(copy, "[G]\nk=system\n");

    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        // The child sees the copy too, by its own listings.
        OrvoConfig config(u"forkedrc"_s, OrvoConfig::WithAll);
        ::_exit(valueOf(config) == u"system"_s ? 0 : 1);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    OrvoConfig config(u"forkedrc"_s, OrvoConfig::WithAll);
    QCOMPARE(valueOf(config), u"system"_s);
    QFile::remove(copy);
}

namespace
{
volatile sig_atomic_t inForkedChild = 0;
}

// Under the leak sanitizer, a forked child's exit() would report what it took over from
// its parent (allocations of threads it does not have) as its own leaks.
extern "C" __attribute__((visibility("default"))) int __lsan_is_turned_off()
{
    return inForkedChild;
}

// A child that exits through exit() runs the handler that removes the watches at exit;
// they are its parent's too (one queue), and must stay.
void OrvoCascadeLookupTest::forkedChildLeavesItsParentsWatches()
{
    if (!OrvoStandardPaths::isWatching()) {
        QSKIP("Only a process that watches has watches to keep");
    }
    {
        const OrvoConfig config(u"forkedexitrc"_s, OrvoConfig::WithAll);
    }
    const int listingsBefore = OrvoStandardPaths::lookupCounts().listings;
    std::fflush(nullptr);
    const pid_t child = ::fork();
    QVERIFY(child >= 0);
    if (child == 0) {
        inForkedChild = 1;
        std::exit(0);
    }
    int status = 0;
    QCOMPARE(::waitpid(child, &status, 0), child);
    QVERIFY(WIFEXITED(status));
    QCOMPARE(WEXITSTATUS(status), 0);
    const OrvoConfig config(u"forkedexitrc"_s, OrvoConfig::WithAll);
    QVERIFY(OrvoStandardPaths::isWatching());
    // Watches removed by the child would have had every directory listed anew.
    QCOMPARE(OrvoStandardPaths::lookupCounts().listings, listingsBefore);
}

void OrvoCascadeLookupTest::linkOfAnotherUserOnTheWayIsRefused_data()
{
    QTest::addColumn<bool>("plantedLater");
    QTest::addColumn<bool>("throughOwnLink");
    QTest::newRow("link there when the config is opened") << false << false;
    QTest::newRow("link planted after the config was opened") << true << false;
    // The walk goes on at the target of root's own link, back up and down again.
    QTest::newRow("link there, reached through a relative link of root's") << false << true;
    QTest::newRow("link planted later, reached through a relative link of root's") << true << true;
}

// Another user's link to a directory of root's, on the way to the file root opens: its
// file is neither read nor replaced.
void OrvoCascadeLookupTest::linkOfAnotherUserOnTheWayIsRefused()
{
    QFETCH(bool, plantedLater);
    QFETCH(bool, throughOwnLink);
    if (::geteuid() != 0) {
        QSKIP("needs root and another user");
    }
    const QString tag = QString::number(int(plantedLater)) + QString::number(int(throughOwnLink));
    const QString rootsDir = m_home->root() + u"/roots-"_s + tag;
    const QByteArray secretContent = "[G]\nk=secret\n";
    write(rootsDir + u"/linkedrc"_s, secretContent);
    const QString usersDir = m_home->root() + u"/users-"_s + tag;
    QVERIFY(QDir().mkpath(usersDir));
    QCOMPARE(::chown(QFile::encodeName(usersDir).constData(), nobody, nobody), 0);
    const QString way = usersDir + u"/way"_s;
    auto plant = [&] {
        QVERIFY(QDir(way).removeRecursively());
        QCOMPARE(::symlink(QFile::encodeName(rootsDir).constData(), QFile::encodeName(way).constData()), 0);
        QCOMPARE(::lchown(QFile::encodeName(way).constData(), nobody, nobody), 0);
    };
    if (plantedLater) {
        write(way + u"/linkedrc"_s, "[G]\nk=users\n");
    } else {
        plant();
    }

    QString opened = way + u"/linkedrc"_s;
    if (throughOwnLink) {
        const QString hop = m_home->root() + u"/hop-"_s + tag;
        QVERIFY(QDir().mkpath(hop));
        QCOMPARE(::symlink(QFile::encodeName(u"../users-"_s + tag).constData(), QFile::encodeName(hop + u"/up"_s).constData()), 0);
        opened = hop + u"/up/way/linkedrc"_s;
    }

    OrvoTest::MessageCollector messages;
    OrvoConfig config(opened, OrvoConfig::SingleFile);
    if (plantedLater) {
        QCOMPARE(valueOf(config), u"users"_s);
        plant();
        config.reparseConfiguration();
    }
    QCOMPARE(valueOf(config), u"none"_s);
    QCOMPARE(config.accessMode(), OrvoConfigBase::AccessNone);
    config.group(u"G"_s).writeEntry("k", u"changed"_s);
    QVERIFY(!config.sync());
    QCOMPARE(OrvoTestFiles::readFile(rootsDir + u"/linkedrc"_s), secretContent);
    bool warned = false;
    for (const QString &text : messages.warningTexts("ofw.config.core")) {
        warned = warned || text.startsWith(u"Not following the symbolic link \""_s + way + u'"');
    }
    QVERIFY2(warned, qPrintable(messages.warningTexts("ofw.config.core").join(u'\n')));
}

// A handle answers for the locks the map had when it was made; handles made after a
// reparse that locked or unlocked the group answer for the new locks.
void OrvoCascadeLookupTest::groupLockFollowsTheLocksOfTheMap()
{
    write(user(u"grouplockrc"_s), "[G]\nk=user\n[G][Sub]\nk=sub\n");
    QFile::remove(system(u"grouplockrc"_s));
    OrvoConfig config(u"grouplockrc"_s, OrvoConfig::WithCascade);
    const OrvoConfigGroup unlocked = config.group(u"G"_s);
    QVERIFY(!unlocked.isImmutable());
    QVERIFY(!unlocked.group(u"Sub"_s).isImmutable());
    QVERIFY(!unlocked.group(u"New"_s).isImmutable());

    write(system(u"grouplockrc"_s), "[G][$i]\nk=system\n");
    config.reparseConfiguration();
    const OrvoConfigGroup locked = config.group(u"G"_s);
    QVERIFY(locked.isImmutable());
    QVERIFY(config.isGroupImmutable(u"G"_s));
    // A subgroup that does not exist yet takes its parent's lock; one that exists its own.
    QVERIFY(locked.group(u"New"_s).isImmutable());
    QVERIFY(!locked.group(u"Sub"_s).isImmutable());
    QVERIFY(!config.group(u"Other"_s).isImmutable());
    // Made before the lock: a handle keeps what it was made with.
    QVERIFY(!unlocked.isImmutable());

    QVERIFY(QFile::remove(system(u"grouplockrc"_s)));
    config.reparseConfiguration();
    QVERIFY(!config.group(u"G"_s).isImmutable());
    QVERIFY(!config.isGroupImmutable(u"G"_s));
    QVERIFY(locked.isImmutable());

    // A lock set by the command-line tool's support shows in the handles made after it.
    OrvoConfigGroup other = config.group(u"Other"_s);
    QVERIFY(OrvoToolSupport::setLocked(other, QString(), OrvoToolSupport::Lock::Locked));
    QVERIFY(config.group(u"Other"_s).isImmutable());
    QVERIFY(OrvoToolSupport::setLocked(other, QString(), OrvoToolSupport::Lock::Unlocked));
    QVERIFY(!config.group(u"Other"_s).isImmutable());

    // A copy of a locked map brings its locks along.
    write(system(u"grouplockrc"_s), "[G][$i]\nk=system\n");
    config.reparseConfiguration();
    OrvoConfig copy(QString(), OrvoConfig::SingleFile);
    config.copyTo(m_home->root() + u"/grouplock-copyrc"_s, &copy);
    QVERIFY(copy.group(u"G"_s).isImmutable());
}

// The defaults an application builds in (":/orvoconfig/NAME") come before every copy of
// the file, so that each copy overrides them.
void OrvoCascadeLookupTest::builtInDefaultsComeFirst()
{
    const QString name = u"builtindefaultsrc"_s;
    const QString resource = u":/orvoconfig/"_s + name;
    QFile::remove(system(name));
    QFile::remove(user(name));
    ageDirectories();
    {
        OrvoConfig config(name, OrvoConfig::WithAll);
        QVERIFY2(config.sourceFiles().contains(resource), qPrintable(config.sourceFiles().join(u' ')));
        QCOMPARE(valueOf(config), u"built in"_s);
    }

    write(system(name), "[G]\nk=system\n");
    OrvoConfig config(name, OrvoConfig::WithAll);
    QCOMPARE(valueOf(config), u"system"_s);
    const QStringList sources = config.sourceFiles();
    QVERIFY2(sources.contains(resource) && sources.indexOf(resource) < sources.indexOf(system(name)), qPrintable(sources.join(u' ')));
    QCOMPARE(config.group(u"G"_s).readEntry("only", u"none"_s), u"built in"_s);
    QFile::remove(system(name));
}

// A process that looks files up for a moment only makes no watch, part of whose cost
// comes at its exit; one that keeps looking them up, for a while or many times, does.
void OrvoCascadeLookupTest::processWatchesWhenItPays_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("a second later") << u"--after-a-second"_s << QByteArray("first open: 0, a second later: 1");
    QTest::newRow("many opens") << u"--after-many-looks"_s << QByteArray("first open: 0, watching from look 400 on: 1");
    // The watches are gone at exit (their end would make the exit wait); a config opened
    // after that, as a static destructor may, still sees a file that came after them.
    QTest::newRow("opened after exit") << u"--open-at-exit"_s << QByteArray("at exit: watching 0, value after");
}

void OrvoCascadeLookupTest::processWatchesWhenItPays()
{
    QFETCH(QString, mode);
    QFETCH(QByteArray, expected);
    if (!OrvoStandardPaths::isWatching()) {
        QSKIP("The child does not depend on the parent's way: it runs in the first round only");
    }
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(), {mode});
    QVERIFY(child.waitForFinished(30000));
    QCOMPARE(child.exitCode(), 0);
    const QByteArray output = child.readAllStandardOutput().trimmed();
    if (output == "slow") {
        QSKIP("The opens took a second: the child watched for the time, not for its looks");
    }
    QCOMPARE(output, expected);
}

namespace
{
OrvoTestHome *exitHome = nullptr;

// Registered before the first watch is made, so that it runs after the watches are removed.
void openAtExit()
{
    QFile file(exitHome->systemConfigFile(u"childrc"_s));
    if (!file.open(QIODevice::WriteOnly) || file.write("[G]\nk=after\n") < 0) {
        std::printf("cannot write %s\n", qPrintable(file.fileName()));
        return;
    }
    file.close();
    const OrvoConfig config(u"childrc"_s, OrvoConfig::WithAll);
    std::printf("at exit: watching %d, value %s\n", int(OrvoStandardPaths::isWatching()), qPrintable(config.group(u"G"_s).readEntry("k", u"none"_s)));
    std::fflush(stdout);
    delete exitHome;
}

int watchingChild(const char *mode)
{
    OrvoTestHome home;
    QDir().mkpath(home.systemConfigDir());
    const OrvoConfig first(u"childrc"_s, OrvoConfig::WithAll);
    const bool watchingAtFirst = OrvoStandardPaths::isWatching();
    if (qstrcmp(mode, "--after-a-second") == 0) {
        QThread::msleep(1100);
        const OrvoConfig later(u"childrc"_s, OrvoConfig::WithAll);
        std::printf("first open: %d, a second later: %d\n", int(watchingAtFirst), int(OrvoStandardPaths::isWatching()));
        return 0;
    }
    QElapsedTimer timer;
    timer.start();
    int looksBefore = 0;
    while (!OrvoStandardPaths::isWatching() && looksBefore < 10000) {
        looksBefore = OrvoStandardPaths::lookupCounts().directoryChecks;
        const OrvoConfig next(u"childrc"_s, OrvoConfig::WithAll);
    }
    if (timer.elapsed() >= 900) {
        std::printf("slow\n");
        return 0;
    }
    // Watching starts in the open during which the count reaches 400: a few looks an open.
    std::printf("first open: %d, watching from look 400 on: %d\n",
                int(watchingAtFirst),
                int(OrvoStandardPaths::isWatching() && looksBefore <= 400 && looksBefore >= 390));
    return 0;
}

int exitChild()
{
    exitHome = new OrvoTestHome;
    QDir().mkpath(exitHome->systemConfigDir());
    // After the first open, whose statics outlive openAtExit() then, and before the first
    // watch, whose end at exit comes before it.
    const OrvoConfig first(u"childrc"_s, OrvoConfig::WithAll);
    if (OrvoStandardPaths::isWatching()) {
        return 2;
    }
    std::atexit(openAtExit);
    for (int i = 0; i < 10000 && !OrvoStandardPaths::isWatching(); ++i) {
        const OrvoConfig config(u"childrc"_s, OrvoConfig::WithAll);
    }
    return OrvoStandardPaths::isWatching() ? 0 : 1;
}
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc == 2 && (qstrcmp(argv[1], "--after-a-second") == 0 || qstrcmp(argv[1], "--after-many-looks") == 0)) {
        return watchingChild(argv[1]);
    }
    if (argc == 2 && qstrcmp(argv[1], "--open-at-exit") == 0) {
        return exitChild();
    }
    QTEST_SET_MAIN_SOURCE_PATH
    // Every case with the listings kept true by watches, then by looks at the directories.
    OrvoCascadeLookupTest test;
    OrvoStandardPaths::setWatching(true);
    int failures = QTest::qExec(&test, argc, argv);
    OrvoStandardPaths::setWatching(false);
    failures += QTest::qExec(&test, argc, argv);
    return failures;
}

#include "orvocascadelookuptest.moc"
