#pragma once

#include <QByteArray>
#include <optional>

class PayloadSource;

// Which history.plist a journal extends: the file's size and a SHA-256 of its offset table
// and trailer. The table holds the position of every object, so any other file, even one
// of the same size, has another one; reading it costs a few kilobytes, not the payloads.
struct HistoryGeneration {
    qint64 size = 0;
    QByteArray digest;

    // Absent when `file` does not end in a binary property list's trailer and table.
    static std::optional<HistoryGeneration> of(const PayloadSource &file);

    friend bool operator==(const HistoryGeneration &, const HistoryGeneration &) = default;
};
