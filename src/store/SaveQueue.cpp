#include "store/SaveQueue.h"

#include <QThread>

SaveQueue::SaveQueue() {
    m_pool.setThreadPriority(QThread::LowPriority);
    m_pool.setMaxThreadCount(threadCount);
}

SaveQueue::~SaveQueue() {
    m_pool.waitForDone();
}

std::shared_ptr<SaveQueue::FileState> SaveQueue::state(const QString &file) {
    auto &entry = m_files[file];
    if (!entry)
        entry = std::make_shared<FileState>();
    return entry;
}

void SaveQueue::run(FileState &state, quint64 generation, const Write &write) {
    QMutexLocker locker(&state.mutex);
    // A newer write of this file has been requested: it will bring the file up to date,
    // and this one must not land after it.
    if (generation < state.requested.load() || generation <= state.written)
        return;
    write();
    state.written = generation;
}

void SaveQueue::writeInBackground(const QString &file, Write write) {
    std::shared_ptr<FileState> fileState = state(file);
    const quint64 generation = ++fileState->requested;
    m_pool.start(
        [fileState, generation, write = std::move(write)] { run(*fileState, generation, write); });
}

void SaveQueue::writeNow(const QString &file, const Write &write) {
    std::shared_ptr<FileState> fileState = state(file);
    const quint64 generation = ++fileState->requested;
    run(*fileState, generation, write);
}

void SaveQueue::waitForWrites() {
    m_pool.waitForDone();
}
