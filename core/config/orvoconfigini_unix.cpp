// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
// The file operations of the INI backend on Unix: the lock file, safe opening, the atomic replacement and the journaled in-place rewrite.
#include "orvoconfigini_p.h"

#include "orvoconfig_core_log_p.h"
#include "orvocontenturl_p.h"
#include "orvoiofaults_p.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QMutexLocker>
#include <QThread>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QSysInfo>

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <pthread.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

namespace
{
/*
 * A file size limit (RLIMIT_FSIZE) sends SIGXFSZ to a thread that writes past it, and
 * the signal's default action ends the process. Blocked while a save writes, the write
 * fails with EFBIG instead and the save reports it; the signal the write raised is
 * taken before the old mask comes back, so it does not kill the process afterwards.
 */
class FileSizeSignalBlocker
{
public:
    FileSizeSignalBlocker()
    {
        sigemptyset(&m_set);
        sigaddset(&m_set, SIGXFSZ);
        pthread_sigmask(SIG_BLOCK, &m_set, &m_previous);
        sigset_t pending;
        sigpending(&pending);
        m_wasPending = sigismember(&pending, SIGXFSZ) == 1;
    }
    ~FileSizeSignalBlocker()
    {
        sigset_t pending;
        sigpending(&pending);
        if (!m_wasPending && sigismember(&pending, SIGXFSZ) == 1) {
            const struct timespec now = {0, 0};
            sigtimedwait(&m_set, nullptr, &now);
        }
        pthread_sigmask(SIG_SETMASK, &m_previous, nullptr);
    }
    FileSizeSignalBlocker(const FileSizeSignalBlocker &) = delete;
    FileSizeSignalBlocker &operator=(const FileSizeSignalBlocker &) = delete;

private:
    sigset_t m_set;
    sigset_t m_previous;
    bool m_wasPending = false;
};
}

// Tracing the calls of a read ------------------------------------------------------

#ifdef OFW_IO_FAULT_INJECTION
namespace
{
struct ReadTrace {
    std::atomic<bool> armed{false};
    bool inHook = false;
    OrvoIoFaults::ReadHook hook;
    QList<OrvoIoFaults::ReadCall> calls;
};
ReadTrace &readTrace()
{
    static ReadTrace trace;
    return trace;
}
}

void OrvoIoFaults::traceReads(const ReadHook &hook)
{
    ReadTrace &trace = readTrace();
    trace.hook = hook;
    trace.calls.clear();
    trace.inHook = false;
    trace.armed.store(true);
}

void OrvoIoFaults::stopTracingReads()
{
    ReadTrace &trace = readTrace();
    trace.armed.store(false);
    trace.hook = ReadHook();
}

QList<OrvoIoFaults::ReadCall> OrvoIoFaults::readCalls()
{
    return readTrace().calls;
}
#endif

namespace
{
namespace readsys
{
using OrvoIoFaults::ReadCall;

// Keeps errno: the caller reports the call's own error.
inline void traced(ReadCall call)
{
#ifdef OFW_IO_FAULT_INJECTION
    ReadTrace &trace = readTrace();
    if (!trace.armed.load(std::memory_order_relaxed) || trace.inHook) {
        return;
    }
    const int error = errno;
    trace.calls.append(call);
    if (trace.hook) {
        trace.inHook = true;
        trace.hook(call, int(trace.calls.size()) - 1);
        trace.inHook = false;
    }
    errno = error;
#else
    Q_UNUSED(call)
#endif
}

ssize_t pread(int fd, char *data, size_t size, off_t offset)
{
    const ssize_t n = ::pread(fd, data, size, offset);
    traced(ReadCall::Pread);
    return n;
}

int fstat(int fd, struct stat *st)
{
    const int result = ::fstat(fd, st);
    traced(ReadCall::Fstat);
    return result;
}

void close(int fd)
{
    ::close(fd);
    traced(ReadCall::Close);
}
}

// Reads the first size bytes of the file (fewer when it is shorter by now).
bool readAllAt(int fd, off_t size, QByteArray *out)
{
    out->resize(qsizetype(size));
    qsizetype done = 0;
    while (done < out->size()) {
        const ssize_t n = readsys::pread(fd, out->data() + done, size_t(out->size() - done), off_t(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            return false;
        }
        if (n == 0) {
            break;
        }
        done += n;
    }
    out->truncate(done);
    return true;
}

bool readAllAt(int fd, QByteArray *out)
{
    struct stat st;
    return readsys::fstat(fd, &st) == 0 && readAllAt(fd, st.st_size, out);
}

bool sameTime(const struct timespec &a, const struct timespec &b)
{
    return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

/*
 * Reads the whole file as it stands at one moment. Readers take no lock, and a rewrite
 * in place (see replaceContentInPlace()) changes the file under a reader: its last step
 * cuts the file, which a read that began before it would see as a mix of the start of
 * the new content and the rest of the old one. A file whose size or times changed while
 * it was read is read again, up to ten times.
 */
bool readConsistently(int fd, const struct stat &opened, QByteArray *out)
{
    constexpr int attempts = 10;
    // The state the file was opened in serves as the first "before"; each later attempt
    // starts from the state the previous one ended in.
    struct stat before = opened;
    for (int attempt = 0; attempt < attempts; ++attempt) {
        struct stat after;
        if (!readAllAt(fd, before.st_size, out) || readsys::fstat(fd, &after) != 0) {
            return false;
        }
        if (after.st_size == before.st_size && out->size() == qsizetype(before.st_size) && sameTime(after.st_mtim, before.st_mtim)
            && sameTime(after.st_ctim, before.st_ctim)) {
            return true;
        }
        before = after;
    }
    // Changed during every read: what the last one gave may be a mix of two contents,
    // which a save would merge and write back. The read fails instead, as a busy file.
    out->clear();
    errno = EAGAIN;
    return false;
}
}

// Locking ------------------------------------------------------------------------

OrvoConfigIniBackend::FileStamp OrvoConfigIniBackend::fileStamp(const QString &path)
{
    if (OrvoContentUrl::isContentUrl(path)) {
        return FileStamp();
    }
    return fileStamp(QFile::encodeName(path).constData());
}

OrvoConfigIniBackend::FileStamp OrvoConfigIniBackend::fileStamp(const char *nativePath)
{
    struct stat st;
    if (::stat(nativePath, &st) != 0) {
        return FileStamp();
    }
    return fileStamp(st);
}

OrvoConfigIniBackend::FileStamp OrvoConfigIniBackend::fileStamp(const struct stat &st)
{
    FileStamp stamp;
    stamp.exists = true;
    stamp.device = quint64(st.st_dev);
    stamp.inode = quint64(st.st_ino);
    stamp.size = qint64(st.st_size);
    stamp.modifiedNs = nanoseconds(st.st_mtim);
    stamp.changedNs = nanoseconds(st.st_ctim);
    return stamp;
}

QString OrvoConfigIniBackend::lockFileName(const QString &path)
{
    if (OrvoContentUrl::isContentUrl(path)) {
        return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + QLatin1Char('/') + OrvoContentUrl::fileName(path)
            + QLatin1String(".lock");
    }
    return path + QLatin1String(".lock");
}

namespace
{
// How long a save waits for the lock at most, in all (see acquireLock()).
std::atomic<int> lockWaitLimitMs{10000};
// A lock file whose native lock is free this long after it was last written was abandoned.
constexpr qint64 abandonedLockAgeMs = 1000;
// The longest pause between two attempts to take a busy lock. Whoever releases the lock
// tries again at once for its next save, so a waiter that sleeps long misses every moment
// the lock is free and can starve behind a few busy writers.
constexpr unsigned long maxLockPauseMs = 10;
// QLockFile's stale time: a lock file this old that nobody holds, or that we cannot even
// read, is taken for stale.
constexpr qint64 staleLockAgeMs = 30000;
// A wait for the lock longer than this is worth a debug message: a save that is not
// held up waits a few milliseconds at most.
constexpr qint64 noticeableLockWaitMs = 100;

qint64 ageMs(const struct stat &st)
{
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    return (qint64(now.tv_sec) - qint64(st.st_mtim.tv_sec)) * 1000 + (now.tv_nsec - st.st_mtim.tv_nsec) / 1000000;
}

// Removes name when it is still the file described by st.
bool unlinkIfSame(const QByteArray &native, const struct stat &st)
{
    struct stat named;
    return ::lstat(native.constData(), &named) == 0 && named.st_dev == st.st_dev && named.st_ino == st.st_ino && ::unlink(native.constData()) == 0;
}

/*
 * Whether the lock file open at fd names no owner (its writer died before it wrote its
 * process id) or a process of this host that no longer runs. QLockFile writes the
 * process id, the application's name and the host name, one per line. A free native lock
 * alone is not enough: where flock() is not supported, QLockFile holds its lock without.
 */
bool ownerIsGone(int fd, const struct stat &st)
{
    if (st.st_size == 0) {
        return true;
    }
    char text[1024];
    const ssize_t n = ::pread(fd, text, sizeof(text), 0);
    if (n <= 0) {
        return false;
    }
    const QList<QByteArray> lines = QByteArray(text, n).split('\n');
    bool ok = false;
    const qint64 pid = lines.value(0).toLongLong(&ok);
    if (!ok || pid <= 0 || lines.size() < 3 || QString::fromUtf8(lines.at(2)) != QSysInfo::machineHostName()) {
        return false;
    }
    return ::kill(pid_t(pid), 0) != 0 && errno == ESRCH;
}

/*
 * A lock file is held by whoever created it (O_EXCL) and keeps a native lock (flock) on
 * it for as long as it holds it; QLockFile does the same, so processes that lock through
 * QLockFile and these saves exclude each other. What would leave a save waiting is
 * cleared here, where the directory allows:
 * - a symbolic link (or anything else that is not a regular file) at the lock path: no
 *   lock at all;
 * - a lock file whose native lock is free and that names a process of this host that no
 *   longer runs, or no owner at all and is older than a second (a writer killed before it
 *   wrote its process id leaves it empty; a lock file of another user's dead process
 *   cannot be opened for writing);
 * - a lock file whose native lock is free, older than QLockFile's stale time (after a
 *   reboot its process id may name another process);
 * - a lock file this user cannot read, older than QLockFile's stale time.
 */
bool removeAbandonedLockFile(const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    struct stat before;
    if (::lstat(native.constData(), &before) != 0) {
        return false;
    }
    if (!S_ISREG(before.st_mode)) {
        const bool removed = !S_ISDIR(before.st_mode) && ::unlink(native.constData()) == 0;
        if (removed) {
            qCInfo(OFW_CONFIG_CORE) << "Removed" << name << ": a lock file must be a regular file";
        }
        return removed;
    }
    const qint64 age = ageMs(before);
    if (before.st_size == 0 && age < abandonedLockAgeMs) {
        // Its writer may have just created it, and takes its native lock next.
        return false;
    }
    // Looking first without opening: opening and closing a file that another thread of
    // this process holds would drop that thread's fcntl() lock.
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
    bool removed = false;
    if (fd < 0) {
        removed = errno == EACCES && age >= staleLockAgeMs && unlinkIfSame(native, before);
    } else {
        struct stat opened;
        if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino
            && (ageMs(opened) >= staleLockAgeMs || ownerIsGone(fd, opened))) {
            removed = unlinkIfSame(native, opened);
        }
        ::close(fd);
    }
    if (removed) {
        qCInfo(OFW_CONFIG_CORE) << "Removed the abandoned lock file" << name;
    }
    return removed;
}

// The widest mode a lock file of path may have: that of the file it guards (0600 for a
// file that does not exist yet, 0644 below /etc/xdg/); the owner keeps read and write.
mode_t allowedLockMode(const QString &path, const struct stat *file)
{
    if (file) {
        return (file->st_mode & 0066) | 0600;
    }
    return path.startsWith(QLatin1String("/etc/xdg/")) ? 0644 : 0600;
}

/*
 * What a lock file says about its holder, in QLockFile's layout (so that QLockFile can
 * tell whether the holder still runs): process id, program name, host name, machine id
 * and boot id, one per line. Only the process id changes within a process (after fork()).
 */
QByteArray lockFileContent()
{
    static const QByteArray rest = []() -> QByteArray {
        const QString program = QFileInfo(QFile::symLinkTarget(QStringLiteral("/proc/self/exe"))).fileName();
        return program.toUtf8() + '\n' + QSysInfo::machineHostName().toUtf8() + '\n' + QSysInfo::machineUniqueId() + '\n' + QSysInfo::bootUniqueId()
            + '\n';
    }();
    return QByteArray::number(qint64(::getpid())) + '\n' + rest;
}
}

/*
 * The inter-process lock of a file. Nothing of it needs to survive a crash of the
 * system: every holder dies with it, and a lock file found afterwards is missing, empty
 * or names a process that is gone (or, after a reboot, possibly another process, which is
 * why its age counts too), each cleared by removeAbandonedLockFile(). So it is never
 * synced to disk: a save pays for the sync of its data only.
 */
class OrvoConfigIniBackend::LockFile
{
public:
    explicit LockFile(const QString &name)
        : m_name(name)
        , m_native(QFile::encodeName(name))
    {
    }
    ~LockFile()
    {
        unlock();
    }
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    enum Result {
        Locked,
        Busy, // another holder, or something else standing at the name
        Failed, // no lock file can be made here (errno says why)
    };
    // One attempt. The file gets at most mode: the umask can only narrow it.
    Result tryLock(mode_t mode, const struct stat *file)
    {
        // Under a file size limit of 0 the write of the holder's id must fail (and the
        // save with it) rather than end the process.
        const FileSizeSignalBlocker blocker;
        const int fd = ::open(m_native.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
        if (fd < 0) {
            return errno == EEXIST ? Busy : Failed;
        }
        // Where flock() is not supported the file itself is the lock, as for QLockFile.
        ::flock(fd, LOCK_EX | LOCK_NB);
        // Root saving a user's file: the lock file is the user's too, so that the user's
        // own saves can clear it should root's save be killed.
        if (file && ::geteuid() == 0 && file->st_uid != 0 && ::fchown(fd, file->st_uid, file->st_gid) != 0) {
            qCInfo(OFW_CONFIG_CORE) << "Couldn't give the lock file" << m_name << "to the owner of its file";
        }
        const QByteArray content = lockFileContent();
        qsizetype done = 0;
        while (done < content.size()) {
            const ssize_t n = ::write(fd, content.constData() + done, size_t(content.size() - done));
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                const int error = n < 0 ? errno : EIO;
                ::unlink(m_native.constData());
                ::close(fd);
                errno = error;
                return Failed;
            }
            done += n;
        }
        m_fd = fd;
        return Locked;
    }
    // Removed while its native lock is still held, so that nobody takes the file for one
    // that was left behind in between.
    void unlock()
    {
        if (m_fd >= 0) {
            ::unlink(m_native.constData());
            ::close(m_fd);
            m_fd = -1;
        }
    }
    bool isLocked() const
    {
        return m_fd >= 0;
    }
    QString fileName() const
    {
        return m_name;
    }

private:
    QString m_name;
    QByteArray m_native;
    int m_fd = -1;
};

OrvoConfigIniBackend::OrvoConfigIniBackend() = default;

OrvoConfigIniBackend::~OrvoConfigIniBackend()
{
    if (m_mutexHeld) {
        releaseLock();
    }
}

void OrvoConfigIniBackend::setLockWaitLimit(int milliseconds)
{
    lockWaitLimitMs.store(milliseconds);
}

/*
 * Waits for the lock at most lockWaitLimitMs (10 s unless changed): a save of a few
 * megabytes holds it for well under a second. Lock files left by writers that are gone
 * are cleared on the way (see removeAbandonedLockFile()); one that cannot be cleared
 * makes the save fail with a warning naming it, and the config keeps its changes.
 */
bool OrvoConfigIniBackend::acquireLock()
{
    m_mutex.lock();
    const QString path = fileSystemPath(m_path);
    if (!m_lockFile) {
        m_lockFile = std::make_unique<LockFile>(lockFileName(m_path));
    }
    const QString name = m_lockFile->fileName();
    struct stat file;
    const bool fileExists = ::stat(QFile::encodeName(path).constData(), &file) == 0;
    const mode_t allowed = allowedLockMode(path, fileExists ? &file : nullptr);

    QElapsedTimer waited;
    waited.start();
    unsigned long pauseMs = 1;
    bool madeDirectory = false;
    for (;;) {
        const LockFile::Result result = m_lockFile->tryLock(allowed, fileExists ? &file : nullptr);
        if (result == LockFile::Locked) {
            break;
        }
        if (result == LockFile::Failed) {
            // The first save of a file in a directory not made yet (the global file's is
            // made after its lock is taken) makes it, once.
            if (errno == ENOENT && !madeDirectory) {
                madeDirectory = true;
                // Beside the file, they are the file's directories, synced with its save.
                QStringList *created = OrvoContentUrl::isContentUrl(m_path) ? nullptr : &m_newDirectories;
                if (makePrivatePath(QFileInfo(name).absolutePath(), created)) {
                    continue;
                }
            }
            m_lockFile.reset();
            m_mutex.unlock();
            return false;
        }
        if (removeAbandonedLockFile(name)) {
            continue;
        }
        if (waited.elapsed() >= lockWaitLimitMs.load()) {
            qCWarning(OFW_CONFIG_CORE) << "Gave up waiting for the lock file" << name << "after" << waited.elapsed() << "ms";
            m_lockFile.reset();
            m_mutex.unlock();
            return false;
        }
        QThread::msleep(pauseMs);
        pauseMs = qMin(pauseMs * 2, maxLockPauseMs);
    }
    if (waited.elapsed() > noticeableLockWaitMs) {
        qCDebug(OFW_CONFIG_CORE).nospace() << "Waited " << waited.elapsed() << " ms for the lock file " << name;
    }
    m_mutexHeld = true;
    return true;
}

void OrvoConfigIniBackend::releaseLock()
{
    if (!m_mutexHeld) {
        // Nothing held: unlocking a mutex this thread does not own would be undefined.
        return;
    }
    settleMergeBase();
    m_lockFile.reset();
    m_mutexHeld = false;
    m_mutex.unlock();
}

bool OrvoConfigIniBackend::holdsLock() const
{
    return m_lockFile && m_lockFile->isLocked();
}

// System calls of a save ------------------------------------------------------------

#ifdef OFW_IO_FAULT_INJECTION
namespace
{
struct FaultState {
    OrvoIoFaults::Plan plan;
    int calls = 0;
};
// Only a test that set a plan counts calls: other saves, of any thread, touch nothing.
std::atomic<bool> faultsArmed{false};
FaultState &faultState()
{
    static FaultState state;
    return state;
}
const char *const callNames[] = {"open", "write", "pwrite", "fsync", "fdatasync", "ftruncate", "fallocate", "rename", "close", "fsync directory"};
// The calls of one process are counted together: the tests run one save at a time.
QList<int> &callLog()
{
    static QList<int> log;
    return log;
}
}

void OrvoIoFaults::setPlan(const Plan &plan)
{
    faultState() = FaultState{plan, 0};
    callLog().clear();
    faultsArmed.store(true);
}

int OrvoIoFaults::callCount()
{
    return faultState().calls;
}

const char *OrvoIoFaults::callName(int index)
{
    return index >= 0 && index < callLog().size() ? callNames[callLog().at(index)] : "";
}
#endif

namespace
{
namespace sys
{
using OrvoIoFaults::Call;

// The errno to fail this call with, -1 to let a write come back short, 0 to go ahead.
inline int injected(Call call)
{
#ifdef OFW_IO_FAULT_INJECTION
    if (!faultsArmed.load(std::memory_order_relaxed)) {
        return 0;
    }
    FaultState &state = faultState();
    ++state.calls;
    callLog().append(int(call));
    if (state.plan.failAt == state.calls) {
        return state.plan.error != 0 ? state.plan.error : -1;
    }
#else
    Q_UNUSED(call)
#endif
    return 0;
}

inline int fail(int error)
{
    errno = error;
    return -1;
}

int open(const char *name, int flags, mode_t mode = 0)
{
#ifdef OFW_IO_FAULT_INJECTION
    if (faultsArmed.load(std::memory_order_relaxed) && faultState().plan.denyTemporaryFiles && (flags & O_EXCL)) {
        return fail(EACCES);
    }
#endif
    if (const int error = injected(Call::Open); error > 0) {
        return fail(error);
    }
    int fd;
    do {
        fd = ::open(name, flags | O_CLOEXEC, mode);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

ssize_t write(int fd, const char *data, size_t size)
{
    const int error = injected(Call::Write);
    if (error > 0) {
        return fail(error);
    }
    return ::write(fd, data, error < 0 && size > 1 ? size / 2 : size);
}

ssize_t pwrite(int fd, const char *data, size_t size, off_t offset)
{
    const int error = injected(Call::Pwrite);
    if (error > 0) {
        return fail(error);
    }
    return ::pwrite(fd, data, error < 0 && size > 1 ? size / 2 : size, offset);
}

#define ORVO_SYSCALL(name, call, ...)                                                                                                                \
    if (const int error = injected(call); error > 0) {                                                                                               \
        return fail(error);                                                                                                                          \
    }                                                                                                                                                \
    return ::name(__VA_ARGS__);

int fsync(int fd)
{
    ORVO_SYSCALL(fsync, Call::Fsync, fd)
}
int fdatasync(int fd)
{
    ORVO_SYSCALL(fdatasync, Call::Fdatasync, fd)
}
int ftruncate(int fd, off_t size)
{
    ORVO_SYSCALL(ftruncate, Call::Ftruncate, fd, size)
}
// Reserves room without changing the file's size: a reader must never see the zeros.
int fallocate(int fd, off_t offset, off_t size)
{
    ORVO_SYSCALL(fallocate, Call::Fallocate, fd, FALLOC_FL_KEEP_SIZE, offset, size)
}
int rename(const char *from, const char *to)
{
    ORVO_SYSCALL(rename, Call::Rename, from, to)
}
int fsyncDirectory(int fd)
{
    ORVO_SYSCALL(fsync, Call::FsyncDirectory, fd)
}
#undef ORVO_SYSCALL

// The descriptor is gone whatever close() says; its result tells whether the data made it.
int close(int fd)
{
    const int error = injected(Call::Close);
    const int result = ::close(fd);
    return error > 0 ? fail(error) : result;
}

// Writes all of data at offset (or at the file position when offset is -1); short
// writes go on where they stopped.
bool writeAll(int fd, const QByteArray &data, off_t offset = -1)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const char *from = data.constData() + done;
        const size_t size = size_t(data.size() - done);
        const ssize_t n = offset < 0 ? sys::write(fd, from, size) : sys::pwrite(fd, from, size, offset + off_t(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return true;
}
}
}

// Links and file kinds ------------------------------------------------------------

/*
 * The kernel's protected_symlinks rule, applied to every link on the way to the file: a
 * link is followed only when it belongs to the user who follows it or to root. Anyone
 * else's link could point a save made by root (or a read by root) at a file of root's.
 */
QString OrvoConfigIniBackend::untrustedLinkIn(const QString &path)
{
    if (path.isEmpty() || OrvoContentUrl::isContentUrl(path) || !path.startsWith(QLatin1Char('/'))) {
        return QString();
    }
    if (linksOnPath(path) != PathLinks::Unknown) {
        // No link before the file, or before the first part that does not exist yet.
        return QString();
    }
    const uid_t self = ::geteuid();
    // Walked in the system's encoding: each part is looked at as the system names it.
    QByteArray rest = QFile::encodeName(path);
    qsizetype at = 0;
    QByteArray resolved;
    resolved.reserve(rest.size());
    int links = 0;
    for (;;) {
        while (at < rest.size() && rest.at(at) == '/') {
            ++at;
        }
        if (at >= rest.size()) {
            break;
        }
        qsizetype end = rest.indexOf('/', at);
        if (end < 0) {
            end = rest.size();
        }
        const char *part = rest.constData() + at;
        const qsizetype length = end - at;
        at = end;
        if (length == 1 && part[0] == '.') {
            continue;
        }
        if (length == 2 && part[0] == '.' && part[1] == '.') {
            resolved.truncate(qMax(qsizetype(0), resolved.lastIndexOf('/')));
            continue;
        }
        const qsizetype parent = resolved.size();
        resolved.append('/').append(part, length);
        struct stat st;
        if (::lstat(resolved.constData(), &st) != 0) {
            return QString(); // the rest does not exist yet: nothing to follow
        }
        if (!S_ISLNK(st.st_mode)) {
            continue;
        }
        if (st.st_uid != self && st.st_uid != 0) {
            return QFile::decodeName(resolved);
        }
        char target[PATH_MAX];
        const ssize_t targetLength = ::readlink(resolved.constData(), target, sizeof(target));
        if (targetLength <= 0 || ++links > 40) {
            return QString(); // the system refuses such a path by itself
        }
        // The link's target takes its place, followed by what is left.
        rest = QByteArray(target, targetLength) + QByteArrayView(rest).sliced(at);
        at = 0;
        if (target[0] == '/') {
            resolved.clear();
        } else {
            resolved.truncate(parent);
        }
    }
    return QString();
}

namespace
{
using LinkFreeOpen = OrvoConfigIniBackend::LinkFreeOpen;

/*
 * Resolving a path part by part costs a system call per part; one open that refuses every
 * link answers the common case, a path without links, at once. A path that is not in its
 * plain form ("//", "/./", "..", a trailing "/") is left to the part-by-part walk.
 */
// Cleared for the process when the kernel (or a sandbox, or a debugging tool) turns out
// not to offer the call.
std::atomic<bool> linkFreeOpenAvailable{true};

}

OrvoConfigIniBackend::LinkFreeOpen OrvoConfigIniBackend::openWithoutLinks(const QString &path, int flags, int *fd)
{
#ifdef SYS_openat2
    if (!linkFreeOpenAvailable.load(std::memory_order_relaxed) || !OrvoConfigIniBackend::isPlainAbsolutePath(path)) {
        return LinkFreeOpen::NotTried;
    }
    struct open_how how;
    std::memset(&how, 0, sizeof(how));
    how.flags = quint64(flags | O_CLOEXEC);
    how.resolve = RESOLVE_NO_SYMLINKS | RESOLVE_NO_MAGICLINKS;
    const QByteArray native = QFile::encodeName(path);
    long result;
    do {
        result = ::syscall(SYS_openat2, AT_FDCWD, native.constData(), &how, sizeof(how));
    } while (result < 0 && errno == EINTR);
    if (result >= 0) {
        *fd = int(result);
        return LinkFreeOpen::Opened;
    }
    if (errno == ENOSYS) {
        linkFreeOpenAvailable.store(false, std::memory_order_relaxed);
        return LinkFreeOpen::NotTried;
    }
    // ELOOP: a link on the way. The others: a sandbox refuses the call, or the kernel
    // takes it for something it cannot do.
    if (errno == ELOOP || errno == EPERM || errno == EINVAL || errno == EXDEV || errno == EAGAIN || errno == E2BIG) {
        return LinkFreeOpen::NotTried;
    }
    return LinkFreeOpen::Failed;
#else
    Q_UNUSED(path)
    Q_UNUSED(flags)
    Q_UNUSED(fd)
    return LinkFreeOpen::NotTried;
#endif
}

OrvoConfigIniBackend::PathLinks OrvoConfigIniBackend::linksOnPath(const QString &path)
{
    int fd = -1;
    switch (openWithoutLinks(path, O_PATH, &fd)) {
    case LinkFreeOpen::Opened:
        ::close(fd);
        return PathLinks::None;
    case LinkFreeOpen::Failed:
        // ENOENT comes from the first missing part; a link before it would have given ELOOP.
        return errno == ENOENT ? PathLinks::NoneBeforeMissing : PathLinks::Unknown;
    case LinkFreeOpen::NotTried:
        break;
    }
    return PathLinks::Unknown;
}

namespace
{
// Most configuration files are a few KiB: the first read of a file asks for this much,
// which takes nearly all of them whole in one call.
constexpr qsizetype firstReadSize = 16 * 1024;

/*
 * Whether the first bytes of a file may be read before its kind is known. Reading a
 * directory or a FIFO fails (EISDIR, ESPIPE) and takes nothing from it, but reading a
 * device, or a file of /proc or /sys, can have effects of its own (the data of a serial
 * line or a tape, the kernel's log, the I/O ports for root), which looking at its kind
 * first avoids. A path without links reaches such a file only in /dev, /proc or /sys:
 * anywhere else a device was made by someone privileged (mknod() needs the right, and
 * file systems users mount themselves ignore devices), and a link, which anyone can
 * plant, may lead anywhere: those are looked at first.
 */
bool mayReadBeforeLooking(const QString &path, bool linkFree)
{
    if (!linkFree) {
        return false;
    }
    for (const QLatin1String dir : {QLatin1String("/dev/"), QLatin1String("/proc/"), QLatin1String("/sys/")}) {
        if (path.startsWith(dir)) {
            return false;
        }
    }
    return true;
}

// The look at an open file: its state in st, or false with a warning.
bool statOpenFile(int fd, const QString &path, struct stat *st)
{
    if (readsys::fstat(fd, st) != 0) {
        const int error = errno;
        qCWarning(OFW_CONFIG_CORE) << "Not reading" << path << ":" << qt_error_string(error);
        errno = error;
        return false;
    }
    return true;
}

// Only regular files are read; anything else but a directory (which simply is no file
// of that name) is worth a warning.
bool isReadableKind(const QString &path, const struct stat &st)
{
    if (S_ISREG(st.st_mode)) {
        return true;
    }
    if (!S_ISDIR(st.st_mode)) {
        qCWarning(OFW_CONFIG_CORE) << "Not reading" << path << ": it is not a regular file";
    }
    return false;
}

// Looks at the file, then reads it: the order for anything that may not be a file.
OrvoConfigIniBackend::OpenResult lookThenRead(int fd, const QString &path, QByteArray *content)
{
    struct stat st;
    if (!statOpenFile(fd, path, &st) || !isReadableKind(path, st)) {
        return OrvoConfigIniBackend::OpenFailed;
    }
    return readConsistently(fd, st, content) ? OrvoConfigIniBackend::OpenDone : OrvoConfigIniBackend::OpenFailed;
}

/*
 * Reads the file, then looks at it: one read and one look for a file that has not
 * changed for a while. The content is the file at one moment when the look finds a
 * regular file of just the bytes read, whose times are older than the tick the read
 * began in by more than settledNs: a write or a cut made during the read, or begun
 * shortly before it, would have given it a later time. (A write begun earlier and still
 * going on leaves no trace in the times; the look before the read that this one saves
 * would not have seen it either.) Anything else is read again as readConsistently()
 * reads, from the state that look found.
 */
OrvoConfigIniBackend::OpenResult readThenLook(int fd, const QString &path, QByteArray *content)
{
    struct timespec tick;
    ::clock_gettime(CLOCK_REALTIME_COARSE, &tick);
    const qint64 settledBefore = OrvoConfigIniBackend::nanoseconds(tick) - OrvoConfigIniBackend::settledNs;
    const int previousError = errno;
    // On the stack: the content gets an array of its own size, and the heap sees no
    // large block come and go for each file.
    char first[firstReadSize];
    ssize_t n;
    do {
        n = readsys::pread(fd, first, sizeof(first), 0);
    } while (n < 0 && errno == EINTR);
    const int readError = errno;
    struct stat st;
    if (!statOpenFile(fd, path, &st)) {
        return OrvoConfigIniBackend::OpenFailed;
    }
    if (!isReadableKind(path, st)) {
        // As if it had not been read: what it said (EISDIR, ESPIPE) is no reason to give.
        errno = previousError;
        return OrvoConfigIniBackend::OpenFailed;
    }
    if (n < 0) {
        errno = readError;
        return OrvoConfigIniBackend::OpenFailed;
    }
    *content = QByteArray(first, qsizetype(n));
    if (qint64(st.st_size) == qint64(n) && OrvoConfigIniBackend::nanoseconds(st.st_mtim) < settledBefore
        && OrvoConfigIniBackend::nanoseconds(st.st_ctim) < settledBefore) {
        return OrvoConfigIniBackend::OpenDone;
    }
    return readConsistently(fd, st, content) ? OrvoConfigIniBackend::OpenDone : OrvoConfigIniBackend::OpenFailed;
}
}

OrvoConfigIniBackend::OpenResult OrvoConfigIniBackend::readRegularFile(const QString &path, QByteArray *content, Links links)
{
    // Without blocking: a FIFO standing at the path must not hang the reader.
    constexpr int flags = O_RDONLY | O_NONBLOCK;
    int fd = -1;
    bool linkFree = false;
    if (links == Links::Refuse) {
        const LinkFreeOpen opened = openWithoutLinks(path, flags, &fd);
        if (opened == LinkFreeOpen::NotTried) {
            return OpenThroughLink;
        }
        linkFree = opened == LinkFreeOpen::Opened;
    } else {
        fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    }
    readsys::traced(OrvoIoFaults::ReadCall::Open);
    if (fd < 0) {
        // A dangling symbolic link is a missing file, not an unreadable one.
        if (errno == ENOENT || errno == ENOTDIR) {
            return OpenMissing;
        }
        if (errno == ENXIO) {
            qCWarning(OFW_CONFIG_CORE) << "Not reading" << path << ": it is not a regular file";
        }
        return OpenFailed;
    }
    const OpenResult result = mayReadBeforeLooking(path, linkFree) ? readThenLook(fd, path, content) : lookThenRead(fd, path, content);
    const int error = errno;
    readsys::close(fd);
    // The parsed entries share the buffer: no room for a larger content (of a file that
    // shrank while it was read) stays with them.
    if (result == OpenDone && content->size() < content->capacity() && content->size() <= firstReadSize) {
        content->squeeze();
    }
    errno = error;
    return result;
}

// Directories ---------------------------------------------------------------------

// Directories made for configuration files are private to their user: group and others
// learn nothing from them, whatever the umask says.
bool OrvoConfigIniBackend::makePrivatePath(const QString &dir, QStringList *created)
{
    if (dir.isEmpty()) {
        return false;
    }
    struct stat st;
    if (::stat(QFile::encodeName(dir).constData(), &st) == 0) {
        return S_ISDIR(st.st_mode);
    }
    const QString parent = QFileInfo(dir).absolutePath();
    if (parent != dir && !makePrivatePath(parent, created)) {
        return false;
    }
    if (::mkdir(QFile::encodeName(dir).constData(), 0700) == 0) {
        if (created) {
            created->prepend(dir);
        }
        return true;
    }
    return errno == EEXIST;
}

// Replacing a file ------------------------------------------------------------------

namespace
{
// Temporary files of saves are named after their file, so that a later save of the
// same file finds the ones left by a writer that was killed.
const char temporaryMarker[] = ".orvo-save-";

QString temporaryPrefix(const QString &path)
{
    return QFileInfo(path).fileName() + QLatin1String(temporaryMarker);
}

// Creates the temporary file beside path, private to its creator, and locks it (flock)
// for as long as it is open: an unlocked one belongs to a writer that is gone.
int createTemporaryFile(const QString &path, QByteArray *name)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QByteArray suffix = QByteArray::number(QRandomGenerator::global()->generate64() & 0xffffffffffULL, 36);
        *name = QFile::encodeName(path) + temporaryMarker + suffix;
        const int fd = sys::open(name->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW, 0600);
        if (fd >= 0) {
            ::flock(fd, LOCK_EX | LOCK_NB);
            return fd;
        }
        if (errno != EEXIST) {
            return -1;
        }
    }
    return -1;
}
}

void OrvoConfigIniBackend::removeAbandonedTemporaryFiles(const QString &path)
{
    const QString dirPath = QFileInfo(path).absolutePath();
    const QByteArray prefix = QFile::encodeName(temporaryPrefix(path));
    DIR *dir = ::opendir(QFile::encodeName(dirPath).constData());
    if (!dir) {
        return;
    }
    const int dirFd = ::dirfd(dir);
    while (const struct dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, prefix.constData(), size_t(prefix.size())) != 0) {
            continue;
        }
        const int fd = ::openat(dirFd, entry->d_name, O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
        if (fd < 0) {
            continue;
        }
        struct stat opened;
        struct stat named;
        // Free of its writer's flock, still a regular file under that name: left behind.
        if (::fstat(fd, &opened) == 0 && S_ISREG(opened.st_mode) && ::flock(fd, LOCK_EX | LOCK_NB) == 0
            && ::fstatat(dirFd, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 && named.st_ino == opened.st_ino && named.st_dev == opened.st_dev) {
            if (::unlinkat(dirFd, entry->d_name, 0) == 0) {
                qCInfo(OFW_CONFIG_CORE) << "Removed the temporary file of an interrupted save:"
                                        << dirPath + QLatin1Char('/') + QFile::decodeName(entry->d_name);
            }
        }
        ::close(fd);
    }
    ::closedir(dir);
}

namespace
{
// Returns 0, or the errno of the failure.
int syncDirectory(const QString &dir)
{
    const int fd = sys::open(QFile::encodeName(dir).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return errno;
    }
    const int error = sys::fsyncDirectory(fd) == 0 ? 0 : errno;
    ::close(fd);
    return error;
}

/*
 * A rename is a change of the directory, not of the file: until the directory is synced,
 * a power cut can bring back the old name, or no name at all for a file the save
 * created, after the save said it was done. Each directory the save created is itself a
 * new name in its parent. The removal of leftovers of killed saves needs no sync: should
 * it be lost, the next save removes them again.
 */
int syncNames(const QString &path, const QStringList &newDirectories)
{
    int error = syncDirectory(QFileInfo(path).absolutePath());
    for (const QString &dir : newDirectories) {
        const int next = syncDirectory(QFileInfo(dir).absolutePath());
        error = error != 0 ? error : next;
    }
    return error;
}
}

OrvoConfigIniBackend::ReplaceResult OrvoConfigIniBackend::replaceFile(const QString &path, const QByteArray &content, const FileOwner &owner,
                                                                      const QStringList &newDirectories, FileStamp *written)
{
    const FileSizeSignalBlocker blocker;
    QByteArray temporary;
    const int fd = createTemporaryFile(path, &temporary);
    if (fd < 0) {
        // errno stays for the caller's message.
        return errno == EACCES || errno == EPERM || errno == EROFS ? NoTemporaryFile : CreateFailed;
    }
    // The new file takes the old one's owner before it gets its mode, so that it is at no
    // moment someone else's file with this mode, nor a file of this mode readable by more.
    if (owner.foreign && ::fchown(fd, owner.uid, owner.gid) != 0) {
        // Only root may give a file away: another user's file that this user may write
        // keeps its owner only when rewritten in place.
        ::close(fd);
        ::unlink(temporary.constData());
        errno = EPERM;
        return NoTemporaryFile;
    }
    bool ok = sys::writeAll(fd, content);
    ok = ok && ::fchmod(fd, owner.mode) == 0;
    // The data, and the size that says how much of it there is. The mode and owner are
    // synced as well only where they differ from what the file was created with (0600,
    // ours): lost, they would lock the owner or other readers out of the file.
    const bool createdAttributes = !owner.foreign && owner.mode == 0600;
    ok = ok && (createdAttributes ? sys::fdatasync(fd) : sys::fsync(fd)) == 0;
    // Renamed while still open, so that its flock marks it as in use until it has its
    // name (a save that takes no lock may be clearing leftovers meanwhile).
    ok = ok && sys::rename(temporary.constData(), QFile::encodeName(path).constData()) == 0;
    if (!ok) {
        ::unlink(temporary.constData());
        sys::close(fd);
        return ReplaceFailed;
    }
    struct stat st;
    if (written) {
        *written = ::fstat(fd, &st) == 0 ? fileStamp(st) : FileStamp();
    }
    // The data is on disk (the sync said so) and has its name: what close() says cannot
    // undo that.
    sys::close(fd);
    if (const int error = syncNames(path, newDirectories); error != 0) {
        // Reporting a failure would make the caller save again what every reader already
        // sees; the only thing in doubt is whether it survives a power cut.
        qCWarning(OFW_CONFIG_CORE) << "Couldn't sync the directory of" << path << "after saving it:" << QString::fromLocal8Bit(std::strerror(error))
                                   << "; the save may be lost on a power cut";
    }
    return Replaced;
}

// The journaled in-place rewrite ------------------------------------------------------

/*
 * Where no temporary file can be made (a writable file in a directory the user may not
 * write), the file is rewritten in place; a kill in the middle must not leave a mix of
 * two contents. Before anything of the old content is overwritten, the new content goes
 * behind it as a journal of comment lines, closed by a trailer line with its length and
 * checksum, and is flushed to disk:
 *
 *     <old content>\n<filler>\n#<line 1>\n#<line 2>...\n#orvo-journal <offset> <size> <hash>\n
 *
 * Then the new content is written over the start of the file, and the file is cut to the
 * length of the new content, which drops the journal in one step. A reader (this library)
 * that finds a complete journal at the end of a file reads the journal instead of the
 * rest; an incomplete one (killed while it was written) is only comments after the old
 * content. So the file reads as the old content until the journal is complete, and as
 * the new content from then on. The filler makes the journal start after the end of the
 * new content, so that writing the new content never touches it.
 */
namespace
{
const char journalTag[] = "#orvo-journal ";

quint64 journalHash(QByteArrayView data)
{
    quint64 h = 0xcbf29ce484222325ULL;
    for (const char c : data) {
        h = (h ^ uchar(c)) * 0x100000001b3ULL;
    }
    return h;
}

QByteArray journalFor(qsizetype oldSize, const QByteArray &content)
{
    QByteArray tail = "\n" + QByteArray(qMax<qsizetype>(0, content.size() - oldSize), '#') + "\n";
    const qsizetype offset = oldSize + tail.size();
    tail.reserve(tail.size() + content.size() + content.count('\n') + 64);
    qsizetype from = 0;
    while (from < content.size()) {
        qsizetype nl = content.indexOf('\n', from);
        nl = nl < 0 ? content.size() : nl + 1;
        tail.append('#').append(content.constData() + from, nl - from);
        from = nl;
    }
    if (!tail.endsWith('\n')) {
        tail.append('\n');
    }
    tail.append(journalTag)
        .append(QByteArray::number(offset))
        .append(' ')
        .append(QByteArray::number(content.size()))
        .append(' ')
        .append(QByteArray::number(journalHash(content), 16))
        .append('\n');
    return tail;
}

// Puts the old content back after a failed rewrite (or leaves the journal, which still
// reads as the new content, when even that fails).
bool restoreContent(int fd, const QByteArray &previous)
{
    return sys::writeAll(fd, previous, 0) && sys::ftruncate(fd, off_t(previous.size())) == 0 && sys::fdatasync(fd) == 0;
}
}

bool OrvoConfigIniBackend::recoverJournal(QByteArray &buffer)
{
    if (!buffer.endsWith('\n')) {
        return false;
    }
    const qsizetype lineStart = buffer.lastIndexOf('\n', buffer.size() - 2) + 1;
    const QByteArrayView trailer = QByteArrayView(buffer).sliced(lineStart, buffer.size() - 1 - lineStart);
    if (!trailer.startsWith(QByteArrayView(journalTag))) {
        return false;
    }
    const QList<QByteArray> fields = trailer.sliced(qsizetype(sizeof(journalTag)) - 1).toByteArray().split(' ');
    bool ok1 = false;
    bool ok2 = false;
    bool ok3 = false;
    if (fields.size() != 3) {
        return false;
    }
    const qsizetype offset = fields.at(0).toLongLong(&ok1);
    const qsizetype size = fields.at(1).toLongLong(&ok2);
    const quint64 hash = fields.at(2).toULongLong(&ok3, 16);
    if (!ok1 || !ok2 || !ok3 || offset < 0 || offset > lineStart || size < 0) {
        return false;
    }
    QByteArray content;
    content.reserve(size);
    qsizetype from = offset;
    while (from < lineStart) {
        if (buffer.at(from) != '#') {
            return false;
        }
        const qsizetype nl = buffer.indexOf('\n', from);
        content.append(buffer.constData() + from + 1, nl + 1 - from - 1);
        from = nl + 1;
    }
    if (content.size() < size) {
        return false;
    }
    content.truncate(size);
    if (journalHash(content) != hash) {
        return false;
    }
    buffer = content;
    return true;
}

bool OrvoConfigIniBackend::replaceContentInPlace(const QString &path, const QByteArray &content)
{
    const FileSizeSignalBlocker blocker;
    const int fd = sys::open(QFile::encodeName(path).constData(), O_RDWR | O_NOFOLLOW | O_NONBLOCK);
    if (fd < 0) {
        return false;
    }
    struct stat st;
    QByteArray previous;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !readAllAt(fd, &previous)) {
        sys::close(fd);
        return false;
    }
    bool ok;
    if (content.isEmpty()) {
        // Cutting a file to nothing is one step.
        ok = sys::ftruncate(fd, 0) == 0 && sys::fdatasync(fd) == 0;
        if (!ok) {
            restoreContent(fd, previous);
        }
    } else {
        const QByteArray journal = journalFor(previous.size(), content);
        const off_t oldSize = off_t(previous.size());
        const int reserved = sys::fallocate(fd, oldSize, off_t(journal.size()));
        ok = reserved == 0 || errno == EOPNOTSUPP || errno == ENOSYS;
        ok = ok && sys::writeAll(fd, journal, oldSize) && sys::fdatasync(fd) == 0;
        if (!ok) {
            // Only the comments behind the old content were written: cut them off.
            if (sys::ftruncate(fd, oldSize) != 0) {
                qCWarning(OFW_CONFIG_CORE) << "Couldn't restore the size of" << path;
            }
        } else {
            ok = sys::writeAll(fd, content, 0) && sys::ftruncate(fd, off_t(content.size())) == 0 && sys::fdatasync(fd) == 0;
            if (!ok && !restoreContent(fd, previous)) {
                qCWarning(OFW_CONFIG_CORE) << "Couldn't restore the previous content of" << path;
            }
        }
    }
    // Once fdatasync() succeeded the data is on disk; what close() says after that
    // cannot undo it, and reporting a failure would hide a save that happened.
    sys::close(fd);
    return ok;
}
