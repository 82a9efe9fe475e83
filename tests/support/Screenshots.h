#pragma once

#include <QtGlobal>

// Screenshots of the panel's states are for review by eye, not for the tests' verdicts:
// the tests take them (and wait for the transitions to end first) only when asked, with
// STASHWELL_SCREENSHOTS=1 in the environment. They land in build/<type>/screenshots.
inline bool screenshotsAsked() {
    return qEnvironmentVariableIntValue("STASHWELL_SCREENSHOTS") == 1;
}
