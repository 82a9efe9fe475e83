#pragma once

// Synthesised keyboard input into the application the user works in.
//
// The backend keeps track of where that is by itself: the last window that was active
// and is not one of the program's own, followed as the user moves between windows, so
// that a panel left open or a hot key pressed later pastes where the user is now.
class KeySender {
public:
    virtual ~KeySender() = default;

    // Whether the platform lets this program send keys to other applications.
    virtual bool isTrusted() const = 0;

    // Explains to the user what is missing when isTrusted() is false.
    virtual void requestTrust() = 0;

    // Whether the window the paste would go to is known and still exists. When it is
    // not, sendPaste() types nothing: keys sent into whatever has the focus now would
    // land where the user did not ask for them.
    virtual bool hasPasteTarget() const = 0;

    // Gives the paste target the focus back and sends the platform's paste chord to it;
    // does nothing when there is no paste target.
    virtual void sendPaste() = 0;
};
