// A separate X client that owns CLIPBOARD with the targets given on its command line,
// so that tests can copy from "another application" with several types at once, and
// can play owners that misbehave.
//
//   stashwell_selection_owner [OPTION] [TARGET=TEXT | TARGET=@FILE ...]
//
//   --stop-on-content-request  stops itself (SIGSTOP) at the first request for a target
//                              other than TARGETS: an owner that lists its types and hangs
//   --never-answer             takes the selection and answers no request at all
//   --stop-when-owned          stops itself (SIGSTOP) as soon as it owns the selection
//   --image=FILE               copies the image in FILE as Qt programs do (setImage)
//   --incr=TARGET:DECLARED:CHUNK:INTERVAL_MS[:TOTAL]
//                              offers TARGET and sends it incrementally (INCR), announcing
//                              DECLARED bytes, CHUNK bytes at a time, INTERVAL_MS apart,
//                              TOTAL bytes in all (no end without TOTAL)
//
// Prints "owned" once it owns the selection and serves requests until it is killed.
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>

namespace {

QByteArray atomName(xcb_connection_t *connection, xcb_atom_t atom) {
    xcb_get_atom_name_reply_t *name =
        xcb_get_atom_name_reply(connection, xcb_get_atom_name(connection, atom), nullptr);
    const QByteArray text(name ? xcb_get_atom_name_name(name) : "",
                          name ? xcb_get_atom_name_name_length(name) : 0);
    std::free(name);
    return text;
}

xcb_atom_t internAtom(xcb_connection_t *connection, const QByteArray &name) {
    xcb_intern_atom_reply_t *reply = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 0, uint16_t(name.size()), name.constData()),
        nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_NONE;
    std::free(reply);
    return atom;
}

void notifyRequestor(xcb_connection_t *connection, const xcb_selection_request_event_t &request,
                     xcb_atom_t property) {
    xcb_selection_notify_event_t notify = {};
    notify.response_type = XCB_SELECTION_NOTIFY;
    notify.time = request.time;
    notify.requestor = request.requestor;
    notify.selection = request.selection;
    notify.target = request.target;
    notify.property = property;
    xcb_send_event(connection, 0, request.requestor, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char *>(&notify));
    xcb_flush(connection);
}

// The behaviour of a misbehaving owner, in front of Qt's own clipboard: requests it
// handles never reach Qt.
class HostileOwner final : public QAbstractNativeEventFilter {
public:
    struct Incremental {
        QByteArray target;
        quint32 declaredSize = 0;
        qint64 chunkBytes = 0;
        int intervalMs = 0;
        qint64 totalBytes = -1; // no end
    };

    explicit HostileOwner(xcb_connection_t *connection)
        : m_connection(connection) {}

    bool stopOnContentRequest = false;
    bool neverAnswer = false;
    std::optional<Incremental> incremental;

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override {
        auto *event = static_cast<xcb_generic_event_t *>(message);
        switch (event->response_type & 0x7f) {
        case XCB_SELECTION_REQUEST:
            return onRequest(*reinterpret_cast<xcb_selection_request_event_t *>(event));
        case XCB_PROPERTY_NOTIFY:
            return onPropertyNotify(*reinterpret_cast<xcb_property_notify_event_t *>(event));
        default:
            return false;
        }
    }

private:
    struct Transfer {
        xcb_window_t requestor;
        xcb_atom_t property;
        qint64 sent = 0;
        bool finished = false;
    };

    bool onRequest(const xcb_selection_request_event_t &request) {
        if (neverAnswer)
            return true;
        const QByteArray target = atomName(m_connection, request.target);
        if (stopOnContentRequest && !m_stopped && target != "TARGETS") {
            m_stopped = true;
            std::raise(SIGSTOP);
            return false;
        }
        if (!incremental || target != incremental->target)
            return false;
        // Announce the size and wait for the requestor to delete the property.
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                            request.property, internAtom(m_connection, "INCR"), 32, 1,
                            &incremental->declaredSize);
        m_transfers.insert(request.requestor, Transfer{request.requestor, request.property});
        notifyRequestor(m_connection, request, request.property);
        return true;
    }

    bool onPropertyNotify(const xcb_property_notify_event_t &notify) {
        auto transfer = m_transfers.find(notify.window);
        if (transfer == m_transfers.end() || notify.atom != transfer->property ||
            notify.state != XCB_PROPERTY_DELETE)
            return false;
        const xcb_window_t requestor = notify.window;
        QTimer::singleShot(incremental->intervalMs, [this, requestor] { sendChunk(requestor); });
        return true;
    }

    void sendChunk(xcb_window_t requestor) {
        auto transfer = m_transfers.find(requestor);
        if (transfer == m_transfers.end() || transfer->finished)
            return;
        qint64 size = incremental->chunkBytes;
        if (incremental->totalBytes >= 0)
            size = std::min(size, incremental->totalBytes - transfer->sent);
        transfer->finished = size == 0;
        const QByteArray chunk(size, 'i');
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, transfer->property,
                            internAtom(m_connection, incremental->target), 8, uint32_t(size),
                            chunk.constData());
        xcb_flush(m_connection);
        transfer->sent += size;
    }

    xcb_connection_t *m_connection;
    bool m_stopped = false;
    QHash<xcb_window_t, Transfer> m_transfers;
};

std::optional<HostileOwner::Incremental> incrementalFrom(const QString &specification) {
    const QStringList parts = specification.split(u':');
    if (parts.size() < 4)
        return std::nullopt;
    HostileOwner::Incremental incremental;
    incremental.target = parts[0].toUtf8();
    incremental.declaredSize = parts[1].toUInt();
    incremental.chunkBytes = parts[2].toLongLong();
    incremental.intervalMs = parts[3].toInt();
    if (parts.size() > 4)
        incremental.totalBytes = parts[4].toLongLong();
    return incremental;
}

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
    HostileOwner hostile(x11->connection());
    app.installNativeEventFilter(&hostile);

    bool stopWhenOwned = false;
    auto *mimeData = new QMimeData;
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument == QLatin1StringView("--stop-when-owned")) {
            stopWhenOwned = true;
        } else if (argument == QLatin1StringView("--stop-on-content-request")) {
            hostile.stopOnContentRequest = true;
        } else if (argument == QLatin1StringView("--never-answer")) {
            hostile.neverAnswer = true;
        } else if (argument.startsWith(QLatin1StringView("--image="))) {
            const QImage image(argument.section(u'=', 1));
            if (image.isNull())
                return 2;
            mimeData->setImageData(image);
        } else if (argument.startsWith(QLatin1StringView("--incr="))) {
            hostile.incremental = incrementalFrom(argument.section(u'=', 1));
            if (!hostile.incremental)
                return 2;
            // Listed among the targets by Qt; the requests for it are answered above.
            mimeData->setData(QString::fromUtf8(hostile.incremental->target), "unused");
        } else {
            const QString target = argument.section(u'=', 0, 0);
            const QString value = argument.section(u'=', 1);
            QByteArray bytes = value.toUtf8();
            if (value.startsWith(u'@')) {
                QFile file(value.mid(1));
                if (!file.open(QIODevice::ReadOnly))
                    return 2;
                bytes = file.readAll();
            }
            mimeData->setData(target, bytes);
        }
    }
    QGuiApplication::clipboard()->setMimeData(mimeData, QClipboard::Clipboard);
    QTextStream(stdout) << "owned" << Qt::endl;
    if (stopWhenOwned)
        std::raise(SIGSTOP);
    return app.exec();
}
