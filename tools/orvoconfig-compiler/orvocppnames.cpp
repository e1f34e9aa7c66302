// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// C++ identifiers, keywords and string literals for the generated settings classes.

#include "orvocppnames.h"

#include <QByteArray>
#include <QSet>

using namespace Qt::StringLiterals;

namespace
{
// Works on plain ranges because QChar::isLetter() would also accept letters such as é, which
// isIdentifier() has to reject.
bool isAsciiLetter(QChar c)
{
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
}

bool isAsciiDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isAsciiUpper(QChar c)
{
    return c >= u'A' && c <= u'Z';
}

// Pads to three digits, the most an octal escape can take, so a digit that follows in the text
// stays separate: 1 followed by the character 2 gives \0012, read as \001 and then 2. Callers pass
// byte values, and the largest, 255, still fits as \377.
QString octal(uint value)
{
    return u"\\"_s + QString::number(value, 8).rightJustified(3, u'0');
}

// The characters that a literal spells as an escape instead of themselves.
QString escapedAscii(char16_t c)
{
    // Both callers pass only values below 0x80. A bare quote would end the literal, a bare
    // backslash would start an escape and a bare newline would break the line.
    switch (c) {
    case u'"':
        return u"\\\""_s;
    case u'\\':
        return u"\\\\"_s;
    case u'?':
        // Trigraphs are gone since C++17, but compilers still warn about them.
        return u"\\?"_s;
    case u'\n':
        return u"\\n"_s;
    case u'\t':
        return u"\\t"_s;
    default:
        break;
    }
    if (c < 0x20 || c == 0x7f) {
        return octal(c);
    }
    return QString(QChar(c));
}
}

namespace OrvoCppNames
{
// Checks the spelling only, so "class" passes here and has to be caught by isKeyword(). The empty
// test comes first because front() needs at least one character.
bool isIdentifier(const QString &name)
{
    if (name.isEmpty() || isAsciiDigit(name.front())) {
        return false;
    }
    for (QChar c : name) {
        if (!isAsciiLetter(c) && !isAsciiDigit(c) && c != u'_') {
            return false;
        }
    }
    return true;
}

bool isKeyword(const QString &name)
{
    // Built once, on the first call. The last five entries are not C++ keywords but macros that Qt
    // headers define by default, so the preprocessor would replace a member of that name. The
    // comparison is case-sensitive.
    static const QSet<QString> keywords = {
        u"alignas"_s,     u"alignof"_s,   u"and"_s,        u"and_eq"_s,    u"asm"_s,      u"auto"_s,         u"bitand"_s,
        u"bitor"_s,       u"bool"_s,      u"break"_s,      u"case"_s,      u"catch"_s,    u"char"_s,         u"char8_t"_s,
        u"char16_t"_s,    u"char32_t"_s,  u"class"_s,      u"compl"_s,     u"concept"_s,  u"const"_s,        u"consteval"_s,
        u"constexpr"_s,   u"constinit"_s, u"const_cast"_s, u"continue"_s,  u"co_await"_s, u"co_return"_s,    u"co_yield"_s,
        u"decltype"_s,    u"default"_s,   u"delete"_s,     u"do"_s,        u"double"_s,   u"dynamic_cast"_s, u"else"_s,
        u"enum"_s,        u"explicit"_s,  u"export"_s,     u"extern"_s,    u"false"_s,    u"float"_s,        u"for"_s,
        u"friend"_s,      u"goto"_s,      u"if"_s,         u"inline"_s,    u"int"_s,      u"long"_s,         u"mutable"_s,
        u"namespace"_s,   u"new"_s,       u"noexcept"_s,   u"not"_s,       u"not_eq"_s,   u"nullptr"_s,      u"operator"_s,
        u"or"_s,          u"or_eq"_s,     u"private"_s,    u"protected"_s, u"public"_s,   u"register"_s,     u"reinterpret_cast"_s,
        u"requires"_s,    u"return"_s,    u"short"_s,      u"signed"_s,    u"sizeof"_s,   u"static"_s,       u"static_assert"_s,
        u"static_cast"_s, u"struct"_s,    u"switch"_s,     u"template"_s,  u"this"_s,     u"thread_local"_s, u"throw"_s,
        u"true"_s,        u"try"_s,       u"typedef"_s,    u"typeid"_s,    u"typename"_s, u"union"_s,        u"unsigned"_s,
        u"using"_s,       u"virtual"_s,   u"void"_s,       u"volatile"_s,  u"wchar_t"_s,  u"while"_s,        u"xor"_s,
        u"xor_eq"_s,      u"signals"_s,   u"slots"_s,      u"emit"_s,      u"foreach"_s,  u"forever"_s,
    };
    return keywords.contains(name);
}

// Lowers the whole leading run of capitals, not just one letter: "Name" gives "name" and "URL"
// gives "url". The result can be a keyword even if the input was not, as with "Class".
QString lowerFirst(const QString &name)
{
    qsizetype upper = 0;
    while (upper < name.size() && isAsciiUpper(name.at(upper))) {
        ++upper;
    }
    // In "URLPath" the P begins the next word.
    if (upper > 1 && upper < name.size()) {
        // For "URLPath" the run counts 4 capitals; stepping back to 3 gives "urlPath". A single
        // capital is left out of this, or "Name" would stay unchanged.
        --upper;
    }
    if (upper == 0) {
        return name;
    }
    return name.left(upper).toLower() + name.mid(upper);
}

QString upperFirst(const QString &name)
{
    if (name.isEmpty()) {
        return name;
    }
    return name.front().toUpper() + name.mid(1);
}

// The result is pure ASCII, so it does not depend on the encoding the compiler assumes for the
// generated source.
QString stringExpression(const QString &text)
{
    if (text.isEmpty()) {
        return u"QString()"_s;
    }
    QString literal;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        if (c < 0x80) {
            literal += escapedAscii(c);
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text.at(i + 1).unicode())) {
            // Characters beyond U+FFFF take two UTF-16 units but need one escape: U+1F600 becomes
            // \U0001f600. The extra increment skips the low half, which would otherwise be written
            // again as a lone surrogate.
            const char32_t code = QChar::surrogateToUcs4(c, text.at(i + 1).unicode());
            literal += u"\\U"_s + QString::number(uint(code), 16).rightJustified(8, u'0');
            ++i;
        } else if (QChar::isSurrogate(c)) {
            // A surrogate has no character name of its own; valid text never has a lone one.
            literal += u"\\ufffd"_s;
        } else {
            literal += u"\\u"_s + QString::number(uint(c), 16).rightJustified(4, u'0');
        }
    }
    return u"QStringLiteral(\""_s + literal + u"\")"_s;
}

// Gives a narrow literal that spells each non-ASCII byte in octal, so é becomes "\303\251". Empty
// text gives a pair of quotes.
QString utf8Literal(const QString &text)
{
    QString literal;
    const QByteArray utf8 = text.toUtf8();
    for (const char byte : utf8) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the ASCII test
        // below without this cast.
        const auto c = static_cast<unsigned char>(byte);
        literal += c < 0x80 ? escapedAscii(c) : octal(c);
    }
    return u'"' + literal + u'"';
}
}
