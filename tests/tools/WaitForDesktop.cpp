// Waits until the X server's desktop is ready for the tests: a window manager that
// announces itself (EWMH _NET_SUPPORTING_WM_CHECK on the root, naming a window that
// exists) and an owner of each selection named on the command line (the tray host
// owns _NET_SYSTEM_TRAY_S<screen>). Polling the server beats a fixed sleep: it ends
// as soon as the desktop is up and says what is missing when it never comes.
//
//   stashwell_wait_for_desktop [--timeout SECONDS] [--no-wm] [SELECTION…]
#include "platform/x11/XcbReply.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <thread>
#include <vector>
#include <xcb/xcb.h>

namespace {

xcb_atom_t atom(xcb_connection_t *connection, const std::string &name) {
    const XcbReply<xcb_intern_atom_reply_t> reply(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.c_str()), nullptr));
    return reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
}

bool windowManagerRunning(xcb_connection_t *connection, xcb_window_t root) {
    const xcb_atom_t check = atom(connection, "_NET_SUPPORTING_WM_CHECK");
    const XcbReply<xcb_get_property_reply_t> reply(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, root, check, XCB_ATOM_WINDOW, 0, 1), nullptr));
    if (!reply || xcb_get_property_value_length(reply.get()) != 4)
        return false;
    const xcb_window_t child = *static_cast<xcb_window_t *>(xcb_get_property_value(reply.get()));
    // A window manager that died leaves the property behind; its window is gone then.
    const XcbReply<xcb_get_window_attributes_reply_t> attributes(xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, child), nullptr));
    return attributes != nullptr;
}

bool selectionOwned(xcb_connection_t *connection, const std::string &selection) {
    const XcbReply<xcb_get_selection_owner_reply_t> reply(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, atom(connection, selection)), nullptr));
    return reply && reply->owner != XCB_WINDOW_NONE;
}

} // namespace

int main(int argc, char *argv[]) {
    double timeoutSeconds = 20;
    bool needWindowManager = true;
    std::vector<std::string> selections;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--timeout") == 0 && i + 1 < argc)
            timeoutSeconds = std::atof(argv[++i]);
        else if (std::strcmp(argv[i], "--no-wm") == 0)
            needWindowManager = false;
        else
            selections.emplace_back(argv[i]);
    }

    int screenNumber = 0;
    xcb_connection_t *connection = xcb_connect(nullptr, &screenNumber);
    if (xcb_connection_has_error(connection)) {
        std::fprintf(stderr, "wait-for-desktop: cannot open the X display\n");
        xcb_disconnect(connection);
        return 2;
    }
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    for (int i = 0; i < screenNumber && screens.rem > 0; ++i)
        xcb_screen_next(&screens);
    const xcb_window_t root = screens.data->root;

    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(long(timeoutSeconds * 1000));
    std::string missing;
    while (true) {
        missing.clear();
        if (needWindowManager && !windowManagerRunning(connection, root))
            missing += " window manager";
        for (const std::string &selection : selections)
            if (!selectionOwned(connection, selection))
                missing += " " + selection;
        if (missing.empty() || std::chrono::steady_clock::now() > deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    xcb_disconnect(connection);
    if (!missing.empty()) {
        std::fprintf(stderr, "wait-for-desktop: still missing after %.0f s:%s\n", timeoutSeconds,
                     missing.c_str());
        return 1;
    }
    return 0;
}
