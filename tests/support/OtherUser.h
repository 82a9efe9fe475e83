#pragma once

#include <QTest>
#include <unistd.h>

// Another local user, played by root: files and sockets are given this id, or a helper
// process takes it. No such user needs to exist.
inline constexpr uid_t otherUserId = 1000;

// Skips where the tests do not run as root, saying why; in CI they must run.
#define STASHWELL_REQUIRE_ROOT_TO_PLAY_ANOTHER_USER()                                              \
    do {                                                                                           \
        if (::geteuid() != 0) {                                                                    \
            if (qEnvironmentVariableIsSet("CI"))                                                   \
                QFAIL("playing another user needs root");                                          \
            QSKIP("playing another user needs root");                                              \
        }                                                                                          \
    } while (false)
