// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The watch command of orvoconfig: prints the change sets that reach a config watcher.
#include "orvoconfigwatch.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTimer>

#include <optional>

#include "orvoconfiggroup.h"
#include "orvoconfignotification_p.h"
#include "orvoconfigtool.h"
#include "orvoconfigwatcher.h"

namespace OrvoTool
{

namespace
{
// How long the bus may take to confirm the subscription before watching starts anyway.
constexpr int s_subscribeTimeoutMs = 5000;

struct Change {
    QStringList group;
    QString key;
    std::optional<QString> value; // nullopt: the key has no value any more
};

// The group's levels, outermost first; empty for the entries outside any group. The
// root group names itself "<default>" and is its own parent.
QStringList pathOf(const OrvoConfigGroup &group)
{
    const QString root = QStringLiteral("<default>");
    QStringList path;
    OrvoConfigGroup level = group;
    while (level.isValid()) {
        const OrvoConfigGroup parent = level.parent();
        if (level.name() == root && parent.name() == root) {
            break;
        }
        path.prepend(level.name());
        level = parent;
    }
    return path;
}

class ChangePrinter
{
public:
    ChangePrinter(const QString &file, const QStringList &filter, WatchOutput output, QTextStream &out)
        : m_file(file)
        , m_filter(filter)
        , m_output(output)
        , m_out(out)
    {
    }

    // One call per configChanged: the watcher emits all groups of a change set at once,
    // so the set is complete when control returns to the event loop.
    void add(const OrvoConfigGroup &group, const QByteArrayList &names)
    {
        const QStringList path = pathOf(group);
        if (path.mid(0, m_filter.size()) != m_filter) {
            return;
        }
        for (const QByteArray &name : names) {
            const QString key = QString::fromUtf8(name);
            Change change{path, key, std::nullopt};
            if (group.hasKey(key)) {
                change.value = group.readEntry(key, QString());
            }
            m_pending.append(change);
        }
        if (!m_flushScheduled) {
            m_flushScheduled = true;
            QTimer::singleShot(0, [this] {
                flush();
            });
        }
    }

private:
    void flush()
    {
        m_flushScheduled = false;
        if (m_pending.isEmpty()) {
            return;
        }
        if (m_output == WatchOutput::Json) {
            QJsonArray changes;
            for (const Change &change : std::as_const(m_pending)) {
                changes.append(QJsonObject{
                    {QStringLiteral("group"), QJsonArray::fromStringList(change.group)},
                    {QStringLiteral("key"), change.key},
                    {QStringLiteral("value"), change.value ? QJsonValue(*change.value) : QJsonValue(QJsonValue::Null)},
                });
            }
            const QJsonObject set{{QStringLiteral("file"), m_file}, {QStringLiteral("changes"), changes}};
            m_out << QString::fromUtf8(QJsonDocument(set).toJson(QJsonDocument::Compact)) << "\n";
        } else {
            for (const Change &change : std::as_const(m_pending)) {
                m_out << (change.group.isEmpty() ? QStringLiteral("(no group)") : groupLabel(change.group)) << " " << change.key;
                if (change.value) {
                    m_out << " = \"" << *change.value << "\"\n";
                } else {
                    m_out << " (deleted)\n";
                }
            }
        }
        m_out.flush();
        m_pending.clear();
    }

    QString m_file;
    QStringList m_filter;
    WatchOutput m_output;
    QTextStream &m_out;
    QList<Change> m_pending;
    bool m_flushScheduled = false;
};
}

int watchConfig(const OrvoSharedConfig::Ptr &config, const QStringList &groups, WatchOutput output, QTextStream &out, QTextStream &err)
{
    if (!OrvoConfigNotification::isAvailable()) {
        err << "orvoconfig: cannot watch \"" << config->name()
            << "\": no session D-Bus is available (DBUS_SESSION_BUS_ADDRESS names none, and none runs at the standard address)\n";
        err.flush();
        return ExitNotFound;
    }
    const OrvoConfigWatcher::Ptr watcher = OrvoConfigWatcher::create(config);
    ChangePrinter printer(config->name(), groups, output, out);
    QObject::connect(watcher.data(),
                     &OrvoConfigWatcher::configChanged,
                     watcher.data(),
                     [&printer](const OrvoConfigGroup &group, const QByteArrayList &names) {
                         printer.add(group, names);
                     });
    OrvoConfigNotification::waitForSubscriptions(s_subscribeTimeoutMs);
    err << "orvoconfig: watching \"" << config->name() << "\"; stop with Ctrl+C\n";
    err.flush();
    return QCoreApplication::exec();
}

} // namespace OrvoTool
