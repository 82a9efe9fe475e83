#pragma once

#include "platform/FolderWatcher.h"

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

// FolderWatcher on Linux's inotify: the kernel queues the changes, and the main thread
// wakes only when there are some. A folder that does not exist yet is watched through the
// nearest folder above it that does, for entries that appear there.
class InotifyFolderWatcher final : public QObject, public FolderWatcher {
    Q_OBJECT
public:
    explicit InotifyFolderWatcher(QObject *parent = nullptr);
    ~InotifyFolderWatcher() override;

    void watchFolders(const QStringList &folders) override;
    void setChangeHandler(std::function<void()> handler) override;

private:
    void readChanges();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    // Watched path → inotify watch descriptor.
    QHash<QString, int> m_watches;
    std::function<void()> m_handler;
};
