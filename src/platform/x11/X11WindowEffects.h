#pragma once

#include "platform/WindowEffects.h"

// Window effects through the X server. Blur: KWin (and compositors that follow it) read
// the _KDE_NET_WM_BLUR_BEHIND_REGION property; an empty region means the whole window.
// Elsewhere the property is harmless and the backdrop stays translucent without blur.
class X11WindowEffects final : public WindowEffects {
public:
    // Returns false when the application does not run on X11.
    bool requestBlurBehind(QWindow &window) override;
};
