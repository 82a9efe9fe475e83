// A separate Wayland client that owns the clipboard through data control with exactly the
// types given on its command line, so that tests can copy from "another application" with
// several types at once, and can play owners that misbehave.
//
//   stashwell_data_control_owner [OPTION...] [TYPE=TEXT | TYPE=@FILE ...]
//
//   --refuse=TYPE            closes the pipe of every request for TYPE without a byte
//   --never-answer=TYPE      keeps the pipe of every request for TYPE open and writes nothing
//   --answer-late=TYPE:MS    answers each request for TYPE MS milliseconds late
//
// Prints "owned" once the compositor has made it the owner and "asked TYPE" for every
// request; serves requests until it is killed.
#include "platform/wayland/DataControlProtocol.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QHash>
#include <QList>
#include <QSet>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <thread>
#include <unistd.h>
#include <wayland-client.h>

namespace {

struct Owner {
    QList<std::pair<QByteArray, QByteArray>> types;
    QSet<QByteArray> refused;
    QSet<QByteArray> neverAnswered;
    QHash<QByteArray, int> lateMs;
    QList<int> heldOpen;
};

void say(const QByteArray &line) {
    std::fputs((line + '\n').constData(), stdout);
    std::fflush(stdout);
}

// Writes all of `bytes` into the reader's pipe, `delayMs` from now, and closes it.
void answer(int fd, QByteArray bytes, int delayMs) {
    std::thread([fd, bytes = std::move(bytes), delayMs] {
        std::this_thread::sleep_for(std::chrono::milliseconds(delayMs));
        // The reader's pipe may come non-blocking; this thread can wait.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        qsizetype written = 0;
        while (written < bytes.size()) {
            const ssize_t count = ::write(fd, bytes.constData() + written, bytes.size() - written);
            if (count <= 0)
                break;
            written += count;
        }
        ::close(fd);
    }).detach();
}

void onSend(void *data, wl_proxy *, const char *mimeType, int32_t fd) {
    auto *owner = static_cast<Owner *>(data);
    const QByteArray type(mimeType);
    say("asked " + type);
    if (owner->refused.contains(type)) {
        ::close(fd);
        return;
    }
    if (owner->neverAnswered.contains(type)) {
        owner->heldOpen.append(fd);
        return;
    }
    const auto offered = std::find_if(owner->types.cbegin(), owner->types.cend(),
                                      [&](const auto &t) { return t.first == type; });
    answer(fd, offered != owner->types.cend() ? offered->second : QByteArray(),
           owner->lateMs.value(type, 0));
}

void onCancelled(void *, wl_proxy *) {}

void onDataOffer(void *, wl_proxy *, wl_proxy *) {}

void onSelection(void *, wl_proxy *, wl_proxy *offer) {
    if (offer)
        wl_proxy_marshal_flags(offer, DataControlProtocol::destroyOffer, nullptr,
                               wl_proxy_get_version(offer), WL_MARSHAL_FLAG_DESTROY);
}

void onFinished(void *, wl_proxy *) {}

struct Globals {
    uint32_t seat = 0;
    uint32_t ext = 0;
    uint32_t wlr = 0;
};

} // namespace

int main(int argc, char *argv[]) {
    std::signal(SIGPIPE, SIG_IGN);
    Owner owner;
    for (int i = 1; i < argc; ++i) {
        const QByteArray argument(argv[i]);
        // A type may hold '=' itself (text/plain;charset=utf-8): a file follows the last "=@".
        const qsizetype split =
            argument.contains("=@") ? argument.lastIndexOf("=@") : argument.indexOf('=');
        const QByteArray value = argument.mid(split + 1);
        if (argument.startsWith("--refuse=")) {
            owner.refused.insert(value);
        } else if (argument.startsWith("--never-answer=")) {
            owner.neverAnswered.insert(value);
        } else if (argument.startsWith("--answer-late=")) {
            const qsizetype colon = value.lastIndexOf(':');
            owner.lateMs.insert(value.left(colon), value.mid(colon + 1).toInt());
        } else if (value.startsWith('@')) {
            QFile file(QString::fromLocal8Bit(value.mid(1)));
            if (!file.open(QIODevice::ReadOnly))
                return 2;
            owner.types.append({argument.left(split), file.readAll()});
        } else {
            owner.types.append({argument.left(split), value});
        }
    }

    wl_display *display = wl_display_connect(nullptr);
    if (!display)
        return 1;
    Globals globals;
    static const wl_registry_listener registryListener{
        [](void *data, wl_registry *, uint32_t name, const char *interface, uint32_t) {
            auto *found = static_cast<Globals *>(data);
            const QByteArrayView offered(interface);
            if (offered == "wl_seat" && !found->seat)
                found->seat = name;
            else if (offered == DataControlProtocol::ext.managerName)
                found->ext = name;
            else if (offered == DataControlProtocol::wlr.managerName)
                found->wlr = name;
        },
        [](void *, wl_registry *, uint32_t) {}};
    wl_registry *registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &registryListener, &globals);
    if (wl_display_roundtrip(display) < 0 || !globals.seat || !(globals.ext || globals.wlr))
        return 1;
    const DataControlProtocol &protocol =
        globals.ext ? DataControlProtocol::ext : DataControlProtocol::wlr;
    auto *seat =
        static_cast<wl_proxy *>(wl_registry_bind(registry, globals.seat, &wl_seat_interface, 1));
    auto *manager = static_cast<wl_proxy *>(wl_registry_bind(
        registry, globals.ext ? globals.ext : globals.wlr, protocol.manager, protocol.version));

    static const DataControlProtocol::DeviceListener deviceListener{&onDataOffer, &onSelection,
                                                                    &onFinished, &onSelection};
    wl_proxy *device =
        wl_proxy_marshal_flags(manager, DataControlProtocol::getDataDevice, protocol.device,
                               wl_proxy_get_version(manager), 0, nullptr, seat);
    wl_proxy_add_listener(device,
                          reinterpret_cast<void (**)(void)>(
                              const_cast<DataControlProtocol::DeviceListener *>(&deviceListener)),
                          nullptr);
    static const DataControlProtocol::SourceListener sourceListener{&onSend, &onCancelled};
    wl_proxy *source =
        wl_proxy_marshal_flags(manager, DataControlProtocol::createDataSource, protocol.source,
                               wl_proxy_get_version(manager), 0, nullptr);
    wl_proxy_add_listener(source,
                          reinterpret_cast<void (**)(void)>(
                              const_cast<DataControlProtocol::SourceListener *>(&sourceListener)),
                          &owner);
    for (const auto &[type, bytes] : std::as_const(owner.types))
        wl_proxy_marshal_flags(source, DataControlProtocol::offerType, nullptr,
                               wl_proxy_get_version(source), 0, type.constData());
    wl_proxy_marshal_flags(device, DataControlProtocol::setSelection, nullptr,
                           wl_proxy_get_version(device), 0, source);
    if (wl_display_roundtrip(display) < 0)
        return 1;
    say("owned");
    while (wl_display_dispatch(display) >= 0) {
    }
    return 0;
}
