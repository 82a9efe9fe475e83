/*
 * Finds the process at the other end of the display's socket and returns its name, empty without a
 * display or a peer.
 */
#include "platform/wayland/CompositorName.h"

#include "platform/SocketPeer.h"

#include <wayland-client-core.h>

QString compositorName(wl_display *display) {
    if (!display)
        return {};
    const std::optional<SocketPeer> peer = SocketPeer::of(wl_display_get_fd(display));
    return peer ? peer->processName() : QString();
}
