// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The reading of an XML schema document into group starts and complete entries.

#include "orvoschemaparser_p.h"

#include <QIODevice>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace
{
// Callers pass local names, without any namespace prefix, so a prefix in the document makes no
// difference.
bool is(QStringView name, QLatin1StringView expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

// The value of the last attribute called name (ignoring case); a null string when none is.
QString attribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    // No early exit: XML forbids repeating an attribute, but "name" and "Name" are two different
    // ones to it, and the last one is to win.
    QString value;
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (is(attribute.name(), name)) {
            value = attribute.value().toString();
        }
    }
    return value;
}

/*
 * The state of the entry being read. It is reset only when an entry ends, so texts
 * given between two entries belong to the next one.
 */
class SchemaReader
{
public:
    explicit SchemaReader(OrvoSchemaHandler *handler)
        : m_handler(handler)
    {
    }

    // The start of an element records attributes and locations; its text is known only at its end,
    // where endElement() stores it.
    void startElement(QStringView name, const QXmlStreamAttributes &attributes, const OrvoSchemaLocation &location);
    void endElement(QStringView name);
    void characters(QStringView text)
    {
        m_cdata.append(text);
    }

private:
    void startEntry(const QXmlStreamAttributes &attributes, const OrvoSchemaLocation &location);
    void startChoice(const QXmlStreamAttributes &attributes, const OrvoSchemaLocation &location);
    void endEntry();

    OrvoSchemaHandler *const m_handler;
    OrvoSchemaEntry m_entry;
    OrvoSchemaChoice m_choice;
    // Text gathered since the last end tag. It comes in pieces when a comment splits it: "ab", a
    // comment and "cd" arrive as two tokens and are joined to "abcd".
    QString m_cdata;
    // Tells endElement() whether a label or whatsthis belongs to m_choice or to the entry, as both
    // elements occur in either place.
    bool m_inChoice = false;
};

void SchemaReader::startElement(QStringView name, const QXmlStreamAttributes &attributes, const OrvoSchemaLocation &location)
{
    if (is(name, "group"_L1)) {
        m_handler->startGroup(attribute(attributes, "name"_L1), location);
    } else if (is(name, "entry"_L1)) {
        startEntry(attributes, location);
    } else if (is(name, "choice"_L1)) {
        startChoice(attributes, location);
    } else if (is(name, "default"_L1)) {
        m_entry.defaultLocation = location;
    } else if (is(name, "min"_L1)) {
        m_entry.minLocation = location;
    } else if (is(name, "max"_L1)) {
        m_entry.maxLocation = location;
    }
}

// Overwrites only the attributes that are present and leaves the rest of m_entry alone, which
// keeps texts read before this tag.
void SchemaReader::startEntry(const QXmlStreamAttributes &attributes, const OrvoSchemaLocation &location)
{
    m_entry.location = location;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.name();
        if (is(name, "name"_L1)) {
            m_entry.name = attribute.value().trimmed().toString();
        } else if (is(name, "type"_L1)) {
            // Lower-cased here so that handlers can compare types exactly.
            m_entry.type = attribute.value().toString().toLower();
        } else if (is(name, "key"_L1)) {
            m_entry.key = attribute.value().trimmed().toString();
        }
    }
}

void SchemaReader::startChoice(const QXmlStreamAttributes &attributes, const OrvoSchemaLocation &location)
{
    // A fresh choice, so that one without a label does not inherit the label of the choice before
    // it.
    m_choice = OrvoSchemaChoice();
    m_choice.name = attribute(attributes, "name"_L1);
    m_choice.location = location;
    m_inChoice = true;
}

void SchemaReader::endElement(QStringView name)
{
    if (is(name, "entry"_L1)) {
        endEntry();
    } else if (is(name, "label"_L1)) {
        (m_inChoice ? m_choice.label : m_entry.label) = m_cdata.trimmed();
    } else if (is(name, "whatsthis"_L1)) {
        (m_inChoice ? m_choice.whatsThis : m_entry.whatsThis) = m_cdata.trimmed();
    } else if (is(name, "default"_L1)) {
        m_entry.defaultText = m_cdata.trimmed();
    } else if (is(name, "min"_L1)) {
        m_entry.minText = m_cdata;
        // toInt() sets hasMin: "5" gives 5 and true, while "abc", an empty element or a number too
        // large for an int gives 0 and false. hasMinElement tells such a case from a missing
        // element.
        m_entry.min = m_cdata.toInt(&m_entry.hasMin);
        m_entry.hasMinElement = true;
    } else if (is(name, "max"_L1)) {
        m_entry.maxText = m_cdata;
        m_entry.max = m_cdata.toInt(&m_entry.hasMax);
        m_entry.hasMaxElement = true;
    } else if (is(name, "choice"_L1)) {
        // Added at the end tag, when the label and whatsthis inside the choice have been read.
        m_entry.choices.append(m_choice);
        m_inChoice = false;
    }
    // Runs for ignored elements too, so their text does not leak into the next label or default.
    m_cdata.clear();
}

void SchemaReader::endEntry()
{
    // The handler gets a reference to m_entry, which is reset right after, so it must copy what it
    // wants to keep.
    m_handler->entry(m_entry);
    m_entry = OrvoSchemaEntry();
    m_inChoice = false;
}
}

// Only the space character is removed, from inside the name too: "Show Grid" becomes "ShowGrid".
QString OrvoSchemaEntry::itemName() const
{
    QString itemName = name.isEmpty() ? key : name;
    itemName.remove(u' ');
    return itemName;
}

// A key of its own keeps its inner spaces; one derived from the name has lost them.
QString OrvoSchemaEntry::itemKey() const
{
    return key.isEmpty() ? itemName() : key;
}

OrvoSchemaHandler::~OrvoSchemaHandler() = default;

OrvoSchemaParser::OrvoSchemaParser(OrvoSchemaHandler *handler)
    : m_handler(handler)
{
}

bool OrvoSchemaParser::parse(QIODevice *xml)
{
    // Local, so each parse starts with an empty entry and no leftover text.
    SchemaReader state(m_handler);
    QXmlStreamReader reader(xml);
    QXmlStreamReader::TokenType previous = QXmlStreamReader::NoToken;
    // atEnd() is also true after an error, so the loop ends there and hasError() tells the two
    // apart.
    while (!reader.atEnd()) {
        // Where the next token starts. Text ends where a "<" is seen, so after text the
        // reader has read the tag's first character already and its position is that
        // character's column counted from 1; after markup it stands just before it.
        const bool afterText = previous == QXmlStreamReader::Characters || previous == QXmlStreamReader::EntityReference;
        // Must be taken before readNext(), which moves past the token. At the start of a document
        // the reader is at column 0, giving 1; after a seven-character tag at the start of a line
        // it is at 7, giving 8.
        const OrvoSchemaLocation location{reader.lineNumber(), reader.columnNumber() + (afterText ? 0 : 1)};
        previous = reader.readNext();
        switch (previous) {
        case QXmlStreamReader::StartElement:
            state.startElement(reader.name(), reader.attributes(), location);
            break;
        case QXmlStreamReader::EndElement:
            state.endElement(reader.name());
            break;
        case QXmlStreamReader::Characters:
            // Skips the indentation between tags. The second test also catches spaces that XML
            // does not count as white space, such as a no-break space.
            if (!reader.isWhitespace() && !reader.text().trimmed().isEmpty()) {
                state.characters(reader.text());
            }
            break;
        default:
            break;
        }
    }
    if (reader.hasError()) {
        m_errorString = reader.errorString();
        m_errorLocation = {reader.lineNumber(), reader.columnNumber()};
        return false;
    }
    return true;
}

QString OrvoSchemaParser::errorString() const
{
    return m_errorString;
}

OrvoSchemaLocation OrvoSchemaParser::errorLocation() const
{
    return m_errorLocation;
}
