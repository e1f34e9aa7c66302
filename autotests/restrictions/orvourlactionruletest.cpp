// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#include "restrictiontesthelpers.h"
#include "testhome.h"

#include "orvoauthorized.h"
#include "orvoconfig.h"
#include "orvoconfiggroup.h"

#include <QAtomicInt>
#include <QDir>
#include <QThread>
#include <QtTest/QTest>

#include <memory>
#include <vector>

using namespace Qt::StringLiterals;
using namespace RestrictionTestHelpers;

/*
 * URL action rules: the built-in defaults and the order in which they decide,
 * configured rules and their patterns, run-time allowances, and checks running in
 * several threads while the list changes.
 */
class OrvoUrlActionRuleTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    // Qt Test pairs this slot with rules() by its name: each row made here becomes one call of
    // rules(), so renaming one without the other breaks the link.
    void rules_data();
    void rules();
    void allowanceAddsToTheLoadedRules();
    void firstCheckLoadsTheMainConfiguration();
    void allowanceBeforeTheFirstCheckKeepsTheConfiguredRules();
    void checksWhileTheListChanges();

private:
    // Replaces the rules of this process by the built-in ones and the configured body.
    void loadRules(const QByteArray &body);

    // Null until initTestCase() has run. loadRules() and the thread test write their rule files
    // below its root, so it has to live as long as the tests do.
    std::unique_ptr<OrvoTestHome> m_home;
};

void OrvoUrlActionRuleTest::initTestCase()
{
    // Qt Test calls this slot before the test functions, which is why loadRules() can dereference
    // m_home without a check.
    m_home = std::make_unique<OrvoTestHome>();
}

// The body holds bare "rule_count" and "rule_N" lines; the group header is put in front of it
// here. An empty body therefore still gives a valid group, one without configured rules, which
// leaves the built-in list alone.
void OrvoUrlActionRuleTest::loadRules(const QByteArray &body)
{
    const QString path = m_home->root() + u"/rules.conf"_s;
    QVERIFY(OrvoTestHelpers::writeFile(path, "[ORVO URL Restrictions]\n" + body));
    const OrvoConfig config(path, OrvoConfig::SingleFile);
    // Loading replaces the whole list, including allowances made at run time, so nothing from an
    // earlier row or test carries over into the next one.
    loadUrlActionRestrictions(config.group(u"ORVO URL Restrictions"_s));
}

void OrvoUrlActionRuleTest::rules_data()
{
    // The columns are filled by position, so their order and types must match the << chains below,
    // and their names and types must match the QFETCH lines in rules().
    QTest::addColumn<QByteArray>("configured");
    QTest::addColumn<QString>("action");
    QTest::addColumn<QString>("base");
    QTest::addColumn<QString>("baseClass");
    QTest::addColumn<QString>("dest");
    QTest::addColumn<QString>("destClass");
    QTest::addColumn<bool>("expected");

    // With no rule_count in the group, a row using this body tests the built-in rules by
    // themselves.
    const QByteArray none;
    // The rows for $HOME and ~ build their URLs from this directory, and the $TMP row from the
    // temporary one, so they hold on any machine.
    const QString home = QDir::homePath();
    const QString tmp = QDir::tempPath();
    const QString inet = u":internet"_s;
    const QString local = u":local"_s;
    const QString noClass;

    // clang-format off
    // Built-in rules.
    QTest::newRow("open anything")                  << none << u"open"_s     << u"http://a.org/x"_s << noClass << u"file:///etc/passwd"_s << noClass << true;
    QTest::newRow("list anything")                  << none << u"list"_s     << u"smb://a/x"_s      << noClass << u"ftp://b/y"_s          << noClass << true;
    QTest::newRow("link to internet class")         << none << u"link"_s     << u"file:///a"_s      << local   << u"https://b.org/"_s     << inet    << true;
    QTest::newRow("link to local class")            << none << u"link"_s     << u"https://b.org/"_s << inet    << u"file:///a"_s          << local   << false;
    // The class is what the caller passes and is not worked out from the scheme: https with an
    // empty class does not count as ":internet", so the rule that allowed the link two rows up
    // does not match.
    QTest::newRow("link without classes")           << none << u"link"_s     << u"https://b.org/"_s << noClass << u"https://c.org/"_s     << noClass << false;
    QTest::newRow("redirect to internet")           << none << u"redirect"_s << u"https://a.org/"_s << inet    << u"https://b.org/"_s     << inet    << true;
    QTest::newRow("redirect internet to file")      << none << u"redirect"_s << u"https://a.org/"_s << inet    << u"file:///etc/x"_s      << local   << false;
    // The same two URLs as in the row before, now without classes. The refusal depends on the base
    // being classed as internet; without that class a redirect to file is allowed.
    QTest::newRow("redirect unclassed to file")     << none << u"redirect"_s << u"https://a.org/"_s << noClass << u"file:///etc/x"_s      << noClass << true;
    QTest::newRow("redirect local to file")         << none << u"redirect"_s << u"file:///a"_s      << local   << u"file:///b"_s          << local   << true;
    // A local base is enough here: the destination has neither a class nor the scheme of the base.
    QTest::newRow("redirect local to anything")     << none << u"redirect"_s << u"file:///a"_s      << local   << u"smb://host/share"_s   << noClass << true;
    QTest::newRow("redirect internet to about")     << none << u"redirect"_s << u"https://a.org/"_s << inet    << u"about:blank"_s        << noClass << true;
    QTest::newRow("redirect internet to mailto")    << none << u"redirect"_s << u"https://a.org/"_s << inet    << u"mailto:x@a.org"_s     << noClass << true;
    QTest::newRow("redirect same scheme")           << none << u"redirect"_s << u"smb://a/x"_s      << noClass << u"smb://b/y"_s          << noClass << true;
    QTest::newRow("redirect other scheme")          << none << u"redirect"_s << u"smb://a/x"_s      << noClass << u"sftp://b/y"_s         << noClass << false;
    // An internet base redirecting to file was refused above. Here both schemes are "file", and
    // the same-scheme allowance has to win, which pins its place after that refusal in the order
    // of rules.
    QTest::newRow("redirect internet to file same") << none << u"redirect"_s << u"file:///a"_s      << inet    << u"file:///b"_s          << local   << true;
    // Another row about order: the base is classed as internet and the destination is a file, yet
    // the allowance for an "about" base overrides the refusal.
    QTest::newRow("redirect about to file")         << none << u"redirect"_s << u"about:blank"_s    << inet    << u"file:///etc/x"_s      << local   << true;
    // An action that no rule matches is refused.
    QTest::newRow("action without rule")            << none << u"delete"_s   << u"file:///a"_s      << local   << u"file:///b"_s          << local   << false;
    QTest::newRow("actions are case-sensitive")     << none << u"Open"_s     << u"file:///a"_s      << local   << u"file:///b"_s          << local   << false;
    // The same action and base as in "action without rule", but allowed: with an empty destination
    // the answer does not depend on a matching rule.
    QTest::newRow("empty destination")              << none << u"delete"_s   << u"file:///a"_s      << local   << QString()               << noClass << true;
    // An empty base does not stop a check. Many rows below rely on this and leave the base empty
    // to test a destination pattern alone.
    QTest::newRow("empty base")                     << none << u"open"_s     << QString()           << noClass << u"file:///b"_s          << noClass << true;

    // Configured rules.
    const QByteArray noOpenToFile = "rule_count=1\nrule_1=open,,,,file,,,false\n";
    // A rule has eight elements: the action, then protocol, host and path of the base, the same
    // three for the destination, and the verdict. Empty patterns match anything, so this one
    // refuses "open" from anywhere to file, overriding the built-in allowance.
    QTest::newRow("refusal to file")                << noOpenToFile << u"open"_s << u"http://a/"_s << noClass << u"file:///x"_s  << noClass << false;
    QTest::newRow("refusal leaves others")          << noOpenToFile << u"open"_s << u"http://a/"_s << noClass << u"http://b/"_s  << noClass << true;
    // One comma fewer after "file" gives seven elements. The rule is dropped as a whole, and the
    // built-in "open" allowance answers true.
    QTest::newRow("seven elements are ignored")     << QByteArray("rule_count=1\nrule_1=open,,,,file,,false\n")  << u"open"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << true;
    QTest::newRow("nine elements are ignored")      << QByteArray("rule_count=1\nrule_1=open,,,,file,,,false,x\n") << u"open"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << true;
    // "delete" has no built-in allowance, so a true answer can come only from the configured rule.
    // The verdict is compared without regard to case.
    QTest::newRow("TRUE allows")                    << QByteArray("rule_count=1\nrule_1=delete,,,,file,,,TRUE\n") << u"delete"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << true;
    QTest::newRow("yes is not true")                << QByteArray("rule_count=1\nrule_1=delete,,,,file,,,yes\n")  << u"delete"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << false;
    // The path /pub/x matches both rules: rule_1 refuses any file, rule_2 allows those below /pub.
    // The last match decides, so exceptions have to follow the general rule.
    QTest::newRow("later rule decides")             << QByteArray("rule_count=2\nrule_1=open,,,,file,,,false\nrule_2=open,,,,file,,/pub,true\n") << u"open"_s << u"http://a/"_s << noClass << u"file:///pub/x"_s << noClass << true;
    // A count of 1 covers rule_1 alone, which is absent; rule_2 lies beyond the count and has no
    // effect.
    QTest::newRow("only counted rules")             << QByteArray("rule_count=1\nrule_2=open,,,,file,,,false\n") << u"open"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << true;
    // The gap at rule_2 does not discard rule_1, which still refuses.
    QTest::newRow("missing counted rule")           << QByteArray("rule_count=2\nrule_1=open,,,,file,,,false\n") << u"open"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << false;
    // A count that is not a number acts like zero, so the refusal in rule_1 is not used.
    QTest::newRow("count not a number")             << QByteArray("rule_count=two\nrule_1=open,,,,file,,,false\n") << u"open"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << true;
    QTest::newRow("negative count")                 << QByteArray("rule_count=-1\nrule_1=open,,,,file,,,false\n") << u"open"_s << u"http://a/"_s << noClass << u"file:///x"_s << noClass << true;
    // The C++ literal puts two backslashes before the comma into the file. Reading the value turns
    // them into one, and splitting the list takes that one as an escape, leaving the pattern
    // "/a,b". Were the comma a separator, the rule would have nine elements and be ignored, and
    // the answer would be true.
    QTest::newRow("escaped comma in pattern")       << QByteArray("rule_count=1\nrule_1=open,,,,file,,/a\\\\,b,false\n") << u"open"_s << u"http://a/"_s << noClass << u"file:///a,b/c"_s << noClass << false;

    // Path prefixes.
    const QByteArray homeExact = "rule_count=1\nrule_1=open,,,,file,,$HOME/docs!,false\n";
    // The trailing "!" asks for equality instead of a prefix: home/docs itself is refused, while
    // home/docs/a in the next row is not matched and stays allowed.
    QTest::newRow("$HOME exact")                    << homeExact << u"open"_s << QString() << noClass << QUrl::fromLocalFile(home + u"/docs"_s).toString()   << noClass << false;
    QTest::newRow("$HOME exact, below")             << homeExact << u"open"_s << QString() << noClass << QUrl::fromLocalFile(home + u"/docs/a"_s).toString() << noClass << true;
    const QByteArray tildePrefix = "rule_count=1\nrule_1=open,,,,file,,~/docs,false\n";
    // Without "!" the expanded path is a prefix, so home/docs/a is refused as well.
    QTest::newRow("~ prefix")                       << tildePrefix << u"open"_s << QString() << noClass << QUrl::fromLocalFile(home + u"/docs/a"_s).toString() << noClass << false;
    QTest::newRow("~ prefix, elsewhere")            << tildePrefix << u"open"_s << QString() << noClass << QUrl::fromLocalFile(home + u"/other"_s).toString()  << noClass << true;
    QTest::newRow("$TMP prefix")                    << QByteArray("rule_count=1\nrule_1=open,,,,,,$TMP/x,false\n") << u"open"_s << QString() << noClass << QUrl::fromLocalFile(tmp + u"/x/y"_s).toString() << noClass << false;
    // Variable names are case-sensitive. "$home" is not expanded, so the pattern does not match
    // the real home path and the built-in allowance stands.
    QTest::newRow("$home is not a prefix")          << QByteArray("rule_count=1\nrule_1=open,,,,,,$home/docs,false\n") << u"open"_s << QString() << noClass << QUrl::fromLocalFile(home + u"/docs/a"_s).toString() << noClass << true;
    // The path pattern stands in the fourth element, the base's, so the refusal comes from the
    // inbox below ~/mail and not from the destination.
    QTest::newRow("base path prefix")               << QByteArray("rule_count=1\nrule_1=open,,,~/mail,,,,false\n") << u"open"_s << QUrl::fromLocalFile(home + u"/mail/inbox"_s).toString() << noClass << u"http://b/"_s << noClass << false;

    // Hosts.
    const QByteArray domain = "rule_count=1\nrule_1=open,,,,,*.example.org,,false\n";
    QTest::newRow("* host, subdomain")              << domain << u"open"_s << QString() << noClass << u"http://www.example.org/"_s << noClass << false;
    QTest::newRow("* host, bare domain")            << domain << u"open"_s << QString() << noClass << u"http://example.org/"_s     << noClass << true;
    QTest::newRow("* host, other domain")           << domain << u"open"_s << QString() << noClass << u"http://badexample.org/"_s  << noClass << true;
    const QByteArray exactHost = "rule_count=1\nrule_1=open,,,,,example.org,,false\n";
    QTest::newRow("exact host")                     << exactHost << u"open"_s << QString() << noClass << u"http://example.org/x"_s  << noClass << false;
    // Unlike protocols and paths, a host without "*" is not a prefix or suffix but must be equal,
    // so the subdomain stays allowed.
    QTest::newRow("exact host, subdomain")          << exactHost << u"open"_s << QString() << noClass << u"http://a.example.org/"_s << noClass << true;
    QTest::newRow("* base host")                    << QByteArray("rule_count=1\nrule_1=open,,*.intranet,,,,,false\n") << u"open"_s << u"http://wiki.intranet/"_s << noClass << u"http://b/"_s << noClass << false;
    QTest::newRow("exact base host, other")         << QByteArray("rule_count=1\nrule_1=open,,intranet,,,,,false\n") << u"open"_s << u"http://wiki.intranet/"_s << noClass << u"http://b/"_s << noClass << true;

    // Protocols.
    QTest::newRow("protocol prefix")                << QByteArray("rule_count=1\nrule_1=open,,,,http,,,false\n")  << u"open"_s << QString() << noClass << u"https://a/"_s << noClass << false;
    // "http" is a prefix of "https", which is why the row before is refused; "http!" demands the
    // whole scheme and lets https through.
    QTest::newRow("exact protocol")                 << QByteArray("rule_count=1\nrule_1=open,,,,http!,,,false\n") << u"open"_s << QString() << noClass << u"https://a/"_s << noClass << true;
    QTest::newRow("exact protocol, same")           << QByteArray("rule_count=1\nrule_1=open,,,,http!,,,false\n") << u"open"_s << QString() << noClass << u"http://a/"_s  << noClass << false;
    // A pattern starting with ":" is matched against the class passed by the caller, so the gopher
    // scheme itself plays no part.
    QTest::newRow("class pattern")                  << QByteArray("rule_count=1\nrule_1=open,,,,:internet,,,false\n") << u"open"_s << QString() << noClass << u"gopher://a/"_s << inet << false;

    // "=": the same as the base URL's.
    const QByteArray sameHost = "rule_count=2\nrule_1=open,,,,,,,false\nrule_2=open,,,,,=,,true\n";
    // rule_1 refuses every "open" and rule_2 allows it again where "=" holds, so true means that
    // "=" matched. Here both hosts are "a"; the differing schemes do not matter.
    QTest::newRow("= host, same")                   << sameHost << u"open"_s << u"http://a/"_s << noClass << u"ftp://a/x"_s  << noClass << true;
    QTest::newRow("= host, other")                  << sameHost << u"open"_s << u"http://a/"_s << noClass << u"http://b/x"_s << noClass << false;
    const QByteArray sameProt = "rule_count=2\nrule_1=open,,,,,,,false\nrule_2=open,,,,=,,,true\n";
    QTest::newRow("= protocol, same")               << sameProt << u"open"_s << u"http://a/"_s << noClass << u"http://b/"_s  << noClass << true;
    // The schemes http and https differ, but both URLs carry ":internet", and equal classes
    // satisfy "=" too. In the next row both classes are empty, and two empty classes do not count
    // as equal.
    QTest::newRow("= protocol, same class")         << sameProt << u"open"_s << u"http://a/"_s << inet    << u"https://b/"_s << inet    << true;
    QTest::newRow("= protocol, one class")          << sameProt << u"open"_s << u"http://a/"_s << noClass << u"https://b/"_s << noClass << false;
    // For the host the wildcard is tested first, for the protocol "=".
    QTest::newRow("*= host is a suffix")            << QByteArray("rule_count=2\nrule_1=open,,,,,,,false\nrule_2=open,,,,,*=,,true\n") << u"open"_s << u"http://a/"_s << noClass << u"http://a/"_s << noClass << false;
    // The "=" is seen first, so the "!" after it changes nothing: http equals http and rule_2
    // allows. In the row above, "*" is taken first and leaves "=" as a literal suffix, which host
    // "a" does not end in.
    QTest::newRow("=! protocol is the same")        << QByteArray("rule_count=2\nrule_1=open,,,,,,,false\nrule_2=open,,,,=!,,,true\n") << u"open"_s << u"http://a/"_s << noClass << u"http://b/"_s << noClass << true;

    // Paths are cleaned before they are compared.
    const QByteArray secret = "rule_count=1\nrule_1=open,,,,file,,/secret,false\n";
    // The path becomes /secret/x before the prefix test. Compared as written it would start with
    // /public and escape the refusal.
    QTest::newRow("parent segments")                << secret << u"open"_s << QString() << noClass << u"file:///public/../secret/x"_s     << noClass << false;
    // Decoding has to come before cleaning: "%2E%2E" is a parent segment only once it reads "..".
    QTest::newRow("encoded parent segments")        << secret << u"open"_s << QString() << noClass << u"file:///public/%2E%2E/secret/x"_s << noClass << false;
    QTest::newRow("doubled slashes")                << secret << u"open"_s << QString() << noClass << u"file:////secret//x"_s            << noClass << false;
    // /a/./c/../b cleans to /a/b, which equals the exact pattern.
    QTest::newRow("exact path after cleaning")      << QByteArray("rule_count=1\nrule_1=open,file,,/a/b!,,,,false\n") << u"open"_s << u"file:///a/./c/../b"_s << noClass << u"http://x/"_s << noClass << false;
    // clang-format on
}

void OrvoUrlActionRuleTest::rules()
{
    QFETCH(QByteArray, configured);
    QFETCH(QString, action);
    QFETCH(QString, base);
    QFETCH(QString, baseClass);
    QFETCH(QString, dest);
    QFETCH(QString, destClass);
    QFETCH(bool, expected);

    // Reloaded for each row, so that rows can run alone or in any order.
    loadRules(configured);
    // The call takes both URLs first and then both classes, whereas the columns alternate URL and
    // class. With four strings fetched, a swap would still compile.
    QCOMPARE(OrvoAuthorizedInternal::authorizeUrlAction(action, QUrl(base), QUrl(dest), baseClass, destClass), expected);
}

void OrvoUrlActionRuleTest::allowanceAddsToTheLoadedRules()
{
    loadRules("rule_count=1\nrule_1=open,,,,file,,,false\n");
    const QUrl from(u"http://a.org/dir/"_s);
    const QUrl to(u"file:///srv/share/"_s);
    // The starting point: "delete" is refused before the allowance, so the true answers below must
    // come from allowUrlAction().
    QVERIFY(!OrvoAuthorizedInternal::authorizeUrlAction(u"delete"_s, from, to, QString(), QString()));

    OrvoAuthorizedInternal::allowUrlAction(u"delete"_s, from, to);
    struct Case {
        const char *base;
        const char *dest;
        bool expected;
    };
    // The scheme and the paths match as prefixes (without their trailing slash), the host exactly.
    const Case cases[] = {
        {"http://a.org/dir/sub", "file:///srv/share/x", true},
        {"http://a.org/dir", "file:///srv/share", true},
        {"https://a.org/dir", "file:///srv/share", true},
        {"http://a.org/directory", "file:///srv/shared", true},
        {"http://www.a.org/dir", "file:///srv/share", false},
        {"http://a.org/other", "file:///srv/share", false},
        {"http://a.org/dir", "file:///srv/other", false},
    };
    for (const Case &c : cases) {
        QVERIFY2(OrvoAuthorizedInternal::authorizeUrlAction(u"delete"_s, QUrl(QString::fromLatin1(c.base)), QUrl(QString::fromLatin1(c.dest)), QString(), QString())
                     == c.expected,
                 c.base);
    }
    // The configured refusal still holds for other actions; a reload drops the allowance.
    QVERIFY(!OrvoAuthorizedInternal::authorizeUrlAction(u"open"_s, from, to, QString(), QString()));
    loadRules(QByteArray());
    QVERIFY(!OrvoAuthorizedInternal::authorizeUrlAction(u"delete"_s, from, to, QString(), QString()));
}

// Needs a child process, because loadRules() may already have set up the rule list in this one.
// The first "url" check in the child has to find the rules of the system file by itself.
void OrvoUrlActionRuleTest::firstCheckLoadsTheMainConfiguration()
{
    ChildTree tree;
    QVERIFY(OrvoTestHelpers::writeFile(tree.systemMainConfig(), "[ORVO URL Restrictions][$i]\nrule_count=1\nrule_1=list,,,,file,,,false\n"));
    // Each "url" argument must split at "|" into five parts: action, base, destination and the two
    // classes. The closing bars stand for empty classes; with fewer the child answers "unknown
    // check". The last two checks show that the built-in rules are still there beside the
    // configured one.
    const Script script{
        {u"url=list|http://a/|file:///etc||"_s, u"false"_s},
        {u"url=list|http://a/|http://b/||"_s, u"true"_s},
        {u"url=open|http://a/|file:///etc||"_s, u"true"_s},
        {u"url=redirect|https://a/|file:///etc|:internet|:local"_s, u"false"_s},
    };
    QCOMPARE(runChecks(tree, opsOf(script)), answers(script));
}

void OrvoUrlActionRuleTest::allowanceBeforeTheFirstCheckKeepsTheConfiguredRules()
{
    // An allowance made before any check must not replace the built-in rules and the
    // administrator's rules (which would refuse every "open" and allow every "list").
    ChildTree tree;
    QVERIFY(OrvoTestHelpers::writeFile(tree.systemMainConfig(), "[ORVO URL Restrictions][$i]\nrule_count=1\nrule_1=list,,,,file,,,false\n"));
    // The allowance must come first, as any check before it would already load the rules. "open"
    // then proves that the built-in rules are present, "list" to file that the configured refusal
    // is, and "delete" that the allowance survived the loading.
    const Script script{
        {u"allow=delete|http://a/|file:///tmp/x"_s, u"done"_s},
        {u"url=delete|http://a/|file:///tmp/x/y||"_s, u"true"_s},
        {u"url=open|http://b/|http://c/||"_s, u"true"_s},
        {u"url=list|http://b/|file:///etc||"_s, u"false"_s},
        {u"url=list|http://b/|http://c/||"_s, u"true"_s},
    };
    QCOMPARE(runChecks(tree, opsOf(script)), answers(script));
}

// Four threads ask questions with fixed answers while a fifth keeps adding allowances and
// replacing the list. A check that sees a half-changed list would show up as a wrong answer or a
// crash.
void OrvoUrlActionRuleTest::checksWhileTheListChanges()
{
    const QString path = m_home->root() + u"/threadrules.conf"_s;
    // A file of its own, since loadRules() rewrites rules.conf on each call.
    QVERIFY(OrvoTestHelpers::writeFile(path, "[ORVO URL Restrictions]\nrule_count=1\nrule_1=list,,,,file,,,false\n"));
    loadRules(QByteArray());

    constexpr int checkerCount = 4;
    constexpr int rounds = 2000;
    // The threads count in atomics and the test thread compares at the end. The lambdas capture
    // these locals by reference, so the threads must have ended before the method returns.
    QAtomicInt wrongAnswers;
    QAtomicInt checkersDone;
    std::vector<std::unique_ptr<QThread>> threads;
    for (int i = 0; i < checkerCount; ++i) {
        threads.emplace_back(QThread::create([&] {
            const QUrl web(u"https://a.org/"_s);
            const QUrl file(u"file:///etc/x"_s);
            for (int round = 0; round < rounds; ++round) {
                // Neither the allowances nor the configured rule change these answers.
                if (!OrvoAuthorizedInternal::authorizeUrlAction(u"open"_s, web, file, QString(), QString())
                    || OrvoAuthorizedInternal::authorizeUrlAction(u"redirect"_s, web, file, u":internet"_s, u":local"_s)
                    || OrvoAuthorizedInternal::authorizeUrlAction(u"Open"_s, web, file, QString(), QString())) {
                    // Counts at most one per round, as the condition stops at the first wrong
                    // answer. Expected are true for "open", false for the redirect from internet
                    // to a local file, and false for the miscased "Open".
                    wrongAnswers.ref();
                }
            }
            // Reached whatever the answers were; the changing thread would otherwise never see the
            // full count and would run on.
            checkersDone.ref();
        }));
    }
    threads.emplace_back(QThread::create([&] {
        const OrvoConfig config(path, OrvoConfig::SingleFile);
        const OrvoConfigGroup group = config.group(u"ORVO URL Restrictions"_s);
        int round = 0;
        // Runs until the last checker is done, so the list keeps changing for as long as checks
        // are made.
        while (checkersDone.loadAcquire() < checkerCount) {
            OrvoAuthorizedInternal::allowUrlAction(u"delete"_s, QUrl(u"http://a/%1"_s.arg(round)), QUrl(u"file:///tmp/%1"_s.arg(round)));
            // Reloads after every 16 allowances, first after those of rounds 0 to 15. This drops
            // them again, which keeps the list short and mixes replacing the list with appending
            // to it.
            if (++round % 16 == 0) {
                loadUrlActionRestrictions(group);
            }
        }
    }));
    for (auto &thread : threads) {
        thread->start();
    }
    for (auto &thread : threads) {
        // Up to two minutes for each thread, so a deadlock ends as a failed test instead of a
        // hang.
        QVERIFY(thread->wait(120000));
    }
    // A relaxed load is enough, because wait() has already ordered the threads' writes before this
    // read.
    QCOMPARE(wrongAnswers.loadRelaxed(), 0);
}

// The same executable serves as test and as child: runChecks() starts it again with "--child", and
// Child::main() then handles the checks instead of the test class.
ORVO_TEST_MAIN_WITH_CHILD(OrvoUrlActionRuleTest, RestrictionTestHelpers::Child::main)

#include "orvourlactionruletest.moc"
