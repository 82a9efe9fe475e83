#pragma once

#include "model/ClipboardItem.h"

// The file record of one filled hot slot.
struct StoredSlot {
    qint64 index = 0; // slot position, 0 to 4 when written by the store
    ClipboardItem item;
    friend bool operator==(const StoredSlot &, const StoredSlot &) = default;
};
