#include "app/RuntimeFolder.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// What is at `path` itself, a link not followed; the folder's own checks go through a
// descriptor, so that what was checked is what was opened.
RuntimeFolder::Problem problemOf(const QByteArray &path, unsigned *owner) {
    struct stat link;
    if (::lstat(path.constData(), &link) != 0)
        return RuntimeFolder::Problem::Missing;
    if (S_ISLNK(link.st_mode))
        return RuntimeFolder::Problem::SymbolicLink;
    if (!S_ISDIR(link.st_mode))
        return RuntimeFolder::Problem::NotAFolder;
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return errno == ELOOP ? RuntimeFolder::Problem::SymbolicLink
                              : RuntimeFolder::Problem::NotAFolder;
    struct stat info;
    const bool known = ::fstat(fd, &info) == 0;
    ::close(fd);
    if (!known || info.st_dev != link.st_dev || info.st_ino != link.st_ino)
        return RuntimeFolder::Problem::NotAFolder;
    *owner = info.st_uid;
    if (info.st_uid != ::geteuid())
        return RuntimeFolder::Problem::OwnedByOther;
    if ((info.st_mode & 077) != 0)
        return RuntimeFolder::Problem::OpenToOthers;
    return RuntimeFolder::Problem::None;
}

} // namespace

RuntimeFolder::RuntimeFolder(QString path, Problem problem)
    : m_path(std::move(path))
    , m_problem(problem) {}

RuntimeFolder RuntimeFolder::forThisUser() {
    // Relative paths are to be ignored, as every XDG base folder.
    const QString fromSession = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!fromSession.isEmpty() && QDir::isAbsolutePath(fromSession)) {
        RuntimeFolder session = at(QDir::cleanPath(fromSession), false);
        if (session.isUsable())
            return session;
    }
    return at(QDir::tempPath() + QStringLiteral("/stashwell-%1").arg(::geteuid()), true);
}

RuntimeFolder RuntimeFolder::at(const QString &path, bool create) {
    const QByteArray native = QFile::encodeName(path);
    if (create && ::mkdir(native.constData(), 0700) != 0 && errno != EEXIST)
        return {path, Problem::CannotCreate};
    RuntimeFolder folder(path, Problem::None);
    folder.m_problem = problemOf(native, &folder.m_owner);
    return folder;
}

QString RuntimeFolder::problemText() const {
    const QString where = QDir::toNativeSeparators(m_path);
    switch (m_problem) {
    case Problem::None:
        return {};
    case Problem::Missing:
        return QStringLiteral("the folder %1 does not exist").arg(where);
    case Problem::CannotCreate:
        return QStringLiteral("the folder %1 could not be made").arg(where);
    case Problem::NotAFolder:
        return QStringLiteral("%1 is not a folder").arg(where);
    case Problem::SymbolicLink:
        return QStringLiteral("%1 is a symbolic link, not a folder of its own").arg(where);
    case Problem::OwnedByOther:
        return QStringLiteral("the folder %1 belongs to another user (uid %2)")
            .arg(where)
            .arg(m_owner);
    case Problem::OpenToOthers:
        return QStringLiteral("the folder %1 can be entered by other users").arg(where);
    }
    return {};
}

QString RuntimeFolder::socketPath() const {
    // The name earlier versions used, so that they and this one find each other.
    return m_path + QStringLiteral("/stashwell-%1.socket").arg(::geteuid());
}

QString RuntimeFolder::lockPath() const {
    // Not the name of the data folder's lock: the two are different locks even where one
    // folder is both.
    return m_path + QStringLiteral("/stashwell-%1.lock").arg(::geteuid());
}

bool RuntimeFolder::socketPathIsOurs(const QString &path) {
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT;
    return S_ISSOCK(info.st_mode) && info.st_uid == ::geteuid();
}
