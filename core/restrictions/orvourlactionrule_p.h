// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOURLACTIONRULE_P_H
#define ORVOURLACTIONRULE_P_H

#include <QByteArray>
#include <QString>
#include <QUrl>

/*
 * One URL action rule: when action goes from a URL matching the base patterns to a
 * URL matching the destination patterns, the answer becomes permission.
 *
 * Protocol and path patterns match as prefixes unless they end with "!" (then
 * exactly); host patterns match exactly unless they begin with "*" (then as a
 * suffix); an empty pattern matches anything. A protocol pattern may name a protocol
 * class (":local", ":internet"), and the destination's protocol or host "=" means
 * "the same as the base URL's".
 */
class UrlActionRule
{
public:
    UrlActionRule(const QByteArray &action,
                  const QString &baseProt,
                  const QString &baseHost,
                  const QString &basePath,
                  const QString &destProt,
                  const QString &destHost,
                  const QString &destPath,
                  bool permission);

    bool baseMatch(const QUrl &url, const QString &protClass) const;
    bool destMatch(const QUrl &url, const QString &protClass, const QUrl &base, const QString &baseClass) const;

    QByteArray action;
    QString baseProt;
    QString baseHost;
    QString basePath;
    QString destProt;
    QString destHost;
    QString destPath;
    bool baseProtWildCard : 1;
    bool baseHostWildCard : 1;
    bool basePathWildCard : 1;
    bool destProtWildCard : 1;
    bool destHostWildCard : 1;
    bool destPathWildCard : 1;
    bool destProtEqual : 1;
    bool destHostEqual : 1;
    bool permission;
};

#endif
