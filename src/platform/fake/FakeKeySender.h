#pragma once

#include "platform/KeySender.h"

// Records what would have been sent; trust is whatever the test sets.
class FakeKeySender final : public KeySender {
public:
    bool isTrusted() const override { return m_trusted; }
    void requestTrust() override { ++m_trustRequests; }
    bool hasPasteTarget() const override { return m_hasPasteTarget; }
    void sendPaste(PasteFinished finished) override {
        const bool typed = m_hasPasteTarget && m_typesChord;
        if (typed)
            ++m_pastesSent;
        if (finished)
            finished(typed);
    }

    void setTrusted(bool trusted) { m_trusted = trusted; }
    // The window the user worked in was closed (or none was ever seen).
    void setHasPasteTarget(bool has) { m_hasPasteTarget = has; }
    // The target is there when asked, but the chord cannot be typed when it is due (the
    // window closed meanwhile, the terminal's PRIMARY could not be taken).
    void setTypesChord(bool types) { m_typesChord = types; }
    int pastesSent() const { return m_pastesSent; }
    int trustRequests() const { return m_trustRequests; }

private:
    bool m_trusted = false;
    bool m_hasPasteTarget = true;
    bool m_typesChord = true;
    int m_pastesSent = 0;
    int m_trustRequests = 0;
};
