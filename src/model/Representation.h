#pragma once

#include "model/PayloadBytes.h"

#include <QHashFunctions>
#include <QString>

// One typed payload of a clip, as read from one pasteboard item.
struct Representation {
    qint64 itemIndex = 0; // position of the pasteboard item that carried it
    QString type;         // uniform type identifier, e.g. "public.utf8-plain-text"
    PayloadBytes data;    // in memory, or still in the history file until it is needed

    friend bool operator==(const Representation &, const Representation &) = default;
};

inline size_t qHash(const Representation &rep, size_t seed = 0) noexcept {
    return qHashMulti(seed, rep.itemIndex, rep.type, rep.data);
}
