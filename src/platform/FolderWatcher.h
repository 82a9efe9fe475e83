#pragma once

#include <QStringList>
#include <functional>

// Tells when something changes in a few folders: an entry created, deleted, renamed,
// written or touched, or the folder itself deleted or moved. Main thread only.
class FolderWatcher {
public:
    virtual ~FolderWatcher() = default;

    // Watches these folders from now on, in place of those watched before. A folder that
    // does not exist is watched for coming into being.
    virtual void watchFolders(const QStringList &folders) = 0;

    // Calls `handler` on the main thread, outside any call of this interface, after a
    // change in a watched folder; changes that come together may be told once. An empty
    // handler ends the notices.
    virtual void setChangeHandler(std::function<void()> handler) = 0;
};
