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

// Sends the paste chord `pasteDelay` seconds from now when the platform allows sending
// keys, checked now. Returns false, and schedules nothing, when it does not: the caller
// tells the user. Nothing is sent if `context` is gone by then.
bool pasteSoon(Scheduler &scheduler, KeySender &keySender, QObject *context);

} // namespace Paster
