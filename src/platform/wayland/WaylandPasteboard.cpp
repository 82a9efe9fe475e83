/*
 * Keeps the main thread's picture of a clipboard that a DataControlSession watches on its own
 * thread. A change by another client arrives first as a serial, which empties the snapshot and
 * marks it incomplete; snapshots carrying that serial then fill it in. An own write sets the
 * snapshot directly and passes the offers to the session. The session's callbacks reach this state
 * only as queued calls, so it has no lock.
 */
#include "platform/wayland/WaylandPasteboard.h"

#include "platform/freedesktop/SelectionItems.h"
#include "platform/wayland/DataControlSession.h"

namespace {

// Wayland readers ask for text under different names: GTK and Qt for the UTF-8 MIME
// type, XWayland's bridge for UTF8_STRING. Written text is offered under all of them.
QList<std::pair<QString, QByteArray>>
withTextAliases(QList<std::pair<QString, QByteArray>> offers) {
    const auto text = std::find_if(offers.cbegin(), offers.cend(), [](const auto &offer) {
        return offer.first == QLatin1StringView("text/plain");
    });
    if (text == offers.cend())
        return offers;
    // A copy, because append() below may reallocate the list and leave the iterator dangling.
    const QByteArray bytes = text->second;
    for (const char *alias : {"text/plain;charset=utf-8", "UTF8_STRING"}) {
        const QString name = QString::fromLatin1(alias);
        // A name the caller already offers keeps its own bytes: text/plain with UTF8_STRING gains
        // only the charset variant.
        const bool offered = std::any_of(offers.cbegin(), offers.cend(),
                                         [&](const auto &offer) { return offer.first == name; });
        if (!offered)
            offers.append({name, bytes});
    }
    return offers;
}

} // namespace

std::unique_ptr<WaylandPasteboard> WaylandPasteboard::create(SelectionReadLimits limits,
                                                             QObject *parent) {
    std::unique_ptr<WaylandPasteboard> pasteboard(new WaylandPasteboard(parent));
    QObject *receiver = pasteboard.get();
    // The session calls back on its own thread; the values cross to the main thread as
    // queued calls, which are dropped once this object is gone.
    pasteboard->m_session = DataControlSession::open(
        {
            .changed =
                [receiver](quint64 serial) {
                    QMetaObject::invokeMethod(
                        receiver,
                        [receiver, serial] {
                            static_cast<WaylandPasteboard *>(receiver)->acceptChange(serial);
                        },
                        Qt::QueuedConnection);
                },
            .published =
                [receiver](const DataControlSession::Snapshot &snapshot) {
                    QMetaObject::invokeMethod(
                        receiver,
                        [receiver, snapshot] {
                            static_cast<WaylandPasteboard *>(receiver)->acceptSnapshot(
                                snapshot.serial, snapshot.items, snapshot.complete,
                                snapshot.oversizedImageBytes);
                        },
                        Qt::QueuedConnection);
                },
        },
        limits);
    // Returning here destroys the half-built object, so an existing pasteboard has a session and
    // the other methods use it unchecked.
    if (!pasteboard->m_session)
        return nullptr;
    return pasteboard;
}

WaylandPasteboard::WaylandPasteboard(QObject *parent)
    : QObject(parent) {}

WaylandPasteboard::~WaylandPasteboard() = default;

QString WaylandPasteboard::protocolName() const {
    return m_session->managerName();
}

qint64 WaylandPasteboard::changeCount() const {
    return m_changeCount;
}

QList<PasteboardItem> WaylandPasteboard::items() const {
    return m_snapshot;
}

void WaylandPasteboard::clearContents() {
    writeItems({});
}

void WaylandPasteboard::writeItems(const QList<PasteboardItem> &items) {
    ++m_changeCount;
    // With no serial expected, snapshots of an earlier change still in the queue cannot overwrite
    // what is written here.
    m_expectedSerial.reset();
    m_snapshot = items;
    m_oversizedImage = 0;
    m_complete = true;
    m_session->write(withTextAliases(SelectionItems::toTargets(items)));
}

void WaylandPasteboard::notifyChanges(std::function<void()> handler) {
    m_changeHandler = std::move(handler);
}

void WaylandPasteboard::acceptChange(quint64 serial) {
    ++m_changeCount;
    m_expectedSerial = serial;
    m_snapshot.clear();
    m_oversizedImage = 0;
    m_complete = false;
    // Runs before the content is read, so a handler that asks for items() now gets an empty list
    // while isReading() is true.
    if (m_changeHandler)
        m_changeHandler();
}

void WaylandPasteboard::acceptSnapshot(quint64 serial, const QList<PasteboardItem> &items,
                                       bool complete, qsizetype oversizedImage) {
    // An empty optional equals no serial, and a newer change replaces the expected one: once 6 is
    // announced, a late snapshot of 5 is dropped.
    if (m_expectedSerial != serial)
        return;
    m_snapshot = items;
    m_oversizedImage = oversizedImage;
    m_complete = complete;
    // Partial snapshots update items() silently; the handler runs again only when reading has
    // ended, with the change count unmoved since acceptChange().
    if (complete && m_changeHandler)
        m_changeHandler();
}
