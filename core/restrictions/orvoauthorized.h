// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOAUTHORIZED_H
#define ORVOAUTHORIZED_H

#include <QObject>
#include <QString>
#include <QUrl>

#include "orvoconfigcore_export.h"

class OrvoConfigGroup;

/**
 * \file
 * \brief Restriction checks: OrvoAuthorized, the URL action rules of
 * OrvoAuthorizedInternal and loadUrlActionRestrictions().
 */

/**
 * \brief Answers whether the user may use a feature, an action or a control module.
 *
 * The answers come from the restriction groups of the application's main configuration
 * (opened with the global files and the cascade, so an administrator can switch
 * features off with locked entries in a system-wide file):
 *
 * | Group | Key | Value, when the key is missing |
 * |---|---|---|
 * | "ORVO Action Restrictions" | a restriction key ("shell_access"), "action/" + an action name, "user/" + a user name | bool, true (allowed) |
 * | "ORVO Control Module Restrictions" | a control module's identifier | bool, true (allowed) |
 * | "ORVO URL Restrictions" | "rule_count", "rule_1" ... (see OrvoAuthorizedInternal) | no rules of its own |
 *
 * Whether "ORVO Action Restrictions" exists is decided once, at the first check of the
 * process: without that group every action and restriction is allowed for the rest of
 * the process, even if the group is written later. The values inside the group are read
 * at each check, so a reparse of the main configuration changes later answers. When the
 * user's own main configuration file exists but cannot be read, everything but the
 * control modules is refused for the rest of the process. A program that sets the
 * exported flag \c orvo_kiosk_exception before the first configuration is read (an
 * administration tool) is allowed every restriction, action and control module (the URL
 * rules still apply).
 *
 * Every check is static and may be called from any thread (each uses its thread's
 * shared main configuration). An instance exists only so that the checks can be reached
 * through the meta-object; the QML module offers one per engine as the singleton
 * "OrvoAuthorized".
 */
class OFW6CONFIGCORE_EXPORT OrvoAuthorized : public QObject
{
    Q_OBJECT
public:
    /** Restrictions of common features; the key checked is the enumerator's name in lower case. */
    enum GenericRestriction {
        SHELL_ACCESS = 1, ///< "shell_access": running shell commands.
        EXTRAS = 2, ///< "extras": extra, rarely needed functions.
        LINEEDIT_REVEAL_PASSWORD = 3, ///< "lineedit_reveal_password": showing a password typed into a field.
        LINEEDIT_TEXT_COMPLETION = 4, ///< "lineedit_text_completion": completion in text fields.
        MOVABLE_TOOLBARS = 5, ///< "movable_toolbars": moving tool bars.
        RUN_DESKTOP_FILES = 6, ///< "run_desktop_files": running desktop files other than the installed ones.
    };
    Q_ENUM(GenericRestriction)

    /** Common actions; the key checked is "action/" followed by the enumerator's name in lower case. */
    enum GenericAction {
        OPEN_WITH = 1, ///< "action/open_with".
        EDITFILETYPE = 2, ///< "action/editfiletype".
        OPTIONS_SHOW_TOOLBAR = 3, ///< "action/options_show_toolbar".
        SWITCH_APPLICATION_LANGUAGE = 4, ///< "action/switch_application_language".
        BOOKMARKS = 5, ///< "action/bookmarks".
    };
    Q_ENUM(GenericAction)

    /** A parentless object for the meta-object (QML); the checks need no instance. */
    OrvoAuthorized();
    /** The restriction state stays; it belongs to the process. */
    ~OrvoAuthorized() override;

    /**
     * Whether the restriction key \a action is allowed.
     * \param action the key in "ORVO Action Restrictions", used as given (no trimming,
     *        case-sensitive).
     * \return the key's boolean value, true when it is missing or when the group did not
     *         exist at the first check; false when the main configuration could not be read.
     */
    Q_INVOKABLE static bool authorize(const QString &action);
    /**
     * Whether a common restriction is allowed: authorize() of the enumerator's name in
     * lower case.
     * \param action the restriction. The value 0 is refused with the warning "Invalid
     *        GenericRestriction requested" on "ofw.config.core".
     * \return as for authorize(const QString &); false for 0.
     */
    Q_INVOKABLE static bool authorize(OrvoAuthorized::GenericRestriction action);
    /**
     * Whether the action named \a action may be used: authorize() of "action/" + \a action.
     * \param action the action's name ("options_show_toolbar").
     * \return true for an empty name and when no action restrictions exist; false when
     *         the main configuration could not be read; otherwise the key's value.
     */
    Q_INVOKABLE static bool authorizeAction(const QString &action);
    /**
     * Whether a common action may be used: authorizeAction() of the enumerator's name in
     * lower case.
     * \param action the action. The value 0 is refused with the warning "Invalid
     *        GenericAction requested" on "ofw.config.core".
     * \return as for authorizeAction(const QString &); false for 0.
     */
    Q_INVOKABLE static bool authorizeAction(OrvoAuthorized::GenericAction action);
    /**
     * Whether the control module \a pluginId may be used. This check reads its group
     * whether or not action restrictions exist, and also when the main configuration
     * could not be read.
     * \param pluginId the module's identifier, a key of "ORVO Control Module Restrictions".
     * \return true for an empty identifier or with \c orvo_kiosk_exception set; otherwise
     *         the key's boolean value, true when it is missing.
     */
    Q_INVOKABLE static bool authorizeControlModule(const QString &pluginId);
};

/**
 * \brief URL action rules: whether an action may go from a base URL to a destination URL.
 *
 * An action is a word such as "open", "list", "link" or "redirect". The rules are
 * built-in defaults followed by the rules of the group "ORVO URL Restrictions" of the
 * main configuration (loaded at the first check of the process), plus the allowances a
 * program adds at run time; the last rule that matches decides, and an action no rule
 * matches is refused. The built-in rules allow "open" and "list" everywhere, "link" to
 * URLs of the class ":internet", and "redirect" to ":internet", "file" (but not from
 * ":internet"), "about" and "mailto" URLs, to a URL of the base URL's protocol, and from
 * ":local" and "about" URLs.
 *
 * A configured rule "rule_N" (N from 1 to "rule_count") is a comma list of exactly
 * eight elements (any other count is ignored): action, base protocol, base host, base
 * path, destination protocol, destination host, destination path, and "true" (any
 * case) to allow or anything else to refuse. An empty pattern matches anything; a
 * protocol or path pattern is a prefix unless it ends with "!" (then exact); a host
 * pattern is exact unless it starts with "*" (then a suffix); a destination protocol or
 * host "=" means the same as the base URL's; a protocol pattern starting with ":" names
 * a protocol class. Configured path patterns may start with "$HOME" or "~", then "$TMP". Paths are
 * compared after cleaning ("a/../b" is "b"), and action names case-sensitively.
 *
 * The rule list is shared by the whole process and guarded by a lock; the functions may
 * be called from any thread. When the user's main configuration file exists but cannot
 * be read, every URL action is refused.
 */
namespace OrvoAuthorizedInternal
{
/**
 * Whether \a action may go from \a baseURL to \a destURL.
 * \param action the action's name, case-sensitive ("open", "redirect" ...).
 * \param baseURL where the user or the content comes from.
 * \param destURL where the action goes.
 * \param baseClass the protocol class of \a baseURL (":local", ":internet" ...), empty when unknown.
 * \param destClass the protocol class of \a destURL, empty when unknown.
 * \return true for an empty \a destURL; otherwise the permission of the last matching
 *         rule, false when none matches.
 */
OFW6CONFIGCORE_EXPORT bool authorizeUrlAction(const QString &action, const QUrl &baseURL, const QUrl &destURL, const QString &baseClass, const QString &destClass);
/**
 * Allows \a action from \a baseURL to \a destURL (their protocol, host and path as
 * prefixes, a trailing slash ignored) for the rest of the process, or until
 * loadUrlActionRestrictions() replaces the rules. The built-in and configured rules are
 * loaded first when no check has loaded them yet.
 * \param action the action's name.
 * \param baseURL the base URL allowed.
 * \param destURL the destination URL allowed.
 */
OFW6CONFIGCORE_EXPORT void allowUrlAction(const QString &action, const QUrl &baseURL, const QUrl &destURL);
}

/**
 * Replaces the URL action rules of the process by the built-in rules followed by the
 * rules configured in \a group (see OrvoAuthorizedInternal); allowances added with
 * OrvoAuthorizedInternal::allowUrlAction() are dropped. Call it after the restrictions
 * changed: the first check loads them only once.
 * \param group the group holding "rule_count" and "rule_1" ..., normally
 *        "ORVO URL Restrictions" of the main configuration.
 */
OFW6CONFIGCORE_EXPORT void loadUrlActionRestrictions(const OrvoConfigGroup &group);

#endif
