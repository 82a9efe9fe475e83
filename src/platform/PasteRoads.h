#pragma once

#include "platform/KeySender.h"

#include <QList>
#include <functional>

// The paste of a session in which several roads type keys, each reaching some windows: in
// a Wayland session XTEST reaches the windows of XWayland, the compositor's own road
// (virtual keyboard, fake input) its native ones. A paste goes by the first road, in the
// order given, that is trusted and can reach the paste target now.
class PasteRoads final : public KeySender {
public:
    // The roads outlive this. `explainUntrusted` tells the user why none is trusted.
    PasteRoads(QList<KeySender *> roads, std::function<void()> explainUntrusted);

    bool isTrusted() const override;
    void requestTrust() override;
    bool hasPasteTarget() const override;
    void sendPaste(PasteFinished finished) override;

private:
    KeySender *roadToTarget() const;

    QList<KeySender *> m_roads;
    std::function<void()> m_explainUntrusted;
};
