#pragma once

#include "platform/KeySender.h"

// Records what would have been sent; trust is whatever the test sets.
class FakeKeySender final : public KeySender {
public:
    bool isTrusted() const override { return m_trusted; }
    void requestTrust() override { ++m_trustRequests; }
    void sendPaste() override { ++m_pastesSent; }

    void setTrusted(bool trusted) { m_trusted = trusted; }
    int pastesSent() const { return m_pastesSent; }
    int trustRequests() const { return m_trustRequests; }

private:
    bool m_trusted = false;
    int m_pastesSent = 0;
    int m_trustRequests = 0;
};
