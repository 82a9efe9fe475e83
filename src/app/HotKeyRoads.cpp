#include "app/HotKeyRoads.h"

#include <cstdio>

HotKeyRoads::HotKeyRoads(std::vector<Candidate> candidates, QObject *parent)
    : GlobalHotKeys(parent)
    , m_candidates(std::move(candidates)) {
    attach();
}

HotKeyRoads::~HotKeyRoads() = default;

HotKeyRoads::Road HotKeyRoads::road() const {
    return m_current < m_candidates.size() ? m_candidates[m_current].road : Road::None;
}

QString HotKeyRoads::nameOf(Road road) {
    switch (road) {
    case Road::KGlobalAccel:
        return QStringLiteral("kglobalaccel");
    case Road::Portal:
        return QStringLiteral("portal");
    case Road::X11Grabs:
        return QStringLiteral("x11-grabs");
    case Road::None:
        break;
    }
    return QStringLiteral("none");
}

bool HotKeyRoads::firesInEveryWindow() const {
    return m_current < m_candidates.size() && m_candidates[m_current].firesInEveryWindow &&
           !m_refusedAny;
}

void HotKeyRoads::attach() {
    if (m_current >= m_candidates.size())
        return;
    GlobalHotKeys *backend = m_candidates[m_current].backend.get();
    connect(backend, &GlobalHotKeys::pressed, this, &GlobalHotKeys::pressed);
    // Queued: a backend may lose keys from inside the call that grabbed them.
    connect(backend, &GlobalHotKeys::lost, this, &HotKeyRoads::fallBack, Qt::QueuedConnection);
}

bool HotKeyRoads::grab(quint32 keyCode, quint32 modifiers, quint32 id) {
    m_registrations.append({keyCode, modifiers, id});
    if (m_current >= m_candidates.size())
        return false;
    const bool accepted = m_candidates[m_current].backend->grab(keyCode, modifiers, id);
    if (!accepted && !m_refusedAny) {
        m_refusedAny = true;
        Q_EMIT roadChanged();
    }
    return accepted;
}

void HotKeyRoads::fallBack() {
    // One loss is enough: keys bound on two roads at once would need two places to
    // look for them, and the user one answer to "which keys work".
    if (m_current >= m_candidates.size() || !sender() ||
        sender() != m_candidates[m_current].backend.get())
        return;
    const QString from = name();
    disconnect(m_candidates[m_current].backend.get(), nullptr, this, nullptr);
    // The old road is kept: a backend may still be inside its own signal.
    ++m_current;
    attach();
    m_refusedAny = false;
    for (const Registration &registration : m_registrations) {
        if (m_current >= m_candidates.size() ||
            !m_candidates[m_current].backend->grab(registration.keyCode, registration.modifiers,
                                                   registration.id))
            m_refusedAny = true;
    }
    std::fprintf(stderr, "Stashwell: hot keys: the %s road did not bind them all; now %s%s\n",
                 qPrintable(from), qPrintable(name()),
                 firesInEveryWindow() ? ""
                                      : " (not in every window: the tray and panel menus offer "
                                        "Set Up Hot Keys…)");
    Q_EMIT roadChanged();
}
