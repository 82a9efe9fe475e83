/*
 * Puts text on PRIMARY through Qt's clipboard, then asks the X server who owns the selection to
 * learn whether that took effect.
 */
#include "platform/x11/X11PrimarySelection.h"

#include "platform/x11/XcbReply.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <xcb/xcb.h>

namespace X11PrimarySelection {

bool offer(const QString &text) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return false;
    // The clipboard takes ownership of the mime data, so it is not deleted here.
    auto *mimeData = new QMimeData;
    mimeData->setText(text);
    QGuiApplication::clipboard()->setMimeData(mimeData, QClipboard::Selection);
    xcb_connection_t *connection = x11->connection();
    // Asked on Qt's own connection, after Qt's request for ownership, so the reply already
    // reflects it.
    XcbReply<xcb_get_selection_owner_reply_t> owner(xcb_get_selection_owner_reply(
        connection, xcb_get_selection_owner(connection, XCB_ATOM_PRIMARY), nullptr));
    // Windows of the application's connection carry its resource-id base.
    const xcb_setup_t *setup = xcb_get_setup(connection);
    return owner && owner->owner != XCB_NONE &&
           (owner->owner & ~setup->resource_id_mask) == setup->resource_id_base;
}

} // namespace X11PrimarySelection
