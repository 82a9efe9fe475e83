#include "platform/x11/QtClipboardGuard.h"

#include "platform/x11/XcbProperties.h"

#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QInputMethodQueryEvent>
#include <QKeyEvent>
#include <xcb/xfixes.h>

QtClipboardGuard::QtClipboardGuard(PlainText plainText)
    : m_plainText(std::move(plainText)) {
    auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return;
    xcb_connection_t *connection = x11->connection();
    // Qt has asked for the extension on its connection already; this is no round trip.
    const xcb_query_extension_reply_t *xfixes = xcb_get_extension_data(connection, &xcb_xfixes_id);
    if (xfixes && xfixes->present)
        m_selectionNotifyType = uint8_t(xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY);
    m_clipboardAtom = XcbProperties::atom(connection, "CLIPBOARD");
    qGuiApp->installNativeEventFilter(this);
    qGuiApp->installEventFilter(this);
}

QtClipboardGuard::~QtClipboardGuard() {
    if (qGuiApp)
        qGuiApp->removeNativeEventFilter(this);
}

bool QtClipboardGuard::nativeEventFilter(const QByteArray &eventType, void *message, qintptr *) {
    if (m_selectionNotifyType == 0 || eventType != "xcb_generic_event_t")
        return false;
    auto *event = static_cast<xcb_generic_event_t *>(message);
    if ((event->response_type & 0x7f) != m_selectionNotifyType)
        return false;
    // Qt keeps the X server's time from these notices and sets the owner of its own
    // writes with it; a write with a time older than the last copy's is refused. So the
    // notice goes on to Qt, naming no selection: Qt's clock learns of it, its clipboard
    // does not.
    auto *notify = reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event);
    if (notify->selection == m_clipboardAtom)
        notify->selection = XCB_ATOM_NONE;
    return false;
}

bool QtClipboardGuard::eventFilter(QObject *watched, QEvent *event) {
    if (event->type() != QEvent::KeyPress || watched != QGuiApplication::focusObject())
        return false;
    if (!static_cast<QKeyEvent *>(event)->matches(QKeySequence::Paste))
        return false;
    return pasteInto(watched);
}

bool QtClipboardGuard::pasteInto(QObject *field) {
    QInputMethodQueryEvent query(Qt::ImEnabled | Qt::ImReadOnly);
    QCoreApplication::sendEvent(field, &query);
    if (!query.value(Qt::ImEnabled).toBool() || query.value(Qt::ImReadOnly).toBool())
        return false;
    // What an input method commits replaces the selection, as a paste does.
    const std::optional<QString> text = m_plainText();
    if (text && !text->isEmpty()) {
        QInputMethodEvent insertion;
        insertion.setCommitString(*text);
        QCoreApplication::sendEvent(field, &insertion);
    }
    return true;
}
