// The reading of an XML schema document into the items of a config loader.

#include "orvoconfigloader.h"
#include "orvoconfigloader_p.h"

#include <QDebug>
#include <QIODevice>
#include <QXmlStreamReader>

using namespace Qt::StringLiterals;

namespace
{
constexpr QChar groupSeparator(0x1D);

bool is(QStringView name, QLatin1StringView expected)
{
    return name.compare(expected, Qt::CaseInsensitive) == 0;
}

// The value of the last attribute called name (ignoring case); a null string when none is.
QString attribute(const QXmlStreamAttributes &attributes, QLatin1StringView name)
{
    QString value;
    for (const QXmlStreamAttribute &attribute : attributes) {
        if (is(attribute.name(), name)) {
            value = attribute.value().toString();
        }
    }
    return value;
}

// "a,b,c" with empty parts kept, so that missing coordinates count.
QStringList numberParts(const QString &text)
{
    return text.split(u',');
}

QRect rectFrom(const QString &text)
{
    const QStringList parts = numberParts(text);
    if (parts.size() < 4) {
        return QRect();
    }
    return QRect(QPoint(parts.at(0).toInt(), parts.at(1).toInt()), QPoint(parts.at(2).toInt(), parts.at(3).toInt()));
}

QRectF rectFFrom(const QString &text)
{
    const QStringList parts = numberParts(text);
    if (parts.size() < 4) {
        return QRectF();
    }
    const double x1 = parts.at(0).toDouble();
    const double y1 = parts.at(1).toDouble();
    return QRectF(x1, y1, parts.at(2).toDouble() - x1, parts.at(3).toDouble() - y1);
}

// Points and sizes: two numbers, otherwise the type's default-constructed value.
template<typename Pair, typename Convert>
Pair pairFrom(const QString &text, Convert convert)
{
    const QStringList parts = numberParts(text);
    if (parts.size() < 2) {
        return Pair();
    }
    return Pair(convert(parts.at(0)), convert(parts.at(1)));
}

int toInt(const QString &s)
{
    return s.toInt();
}

double toDouble(const QString &s)
{
    return s.toDouble();
}

QList<int> intListFrom(const QString &text)
{
    QList<int> list;
    const QStringList parts = text.split(u',', Qt::SkipEmptyParts);
    list.reserve(parts.size());
    for (const QString &part : parts) {
        list.append(part.toInt());
    }
    return list;
}

// A number is the index itself (even past the last choice); otherwise the first choice
// of that name, otherwise the first choice.
int enumDefault(const QString &text, const QList<OrvoCoreConfigSkeleton::ItemEnum::Choice> &choices)
{
    bool isNumber = false;
    const int index = text.toInt(&isNumber);
    if (isNumber) {
        return index;
    }
    for (qsizetype i = 0; i < choices.size(); ++i) {
        if (choices.at(i).name == text) {
            return int(i);
        }
    }
    return 0;
}
}

OrvoSchemaReader::OrvoSchemaReader(OrvoConfigLoader *loader, OrvoConfigLoaderPrivate *d)
    : m_loader(loader)
    , m_d(d)
{
}

void OrvoSchemaReader::parse(QIODevice *xml)
{
    QXmlStreamReader reader(xml);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            startElement(reader.name(), reader.attributes());
            break;
        case QXmlStreamReader::EndElement:
            endElement(reader.name());
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isWhitespace() && !reader.text().trimmed().isEmpty()) {
                m_cdata.append(reader.text());
            }
            break;
        default:
            break;
        }
    }
    // The items read so far stay; whoever debugs the schema needs to know why the rest
    // is missing.
    if (reader.hasError()) {
        qWarning() << "OrvoConfigLoader: the XML schema is malformed at line" << reader.lineNumber() << "column" << reader.columnNumber()
                   << "and was read only up to there:" << reader.errorString();
    }
}

void OrvoSchemaReader::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    if (is(name, "group"_L1)) {
        startGroup(attributes);
    } else if (is(name, "entry"_L1)) {
        startEntry(attributes);
    } else if (is(name, "choice"_L1)) {
        startChoice(attributes);
    }
}

void OrvoSchemaReader::startGroup(const QXmlStreamAttributes &attributes)
{
    const QString name = attribute(attributes, "name"_L1);
    QString group = m_d->m_baseGroup;
    if (!name.isEmpty()) {
        m_d->m_groups.append(name);
        group = m_d->m_baseGroup.isEmpty() ? name : m_d->m_baseGroup + groupSeparator + name;
    }
    // A group has no end: it lasts until the next one starts.
    m_loader->setCurrentGroup(group);
}

void OrvoSchemaReader::startEntry(const QXmlStreamAttributes &attributes)
{
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.name();
        if (is(name, "name"_L1)) {
            m_name = attribute.value().trimmed().toString();
        } else if (is(name, "type"_L1)) {
            m_type = attribute.value().toString().toLower();
        } else if (is(name, "key"_L1)) {
            m_key = attribute.value().trimmed().toString();
        }
    }
}

void OrvoSchemaReader::startChoice(const QXmlStreamAttributes &attributes)
{
    m_choice = Choice();
    m_choice.name = attribute(attributes, "name"_L1);
    m_inChoice = true;
}

void OrvoSchemaReader::endElement(QStringView name)
{
    if (is(name, "entry"_L1)) {
        endEntry();
    } else if (is(name, "label"_L1)) {
        (m_inChoice ? m_choice.label : m_label) = m_cdata.trimmed();
    } else if (is(name, "whatsthis"_L1)) {
        (m_inChoice ? m_choice.whatsThis : m_whatsThis) = m_cdata.trimmed();
    } else if (is(name, "default"_L1)) {
        m_default = m_cdata.trimmed();
    } else if (is(name, "min"_L1)) {
        m_min = m_cdata.toInt(&m_hasMin);
    } else if (is(name, "max"_L1)) {
        m_max = m_cdata.toInt(&m_hasMax);
    } else if (is(name, "choice"_L1)) {
        m_choices.append(m_choice);
        m_inChoice = false;
    }
    m_cdata.clear();
}

void OrvoSchemaReader::endEntry()
{
    createItem();
    resetEntry();
}

void OrvoSchemaReader::resetEntry()
{
    m_min = 0;
    m_max = 0;
    m_hasMin = false;
    m_hasMax = false;
    m_name.clear();
    m_key.clear();
    m_type.clear();
    m_label.clear();
    m_default.clear();
    m_whatsThis.clear();
    m_choices.clear();
    m_inChoice = false;
}

void OrvoSchemaReader::createItem()
{
    using Creator = OrvoConfigSkeletonItem *(OrvoSchemaReader::*)(const QString &name, const QString &key);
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

    QString name = m_name.isEmpty() ? m_key : m_name;
    if (name.isEmpty()) {
        return;
    }
    name.remove(u' ');
    const QString key = m_key.isEmpty() ? name : m_key;

    for (const TypeRule &rule : rules) {
        if (m_type != rule.type) {
            continue;
        }
        OrvoConfigSkeletonItem *item = (this->*rule.create)(name, key);
        item->setLabel(m_label);
        item->setWhatsThis(m_whatsThis);
        m_d->m_names.insert(item->group() + item->key(), name);
        return;
    }
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createString(const QString &name, const QString &key)
{
    return m_loader->addItemString(name, *m_d->newValue<QString>(), m_default, key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPassword(const QString &name, const QString &key)
{
    return m_loader->addItemPassword(name, *m_d->newValue<QString>(), m_default, key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPath(const QString &name, const QString &key)
{
    return m_loader->addItemPath(name, *m_d->newValue<QString>(), m_default, key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createUrl(const QString &name, const QString &key)
{
    auto *item = new OrvoCoreConfigSkeleton::ItemUrl(m_loader->currentGroup(), key, *m_d->newValue<QUrl>(), QUrl::fromUserInput(m_default));
    m_loader->addItem(item, name);
    return item;
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createStringList(const QString &name, const QString &key)
{
    return m_loader->addItemStringList(name, *m_d->newValue<QStringList>(), m_default.split(u',', Qt::SkipEmptyParts), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createIntList(const QString &name, const QString &key)
{
    return m_loader->addItemIntList(name, *m_d->newValue<QList<int>>(), intListFrom(m_default), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createBool(const QString &name, const QString &key)
{
    return m_loader->addItemBool(name, *m_d->newValue<bool>(), m_default.compare("true"_L1, Qt::CaseInsensitive) == 0, key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createInt(const QString &name, const QString &key)
{
    return bounded<int>(m_loader->addItemInt(name, *m_d->newValue<int>(), m_default.toInt(), key));
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createUInt(const QString &name, const QString &key)
{
    return bounded<unsigned int>(m_loader->addItemUInt(name, *m_d->newValue<unsigned int>(), m_default.toUInt(), key));
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createLongLong(const QString &name, const QString &key)
{
    return bounded<long long>(m_loader->addItemLongLong(name, *m_d->newValue<long long>(), m_default.toLongLong(), key));
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createULongLong(const QString &name, const QString &key)
{
    return bounded<unsigned long long>(m_loader->addItemULongLong(name, *m_d->newValue<unsigned long long>(), m_default.toULongLong(), key));
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createDouble(const QString &name, const QString &key)
{
    return bounded<double>(m_loader->addItemDouble(name, *m_d->newValue<double>(), m_default.toDouble(), key));
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createEnum(const QString &name, const QString &key)
{
    auto *item = new OrvoCoreConfigSkeleton::ItemEnum(m_loader->currentGroup(), key, *m_d->newValue<int>(), m_choices, enumDefault(m_default, m_choices));
    m_loader->addItem(item, name);
    return item;
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createRect(const QString &name, const QString &key)
{
    return m_loader->addItemRect(name, *m_d->newValue<QRect>(), rectFrom(m_default), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createRectF(const QString &name, const QString &key)
{
    return m_loader->addItemRectF(name, *m_d->newValue<QRectF>(), rectFFrom(m_default), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPoint(const QString &name, const QString &key)
{
    return m_loader->addItemPoint(name, *m_d->newValue<QPoint>(), pairFrom<QPoint>(m_default, toInt), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createPointF(const QString &name, const QString &key)
{
    return m_loader->addItemPointF(name, *m_d->newValue<QPointF>(), pairFrom<QPointF>(m_default, toDouble), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createSize(const QString &name, const QString &key)
{
    return m_loader->addItemSize(name, *m_d->newValue<QSize>(), pairFrom<QSize>(m_default, toInt), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createSizeF(const QString &name, const QString &key)
{
    return m_loader->addItemSizeF(name, *m_d->newValue<QSizeF>(), pairFrom<QSizeF>(m_default, toDouble), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createDateTime(const QString &name, const QString &key)
{
    return m_loader->addItemDateTime(name, *m_d->newValue<QDateTime>(), QDateTime::fromString(m_default, Qt::TextDate), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createColor(const QString &name, const QString &key)
{
    return m_loader->addItemColor(name, *m_d->newValue<QColor>(), QColor::fromString(m_default), key);
}

OrvoConfigSkeletonItem *OrvoSchemaReader::createFont(const QString &name, const QString &key)
{
    // The default text is the family.
    return m_loader->addItemFont(name, *m_d->newValue<QFont>(), QFont(m_default, -1, -1, false), key);
}
