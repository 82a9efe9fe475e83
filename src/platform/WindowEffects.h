#pragma once

class QWindow;

// What the window system does for the program's own windows beyond showing them: effects
// the compositor draws and traits the window manager keeps. Each call is a request the
// desktop may ignore; the window works without it.
class WindowEffects {
public:
    virtual ~WindowEffects() = default;

    // Asks the compositor to blur what lies behind the translucent `window`. Returns
    // whether the request could be made; where it could not, the backdrop stays as drawn.
    virtual bool requestBlurBehind(QWindow &window) = 0;
};
