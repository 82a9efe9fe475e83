#pragma once

#include "model/PayloadSource.h"

#include <QString>
#include <mutex>
#include <sys/stat.h>

// A store file kept open, the source of the payloads that stay in it. Its bytes are read
// with pread, never mapped: a file cut short behind the program's back then means a failed
// read, not a SIGBUS. The program's own saves replace a store file by renaming a new one
// over it, so an open file keeps the content it had.
//
// The file is trusted only while it is the one that was opened: every read first checks
// that its device, inode, size and modification time are still those it had (or those the
// program's own appends gave it). Once someone else has rewritten it in place (a copy over
// it, a download, a tool that truncates) it holds nothing any more, whatever it holds now.
// The change time is not compared: a chmod, an extended attribute or a hard link changes
// it without touching a byte, and would make every payload of the history look gone.
class OpenFile final : public PayloadSource {
public:
    // Takes over `descriptor`, which must be open for reading (and for writing, for
    // append() and truncate()); its identity is taken now.
    explicit OpenFile(int descriptor);
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;
    ~OpenFile() override;

    bool read(char *into, qint64 offset, qint64 length) const override;
    // The bytes it holds; 0 once it was changed behind the program's back.
    qint64 size() const override;
    bool isUnchanged() const;
    // Whether `path` names this very file now (same device and inode).
    bool isAt(const QString &path) const;

    // The program's own changes, made while others may read: the identity follows them.
    // Each returns 0 or the errno of the failure; a file changed by someone else is not
    // written to (ESTALE).
    int append(const char *bytes, qint64 length);
    int truncate(qint64 length);
    // Flushes the file's data to the disk (fdatasync).
    int sync() const;

private:
    struct Identity {
        dev_t device = 0;
        ino_t inode = 0;
        off_t size = 0;
        struct timespec modified = {};
    };
    static bool sameIdentity(const Identity &a, const Identity &b);
    // Under m_mutex: whether the file is still as recorded.
    bool checkLocked() const;
    bool currentIdentity(Identity &identity) const;

    const int m_descriptor;
    mutable std::mutex m_mutex;
    Identity m_identity;
    mutable bool m_changed = false;
};
