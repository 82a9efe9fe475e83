#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <functional>

class GlobalHotKeys;

// Registers the program's global hot keys and runs the action registered under a
// hot key's id when it is pressed, whichever application is in front. Ids are chosen
// by the caller; a press is dispatched by its id alone. Registrations last as long as
// the process. Main thread only.
class HotKeyCenter : public QObject {
    Q_OBJECT
public:
    struct Registration {
        quint32 keyCode;
        quint32 modifiers;
        quint32 id;
        friend bool operator==(const Registration &, const Registration &) = default;
    };

    // The program's one center, created on first use over the backend given to
    // useSharedBackend(); without one it refuses every registration.
    static HotKeyCenter &shared();
    // Chooses the backend of the shared center; call once, before the first shared().
    // A backend given after that is refused (an assertion in debug builds, a logged
    // refusal otherwise) and the center keeps the one it was built over.
    static void useSharedBackend(GlobalHotKeys &hotKeys);

    explicit HotKeyCenter(GlobalHotKeys &hotKeys, QObject *parent = nullptr);

    // Grabs keyCode+modifiers under `id` and stores `action` for that id, replacing the
    // action stored under it before. A refused grab keeps the action but leaves no
    // registration, and is not reported: that combination simply does nothing.
    void registerHotKey(quint32 keyCode, quint32 modifiers, quint32 id,
                        std::function<void()> action);

    // Every grab the platform accepted, in registration order.
    const QList<Registration> &registrations() const { return m_registrations; }
    bool hasAction(quint32 id) const { return m_actions.contains(id); }

private:
    void installHandlerIfNeeded();
    void handlePress(quint32 id);

    GlobalHotKeys &m_hotKeys;
    QHash<quint32, std::function<void()>> m_actions;
    QList<Registration> m_registrations;
    bool m_handlerInstalled = false;
};
