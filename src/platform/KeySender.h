#pragma once

#include <functional>

// Synthesised keyboard input into the application the user works in.
//
// The backend keeps track of where that is by itself: the last window that was active
// and is not one of the program's own, followed as the user moves between windows, so
// that a panel left open or a hot key pressed later pastes where the user is now.
class KeySender {
public:
    // Told once per sendPaste(), on the main thread: whether the chord was typed.
    using PasteFinished = std::function<void(bool typed)>;

    virtual ~KeySender() = default;

    // Whether the platform lets this program send keys to other applications.
    virtual bool isTrusted() const = 0;

    // Explains to the user what is missing when isTrusted() is false.
    virtual void requestTrust() = 0;

    // Whether a paste can be typed now: the window it would go to is known, still exists,
    // and the session lets the program type into it. When not, sendPaste() types nothing:
    // keys sent into whatever has the focus now would land where the user did not ask
    // for them.
    virtual bool hasPasteTarget() const = 0;

    // Gives the paste target the focus back and types the chord that pastes there
    // (PasteChords: Control+V, a terminal's own); types nothing when there is no paste
    // target by then. `finished`, when given, learns which.
    virtual void sendPaste(PasteFinished finished) = 0;
};
