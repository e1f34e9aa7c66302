// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "restrictiontesthelpers.h"
#include "testhome.h"

#include "orvoauthorized.h"

#include <QMetaEnum>
#include <QMetaMethod>
#include <QtTest/QTest>

using namespace Qt::StringLiterals;
using namespace RestrictionTestHelpers;

/*
 * Restriction checks of features, actions and control modules. The state they share
 * is made once per process, so each start state runs in a child of its own.
 */
class OrvoAuthorizedTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void metaObjectCarriesTheChecks();
    void enumerationsAreRegistered();

    void startStates_data();
    void startStates();
    void flagsKeepTheirFirstValue();
    void valuesInsideTheGroupAreReadAtEachCheck();
    void invalidEnumeratorsWarnAndRefuse();
    void unreadableMainConfigBlocksEverything();
    void concurrentFirstUseAgrees();

private:
    // Held for as long as the test object lives, because some checks below are made in this
    // process itself and not in a child.
    std::unique_ptr<OrvoTestHome> m_home;
};

namespace
{
// Serves as the system file in some rows and as the user file in another. Keys of actions carry
// the prefix "action/": the check action=options_show_toolbar is refused by
// action/options_show_toolbar=false, while user/admin is asked for by its full key through
// authorize.
const QByteArray lockedRestrictions =
    "[ORVO Action Restrictions][$i]\n"
    "shell_access=false\n"
    "action/options_show_toolbar=false\n"
    "user/admin=false\n"
    "\n"
    "[ORVO Control Module Restrictions][$i]\n"
    "printers=false\n";

// Has no action group, so a refusal of printers here cannot come from action restrictions being
// on.
const QByteArray moduleRestrictionsOnly =
    "[ORVO Control Module Restrictions]\n"
    "printers=false\n";
}

void OrvoAuthorizedTest::initTestCase()
{
    // Must come before the first check in this process, since the state the checks share is made
    // once and then kept.
    m_home = std::make_unique<OrvoTestHome>();
}

void OrvoAuthorizedTest::metaObjectCarriesTheChecks()
{
    const QMetaObject &meta = OrvoAuthorized::staticMetaObject;
    QStringList signatures;
    // Starting at methodOffset() leaves out what QObject declares, so only the methods of the
    // class itself are compared.
    for (int i = meta.methodOffset(); i < meta.methodCount(); ++i) {
        const QMetaMethod method = meta.method(i);
        // Method means invokable but neither signal nor slot.
        QCOMPARE(method.methodType(), QMetaMethod::Method);
        QCOMPARE(method.returnMetaType(), QMetaType::fromType<bool>());
        signatures.append(QString::fromLatin1(method.methodSignature()));
    }
    const QStringList expected{
        u"authorize(QString)"_s,
        u"authorize(OrvoAuthorized::GenericRestriction)"_s,
        u"authorizeAction(QString)"_s,
        u"authorizeAction(OrvoAuthorized::GenericAction)"_s,
        u"authorizeControlModule(QString)"_s,
    };
    // The lists are compared in order, so moving a declaration in the class fails here just as
    // adding or removing one does.
    QCOMPARE(signatures, expected);
    QCOMPARE(meta.propertyCount(), meta.propertyOffset());

    OrvoAuthorized object;
    QCOMPARE(object.parent(), nullptr);
    // Starts as false, so that the true expected below can only come from the invoked method. The
    // empty module name is allowed.
    bool result = false;
    QVERIFY(QMetaObject::invokeMethod(&object, "authorizeControlModule", Q_RETURN_ARG(bool, result), Q_ARG(QString, QString())));
    QVERIFY(result);
}

void OrvoAuthorizedTest::enumerationsAreRegistered()
{
    const QMetaEnum restriction = QMetaEnum::fromType<OrvoAuthorized::GenericRestriction>();
    QCOMPARE(restriction.keyCount(), 6);
    QCOMPARE(restriction.valueToKey(OrvoAuthorized::LINEEDIT_TEXT_COMPLETION), "LINEEDIT_TEXT_COMPLETION");
    QCOMPARE(restriction.valueToKey(OrvoAuthorized::RUN_DESKTOP_FILES), "RUN_DESKTOP_FILES");
    // Zero names no enumerator, which is what lets invalidEnumeratorsWarnAndRefuse() use it as an
    // invalid value.
    QCOMPARE(restriction.valueToKey(0), nullptr);

    const QMetaEnum action = QMetaEnum::fromType<OrvoAuthorized::GenericAction>();
    QCOMPARE(action.keyCount(), 5);
    QCOMPARE(action.valueToKey(OrvoAuthorized::SWITCH_APPLICATION_LANGUAGE), "SWITCH_APPLICATION_LANGUAGE");
    QCOMPARE(action.valueToKey(OrvoAuthorized::BOOKMARKS), "BOOKMARKS");

    QString printed;
    // The temporary stream ends with this statement, so its text is in printed before the
    // comparison; trimmed() drops the space the stream can leave behind the value.
    QDebug(&printed) << OrvoAuthorized::EXTRAS;
    QCOMPARE(printed.trimmed(), u"OrvoAuthorized::EXTRAS"_s);
}

void OrvoAuthorizedTest::startStates_data()
{
    QTest::addColumn<QByteArray>("systemFile");
    QTest::addColumn<QByteArray>("userFile");
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QStringList>("checks");
    QTest::addColumn<QStringList>("expected");

    // The order is fixed: the values in each row are matched to these checks by position.
    // Shell_Access and " shell_access" stay allowed when shell_access is refused, which shows that
    // names are compared exactly, with case and spaces.
    const QStringList everyCheck{
        u"authorize=shell_access"_s,
        u"restriction=1"_s,
        u"restriction=2"_s,
        u"authorize=extras"_s,
        u"authorize=Shell_Access"_s,
        u"authorize= shell_access"_s,
        u"action="_s,
        u"action=options_show_toolbar"_s,
        u"genericaction=3"_s,
        u"genericaction=5"_s,
        u"authorize=user/admin"_s,
        u"module="_s,
        u"module=printers"_s,
        u"module=network"_s,
    };
    // Builds the lines the child has to print, such as "restriction=1 -> false" for the second
    // check. Each list of values needs one entry per check, 14 in all, or at() runs past its end.
    auto expect = [&](const QStringList &values) {
        QStringList lines;
        for (qsizetype i = 0; i < everyCheck.size(); ++i) {
            lines.append(everyCheck.at(i) + u" -> "_s + values.at(i));
        }
        return lines;
    };
    // clang-format off
    //                                                                                           shell  r1     r2    extras Shell  " sh"  act""  toolbar ga3    ga5   admin  mod"" printers network
    QTest::newRow("no restriction group")      << QByteArray() << QByteArray() << QStringList() << everyCheck
        << expect({u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s});
    // shell_access=false refuses both the name and restriction 1; the toolbar entry refuses both
    // the action name and generic action 3. Names without an entry, such as extras and network,
    // stay allowed, and so do empty names.
    QTest::newRow("locked system restrictions") << lockedRestrictions << QByteArray() << QStringList() << everyCheck
        << expect({u"false"_s, u"false"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"false"_s, u"false"_s, u"true"_s, u"false"_s, u"true"_s, u"false"_s, u"true"_s});
    // The same contents in the user's file give the same answers as in the system file.
    QTest::newRow("restrictions in user file") << QByteArray() << lockedRestrictions << QStringList() << everyCheck
        << expect({u"false"_s, u"false"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"false"_s, u"false"_s, u"true"_s, u"false"_s, u"true"_s, u"false"_s, u"true"_s});
    // The file still restricts, but the option lifts action and module restrictions alike, so even
    // printers is allowed.
    QTest::newRow("kiosk exception")           << lockedRestrictions << QByteArray() << QStringList{u"kiosk-exception"_s} << everyCheck
        << expect({u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s});
    // Control modules are refused while action restrictions are off.
    QTest::newRow("module restrictions only")  << moduleRestrictionsOnly << QByteArray() << QStringList() << everyCheck
        << expect({u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"true"_s, u"false"_s, u"true"_s});
    // clang-format on
}

void OrvoAuthorizedTest::startStates()
{
    QFETCH(QByteArray, systemFile);
    QFETCH(QByteArray, userFile);
    QFETCH(QStringList, options);
    QFETCH(QStringList, checks);
    QFETCH(QStringList, expected);

    ChildTree tree;
    QVERIFY(tree.isValid());
    // A null array means that the file does not exist at all, which is a different start state
    // from an empty file.
    if (!systemFile.isNull()) {
        QVERIFY(OrvoTestHelpers::writeFile(tree.systemMainConfig(), systemFile));
    }
    if (!userFile.isNull()) {
        QVERIFY(OrvoTestHelpers::writeFile(tree.userMainConfig(), userFile));
    }
    // Options go before the checks so that they are in effect at the first one. They add no line
    // to the answers, as expected holds lines for the checks only.
    QCOMPARE(runChecks(tree, options + checks), expected);
}

void OrvoAuthorizedTest::flagsKeepTheirFirstValue()
{
    // Without the group at the first check, a group written later changes nothing.
    ChildTree tree;
    QVERIFY(OrvoTestHelpers::writeFile(tree.userMainConfig(), "[General]\nkey=value\n"));
    // Each pair is an operation and its expected answer, run in order in one child. The first
    // check has to precede the write, because it is what settles that action restrictions are off.
    const Script script{
        {u"authorize=shell_access"_s, u"true"_s},
        {u"set=ORVO Action Restrictions|shell_access|false"_s, u"true"_s},
        {u"authorize=shell_access"_s, u"true"_s},
        {u"genericaction=1"_s, u"true"_s},
    };
    QCOMPARE(runChecks(tree, opsOf(script)), answers(script));
    // Shows that the write did reach the file, so the unchanged answers above come from the kept
    // flag and not from a failed write.
    QVERIFY(OrvoTestHelpers::readFile(tree.userMainConfig()).contains("shell_access=false"));

    // The same file read at the start of the next process restricts.
    const Script next{{u"authorize=shell_access"_s, u"false"_s}};
    QCOMPARE(runChecks(tree, opsOf(next)), answers(next));
}

void OrvoAuthorizedTest::valuesInsideTheGroupAreReadAtEachCheck()
{
    ChildTree tree;
    // The group exists from the start, so restrictions are on, although its only entry allows
    // extras.
    QVERIFY(OrvoTestHelpers::writeFile(tree.userMainConfig(), "[ORVO Action Restrictions]\nextras=true\n"));
    // Each write is followed by a check that sees it: extras=false refuses restriction 2, and "no"
    // counts as false for action/open_with. The module group is missing at the start, yet network
    // is refused once it is written, so modules do not depend on a flag kept from the first check.
    const Script script{
        {u"authorize=extras"_s, u"true"_s},
        {u"set=ORVO Action Restrictions|extras|false"_s, u"true"_s},
        {u"restriction=2"_s, u"false"_s},
        {u"set=ORVO Action Restrictions|action/open_with|no"_s, u"true"_s},
        {u"genericaction=1"_s, u"false"_s},
        {u"set=ORVO Control Module Restrictions|network|false"_s, u"true"_s},
        {u"module=network"_s, u"false"_s},
    };
    QCOMPARE(runChecks(tree, opsOf(script)), answers(script));
}

void OrvoAuthorizedTest::invalidEnumeratorsWarnAndRefuse()
{
    // In this process: no restriction group, so only the invalid values are refused.
    QTest::ignoreMessage(QtWarningMsg, "Invalid GenericRestriction requested OrvoAuthorized::GenericRestriction(0)");
    QVERIFY(!OrvoAuthorized::authorize(OrvoAuthorized::GenericRestriction(0)));
    QTest::ignoreMessage(QtWarningMsg, "Invalid GenericAction requested OrvoAuthorized::GenericAction(0)");
    QVERIFY(!OrvoAuthorized::authorizeAction(OrvoAuthorized::GenericAction(0)));
    // Valid values are allowed in the same process, so the refusals above are due to the values
    // alone.
    QVERIFY(OrvoAuthorized::authorize(OrvoAuthorized::SHELL_ACCESS));
    QVERIFY(OrvoAuthorized::authorizeAction(OrvoAuthorized::OPEN_WITH));
}

void OrvoAuthorizedTest::unreadableMainConfigBlocksEverything()
{
    // The user's own file exists but cannot be read: what it restricts is unknown.
    ChildTree tree;
    QVERIFY(OrvoTestHelpers::writeFile(tree.systemMainConfig(), moduleRestrictionsOnly));
    QVERIFY(OrvoTestHelpers::writeFile(tree.userMainConfig(), "[ORVO Action Restrictions]\nshell_access=false\n"));
    tree.openUp();
    // Comes after the file is written, since without permissions an ordinary user could no longer
    // open it.
    QVERIFY(QFile::setPermissions(tree.userMainConfig(), QFileDevice::Permissions()));

    QStringList options;
    // Root can read a file whatever its permissions, so a child running as root has to give up its
    // rights or it would not meet the unreadable file.
    if (OrvoTestHelpers::isRoot()) {
        options.append(u"drop-privileges"_s);
    }
    // The file names only shell_access, yet extras and the empty action are refused too, so these
    // answers do not come from its entries.
    const Script script{
        {u"authorize=extras"_s, u"false"_s},
        {u"restriction=1"_s, u"false"_s},
        {u"action="_s, u"false"_s},
        {u"genericaction=5"_s, u"false"_s},
        {u"url=open|file:///a|file:///b||"_s, u"false"_s},
        {u"url=open|file:///a|||"_s, u"false"_s},
        // Control modules are answered from their group all the same.
        {u"module=printers"_s, u"false"_s},
        {u"module=network"_s, u"true"_s},
    };
    QCOMPARE(runChecks(tree, options + opsOf(script)), answers(script));
}

void OrvoAuthorizedTest::concurrentFirstUseAgrees()
{
    ChildTree tree;
    QVERIFY(OrvoTestHelpers::writeFile(tree.systemMainConfig(), lockedRestrictions));
    // One name the file refuses and one it does not mention, so a constant answer would fail one
    // of the two lines.
    const Script script{{u"first-use-threads=shell_access"_s, u"false"_s}, {u"first-use-threads=extras"_s, u"true"_s}};
    QCOMPARE(runChecks(tree, opsOf(script)), answers(script));
}

// The child's entry point is passed along with the test class, as the start states need processes
// of their own.
ORVO_TEST_MAIN_WITH_CHILD(OrvoAuthorizedTest, RestrictionTestHelpers::Child::main)

#include "orvoauthorizedtest.moc"
