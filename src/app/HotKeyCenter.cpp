#include "app/HotKeyCenter.h"

#include "platform/GlobalHotKeys.h"

#include <QtGlobal>

namespace {

// Stands in when the program runs without a hot-key backend: every grab is refused.
class NoGlobalHotKeys final : public GlobalHotKeys {
public:
    bool grab(quint32, quint32, quint32) override { return false; }
};

GlobalHotKeys *sharedBackend = nullptr;
bool sharedCenterBuilt = false;

} // namespace

HotKeyCenter &HotKeyCenter::shared() {
    static NoGlobalHotKeys noHotKeys;
    static HotKeyCenter center(sharedBackend ? *sharedBackend : noHotKeys);
    sharedCenterBuilt = true;
    return center;
}

void HotKeyCenter::useSharedBackend(GlobalHotKeys &hotKeys) {
    // The shared center keeps the backend it was built over: a backend given later would
    // be taken for granted by the caller while every grab still went to the first one.
    Q_ASSERT_X(!sharedCenterBuilt, "HotKeyCenter::useSharedBackend",
               "the shared center is already in use");
    if (sharedCenterBuilt) {
        qCritical("HotKeyCenter: a hot-key backend given after the shared center was first "
                  "used is refused; the center keeps the backend it was built over");
        return;
    }
    sharedBackend = &hotKeys;
}

HotKeyCenter::HotKeyCenter(GlobalHotKeys &hotKeys, QObject *parent)
    : QObject(parent)
    , m_hotKeys(hotKeys) {}

void HotKeyCenter::registerHotKey(quint32 keyCode, quint32 modifiers, quint32 id,
                                  std::function<void()> action) {
    installHandlerIfNeeded();
    m_actions.insert(id, std::move(action));
    if (m_hotKeys.grab(keyCode, modifiers, id))
        m_registrations.append({keyCode, modifiers, id});
}

void HotKeyCenter::installHandlerIfNeeded() {
    if (m_handlerInstalled)
        return;
    connect(&m_hotKeys, &GlobalHotKeys::pressed, this, &HotKeyCenter::handlePress);
    m_handlerInstalled = true;
}

void HotKeyCenter::handlePress(quint32 id) {
    // The press arrives inside the platform's event delivery; the action may open
    // menus, write the clipboard or send keys, so it runs in a later turn of the loop.
    QMetaObject::invokeMethod(
        this,
        [this, id] {
            // A copy: the action may register hot keys and so change the table.
            const std::function<void()> action = m_actions.value(id);
            if (action)
                action();
        },
        Qt::QueuedConnection);
}
