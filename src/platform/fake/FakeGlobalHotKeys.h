#pragma once

#include "platform/GlobalHotKeys.h"

#include <QList>
#include <QSet>

// Accepts every grab except the combinations a test marks as taken, presses a combination
// when the test says so, and loses an accepted one as a desktop that binds later may.
class FakeGlobalHotKeys final : public GlobalHotKeys {
public:
    struct Grab {
        quint32 keyCode;
        quint32 modifiers;
        quint32 id;
        friend bool operator==(const Grab &, const Grab &) = default;
    };

    bool grab(quint32 keyCode, quint32 modifiers, quint32 id) override {
        if (m_taken.contains(combination(keyCode, modifiers)))
            return false;
        m_grabs.append({keyCode, modifiers, id});
        return true;
    }

    // Another program holds this combination: grabbing it is refused.
    void markTaken(quint32 keyCode, quint32 modifiers) {
        m_taken.insert(combination(keyCode, modifiers));
    }

    // Presses a grabbed combination; one that was never grabbed reaches nobody.
    bool press(quint32 keyCode, quint32 modifiers) {
        for (const Grab &grab : m_grabs) {
            if (grab.keyCode == keyCode && grab.modifiers == modifiers) {
                Q_EMIT pressed(grab.id);
                return true;
            }
        }
        return false;
    }

    // A press as the platform delivers it, carrying any id.
    void pressId(quint32 id) { Q_EMIT pressed(id); }

    // The desktop did not bind the grab of `id` after all.
    void lose(quint32 id) {
        m_grabs.removeIf([id](const Grab &grab) { return grab.id == id; });
        Q_EMIT lost(id);
    }

    const QList<Grab> &grabs() const { return m_grabs; }

private:
    static quint64 combination(quint32 keyCode, quint32 modifiers) {
        return (quint64(keyCode) << 32) | modifiers;
    }

    QList<Grab> m_grabs;
    QSet<quint64> m_taken;
};
