#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

// Whole files read and written in one go, for tests that prepare or inspect store files.
namespace FileBytes {

// The file's bytes; empty when it cannot be read.
inline QByteArray read(const QString &path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's content with `bytes`; false when not all of them were written.
inline bool write(const QString &path, const QByteArray &bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
           file.write(bytes) == bytes.size();
}

} // namespace FileBytes
