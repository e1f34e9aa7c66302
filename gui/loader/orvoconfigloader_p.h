// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGLOADER_P_H
#define ORVOCONFIGLOADER_P_H

#include <QColor>
#include <QDateTime>
#include <QFont>
#include <QHash>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <tuple>

#include "orvocoreconfigskeleton.h"
#include "orvoschemaparser_p.h"

class QIODevice;
class OrvoConfigLoader;

/*
 * The loader's own data: the variables its items are bound to, one list per type, and
 * what the document said about groups and names.
 */
class OrvoConfigLoaderPrivate
{
public:
    OrvoConfigLoaderPrivate() = default;
    ~OrvoConfigLoaderPrivate();

    OrvoConfigLoaderPrivate(const OrvoConfigLoaderPrivate &) = delete;
    OrvoConfigLoaderPrivate &operator=(const OrvoConfigLoaderPrivate &) = delete;

    // A new variable of type T, owned here until the loader goes or parses again.
    template<typename T>
    T *newValue()
    {
        T *value = new T();
        std::get<QList<T *>>(m_values).append(value);
        return value;
    }

    // Forgets everything a previous parse made (the loader's items go first).
    void clear();
    // Builds the loader's items from the document on xml.
    void parse(OrvoConfigLoader *loader, QIODevice *xml);

    // Every group of the document is nested in this one (empty: top-level groups).
    QString m_baseGroup;
    // The names of the group elements, as written, in document order.
    QStringList m_groups;
    // Item group + item key (no separator) to item name.
    QHash<QString, QString> m_names;

private:
    // String, password and path entries share the QString list; int and enum entries
    // the int list.
    std::tuple<QList<bool *>,
               QList<QString *>,
               QList<QStringList *>,
               QList<QColor *>,
               QList<QFont *>,
               QList<int *>,
               QList<unsigned int *>,
               QList<QUrl *>,
               QList<QDateTime *>,
               QList<double *>,
               QList<QList<int> *>,
               QList<long long *>,
               QList<QPoint *>,
               QList<QPointF *>,
               QList<QRect *>,
               QList<QRectF *>,
               QList<QSize *>,
               QList<QSizeF *>,
               QList<unsigned long long *>>
        m_values;
};

/*
 * Turns the groups and entries of a schema document into the loader's items, as the
 * shared schema parser hands them over.
 */
class OrvoSchemaReader : public OrvoSchemaHandler
{
public:
    OrvoSchemaReader(OrvoConfigLoader *loader, OrvoConfigLoaderPrivate *d);

    void parse(QIODevice *xml);

    void startGroup(const QString &name, const OrvoSchemaLocation &location) override;
    void entry(const OrvoSchemaEntry &entry) override;

private:
    // One creator per entry type; the table in entry() picks them.
    OrvoConfigSkeletonItem *createString(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createPassword(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createPath(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createUrl(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createStringList(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createIntList(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createBool(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createInt(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createUInt(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createLongLong(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createULongLong(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createDouble(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createEnum(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createRect(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createRectF(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createPoint(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createPointF(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createSize(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createSizeF(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createDateTime(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createColor(const QString &name, const QString &key);
    OrvoConfigSkeletonItem *createFont(const QString &name, const QString &key);

    // The bounds of min and max, converted to the item's type; set after the item was
    // added, so that its first read is not bounded.
    template<typename Value, typename Item>
    Item *bounded(Item *item) const
    {
        if (m_entry->hasMin) {
            item->setMinValue(static_cast<Value>(m_entry->min));
        }
        if (m_entry->hasMax) {
            item->setMaxValue(static_cast<Value>(m_entry->max));
        }
        return item;
    }

    OrvoConfigLoader *const m_loader;
    OrvoConfigLoaderPrivate *const m_d;
    // The entry whose item is being created.
    const OrvoSchemaEntry *m_entry = nullptr;
};

#endif
