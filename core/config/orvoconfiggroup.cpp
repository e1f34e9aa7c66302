#include "orvoconfiggroup.h"

#include "orvoconfig.h"
#include "orvoconfig_core_log_p.h"
#include "orvoconfig_p.h"
#include "orvoconfigexpand_p.h"
#include "orvoconfiggroup_p.h"
#include "orvosharedconfig.h"

#include <QByteArrayList>

using namespace OrvoConfigLists;

namespace
{
// Whether inner names a group nested (at any depth) inside outer.
bool isNestedIn(const QString &inner, const QString &outer)
{
    return inner.size() > outer.size() && inner.startsWith(outer) && inner.at(outer.size()) == orvoGroupSeparator;
}

// Whether two full names are the same group or one lies inside the other.
bool namesOverlap(const QString &a, const QString &b)
{
    return a == b || isNestedIn(a, b) || isNestedIn(b, a);
}

// After a group was copied from the group from to its new place to: deletes from the
// old place (and its subgroups) what has arrived at the new place, as deleting the group
// would; an entry that the new place refused (it is locked there) stays where it was.
void deleteArrivedEntries(const OrvoConfigGroupPrivate *from, const OrvoConfigGroupPrivate *to)
{
    OrvoConfigPrivate *source = OrvoConfigPrivate::get(from->owner);
    const OrvoEntryMap &target = OrvoConfigPrivate::get(to->owner)->entryMap;
    const QString &oldName = from->fullName();
    const QStringList groups = source->groupAndSubgroupNames(oldName);
    for (const QString &group : groups) {
        const QString newGroup = to->fullName() + QStringView(group).mid(oldName.size());
        const QList<QByteArray> keys = source->liveKeysOf(group);
        for (const QByteArray &key : keys) {
            if (!source->mayWriteEntry(group, QAnyStringView(key), false)) {
                continue;
            }
            const auto here = source->entryMap.lookup(group, QAnyStringView(key), OrvoEntryMap::LookupLocalized);
            const auto there = target.lookup(newGroup, QAnyStringView(key), OrvoEntryMap::LookupLocalized);
            if (here == source->entryMap.end() || there == target.end() || there->second.value() != here->second.value()
                || there->second.deleted != here->second.deleted) {
                continue;
            }
            source->storeValue(group, key.constData(), QByteArray(), OrvoConfigBase::WriteToFile);
        }
    }
}

void warnInvalid(const char *operation)
{
    qCWarning(OFW_CONFIG_CORE, "OrvoConfigGroup::%s called on an invalid group", operation);
}

QByteArray nonNull(const QByteArray &value)
{
    return value.isNull() ? QByteArray("", 0) : value;
}
}

// --- The shared record -----------------------------------------------------------

OrvoConfigGroupPrivate::OrvoConfigGroupPrivate(OrvoConfig *configOwner,
                                               const QExplicitlySharedDataPointer<OrvoSharedConfig> &sharedConfigOwner,
                                               bool isImmutable,
                                               bool isReadOnly,
                                               const QString &groupName)
    : sharedOwner(sharedConfigOwner)
    , owner(configOwner)
    , name(groupName)
    , immutable(isImmutable)
    , readOnly(isReadOnly)
    , m_fullName(groupName.isEmpty() ? orvoDefaultGroupName() : groupName)
{
    if (!owner->name().isEmpty() && owner->accessMode() == OrvoConfigBase::AccessNone) {
        qCWarning(OFW_CONFIG_CORE) << "Created a OrvoConfigGroup on an inaccessible config location" << owner->name() << groupName;
    }
}

OrvoConfigGroupPrivate::OrvoConfigGroupPrivate(const OrvoConfigGroupPrivate *parentRecord, bool isImmutable, bool isReadOnly, const QString &groupName)
    : sharedOwner(parentRecord->sharedOwner)
    , owner(parentRecord->owner)
    , name(groupName)
    , immutable(isImmutable)
    , readOnly(isReadOnly)
    , m_fullName(parentRecord->fullName(groupName))
{
    if (!parentRecord->name.isEmpty()) {
        parent = Ptr(const_cast<OrvoConfigGroupPrivate *>(parentRecord));
    }
}

QString OrvoConfigGroupPrivate::fullName(const QString &group) const
{
    if (name.isEmpty()) {
        // Below the root group, as on the config object, no name is the root group again.
        return group.isEmpty() ? orvoDefaultGroupName() : group;
    }
    return m_fullName + orvoGroupSeparator + group;
}

OrvoConfigGroupPrivate::Ptr OrvoConfigGroupPrivate::create(const OrvoConfigBase *master, const QString &groupName, bool queryImmutable, bool isReadOnly)
{
    if (!master) {
        return Ptr();
    }
    if (const auto *group = dynamic_cast<const OrvoConfigGroup *>(master)) {
        if (!group->d) {
            return Ptr();
        }
        const bool locked = queryImmutable && group->isGroupImmutable(groupName);
        return Ptr(new OrvoConfigGroupPrivate(group->d.data(), locked, isReadOnly, groupName));
    }
    if (const auto *config = dynamic_cast<const OrvoConfig *>(master)) {
        const bool locked = queryImmutable && config->isGroupImmutable(groupName);
        return Ptr(new OrvoConfigGroupPrivate(const_cast<OrvoConfig *>(config), {}, locked, isReadOnly, groupName));
    }
    return Ptr();
}

// --- Construction ----------------------------------------------------------------

OrvoConfigGroup::OrvoConfigGroup() = default;

OrvoConfigGroup::OrvoConfigGroup(OrvoConfigBase *master, const QString &group)
    : d(OrvoConfigGroupPrivate::create(master, group, true, false))
{
}

OrvoConfigGroup::OrvoConfigGroup(const OrvoConfigBase *master, const QString &group)
    : d(OrvoConfigGroupPrivate::create(master, group, true, true))
{
}

OrvoConfigGroup::OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, const QString &group)
{
    if (!master) {
        return;
    }
    const bool locked = group.isEmpty() ? master->isImmutable() : master->isGroupImmutable(group);
    d = new OrvoConfigGroupPrivate(master.data(), master, locked, false, group);
}

OrvoConfigGroup::OrvoConfigGroup(const OrvoConfigGroup &other) = default;

OrvoConfigGroup &OrvoConfigGroup::operator=(const OrvoConfigGroup &other) = default;

OrvoConfigGroup::~OrvoConfigGroup() = default;

// --- Identity and structure --------------------------------------------------------

bool OrvoConfigGroup::isValid() const
{
    return bool(d);
}

QString OrvoConfigGroup::name() const
{
    if (!d) {
        warnInvalid("name");
        return QString();
    }
    return d->name.isEmpty() ? orvoDefaultGroupName() : d->name;
}

bool OrvoConfigGroup::exists() const
{
    if (!d) {
        warnInvalid("exists");
        return false;
    }
    return d->owner->hasGroup(d->fullName());
}

bool OrvoConfigGroup::sync()
{
    if (!d) {
        warnInvalid("sync");
        return false;
    }
    if (d->readOnly) {
        return false;
    }
    return d->owner->sync();
}

void OrvoConfigGroup::markAsClean()
{
    if (!d) {
        warnInvalid("markAsClean");
        return;
    }
    d->owner->markAsClean();
}

OrvoConfigBase::AccessLevel OrvoConfigGroup::accessMode() const
{
    if (!d) {
        warnInvalid("accessMode");
        return AccessNone;
    }
    return d->owner->accessMode();
}

OrvoConfig *OrvoConfigGroup::config()
{
    return d ? d->owner : nullptr;
}

const OrvoConfig *OrvoConfigGroup::config() const
{
    return d ? d->owner : nullptr;
}

OrvoConfigGroup OrvoConfigGroup::parent() const
{
    if (!d) {
        warnInvalid("parent");
        return OrvoConfigGroup();
    }
    OrvoConfigGroup result;
    if (d->parent) {
        result.d = d->parent;
    } else {
        result.d = new OrvoConfigGroupPrivate(d->owner, d->sharedOwner, d->owner->isImmutable(), d->readOnly, QString());
    }
    return result;
}

QStringList OrvoConfigGroup::groupList() const
{
    if (!d) {
        warnInvalid("groupList");
        return QStringList();
    }
    if (d->name.isEmpty() && !d->parent) {
        // The subgroups of the root group are the top-level groups (group() of the root
        // group makes top-level groups), not groups nested inside "<default>".
        return d->owner->groupList();
    }
    return OrvoConfigPrivate::get(d->owner)->childGroupNames(d->fullName());
}

QStringList OrvoConfigGroup::keyList() const
{
    if (!d) {
        warnInvalid("keyList");
        return QStringList();
    }
    return OrvoConfigPrivate::get(d->owner)->keyNames(d->fullName());
}

QMap<QString, QString> OrvoConfigGroup::entryMap() const
{
    if (!d) {
        warnInvalid("entryMap");
        return QMap<QString, QString>();
    }
    return d->owner->entryMap(d->fullName());
}

void OrvoConfigGroup::deleteGroup(WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("deleteGroup");
        return;
    }
    d->owner->deleteGroup(d->fullName(), flags);
}

bool OrvoConfigGroup::isImmutable() const
{
    if (!d) {
        warnInvalid("isImmutable");
        return true;
    }
    return d->immutable;
}

bool OrvoConfigGroup::isEntryImmutable(const char *key) const
{
    if (!d) {
        warnInvalid("isEntryImmutable");
        return true;
    }
    if (isImmutable()) {
        return true;
    }
    return !OrvoConfigPrivate::get(d->owner)->mayWriteEntry(d->fullName(), QAnyStringView(key), d->owner->readDefaults());
}

bool OrvoConfigGroup::isEntryImmutable(const QString &key) const
{
    return isEntryImmutable(key.toUtf8().constData());
}

const OrvoConfigGroupPrivate *OrvoConfigGroupPrivate::get(const OrvoConfigGroup &group)
{
    return group.d.data();
}

QString OrvoConfigGroup::entrySourceFile(const char *key) const
{
    if (!d) {
        warnInvalid("entrySourceFile");
        return QString();
    }
    return OrvoConfigPrivate::get(d->owner)->entrySourceFile(d->fullName(), QAnyStringView(key));
}

QString OrvoConfigGroup::entrySourceFile(const QString &key) const
{
    return entrySourceFile(key.toUtf8().constData());
}

bool OrvoConfigGroup::hasGroupImpl(const QString &group) const
{
    if (!d) {
        warnInvalid("hasGroup");
        return false;
    }
    return d->owner->hasGroup(d->fullName(group));
}

OrvoConfigGroup OrvoConfigGroup::groupImpl(const QString &group)
{
    OrvoConfigGroup result;
    if (!d) {
        warnInvalid("group");
        return result;
    }
    result.d = OrvoConfigGroupPrivate::create(this, group, true, d->readOnly);
    return result;
}

const OrvoConfigGroup OrvoConfigGroup::groupImpl(const QString &group) const
{
    OrvoConfigGroup result;
    if (!d) {
        warnInvalid("group");
        return result;
    }
    result.d = OrvoConfigGroupPrivate::create(this, group, true, true);
    return result;
}

void OrvoConfigGroup::deleteGroupImpl(const QString &group, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("deleteGroup");
        return;
    }
    d->owner->deleteGroup(d->fullName(group), flags);
}

bool OrvoConfigGroup::isGroupImmutableImpl(const QString &group) const
{
    if (!d) {
        warnInvalid("isGroupImmutable");
        return true;
    }
    // A subgroup that does not exist yet is locked when this group is.
    if (!hasGroupImpl(group)) {
        return d->immutable;
    }
    return d->owner->isGroupImmutable(d->fullName(group));
}

// --- Copying and moving ----------------------------------------------------------

void OrvoConfigGroup::copyTo(OrvoConfigBase *other, WriteConfigFlags flags) const
{
    if (!d) {
        warnInvalid("copyTo");
        return;
    }
    if (!other) {
        return;
    }
    if (auto *otherGroup = dynamic_cast<OrvoConfigGroup *>(other)) {
        if (!otherGroup->d) {
            warnInvalid("copyTo (target)");
            return;
        }
        OrvoConfigPrivate::get(d->owner)->copyGroupEntries(d->fullName(), otherGroup->d->fullName(), otherGroup, flags);
    } else if (auto *otherConfig = dynamic_cast<OrvoConfig *>(other)) {
        OrvoConfigGroup target = otherConfig->group(d->fullName());
        if (!target.d) {
            return;
        }
        OrvoConfigPrivate::get(d->owner)->copyGroupEntries(d->fullName(), d->fullName(), &target, flags);
    }
}

void OrvoConfigGroup::reparent(OrvoConfigBase *parent, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("reparent");
        return;
    }
    OrvoConfigGroup oldGroup(*this);
    OrvoConfigGroupPrivate::Ptr record = OrvoConfigGroupPrivate::create(parent, d->name, false, false);
    if (!record) {
        return;
    }
    d = record;

    // The old place is always emptied on disk at the next save; the new place is written
    // to disk as well, so that a save in between never loses the moved entries.
    const WriteConfigFlags copyFlags = flags | WriteToFile;

    const OrvoConfigGroupPrivate *old = oldGroup.d.data();
    if (old->owner != d->owner || !namesOverlap(old->fullName(), d->fullName())) {
        oldGroup.copyTo(this, copyFlags);
        deleteArrivedEntries(old, d.data());
        return;
    }
    if (old->fullName() == d->fullName()) {
        // Already in place: copying onto itself and deleting the old place would only
        // delete the entries.
        return;
    }
    // The new place lies inside the old group or the other way round: deleting the old
    // group after the copy would take (part of) the copy with it. Set the entries aside,
    // delete the old group, then put them in their new place.
    OrvoConfig aside(QString(), OrvoConfig::SingleFile);
    OrvoConfigGroup asideGroup(&aside, old->fullName());
    OrvoConfigPrivate::get(old->owner)->copyGroupEntries(old->fullName(), old->fullName(), &asideGroup, WriteConfigFlags());
    oldGroup.deleteGroup(WriteToFile);
    OrvoConfigPrivate::get(&aside)->copyGroupEntries(old->fullName(), d->fullName(), this, copyFlags);
}

void OrvoConfigGroup::moveValuesTo(const QList<const char *> &keys, OrvoConfigGroup &other, WriteConfigFlags flags)
{
    if (!d || !other.d) {
        warnInvalid("moveValuesTo");
        return;
    }
    if (other.d->owner == d->owner && other.d->fullName() == d->fullName()) {
        // Moving onto itself: every entry is already where it is to go.
        return;
    }
    const OrvoConfigPrivate *source = OrvoConfigPrivate::get(d->owner);
    OrvoConfigPrivate *target = OrvoConfigPrivate::get(other.d->owner);
    const QString &targetGroup = other.d->fullName();

    for (const char *key : keys) {
        const OrvoEntry entry = source->entryRecord(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized);
        if (entry.value().isNull() || entry.global) {
            continue;
        }
        // The entry leaves this group only once the target holds it: a locked target
        // must not make it disappear.
        if (!target->mayWriteEntry(targetGroup, QAnyStringView(key), false)) {
            continue;
        }
        OrvoEntryMap::SetOptions options = OrvoEntryMap::SetDirty;
        if (entry.deleted) {
            options |= OrvoEntryMap::SetDeleted;
        }
        if (entry.expand) {
            options |= OrvoEntryMap::SetExpand;
        }
        if (target->entryMap.put(targetGroup, QByteArray(key), entry.value(), options)) {
            target->dirty = true;
        }
        const auto stored = target->entryMap.lookup(targetGroup, QAnyStringView(key), OrvoEntryMap::LookupNone);
        if (stored == target->entryMap.end() || stored->second.deleted || stored->second.value() != entry.value()) {
            continue;
        }
        deleteEntry(key, flags);
    }
}

void OrvoConfigGroup::moveValuesTo(OrvoConfigGroup &other, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("moveValuesTo");
        return;
    }
    const QStringList names = keyList();
    QByteArrayList keys;
    keys.reserve(names.size());
    for (const QString &name : names) {
        keys.append(name.toUtf8());
    }
    QList<const char *> keyPointers;
    keyPointers.reserve(keys.size());
    for (const QByteArray &key : std::as_const(keys)) {
        keyPointers.append(key.constData());
    }
    moveValuesTo(keyPointers, other, flags);
}

// --- Reading text ------------------------------------------------------------------

QString OrvoConfigGroup::readEntry(const char *key, const QString &aDefault) const
{
    if (!d) {
        warnInvalid("readEntry");
        return aDefault;
    }
    bool expand = false;
    QString value = OrvoConfigPrivate::get(d->owner)->stringValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized, &expand);
    if (value.isNull()) {
        return aDefault;
    }
    if (expand) {
        return OrvoConfigExpand::expandValue(value);
    }
    return value;
}

QString OrvoConfigGroup::readEntry(const QString &key, const QString &aDefault) const
{
    return readEntry(key.toUtf8().constData(), aDefault);
}

QString OrvoConfigGroup::readEntry(const char *key, const char *aDefault) const
{
    return readEntry(key, orvoStringFromUtf8(QByteArrayView(aDefault)));
}

QString OrvoConfigGroup::readEntry(const QString &key, const char *aDefault) const
{
    return readEntry(key.toUtf8().constData(), aDefault);
}

QStringList OrvoConfigGroup::readEntry(const char *key, const QStringList &aDefault) const
{
    const QString value = readEntry(key, QString());
    if (value.isNull()) {
        return aDefault;
    }
    return splitListValue(value);
}

QStringList OrvoConfigGroup::readEntry(const QString &key, const QStringList &aDefault) const
{
    return readEntry(key.toUtf8().constData(), aDefault);
}

QVariantList OrvoConfigGroup::readEntry(const char *key, const QVariantList &aDefault) const
{
    const QString value = readEntry(key, QString());
    if (value.isNull()) {
        return aDefault;
    }
    const QStringList elements = splitListValue(value);
    QVariantList result;
    result.reserve(elements.size());
    for (const QString &element : elements) {
        result.append(QVariant(element));
    }
    return result;
}

QVariantList OrvoConfigGroup::readEntry(const QString &key, const QVariantList &aDefault) const
{
    return readEntry(key.toUtf8().constData(), aDefault);
}

QString OrvoConfigGroup::readEntryUntranslated(const char *key, const QString &aDefault) const
{
    if (!d) {
        warnInvalid("readEntryUntranslated");
        return aDefault;
    }
    const QString value = OrvoConfigPrivate::get(d->owner)->stringValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupNone, nullptr);
    return value.isNull() ? aDefault : value;
}

QString OrvoConfigGroup::readEntryUntranslated(const QString &key, const QString &aDefault) const
{
    return readEntryUntranslated(key.toUtf8().constData(), aDefault);
}

QStringList OrvoConfigGroup::readXdgListEntry(const char *key, const QStringList &aDefault) const
{
    const QString value = readEntry(key, QString());
    if (value.isNull()) {
        return aDefault;
    }
    return splitXdgList(value);
}

QStringList OrvoConfigGroup::readXdgListEntry(const QString &key, const QStringList &aDefault) const
{
    return readXdgListEntry(key.toUtf8().constData(), aDefault);
}

QString OrvoConfigGroup::readPathEntry(const char *key, const QString &aDefault) const
{
    if (!d) {
        warnInvalid("readPathEntry");
        return aDefault;
    }
    QString value = OrvoConfigPrivate::get(d->owner)->stringValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized, nullptr);
    if (value.isNull()) {
        value = aDefault;
    }
    return OrvoConfigExpand::expandValue(value);
}

QString OrvoConfigGroup::readPathEntry(const QString &key, const QString &aDefault) const
{
    return readPathEntry(key.toUtf8().constData(), aDefault);
}

QStringList OrvoConfigGroup::readPathEntry(const char *key, const QStringList &aDefault) const
{
    const QString value = readPathEntry(key, QString());
    if (value.isNull()) {
        return aDefault;
    }
    return splitListValue(value);
}

QStringList OrvoConfigGroup::readPathEntry(const QString &key, const QStringList &aDefault) const
{
    return readPathEntry(key.toUtf8().constData(), aDefault);
}

bool OrvoConfigGroup::hasKey(const char *key) const
{
    if (!d) {
        warnInvalid("hasKey");
        return false;
    }
    // rawValue adds the default layer itself when the config reads defaults.
    return !OrvoConfigPrivate::get(d->owner)->rawValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized).isNull();
}

bool OrvoConfigGroup::hasKey(const QString &key) const
{
    return hasKey(key.toUtf8().constData());
}

bool OrvoConfigGroup::hasDefault(const char *key) const
{
    if (!d) {
        warnInvalid("hasDefault");
        return false;
    }
    const OrvoEntryMap::LookupFlags flags = OrvoEntryMap::LookupDefault | OrvoEntryMap::LookupLocalized;
    return !OrvoConfigPrivate::get(d->owner)->rawValue(d->fullName(), QAnyStringView(key), flags).isNull();
}

bool OrvoConfigGroup::hasDefault(const QString &key) const
{
    return hasDefault(key.toUtf8().constData());
}

// --- Writing text ------------------------------------------------------------------

void OrvoConfigGroup::writeEntry(const char *key, const QByteArray &value, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("writeEntry");
        return;
    }
    // Writing never deletes: a null value is stored as an empty one.
    OrvoConfigPrivate::get(d->owner)->storeValue(d->fullName(), key, nonNull(value), flags, false);
}

void OrvoConfigGroup::writeEntry(const QString &key, const QByteArray &value, WriteConfigFlags flags)
{
    writeEntry(key.toUtf8().constData(), value, flags);
}

void OrvoConfigGroup::writeEntry(const char *key, const QString &value, WriteConfigFlags flags)
{
    writeEntry(key, value.toUtf8(), flags);
}

void OrvoConfigGroup::writeEntry(const QString &key, const QString &value, WriteConfigFlags flags)
{
    writeEntry(key.toUtf8().constData(), value, flags);
}

void OrvoConfigGroup::writeEntry(const char *key, const char *value, WriteConfigFlags flags)
{
    writeEntry(key, QVariant(QString::fromLatin1(value)), flags);
}

void OrvoConfigGroup::writeEntry(const QString &key, const char *value, WriteConfigFlags flags)
{
    writeEntry(key.toUtf8().constData(), value, flags);
}

void OrvoConfigGroup::writeEntry(const char *key, const QStringList &list, WriteConfigFlags flags)
{
    QList<QByteArray> elements;
    elements.reserve(list.size());
    for (const QString &element : list) {
        elements.append(element.toUtf8());
    }
    writeEntry(key, joinListValue(elements), flags);
}

void OrvoConfigGroup::writeEntry(const QString &key, const QStringList &list, WriteConfigFlags flags)
{
    writeEntry(key.toUtf8().constData(), list, flags);
}

void OrvoConfigGroup::writeEntry(const char *key, const QVariantList &list, WriteConfigFlags flags)
{
    QList<QByteArray> elements;
    elements.reserve(list.size());
    for (const QVariant &element : list) {
        if (element.typeId() == QMetaType::QByteArray) {
            elements.append(element.toByteArray());
        } else {
            elements.append(element.toString().toUtf8());
        }
    }
    writeEntry(key, joinListValue(elements), flags);
}

void OrvoConfigGroup::writeEntry(const QString &key, const QVariantList &list, WriteConfigFlags flags)
{
    writeEntry(key.toUtf8().constData(), list, flags);
}

void OrvoConfigGroup::writeXdgListEntry(const char *key, const QStringList &list, WriteConfigFlags flags)
{
    writeEntry(key, joinXdgList(list), flags);
}

void OrvoConfigGroup::writeXdgListEntry(const QString &key, const QStringList &list, WriteConfigFlags flags)
{
    writeXdgListEntry(key.toUtf8().constData(), list, flags);
}

void OrvoConfigGroup::writePathEntry(const char *key, const QString &path, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("writePathEntry");
        return;
    }
    // A null path gives a null value: the entry is deleted. Any other path is stored, also
    // one that comes out empty (a "file:" URL without a local file).
    const QByteArray value = OrvoConfigExpand::homeRelativePath(path).toUtf8();
    OrvoConfigPrivate::get(d->owner)->storeValue(d->fullName(), key, path.isNull() ? value : nonNull(value), flags, true);
}

void OrvoConfigGroup::writePathEntry(const QString &key, const QString &path, WriteConfigFlags flags)
{
    writePathEntry(key.toUtf8().constData(), path, flags);
}

void OrvoConfigGroup::writePathEntry(const char *key, const QStringList &paths, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("writePathEntry");
        return;
    }
    QList<QByteArray> elements;
    elements.reserve(paths.size());
    for (const QString &path : paths) {
        elements.append(OrvoConfigExpand::homeRelativePath(path).toUtf8());
    }
    // An empty list gives a null value: the entry is deleted.
    OrvoConfigPrivate::get(d->owner)->storeValue(d->fullName(), key, joinListValue(elements), flags, true);
}

void OrvoConfigGroup::writePathEntry(const QString &key, const QStringList &paths, WriteConfigFlags flags)
{
    writePathEntry(key.toUtf8().constData(), paths, flags);
}

void OrvoConfigGroup::deleteEntry(const char *key, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("deleteEntry");
        return;
    }
    OrvoConfigPrivate::get(d->owner)->storeValue(d->fullName(), key, QByteArray(), flags, false);
}

void OrvoConfigGroup::deleteEntry(const QString &key, WriteConfigFlags flags)
{
    deleteEntry(key.toUtf8().constData(), flags);
}

void OrvoConfigGroup::revertToDefault(const char *key, WriteConfigFlags flags)
{
    if (!d) {
        warnInvalid("revertToDefault");
        return;
    }
    OrvoConfigPrivate::get(d->owner)->restoreDefault(d->fullName(), key, flags);
}

void OrvoConfigGroup::revertToDefault(const QString &key, WriteConfigFlags flags)
{
    revertToDefault(key.toUtf8().constData(), flags);
}
