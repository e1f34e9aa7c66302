// The file operations of the INI backend on Unix: the lock file and in-place rewriting.
#include "orvoconfigini_p.h"

#include "orvoconfig_core_log_p.h"
#include "orvocontenturl_p.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

// Locking ------------------------------------------------------------------------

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
// How long one attempt to take the lock may wait before we look for an abandoned lock
// file; QLockFile retries (and removes stale lock files) within each attempt.
constexpr int lockAttemptMs = 500;
// A lock file that is still empty this long after it was created was abandoned.
constexpr qint64 abandonedLockAgeMs = 1000;

/*
 * QLockFile creates its lock file, takes a native lock (flock) on it and then writes the
 * owner's process id into it. A writer killed between creating the file and writing the
 * id leaves an empty file that names no owner: QLockFile only takes such a file for
 * stale once it is older than its stale time (30 s), and every save of the file waits
 * that long. Nobody holds such a file when its native lock is free, and a live owner
 * fills it in right after creating it; so an empty, unlocked lock file that is older
 * than a second is removed here. Lock files with content are left to QLockFile.
 */
bool removeAbandonedLockFile(const QString &name)
{
    const QByteArray native = QFile::encodeName(name);
    struct stat before;
    // Looking first without opening: opening and closing a file that another thread of
    // this process holds would drop that thread's fcntl() lock.
    if (::stat(native.constData(), &before) != 0 || !S_ISREG(before.st_mode) || before.st_size != 0) {
        return false;
    }
    struct timespec now;
    ::clock_gettime(CLOCK_REALTIME, &now);
    const qint64 ageMs = (qint64(now.tv_sec) - qint64(before.st_mtim.tv_sec)) * 1000 + (now.tv_nsec - before.st_mtim.tv_nsec) / 1000000;
    if (ageMs < abandonedLockAgeMs) {
        return false;
    }
    const int fd = ::open(native.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false;
    }
    bool removed = false;
    struct stat opened;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &opened) == 0 && opened.st_dev == before.st_dev && opened.st_ino == before.st_ino
        && opened.st_size == 0) {
        struct stat named;
        // Still the same file under that name: only then is it ours to remove.
        if (::stat(native.constData(), &named) == 0 && named.st_dev == opened.st_dev && named.st_ino == opened.st_ino) {
            removed = ::unlink(native.constData()) == 0;
        }
    }
    ::close(fd);
    if (removed) {
        qCInfo(OFW_CONFIG_CORE) << "Removed the abandoned lock file" << name;
    }
    return removed;
}
}

namespace
{
/*
 * QLockFile creates its file with the umask's permissions (0644, or 0666 with a umask
 * of 0), next to a configuration file that may be private. The lock file is made no
 * more open to the group and to others than the file it guards (0600 for a file that
 * does not exist yet, 0644 below /etc/xdg/); the owner keeps read and write access.
 */
void restrictLockFile(const QString &lockName, const QString &path)
{
    mode_t allowed;
    struct stat file;
    if (::stat(QFile::encodeName(path).constData(), &file) == 0) {
        allowed = (file.st_mode & 0066) | 0600;
    } else {
        allowed = path.startsWith(QLatin1String("/etc/xdg/")) ? 0644 : 0600;
    }
    const QByteArray native = QFile::encodeName(lockName);
    struct stat lock;
    if (::stat(native.constData(), &lock) == 0 && (lock.st_mode & 0777 & ~allowed) != 0) {
        ::chmod(native.constData(), lock.st_mode & 0777 & allowed);
    }
}
}

bool OrvoConfigIniBackend::acquireLock()
{
    m_mutex.lock();
    if (!m_lockFile) {
        const QString name = lockFileName(m_path);
        QDir().mkpath(QFileInfo(name).absolutePath());
        m_lockFile = std::make_unique<QLockFile>(name);
    }
    // Waits until the lock is obtained, as QLockFile::lock() does (with its stale-lock
    // handling), but also clears lock files abandoned before their owner could fill them in.
    while (!m_lockFile->tryLock(lockAttemptMs)) {
        if (m_lockFile->error() != QLockFile::LockFailedError) {
            m_lockFile.reset();
            m_mutex.unlock();
            return false;
        }
        removeAbandonedLockFile(m_lockFile->fileName());
    }
    restrictLockFile(m_lockFile->fileName(), fileSystemPath(m_path));
    m_mutexHeld = true;
    return true;
}

void OrvoConfigIniBackend::releaseLock()
{
    if (!m_mutexHeld) {
        // Nothing held: unlocking a mutex this thread does not own would be undefined.
        return;
    }
    if (m_lockFile) {
        m_lockFile->unlock();
        m_lockFile.reset();
    }
    m_mutexHeld = false;
    m_mutex.unlock();
}

bool OrvoConfigIniBackend::holdsLock() const
{
    return m_lockFile && m_lockFile->isLocked();
}

namespace
{
bool writeAllAt(int fd, const QByteArray &data)
{
    qsizetype done = 0;
    while (done < data.size()) {
        const ssize_t n = ::pwrite(fd, data.constData() + done, size_t(data.size() - done), off_t(done));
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

bool holdsExactly(int fd, const QByteArray &data)
{
    struct stat st;
    if (::fstat(fd, &st) != 0 || st.st_size != off_t(data.size())) {
        return false;
    }
    QByteArray back(data.size(), Qt::Uninitialized);
    qsizetype done = 0;
    while (done < back.size()) {
        const ssize_t n = ::pread(fd, back.data() + done, size_t(back.size() - done), off_t(done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += n;
    }
    return back == data;
}
}

/*
 * Replaces the content of an existing file without replacing the file (its owner,
 * permissions and links stay). This is never atomic, but it never leaves a half-written
 * file behind when it fails: room for the new content is reserved before anything is
 * written, so a full disk (or a file size limit) fails with the file untouched; the
 * content is then written in one piece, cut to its length, flushed, read back and
 * compared; after any failure the previous content is put back, which never needs more
 * room than the file already had.
 */
bool OrvoConfigIniBackend::replaceContentInPlace(const QString &path, const QByteArray &content)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::Unbuffered)) {
        return false;
    }
    const QByteArray previous = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        return false;
    }
    const int fd = file.handle();
#ifdef Q_OS_LINUX
    if (content.size() > previous.size() && ::fallocate(fd, 0, 0, off_t(content.size())) != 0 && errno != EOPNOTSUPP && errno != ENOSYS) {
        // No room: nothing was written. Undo a reservation that was partly made.
        if (::ftruncate(fd, off_t(previous.size())) != 0) {
            qCWarning(OFW_CONFIG_CORE) << "Couldn't restore the size of" << path;
        }
        return false;
    }
#endif
    if (writeAllAt(fd, content) && ::ftruncate(fd, off_t(content.size())) == 0 && ::fdatasync(fd) == 0 && holdsExactly(fd, content)) {
        return true;
    }
    const bool restored = writeAllAt(fd, previous) && ::ftruncate(fd, off_t(previous.size())) == 0 && ::fdatasync(fd) == 0 && holdsExactly(fd, previous);
    if (!restored) {
        qCWarning(OFW_CONFIG_CORE) << "Couldn't restore the previous content of" << path;
    }
    return false;
}
