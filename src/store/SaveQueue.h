#pragma once

#include <QHash>
#include <QMutex>
#include <QString>
#include <QThreadPool>
#include <atomic>
#include <functional>
#include <memory>

// Runs the store's file writes on a low-priority pool of its own. Each write carries
// a generation number per file: writes of one file are serialised, and a write that
// is older than one already requested is dropped, so an older copy of a file can
// never land after a newer one (two background saves racing, or a background save
// finishing after a synchronous one).
class SaveQueue {
public:
    using Write = std::function<void()>;
    // Writes of different files run at the same time on this many threads.
    static constexpr int threadCount = 3; // one per store file

    SaveQueue();
    // Waits for every queued and running write: none outlives the store.
    ~SaveQueue();

    void writeInBackground(const QString &file, Write write);
    // Writes on the calling thread, after any write of that file already running.
    void writeNow(const QString &file, const Write &write);
    // Blocks until the queued and running writes have finished.
    void waitForWrites();

private:
    struct FileState {
        QMutex mutex;
        std::atomic<quint64> requested = 0;
        quint64 written = 0; // guarded by mutex
    };
    std::shared_ptr<FileState> state(const QString &file);
    static void run(FileState &state, quint64 generation, const Write &write);

    QHash<QString, std::shared_ptr<FileState>> m_files;
    QThreadPool m_pool;
};
