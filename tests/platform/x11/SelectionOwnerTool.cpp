// A separate X client that owns CLIPBOARD with the targets given on its command line,
// so that tests can copy from "another application" with several types at once.
//
//   stashwell_selection_owner [--stop-on-content-request] TARGET=TEXT | TARGET=@FILE ...
//
// Prints "owned" once it owns the selection and serves requests until it is killed.
// With --stop-on-content-request it stops itself (SIGSTOP) at the first request for a
// target other than TARGETS: an owner that lists its types and then hangs.
#include <QAbstractNativeEventFilter>
#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTextStream>
#include <csignal>
#include <cstdlib>
#include <xcb/xcb.h>

namespace {

class StopOnContentRequest final : public QAbstractNativeEventFilter {
public:
    explicit StopOnContentRequest(xcb_connection_t *connection)
        : m_connection(connection) {}

    bool nativeEventFilter(const QByteArray &, void *message, qintptr *) override {
        auto *event = static_cast<xcb_generic_event_t *>(message);
        if (m_stopped || (event->response_type & 0x7f) != XCB_SELECTION_REQUEST)
            return false;
        auto *request = reinterpret_cast<xcb_selection_request_event_t *>(event);
        xcb_get_atom_name_reply_t *name = xcb_get_atom_name_reply(
            m_connection, xcb_get_atom_name(m_connection, request->target), nullptr);
        const QByteArray target(name ? xcb_get_atom_name_name(name) : "",
                                name ? xcb_get_atom_name_name_length(name) : 0);
        std::free(name);
        if (target != "TARGETS") {
            m_stopped = true;
            std::raise(SIGSTOP);
        }
        return false;
    }

private:
    xcb_connection_t *m_connection;
    bool m_stopped = false;
};

} // namespace

int main(int argc, char *argv[]) {
    QGuiApplication app(argc, argv);
    QStringList arguments = app.arguments().mid(1);
    std::unique_ptr<StopOnContentRequest> stopper;
    if (arguments.value(0) == QLatin1StringView("--stop-on-content-request")) {
        arguments.removeFirst();
        auto *x11 = app.nativeInterface<QNativeInterface::QX11Application>();
        stopper = std::make_unique<StopOnContentRequest>(x11->connection());
        app.installNativeEventFilter(stopper.get());
    }
    auto *mimeData = new QMimeData;
    for (const QString &argument : arguments) {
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
    QGuiApplication::clipboard()->setMimeData(mimeData, QClipboard::Clipboard);
    QTextStream(stdout) << "owned" << Qt::endl;
    return app.exec();
}
