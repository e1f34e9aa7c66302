// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOSCHEMAPARSER_P_H
#define ORVOSCHEMAPARSER_P_H

#include <QList>
#include <QString>
#include <QtGlobal>

class QIODevice;

// Where something starts in a schema document: line 1 is the first line, column 1 the
// first character of a line.
struct OrvoSchemaLocation {
    qint64 line = 0;
    qint64 column = 0;
};

struct OrvoSchemaChoice {
    // As written, not trimmed.
    QString name;
    QString label;
    QString whatsThis;
    OrvoSchemaLocation location;
};

// One entry element, complete once its end tag was read.
struct OrvoSchemaEntry {
    // Trimmed.
    QString name;
    // Trimmed.
    QString key;
    // Lower-cased, not trimmed.
    QString type;
    QString label;
    QString whatsThis;
    // Trimmed character data of the default element.
    QString defaultText;
    // Untrimmed character data of the min and max elements; the bounds exist only when
    // the text is an int.
    QString minText;
    QString maxText;
    int min = 0;
    int max = 0;
    bool hasMin = false;
    bool hasMax = false;
    bool hasMinElement = false;
    bool hasMaxElement = false;
    QList<OrvoSchemaChoice> choices;

    OrvoSchemaLocation location;
    OrvoSchemaLocation defaultLocation;
    OrvoSchemaLocation minLocation;
    OrvoSchemaLocation maxLocation;

    // The name of the item the entry makes: its name, or its key when it has none, with
    // every space removed. Empty: the entry makes no item.
    QString itemName() const;
    // The key the item is stored under: the entry's key, or the item name when it has
    // none.
    QString itemKey() const;
};

// Receives what a schema document declares, in document order.
class OrvoSchemaHandler
{
public:
    virtual ~OrvoSchemaHandler();
    // A group element started; name is its "name" attribute (the last one if repeated),
    // not trimmed, null when absent. A group lasts until the next one starts.
    virtual void startGroup(const QString &name, const OrvoSchemaLocation &location) = 0;
    // An entry element ended.
    virtual void entry(const OrvoSchemaEntry &entry) = 0;
};

/*
 * Reads a schema document token by token. Element and attribute names are compared
 * ignoring case; elements other than group, entry, choice, label, whatsthis, default,
 * min and max are ignored, and so is nesting: only the order of start and end tags
 * matters. Shared by the run-time loader and the class generator, so that both read
 * the same documents the same way.
 */
class OrvoSchemaParser
{
public:
    explicit OrvoSchemaParser(OrvoSchemaHandler *handler);

    // Reads the document from an open device up to its end or its first error. What was
    // handed to the handler before an error stays handed.
    bool parse(QIODevice *xml);

    // After a failed parse: what is wrong and where.
    QString errorString() const;
    OrvoSchemaLocation errorLocation() const;

private:
    OrvoSchemaHandler *const m_handler;
    QString m_errorString;
    OrvoSchemaLocation m_errorLocation;
};

#endif
