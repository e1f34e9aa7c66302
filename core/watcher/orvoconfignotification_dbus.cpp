// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// Carries change sets between programs as signals on the user's session D-Bus.
#include "orvoconfignotification_p.h"

#include <QCoreApplication>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusMetaType>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QDeadlineTimer>
#include <QWaitCondition>
#include <QPointer>

#include <atomic>
#include <optional>
#include <thread>

#include <unistd.h>

#include "orvoconfig_core_log_p.h"

namespace
{
const QString s_connectionName = QStringLiteral("ofw-config-notification");
const QString s_interface = QStringLiteral("org.orvo.config.Notification");
const QString s_signal = QStringLiteral("ConfigChanged");
const QString s_signature = QStringLiteral("a{saay}");
const QString s_pathPrefix = QStringLiteral("/org/orvo/config/");

// Bytes a D-Bus address value may hold unescaped.
bool isPlainAddressByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' || c == '_' || c == '/' || c == '.' || c == '\\'
        || c == '*';
}

// Bytes a D-Bus object path element may hold.
bool isPlainPathByte(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

QString hexEscaped(const QByteArray &bytes, bool (*isPlain)(char), char escape)
{
    QString result;
    result.reserve(bytes.size());
    for (const char c : bytes) {
        if (isPlain(c)) {
            result += QLatin1Char(c);
        } else {
            result += QLatin1Char(escape) + QString::number(uchar(c), 16).rightJustified(2, QLatin1Char('0'));
        }
    }
    return result;
}

// One object path per configuration name, so that the bus itself hands each program
// only the names it watches. Every byte outside [A-Za-z0-9] is escaped, which keeps the
// element valid and different names apart ("a/b", "a_b", "a.b").
QString objectPath(const QString &name)
{
    return s_pathPrefix + hexEscaped(name.toUtf8(), isPlainPathByte, '_');
}

// The session bus the environment names, or the one running at the standard address.
// Launching a bus ("autolaunch:") is left out: saving must never start a daemon.
QString sessionBusAddress()
{
    const QString named = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    if (!named.isEmpty()) {
        QStringList usable;
        const QStringList addresses = named.split(QLatin1Char(';'), Qt::SkipEmptyParts);
        for (const QString &address : addresses) {
            if (!address.startsWith(QLatin1String("autolaunch:"))) {
                usable.append(address);
            }
        }
        return usable.join(QLatin1Char(';'));
    }
    QString runtimeDir = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (runtimeDir.isEmpty()) {
        runtimeDir = QStringLiteral("/run/user/%1").arg(::getuid());
    }
    const QString socket = runtimeDir + QStringLiteral("/bus");
    const QFileInfo info(socket);
    if (!info.exists() || info.isDir() || info.isFile()) {
        return QString();
    }
    return QStringLiteral("unix:path=") + hexEscaped(QFile::encodeName(socket), isPlainAddressByte, '%');
}

// How long a program that has sent change sets waits at exit for the bus to take them,
// and how long a new watcher waits for the connection to the bus.
constexpr int s_exitFlushTimeoutMs = 1000;
constexpr int s_connectTimeoutMs = 5000;
// Change sets kept while the connection is being made; more are dropped.
constexpr qsizetype s_maxQueued = 1000;

QDBusMessage busPing()
{
    return QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                          QStringLiteral("/org/freedesktop/DBus"),
                                          QStringLiteral("org.freedesktop.DBus.Peer"),
                                          QStringLiteral("Ping"));
}

void sendNow(const QString &name, const OrvoConfigChangeSet &changes)
{
    QDBusConnection connection(s_connectionName);
    const QString path = objectPath(name);
    for (const OrvoConfigChangeSet &piece : OrvoConfigNotification::splitToLimits(changes)) {
        QDBusMessage message = QDBusMessage::createSignal(path, s_interface, s_signal);
        message << QVariant::fromValue(piece);
        // Queued on the connection; its own thread writes it.
        connection.send(message);
    }
}

// The connection is made once, in a thread of its own: a bus that does not answer (the
// handshake has no time limit) must not hold up a save. Saves made meanwhile are queued
// and sent once it stands.
struct BusState {
    enum class State {
        Untried,
        Connecting,
        Connected,
        Unavailable,
    };
    QMutex mutex;
    QWaitCondition settled;
    State state = State::Untried;
    QList<std::pair<QString, OrvoConfigChangeSet>> queued;
};
Q_GLOBAL_STATIC(BusState, s_bus)

void connectToSessionBus()
{
    const QString address = sessionBusAddress();
    bool connected = false;
    if (!address.isEmpty()) {
        qDBusRegisterMetaType<QByteArrayList>();
        qDBusRegisterMetaType<OrvoConfigChangeSet>();
        connected = QDBusConnection::connectToBus(address, s_connectionName).isConnected();
        if (!connected) {
            QDBusConnection::disconnectFromBus(s_connectionName);
            qCDebug(OFW_CONFIG_CORE) << "No change notification: the session bus at" << address << "cannot be reached";
        }
    }
    // What was queued goes out before the connection counts as made, so that the flush
    // at exit comes after it.
    for (;;) {
        if (s_bus.isDestroyed()) {
            return;
        }
        BusState *bus = s_bus();
        QList<std::pair<QString, OrvoConfigChangeSet>> queued;
        {
            QMutexLocker locker(&bus->mutex);
            if (!connected || bus->queued.isEmpty()) {
                bus->queued.clear();
                bus->state = connected ? BusState::State::Connected : BusState::State::Unavailable;
                bus->settled.wakeAll();
                return;
            }
            queued.swap(bus->queued);
        }
        for (const auto &[name, changes] : std::as_const(queued)) {
            sendNow(name, changes);
        }
    }
}

// With the mutex held.
void startConnecting(BusState *bus)
{
    if (bus->state == BusState::State::Untried) {
        bus->state = BusState::State::Connecting;
        std::thread(connectToSessionBus).detach();
    }
}

// With the mutex held: waits at most timeoutMs for the connection attempt to end.
BusState::State settledState(BusState *bus, int timeoutMs)
{
    startConnecting(bus);
    QDeadlineTimer deadline(timeoutMs);
    while (bus->state == BusState::State::Connecting) {
        if (!bus->settled.wait(&bus->mutex, deadline)) {
            break;
        }
    }
    return bus->state;
}

// Sending only queues a message; the connection's thread writes it a moment later. A
// program that saves and exits at once (a command-line tool, the save at shutdown)
// would lose it, so the application's shutdown waits until the bus has answered a
// message sent after the last change set.
std::atomic<bool> s_flushPending{false};

void flushAtExit()
{
    s_flushPending = false;
    BusState *bus = s_bus();
    if (!bus) {
        return;
    }
    {
        QMutexLocker locker(&bus->mutex);
        if (settledState(bus, s_exitFlushTimeoutMs) != BusState::State::Connected) {
            return;
        }
    }
    QDBusConnection(s_connectionName).call(busPing(), QDBus::Block, s_exitFlushTimeoutMs);
}

void scheduleExitFlush()
{
    // Post routines added while they run (a save at shutdown) are run as well.
    if (!s_flushPending.exchange(true)) {
        qAddPostRoutine(flushAtExit);
    }
}

std::optional<OrvoConfigChangeSet> changeSetOf(const QDBusMessage &message)
{
    if (message.type() != QDBusMessage::SignalMessage || message.signature() != s_signature || message.arguments().size() != 1) {
        return std::nullopt;
    }
    const QVariant argument = message.arguments().constFirst();
    if (argument.metaType() != QMetaType::fromType<QDBusArgument>()) {
        return std::nullopt;
    }
    const QDBusArgument map = argument.value<QDBusArgument>();
    OrvoConfigChangeSet changes;
    qsizetype keys = 0;
    // Reading stops as soon as a limit is passed (nothing of such a message is used), but
    // every level opened is closed again: an open level keeps the message's data alive.
    bool tooLarge = false;
    map.beginMap();
    while (!map.atEnd() && !tooLarge) {
        if (changes.size() >= OrvoConfigNotification::MaxGroups) {
            tooLarge = true;
            break;
        }
        QString group;
        QByteArrayList names;
        map.beginMapEntry();
        map >> group;
        map.beginArray();
        while (!map.atEnd()) {
            if (++keys > OrvoConfigNotification::MaxKeys) {
                tooLarge = true;
                break;
            }
            QByteArray name;
            map >> name;
            names.append(name);
        }
        map.endArray();
        map.endMapEntry();
        changes[group] += names;
    }
    map.endMap();
    if (tooLarge) {
        return std::nullopt;
    }
    if (!OrvoConfigNotification::isAcceptable(changes)) {
        return std::nullopt;
    }
    return changes;
}

// Lives in the watcher's thread, so that the bus delivers there.
class BusReceiver : public QObject
{
    Q_OBJECT
public:
    explicit BusReceiver(QObject *watcher)
        : m_watcher(watcher)
    {
    }

public Q_SLOTS:
    void deliver(const QDBusMessage &message)
    {
        const std::optional<OrvoConfigChangeSet> changes = changeSetOf(message);
        if (!changes) {
            qCDebug(OFW_CONFIG_CORE) << "Ignoring a malformed change notification from" << message.service();
            return;
        }
        if (m_watcher) {
            QMetaObject::invokeMethod(m_watcher,
                                      "onConfigChangeNotification",
                                      Qt::DirectConnection,
                                      QArgument<OrvoConfigChangeSet>("QHash<QString,QByteArrayList>", *changes));
        }
    }

private:
    QPointer<QObject> m_watcher;
};
}

namespace OrvoConfigNotification
{

bool isAvailable()
{
    // QtDBus needs the application object; without it, nothing is tried yet.
    if (!QCoreApplication::instance()) {
        return false;
    }
    BusState *bus = s_bus();
    if (!bus) {
        return false;
    }
    QMutexLocker locker(&bus->mutex);
    return settledState(bus, s_connectTimeoutMs) == BusState::State::Connected;
}

bool waitForSubscriptions(int timeoutMs)
{
    if (!isAvailable()) {
        return false;
    }
    // The bus handles the messages of one connection in order: once it answers, it has
    // added every match rule sent before.
    return QDBusConnection(s_connectionName).call(busPing(), QDBus::Block, timeoutMs).type() == QDBusMessage::ReplyMessage;
}

void announce(const QString &name, const OrvoConfigChangeSet &changes)
{
    if (name.isEmpty() || changes.isEmpty() || !QCoreApplication::instance()) {
        return;
    }
    BusState *bus = s_bus();
    if (!bus) {
        return;
    }
    {
        QMutexLocker locker(&bus->mutex);
        startConnecting(bus);
        if (bus->state == BusState::State::Unavailable) {
            return;
        }
        if (bus->state == BusState::State::Connecting) {
            if (bus->queued.size() < s_maxQueued) {
                bus->queued.append({name, changes});
            }
            scheduleExitFlush();
            return;
        }
    }
    sendNow(name, changes);
    scheduleExitFlush();
}

std::unique_ptr<QObject> subscribe(QObject *watcher, const QStringList &names)
{
    if (names.isEmpty() || !isAvailable()) {
        return nullptr;
    }
    auto receiver = std::make_unique<BusReceiver>(watcher);
    QDBusConnection connection(s_connectionName);
    for (const QString &name : names) {
        connection.connect(QString(), objectPath(name), s_interface, s_signal, receiver.get(), SLOT(deliver(QDBusMessage)));
    }
    return receiver;
}

}

#include "orvoconfignotification_dbus.moc"
