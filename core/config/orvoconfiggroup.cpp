// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The group handle: its shared record, nesting and parents, copying and moving groups and values, and reading and writing text, list and path
// entries.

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
// Whether two full names are the same group or one lies inside the other.
bool namesOverlap(const QString &a, const QString &b)
{
    // Asked in both directions, so the order of the two names does not matter: "A" against "A|B"
    // (with "|" for the separator) overlaps, and so does "A|B" against "A", while "A" and "B" do
    // not.
    return a == b || OrvoEntryMap::isNestedGroup(a, b) || OrvoEntryMap::isNestedGroup(b, a);
}

// After a group was copied from the group from to its new place to: deletes from the
// old place (and its subgroups) what has arrived at the new place, as deleting the group
// would; an entry that the new place refused (it is locked there) stays where it was.
void deleteArrivedEntries(const OrvoConfigGroupPrivate *from, const OrvoConfigGroupPrivate *to)
{
    // Plain pointers into the two configs. When both groups belong to one config, source and
    // target are the same object, and the deletions below change what target sees.
    OrvoConfigPrivate *source = OrvoConfigPrivate::get(from->owner());
    const OrvoConfigPrivate *target = OrvoConfigPrivate::get(to->owner());
    const QString &oldName = from->fullName();
    // The group names, and the keys of each group further down, are taken as lists beforehand,
    // because storeValue() changes the entries while the loops run.
    const QStringList groups = source->groupAndSubgroupNames(oldName);
    for (const QString &group : groups) {
        // The part of the name after the old group is put behind the new name. Moving "A" to "X|A"
        // turns the subgroup "A|B" into "X|A|B"; for the group itself that part is empty.
        const QString newGroup = to->fullName() + QStringView(group).mid(oldName.size());
        const QList<QByteArray> keys = source->liveKeysOf(group);
        for (const QByteArray &key : keys) {
            // An entry locked at the old place cannot be deleted there, so it stays even if its
            // copy has arrived.
            if (!source->mayWriteEntry(group, QAnyStringView(key), OrvoConfigPrivate::NormalLayer)) {
                continue;
            }
            // Both sides are looked up with the same flags, so that like is compared with like.
            const OrvoEntry *here = source->findEntry(group, QAnyStringView(key), OrvoEntryMap::LookupLocalized);
            const OrvoEntry *there = target->findEntry(newGroup, QAnyStringView(key), OrvoEntryMap::LookupLocalized);
            // An entry counts as arrived only if value and deleted mark agree. A different value
            // at the new place means that the copy was refused there, and deleting here would lose
            // the only one.
            if (!here || !there || there->value() != here->value() || there->deleted != here->deleted) {
                continue;
            }
            // The null value makes this a deletion, and WriteToFile puts it on disk together with
            // the rest of the save.
            source->storeValue(group, key.constData(), QByteArray(), OrvoConfigBase::WriteToFile);
        }
    }
}

// Whether a handle refuses a write of key. A locked group takes none, as its isImmutable()
// says: put() alone would let a write create a subgroup of a locked group. (A write
// without a key is refused further on, with a warning.)
bool refusesWrite(const OrvoConfigGroupPrivate &group, const char *key)
{
    // A null or empty key is let through on purpose, also for a locked group, so that the code
    // further on can give its warning.
    if (!group.isImmutable() || !key || !*key) {
        return false;
    }
    // A refused write is only logged at debug level; the caller gets no return value that tells of
    // it. The message names the file's lock first, since a locked file locks its groups too.
    qCDebug(OFW_CONFIG_CORE).nospace() << "Not writing " << QString::fromUtf8(key) << " in group " << group.fullName() << ": "
                                       << (group.owner()->isImmutable() ? "the file is locked" : "the group is locked");
    return true;
}

// Every write of a handle goes through these two.
void storeValue(const OrvoConfigGroupPrivate &group, const char *key, const QByteArray &value, OrvoConfigBase::WriteConfigFlags flags,
                OrvoConfigPrivate::Expansion expansion)
{
    // The lock remembered in the record is checked before the config is touched; the locks of
    // single entries are left to the config's own storeValue().
    if (refusesWrite(group, key)) {
        return;
    }
    OrvoConfigPrivate::get(group.owner())->storeValue(group.fullName(), key, value, flags, expansion);
}

// Reverting changes the stored entry like a write does, so it has to pass the same lock check.
void restoreDefault(const OrvoConfigGroupPrivate &group, const char *key, OrvoConfigBase::WriteConfigFlags flags)
{
    if (refusesWrite(group, key)) {
        return;
    }
    OrvoConfigPrivate::get(group.owner())->restoreDefault(group.fullName(), key, flags);
}

// In storeValue() a null value means deletion. This turns null into empty but not null, so that a
// write of "nothing" leaves an entry with an empty value; a value that is not null passes
// unchanged.
QByteArray nonNull(const QByteArray &value)
{
    return value.isNull() ? QByteArray("", 0) : value;
}
}

// The callers in this class use it for a target handle passed as an argument, which the check of
// their own record does not cover.
void orvoWarnInvalidGroup(const char *operation)
{
    qCWarning(OFW_CONFIG_CORE, "OrvoConfigGroup::%s called on an invalid group", operation);
}

// --- The shared record -----------------------------------------------------------

OrvoConfigGroupLevel::~OrvoConfigGroupLevel()
{
    // Let go of the levels around this one in a loop: released one inside the other, a
    // chain as deep as a file can nest its groups would overflow the stack.
    Ptr next = std::move(m_outer);
    // A count of one means that this loop holds the last reference. The outer level is taken out
    // of it first, so the level freed by the assignment has nothing left to release and its
    // destructor returns at once. At a level that others still share the loop stops; letting go of
    // it only lowers its count.
    while (next && next->ref.loadRelaxed() == 1) {
        Ptr after = std::move(const_cast<OrvoConfigGroupLevel *>(next.data())->m_outer);
        next = std::move(after);
    }
}

// Makes the record of the root group or of a top-level group. The record holds a plain pointer to
// the config; only a non-null shared owner keeps that config alive, so otherwise the caller must
// keep it longer than the handles.
OrvoConfigGroupPrivate::OrvoConfigGroupPrivate(OrvoConfig *configOwner, const QExplicitlySharedDataPointer<OrvoSharedConfig> &sharedConfigOwner,
                                               bool isImmutable, Access access, const QString &groupName)
    : m_sharedOwner(sharedConfigOwner)
    , m_owner(configOwner)
    , m_name(groupName)
    , m_fullName(groupName.isEmpty() ? orvoDefaultGroupName() : groupName)
    , m_immutable(isImmutable)
    , m_readOnly(access == ReadOnly)
{
    // Asked of the config's state: accessMode() would look at the file system to tell a
    // writable file from a read-only one, which makes no difference here.
    if (!m_owner->name().isEmpty() && OrvoConfigPrivate::get(m_owner)->isInaccessible()) {
        // Only a warning: the record is complete and usable. Configs without a name are left out
        // by the condition, since they have no location that could be inaccessible.
        qCWarning(OFW_CONFIG_CORE) << "Created a OrvoConfigGroup on an inaccessible config location" << m_owner->name() << groupName;
    }
}

// Makes the record of a group inside another. It takes over the shared owner, so a subgroup handle
// keeps a shared config alive even after the parent handle is gone.
OrvoConfigGroupPrivate::OrvoConfigGroupPrivate(const OrvoConfigGroupPrivate *parentRecord, bool isImmutable, Access access, const QString &groupName,
                                               QString &&groupFullName)
    : m_sharedOwner(parentRecord->m_sharedOwner)
    , m_owner(parentRecord->m_owner)
    , m_name(groupName)
    , m_fullName(std::move(groupFullName))
    , m_immutable(isImmutable)
    , m_readOnly(access == ReadOnly)
{
    // A root parent adds no level. A top-level group therefore has no outer level, which is how
    // parentRecord() knows where the chain ends.
    if (!parentRecord->m_name.isEmpty()) {
        // A level stores the size of the parent's name instead of the text, because the text can
        // be cut out of the full name again. The level before it is shared, not copied, so a new
        // handle costs one level however deep it lies.
        m_outer = new OrvoConfigGroupLevel(parentRecord->m_name.size(), parentRecord->m_immutable, parentRecord->m_readOnly, parentRecord->m_outer);
    }
}

// Rebuilds the record of an enclosing group from its level. The name is the last nameSize
// characters of fullName, and taking over the level's own outer level lets the next parent be
// found in the same way.
OrvoConfigGroupPrivate::OrvoConfigGroupPrivate(const OrvoConfigGroupPrivate &inner, const QString &fullName, qsizetype nameSize,
                                               const OrvoConfigGroupLevel &level)
    : m_sharedOwner(inner.m_sharedOwner)
    , m_owner(inner.m_owner)
    , m_outer(level.m_outer)
    , m_name(fullName.right(nameSize))
    , m_fullName(fullName)
    , m_immutable(level.m_immutable)
    , m_readOnly(level.m_readOnly)
{
}

// Returns null for the root group and for top-level groups; parent() then makes a root record
// itself.
OrvoConfigGroupPrivate::Ptr OrvoConfigGroupPrivate::parentRecord() const
{
    if (!m_outer) {
        return Ptr();
    }
    // The parent's full name is this one's without the separator and the own name.
    const QString parentName = m_fullName.left(m_fullName.size() - m_name.size() - 1);
    // With "|" for the separator, the full name "alpha|beta|c" has 12 characters and its own name
    // 1, so the parent is the first 10, "alpha|beta". The level's name size of 4 then gives "beta"
    // as the parent's own name.
    return Ptr(new OrvoConfigGroupPrivate(*this, parentName, m_outer->m_nameSize, *m_outer));
}

// Gives the full name of a subgroup. The root group adds no prefix, so "B" below the root is
// simply "B", while below "A" it is "A", the separator and "B".
QString OrvoConfigGroupPrivate::fullName(const QString &group) const
{
    if (m_name.isEmpty()) {
        // Below the root group, as on the config object, no name is the root group again.
        return group.isEmpty() ? orvoDefaultGroupName() : group;
    }
    // The separator put in here is the one character that parentRecord() takes off again; the two
    // must stay in step.
    return m_fullName + orvoGroupSeparator + group;
}

bool OrvoConfigGroupPrivate::isSubgroupLocked(const QString &subgroupFullName) const
{
    // The config has no lock to report for a group that does not exist yet, so the parent's lock
    // counts. Otherwise a handle to a new subgroup of a locked group would accept writes and
    // create it.
    if (!m_owner->hasGroup(subgroupFullName)) {
        return m_immutable;
    }
    return m_owner->isGroupImmutable(subgroupFullName);
}

// The one way from a config or group to a record. A null pointer, an invalid group or an object of
// another kind gives a null record, and with it an invalid handle.
OrvoConfigGroupPrivate::Ptr OrvoConfigGroupPrivate::create(const OrvoConfigBase *master, const QString &groupName, LockQuery lock, Access access)
{
    if (!master) {
        return Ptr();
    }
    if (const auto *group = dynamic_cast<const OrvoConfigGroup *>(master)) {
        // A group made from an invalid group is invalid too.
        if (!group->d) {
            return Ptr();
        }
        // The full name is built once for the lock query and the record: at a deep
        // level it is long.
        QString full = group->d->fullName(groupName);
        // With Unlocked the query is skipped and the record counts as not locked. reparent() uses
        // this, so that its copy is not turned away as a whole by the record's lock.
        const bool locked = lock == QueryLock && group->d->isSubgroupLocked(full);
        return Ptr(new OrvoConfigGroupPrivate(group->d.data(), locked, access, groupName, std::move(full)));
    }
    if (const auto *config = dynamic_cast<const OrvoConfig *>(master)) {
        // A plain config gives no shared owner (the empty braces below), so the handle does not
        // keep it alive.
        const bool locked = lock == QueryLock && config->isGroupImmutable(groupName);
        // The record holds a pointer that is not const. For a const config the constness is cast
        // away here and survives only as the ReadOnly access that the const constructor passes.
        return Ptr(new OrvoConfigGroupPrivate(const_cast<OrvoConfig *>(config), {}, locked, access, groupName));
    }
    return Ptr();
}

// --- Construction ----------------------------------------------------------------

OrvoConfigGroup::OrvoConfigGroup() = default;

// A config or group that is not const gives a handle with write access; the lock is asked once,
// here, and then remembered in the record.
OrvoConfigGroup::OrvoConfigGroup(OrvoConfigBase *master, const QString &group)
    : d(OrvoConfigGroupPrivate::create(master, group, OrvoConfigGroupPrivate::QueryLock, OrvoConfigGroupPrivate::ReadWrite))
{
}

// Remembers that the master was const: sync() then refuses, and subgroups and parents made from
// this handle are read-only as well.
OrvoConfigGroup::OrvoConfigGroup(const OrvoConfigBase *master, const QString &group)
    : d(OrvoConfigGroupPrivate::create(master, group, OrvoConfigGroupPrivate::QueryLock, OrvoConfigGroupPrivate::ReadOnly))
{
}

OrvoConfigGroup::OrvoConfigGroup(const QExplicitlySharedDataPointer<OrvoSharedConfig> &master, const QString &group)
{
    // A null pointer leaves the record unset, so the handle is invalid instead of crashing later.
    if (!master) {
        return;
    }
    // An empty name stands for the root group, whose lock is that of the whole file, just as in
    // parent().
    const bool locked = group.isEmpty() ? master->isImmutable() : master->isGroupImmutable(group);
    // Passing master as the shared owner too keeps the config alive for as long as this handle,
    // its copies or its subgroups exist.
    d = new OrvoConfigGroupPrivate(master.data(), master, locked, OrvoConfigGroupPrivate::ReadWrite, group);
}

// Copies share one record. That is cheap, and a copy keeps its record when the original is given
// another one, which reparent() relies on.
OrvoConfigGroup::OrvoConfigGroup(const OrvoConfigGroup &other) = default;

OrvoConfigGroup &OrvoConfigGroup::operator=(const OrvoConfigGroup &other) = default;

OrvoConfigGroup::~OrvoConfigGroup() = default;

// --- Identity and structure --------------------------------------------------------

bool OrvoConfigGroup::isValid() const
{
    // A handle is valid when it has a record; this says nothing about whether the group exists in
    // the config, which exists() tells.
    return bool(d);
}

QString OrvoConfigGroup::name() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("name", QString());
    // The root group's own name is kept empty in the record, which is how it is recognised, so the
    // visible name is put in here.
    return d->name().isEmpty() ? orvoDefaultGroupName() : d->name();
}

bool OrvoConfigGroup::exists() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("exists", false);
    return d->owner()->hasGroup(d->fullName());
}

bool OrvoConfigGroup::sync()
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("sync", false);
    // A read-only handle must not cause a save, so this fails before the config is asked.
    if (d->isReadOnly()) {
        return false;
    }
    // The whole config is synced, not just this group.
    return d->owner()->sync();
}

void OrvoConfigGroup::markAsClean()
{
    ORVO_RETURN_IF_INVALID_GROUP("markAsClean");
    d->owner()->markAsClean();
}

OrvoConfigBase::AccessLevel OrvoConfigGroup::accessMode() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("accessMode", AccessNone);
    return d->owner()->accessMode();
}

OrvoConfig *OrvoConfigGroup::config()
{
    // Unlike most methods here, an invalid handle gives null without a warning, so this can be
    // used to test a handle.
    return d ? d->owner() : nullptr;
}

const OrvoConfig *OrvoConfigGroup::config() const
{
    return d ? d->owner() : nullptr;
}

OrvoConfigGroup OrvoConfigGroup::parent() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("parent", OrvoConfigGroup());
    OrvoConfigGroup result;
    // For a group inside another, the lock and access come from the level stored when the handle
    // was made.
    result.d = d->parentRecord();
    // No outer level means a top-level group or the root group itself, so the parent is the root
    // group; the parent of the root group is thus the root group again.
    if (!result.d) {
        const auto access = d->isReadOnly() ? OrvoConfigGroupPrivate::ReadOnly : OrvoConfigGroupPrivate::ReadWrite;
        // The shared owner is passed on, so the parent handle keeps a shared config alive as well.
        // The root group's lock is the lock of the file.
        result.d = new OrvoConfigGroupPrivate(d->owner(), d->sharedOwner(), d->owner()->isImmutable(), access, QString());
    }
    return result;
}

QStringList OrvoConfigGroup::groupList() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("groupList", QStringList());
    if (d->isRoot()) {
        // The subgroups of the root group are the top-level groups (group() of the root
        // group makes top-level groups), not groups nested inside "<default>".
        return d->owner()->groupList();
    }
    return OrvoConfigPrivate::get(d->owner())->childGroupNames(d->fullName());
}

QStringList OrvoConfigGroup::keyList() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("keyList", QStringList());
    return OrvoConfigPrivate::get(d->owner())->keyNames(d->fullName());
}

QMap<QString, QString> OrvoConfigGroup::entryMap() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("entryMap", (QMap<QString, QString>()));
    return d->owner()->entryMap(d->fullName());
}

void OrvoConfigGroup::deleteGroup(WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("deleteGroup");
    d->owner()->deleteGroup(d->fullName(), flags);
}

bool OrvoConfigGroup::isImmutable() const
{
    // An invalid handle counts as locked, so a caller that checks before writing is told not to
    // write.
    ORVO_RETURN_VAL_IF_INVALID_GROUP("isImmutable", true);
    return d->isImmutable();
}

bool OrvoConfigGroup::isEntryImmutable(const char *key) const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("isEntryImmutable", true);
    // The handle's lock comes first because writes are refused by it too, before any single entry
    // is looked at.
    if (isImmutable()) {
        return true;
    }
    // While the config reads defaults, the question is asked for the default layer instead of the
    // normal one.
    const auto layer = d->owner()->readDefaults() ? OrvoConfigPrivate::DefaultLayer : OrvoConfigPrivate::NormalLayer;
    return !OrvoConfigPrivate::get(d->owner())->mayWriteEntry(d->fullName(), QAnyStringView(key), layer);
}

bool OrvoConfigGroup::isEntryImmutable(const QString &key) const
{
    // The temporary byte array lives until the end of the full expression, so the pointer into it
    // is good for the whole call. The other overloads with a QString key rely on the same.
    return isEntryImmutable(key.toUtf8().constData());
}

const OrvoConfigGroupPrivate *OrvoConfigGroupPrivate::get(const OrvoConfigGroup &group)
{
    // Gives null for an invalid handle, so callers have to check. The pointer is only good while
    // some handle still holds the record.
    return group.d.data();
}

QString OrvoConfigGroup::entrySourceFile(const char *key) const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("entrySourceFile", QString());
    return OrvoConfigPrivate::get(d->owner())->entrySourceFile(d->fullName(), QAnyStringView(key));
}

QString OrvoConfigGroup::entrySourceFile(const QString &key) const
{
    return entrySourceFile(key.toUtf8().constData());
}

QMap<QString, QString> OrvoConfigGroup::entrySourceFiles() const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("entrySourceFiles", (QMap<QString, QString>()));
    const QStringList keys = keyList();
    QList<QByteArray> keyBytes;
    keyBytes.reserve(keys.size());
    for (const QString &key : keys) {
        keyBytes.append(key.toUtf8());
    }
    // All keys are asked for in one call. The loop below pairs the two lists by index, so the
    // answer must have one element for each key, in the same order.
    const QStringList sources = OrvoConfigPrivate::get(d->owner())->entrySourceFiles(d->fullName(), keyBytes);
    QMap<QString, QString> files;
    for (qsizetype i = 0; i < keys.size(); ++i) {
        // Keys without a source file are left out of the map instead of being listed with an empty
        // name.
        if (!sources.at(i).isEmpty()) {
            files.insert(keys.at(i), sources.at(i));
        }
    }
    return files;
}

bool OrvoConfigGroup::hasGroupImpl(const QString &group) const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("hasGroup", false);
    // The name is taken relative to this group; on the root group it means a top-level group.
    return d->owner()->hasGroup(d->fullName(group));
}

OrvoConfigGroup OrvoConfigGroup::groupImpl(const QString &group)
{
    OrvoConfigGroup result;
    ORVO_RETURN_VAL_IF_INVALID_GROUP("group", result);
    // The subgroup handle is no more powerful than this one: read-only access is passed on even
    // though this overload is not const.
    result.d = OrvoConfigGroupPrivate::create(this,
                                              group,
                                              OrvoConfigGroupPrivate::QueryLock,
                                              d->isReadOnly() ? OrvoConfigGroupPrivate::ReadOnly : OrvoConfigGroupPrivate::ReadWrite);
    return result;
}

const OrvoConfigGroup OrvoConfigGroup::groupImpl(const QString &group) const
{
    OrvoConfigGroup result;
    ORVO_RETURN_VAL_IF_INVALID_GROUP("group", result);
    // Reached through a const handle, the subgroup is read-only whatever access this handle has.
    result.d = OrvoConfigGroupPrivate::create(this, group, OrvoConfigGroupPrivate::QueryLock, OrvoConfigGroupPrivate::ReadOnly);
    return result;
}

void OrvoConfigGroup::deleteGroupImpl(const QString &group, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("deleteGroup");
    d->owner()->deleteGroup(d->fullName(group), flags);
}

bool OrvoConfigGroup::isGroupImmutableImpl(const QString &group) const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("isGroupImmutable", true);
    // Uses the same rule as the making of a subgroup handle: a subgroup that does not exist yet
    // answers with this group's lock.
    return d->isSubgroupLocked(d->fullName(group));
}

// --- Copying and moving ----------------------------------------------------------

void OrvoConfigGroup::copyTo(OrvoConfigBase *other, WriteConfigFlags flags) const
{
    ORVO_RETURN_IF_INVALID_GROUP("copyTo");
    if (!other) {
        return;
    }
    // A target group receives the entries directly: copying "A" to a handle of "B" fills "B"
    // itself and makes no "A" inside it. A target config instead gets a group with the same full
    // name as this one.
    if (auto *otherGroup = dynamic_cast<OrvoConfigGroup *>(other)) {
        if (!otherGroup->d) {
            orvoWarnInvalidGroup("copyTo (target)");
            return;
        }
        // Checked for the group as a whole, so a locked target is left untouched and the call
        // returns silently.
        if (otherGroup->d->isImmutable()) {
            return;
        }
        OrvoConfigPrivate::get(d->owner())->copyGroupEntries(d->fullName(), otherGroup->d->fullName(), otherGroup, flags);
    } else if (auto *otherConfig = dynamic_cast<OrvoConfig *>(other)) {
        // The full name is used, not the last part, so a nested group lands at the same depth in
        // the other config.
        OrvoConfigGroup target = otherConfig->group(d->fullName());
        if (!target.d || target.d->isImmutable()) {
            return;
        }
        OrvoConfigPrivate::get(d->owner())->copyGroupEntries(d->fullName(), d->fullName(), &target, flags);
    }
}

// Moves the group below parent under its own last name, and makes this handle point to the new
// place. Other copies of the handle go on pointing to the old place.
void OrvoConfigGroup::reparent(OrvoConfigBase *parent, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("reparent");
    // This copy keeps the old record alive after d is replaced; the pointer old and the references
    // to its full name depend on it.
    OrvoConfigGroup oldGroup(*this);
    OrvoConfigGroupPrivate::Ptr record =
        OrvoConfigGroupPrivate::create(parent, d->name(), OrvoConfigGroupPrivate::Unlocked, OrvoConfigGroupPrivate::ReadWrite);
    // Without a valid parent nothing has changed yet: the handle still points to the old group and
    // its entries are untouched.
    if (!record) {
        return;
    }
    // The handle is switched before the copy, because the copy below writes through this handle to
    // the new place.
    d = record;

    // The old place is always emptied on disk at the next save; the new place is written
    // to disk as well, so that a save in between never loses the moved entries.
    const WriteConfigFlags copyFlags = flags | WriteToFile;

    const OrvoConfigGroupPrivate *old = oldGroup.d.data();
    // Names matter only within one config. Moving "A" below "A|B" gives "A|B|A", which lies inside
    // the old group, and moving "A|A" to the root gives "A", which contains it; neither can take
    // the simple way of copying and then deleting.
    if (old->owner() != d->owner() || !namesOverlap(old->fullName(), d->fullName())) {
        oldGroup.copyTo(this, copyFlags);
        // Must come after the copy, since it compares both places and deletes only what it finds
        // at the new one.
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
    // The same full name is used in the temporary config, so the later copy finds the entries
    // under the old name. The handle is declared after the config it points to and is therefore
    // destroyed before it.
    OrvoConfigGroup asideGroup(&aside, old->fullName());
    OrvoConfigPrivate::get(old->owner())->copyGroupEntries(old->fullName(), old->fullName(), &asideGroup, WriteConfigFlags());
    // From here on the temporary config holds the copied entries, so the copy above has to come
    // first.
    oldGroup.deleteGroup(WriteToFile);
    OrvoConfigPrivate::get(&aside)->copyGroupEntries(old->fullName(), d->fullName(), this, copyFlags);
}

void OrvoConfigGroup::moveValuesTo(const QList<const char *> &keys, OrvoConfigGroup &other, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("moveValuesTo");
    if (!other.d) {
        orvoWarnInvalidGroup("moveValuesTo");
        return;
    }
    if (other.d->isImmutable()) {
        // A locked target takes nothing; the values stay where they are.
        return;
    }
    // Config and full name are compared, not the records, because two handles made separately for
    // one group have different records. Without this test the deletion at the end of the loop
    // would remove the entries just stored.
    if (other.d->owner() == d->owner() && other.d->fullName() == d->fullName()) {
        // Moving onto itself: every entry is already where it is to go.
        return;
    }
    const OrvoConfigPrivate *source = OrvoConfigPrivate::get(d->owner());
    OrvoConfigPrivate *target = OrvoConfigPrivate::get(other.d->owner());
    const QString &targetGroup = other.d->fullName();

    for (const char *key : keys) {
        // The entry is held by value: when both groups are in one config, putEntry() below changes
        // the same entries this one was taken from.
        const OrvoEntry entry = source->entryRecord(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized);
        // A null value means that there is nothing to move, and entries marked as global are left
        // where they are.
        if (entry.value().isNull() || entry.global) {
            continue;
        }
        // The entry leaves this group only once the target holds it: a locked target
        // must not make it disappear.
        if (!target->mayWriteEntry(targetGroup, QAnyStringView(key), OrvoConfigPrivate::NormalLayer)) {
            continue;
        }
        // The entry's marks go with it. Without SetExpand a stored "$HOME/x" would be read at the
        // new place as that literal text instead of a path in the home directory.
        OrvoEntryMap::SetOptions options = OrvoEntryMap::SetDirty;
        if (entry.deleted) {
            options |= OrvoEntryMap::SetDeleted;
        }
        if (entry.expand) {
            options |= OrvoEntryMap::SetExpand;
        }
        target->putEntry(targetGroup, QByteArray(key), entry.value(), options);
        // The entry is read back, because only a live entry with the same value proves that the
        // target took it; otherwise the one in this group is kept.
        const OrvoEntry *stored = target->findEntry(targetGroup, QAnyStringView(key), OrvoEntryMap::LookupNone);
        if (!stored || stored->deleted || stored->value() != entry.value()) {
            continue;
        }
        // Goes through the handle, so the deletion obeys the lock of this group and the caller's
        // flags.
        deleteEntry(key, flags);
    }
}

void OrvoConfigGroup::moveValuesTo(OrvoConfigGroup &other, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("moveValuesTo");
    const QStringList names = keyList();
    QByteArrayList keys;
    keys.reserve(names.size());
    for (const QString &name : names) {
        keys.append(name.toUtf8());
    }
    // The pointers lead into the byte arrays in keys, which therefore must stay unchanged until
    // the call below returns. The loop goes over a const view so that it does not detach the list.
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
    ORVO_RETURN_VAL_IF_INVALID_GROUP("readEntry", aDefault);
    bool expand = false;
    QString value = OrvoConfigPrivate::get(d->owner())->stringValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized, &expand);
    // Only a null value means a missing entry. An entry stored with an empty value is returned as
    // empty, not replaced by the default.
    if (value.isNull()) {
        return aDefault;
    }
    // Expansion happens only for entries marked for it, so a "$" in ordinary text is returned as
    // stored. The default above is returned without expansion, unlike in readPathEntry().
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
    // The null default serves as a marker: null coming back means no entry, while an entry with an
    // empty value is still split as a list and does not give aDefault.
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
    // The elements are returned as variants holding strings, whatever types were written;
    // converting them is up to the caller.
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
    ORVO_RETURN_VAL_IF_INVALID_GROUP("readEntryUntranslated", aDefault);
    // LookupNone passes over the translated forms of the entry. The expansion mark is not asked
    // for either, so the value comes back with each "$" as stored.
    const QString value = OrvoConfigPrivate::get(d->owner())->stringValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupNone, nullptr);
    return value.isNull() ? aDefault : value;
}

QString OrvoConfigGroup::readEntryUntranslated(const QString &key, const QString &aDefault) const
{
    return readEntryUntranslated(key.toUtf8().constData(), aDefault);
}

QStringList OrvoConfigGroup::readXdgListEntry(const char *key, const QStringList &aDefault) const
{
    // Read like any other text entry, expansion included; only the way the list is split differs.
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
    ORVO_RETURN_VAL_IF_INVALID_GROUP("readPathEntry", aDefault);
    // The expansion mark is not asked for (the null pointer), because a path is expanded whether
    // or not its entry carries the mark.
    QString value = OrvoConfigPrivate::get(d->owner())->stringValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized, nullptr);
    if (value.isNull()) {
        // The default takes the same way as a stored value, so a default of "$HOME/x" is expanded
        // too, and a literal "$" in it has to be written "$$".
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
    // A null default has no "$" and comes back from the expansion still null, so the test below
    // can tell a missing entry from an empty one.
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
    ORVO_RETURN_VAL_IF_INVALID_GROUP("hasKey", false);
    // rawValue adds the default layer itself when the config reads defaults.
    return !OrvoConfigPrivate::get(d->owner())->rawValue(d->fullName(), QAnyStringView(key), OrvoEntryMap::LookupLocalized).isNull();
}

bool OrvoConfigGroup::hasKey(const QString &key) const
{
    return hasKey(key.toUtf8().constData());
}

bool OrvoConfigGroup::hasDefault(const char *key) const
{
    ORVO_RETURN_VAL_IF_INVALID_GROUP("hasDefault", false);
    // LookupDefault asks for the value of the default layer, so an entry set only in the normal
    // layer does not count here.
    const OrvoEntryMap::LookupFlags flags = OrvoEntryMap::LookupDefault | OrvoEntryMap::LookupLocalized;
    return !OrvoConfigPrivate::get(d->owner())->rawValue(d->fullName(), QAnyStringView(key), flags).isNull();
}

bool OrvoConfigGroup::hasDefault(const QString &key) const
{
    return hasDefault(key.toUtf8().constData());
}

// --- Writing text ------------------------------------------------------------------

void OrvoConfigGroup::writeEntry(const char *key, const QByteArray &value, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("writeEntry");
    // Writing never deletes: a null value is stored as an empty one.
    storeValue(*d, key, nonNull(value), flags, OrvoConfigPrivate::NoExpansion);
}

void OrvoConfigGroup::writeEntry(const QString &key, const QByteArray &value, WriteConfigFlags flags)
{
    writeEntry(key.toUtf8().constData(), value, flags);
}

void OrvoConfigGroup::writeEntry(const char *key, const QString &value, WriteConfigFlags flags)
{
    // Text is stored as UTF-8. A null string ends up as an empty value in the byte array overload,
    // so it does not delete the entry.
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
    // An empty list joins to a null value, which the byte array overload stores as an empty one.
    // The entry stays, unlike in writePathEntry(), where an empty list deletes it.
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
        // Byte arrays are taken as they are; going through a string would change bytes that are
        // not valid UTF-8. Other types are stored in their string form.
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
    ORVO_RETURN_IF_INVALID_GROUP("writePathEntry");
    // A null path gives a null value: the entry is deleted. Any other path is stored, also
    // one that comes out empty (a "file:" URL without a local file).
    const QByteArray value = OrvoConfigExpand::homeRelativePath(path).toUtf8();
    // ExpandOnRead is needed to undo the conversion above. With HOME set to "/home/u", the path
    // "/home/u/a$b" is stored as "$HOME/a$$b"; without the mark readEntry() would return that
    // text, with it the original path.
    storeValue(*d, key, path.isNull() ? value : nonNull(value), flags, OrvoConfigPrivate::ExpandOnRead);
}

void OrvoConfigGroup::writePathEntry(const QString &key, const QString &path, WriteConfigFlags flags)
{
    writePathEntry(key.toUtf8().constData(), path, flags);
}

void OrvoConfigGroup::writePathEntry(const char *key, const QStringList &paths, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("writePathEntry");
    QList<QByteArray> elements;
    elements.reserve(paths.size());
    for (const QString &path : paths) {
        // Each path is converted before the join, since the home directory is only recognised at
        // the start of a string; in a joined list only the first path would qualify.
        elements.append(OrvoConfigExpand::homeRelativePath(path).toUtf8());
    }
    // An empty list gives a null value: the entry is deleted.
    storeValue(*d, key, joinListValue(elements), flags, OrvoConfigPrivate::ExpandOnRead);
}

void OrvoConfigGroup::writePathEntry(const QString &key, const QStringList &paths, WriteConfigFlags flags)
{
    writePathEntry(key.toUtf8().constData(), paths, flags);
}

void OrvoConfigGroup::deleteEntry(const char *key, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("deleteEntry");
    // The null value is what makes this a deletion; it is not passed through nonNull() as in
    // writeEntry(). A locked group refuses it like any write.
    storeValue(*d, key, QByteArray(), flags, OrvoConfigPrivate::NoExpansion);
}

void OrvoConfigGroup::deleteEntry(const QString &key, WriteConfigFlags flags)
{
    deleteEntry(key.toUtf8().constData(), flags);
}

void OrvoConfigGroup::revertToDefault(const char *key, WriteConfigFlags flags)
{
    ORVO_RETURN_IF_INVALID_GROUP("revertToDefault");
    // Goes through the helper with the lock check, so on a locked group this does nothing.
    restoreDefault(*d, key, flags);
}

void OrvoConfigGroup::revertToDefault(const QString &key, WriteConfigFlags flags)
{
    revertToDefault(key.toUtf8().constData(), flags);
}
