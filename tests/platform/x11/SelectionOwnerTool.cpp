// A separate X client that owns CLIPBOARD with the targets given on its command line,
// so that tests can copy from "another application" with several types at once, and
// can play owners that misbehave.
//
//   stashwell_selection_owner [OPTION...] [TARGET=TEXT | TARGET=@FILE ...]
//
//   --exact                    offers exactly the targets given, in their order, and answers
//                              every request itself (payloads over 256 KiB incrementally);
//                              otherwise Qt's clipboard offers them with its own aliases
//   --refuse=TARGET            refuses every request for TARGET
//   --never-answer[=TARGET]    answers no request for TARGET; without one, no request at all
//   --answer-late=TARGET:MS    answers each request for TARGET MS milliseconds late
//   --many-targets=N           lists N made-up atoms after the targets (with --exact)
//   --stop-on-content-request  stops itself (SIGSTOP) at the first request for a target
//                              other than TARGETS: an owner that lists its types and hangs
//   --stop-when-owned          stops itself (SIGSTOP) as soon as it owns the selection
//   --image=FILE               copies the image in FILE as Qt programs do (setImage)
//   --incr=TARGET:DECLARED:CHUNK:INTERVAL_MS[:TOTAL]
//                              offers TARGET and sends it incrementally (INCR), announcing
//                              DECLARED bytes, CHUNK bytes at a time, INTERVAL_MS apart,
//                              TOTAL bytes in all (no end without TOTAL)
//
// Prints "owned" once it owns the selection, "owned-at TIME" once the server reports the
// time of its ownership, and "asked TARGET TIME" for every request, with the time the
// requestor gave; serves requests until it is killed.
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QMimeData>
#include <QRandomGenerator>
#include <QSet>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <optional>
#include <xcb/xcb.h>
#include <xcb/xfixes.h>

namespace {

constexpr qsizetype chunkBytes = 256 * 1024;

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

void say(const QByteArray &line) {
    QTextStream(stdout) << line << Qt::endl;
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
        : m_connection(connection) {
        const xcb_query_extension_reply_t *xfixes =
            xcb_get_extension_data(m_connection, &xcb_xfixes_id);
        if (!xfixes || !xfixes->present)
            return;
        std::free(xcb_xfixes_query_version_reply(
            m_connection, xcb_xfixes_query_version(m_connection, 5, 0), nullptr));
        m_xfixesEvent = xfixes->first_event + XCB_XFIXES_SELECTION_NOTIFY;
        const xcb_screen_t *screen = xcb_setup_roots_iterator(xcb_get_setup(m_connection)).data;
        const xcb_window_t window = xcb_generate_id(m_connection);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, screen->root, 0, 0, 1, 1, 0,
                          XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, nullptr);
        xcb_xfixes_select_selection_input(m_connection, window,
                                          internAtom(m_connection, "CLIPBOARD"),
                                          XCB_XFIXES_SELECTION_EVENT_MASK_SET_SELECTION_OWNER);
        xcb_flush(m_connection);
    }

    bool exact = false;
    bool stopOnContentRequest = false;
    bool neverAnswerAnything = false;
    QSet<QByteArray> refused;
    QSet<QByteArray> neverAnswered;
    QHash<QByteArray, int> lateMs;
    qint64 madeUpTargets = 0;
    std::optional<Incremental> incremental;
    // The targets --exact offers, in order, with their bytes.
    QList<std::pair<QByteArray, QByteArray>> targets;

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override {
        auto *event = static_cast<xcb_generic_event_t *>(message);
        const uint8_t type = event->response_type & 0x7f;
        if (m_xfixesEvent != 0 && type == m_xfixesEvent) {
            onOwnerChanged(*reinterpret_cast<xcb_xfixes_selection_notify_event_t *>(event));
            return false;
        }
        switch (type) {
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
        xcb_atom_t property = XCB_NONE;
        xcb_atom_t type = XCB_NONE;
        QByteArray bytes; // what is sent, or null for the endless --incr payload
        qint64 chunkBytes = 0;
        int intervalMs = 0;
        qint64 totalBytes = -1;
        qint64 sent = 0;
        bool finished = false;
    };

    using TransferKey = std::pair<xcb_window_t, xcb_atom_t>; // requestor, property

    void onOwnerChanged(const xcb_xfixes_selection_notify_event_t &notify) {
        const xcb_setup_t *setup = xcb_get_setup(m_connection);
        if (m_ownedAtSaid || (notify.owner & ~setup->resource_id_mask) != setup->resource_id_base)
            return;
        m_ownedAtSaid = true;
        say("owned-at " + QByteArray::number(notify.selection_timestamp));
    }

    bool onRequest(const xcb_selection_request_event_t &request) {
        const QByteArray target = atomName(m_connection, request.target);
        say("asked " + target + ' ' + QByteArray::number(request.time));
        if (neverAnswerAnything || neverAnswered.contains(target))
            return true;
        if (refused.contains(target)) {
            notifyRequestor(m_connection, request, XCB_NONE);
            return true;
        }
        if (stopOnContentRequest && !m_stopped && target != "TARGETS") {
            m_stopped = true;
            std::raise(SIGSTOP);
            return false;
        }
        if (const auto late = lateMs.constFind(target); late != lateMs.cend()) {
            QTimer::singleShot(*late, [this, request] { answer(request); });
            return true;
        }
        if (!exact && !(incremental && target == incremental->target))
            return false;
        answer(request);
        return true;
    }

    // Answers as the owner of the targets given (--exact) or through the --incr transfer.
    void answer(const xcb_selection_request_event_t &request) {
        const QByteArray target = atomName(m_connection, request.target);
        const xcb_atom_t property =
            request.property != XCB_NONE ? request.property : request.target;
        if (incremental && target == incremental->target) {
            Transfer transfer;
            transfer.property = property;
            transfer.type = request.target;
            transfer.chunkBytes = incremental->chunkBytes;
            transfer.intervalMs = incremental->intervalMs;
            transfer.totalBytes = incremental->totalBytes;
            startIncrementally(request, transfer, incremental->declaredSize);
            return;
        }
        if (target == "TARGETS") {
            QList<xcb_atom_t> atoms{internAtom(m_connection, "TARGETS")};
            for (const auto &offered : std::as_const(targets))
                atoms.append(internAtom(m_connection, offered.first));
            // Atom numbers far above any the server has handed out: names it does not know.
            QRandomGenerator madeUp(1);
            for (qint64 i = 0; i < madeUpTargets; ++i)
                atoms.append(0x10000000u | madeUp.bounded(0x0fffffffu));
            xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                                XCB_ATOM_ATOM, 32, uint32_t(atoms.size()), atoms.constData());
            notifyRequestor(m_connection, request, property);
            return;
        }
        const auto offered = std::find_if(targets.cbegin(), targets.cend(),
                                          [&](const auto &t) { return t.first == target; });
        if (offered == targets.cend()) {
            notifyRequestor(m_connection, request, XCB_NONE);
            return;
        }
        if (offered->second.size() > chunkBytes) {
            Transfer transfer;
            transfer.property = property;
            transfer.type = request.target;
            transfer.bytes = offered->second;
            transfer.chunkBytes = chunkBytes;
            transfer.totalBytes = offered->second.size();
            startIncrementally(request, transfer, quint32(offered->second.size()));
            return;
        }
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor, property,
                            request.target, 8, uint32_t(offered->second.size()),
                            offered->second.constData());
        notifyRequestor(m_connection, request, property);
    }

    // Announces the size and waits for the requestor to delete the property.
    void startIncrementally(const xcb_selection_request_event_t &request, const Transfer &transfer,
                            quint32 declaredSize) {
        const uint32_t events = XCB_EVENT_MASK_PROPERTY_CHANGE;
        xcb_change_window_attributes(m_connection, request.requestor, XCB_CW_EVENT_MASK, &events);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, request.requestor,
                            transfer.property, internAtom(m_connection, "INCR"), 32, 1,
                            &declaredSize);
        m_transfers.insert({request.requestor, transfer.property}, transfer);
        notifyRequestor(m_connection, request, transfer.property);
    }

    bool onPropertyNotify(const xcb_property_notify_event_t &notify) {
        const TransferKey key{notify.window, notify.atom};
        auto transfer = m_transfers.find(key);
        if (transfer == m_transfers.end() || notify.state != XCB_PROPERTY_DELETE)
            return false;
        QTimer::singleShot(transfer->intervalMs, [this, key] { sendChunk(key); });
        return true;
    }

    void sendChunk(TransferKey key) {
        auto transfer = m_transfers.find(key);
        if (transfer == m_transfers.end() || transfer->finished)
            return;
        const xcb_window_t requestor = key.first;
        qint64 size = transfer->chunkBytes;
        if (transfer->totalBytes >= 0)
            size = std::min(size, transfer->totalBytes - transfer->sent);
        transfer->finished = size == 0;
        const QByteArray chunk = transfer->bytes.isNull()
                                     ? QByteArray(size, 'i')
                                     : transfer->bytes.mid(transfer->sent, size);
        xcb_change_property(m_connection, XCB_PROP_MODE_REPLACE, requestor, transfer->property,
                            transfer->type, 8, uint32_t(size), chunk.constData());
        xcb_flush(m_connection);
        transfer->sent += size;
        if (transfer->finished)
            m_transfers.erase(transfer);
    }

    xcb_connection_t *m_connection;
    uint8_t m_xfixesEvent = 0;
    bool m_ownedAtSaid = false;
    bool m_stopped = false;
    // A requestor may take several transfers at once, each into a property of its own.
    QHash<TransferKey, Transfer> m_transfers;
};

std::optional<HostileOwner::Incremental> incrementalFrom(const QString &option) {
    const QStringList parts = option.split(u':');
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
    const auto valueOf = [](const QString &argument) { return argument.section(u'=', 1); };
    for (const QString &argument : app.arguments().mid(1)) {
        if (argument == QLatin1StringView("--stop-when-owned")) {
            stopWhenOwned = true;
        } else if (argument == QLatin1StringView("--exact")) {
            hostile.exact = true;
        } else if (argument == QLatin1StringView("--stop-on-content-request")) {
            hostile.stopOnContentRequest = true;
        } else if (argument == QLatin1StringView("--never-answer")) {
            hostile.neverAnswerAnything = true;
        } else if (argument.startsWith(QLatin1StringView("--never-answer="))) {
            hostile.neverAnswered.insert(valueOf(argument).toUtf8());
        } else if (argument.startsWith(QLatin1StringView("--refuse="))) {
            hostile.refused.insert(valueOf(argument).toUtf8());
        } else if (argument.startsWith(QLatin1StringView("--answer-late="))) {
            const QString late = valueOf(argument);
            hostile.lateMs.insert(late.section(u':', 0, -2).toUtf8(),
                                  late.section(u':', -1).toInt());
        } else if (argument.startsWith(QLatin1StringView("--many-targets="))) {
            hostile.madeUpTargets = valueOf(argument).toLongLong();
        } else if (argument.startsWith(QLatin1StringView("--image="))) {
            const QImage image(valueOf(argument));
            if (image.isNull())
                return 2;
            mimeData->setImageData(image);
        } else if (argument.startsWith(QLatin1StringView("--incr="))) {
            hostile.incremental = incrementalFrom(valueOf(argument));
            if (!hostile.incremental)
                return 2;
            // Listed among the targets; the requests for it are answered above.
            mimeData->setData(QString::fromUtf8(hostile.incremental->target), "unused");
            hostile.targets.append({hostile.incremental->target, "unused"});
        } else {
            // A target may hold '=' itself (text/plain;charset=utf-8): a file follows the last
            // "=@".
            const qsizetype split = argument.contains(QLatin1StringView("=@"))
                                        ? argument.lastIndexOf(QLatin1StringView("=@"))
                                        : argument.indexOf(u'=');
            const QString target = argument.left(split);
            const QString value = argument.mid(split + 1);
            QByteArray bytes = value.toUtf8();
            if (value.startsWith(u'@')) {
                QFile file(value.mid(1));
                if (!file.open(QIODevice::ReadOnly))
                    return 2;
                bytes = file.readAll();
            }
            mimeData->setData(target, bytes);
            hostile.targets.append({target.toUtf8(), bytes});
        }
    }
    QGuiApplication::clipboard()->setMimeData(mimeData, QClipboard::Clipboard);
    say("owned");
    if (stopWhenOwned)
        std::raise(SIGSTOP);
    return app.exec();
}
