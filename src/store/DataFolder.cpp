/*
 * Picks the per-user data directory and judges whether a path may hold private data; it reads file
 * metadata and changes nothing. The check looks at the path itself, then at the folder it leads
 * to, and, for a link, at the directory holding the target. The first step that fails decides the
 * answer.
 */
#include "store/DataFolder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <climits>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

DataFolder::Check problem(DataFolder::Problem problem, const QString &text) {
    return {problem, text};
}

// Whether anyone but this user (and root) may add, remove or rename entries of `folder`.
bool othersMayWriteIn(const struct stat &folder) {
    // An owner can change the mode at will, so a foreign owner counts even when the bits deny
    // writing now.
    if (folder.st_uid != ::geteuid() && folder.st_uid != 0)
        return true;
    // The sticky bit makes no difference: a root-owned directory of mode 1777 counts as shared.
    if (folder.st_mode & S_IWOTH)
        return true;
    return (folder.st_mode & S_IWGRP) && folder.st_gid != ::getegid();
}

} // namespace

QString DataFolder::rootForThisUser() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    // Qt 6.4 takes a relative $XDG_DATA_HOME as it is.
    if (root.isEmpty() || QDir::isRelativePath(root))
        return QDir::homePath() + QStringLiteral("/.local/share");
    return root;
}

DataFolder::Check DataFolder::check(const QString &folder) {
    const QByteArray native = QFile::encodeName(folder);
    const QString where = QDir::toNativeSeparators(folder);
    struct stat link;
    // lstat does not follow the link, so a dangling one gets past here and is caught by stat
    // below, instead of passing for a folder still to be made.
    if (::lstat(native.constData(), &link) != 0)
        return {};
    const bool isLink = S_ISLNK(link.st_mode);
    struct stat info;
    if (::stat(native.constData(), &info) != 0)
        return problem(Problem::LinkToNothing,
                       QStringLiteral("%1 is a link to a folder that does not exist").arg(where));
    if (!S_ISDIR(info.st_mode))
        return problem(Problem::NotAFolder, QStringLiteral("%1 is not a folder").arg(where));
    // stat followed the link, so this is the owner of the target. Root is refused here, though it
    // is accepted as owner of the parent.
    if (info.st_uid != ::geteuid())
        return problem(Problem::OwnedByOther,
                       QStringLiteral("the folder %1 belongs to another user (uid %2)")
                           .arg(where)
                           .arg(info.st_uid));
    if (!isLink)
        return {};
    char resolved[PATH_MAX];
    // Resolves the whole chain of links, so the parent examined is the directory that really holds
    // the folder, not one that holds another link.
    if (!::realpath(native.constData(), resolved))
        return problem(Problem::LinkToNothing,
                       QStringLiteral("%1 is a link to a folder that does not exist").arg(where));
    const QString target = QFile::decodeName(resolved);
    const QString parent = QFileInfo(target).path();
    struct stat parentInfo;
    if (::stat(QFile::encodeName(parent).constData(), &parentInfo) != 0 ||
        othersMayWriteIn(parentInfo))
        return problem(Problem::LinkIntoSharedFolder,
                       QStringLiteral("%1 is a link into %2, a folder other users may write to")
                           .arg(where, QDir::toNativeSeparators(parent)));
    return {};
}
