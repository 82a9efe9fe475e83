#include "platform/PasteRoads.h"

#include <algorithm>

PasteRoads::PasteRoads(QList<KeySender *> roads, std::function<void()> explainUntrusted)
    : m_roads(std::move(roads))
    , m_explainUntrusted(std::move(explainUntrusted)) {}

bool PasteRoads::isTrusted() const {
    return std::any_of(m_roads.cbegin(), m_roads.cend(),
                       [](const KeySender *road) { return road->isTrusted(); });
}

void PasteRoads::requestTrust() {
    if (m_explainUntrusted)
        m_explainUntrusted();
}

KeySender *PasteRoads::roadToTarget() const {
    const auto road = std::find_if(m_roads.cbegin(), m_roads.cend(), [](const KeySender *road) {
        return road->isTrusted() && road->hasPasteTarget();
    });
    return road == m_roads.cend() ? nullptr : *road;
}

bool PasteRoads::hasPasteTarget() const {
    return roadToTarget() != nullptr;
}

void PasteRoads::sendPaste(PasteFinished finished) {
    if (KeySender *road = roadToTarget()) {
        road->sendPaste(std::move(finished));
        return;
    }
    if (finished)
        finished(false);
}
