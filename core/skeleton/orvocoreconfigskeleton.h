// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCORECONFIGSKELETON_H
#define ORVOCORECONFIGSKELETON_H

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include "orvoconfigcore_export.h"
#include "orvoconfigskeletonitem.h"
#include "orvosharedconfig.h"

class OrvoCoreConfigSkeletonPrivate;

/*
 * A set of settings over one shared configuration.
 *
 * Each setting is an item (OrvoConfigSkeletonItem) bound to a program variable. The
 * skeleton creates items, reads them all, saves the changed ones and synchronises the
 * file, resets them to their defaults and shows the defaults for a while. Applications
 * derive from it, bind their members with the addItem...() factories and hook their own
 * state in through usrRead(), usrSave(), usrSetDefaults() and usrUseDefaults().
 *
 * Items added by the factories belong to the group set with setCurrentGroup(), "No Group"
 * until one is set.
 */
class OFW6CONFIGCORE_EXPORT OrvoCoreConfigSkeleton : public QObject
{
    Q_OBJECT
public:
    // A text setting: plain, a password (stored obscured) or a path (stored with "$HOME").
    class OFW6CONFIGCORE_EXPORT ItemString : public OrvoConfigSkeletonGenericItem<QString>
    {
    public:
        enum Type {
            Plain = 0,
            Password = 1,
            Path = 2,
        };

        ItemString(const QString &group, const QString &key, QString &reference, const QString &defaultValue = QString(), Type type = Plain);

        void writeConfig(OrvoConfig *config) override;
        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;

    private:
        Type m_type;
    };

    class OFW6CONFIGCORE_EXPORT ItemPassword : public ItemString
    {
    public:
        ItemPassword(const QString &group, const QString &key, QString &reference, const QString &defaultValue = QString());
    };

    class OFW6CONFIGCORE_EXPORT ItemPath : public ItemString
    {
    public:
        ItemPath(const QString &group, const QString &key, QString &reference, const QString &defaultValue = QString());
    };

    class OFW6CONFIGCORE_EXPORT ItemUrl : public OrvoConfigSkeletonGenericItem<QUrl>
    {
    public:
        ItemUrl(const QString &group, const QString &key, QUrl &reference, const QUrl &defaultValue = QUrl());

        void writeConfig(OrvoConfig *config) override;
        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    // A setting of any type the typed group reads and writes, held in a variant.
    class OFW6CONFIGCORE_EXPORT ItemProperty : public OrvoConfigSkeletonGenericItem<QVariant>
    {
    public:
        ItemProperty(const QString &group, const QString &key, QVariant &reference, const QVariant &defaultValue = QVariant());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemBool : public OrvoConfigSkeletonGenericItem<bool>
    {
    public:
        ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue = false);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    // An int; values read from the configuration are kept within the bounds set.
    class OFW6CONFIGCORE_EXPORT ItemInt : public OrvoConfigSkeletonGenericItem<int>
    {
    public:
        ItemInt(const QString &group, const QString &key, int &reference, int defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        void setMinValue(int);
        void setMaxValue(int);

    protected:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        int m_min;
        int m_max;
    };

    // A choice among named values; the variable holds the index of the choice.
    class OFW6CONFIGCORE_EXPORT ItemEnum : public ItemInt
    {
    public:
        struct Choice {
            // The identifier of the choice.
            QString name;
            QString label;
            QString toolTip;
            QString whatsThis;
            // The text stored for the choice; the name when empty.
            QString value;
        };

        ItemEnum(const QString &group, const QString &key, int &reference, const QList<Choice> &choices, int defaultValue = 0);

        QList<Choice> choices() const;

        void readConfig(OrvoConfig *config) override;
        void writeConfig(OrvoConfig *config) override;

        // The text stored for the choice called name; name itself when no choice has it.
        QString valueForChoice(const QString &name) const;
        // Sets the stored text of the first choice called name, if there is one.
        void setValueForChoice(const QString &name, const QString &valueForChoice);

    private:
        QList<Choice> m_choices;
    };

    class OFW6CONFIGCORE_EXPORT ItemUInt : public OrvoConfigSkeletonGenericItem<unsigned int>
    {
    public:
        ItemUInt(const QString &group, const QString &key, unsigned int &reference, unsigned int defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        void setMinValue(unsigned int);
        void setMaxValue(unsigned int);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        unsigned int m_min;
        unsigned int m_max;
    };

    class OFW6CONFIGCORE_EXPORT ItemLongLong : public OrvoConfigSkeletonGenericItem<long long>
    {
    public:
        ItemLongLong(const QString &group, const QString &key, long long &reference, long long defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        void setMinValue(long long);
        void setMaxValue(long long);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        long long m_min;
        long long m_max;
    };

    class OFW6CONFIGCORE_EXPORT ItemULongLong : public OrvoConfigSkeletonGenericItem<unsigned long long>
    {
    public:
        ItemULongLong(const QString &group, const QString &key, unsigned long long &reference, unsigned long long defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        void setMinValue(unsigned long long);
        void setMaxValue(unsigned long long);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        unsigned long long m_min;
        unsigned long long m_max;
    };

    class OFW6CONFIGCORE_EXPORT ItemDouble : public OrvoConfigSkeletonGenericItem<double>
    {
    public:
        ItemDouble(const QString &group, const QString &key, double &reference, double defaultValue = 0);

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
        QVariant minValue() const override;
        QVariant maxValue() const override;

        void setMinValue(double);
        void setMaxValue(double);

    private:
        bool m_hasMin : 1;
        bool m_hasMax : 1;
        double m_min;
        double m_max;
    };

    class OFW6CONFIGCORE_EXPORT ItemRect : public OrvoConfigSkeletonGenericItem<QRect>
    {
    public:
        ItemRect(const QString &group, const QString &key, QRect &reference, const QRect &defaultValue = QRect());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemRectF : public OrvoConfigSkeletonGenericItem<QRectF>
    {
    public:
        ItemRectF(const QString &group, const QString &key, QRectF &reference, const QRectF &defaultValue = QRectF());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemPoint : public OrvoConfigSkeletonGenericItem<QPoint>
    {
    public:
        ItemPoint(const QString &group, const QString &key, QPoint &reference, const QPoint &defaultValue = QPoint());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemPointF : public OrvoConfigSkeletonGenericItem<QPointF>
    {
    public:
        ItemPointF(const QString &group, const QString &key, QPointF &reference, const QPointF &defaultValue = QPointF());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemSize : public OrvoConfigSkeletonGenericItem<QSize>
    {
    public:
        ItemSize(const QString &group, const QString &key, QSize &reference, const QSize &defaultValue = QSize());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemSizeF : public OrvoConfigSkeletonGenericItem<QSizeF>
    {
    public:
        ItemSizeF(const QString &group, const QString &key, QSizeF &reference, const QSizeF &defaultValue = QSizeF());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemDateTime : public OrvoConfigSkeletonGenericItem<QDateTime>
    {
    public:
        ItemDateTime(const QString &group, const QString &key, QDateTime &reference, const QDateTime &defaultValue = QDateTime());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemStringList : public OrvoConfigSkeletonGenericItem<QStringList>
    {
    public:
        ItemStringList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue = QStringList());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    // A list of paths, each stored with "$HOME" for the home directory.
    class OFW6CONFIGCORE_EXPORT ItemPathList : public ItemStringList
    {
    public:
        ItemPathList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue = QStringList());

        void readConfig(OrvoConfig *config) override;
        void writeConfig(OrvoConfig *config) override;
    };

    class OFW6CONFIGCORE_EXPORT ItemUrlList : public OrvoConfigSkeletonGenericItem<QList<QUrl>>
    {
    public:
        ItemUrlList(const QString &group, const QString &key, QList<QUrl> &reference, const QList<QUrl> &defaultValue = QList<QUrl>());

        void readConfig(OrvoConfig *config) override;
        void writeConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

    class OFW6CONFIGCORE_EXPORT ItemIntList : public OrvoConfigSkeletonGenericItem<QList<int>>
    {
    public:
        ItemIntList(const QString &group, const QString &key, QList<int> &reference, const QList<int> &defaultValue = QList<int>());

        void readConfig(OrvoConfig *config) override;
        void setProperty(const QVariant &p) override;
        bool isEqual(const QVariant &p) const override;
        QVariant property() const override;
    };

public:
    // Opens configname (the main configuration when empty) with globals and cascade.
    explicit OrvoCoreConfigSkeleton(const QString &configname = QString(), QObject *parent = nullptr);
    explicit OrvoCoreConfigSkeleton(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QObject *parent = nullptr);
    // Deletes every item.
    ~OrvoCoreConfigSkeleton() override;

    // Sets every variable to its default (the configuration is not touched).
    virtual void setDefaults();

    // Reads every item from the configuration in memory.
    void read();
    // Takes in changes made to the files by others, then reads every item.
    void load();

    // Whether every variable holds its default.
    bool isDefaults() const;
    // Whether some variable changed since it was last read or saved.
    bool isSaveNeeded() const;

    void setCurrentGroup(const QString &group);
    QString currentGroup() const;

    // Adds item under name (its key when empty), or renames it when it is already here,
    // and reads it. The skeleton takes ownership.
    void addItem(OrvoConfigSkeletonItem *item, const QString &name = QString());

    // The factories create an item in the current group with the key (name when empty),
    // bound to reference, add it under name and return it; the skeleton owns it.
    ItemString *addItemString(const QString &name, QString &reference, const QString &defaultValue = QString(), const QString &key = QString());
    ItemPassword *addItemPassword(const QString &name, QString &reference, const QString &defaultValue = QString(), const QString &key = QString());
    ItemPath *addItemPath(const QString &name, QString &reference, const QString &defaultValue = QString(), const QString &key = QString());
    ItemProperty *addItemProperty(const QString &name, QVariant &reference, const QVariant &defaultValue = QVariant(), const QString &key = QString());
    ItemBool *addItemBool(const QString &name, bool &reference, bool defaultValue = false, const QString &key = QString());
    ItemInt *addItemInt(const QString &name, int &reference, int defaultValue = 0, const QString &key = QString());
    ItemUInt *addItemUInt(const QString &name, unsigned int &reference, unsigned int defaultValue = 0, const QString &key = QString());
    ItemLongLong *addItemLongLong(const QString &name, long long &reference, long long defaultValue = 0, const QString &key = QString());
    ItemULongLong *addItemULongLong(const QString &name, unsigned long long &reference, unsigned long long defaultValue = 0, const QString &key = QString());
    ItemDouble *addItemDouble(const QString &name, double &reference, double defaultValue = 0.0, const QString &key = QString());
    ItemRect *addItemRect(const QString &name, QRect &reference, const QRect &defaultValue = QRect(), const QString &key = QString());
    ItemRectF *addItemRectF(const QString &name, QRectF &reference, const QRectF &defaultValue = QRectF(), const QString &key = QString());
    ItemPoint *addItemPoint(const QString &name, QPoint &reference, const QPoint &defaultValue = QPoint(), const QString &key = QString());
    ItemPointF *addItemPointF(const QString &name, QPointF &reference, const QPointF &defaultValue = QPointF(), const QString &key = QString());
    ItemSize *addItemSize(const QString &name, QSize &reference, const QSize &defaultValue = QSize(), const QString &key = QString());
    ItemSizeF *addItemSizeF(const QString &name, QSizeF &reference, const QSizeF &defaultValue = QSizeF(), const QString &key = QString());
    ItemDateTime *addItemDateTime(const QString &name, QDateTime &reference, const QDateTime &defaultValue = QDateTime(), const QString &key = QString());
    ItemStringList *addItemStringList(const QString &name, QStringList &reference, const QStringList &defaultValue = QStringList(), const QString &key = QString());
    ItemIntList *addItemIntList(const QString &name, QList<int> &reference, const QList<int> &defaultValue = QList<int>(), const QString &key = QString());

    // Whether the item called name is locked; true when no item has that name.
    Q_INVOKABLE bool isImmutable(const QString &name) const;

    // The item called name, or null.
    OrvoConfigSkeletonItem *findItem(const QString &name) const;
    // All items, in the order they were added.
    OrvoConfigSkeletonItem::List items() const;

    // Deletes the item called name.
    void removeItem(const QString &name);
    // Deletes every item.
    void clearItems();

    OrvoConfig *config();
    const OrvoConfig *config() const;
    QExplicitlySharedDataPointer<OrvoSharedConfig> sharedConfig() const;
    // Replaces the configuration; nothing is read (call read() or load()).
    void setSharedConfig(QExplicitlySharedDataPointer<OrvoSharedConfig> pConfig);

    // With b, the variables show the defaults (the values wait in the items) until
    // called again without b. Returns the previous state.
    virtual bool useDefaults(bool b);

public Q_SLOTS:
    // Writes the changed items and synchronises the configuration; emits configChanged()
    // when something was saved. False when usrSave() refuses or the file cannot be written.
    bool save();

Q_SIGNALS:
    // A save wrote changes to the configuration.
    void configChanged();

protected:
    // Hooks for the application's own state.
    virtual void usrUseDefaults(bool b);
    virtual void usrSetDefaults();
    virtual void usrRead();
    virtual bool usrSave();

private:
    Q_DECLARE_PRIVATE(OrvoCoreConfigSkeleton)
    OrvoCoreConfigSkeletonPrivate *const d_ptr;
};

#endif
