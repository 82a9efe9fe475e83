#include "store/StoreFiles.h"

#include "store/OpenFile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

QByteArray nativePath(const QString &path) {
    return QFile::encodeName(path);
}

bool exists(const QString &path) {
    struct stat info;
    return ::lstat(nativePath(path).constData(), &info) == 0;
}

bool writeAll(int fd, const char *bytes, qsizetype size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, bytes, size_t(size));
        if (written < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        bytes += written;
        size -= written;
    }
    return true;
}

// A new file in the same folder as `path`, created 0600 so that its content is never
// readable by others, not even before a chmod.
int createTemporary(const QString &path, QByteArray &temporaryPath) {
    const QFileInfo target(path);
    temporaryPath = nativePath(target.absolutePath() + QLatin1String("/.") + target.fileName() +
                               QLatin1String(".XXXXXX"));
    const int fd = ::mkostemp(temporaryPath.data(), O_CLOEXEC);
    if (fd >= 0)
        ::fchmod(fd, 0600);
    return fd;
}

void syncFolderOf(const QString &path) {
    StoreFiles::syncFolder(QFileInfo(path).absolutePath());
}

// Writes a complete, synced copy of `produce`'s output and moves it into place with
// `place` (rename, or link for a copy that must not replace anything). With `keptOpen`
// the file's descriptor is handed over there instead of being closed (-1 on failure).
// Returns 0, or the errno of the step that failed.
int writeThenPlace(const QString &path,
                   const std::function<bool(const StoreFiles::Sink &)> &produce, bool replace,
                   int *keptOpen = nullptr) {
    if (keptOpen)
        *keptOpen = -1;
    QByteArray temporaryPath;
    const int fd = createTemporary(path, temporaryPath);
    if (fd < 0)
        return errno;
    int error = 0;
    const auto failed = [&error](int fallback) {
        error = errno != 0 ? errno : fallback;
        return false;
    };
    errno = 0;
    const bool written =
        (produce([fd](const char *bytes, qsizetype size) { return writeAll(fd, bytes, size); }) ||
         failed(EIO)) &&
        (::fsync(fd) == 0 || failed(EIO));
    // fsync has already reported any error of the written data; a kept descriptor is
    // closed later, with the payloads that read from it.
    const bool keep = keptOpen && written;
    const bool closed = keep || ::close(fd) == 0 || !written || failed(EIO);
    bool placed = false;
    if (written && closed) {
        const QByteArray target = nativePath(path);
        placed = (replace ? ::rename(temporaryPath.constData(), target.constData()) == 0
                          : ::link(temporaryPath.constData(), target.constData()) == 0) ||
                 failed(EIO);
    }
    if (!placed || !replace)
        ::unlink(temporaryPath.constData());
    if (placed)
        syncFolderOf(path);
    if (keep) {
        if (placed)
            *keptOpen = fd;
        else
            ::close(fd);
    }
    return placed ? 0 : error;
}

} // namespace

QString StoreFiles::prepareDataFolder(const QString &root) {
    const QString dataFolder = QDir(root).filePath(folderName);
    QDir().mkpath(root);
    ::mkdir(nativePath(dataFolder).constData(), 0700);
    makePrivate(dataFolder);
    removeStaleTemporaries(dataFolder);
    migrateLegacyData(QDir(root).filePath(legacyFolderName), dataFolder);
    return dataFolder;
}

void StoreFiles::makePrivate(const QString &folder) {
    // An older version, or the user, may have made the folder readable by others: the
    // clips in it are as private as anything the user copies.
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) == 0 && info.st_uid == ::geteuid() && (info.st_mode & 077) != 0)
        ::fchmod(fd, info.st_mode & 0700);
    ::close(fd);
}

bool StoreFiles::isTemporaryName(const QString &name) {
    // What createTemporary() makes: "." + store file name + "." + six of mkostemp's letters.
    for (const QString &storeName : {historyName, slotsName, slotSetsName, journalName}) {
        const qsizetype prefix = 1 + storeName.size() + 1;
        if (name.size() != prefix + 6 || !name.startsWith(u'.') ||
            !QStringView(name).sliced(1).startsWith(storeName) || name[prefix - 1] != u'.')
            continue;
        const auto isLetterOrDigit = [](QChar c) {
            const char16_t u = c.unicode();
            return (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9');
        };
        const QStringView suffix = QStringView(name).sliced(prefix);
        if (std::all_of(suffix.begin(), suffix.end(), isLetterOrDigit))
            return true;
    }
    return false;
}

void StoreFiles::removeStaleTemporaries(const QString &folder) {
    // Called at start, before this process writes anything and while it is the only
    // writer: every temporary file of ours is then left over from a save that was cut
    // short (a kill or a crash between create and rename), and may be as large as a whole
    // history. Only regular files of this user with exactly our names go.
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    for (const QString &name : QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (!isTemporaryName(name))
            continue;
        const QByteArray native = nativePath(name);
        struct stat info;
        if (::fstatat(fd, native.constData(), &info, AT_SYMLINK_NOFOLLOW) == 0 &&
            S_ISREG(info.st_mode) && info.st_uid == ::geteuid())
            ::unlinkat(fd, native.constData(), 0);
    }
    ::close(fd);
}

void StoreFiles::migrateLegacyData(const QString &legacyFolder, const QString &dataFolder) {
    if (!exists(legacyFolder))
        return;
    for (const QString &name : {historyName, slotsName, slotSetsName}) {
        const QString source = QDir(legacyFolder).filePath(name);
        const QString target = QDir(dataFolder).filePath(name);
        if (!QFileInfo(source).isFile() || exists(target))
            continue;
        const ReadResult legacy = read(source);
        if (legacy.status != ReadStatus::ok)
            continue;
        // Linked into place, so a file that appeared meanwhile is never replaced.
        writeThenPlace(
            target,
            [&legacy](const Sink &sink) {
                return sink(legacy.bytes.constData(), legacy.bytes.size());
            },
            false);
    }
}

StoreFiles::ReadResult StoreFiles::read(const QString &path) {
    const int fd = openRegularFile(path);
    if (fd < 0)
        return {errno == ENOENT ? ReadStatus::missing : ReadStatus::unreadable, {}};
    if (fd == notRegularFile)
        return {ReadStatus::unreadable, {}};
    struct stat info;
    if (::fstat(fd, &info) != 0) {
        ::close(fd);
        return {ReadStatus::unreadable, {}};
    }
    QByteArray bytes(qsizetype(info.st_size), Qt::Uninitialized);
    qsizetype filled = 0;
    while (filled < bytes.size()) {
        const ssize_t count = ::read(fd, bytes.data() + filled, size_t(bytes.size() - filled));
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            break;
        filled += count;
    }
    ::close(fd);
    if (filled != bytes.size())
        return {ReadStatus::unreadable, {}};
    return {ReadStatus::ok, bytes};
}

void StoreFiles::setAside(const QString &path) {
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    const QString base = path + QLatin1String(".unreadable-") + stamp;
    for (int attempt = 1; attempt < 1000; ++attempt) {
        const QString aside =
            attempt == 1 ? base : base + QLatin1Char('-') + QString::number(attempt);
        if (exists(aside))
            continue;
        // No-replace rename: an earlier set-aside copy is never overwritten.
        if (::renameat2(AT_FDCWD, nativePath(path).constData(), AT_FDCWD,
                        nativePath(aside).constData(), RENAME_NOREPLACE) == 0) {
            syncFolderOf(path);
            return;
        }
        if (errno == EEXIST)
            continue;
        if (errno == EINVAL && !exists(aside) &&
            ::rename(nativePath(path).constData(), nativePath(aside).constData()) == 0)
            syncFolderOf(path);
        return;
    }
}

int StoreFiles::openRegularFile(const QString &path) {
    // Without O_NONBLOCK, opening a FIFO waits for a writer that may never come; for a
    // regular file the flag changes nothing.
    const int fd = ::open(nativePath(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        errno = EINVAL;
        return notRegularFile;
    }
    return fd;
}

bool StoreFiles::writeAtomically(const QString &path,
                                 const std::function<bool(const Sink &)> &produce, int *error) {
    const int failure = writeThenPlace(path, produce, true);
    if (error)
        *error = failure;
    return failure == 0;
}

std::shared_ptr<OpenFile> StoreFiles::writeAtomicallyAndKeepOpen(
    const QString &path, const std::function<bool(const Sink &)> &produce, int *error) {
    int fd = -1;
    const int failure = writeThenPlace(path, produce, true, &fd);
    if (error)
        *error = failure;
    if (failure != 0)
        return nullptr;
    return std::make_shared<OpenFile>(fd);
}

void StoreFiles::syncFolder(const QString &folder) {
    const int fd = ::open(nativePath(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

QString StoreFiles::describeError(int error) {
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return QStringLiteral("the disk is full");
    case EACCES:
    case EPERM:
        return QStringLiteral("the data folder is not writable");
    case EROFS:
        return QStringLiteral("the disk is read-only");
    case ENOENT:
    case ENOTDIR:
        return QStringLiteral("the data folder is gone (renamed or deleted?)");
    case ESTALE:
        return QStringLiteral("another program changed the history file");
    default:
        return QString::fromLocal8Bit(std::strerror(error));
    }
}
