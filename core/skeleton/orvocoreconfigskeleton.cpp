#include "orvocoreconfigskeleton.h"

#include "orvoconfig_core_log_p.h"
#include "orvoconfiggroup.h"

#include <QMetaType>

namespace
{
// Code units up to this one (the space and "!") are stored as they are.
constexpr char16_t obscureThreshold = 0x21;
// Every other code unit u becomes (obscureConstant - u) mod 65536. With 0x10000 plus the
// threshold as the constant, the code units above the threshold map onto themselves in
// reverse order (the first one to 0xFFFF, 0xFFFF to the first one), so applying the
// transform twice restores the text.
constexpr unsigned obscureConstant = 0x10000 + obscureThreshold;

bool isSurrogate(char16_t u)
{
    return u >= 0xD800 && u <= 0xDFFF;
}

// Password obscuring, its own inverse. This hides a password from a casual look at the
// file; it is no protection against anyone who wants to read it.
//
// A code unit that would become a surrogate, and a surrogate itself, stay as they are:
// a lone surrogate cannot be stored in UTF-8, so characters such as the euro sign would
// otherwise be lost on saving, and surrogate pairs must stay in order to remain valid.
QString obscuredString(const QString &str)
{
    QString result = str;
    QChar *it = result.data();
    QChar *const end = it + result.size();
    for (; it != end; ++it) {
        const char16_t u = it->unicode();
        if (u <= obscureThreshold || isSurrogate(u)) {
            continue;
        }
        const char16_t obscured = char16_t((obscureConstant - u) & 0xFFFF);
        if (!isSurrogate(obscured)) {
            *it = QChar(obscured);
        }
    }
    return result;
}

// Keeps a value read from the configuration within the bounds that are set.
template<typename T>
void applyBounds(T &value, bool hasMin, const T &min, bool hasMax, const T &max)
{
    if (hasMin && value < min) {
        value = min;
    }
    if (hasMax && value > max) {
        value = max;
    }
}

// For doubles anything that is not below the maximum becomes the maximum, NaN included.
void applyBounds(double &value, bool hasMin, double min, bool hasMax, double max)
{
    if (hasMin && value < min) {
        value = min;
    }
    if (hasMax && !(value < max)) {
        value = max;
    }
}

// A list held by the variant, or the elements of the list the variant converts to.
template<typename T, typename Convert>
QList<T> listFromVariant(const QVariant &p, Convert convert)
{
    if (p.metaType() == QMetaType::fromType<QList<T>>()) {
        return p.value<QList<T>>();
    }
    QList<T> list;
    if (p.canConvert<QVariantList>()) {
        const QVariantList variants = p.toList();
        list.reserve(variants.size());
        for (const QVariant &v : variants) {
            list.append(convert(v));
        }
    }
    return list;
}

QList<QUrl> urlListFromVariant(const QVariant &p)
{
    return listFromVariant<QUrl>(p, [](const QVariant &v) {
        return v.toUrl();
    });
}

QList<int> intListFromVariant(const QVariant &p)
{
    return listFromVariant<int>(p, [](const QVariant &v) {
        return v.toInt();
    });
}

QStringList urlsToStrings(const QList<QUrl> &urls)
{
    QStringList strings;
    strings.reserve(urls.size());
    for (const QUrl &url : urls) {
        strings.append(url.toString());
    }
    return strings;
}
}

// ItemString

OrvoCoreConfigSkeleton::ItemString::ItemString(const QString &group, const QString &key, QString &reference, const QString &defaultValue, Type type)
    : OrvoConfigSkeletonGenericItem<QString>(group, key, reference, defaultValue)
    , mType(type)
{
}

void OrvoCoreConfigSkeleton::ItemString::writeConfig(OrvoConfig *config)
{
    if (mReference == mLoadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    if (mReference == mDefault && !cg.hasDefault(mKey)) {
        cg.revertToDefault(mKey, writeFlags());
    } else if (mType == Password) {
        cg.writeEntry(mKey, obscuredString(mReference), writeFlags());
    } else if (mType == Path) {
        if (mReference.isEmpty()) {
            // An empty path written as a path would delete the entry and bring the
            // default back on the next read; an empty value reads back as empty.
            cg.writeEntry(mKey, QString(), writeFlags());
        } else {
            cg.writePathEntry(mKey, mReference, writeFlags());
        }
    } else {
        cg.writeEntry(mKey, mReference, writeFlags());
    }
    mLoadedValue = mReference;
}

void OrvoCoreConfigSkeleton::ItemString::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    switch (mType) {
    case Password:
        mReference = obscuredString(cg.readEntry(mKey, obscuredString(mDefault)));
        break;
    case Path:
        mReference = cg.readPathEntry(mKey, mDefault);
        break;
    case Plain:
    default:
        mReference = cg.readEntry(mKey, mDefault);
        break;
    }
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemString::setProperty(const QVariant &p)
{
    mReference = p.toString();
}

bool OrvoCoreConfigSkeleton::ItemString::isEqual(const QVariant &p) const
{
    return mReference == p.toString();
}

QVariant OrvoCoreConfigSkeleton::ItemString::property() const
{
    return QVariant(mReference);
}

OrvoCoreConfigSkeleton::ItemPassword::ItemPassword(const QString &group, const QString &key, QString &reference, const QString &defaultValue)
    : ItemString(group, key, reference, defaultValue, Password)
{
}

OrvoCoreConfigSkeleton::ItemPath::ItemPath(const QString &group, const QString &key, QString &reference, const QString &defaultValue)
    : ItemString(group, key, reference, defaultValue, Path)
{
}

// ItemUrl

OrvoCoreConfigSkeleton::ItemUrl::ItemUrl(const QString &group, const QString &key, QUrl &reference, const QUrl &defaultValue)
    : OrvoConfigSkeletonGenericItem<QUrl>(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemUrl::writeConfig(OrvoConfig *config)
{
    if (mReference == mLoadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    if (mReference != mDefault || cg.hasDefault(mKey)) {
        cg.writeEntry(mKey, mReference.toString(), writeFlags());
    } else {
        cg.revertToDefault(mKey, writeFlags());
    }
    mLoadedValue = mReference;
}

void OrvoCoreConfigSkeleton::ItemUrl::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    mReference = QUrl(cg.readEntry(mKey, mDefault.toString()));
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemUrl::setProperty(const QVariant &p)
{
    mReference = p.toUrl();
}

bool OrvoCoreConfigSkeleton::ItemUrl::isEqual(const QVariant &p) const
{
    return mReference == p.toUrl();
}

QVariant OrvoCoreConfigSkeleton::ItemUrl::property() const
{
    return QVariant::fromValue(mReference);
}

// ItemProperty

OrvoCoreConfigSkeleton::ItemProperty::ItemProperty(const QString &group, const QString &key, QVariant &reference, const QVariant &defaultValue)
    : OrvoConfigSkeletonGenericItem<QVariant>(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemProperty::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    mReference = cg.readEntry(mKey, mDefault);
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemProperty::setProperty(const QVariant &p)
{
    mReference = p;
}

bool OrvoCoreConfigSkeleton::ItemProperty::isEqual(const QVariant &p) const
{
    return mReference == p;
}

QVariant OrvoCoreConfigSkeleton::ItemProperty::property() const
{
    return mReference;
}

// ItemBool

OrvoCoreConfigSkeleton::ItemBool::ItemBool(const QString &group, const QString &key, bool &reference, bool defaultValue)
    : OrvoConfigSkeletonGenericItem<bool>(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemBool::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    mReference = cg.readEntry(mKey, mDefault);
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemBool::setProperty(const QVariant &p)
{
    mReference = p.toBool();
}

bool OrvoCoreConfigSkeleton::ItemBool::isEqual(const QVariant &p) const
{
    return mReference == p.toBool();
}

QVariant OrvoCoreConfigSkeleton::ItemBool::property() const
{
    return QVariant(mReference);
}

// The bounded numeric items share everything but the type and the conversion.
#define ORVO_BOUNDED_ITEM(Class, Type, toType)                                                                                                       \
    OrvoCoreConfigSkeleton::Class::Class(const QString &group, const QString &key, Type &reference, Type defaultValue)                              \
        : OrvoConfigSkeletonGenericItem<Type>(group, key, reference, defaultValue)                                                                   \
        , mHasMin(false)                                                                                                                             \
        , mHasMax(false)                                                                                                                             \
        , mMin(0)                                                                                                                                    \
        , mMax(0)                                                                                                                                    \
    {                                                                                                                                                \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::readConfig(OrvoConfig *config)                                                                               \
    {                                                                                                                                                \
        OrvoConfigGroup cg = configGroup(config);                                                                                                    \
        mReference = cg.readEntry(mKey, mDefault);                                                                                                   \
        applyBounds(mReference, mHasMin, mMin, mHasMax, mMax);                                                                                       \
        mLoadedValue = mReference;                                                                                                                   \
        readImmutability(cg);                                                                                                                        \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setProperty(const QVariant &p)                                                                               \
    {                                                                                                                                                \
        mReference = p.toType();                                                                                                                     \
    }                                                                                                                                                \
                                                                                                                                                     \
    bool OrvoCoreConfigSkeleton::Class::isEqual(const QVariant &p) const                                                                             \
    {                                                                                                                                                \
        return mReference == p.toType();                                                                                                             \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::property() const                                                                                         \
    {                                                                                                                                                \
        return QVariant::fromValue<Type>(mReference);                                                                                                \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::minValue() const                                                                                         \
    {                                                                                                                                                \
        return mHasMin ? QVariant::fromValue<Type>(mMin) : QVariant();                                                                               \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::maxValue() const                                                                                         \
    {                                                                                                                                                \
        return mHasMax ? QVariant::fromValue<Type>(mMax) : QVariant();                                                                               \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setMinValue(Type v)                                                                                          \
    {                                                                                                                                                \
        mMin = v;                                                                                                                                    \
        mHasMin = true;                                                                                                                              \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setMaxValue(Type v)                                                                                          \
    {                                                                                                                                                \
        mMax = v;                                                                                                                                    \
        mHasMax = true;                                                                                                                              \
    }

ORVO_BOUNDED_ITEM(ItemInt, int, toInt)
ORVO_BOUNDED_ITEM(ItemUInt, unsigned int, toUInt)
ORVO_BOUNDED_ITEM(ItemLongLong, long long, toLongLong)
ORVO_BOUNDED_ITEM(ItemULongLong, unsigned long long, toULongLong)
ORVO_BOUNDED_ITEM(ItemDouble, double, toDouble)

#undef ORVO_BOUNDED_ITEM

// ItemEnum

OrvoCoreConfigSkeleton::ItemEnum::ItemEnum(const QString &group, const QString &key, int &reference, const QList<Choice> &choices, int defaultValue)
    : ItemInt(group, key, reference, defaultValue)
    , mChoices(choices)
{
}

QList<OrvoCoreConfigSkeleton::ItemEnum::Choice> OrvoCoreConfigSkeleton::ItemEnum::choices() const
{
    return mChoices;
}

QString OrvoCoreConfigSkeleton::ItemEnum::valueForChoice(const QString &name) const
{
    for (const Choice &choice : mChoices) {
        if (choice.name == name) {
            return choice.value.isEmpty() ? choice.name : choice.value;
        }
    }
    return name;
}

void OrvoCoreConfigSkeleton::ItemEnum::setValueForChoice(const QString &name, const QString &valueForChoice)
{
    for (Choice &choice : mChoices) {
        if (choice.name == name) {
            choice.value = valueForChoice;
            return;
        }
    }
}

void OrvoCoreConfigSkeleton::ItemEnum::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(mKey)) {
        mReference = mDefault;
    } else {
        mReference = -1;
        const QString stored = cg.readEntry(mKey, QString());
        for (int i = 0; i < mChoices.size(); ++i) {
            if (valueForChoice(mChoices.at(i).name).compare(stored, Qt::CaseInsensitive) == 0) {
                mReference = i;
                break;
            }
        }
        if (mReference == -1) {
            // Not a choice's text: an index stored as a number, kept even when it lies
            // outside the list of choices.
            mReference = cg.readEntry(mKey, mDefault);
        }
    }
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemEnum::writeConfig(OrvoConfig *config)
{
    if (mReference == mLoadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    if (mReference == mDefault && !cg.hasDefault(mKey)) {
        cg.revertToDefault(mKey, writeFlags());
    } else if (mReference >= 0 && mReference < mChoices.size()) {
        cg.writeEntry(mKey, valueForChoice(mChoices.at(mReference).name), writeFlags());
    } else {
        cg.writeEntry(mKey, mReference, writeFlags());
    }
    mLoadedValue = mReference;
}

// The geometric and date-time items: typed reading, generic writing.
#define ORVO_TYPED_ITEM(Class, Type, toType)                                                                                                         \
    OrvoCoreConfigSkeleton::Class::Class(const QString &group, const QString &key, Type &reference, const Type &defaultValue)                       \
        : OrvoConfigSkeletonGenericItem<Type>(group, key, reference, defaultValue)                                                                   \
    {                                                                                                                                                \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::readConfig(OrvoConfig *config)                                                                               \
    {                                                                                                                                                \
        OrvoConfigGroup cg = configGroup(config);                                                                                                    \
        mReference = cg.readEntry(mKey, mDefault);                                                                                                   \
        mLoadedValue = mReference;                                                                                                                   \
        readImmutability(cg);                                                                                                                        \
    }                                                                                                                                                \
                                                                                                                                                     \
    void OrvoCoreConfigSkeleton::Class::setProperty(const QVariant &p)                                                                               \
    {                                                                                                                                                \
        mReference = p.toType();                                                                                                                     \
    }                                                                                                                                                \
                                                                                                                                                     \
    bool OrvoCoreConfigSkeleton::Class::isEqual(const QVariant &p) const                                                                             \
    {                                                                                                                                                \
        return mReference == p.toType();                                                                                                             \
    }                                                                                                                                                \
                                                                                                                                                     \
    QVariant OrvoCoreConfigSkeleton::Class::property() const                                                                                         \
    {                                                                                                                                                \
        return QVariant::fromValue<Type>(mReference);                                                                                                \
    }

ORVO_TYPED_ITEM(ItemRect, QRect, toRect)
ORVO_TYPED_ITEM(ItemRectF, QRectF, toRectF)
ORVO_TYPED_ITEM(ItemPoint, QPoint, toPoint)
ORVO_TYPED_ITEM(ItemPointF, QPointF, toPointF)
ORVO_TYPED_ITEM(ItemSize, QSize, toSize)
ORVO_TYPED_ITEM(ItemSizeF, QSizeF, toSizeF)
ORVO_TYPED_ITEM(ItemDateTime, QDateTime, toDateTime)

#undef ORVO_TYPED_ITEM

// ItemStringList

OrvoCoreConfigSkeleton::ItemStringList::ItemStringList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue)
    : OrvoConfigSkeletonGenericItem<QStringList>(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemStringList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(mKey)) {
        mReference = mDefault;
    } else {
        mReference = cg.readEntry(mKey, mDefault);
    }
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemStringList::setProperty(const QVariant &p)
{
    mReference = p.toStringList();
}

bool OrvoCoreConfigSkeleton::ItemStringList::isEqual(const QVariant &p) const
{
    return mReference == p.toStringList();
}

QVariant OrvoCoreConfigSkeleton::ItemStringList::property() const
{
    return QVariant(mReference);
}

// ItemPathList

OrvoCoreConfigSkeleton::ItemPathList::ItemPathList(const QString &group, const QString &key, QStringList &reference, const QStringList &defaultValue)
    : ItemStringList(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemPathList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(mKey)) {
        mReference = mDefault;
    } else {
        mReference = cg.readPathEntry(mKey, QStringList());
    }
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemPathList::writeConfig(OrvoConfig *config)
{
    if (mReference == mLoadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    if (mReference != mDefault || cg.hasDefault(mKey)) {
        if (mReference.isEmpty()) {
            // An empty list written as paths would delete the entry and bring the
            // default back on the next read; an empty value reads back as empty.
            cg.writeEntry(mKey, QStringList(), writeFlags());
        } else {
            cg.writePathEntry(mKey, mReference, writeFlags());
        }
    } else {
        cg.revertToDefault(mKey, writeFlags());
    }
    mLoadedValue = mReference;
}

// ItemUrlList

OrvoCoreConfigSkeleton::ItemUrlList::ItemUrlList(const QString &group, const QString &key, QList<QUrl> &reference, const QList<QUrl> &defaultValue)
    : OrvoConfigSkeletonGenericItem<QList<QUrl>>(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemUrlList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(mKey)) {
        mReference = mDefault;
    } else {
        const QStringList defaults = urlsToStrings(mDefault);
        mReference.clear();
        const QStringList strings = cg.readEntry(mKey, defaults);
        for (const QString &s : strings) {
            mReference.append(QUrl(s));
        }
    }
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemUrlList::writeConfig(OrvoConfig *config)
{
    if (mReference == mLoadedValue) {
        return;
    }
    OrvoConfigGroup cg = configGroup(config);
    if (mReference != mDefault || cg.hasDefault(mKey)) {
        cg.writeEntry(mKey, urlsToStrings(mReference), writeFlags());
    } else {
        cg.revertToDefault(mKey, writeFlags());
    }
    mLoadedValue = mReference;
}

void OrvoCoreConfigSkeleton::ItemUrlList::setProperty(const QVariant &p)
{
    mReference = urlListFromVariant(p);
}

bool OrvoCoreConfigSkeleton::ItemUrlList::isEqual(const QVariant &p) const
{
    return mReference == urlListFromVariant(p);
}

QVariant OrvoCoreConfigSkeleton::ItemUrlList::property() const
{
    return QVariant::fromValue<QList<QUrl>>(mReference);
}

// ItemIntList

OrvoCoreConfigSkeleton::ItemIntList::ItemIntList(const QString &group, const QString &key, QList<int> &reference, const QList<int> &defaultValue)
    : OrvoConfigSkeletonGenericItem<QList<int>>(group, key, reference, defaultValue)
{
}

void OrvoCoreConfigSkeleton::ItemIntList::readConfig(OrvoConfig *config)
{
    OrvoConfigGroup cg = configGroup(config);
    if (!cg.hasKey(mKey)) {
        mReference = mDefault;
    } else {
        mReference = cg.readEntry(mKey, mDefault);
    }
    mLoadedValue = mReference;
    readImmutability(cg);
}

void OrvoCoreConfigSkeleton::ItemIntList::setProperty(const QVariant &p)
{
    mReference = intListFromVariant(p);
}

bool OrvoCoreConfigSkeleton::ItemIntList::isEqual(const QVariant &p) const
{
    return mReference == intListFromVariant(p);
}

QVariant OrvoCoreConfigSkeleton::ItemIntList::property() const
{
    return QVariant::fromValue<QList<int>>(mReference);
}

// The skeleton

class OrvoCoreConfigSkeletonPrivate
{
public:
    // The items need a configuration to work on; a skeleton given none says so instead
    // of failing somewhere inside an item.
    bool hasConfig(const char *operation) const
    {
        if (!mConfig) {
            qCWarning(OFW_CONFIG_CORE) << "OrvoCoreConfigSkeleton:" << operation << "called without a configuration; nothing done";
            return false;
        }
        return true;
    }

    QString mCurrentGroup = QStringLiteral("No Group");
    QExplicitlySharedDataPointer<OrvoSharedConfig> mConfig;
    OrvoConfigSkeletonItem::List mItems;
    QHash<QString, OrvoConfigSkeletonItem *> mItemDict;
    bool mUseDefaults = false;
};

OrvoCoreConfigSkeleton::OrvoCoreConfigSkeleton(const QString &configname, QObject *parent)
    : QObject(parent)
    , d(new OrvoCoreConfigSkeletonPrivate)
{
    d->mConfig = OrvoSharedConfig::openConfig(configname, OrvoConfig::WithAll, QStandardPaths::GenericConfigLocation);
}

OrvoCoreConfigSkeleton::OrvoCoreConfigSkeleton(QExplicitlySharedDataPointer<OrvoSharedConfig> config, QObject *parent)
    : QObject(parent)
    , d(new OrvoCoreConfigSkeletonPrivate)
{
    d->mConfig = std::move(config);
}

OrvoCoreConfigSkeleton::~OrvoCoreConfigSkeleton()
{
    qDeleteAll(d->mItems);
    delete d;
}

void OrvoCoreConfigSkeleton::setCurrentGroup(const QString &group)
{
    d->mCurrentGroup = group;
}

QString OrvoCoreConfigSkeleton::currentGroup() const
{
    return d->mCurrentGroup;
}

OrvoConfig *OrvoCoreConfigSkeleton::config()
{
    return d->mConfig.data();
}

const OrvoConfig *OrvoCoreConfigSkeleton::config() const
{
    return d->mConfig.data();
}

QExplicitlySharedDataPointer<OrvoSharedConfig> OrvoCoreConfigSkeleton::sharedConfig() const
{
    return d->mConfig;
}

void OrvoCoreConfigSkeleton::setSharedConfig(QExplicitlySharedDataPointer<OrvoSharedConfig> pConfig)
{
    d->mConfig = std::move(pConfig);
}

OrvoConfigSkeletonItem::List OrvoCoreConfigSkeleton::items() const
{
    return d->mItems;
}

bool OrvoCoreConfigSkeleton::useDefaults(bool b)
{
    if (b == d->mUseDefaults) {
        return d->mUseDefaults;
    }
    d->mUseDefaults = b;
    for (OrvoConfigSkeletonItem *item : std::as_const(d->mItems)) {
        item->swapDefault();
    }
    usrUseDefaults(b);
    return !d->mUseDefaults;
}

void OrvoCoreConfigSkeleton::setDefaults()
{
    for (OrvoConfigSkeletonItem *item : std::as_const(d->mItems)) {
        item->setDefault();
    }
    usrSetDefaults();
}

void OrvoCoreConfigSkeleton::load()
{
    if (!d->hasConfig("load")) {
        return;
    }
    d->mConfig->reparseConfiguration();
    read();
}

void OrvoCoreConfigSkeleton::read()
{
    if (!d->hasConfig("read")) {
        return;
    }
    for (OrvoConfigSkeletonItem *item : std::as_const(d->mItems)) {
        item->readConfig(d->mConfig.data());
    }
    usrRead();
}

bool OrvoCoreConfigSkeleton::isDefaults() const
{
    for (const OrvoConfigSkeletonItem *item : std::as_const(d->mItems)) {
        if (!item->isDefault()) {
            return false;
        }
    }
    return true;
}

bool OrvoCoreConfigSkeleton::isSaveNeeded() const
{
    for (const OrvoConfigSkeletonItem *item : std::as_const(d->mItems)) {
        if (item->isSaveNeeded()) {
            return true;
        }
    }
    return false;
}

bool OrvoCoreConfigSkeleton::save()
{
    if (!d->hasConfig("save")) {
        return false;
    }
    for (OrvoConfigSkeletonItem *item : std::as_const(d->mItems)) {
        item->writeConfig(d->mConfig.data());
    }

    if (!usrSave()) {
        return false;
    }

    if (d->mConfig->isDirty()) {
        if (!d->mConfig->sync()) {
            qCWarning(OFW_CONFIG_CORE) << "Saving the settings to" << d->mConfig->name() << "failed";
            return false;
        }
        Q_EMIT configChanged();
    }
    return true;
}

bool OrvoCoreConfigSkeleton::usrSave()
{
    return true;
}

void OrvoCoreConfigSkeleton::usrRead()
{
}

void OrvoCoreConfigSkeleton::usrSetDefaults()
{
}

void OrvoCoreConfigSkeleton::usrUseDefaults(bool b)
{
    Q_UNUSED(b);
}

void OrvoCoreConfigSkeleton::addItem(OrvoConfigSkeletonItem *item, const QString &name)
{
    if (!item) {
        qCWarning(OFW_CONFIG_CORE) << "OrvoCoreConfigSkeleton::addItem called with a null item for" << name;
        return;
    }
    if (d->mItems.contains(item)) {
        if (item->name() == name || (name.isEmpty() && item->name() == item->key())) {
            return;
        }
        // The item gets a new name. Its old name leaves the dictionary only when it
        // still finds this item: a later item of the same name keeps its entry.
        const auto it = d->mItemDict.constFind(item->name());
        if (it != d->mItemDict.cend() && it.value() == item) {
            d->mItemDict.erase(it);
        }
    } else {
        d->mItems.append(item);
    }

    item->setName(name.isEmpty() ? item->key() : name);
    d->mItemDict.insert(item->name(), item);
    if (d->hasConfig("addItem")) {
        item->readDefault(d->mConfig.data());
        item->readConfig(d->mConfig.data());
    }
}

void OrvoCoreConfigSkeleton::removeItem(const QString &name)
{
    OrvoConfigSkeletonItem *item = d->mItemDict.value(name);
    if (item) {
        d->mItems.removeAll(item);
        d->mItemDict.remove(item->name());
        delete item;
    }
}

void OrvoCoreConfigSkeleton::clearItems()
{
    const OrvoConfigSkeletonItem::List items = d->mItems;
    d->mItemDict.clear();
    d->mItems.clear();
    qDeleteAll(items);
}

OrvoConfigSkeletonItem *OrvoCoreConfigSkeleton::findItem(const QString &name) const
{
    return d->mItemDict.value(name);
}

bool OrvoCoreConfigSkeleton::isImmutable(const QString &name) const
{
    const OrvoConfigSkeletonItem *item = findItem(name);
    return !item || item->isImmutable();
}

// The factories

namespace
{
QString keyOrName(const QString &key, const QString &name)
{
    return key.isEmpty() ? name : key;
}
}

OrvoCoreConfigSkeleton::ItemString *
OrvoCoreConfigSkeleton::addItemString(const QString &name, QString &reference, const QString &defaultValue, const QString &key)
{
    auto *item = new ItemString(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue, ItemString::Plain);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPassword *
OrvoCoreConfigSkeleton::addItemPassword(const QString &name, QString &reference, const QString &defaultValue, const QString &key)
{
    auto *item = new ItemPassword(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPath *OrvoCoreConfigSkeleton::addItemPath(const QString &name, QString &reference, const QString &defaultValue, const QString &key)
{
    auto *item = new ItemPath(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemProperty *
OrvoCoreConfigSkeleton::addItemProperty(const QString &name, QVariant &reference, const QVariant &defaultValue, const QString &key)
{
    auto *item = new ItemProperty(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemBool *OrvoCoreConfigSkeleton::addItemBool(const QString &name, bool &reference, bool defaultValue, const QString &key)
{
    auto *item = new ItemBool(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemInt *OrvoCoreConfigSkeleton::addItemInt(const QString &name, int &reference, int defaultValue, const QString &key)
{
    auto *item = new ItemInt(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemUInt *
OrvoCoreConfigSkeleton::addItemUInt(const QString &name, unsigned int &reference, unsigned int defaultValue, const QString &key)
{
    auto *item = new ItemUInt(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemLongLong *
OrvoCoreConfigSkeleton::addItemLongLong(const QString &name, long long &reference, long long defaultValue, const QString &key)
{
    auto *item = new ItemLongLong(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemULongLong *
OrvoCoreConfigSkeleton::addItemULongLong(const QString &name, unsigned long long &reference, unsigned long long defaultValue, const QString &key)
{
    auto *item = new ItemULongLong(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemDouble *OrvoCoreConfigSkeleton::addItemDouble(const QString &name, double &reference, double defaultValue, const QString &key)
{
    auto *item = new ItemDouble(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemRect *OrvoCoreConfigSkeleton::addItemRect(const QString &name, QRect &reference, const QRect &defaultValue, const QString &key)
{
    auto *item = new ItemRect(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemRectF *OrvoCoreConfigSkeleton::addItemRectF(const QString &name, QRectF &reference, const QRectF &defaultValue, const QString &key)
{
    auto *item = new ItemRectF(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPoint *OrvoCoreConfigSkeleton::addItemPoint(const QString &name, QPoint &reference, const QPoint &defaultValue, const QString &key)
{
    auto *item = new ItemPoint(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemPointF *
OrvoCoreConfigSkeleton::addItemPointF(const QString &name, QPointF &reference, const QPointF &defaultValue, const QString &key)
{
    auto *item = new ItemPointF(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemSize *OrvoCoreConfigSkeleton::addItemSize(const QString &name, QSize &reference, const QSize &defaultValue, const QString &key)
{
    auto *item = new ItemSize(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemSizeF *OrvoCoreConfigSkeleton::addItemSizeF(const QString &name, QSizeF &reference, const QSizeF &defaultValue, const QString &key)
{
    auto *item = new ItemSizeF(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemDateTime *
OrvoCoreConfigSkeleton::addItemDateTime(const QString &name, QDateTime &reference, const QDateTime &defaultValue, const QString &key)
{
    auto *item = new ItemDateTime(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemStringList *
OrvoCoreConfigSkeleton::addItemStringList(const QString &name, QStringList &reference, const QStringList &defaultValue, const QString &key)
{
    auto *item = new ItemStringList(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}

OrvoCoreConfigSkeleton::ItemIntList *
OrvoCoreConfigSkeleton::addItemIntList(const QString &name, QList<int> &reference, const QList<int> &defaultValue, const QString &key)
{
    auto *item = new ItemIntList(d->mCurrentGroup, keyOrName(key, name), reference, defaultValue);
    addItem(item, name);
    return item;
}
