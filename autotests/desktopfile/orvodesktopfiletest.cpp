// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "restrictiontesthelpers.h"
#include "testhome.h"

#include "orvodesktopfile.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest/QTest>

#include <functional>
#include <memory>

#include <unistd.h>

using namespace Qt::StringLiterals;
using namespace RestrictionTestHelpers;

/*
 * Desktop entry files: the readers of the "Desktop Entry" group, actions, the
 * writable copy's location, and whether a file may run (in this process without
 * restrictions; with restrictions and as an unprivileged user in child processes).
 */
class OrvoDesktopFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void accessors_data();
    void accessors();
    void localizedName();
    void actionsInListOrder();
    void actionGroups();
    void cascadeWithoutGlobals();
    void copyToSavesEverything();
    void editsThroughTheDesktopGroupAreSaved();
    void isDesktopFile_data();
    void isDesktopFile();
    void locateLocal_data();
    void locateLocal();
    void tryExecFindsTheProgram_data();
    void tryExecFindsTheProgram();
    void tryExecAsksForAuthorizations_data();
    void tryExecAsksForAuthorizations();
    void isAuthorizedDesktopFile_data();
    void isAuthorizedDesktopFile();
    void runRestrictionRefusesOtherFiles();
    void ownershipDecidesForAnUnprivilegedUser();
    void installedFilesOfThisMachine();

private:
    // The leading u"" turns the joined literal, macro included, into one UTF-16 literal to which
    // the _s suffix applies. The macro therefore has to expand to a plain string literal.
    static QString fixture(const QString &name)
    {
        return u"" OFW_TEST_DATA_DIR "/desktopfile/"_s + name;
    }
    // A copy of text at path, owned by nobody unless this process cannot give files
    // away (then by this user, who is not root either).
    static bool writeForeignFile(const QString &path, const QByteArray &text, QFileDevice::Permissions permissions);

    // Created in initTestCase and kept for the life of the test object, because the data functions
    // and the tests build their paths from it.
    std::unique_ptr<OrvoTestHome> m_home;
    // The system-wide applications directory below the root of m_home, not the one of the machine.
    QString m_applications;
};

namespace
{
// Passed to chown as the group as well as the user.
constexpr uid_t unprivilegedUser = 65534;

// Collects the messages of the core's category while it lives.
class MessageLog
{
public:
    // Publishes the object before installing the handler, so the handler finds a log from its
    // first message on. There is one static pointer, so two logs must not be alive at the same
    // time.
    MessageLog()
    {
        s_log = this;
        m_previous = qInstallMessageHandler(&MessageLog::handler);
    }
    ~MessageLog()
    {
        // The reverse of the constructor: the former handler is back in place before the pointer
        // is cleared.
        qInstallMessageHandler(m_previous);
        s_log = nullptr;
    }
    QStringList messages;

private:
    // Static because Qt takes a plain function pointer; it reaches the object through s_log.
    // Messages of other categories are dropped and not passed on to the previous handler.
    static void handler(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // qstrcmp also copes with a null category, which strcmp would not.
        if (s_log && qstrcmp(context.category, "ofw.config.core") == 0) {
            // The level becomes part of the stored text, so a test that expects "info: ..." also
            // fails when the same message arrives as a warning.
            const char *level = type == QtInfoMsg ? "info" : type == QtWarningMsg ? "warning" : "other";
            s_log->messages.append(QString::fromLatin1(level) + u": "_s + message);
        }
    }
    static inline MessageLog *s_log = nullptr;
    QtMessageHandler m_previous = nullptr;
};

using Reader = std::function<QVariant(const OrvoDesktopFile &)>;

// Maps the name of an accessor to a call of it, so that a data row can choose one by a string.
// Each result is wrapped in a QVariant, which lets strings, lists and booleans share one column.
const QMap<QString, Reader> &readers()
{
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const QMap<QString, Reader> table{
        {u"readType"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readType()); }},
        {u"readIcon"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readIcon()); }},
        {u"readName"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readName()); }},
        {u"readComment"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readComment()); }},
        {u"readGenericName"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readGenericName()); }},
        {u"readPath"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readPath()); }},
        {u"readDocPath"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readDocPath()); }},
        {u"readUrl"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readUrl()); }},
        {u"readActions"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readActions()); }},
        {u"readMimeTypes"_s, [](const OrvoDesktopFile &f) { return QVariant(f.readMimeTypes()); }},
        {u"noDisplay"_s, [](const OrvoDesktopFile &f) { return QVariant(f.noDisplay()); }},
        {u"hasDeviceType"_s, [](const OrvoDesktopFile &f) { return QVariant(f.hasDeviceType()); }},
        {u"hasLinkType"_s, [](const OrvoDesktopFile &f) { return QVariant(f.hasLinkType()); }},
        {u"hasApplicationType"_s, [](const OrvoDesktopFile &f) { return QVariant(f.hasApplicationType()); }},
        {u"tryExec"_s, [](const OrvoDesktopFile &f) { return QVariant(f.tryExec()); }},
    };
    return table;
}
}

// Writes the file, sets its permissions and then gives it away, and returns false as soon as one
// step fails. Without root the last step is skipped and counts as success, since the file then
// belongs to a user who is not root anyway.
bool OrvoDesktopFileTest::writeForeignFile(const QString &path, const QByteArray &text, QFileDevice::Permissions permissions)
{
    if (!OrvoTestHelpers::writeFile(path, text) || !QFile::setPermissions(path, permissions)) {
        return false;
    }
    return !OrvoTestHelpers::isRoot() || ::chown(QFile::encodeName(path).constData(), unprivilegedUser, unprivilegedUser) == 0;
}

// Runs before the other tests and their data functions, which rely on m_home and m_applications
// being set.
void OrvoDesktopFileTest::initTestCase()
{
    m_home = std::make_unique<OrvoTestHome>();
    m_applications = m_home->root() + u"/usr/share/applications"_s;
    QVERIFY(QDir().mkpath(m_applications));
    // The user's own directory comes first in this list and the system ones follow, so the last
    // entry has to be the directory in the temporary tree. If it were the machine's, the later
    // tests would look at real files.
    QCOMPARE(QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation).constLast(), m_applications);
}

void OrvoDesktopFileTest::accessors_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("accessor");
    QTest::addColumn<QVariant>("expected");

    // Read here and not written out, because the expected documentation path depends on the home
    // directory in force during the test.
    const QString home = QDir::homePath();
    const QStringList noList;
    // clang-format off
    QTest::newRow("type")                  << u"application.desktop"_s << u"readType"_s           << QVariant(u"Application"_s);
    QTest::newRow("icon")                  << u"application.desktop"_s << u"readIcon"_s           << QVariant(u"accessories-text-editor"_s);
    QTest::newRow("name")                  << u"application.desktop"_s << u"readName"_s           << QVariant(u"Text Editor"_s);
    QTest::newRow("comment")               << u"application.desktop"_s << u"readComment"_s        << QVariant(u"Edit text files"_s);
    QTest::newRow("generic name")          << u"application.desktop"_s << u"readGenericName"_s    << QVariant(u"Editor"_s);
    // readPath returns the text with its variable, while readDocPath in the next row returns a
    // path in which the home directory is filled in.
    QTest::newRow("path is not expanded")  << u"application.desktop"_s << u"readPath"_s           << QVariant(u"$HOME/work"_s);
    // The explicit QString turns the concatenation into a finished string before QVariant takes
    // it, which matters where + yields a lazy string builder.
    QTest::newRow("doc path is expanded")  << u"application.desktop"_s << u"readDocPath"_s        << QVariant(QString(home + u"/doc/editor/index.html"_s));
    QTest::newRow("no URL")                << u"application.desktop"_s << u"readUrl"_s            << QVariant(QString());
    // The list comes back as written: the separator, the name without a group of its own and the
    // repeated name all stay, which gives four entries.
    QTest::newRow("actions")               << u"application.desktop"_s << u"readActions"_s        << QVariant(QStringList{u"new-window"_s, u"_SEPARATOR_"_s, u"missing"_s, u"new-window"_s});
    // Two entries, not three: the semicolon in the second belongs to its value and must not split
    // it.
    QTest::newRow("MIME types")            << u"application.desktop"_s << u"readMimeTypes"_s      << QVariant(QStringList{u"text/plain"_s, u"text/x-c;weird"_s});
    QTest::newRow("no display")            << u"application.desktop"_s << u"noDisplay"_s          << QVariant(true);
    QTest::newRow("application type")      << u"application.desktop"_s << u"hasApplicationType"_s << QVariant(true);
    QTest::newRow("application, no link")  << u"application.desktop"_s << u"hasLinkType"_s        << QVariant(false);
    // For a device the URL reader returns the mount point, as a plain path with its blank left
    // unencoded.
    QTest::newRow("mount point")           << u"device.desktop"_s      << u"readUrl"_s            << QVariant(u"/media/usb stick"_s);
    QTest::newRow("device type")           << u"device.desktop"_s      << u"hasDeviceType"_s      << QVariant(true);
    QTest::newRow("local URL")             << u"link-local.desktop"_s  << u"readUrl"_s            << QVariant(u"file:///srv/my%20docs/index.html"_s);
    QTest::newRow("link type")             << u"link-local.desktop"_s  << u"hasLinkType"_s        << QVariant(true);
    QTest::newRow("web URL")               << u"link-web.desktop"_s    << u"readUrl"_s            << QVariant(u"https://example.org/a%20b?q=1"_s);
    // A relative address is returned as it stands and is not resolved against the directory of the
    // file.
    QTest::newRow("relative URL")          << u"link-relative.desktop"_s << u"readUrl"_s          << QVariant(u"docs/index.html"_s);
    QTest::newRow("lower-case type")       << u"lower-case-type.desktop"_s << u"hasApplicationType"_s << QVariant(false);
    QTest::newRow("no display, any word")  << u"lower-case-type.desktop"_s << u"noDisplay"_s      << QVariant(true);
    // An empty list here and not a list with one empty string.
    QTest::newRow("empty actions")         << u"lower-case-type.desktop"_s << u"readActions"_s    << QVariant(noList);
    // Without the main group the readers fall back to empty values, and tryExec is true because
    // there is no condition to fail.
    QTest::newRow("no group: name")        << u"no-entry-group.desktop"_s << u"readName"_s        << QVariant(QString());
    QTest::newRow("no group: type")        << u"no-entry-group.desktop"_s << u"hasApplicationType"_s << QVariant(false);
    QTest::newRow("no group: MIME types")  << u"no-entry-group.desktop"_s << u"readMimeTypes"_s   << QVariant(noList);
    QTest::newRow("no group: tryExec")     << u"no-entry-group.desktop"_s << u"tryExec"_s         << QVariant(true);
    // Constructing an object for a file that does not exist is allowed; it then reads like an
    // empty one.
    QTest::newRow("missing: name")         << u"no-such-file.desktop"_s << u"readName"_s          << QVariant(QString());
    QTest::newRow("missing: no display")   << u"no-such-file.desktop"_s << u"noDisplay"_s         << QVariant(false);
    QTest::newRow("missing: tryExec")      << u"no-such-file.desktop"_s << u"tryExec"_s           << QVariant(true);
    QTest::newRow("TryExec absent")        << u"tryexec-missing.desktop"_s << u"tryExec"_s        << QVariant(false);
    QTest::newRow("TryExec found")         << u"tryexec-present.desktop"_s << u"tryExec"_s        << QVariant(true);
    // A TryExec key without a value sets no condition, unlike one that names a program that cannot
    // be found.
    QTest::newRow("TryExec empty")         << u"tryexec-empty.desktop"_s << u"tryExec"_s          << QVariant(true);
    // clang-format on
}

void OrvoDesktopFileTest::accessors()
{
    QFETCH(QString, file);
    QFETCH(QString, accessor);
    QFETCH(QVariant, expected);

    // value() would return an empty function for a misspelt name, and calling that throws. This
    // check turns the mistake into an ordinary test failure.
    QVERIFY(readers().contains(accessor));
    const OrvoDesktopFile desktopFile(fixture(file));
    QCOMPARE(readers().value(accessor)(desktopFile), expected);
}

void OrvoDesktopFileTest::localizedName()
{
    OrvoDesktopFile desktopFile(fixture(u"application.desktop"_s));
    // Changes the language after the file was opened, which is why the object is not const. The
    // names of the actions have to follow as well as the name of the entry.
    QVERIFY(desktopFile.setLocale(u"de"_s));
    QCOMPARE(desktopFile.readName(), u"Texteditor"_s);
    QCOMPARE(desktopFile.actions().constFirst().name(), u"Neues Fenster"_s);
}

void OrvoDesktopFileTest::actionsInListOrder()
{
    const OrvoDesktopFile desktopFile(fixture(u"application.desktop"_s));
    const QList<OrvoDesktopFileAction> actions = desktopFile.actions();
    // Each action becomes one line of five parts joined by bars, so a mismatch shows the whole
    // action. The separator gives "_SEPARATOR_||||separator", since its name, icon and command are
    // empty.
    QStringList dump;
    for (const OrvoDesktopFileAction &action : actions) {
        QCOMPARE(action.desktopFilePath(), desktopFile.fileName());
        dump.append(QStringList{action.actionsKey(), action.name(), action.icon(), action.exec(), action.isSeparator() ? u"separator"_s : u"-"_s}.join(u'|'));
    }
    const QStringList expected{
        u"new-window|New Window|window-new|editor --new-window|-"_s,
        u"_SEPARATOR_||||separator"_s,
        u"missing||||-"_s,
        u"new-window|New Window|window-new|editor --new-window|-"_s,
    };
    QCOMPARE(dump, expected);
    // The object reports the canonical path, so the fixture path has to be resolved before
    // comparing: a link or a ".." in the data directory would otherwise make the two differ.
    QCOMPARE(desktopFile.fileName(), QFileInfo(fixture(u"application.desktop"_s)).canonicalFilePath());
}

void OrvoDesktopFileTest::actionGroups()
{
    OrvoDesktopFile desktopFile(fixture(u"application.desktop"_s));
    QVERIFY(desktopFile.hasActionGroup(u"new-window"_s));
    // The group decides, not the list: "unlisted" has a group without being listed, while
    // "missing" below is listed without having one.
    QVERIFY(desktopFile.hasActionGroup(u"unlisted"_s));
    QVERIFY(!desktopFile.hasActionGroup(u"missing"_s));
    // The name is taken literally, so a leading blank is not trimmed away.
    QVERIFY(!desktopFile.hasActionGroup(u" new-window"_s));
    QCOMPARE(desktopFile.actionGroup(u"unlisted"_s).readEntry("Name", QString()), u"Not in the list"_s);
    QCOMPARE(desktopFile.actionGroup(u"unlisted"_s).name(), u"Desktop Action unlisted"_s);
    // A const reference to the same object selects the const overloads of actionGroup and
    // desktopGroup, which the calls on desktopFile itself do not reach.
    const OrvoDesktopFile &constFile = desktopFile;
    QCOMPARE(constFile.actionGroup(u"new-window"_s).readEntry("Exec", QString()), u"editor --new-window"_s);
    QCOMPARE(constFile.desktopGroup().name(), u"Desktop Entry"_s);
    QCOMPARE(constFile.desktopGroup().readEntry("Exec", QString()), u"editor %F"_s);
}

void OrvoDesktopFileTest::cascadeWithoutGlobals()
{
    // A relative name is found in the applications directories; the user's copy wins
    // key by key over the system's, and the global file is never read.
    const QString userApplications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    // The system's file has a name and an icon, the user's only a name. The merged entry therefore
    // has to read Name=User with Icon=system-icon and take its type from the system's file.
    QVERIFY(OrvoTestHelpers::writeFile(m_applications + u"/cascade.desktop"_s, "[Desktop Entry]\nType=Application\nName=System\nIcon=system-icon\n"));
    QVERIFY(OrvoTestHelpers::writeFile(userApplications + u"/cascade.desktop"_s, "[Desktop Entry]\nName=User\n"));
    // Comment appears in the global file alone. Were that file part of the cascade, readComment()
    // below would return its text instead of an empty string.
    QVERIFY(OrvoTestHelpers::writeFile(m_home->configHome() + u"/orvoglobals"_s, "[Desktop Entry]\nComment=From the global file\n"));

    const OrvoDesktopFile desktopFile(u"cascade.desktop"_s);
    QCOMPARE(desktopFile.openFlags(), OrvoConfig::WithCascade);
    QCOMPARE(desktopFile.locationType(), QStandardPaths::ApplicationsLocation);
    QCOMPARE(desktopFile.readName(), u"User"_s);
    QCOMPARE(desktopFile.readIcon(), u"system-icon"_s);
    QVERIFY(desktopFile.hasApplicationType());
    QCOMPARE(desktopFile.readComment(), QString());

    // The same two files reached through the generic data directories, where the relative name has
    // to include "applications/". The location type reports what the caller passed.
    const OrvoDesktopFile inData(QStandardPaths::GenericDataLocation, u"applications/cascade.desktop"_s);
    QCOMPARE(inData.readName(), u"User"_s);
    QCOMPARE(inData.locationType(), QStandardPaths::GenericDataLocation);
}

void OrvoDesktopFileTest::copyToSavesEverything()
{
    const OrvoDesktopFile source(fixture(u"application.desktop"_s));
    const QString target = m_home->root() + u"/copies/editor.desktop"_s;
    // The caller owns the object that copyTo returns, hence the unique_ptr.
    std::unique_ptr<OrvoDesktopFile> copy(source.copyTo(target));
    QVERIFY(copy);
    // The copy already carries the new path and all the entries before anything is saved; sync()
    // below is what has to put them on disk.
    QCOMPARE(copy->fileName(), target);
    QCOMPARE(copy->readName(), u"Text Editor"_s);
    // Four counts the separator, the action without a group and the repeated one, as in the
    // source.
    QCOMPARE(copy->actions().size(), 4);
    QVERIFY(copy->sync());
    QVERIFY(QFile::exists(target));
    // The source is left as it was.
    QCOMPARE(source.fileName(), QFileInfo(fixture(u"application.desktop"_s)).canonicalFilePath());

    // A new object reads the target from disk, so the checks below test what was written and not
    // what the copy held in memory.
    const OrvoDesktopFile reread(target);
    QCOMPARE(reread.readMimeTypes(), source.readMimeTypes());
    // The variable must survive the copy as text. Had the value been expanded on the way, the
    // saved file would be tied to one home directory.
    QCOMPARE(reread.readPath(), u"$HOME/work"_s);
    QCOMPARE(reread.actionGroup(u"new-window"_s).readEntry("Exec", QString()), u"editor --new-window"_s);
}

void OrvoDesktopFileTest::editsThroughTheDesktopGroupAreSaved()
{
    const QString path = m_home->root() + u"/edited.desktop"_s;
    // Works on a copy, because the test saves its edits and the fixture must stay as it is for the
    // other tests.
    QVERIFY(OrvoTestHelpers::writeFile(path, OrvoTestHelpers::readFile(fixture(u"application.desktop"_s))));
    {
        // The block ends the life of the edited object and its group before the file is opened
        // again, so nothing but the saved file can supply the values checked afterwards.
        OrvoDesktopFile desktopFile(path);
        OrvoConfigGroup group = desktopFile.desktopGroup();
        group.writeEntry("Name", u"Renamed"_s);
        // Written with the list writer whose format readMimeTypes understands, as the check after
        // reopening shows.
        group.writeXdgListEntry("MimeType", QStringList{u"text/markdown"_s});
        // The group and the file share their entries: a change made through the group is visible
        // in the readers before sync().
        QCOMPARE(desktopFile.readName(), u"Renamed"_s);
        QVERIFY(desktopFile.sync());
    }
    const OrvoDesktopFile reread(path);
    QCOMPARE(reread.readName(), u"Renamed"_s);
    QCOMPARE(reread.readMimeTypes(), QStringList{u"text/markdown"_s});
    // What was not touched stays, localized variants and actions included.
    QCOMPARE(reread.readComment(), u"Edit text files"_s);
    QCOMPARE(reread.actions().size(), 4);
    // Looks at the raw bytes, since the readers show only one language at a time. Changing the
    // plain Name must not remove its translations.
    QVERIFY(OrvoTestHelpers::readFile(path).contains("Name[de]=Texteditor"));
}

void OrvoDesktopFileTest::isDesktopFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    QTest::newRow("file name") << u"editor.desktop"_s << true;
    // Only the text of the path counts, so a file that does not exist is accepted.
    QTest::newRow("absolute, missing") << u"/no/such/dir/editor.desktop"_s << true;
    // The suffix is compared with regard to case and, as the next row shows, has to be at the very
    // end.
    QTest::newRow("upper case") << u"editor.DESKTOP"_s << false;
    QTest::newRow("other suffix") << u"editor.desktop.bak"_s << false;
    QTest::newRow("directory") << u"/usr/share/applications/"_s << false;
    QTest::newRow("empty") << QString() << false;
}

void OrvoDesktopFileTest::isDesktopFile()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QCOMPARE(OrvoDesktopFile::isDesktopFile(path), expected);
}

// Each row gives a path and the writable place expected for it. A null value in the first two
// columns leaves that search path as the test home set it.
void OrvoDesktopFileTest::locateLocal_data()
{
    QTest::addColumn<QByteArray>("configDirs");
    QTest::addColumn<QByteArray>("dataDirs");
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("expected");

    const QString root = m_home->root();
    const QString config = m_home->configHome();
    const QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QByteArray standard;
    // The second directory lies inside the first, so a file in "sub" is below both. Cutting off
    // /etc/xdg would leave "sub/autostart/g.desktop"; the expected result has only
    // "autostart/g.desktop", so the later entry has to win.
    const QByteArray nestedConfig = QFile::encodeName(root + u"/etc/xdg:"_s + root + u"/etc/xdg/sub"_s);
    // The same arrangement for the data directories: the result must not contain "nested".
    const QByteArray nestedData = QFile::encodeName(root + u"/usr/share:"_s + root + u"/usr/share/nested"_s);
    // clang-format off
    QTest::newRow("system application")  << standard << standard << root + u"/usr/share/applications/a.desktop"_s   << data + u"/applications/a.desktop"_s;
    // A file that is already in the user's directory maps to itself, subdirectory included.
    QTest::newRow("user application")    << standard << standard << data + u"/applications/kde/b.desktop"_s         << data + u"/applications/kde/b.desktop"_s;
    QTest::newRow("autostart entry")     << standard << standard << root + u"/etc/xdg/autostart/c.desktop"_s        << config + u"/autostart/c.desktop"_s;
    // A path below none of the known directories keeps only its file name, placed directly in the
    // user's data directory.
    QTest::newRow("outside everything")  << standard << standard << u"/opt/vendor/share/d.desktop"_s                << data + u"/d.desktop"_s;
    QTest::newRow("bare name")           << standard << standard << u"e.desktop"_s                                 << data + u"/e.desktop"_s;
    // "/usr/shared" begins with the characters of "/usr/share" but is not below it. A comparison
    // of bare prefixes would get this wrong; whole path segments have to match.
    QTest::newRow("sibling directory")   << standard << standard << root + u"/usr/shared/f.desktop"_s               << data + u"/f.desktop"_s;
    QTest::newRow("later config wins")   << nestedConfig << standard << root + u"/etc/xdg/sub/autostart/g.desktop"_s << config + u"/autostart/g.desktop"_s;
    QTest::newRow("last data dir wins")  << standard << nestedData << root + u"/usr/share/nested/applications/h.desktop"_s << data + u"/applications/h.desktop"_s;
    // clang-format on
}

void OrvoDesktopFileTest::locateLocal()
{
    QFETCH(QByteArray, configDirs);
    QFETCH(QByteArray, dataDirs);
    QFETCH(QString, path);
    QFETCH(QString, expected);

    // The variables belong to the whole process, so their values are kept in order to be put back
    // for the rows and tests that follow.
    const QByteArray savedConfig = qgetenv("XDG_CONFIG_DIRS");
    const QByteArray savedData = qgetenv("XDG_DATA_DIRS");
    // Tests for null and not for empty: the default-constructed value in the table means "do not
    // touch".
    if (!configDirs.isNull()) {
        qputenv("XDG_CONFIG_DIRS", configDirs);
    }
    if (!dataDirs.isNull()) {
        qputenv("XDG_DATA_DIRS", dataDirs);
    }
    const QString result = OrvoDesktopFile::locateLocal(path);
    // Put back before the comparison, because QCOMPARE returns from the function when it fails and
    // would skip these lines.
    qputenv("XDG_CONFIG_DIRS", savedConfig);
    qputenv("XDG_DATA_DIRS", savedData);
    QCOMPARE(result, expected);
}

void OrvoDesktopFileTest::tryExecFindsTheProgram_data()
{
    QTest::addColumn<QByteArray>("tryExec");
    QTest::addColumn<bool>("expected");
    QTest::newRow("in the search path") << QByteArray("sh") << true;
    // A bare name is looked up in the search path; a name chosen so that no such program is to be
    // expected.
    QTest::newRow("absent") << QByteArray("orvo-no-such-program-here") << false;
    QTest::newRow("absolute") << QByteArray("/bin/sh") << true;
    QTest::newRow("absolute, absent") << QByteArray("/no/such/program") << false;
    // The file exists but is a plain data file: being there is not enough, it has to be
    // executable.
    QTest::newRow("absolute, not executable") << QByteArray(OFW_TEST_DATA_DIR "/desktopfile/application.desktop") << false;
    QTest::newRow("empty") << QByteArray("") << true;
}

void OrvoDesktopFileTest::tryExecFindsTheProgram()
{
    QFETCH(QByteArray, tryExec);
    QFETCH(bool, expected);
    const QString path = m_home->root() + u"/tryexec.desktop"_s;
    // The rows share one path and overwrite it. Each row opens a new object below, so no value of
    // the row before can linger.
    QVERIFY(OrvoTestHelpers::writeFile(path, "[Desktop Entry]\nType=Application\nTryExec=" + tryExec + "\nExec=x\n"));
    QCOMPARE(OrvoDesktopFile(path).tryExec(), expected);
}

// Restrictions are the lines placed under the group header in the system configuration of a child
// process; an empty admin account means that the variable is not set for it.
void OrvoDesktopFileTest::tryExecAsksForAuthorizations_data()
{
    QTest::addColumn<QByteArray>("restrictions");
    QTest::addColumn<QString>("adminAccount");
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("expected");

    // clang-format off
    QTest::newRow("both allowed")          << QByteArray("shell_access=true\n")  << QString()   << u"authorize-actions.desktop"_s   << u"true"_s;
    // The file asks for more than one authorization and all have to be granted: refusing either
    // one, here or in the next row, makes tryExec false.
    QTest::newRow("second refused")        << QByteArray("extras=false\n")       << QString()   << u"authorize-actions.desktop"_s   << u"false"_s;
    QTest::newRow("first refused")         << QByteArray("shell_access=false\n") << QString()   << u"authorize-actions.desktop"_s   << u"false"_s;
    // Without a named user and without an admin account the question asked is "user/" with nothing
    // after the slash, so this line refuses it.
    QTest::newRow("no user: user/")        << QByteArray("user/=false\n")        << QString()   << u"substitute-uid.desktop"_s      << u"false"_s;
    // Shows the other side of the row above: root is not assumed as the user, so refusing
    // "user/root" has no effect here.
    QTest::newRow("no user: allowed")      << QByteArray("user/root=false\n")    << QString()   << u"substitute-uid.desktop"_s      << u"true"_s;
    // Once ADMIN_ACCOUNT is set, its value completes the question to "user/root", and the same
    // restriction now refuses.
    QTest::newRow("admin account")         << QByteArray("user/root=false\n")    << u"root"_s   << u"substitute-uid.desktop"_s      << u"false"_s;
    QTest::newRow("admin account allowed") << QByteArray("user/=false\n")        << u"root"_s   << u"substitute-uid.desktop"_s      << u"true"_s;
    // The user named in the file comes before the admin account: both "user/" and "user/root" are
    // refused and the answer is still true. The next row shows that "user/backup" is what gets
    // asked.
    QTest::newRow("named user")            << QByteArray("user/=false\nuser/root=false\n") << u"root"_s << u"substitute-uid-user.desktop"_s << u"true"_s;
    QTest::newRow("named user refused")    << QByteArray("user/backup=false\n")  << QString()   << u"substitute-uid-user.desktop"_s << u"false"_s;
    QTest::newRow("missing program first") << QByteArray("")                     << QString()   << u"tryexec-missing.desktop"_s     << u"false"_s;
    // clang-format on
}

void OrvoDesktopFileTest::tryExecAsksForAuthorizations()
{
    QFETCH(QByteArray, restrictions);
    QFETCH(QString, adminAccount);
    QFETCH(QString, file);
    QFETCH(QString, expected);

    // A new tree for each row, so the restrictions of one row cannot affect another. The check
    // runs in a child because this process works without restrictions.
    ChildTree tree;
    QVERIFY(OrvoTestHelpers::writeFile(tree.systemMainConfig(), "[ORVO Action Restrictions]\n" + restrictions));
    if (!adminAccount.isEmpty()) {
        tree.setEnvironmentVariable(u"ADMIN_ACCOUNT"_s, adminAccount);
    }
    // Pairs an operation with the answer expected for it; opsOf and answers take the two sides
    // apart for the call and the comparison.
    const Script script{{u"tryexec="_s + fixture(file), expected}};
    QCOMPARE(runChecks(tree, opsOf(script)), answers(script));
}

// Creates the files first and then lists them. The third column holds the exact messages expected,
// so a row with an empty list also demands that nothing is logged.
void OrvoDesktopFileTest::isAuthorizedDesktopFile_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("expected");
    QTest::addColumn<QStringList>("messages");

    const QString root = m_home->root();
    const QByteArray entry = "[Desktop Entry]\nType=Application\nExec=true\n";
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // Adds the three execute bits to the readable set, 0755 instead of 0644.
    const QFileDevice::Permissions executable = readable | QFileDevice::ExeOwner | QFileDevice::ExeGroup | QFileDevice::ExeOther;
    const QString userApplications = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QString elsewhere = root + u"/downloads"_s;
    // Builds the one message a refusal logs, with the "info: " that MessageLog puts in front. The
    // path appears as the caller passed it.
    const auto refused = [](const QString &path) {
        return QStringList{u"info: Access to \"%1\" denied, not owned by root and executable flag not set."_s.arg(path)};
    };

    // Every file below belongs to someone else than root and is not executable, unless
    // the row says so: only its place can make it trusted.
    QVERIFY(writeForeignFile(m_applications + u"/installed.desktop"_s, entry, readable));
    QVERIFY(writeForeignFile(userApplications + u"/user-installed.desktop"_s, entry, readable));
    QVERIFY(writeForeignFile(m_home->configHome() + u"/autostart/user-autostart.desktop"_s, entry, readable));
    QVERIFY(writeForeignFile(root + u"/etc/xdg/autostart/autostart.desktop"_s, entry, readable));
    // In the configuration directory but outside autostart, to show that only the subdirectory
    // counts.
    QVERIFY(writeForeignFile(root + u"/etc/xdg/not-autostart.desktop"_s, entry, readable));
    // The directory name begins like "applications", which would fool a comparison of bare
    // prefixes.
    QVERIFY(writeForeignFile(root + u"/usr/share/applications-extra/sibling.desktop"_s, entry, readable));
    QVERIFY(writeForeignFile(elsewhere + u"/plain.desktop"_s, entry, readable));
    QVERIFY(writeForeignFile(elsewhere + u"/executable.desktop"_s, entry, executable));
    // QFile::link does not replace an existing name, so a link left from an earlier call would
    // make the next line fail.
    QFile::remove(m_applications + u"/link.desktop"_s);
    QVERIFY(QFile::link(elsewhere + u"/plain.desktop"_s, m_applications + u"/link.desktop"_s));
    QFile::remove(elsewhere + u"/link-to-installed.desktop"_s);
    // The opposite of the link above: this one lies elsewhere and points to an installed file.
    // Both are accepted, so either the place of the link or that of its target is enough.
    QVERIFY(QFile::link(m_applications + u"/installed.desktop"_s, elsewhere + u"/link-to-installed.desktop"_s));

    // Begins with the applications directory, but the three ".." lead from usr/share/applications
    // back up to the root, so the file meant is downloads/plain.desktop.
    const QString dotDot = m_applications + u"/../../../downloads/plain.desktop"_s;
    // clang-format off
    QTest::newRow("empty")                   << QString()                                             << false << QStringList();
    // A relative name is accepted without the file having to exist, with or without a directory in
    // front.
    QTest::newRow("relative, missing")       << u"nowhere.desktop"_s                                  << true  << QStringList();
    QTest::newRow("relative with directory") << u"sub/nowhere.desktop"_s                              << true  << QStringList();
    // An absolute path has to exist even in an applications directory. The refusal is silent,
    // unlike those that depend on owner and execute flag.
    QTest::newRow("absolute, missing")       << m_applications + u"/missing.desktop"_s                << false << QStringList();
    QTest::newRow("installed")               << m_applications + u"/installed.desktop"_s              << true  << QStringList();
    QTest::newRow("installed for the user")  << userApplications + u"/user-installed.desktop"_s       << true  << QStringList();
    QTest::newRow("user autostart")          << m_home->configHome() + u"/autostart/user-autostart.desktop"_s << true << QStringList();
    QTest::newRow("system autostart")        << root + u"/etc/xdg/autostart/autostart.desktop"_s      << true  << QStringList();
    QTest::newRow("config, not autostart")   << root + u"/etc/xdg/not-autostart.desktop"_s            << false << refused(root + u"/etc/xdg/not-autostart.desktop"_s);
    QTest::newRow("sibling directory")       << root + u"/usr/share/applications-extra/sibling.desktop"_s << false << refused(root + u"/usr/share/applications-extra/sibling.desktop"_s);
    QTest::newRow("elsewhere")               << elsewhere + u"/plain.desktop"_s                       << false << refused(elsewhere + u"/plain.desktop"_s);
    // The execute flag alone is enough here: the place and the owner are the same as in the
    // refused row above.
    QTest::newRow("elsewhere, executable")   << elsewhere + u"/executable.desktop"_s                  << true  << QStringList();
    QTest::newRow("installed link")          << m_applications + u"/link.desktop"_s                   << true  << QStringList();
    QTest::newRow("link to installed file")  << elsewhere + u"/link-to-installed.desktop"_s           << true  << QStringList();
    QTest::newRow("parent segments")         << dotDot                                                << false << refused(dotDot);
    // clang-format on
}

void OrvoDesktopFileTest::isAuthorizedDesktopFile()
{
    QFETCH(QString, path);
    QFETCH(bool, expected);
    QFETCH(QStringList, messages);

    // Must exist before the call under test. Its destructor puts the former handler back even when
    // a comparison fails and returns early.
    MessageLog log;
    QCOMPARE(OrvoDesktopFile::isAuthorizedDesktopFile(path), expected);
    QCOMPARE(log.messages, messages);
}

void OrvoDesktopFileTest::runRestrictionRefusesOtherFiles()
{
    ChildTree tree;
    QVERIFY(OrvoTestHelpers::writeFile(tree.systemMainConfig(), "[ORVO Action Restrictions][$i]\nrun_desktop_files=false\n"));
    const QString installed = tree.root() + u"/usr/share/applications/installed.desktop"_s;
    const QString autostart = tree.systemConfigDir() + u"/autostart/autostart.desktop"_s;
    const QString other = tree.root() + u"/downloads/other.desktop"_s;
    for (const QString &path : {installed, autostart, other}) {
        QVERIFY(OrvoTestHelpers::writeFile(path, "[Desktop Entry]\nType=Application\nExec=true\n"));
        // All three files are executable, which would be enough for the one in downloads if
        // nothing were restricted. Its refusal can therefore only come from the restriction.
        QVERIFY(QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner));
    }
    // With the restriction in force the installed and the autostart file still pass, and so does a
    // relative name; the execute flag no longer helps a file elsewhere.
    const Script script{
        {u"desktop-authorized="_s + installed, u"true"_s},
        {u"desktop-authorized="_s + autostart, u"true"_s},
        {u"desktop-authorized="_s + other, u"false"_s},
        {u"desktop-authorized=relative.desktop"_s, u"true"_s},
    };
    QByteArray errors;
    QCOMPARE(runChecks(tree, opsOf(script), &errors), answers(script));
    // The text names the restriction and so differs from the message about owner and flag.
    // Searching within the output, not comparing all of it, lets the child print other lines too.
    QVERIFY2(errors.contains(QByteArray("ofw.config.core: Access to \"" + QFile::encodeName(other) + "\" denied because of 'run_desktop_files' restriction.")), errors.constData());
}

void OrvoDesktopFileTest::ownershipDecidesForAnUnprivilegedUser()
{
    // Only root may give files to another user and then become that user, so without root there is
    // nothing to test here.
    if (!OrvoTestHelpers::isRoot()) {
        QSKIP("needs root to give files away and to start a child as another user");
    }
    ChildTree tree;
    const QString downloads = tree.root() + u"/downloads"_s;
    const QByteArray entry = "[Desktop Entry]\nType=Application\nExec=true\n";
    const QFileDevice::Permissions readable = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    QVERIFY(writeForeignFile(downloads + u"/own.desktop"_s, entry, readable));
    // Executable for its owner only, which suffices because the file belongs to the unprivileged
    // user.
    QVERIFY(writeForeignFile(downloads + u"/own-executable.desktop"_s, entry, readable | QFileDevice::ExeOwner));
    QVERIFY(OrvoTestHelpers::writeFile(downloads + u"/root.desktop"_s, entry));
    // Readable but not executable, so that root's ownership, kept because writeFile runs as root,
    // is the one thing that can let this file pass.
    QVERIFY(QFile::setPermissions(downloads + u"/root.desktop"_s, readable));
    tree.openUp();

    const Script script{
        {u"desktop-authorized="_s + downloads + u"/own.desktop"_s, u"false"_s},
        {u"desktop-authorized="_s + downloads + u"/own-executable.desktop"_s, u"true"_s},
        {u"desktop-authorized="_s + downloads + u"/root.desktop"_s, u"true"_s},
    };
    QByteArray errors;
    // Dropping privileges comes first so that every check after it runs as the other user. It is
    // added outside the script because it yields no answer to compare.
    QCOMPARE(runChecks(tree, QStringList{u"drop-privileges"_s} + opsOf(script), &errors), answers(script));
    // Compares the whole output and not a part of it: own.desktop gives exactly one message, and
    // the two accepted files give none.
    QCOMPARE(QString::fromUtf8(errors).trimmed(),
             u"ofw.config.core: Access to \"%1/own.desktop\" denied, not owned by root and executable flag not set."_s.arg(downloads));
}

// Compares the parser with a simple text search on whatever entries the machine has. It makes no
// assumption about which files are there, and it only reads them.
void OrvoDesktopFileTest::installedFilesOfThisMachine()
{
    const QString dir = u"/usr/share/applications"_s;
    QDirIterator it(dir, {u"*.desktop"_s}, QDir::Files);
    int files = 0;
    // Matches at the start of a line and captures the value without surrounding blanks: "Type =
    // Application " gives "Application".
    static const QRegularExpression typeLine(u"^Type\\s*=\\s*(\\S.*?)\\s*$"_s, QRegularExpression::MultilineOption);
    while (it.hasNext()) {
        const QString path = it.next();
        ++files;
        const OrvoDesktopFile desktopFile(path);
        QVERIFY2(desktopFile.hasGroup(u"Desktop Entry"_s), qPrintable(path));
        QVERIFY2(desktopFile.desktopGroup().exists(), qPrintable(path));

        // The Type a plain reading of the main group finds.
        const QString text = QString::fromUtf8(OrvoTestHelpers::readFile(path));
        const qsizetype start = text.indexOf(u"[Desktop Entry]"_s);
        QVERIFY2(start >= 0, qPrintable(path));
        // The main group ends where the next line starts with a bracket. Without this limit a Type
        // in a later group could be taken for that of the entry.
        const qsizetype next = text.indexOf(u"\n["_s, start);
        // A length of -1 takes everything up to the end, for files in which no other group
        // follows.
        const QRegularExpressionMatch match = typeLine.match(text.mid(start, next < 0 ? -1 : next - start));
        QCOMPARE(desktopFile.readType(), match.hasMatch() ? match.captured(1) : QString());
        const QList<OrvoDesktopFileAction> actions = desktopFile.actions();
        // One action for each listed name, so separators and names without a group count too.
        QCOMPARE(actions.size(), desktopFile.readActions().size());
    }
    // Reports a skip on a machine without such files, where the loop would have checked nothing
    // and the test would otherwise pass.
    if (files == 0) {
        QSKIP("no desktop files installed in /usr/share/applications");
    }
}

// The child's entry point is given along with the test class because the restriction tests hand
// their scripts to child processes.
ORVO_TEST_MAIN_WITH_CHILD(OrvoDesktopFileTest, RestrictionTestHelpers::Child::main)

#include "orvodesktopfiletest.moc"
