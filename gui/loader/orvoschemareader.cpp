// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The items of a config loader made from the groups and entries of an XML schema.

#include "orvoconfigloader.h"
#include "orvoconfigloader_p.h"
#include "orvoschemavalues_p.h"

#include <QDebug>
#include <QIODevice>

using namespace Qt::StringLiterals;

namespace
{
// Joins the base group and a group name into one nested group: base "Applet" and name "View" give
// "Applet", this character, then "View". XML 1.0 does not allow U+001D in a document, so a name
// read from one cannot contain it and pass for two levels.
constexpr QChar groupSeparator(0x1D);

using Choice = OrvoCoreConfigSkeleton::ItemEnum::Choice;

// Keeps the document's order, because the default of an enum is handed over as an index into this
// list: with the choices Low, Mid and High, the default "High" becomes 2.
QList<Choice> choicesOf(const OrvoSchemaEntry &entry)
{
    QList<Choice> choices;
    choices.reserve(entry.choices.size());
    for (const OrvoSchemaChoice &schemaChoice : entry.choices) {
        Choice choice;
        choice.name = schemaChoice.name;
        choice.label = schemaChoice.label;
        choice.whatsThis = schemaChoice.whatsThis;
        choices.append(choice);
    }
    return choices;
}

// The names alone, for enumIndex() to look up a default given as text. Empty and repeated names
// are kept too, so that a position here is the same position in choicesOf().
QStringList choiceNames(const OrvoSchemaEntry &entry)
{
    QStringList names;
    for (const OrvoSchemaChoice &choice : entry.choices) {
        names.append(choice.name);
    }
    return names;
}
}

OrvoSchemaReader::OrvoSchemaReader(OrvoConfigLoader *loader, OrvoConfigLoaderPrivate *d)
    : m_loader(loader)
    , m_d(d)
{
}

// The parser calls startGroup() and entry() while it reads, so the loader gains items during this
// call, in document order. An entry cut off by an error makes no item, as entries are handed over
// only at their end tag.
void OrvoSchemaReader::parse(QIODevice *xml)
{
    OrvoSchemaParser parser(this);
    // The items read so far stay; whoever debugs the schema needs to know why the rest
    // is missing.
    if (!parser.parse(xml)) {
        const OrvoSchemaLocation where = parser.errorLocation();
        qWarning() << "OrvoConfigLoader: the XML schema is malformed at line" << where.line << "column" << where.column
                   << "and was read only up to there:" << parser.errorString();
    }
}

// Sets the group for the entries that follow. m_groups gets the bare name, while the loader gets
// the name nested in the base group.
void OrvoSchemaReader::startGroup(const QString &name, const OrvoSchemaLocation &)
{
    // A group without a name stands for the base group itself and is not listed in m_groups.
    QString group = m_d->m_baseGroup;
    if (!name.isEmpty()) {
        m_d->m_groups.append(name);
        group = m_d->m_baseGroup.isEmpty() ? name : m_d->m_baseGroup + groupSeparator + name;
    }
    // A group has no end: it lasts until the next one starts.
    m_loader->setCurrentGroup(group);
}

// Picks the creator by the entry's type, lets it add the item to the current group, then fills in
// what all types share. An entry whose type is not in the table makes no item and gives no
// message.
void OrvoSchemaReader::entry(const OrvoSchemaEntry &entry)
{
    using Creator = OrvoConfigSkeletonItem *(OrvoSchemaReader::*)(const QString &name, const QString &key);
    // The creators share one signature, so a new type needs a creator and one row in the table.
    // Whatever else a creator needs, it takes from m_entry.
    struct TypeRule {
        QLatin1StringView type;
        Creator create;
    };
    static const TypeRule rules[] = {
        {"string"_L1, &OrvoSchemaReader::createString},
        {"password"_L1, &OrvoSchemaReader::createPassword},
        {"path"_L1, &OrvoSchemaReader::createPath},
        {"url"_L1, &OrvoSchemaReader::createUrl},
        {"stringlist"_L1, &OrvoSchemaReader::createStringList},
        {"intlist"_L1, &OrvoSchemaReader::createIntList},
        {"bool"_L1, &OrvoSchemaReader::createBool},
        {"int"_L1, &OrvoSchemaReader::createInt},
        {"uint"_L1, &OrvoSchemaReader::createUInt},
        {"longlong"_L1, &OrvoSchemaReader::createLongLong},
        {"ulonglong"_L1, &OrvoSchemaReader::createULongLong},
        {"double"_L1, &OrvoSchemaReader::createDouble},
        {"enum"_L1, &OrvoSchemaReader::createEnum},
        {"rect"_L1, &OrvoSchemaReader::createRect},
        {"rectf"_L1, &OrvoSchemaReader::createRectF},
        {"point"_L1, &OrvoSchemaReader::createPoint},
        {"pointf"_L1, &OrvoSchemaReader::createPointF},
        {"size"_L1, &OrvoSchemaReader::createSize},
        {"sizef"_L1, &OrvoSchemaReader::createSizeF},
        {"datetime"_L1, &OrvoSchemaReader::createDateTime},
        {"color"_L1, &OrvoSchemaReader::createColor},
        {"font"_L1, &OrvoSchemaReader::createFont},
    };

    // An entry with neither name nor key is dropped here, before a creator can allocate a variable
    // for it.
    const QString name = entry.itemName();
    if (name.isEmpty()) {
        return;
    }
    // May differ from the item name: an entry with only the key "Show Grid" gives the item
    // "ShowGrid", stored under "Show Grid".
    const QString key = entry.itemKey();

    for (const TypeRule &rule : rules) {
        // An exact comparison is enough for "Int" or "INT", since the parser has lower-cased the
        // type. It has not trimmed it, so "int " with a trailing space matches no row.
        if (entry.type != rule.type) {
            continue;
        }
        // Valid only during the creator call: the parser resets its entry as soon as this method
        // returns, so the pointer must not be kept.
        m_entry = &entry;
        OrvoConfigSkeletonItem *item = (this->*rule.create)(name, key);
        m_entry = nullptr;
        item->setLabel(entry.label);
        item->setWhatsThis(entry.whatsThis);
        // Uses the group and key the item itself reports, so a lookup must join the same two
        // strings. When two entries share group and key, the later name replaces the earlier one.
        m_d->m_names.insert(item->group() + item->key(), name);
        return;
    }
}

// The item is bound to a variable from newValue(), which has to outlive it. m_values stores
// pointers, so variables already bound do not move when its lists grow.
OrvoConfigSkeletonItem *OrvoSchemaReader::createString(const QString &name, const QString &key)
{
    return m_loader->addItemString(name, *m_d->newValue<QString>(), m_entry->defaultText, key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPassword(const QString &name, const QString &key)
{
    return m_loader->addItemPassword(name, *m_d->newValue<QString>(), m_entry->defaultText, key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPath(const QString &name, const QString &key)
{
    return m_loader->addItemPath(name, *m_d->newValue<QString>(), m_entry->defaultText, key);
}

// The item is built by hand here, so the current group must be passed explicitly, and addItem()
// must follow to register it under its name.
OrvoConfigSkeletonItem *OrvoSchemaReader::createUrl(const QString &name, const QString &key)
{
    auto *item =
        new OrvoCoreConfigSkeleton::ItemUrl(m_loader->currentGroup(), key, *m_d->newValue<QUrl>(), OrvoSchemaValues::url(m_entry->defaultText));
    m_loader->addItem(item, name);
    return item;
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createStringList(const QString &name, const QString &key)
{
    return m_loader->addItemStringList(name, *m_d->newValue<QStringList>(), OrvoSchemaValues::stringList(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createIntList(const QString &name, const QString &key)
{
    return m_loader->addItemIntList(name, *m_d->newValue<QList<int>>(), OrvoSchemaValues::intList(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createBool(const QString &name, const QString &key)
{
    return m_loader->addItemBool(name, *m_d->newValue<bool>(), OrvoSchemaValues::boolean(m_entry->defaultText), key);
}

// Text that is not an int, or does not fit one, gives the default 0. The bounds do not alter the
// default passed here, as bounded() runs on the finished item.
OrvoConfigSkeletonItem *OrvoSchemaReader::createInt(const QString &name, const QString &key)
{
    return bounded<int>(m_loader->addItemInt(name, *m_d->newValue<int>(), m_entry->defaultText.toInt(), key));
}

// Converted with toUInt(), so "3000000000" is kept although it is too large for an int, while "-1"
// gives 0.
OrvoConfigSkeletonItem *OrvoSchemaReader::createUInt(const QString &name, const QString &key)
{
    return bounded<unsigned int>(m_loader->addItemUInt(name, *m_d->newValue<unsigned int>(), m_entry->defaultText.toUInt(), key));
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createLongLong(const QString &name, const QString &key)
{
    return bounded<long long>(m_loader->addItemLongLong(name, *m_d->newValue<long long>(), m_entry->defaultText.toLongLong(), key));
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createULongLong(const QString &name, const QString &key)
{
    return bounded<unsigned long long>(
        m_loader->addItemULongLong(name, *m_d->newValue<unsigned long long>(), m_entry->defaultText.toULongLong(), key));
}

// The conversion follows the C locale, so the decimal sign is a point on every system. The bounds
// are whole numbers: a max of 5 becomes 5.0.
OrvoConfigSkeletonItem *OrvoSchemaReader::createDouble(const QString &name, const QString &key)
{
    return bounded<double>(m_loader->addItemDouble(name, *m_d->newValue<double>(), m_entry->defaultText.toDouble(), key));
}

// The bound variable is an int because the value is the position of a choice. The choices and the
// default's index both come from m_entry, so they agree.
OrvoConfigSkeletonItem *OrvoSchemaReader::createEnum(const QString &name, const QString &key)
{
    auto *item = new OrvoCoreConfigSkeleton::ItemEnum(m_loader->currentGroup(),
                                                      key,
                                                      *m_d->newValue<int>(),
                                                      choicesOf(*m_entry),
                                                      OrvoSchemaValues::enumIndex(m_entry->defaultText, choiceNames(*m_entry)));
    m_loader->addItem(item, name);
    return item;
}

// The four numbers are two corners, not a corner and a size; see OrvoSchemaValues::rect().
OrvoConfigSkeletonItem *OrvoSchemaReader::createRect(const QString &name, const QString &key)
{
    return m_loader->addItemRect(name, *m_d->newValue<QRect>(), OrvoSchemaValues::rect(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createRectF(const QString &name, const QString &key)
{
    return m_loader->addItemRectF(name, *m_d->newValue<QRectF>(), OrvoSchemaValues::rectF(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPoint(const QString &name, const QString &key)
{
    return m_loader->addItemPoint(name, *m_d->newValue<QPoint>(), OrvoSchemaValues::point(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPointF(const QString &name, const QString &key)
{
    return m_loader->addItemPointF(name, *m_d->newValue<QPointF>(), OrvoSchemaValues::pointF(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createSize(const QString &name, const QString &key)
{
    return m_loader->addItemSize(name, *m_d->newValue<QSize>(), OrvoSchemaValues::size(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createSizeF(const QString &name, const QString &key)
{
    return m_loader->addItemSizeF(name, *m_d->newValue<QSizeF>(), OrvoSchemaValues::sizeF(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createDateTime(const QString &name, const QString &key)
{
    return m_loader->addItemDateTime(name, *m_d->newValue<QDateTime>(), OrvoSchemaValues::dateTime(m_entry->defaultText), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createColor(const QString &name, const QString &key)
{
    return m_loader->addItemColor(name, *m_d->newValue<QColor>(), OrvoSchemaValues::color(m_entry->defaultText), key);
}

// The default text names a font family only.
OrvoConfigSkeletonItem *OrvoSchemaReader::createFont(const QString &name, const QString &key)
{
    return m_loader->addItemFont(name, *m_d->newValue<QFont>(), OrvoSchemaValues::font(m_entry->defaultText), key);
}
