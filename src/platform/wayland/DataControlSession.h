#pragma once

#include "platform/Pasteboard.h"
#include "platform/freedesktop/SelectionRead.h"
#include "platform/freedesktop/SelectionReadLimits.h"
#include "platform/wayland/DataControlProtocol.h"
#include "platform/wayland/PendingWrites.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

struct wl_callback;
struct wl_display;
struct wl_registry;

// The clipboard of a Wayland seat through the compositor's data-control protocol, on a
// connection and a thread of its own: a client that is slow to hand over its content,
// or never does, holds up only this thread, and the main thread only ever exchanges
// finished values with it.
//
// Each change of the selection by another client gets a serial; its content is
// published first as the offered types without bytes, then complete. A newer change,
// or a write of this program, abandons the read in progress. The selection present
// when the session opens has serial 0 and is read, but is not reported as a change.
class DataControlSession {
public:
    struct Snapshot {
        quint64 serial = 0;
        QList<PasteboardItem> items;
        bool complete = false;
        // See Pasteboard::oversizedImageBytes().
        qsizetype oversizedImageBytes = 0;
    };
    struct Callbacks {
        // Another client changed the selection. Called on the session's thread.
        std::function<void(quint64 serial)> changed;
        // Content of the selection with this serial. Called on the session's thread.
        std::function<void(const Snapshot &snapshot)> published;
        // Optional: a reader asked for this type of the program's own content. Called on
        // the session's thread.
        std::function<void(const QString &type)> sent = {};
    };

    // Connects to the compositor of WAYLAND_DISPLAY and binds its data-control manager
    // (ext first, then wlr) for the first seat. Absent when there is no compositor, no
    // seat or no data control. Other clients' content is read within `limits`.
    static std::unique_ptr<DataControlSession> open(Callbacks callbacks,
                                                    SelectionReadLimits limits = {});
    ~DataControlSession();
    DataControlSession(const DataControlSession &) = delete;
    DataControlSession &operator=(const DataControlSession &) = delete;

    // The global the session uses, e.g. "zwlr_data_control_manager_v1".
    QString managerName() const;

    // Makes this program the owner of the selection with these MIME types and bytes,
    // or clears the selection when `offers` is empty. Thread-safe; returns at once.
    void write(QList<std::pair<QString, QByteArray>> offers);

private:
    struct Read {
        quint64 serial;
        wl_proxy *offer;
        QStringList types;
    };

    DataControlSession(Callbacks callbacks, SelectionReadLimits limits);
    bool connect();
    void run();
    void readSelection(const Read &read);
    // Reads `type` of `offer` for the change `serial`; past `maxBytes` it keeps nothing
    // and, with `sizeWanted`, goes on counting until the end, the limits or `countedBytes`.
    TargetTransfer receive(wl_proxy *offer, const QString &type, quint64 serial,
                           std::chrono::steady_clock::time_point readDeadline, qsizetype maxBytes,
                           bool sizeWanted);
    static constexpr qsizetype countedBytes = qsizetype(1) << 30;
    // One turn of the loop: sends, waits up to `timeoutMs` (-1: no limit) for the
    // compositor, a request of the main thread, the writes owed and `readFd`, and
    // handles what came. True when `readFd` is ready.
    bool pollOnce(int readFd, int timeoutMs);
    void takeWriteRequests();
    void setSelection(const QList<std::pair<QString, QByteArray>> &offers);
    bool isOwnEcho(wl_proxy *offer) const;
    void destroyOffer(wl_proxy *offer);

    static void onDataOffer(void *data, wl_proxy *device, wl_proxy *offer);
    static void onSelection(void *data, wl_proxy *device, wl_proxy *offer);
    static void onFinished(void *data, wl_proxy *device);
    static void onPrimarySelection(void *data, wl_proxy *device, wl_proxy *offer);
    static void onOfferType(void *data, wl_proxy *offer, const char *mimeType);
    static void onSend(void *data, wl_proxy *source, const char *mimeType, int32_t fd);
    static void onCancelled(void *data, wl_proxy *source);
    static void onOwnChangeDone(void *data, wl_callback *callback, uint32_t time);

    Callbacks m_callbacks;
    const SelectionReadLimits m_limits;
    const DataControlProtocol *m_protocol = nullptr;
    wl_display *m_display = nullptr;
    wl_registry *m_registry = nullptr;
    wl_proxy *m_seat = nullptr;
    wl_proxy *m_manager = nullptr;
    wl_proxy *m_device = nullptr;
    bool m_opened = false; // the announcement of the selection at opening is over
    bool m_broken = false;

    QHash<wl_proxy *, QStringList> m_offers; // announced offers and their types
    wl_proxy *m_selection = nullptr;         // offer of the current selection
    quint64 m_serial = 0;                    // moves with every change, own ones included
    std::optional<Read> m_pendingRead;

    // Own changes whose echo has not come back yet; while one is out, a selection event
    // that matches it (cleared, or carrying the program's marker type) is that echo.
    QList<bool> m_ownChangesInFlight; // oldest first: whether each one clears
    QHash<wl_proxy *, QHash<QString, QByteArray>> m_sources; // own sources still live
    PendingWrites m_pendingWrites;

    std::mutex m_mutex;
    QList<QList<std::pair<QString, QByteArray>>> m_writeRequests; // guarded by m_mutex
    int m_wakeFd = -1;
    std::atomic<bool> m_stopping{false};
    std::thread m_thread;
};
