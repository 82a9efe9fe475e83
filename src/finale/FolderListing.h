#pragma once

#include <QByteArray>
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
    struct Entry {
        QString name;
        QByteArray encodedName; // the name as the file system holds it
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
