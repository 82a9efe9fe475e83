#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QLatin1StringView>
#include <QList>
#include <QString>
#include <dirent.h>
#include <optional>

// One open folder: the names of its entries in the file system's own order, and the
// attributes of an entry looked up relative to the open folder. A poll tick reads a
// folder's names once and stats only the entries it cares about, each with a single
// fstatat(2) and no cached metadata, so a change made a moment ago is always seen.
class FolderListing {
public:
    // An entry's name stays in the file system's encoding (UTF-8) until a path is
    // needed: the names looked for begin with ASCII, which compares byte for byte.
    struct Entry {
        QByteArray encodedName;

        bool nameStartsWith(QLatin1StringView prefix) const {
            return encodedName.startsWith(QByteArrayView(prefix.data(), prefix.size()));
        }
        bool nameContains(char asciiCharacter) const {
            return encodedName.contains(asciiCharacter);
        }
    };

    struct Attributes {
        double modifiedAt; // seconds since 2001-01-01 UTC, to a fraction of a microsecond
        qint64 size;
    };

    // Absent when the folder cannot be opened or read.
    static std::optional<FolderListing> open(const QString &folderPath);

    FolderListing(FolderListing &&other) noexcept;
    FolderListing &operator=(FolderListing &&other) noexcept;
    FolderListing(const FolderListing &) = delete;
    FolderListing &operator=(const FolderListing &) = delete;
    ~FolderListing();

    const QString &path() const { return m_path; }
    const QList<Entry> &entries() const { return m_entries; }
    QString pathOf(const Entry &entry) const;

    // Absent when the entry is gone or cannot be stat'ed.
    std::optional<Attributes> attributes(const Entry &entry) const;

private:
    FolderListing(QString path, DIR *folder);

    QString m_path;
    DIR *m_folder = nullptr;
    QList<Entry> m_entries;
};
