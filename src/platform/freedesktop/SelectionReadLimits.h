#pragma once

#include "platform/Pasteboard.h"

#include <QtGlobal>
#include <chrono>

// How long and how much one read of a clipboard selection may take, X11's and Wayland's
// alike: the owner is another program either way, and the same owner (a toolkit) answers
// as slowly on both.
struct SelectionReadLimits {
    // How long the owner may take over one step: its answer to one request, or one chunk of
    // the payload. An owner stopped for ten seconds is still read.
    std::chrono::milliseconds step{15000};
    // How long one read of the whole content may take, all its types together.
    std::chrono::milliseconds wholeRead{30000};
    // A type whose payload grows past this is dropped there; the other types are kept.
    qsizetype payloadBytes = Pasteboard::maxPayloadBytes;
    // What the types of one copy may hold together: a type that would carry them past it
    // is dropped like an oversized one, and later types that still fit are read.
    qsizetype copyBytes = Pasteboard::maxCopyBytes;
    // How many of the targets an owner lists are looked at; beyond them only the password
    // manager's hint still counts. Owners list fewer than 50 (a browser's image: about 30),
    // but the list is the owner's to make: 300,000 made-up ones once cost 13 s of reading.
    qsizetype targets = 4096;
};
