/*
 * Reads a folder's entry names in one pass and keeps the folder handle open, so that attributes
 * are later looked up through that handle. The object owns the handle: the destructor closes it,
 * and a move hands it over and leaves null behind. A moved-from listing must not be asked for
 * attributes.
 */
#include "finale/FolderListing.h"

#include "model/Timestamp.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

std::optional<FolderListing> FolderListing::open(const QString &folderPath) {
    const QString cleanPath = QDir::cleanPath(folderPath);
    DIR *folder = ::opendir(QFile::encodeName(cleanPath).constData());
    if (!folder)
        return std::nullopt;
    // The listing owns the handle from here on, so each return below closes it.
    FolderListing listing(cleanPath, folder);
    // Reaching the end leaves errno as it was, so an older error has to be cleared first.
    errno = 0;
    while (const dirent *entry = ::readdir(folder)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        listing.m_entries.append({QByteArray(name)});
    }
    // readdir returns null both at the end and on an error; only errno tells them apart.
    if (errno != 0)
        return std::nullopt;
    return listing;
}

FolderListing::FolderListing(QString path, DIR *folder)
    : m_path(std::move(path))
    , m_folder(folder) {}

FolderListing::FolderListing(FolderListing &&other) noexcept
    : m_path(std::move(other.m_path))
    , m_folder(std::exchange(other.m_folder, nullptr))
    , m_entries(std::move(other.m_entries)) {}

FolderListing &FolderListing::operator=(FolderListing &&other) noexcept {
    if (this != &other) {
        if (m_folder)
            ::closedir(m_folder);
        m_path = std::move(other.m_path);
        m_folder = std::exchange(other.m_folder, nullptr);
        m_entries = std::move(other.m_entries);
    }
    return *this;
}

FolderListing::~FolderListing() {
    if (m_folder)
        ::closedir(m_folder);
}

QString FolderListing::pathOf(const Entry &entry) const {
    // A cleaned path keeps its trailing slash only when it is a root, where another would give
    // "//name".
    if (m_path.endsWith(QLatin1Char('/')))
        return m_path + QFile::decodeName(entry.encodedName);
    return m_path + QLatin1Char('/') + QFile::decodeName(entry.encodedName);
}

std::optional<FolderListing::Attributes> FolderListing::attributes(const Entry &entry) const {
    struct stat status;
    // Flag 0 follows symbolic links: a link reports its target's time and size, and a dangling one
    // is absent.
    if (::fstatat(::dirfd(m_folder), entry.encodedName.constData(), &status, 0) != 0)
        return std::nullopt;
    const double unixSeconds = double(status.st_mtim.tv_sec) + double(status.st_mtim.tv_nsec) / 1e9;
    return Attributes{unixSeconds - Timestamp::unixOffset, qint64(status.st_size)};
}
