#pragma once

class QWindow;

// Asks the compositor to blur what lies behind a translucent window. KWin (and
// compositors that follow it) read the _KDE_NET_WM_BLUR_BEHIND_REGION property; an empty
// region means the whole window. Elsewhere the request is harmless: the backdrop then
// stays translucent without blur.
namespace BlurBehind {
// Returns whether the request could be made (an X11 session).
bool request(QWindow &window);
} // namespace BlurBehind
