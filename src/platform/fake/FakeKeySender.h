#pragma once

#include "platform/KeySender.h"

// Records what would have been sent; trust is whatever the test sets.
class FakeKeySender final : public KeySender {
public:
    bool isTrusted() const override { return m_trusted; }
    void requestTrust() override { ++m_trustRequests; }
    bool hasPasteTarget() const override { return m_hasPasteTarget; }
    void sendPaste() override {
        if (m_hasPasteTarget)
            ++m_pastesSent;
    }

    void setTrusted(bool trusted) { m_trusted = trusted; }
    // The window the user worked in was closed (or none was ever seen).
    void setHasPasteTarget(bool has) { m_hasPasteTarget = has; }
    int pastesSent() const { return m_pastesSent; }
    int trustRequests() const { return m_trustRequests; }

private:
    bool m_trusted = false;
    bool m_hasPasteTarget = true;
    int m_pastesSent = 0;
    int m_trustRequests = 0;
};
