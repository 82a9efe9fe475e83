#pragma once

#include "platform/Pasteboard.h"
#include "platform/freedesktop/SelectionReadLimits.h"

#include <QObject>
#include <functional>
#include <memory>
#include <optional>

class DataControlSession;

// The clipboard of a Wayland session, through the compositor's data-control protocol,
// as the program's pasteboard.
//
// The change count moves once for each change another client makes (the session tells)
// and once inside each own write; the echo of an own write is no change. items()
// answers from the latest snapshot the session published for the current change: the
// offered types first, their bytes once read. Own writes are answered from what was
// written.
class WaylandPasteboard final : public QObject, public Pasteboard {
    Q_OBJECT
public:
    // Absent when the session has no compositor with data control (see
    // DataControlSession::open). Other clients' copies are read within `limits`.
    static std::unique_ptr<WaylandPasteboard> create(SelectionReadLimits limits = {},
                                                     QObject *parent = nullptr);
    ~WaylandPasteboard() override;

    qint64 changeCount() const override;
    QList<PasteboardItem> items() const override;
    void clearContents() override;
    void writeItems(const QList<PasteboardItem> &items) override;
    bool isReading() const override { return !m_complete; }
    qsizetype oversizedImageBytes() const override { return m_oversizedImage; }
    void notifyChanges(std::function<void()> handler) override;

    // Whether the items of the current change are all read (or given up).
    bool isComplete() const { return m_complete; }
    // The data-control global in use, e.g. "zwlr_data_control_manager_v1".
    QString protocolName() const;

private:
    explicit WaylandPasteboard(QObject *parent);
    void acceptChange(quint64 serial);
    void acceptSnapshot(quint64 serial, const QList<PasteboardItem> &items, bool complete,
                        qsizetype oversizedImage);

    qint64 m_changeCount = 0;
    // The session's serial of the change the snapshot must belong to; none after an own
    // write, whose content is known without reading.
    std::optional<quint64> m_expectedSerial = 0;
    QList<PasteboardItem> m_snapshot;
    qsizetype m_oversizedImage = 0;
    bool m_complete = false;
    std::function<void()> m_changeHandler;
    std::unique_ptr<DataControlSession> m_session; // last: its thread ends first
};
