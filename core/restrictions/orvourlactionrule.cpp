// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// URL action rules: their patterns, the built-in and configured rule list, and the
// checks and allowances on it.

#include "orvourlactionrule_p.h"

#include <QDir>
#include <QMutexLocker>
#include <QStringList>

#include "orvoauthorized.h"
#include "orvoauthorized_p.h"
#include "orvoconfig.h"
#include "orvoconfiggroup.h"

namespace
{
// Protocol and path patterns: a prefix unless they end with "!".
bool prefixPattern(QString &pattern)
{
    if (pattern.isEmpty()) {
        return true;
    }
    if (pattern.endsWith(QLatin1Char('!'))) {
        pattern.chop(1);
        return false;
    }
    return true;
}

// Host patterns: exact unless they begin with "*" (then a suffix).
bool suffixPattern(QString &pattern)
{
    if (pattern.isEmpty()) {
        return true;
    }
    if (pattern.startsWith(QLatin1Char('*'))) {
        pattern.remove(0, 1);
        return true;
    }
    return false;
}

bool protocolMatches(const QString &pattern, bool wildCard, const QUrl &url, const QString &protClass)
{
    const bool classMatches = !protClass.isEmpty() && protClass == pattern;
    if (wildCard) {
        return pattern.isEmpty() || url.scheme().startsWith(pattern) || classMatches;
    }
    return url.scheme() == pattern || classMatches;
}

bool pathMatches(const QString &pattern, bool wildCard, const QUrl &url)
{
    const QString path = url.path(QUrl::FullyDecoded);
    if (wildCard) {
        return pattern.isEmpty() || path.startsWith(pattern);
    }
    return path == pattern;
}

struct BuiltInRule {
    const char *action;
    const char *baseProt;
    const char *destProt;
    bool permission;
};

// The defaults every load starts with, in evaluation order (the last match decides).
// Only protocols are given: every host and path pattern is empty.
constexpr BuiltInRule builtInRules[] = {
    {"open", "", "", true},
    {"list", "", "", true},
    {"link", "", ":internet", true},
    {"redirect", "", ":internet", true},
    {"redirect", "", "file", true},
    {"redirect", ":internet", "file", false},
    {"redirect", ":local", "", true},
    {"redirect", "", "about", true},
    {"redirect", "", "mailto", true},
    {"redirect", "", "=", true},
    {"redirect", "about", "", true},
};

// The number of elements of a configured rule: action, base protocol, host and
// path, destination protocol, host and path, enabled.
constexpr qsizetype configuredRuleSize = 8;

// "$HOME" or "~", then "$TMP", at the start of a configured path pattern.
QString expandPathPrefixes(QString path)
{
    static const QLatin1String home("$HOME");
    static const QLatin1String tmp("$TMP");
    if (path.startsWith(home)) {
        path.replace(0, home.size(), QDir::homePath());
    } else if (path.startsWith(QLatin1Char('~'))) {
        path.replace(0, 1, QDir::homePath());
    }
    if (path.startsWith(tmp)) {
        path.replace(0, tmp.size(), QDir::tempPath());
    }
    return path;
}

// A copy of url whose path has no "." or ".." segments and no doubled slashes.
QUrl cleanedUrl(const QUrl &url)
{
    QUrl copy(url);
    copy.setPath(QDir::cleanPath(url.path(QUrl::FullyDecoded)), QUrl::DecodedMode);
    return copy;
}

void appendBuiltInRules(QList<UrlActionRule> &rules)
{
    for (const BuiltInRule &rule : builtInRules) {
        rules.append(UrlActionRule(QByteArray(rule.action),
                                   QLatin1String(rule.baseProt),
                                   QString(),
                                   QString(),
                                   QLatin1String(rule.destProt),
                                   QString(),
                                   QString(),
                                   rule.permission));
    }
}

void appendConfiguredRules(QList<UrlActionRule> &rules, const OrvoConfigGroup &group)
{
    const int count = group.readEntry("rule_count", 0);
    for (int i = 1; i <= count; ++i) {
        const QStringList rule = group.readEntry(QStringLiteral("rule_%1").arg(i), QStringList());
        if (rule.size() != configuredRuleSize) {
            continue;
        }
        rules.append(UrlActionRule(rule.at(0).toLatin1(),
                                   rule.at(1),
                                   rule.at(2),
                                   expandPathPrefixes(rule.at(3)),
                                   rule.at(4),
                                   rule.at(5),
                                   expandPathPrefixes(rule.at(6)),
                                   rule.at(7).compare(QLatin1String("true"), Qt::CaseInsensitive) == 0));
    }
}
}

UrlActionRule::UrlActionRule(const QByteArray &act,
                             const QString &bProt,
                             const QString &bHost,
                             const QString &bPath,
                             const QString &dProt,
                             const QString &dHost,
                             const QString &dPath,
                             bool perm)
    : action(act)
    , baseProt(bProt)
    , baseHost(bHost)
    , basePath(bPath)
    , destProt(dProt)
    , destHost(dHost)
    , destPath(dPath)
    , permission(perm)
{
    baseProtWildCard = prefixPattern(baseProt);
    baseHostWildCard = suffixPattern(baseHost);
    basePathWildCard = prefixPattern(basePath);
    destProtWildCard = prefixPattern(destProt);
    destHostWildCard = suffixPattern(destHost);
    destPathWildCard = prefixPattern(destPath);
    destProtEqual = destProt == QLatin1String("=");
    destHostEqual = destHost == QLatin1String("=");
}

bool UrlActionRule::baseMatch(const QUrl &url, const QString &protClass) const
{
    if (!protocolMatches(baseProt, baseProtWildCard, url, protClass)) {
        return false;
    }
    const QString host = url.host(QUrl::FullyDecoded);
    if (baseHostWildCard ? !(baseHost.isEmpty() || host.endsWith(baseHost)) : host != baseHost) {
        return false;
    }
    return pathMatches(basePath, basePathWildCard, url);
}

bool UrlActionRule::destMatch(const QUrl &url, const QString &protClass, const QUrl &base, const QString &baseClass) const
{
    // For the protocol "=" is tested before the wildcard, for the host after it.
    if (destProtEqual) {
        if (url.scheme() != base.scheme() && (protClass.isEmpty() || baseClass.isEmpty() || protClass != baseClass)) {
            return false;
        }
    } else if (!protocolMatches(destProt, destProtWildCard, url, protClass)) {
        return false;
    }

    const QString host = url.host(QUrl::FullyDecoded);
    if (destHostWildCard) {
        if (!destHost.isEmpty() && !host.endsWith(destHost)) {
            return false;
        }
    } else if (destHostEqual) {
        if (host != base.host(QUrl::FullyDecoded)) {
            return false;
        }
    } else if (host != destHost) {
        return false;
    }

    return pathMatches(destPath, destPathWildCard, url);
}

void OrvoAuthorizedPrivate::ensureUrlActionRulesLoaded()
{
    if (urlActionRestrictions.isEmpty()) {
        loadUrlActionRestrictions(OrvoConfigGroup(mainConfig(), QStringLiteral("ORVO URL Restrictions")));
    }
}

void loadUrlActionRestrictions(const OrvoConfigGroup &group)
{
    OrvoAuthorizedPrivate *d = OrvoAuthorizedPrivate::instance();
    if (!d) {
        return;
    }
    // Read the configuration before taking the lock: checks wait only for the swap.
    QList<UrlActionRule> rules;
    appendBuiltInRules(rules);
    appendConfiguredRules(rules, group);

    const QMutexLocker locker(&d->mutex);
    d->urlActionRestrictions = std::move(rules);
}

namespace OrvoAuthorizedInternal
{
bool authorizeUrlAction(const QString &action, const QUrl &baseURL, const QUrl &destURL, const QString &baseClass, const QString &destClass)
{
    OrvoAuthorizedPrivate *d = OrvoAuthorizedPrivate::instance();
    if (!d) {
        return false;
    }
    const QMutexLocker locker(&d->mutex);
    if (d->blockEverything) {
        return false;
    }
    if (destURL.isEmpty()) {
        return true;
    }
    d->ensureUrlActionRulesLoaded();

    const QUrl base = cleanedUrl(baseURL);
    const QUrl dest = cleanedUrl(destURL);

    bool result = false;
    for (const UrlActionRule &rule : std::as_const(d->urlActionRestrictions)) {
        // A rule that gives the current answer could not change it.
        if (rule.permission == result || QLatin1String(rule.action) != action) {
            continue;
        }
        if (rule.baseMatch(base, baseClass) && rule.destMatch(dest, destClass, base, baseClass)) {
            result = rule.permission;
        }
    }
    return result;
}

void allowUrlAction(const QString &action, const QUrl &baseURL, const QUrl &destURL)
{
    OrvoAuthorizedPrivate *d = OrvoAuthorizedPrivate::instance();
    if (!d) {
        return;
    }
    const QMutexLocker locker(&d->mutex);
    // An allowance added before the first check must not take the place of the
    // built-in and configured rules: load them first, as the check would.
    d->ensureUrlActionRulesLoaded();

    const QUrl base = baseURL.adjusted(QUrl::StripTrailingSlash);
    const QUrl dest = destURL.adjusted(QUrl::StripTrailingSlash);
    d->urlActionRestrictions.append(UrlActionRule(action.toLatin1(),
                                                  base.scheme(),
                                                  base.host(QUrl::FullyDecoded),
                                                  base.path(QUrl::FullyDecoded),
                                                  dest.scheme(),
                                                  dest.host(QUrl::FullyDecoded),
                                                  dest.path(QUrl::FullyDecoded),
                                                  true));
}
}
