// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOAUTHORIZED_H
#define ORVOAUTHORIZED_H

#include <QObject>
#include <QString>
#include <QUrl>

#include "orvoconfigcore_export.h"

class OrvoConfigGroup;

/*
 * Answers whether the user may use a feature, an action or a control module.
 *
 * The answers come from the restriction groups of the application's main
 * configuration ("ORVO Action Restrictions", "ORVO Control Module Restrictions"), so
 * that an administrator can switch features off with locked entries. Every check is
 * static and may be called from any thread; an instance exists only so that the
 * checks can be reached through the meta-object (for example from QML).
 */
class OFW6CONFIGCORE_EXPORT OrvoAuthorized : public QObject
{
    Q_OBJECT
public:
    // The key checked is the enumerator's name in lower case.
    enum GenericRestriction {
        SHELL_ACCESS = 1,
        EXTRAS = 2,
        LINEEDIT_REVEAL_PASSWORD = 3,
        LINEEDIT_TEXT_COMPLETION = 4,
        MOVABLE_TOOLBARS = 5,
        RUN_DESKTOP_FILES = 6,
    };
    Q_ENUM(GenericRestriction)

    // The key checked is "action/" followed by the enumerator's name in lower case.
    enum GenericAction {
        OPEN_WITH = 1,
        EDITFILETYPE = 2,
        OPTIONS_SHOW_TOOLBAR = 3,
        SWITCH_APPLICATION_LANGUAGE = 4,
        BOOKMARKS = 5,
    };
    Q_ENUM(GenericAction)

    OrvoAuthorized();
    ~OrvoAuthorized() override;

    // Whether the restriction key action is allowed (true when nothing restricts it).
    Q_INVOKABLE static bool authorize(const QString &action);
    Q_INVOKABLE static bool authorize(OrvoAuthorized::GenericRestriction action);
    // Whether the action named action may be used: the key "action/" + action.
    Q_INVOKABLE static bool authorizeAction(const QString &action);
    Q_INVOKABLE static bool authorizeAction(OrvoAuthorized::GenericAction action);
    // Whether the control module pluginId may be used.
    Q_INVOKABLE static bool authorizeControlModule(const QString &pluginId);
};

/*
 * URL action rules: whether an action ("open", "list", "link", "redirect", ...) may go
 * from a base URL to a destination URL. The rules are built-in defaults followed by
 * the rules of the group "ORVO URL Restrictions" of the main configuration, plus the
 * allowances a program adds at run time. The rule list is shared by the whole process.
 */
namespace OrvoAuthorizedInternal
{
// baseClass and destClass name the protocol class of each URL (":local",
// ":internet", ...), empty when unknown.
OFW6CONFIGCORE_EXPORT bool authorizeUrlAction(const QString &action, const QUrl &baseURL, const QUrl &destURL, const QString &baseClass, const QString &destClass);
// Allows action from baseURL to destURL for the rest of the process.
OFW6CONFIGCORE_EXPORT void allowUrlAction(const QString &action, const QUrl &baseURL, const QUrl &destURL);
}

// Replaces the URL rules by the built-in rules followed by the rules configured in group.
OFW6CONFIGCORE_EXPORT void loadUrlActionRestrictions(const OrvoConfigGroup &group);

#endif
