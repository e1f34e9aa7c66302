// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCPPNAMES_H
#define ORVOCPPNAMES_H

#include <QString>

/*
 * C++ spellings for the generator: which names can be identifiers, the names of the
 * accessors derived from a setting's name, and text as string literals.
 */
namespace OrvoCppNames
{
// [A-Za-z_][A-Za-z0-9_]*
bool isIdentifier(const QString &name);
// A C++ keyword, an alternative token, or one of Qt's keyword macros (signals, slots,
// emit, foreach, forever), which programs without QT_NO_KEYWORDS still see.
bool isKeyword(const QString &name);

// "FontSize" -> "fontSize"; a leading run of capitals is lowered as one word:
// "URLPath" -> "urlPath", "URL" -> "url".
QString lowerFirst(const QString &name);
// "fontSize" -> "FontSize".
QString upperFirst(const QString &name);

// A QString expression for text: QString() when empty, else a QStringLiteral.
QString stringExpression(const QString &text);
// A narrow string literal holding text as UTF-8, for tr(): non-ASCII bytes and
// control characters as octal escapes.
QString utf8Literal(const QString &text);
}

#endif
