#pragma once

#include "platform/FolderWatcher.h"

// Records what is watched; the test says when something changed.
class FakeFolderWatcher final : public FolderWatcher {
public:
    void watchFolders(const QStringList &folders) override { watched = folders; }
    void setChangeHandler(std::function<void()> handler) override {
        m_handler = std::move(handler);
    }

    // Something changed in a watched folder.
    void change() {
        if (m_handler)
            m_handler();
    }

    QStringList watched;

private:
    std::function<void()> m_handler;
};
