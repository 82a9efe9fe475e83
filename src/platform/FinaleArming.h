#pragma once

struct ClipboardItem;

// Where arming hands a Finale music clip instead of the pasteboard.
class FinaleArming {
public:
    virtual ~FinaleArming() = default;
    // Writes the clip back for Finale's own Paste; true when the file was written.
    virtual bool arm(const ClipboardItem &item) = 0;
};
