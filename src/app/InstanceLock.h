#pragma once

#include <QString>

// The lock that makes one process the writer of the data folder: an advisory lock
// (flock) on a file of mode 0600 there. The kernel drops it when the process ends, by
// any road, so a lock left by a crash is never mistaken for a running program, and no
// child process inherits it. Held from tryLock() until release() or the object goes.
class InstanceLock {
public:
    enum class Result {
        Held,        // ours now
        HeldByOther, // another process holds it
        Unavailable, // no lock file could be made or locked here (full disk, no rights,
                     // something else in its place): nobody can know who the writer is
    };

    explicit InstanceLock(QString path);
    ~InstanceLock();
    InstanceLock(const InstanceLock &) = delete;
    InstanceLock &operator=(const InstanceLock &) = delete;

    Result tryLock();
    // Lets go of a held lock.
    void release();
    QString path() const { return m_path; }

private:
    QString m_path;
    int m_fd = -1;
};
