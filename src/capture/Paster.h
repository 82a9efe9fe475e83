#pragma once

#include "platform/KeySender.h"

#include <functional>

class QObject;
class Scheduler;

// The synthesised paste that follows arming.
namespace Paster {

// Long enough for the pasteboard owner change to settle before the target
// application asks for the content.
inline constexpr double pasteDelay = 0.12;

// Sends the paste chord of the application the user works in to it.
void sendCmdV(KeySender &keySender, KeySender::PasteFinished finished = {});

// What pasteSoon() did: when no paste is scheduled the caller tells the user why.
enum class PasteOutcome {
    Scheduled,
    NotTrusted, // the platform lets the program send no keys
    NoTarget,   // the window the user worked in is gone: the clip waits for a manual paste
};

// Sends the paste chord `pasteDelay` seconds from now when the platform allows sending
// keys and the window the user works in still exists, both checked now. Schedules
// nothing otherwise. Nothing is sent if `context` is gone by then. When a scheduled
// chord could not be typed after all (the window closed meanwhile), `notTyped` is called
// while `context` lives, so that the caller takes back what it told the user.
PasteOutcome pasteSoon(Scheduler &scheduler, KeySender &keySender, QObject *context,
                       std::function<void()> notTyped = {});

} // namespace Paster
