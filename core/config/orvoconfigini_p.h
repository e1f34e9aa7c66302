// SPDX-FileCopyrightText: 2026 The Orvo developers
// SPDX-License-Identifier: LGPL-2.1-or-later
#ifndef ORVOCONFIGINI_P_H
#define ORVOCONFIGINI_P_H

#include <QByteArray>
#include <QByteArrayView>
#include <QMutex>
#include <QSharedData>
#include <QString>

#include <QStringList>

#include <sys/stat.h>
#include <sys/types.h>
#include <time.h>

#include <memory>
#include <vector>

#include "orvoconfigbase.h"
#include "orvoconfigcore_autotest_p.h"
#include "orvoentrymap_p.h"

// Set by an application to ignore every "[$i]" lock in the files it reads.
extern OFW6CONFIGCORE_EXPORT bool orvo_kiosk_exception;

/*
 * The backend of one INI configuration file: its path, its lock, parsing it into an
 * entry map, and rewriting it with the changes of a config object.
 *
 * Held through QExplicitlySharedDataPointer; the reference count is QSharedData's.
 */
class OFW_AUTOTEST_EXPORT OrvoConfigIniBackend : public QSharedData
{
public:
    enum ReadFlag : unsigned {
        ReadNone = 0x0,
        ReadAsGlobal = 0x1,
        ReadAsDefaults = 0x2,
        AllowExpansion = 0x4,
    };
    Q_DECLARE_FLAGS(ReadFlags, ReadFlag)

    // Why a file is read: to load it into a config, or under the lock of a save, to
    // merge the dirty entries into what is on disk (then every locale is kept).
    enum ReadPurpose {
        ReadToLoad,
        ReadForMerge,
    };

    // Which layer of a config a write saves: its own file's entries, or those of the
    // user's global file.
    enum class Layer {
        Own,
        Global,
    };

    enum ReadResult {
        ReadOk = 0,
        ReadImmutable = 1,
        ReadOpenError = 2,
    };

    enum StringType {
        GroupText = 0,
        KeyText = 1,
        ValueText = 2,
    };

    OrvoConfigIniBackend();
    ~OrvoConfigIniBackend();
    OrvoConfigIniBackend(const OrvoConfigIniBackend &) = delete;
    OrvoConfigIniBackend &operator=(const OrvoConfigIniBackend &) = delete;

    // requested: the name the caller was given, when path is already resolved from it;
    // its links are checked as well as those of path.
    void assignPath(const QString &path, const QString &requested = QString());
    QString path() const
    {
        return m_path;
    }
    bool canWrite() const;
    OrvoConfigBase::AccessLevel accessLevel() const;
    // Creates the directory of the file with its missing parents; a save that then
    // replaces the file also syncs the directories it created.
    bool createDirectory();

    bool acquireLock();
    // The longest a save waits for the lock (10 s), for the whole process.
    static void setLockWaitLimit(int milliseconds);
    void releaseLock();
    bool holdsLock() const;

    ReadResult parseFile(const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, ReadPurpose purpose);
    // How often this thread parsed a file under the lock of a save to merge into it.
    static int mergeParses();
    // The largest file whose map the merge base keeps (see MergeBase); for tests.
    static qsizetype mergeMapSizeLimit();
    static void setMergeMapSizeLimit(qsizetype bytes);
    // Whether the next save may take the write map of the last one for the file without
    // reading it, should the file still have the stamp that save gave it.
    bool keepsMergeBase() const;
    // For a file that this backend only reads: when path leads to its file without a
    // link, and so is its own resolved path, takes it as the path, reads it as
    // parseFile(..., ReadToLoad) would and returns true. Returns false, having read and
    // assigned nothing, when the path leads through a link (then assignPath() resolves it).
    bool parseLinkFreeFile(const QString &path, const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, ReadResult *result);
    bool writeFile(const QByteArray &locale, OrvoEntryMap &map, Layer layer);
    // The same with the entries to save gathered beforehand by pendingEntries().
    bool writeFile(const QByteArray &locale, OrvoEntryMap &map, const std::vector<OrvoEntryMap::iterator> &pending, Layer layer);
    // What a write of a file saves: the dirty entries of its layer (the global files' or
    // the own file's), never those of the default layer; in map order.
    static std::vector<OrvoEntryMap::iterator> pendingEntries(OrvoEntryMap &map, Layer layer);
    // Whether a write of the file of the entry's layer saves the entry.
    static bool isPending(const OrvoEntryMap::value_type &entry)
    {
        return entry.second.dirty && !entry.first.isDefault && !entry.first.key.isNull();
    }

    QString unwritableMessage() const;

    // Escaping and unescaping of group name segments, keys and values.
    static QByteArray escapeText(QByteArrayView text, StringType type);
    // Decodes the escapes of buffer[start, end) in place; afterwards [start, end) is the
    // decoded text (surrounding whitespace trimmed, shorter where escapes were). Texts
    // without a backslash are left exactly as they are.
    static void unescapeText(char *buffer, qsizetype &start, qsizetype &end, const QString &file, int line);
    static QString warningPrefix(const QString &file, int line);

    // Where the lines of each group stand in a text writeGroupedEntries() made, in the
    // order written: from the header ("<default>", which has none, from its first line)
    // to the end of the group's last line, without the empty line before the next header.
    struct GroupSpan {
        QString group;
        qsizetype begin = 0;
        qsizetype end = 0;
    };
    using GroupIndex = std::vector<GroupSpan>;
    // Writes the entries of map in file layout to out; with index, records where each
    // group went.
    static void writeGroupedEntries(QByteArray &out, const QByteArray &locale, const OrvoEntryMap &map, GroupIndex *index = nullptr);
    // Writes what writeGroupedEntries() writes for a map that holds the groups of content
    // (as index lays them out) with those of touched in their place: the lines of the
    // groups touched does not hold are copied from content. touched holds whole groups,
    // each with its marker entry.
    static void spliceGroupedEntries(QByteArray &out, const QByteArray &locale, const QByteArray &content, const GroupIndex &index,
                                     const OrvoEntryMap &touched, GroupIndex *newIndex);

    // What tells one state of a file from another without reading it: identity, size,
    // and the modification and status-change times to the nanosecond. A file replaced,
    // rewritten, removed or touched gets another stamp, even within one clock tick of
    // the modification time (the status-change time moves on every write and rename).
    struct FileStamp {
        bool exists = false;
        quint64 device = 0;
        quint64 inode = 0;
        qint64 size = 0;
        qint64 modifiedNs = 0;
        qint64 changedNs = 0;
        friend bool operator==(const FileStamp &a, const FileStamp &b)
        {
            return a.exists == b.exists && a.device == b.device && a.inode == b.inode && a.size == b.size && a.modifiedNs == b.modifiedNs
                && a.changedNs == b.changedNs;
        }
        friend bool operator!=(const FileStamp &a, const FileStamp &b)
        {
            return !(a == b);
        }
    };
    // The stamp of the file at path (following links); a missing file has the empty stamp.
    static FileStamp fileStamp(const QString &path);
    // The same for a path in the system's encoding (a content URL is no such path).
    static FileStamp fileStamp(const char *nativePath);
    // The same from what stat() told.
    static FileStamp fileStamp(const struct stat &st);
    // A time as nanoseconds since the epoch of its clock.
    static qint64 nanoseconds(const struct timespec &t)
    {
        return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
    }
    // How long after its last change a file or directory may still change again without
    // its times showing it. A change stamps it with the coarse clock, cut to the file
    // system's resolution: nanoseconds on most, whole seconds on ext4 with small inodes,
    // two seconds on FAT. So a change made during a read carries a time less than this
    // before the tick the read began in, never more (unless the clock is set back by more
    // meanwhile): one look after the read of a file whose times are older tells that
    // nothing changed it during the read.
    static constexpr qint64 settledNs = 2'000'000'000;

    // The lock file used for path: path + ".lock", or for an Android document URL a
    // file in the cache location.
    static QString lockFileName(const QString &path);

    // Rewrites the existing file at path with content without replacing the file (owner,
    // permissions and links stay); on failure, and when killed, the file keeps its
    // previous content (see recoverJournal()).
    static bool replaceContentInPlace(const QString &path, const QByteArray &content);
    // A buffer that ends in the journal of an interrupted in-place rewrite becomes the
    // content the rewrite was writing; returns whether it did.
    static bool recoverJournal(QByteArray &buffer);

    // Owner and mode a replacement file takes.
    struct FileOwner {
        mode_t mode = 0600;
        bool foreign = false; // give the file to uid and gid
        uid_t uid = 0;
        gid_t gid = 0;
    };
    enum ReplaceResult {
        Replaced,
        ReplaceFailed,
        NoTemporaryFile, // the directory takes no new file (or the owner cannot be kept)
        CreateFailed, // no temporary file for another reason (errno says which)
    };
    // Writes content to a temporary file beside path and renames it over path, so that
    // the file holds either its old or its new content at every moment. Replaced means
    // the new content is durable: its data and its name are synced (the name through the
    // directory, and through the parents of newDirectories, the directories the save
    // created). A failed sync of a directory after the rename only warns: the new
    // content is in place, and every reader already sees it.
    // written, when given, receives the stamp of the new file.
    static ReplaceResult replaceFile(const QString &path, const QByteArray &content, const FileOwner &owner,
                                     const QStringList &newDirectories = QStringList(), FileStamp *written = nullptr);
    // Removes the temporary files of saves of path whose writers are gone.
    static void removeAbandonedTemporaryFiles(const QString &path);

    enum OpenResult {
        OpenDone,
        OpenMissing,
        OpenFailed, // unreadable, or not a regular file (FIFO, device, socket, directory)
        OpenThroughLink, // with Links::Refuse: the path leads through a link, or the system cannot tell
    };
    enum class Links {
        Follow,
        Refuse,
    };
    // Reads a regular file whole, without blocking on anything else found at path.
    static OpenResult readRegularFile(const QString &path, QByteArray *content, Links links = Links::Follow);
    // Tells the debug log what came of a read of path: missing, unreadable (with the
    // reason in error, when there is one), or read, with its size and whether it locks
    // with "[$i]".
    static void debugRead(const QString &path, ReadFlags flags, ReadPurpose purpose, OpenResult opened, int error = 0, qsizetype size = 0,
                          ReadResult result = ReadOk);
    // The first link on the way to path owned by neither the current user nor root.
    static QString untrustedLinkIn(const QString &path);

    // What one look at a path tells about the links on its way.
    enum class PathLinks {
        None, // the path leads to its file without a symbolic link (so it is its canonical path)
        NoneBeforeMissing, // a part is missing, and no link comes before it
        Unknown, // a link on the way, or the system cannot tell
    };
    static PathLinks linksOnPath(const QString &path);
    // What an open that refuses links can say about a path.
    enum class LinkFreeOpen {
        Opened, // the descriptor
        Failed, // errno tells why; no link came before the part that failed
        NotTried, // a link on the way, a path not in its plain form, or no such open here
    };
    // Opens path (with flags and O_CLOEXEC) when no symbolic link is on the way to it.
    static LinkFreeOpen openWithoutLinks(const QString &path, int flags, int *fd);
    // Whether path names a Qt resource (":/..."), read through QFile and never written.
    static bool isResourcePath(const QString &path);
    // Whether path is absolute and in the form QDir::cleanPath() gives it: no empty, "."
    // or ".." part, no trailing "/".
    static bool isPlainAbsolutePath(const QString &path);
    // Creates dir and its missing parents, each with mode 0700; created, when given,
    // receives the directories made, the deepest first.
    static bool makePrivatePath(const QString &dir, QStringList *created = nullptr);

    // The file as the system reads it: a document URL maps to its local stand-in.
    static QString fileSystemPath(const QString &path);

private:
    // Writes the file with the pending entries merged in; changes no entry of map.
    bool writeMerged(const QByteArray &locale, const OrvoEntryMap &map, const std::vector<OrvoEntryMap::iterator> &pending, Layer layer);
    // The one place that decides what a successful write leaves of its entries.
    static void settleSaved(const std::vector<OrvoEntryMap::iterator> &pending);
    // Replaces the file with content (atomically where a temporary file can be made).
    // found: the file as it was before (from stat()), or null when it does not exist.
    // written receives the stamp of the new file when it was replaced atomically.
    bool saveContent(const QString &diskPath, const QByteArray &content, const struct stat *found, FileStamp *written);
    // The write map of the last save through this backend: what the file holds, as a
    // merge would read it back, for as long as the file keeps the stamp it had after that
    // save (see writeMerged()).
    struct MergeBase {
        FileStamp stamp;
        QByteArray locale;
        Layer layer = Layer::Own;
        // Whether "[$i]" was ignored when the map was read (see orvo_kiosk_exception).
        bool kioskException = false;
        // What the file holds, as a map (files up to mergeMapSizeLimit()) or, for larger
        // ones, as the bytes that save wrote and where each group stands in them; only
        // the groups a save changes are then parsed again.
        OrvoEntryMap map;
        GroupIndex index;
        // The bytes that save wrote.
        QByteArray content;
        // Whether the clock had left the tick of the stamp when the lock was released.
        bool settled = false;
    };
    std::unique_ptr<MergeBase> m_mergeBase;
    // The lines of the groups of base.content that the pending entries belong to.
    static QByteArray touchedGroupLines(const MergeBase &base, const std::vector<OrvoEntryMap::iterator> &pending);
    // Keeps the write map of the save just made only once the clock has left the tick of
    // its stamp (called as the lock is released).
    void settleMergeBase();
    // The directories createDirectory() made, until a save syncs them.
    QStringList m_newDirectories;
    ReadResult parseResource(const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, ReadPurpose purpose);
    ReadResult
    parseBuffer(QByteArray &buffer, const QString &fileName, const QByteArray &locale, OrvoEntryMap &map, ReadFlags flags, ReadPurpose purpose);

    class LockFile;
    std::unique_ptr<LockFile> m_lockFile;
    QMutex m_mutex;
    bool m_mutexHeld = false;
    // Whether a link on the way to the file may not be followed (warns when so).
    bool refusesLinks() const;
    bool refusesLinksOn(const QString &path) const;

    QString m_path;
    QString m_requestedPath;
};

Q_DECLARE_OPERATORS_FOR_FLAGS(OrvoConfigIniBackend::ReadFlags)

#endif
