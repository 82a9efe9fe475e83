#include "panel/PanelToast.h"

#include "platform/Scheduler.h"

PanelToast::PanelToast(Scheduler &scheduler, QObject *parent)
    : QObject(parent)
    , m_scheduler(scheduler) {}

void PanelToast::show(const QString &text) {
    // A generation number stands in for cancelling the earlier hide: only the hide
    // scheduled by the latest toast may clear it.
    const quint64 generation = ++m_generation;
    setMessage(text);
    m_scheduler.after(seconds, this, [this, generation] {
        if (generation == m_generation)
            setMessage(std::nullopt);
    });
}

void PanelToast::setMessage(const std::optional<QString> &message) {
    if (message == m_message)
        return;
    m_message = message;
    Q_EMIT changed();
}
