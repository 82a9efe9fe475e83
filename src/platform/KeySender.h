#pragma once

// Synthesised keyboard input into the application the user works in.
class KeySender {
public:
    virtual ~KeySender() = default;

    // Whether the platform lets this program send keys to other applications.
    virtual bool isTrusted() const = 0;

    // Explains to the user what is missing when isTrusted() is false.
    virtual void requestTrust() = 0;

    // Sends the platform's paste chord to the focused window of the application
    // that was in front before the program's panel or hot key took over.
    virtual void sendPaste() = 0;
};
