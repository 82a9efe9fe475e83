#pragma once

class KeySender;
class QObject;
class Scheduler;

// The synthesised paste that follows arming.
namespace Paster {

// Long enough for the pasteboard owner change to settle before the target
// application asks for the content.
inline constexpr double pasteDelay = 0.12;

// Sends the platform's paste chord to the application the user works in.
void sendCmdV(KeySender &keySender);

// What pasteSoon() did: when no paste is scheduled the caller tells the user why.
enum class PasteOutcome {
    Scheduled,
    NotTrusted, // the platform lets the program send no keys
    NoTarget,   // the window the user worked in is gone: the clip waits for a manual paste
};

// Sends the paste chord `pasteDelay` seconds from now when the platform allows sending
// keys and the window the user works in still exists, both checked now. Schedules
// nothing otherwise. Nothing is sent if `context` is gone by then.
PasteOutcome pasteSoon(Scheduler &scheduler, KeySender &keySender, QObject *context);

} // namespace Paster
