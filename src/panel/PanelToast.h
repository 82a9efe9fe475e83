#pragma once

#include <QObject>
#include <QString>
#include <optional>

class Scheduler;

// The short message the panel shows over its rows. Each stays `seconds` after its last
// show; a new one replaces it.
class PanelToast : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text NOTIFY changed)
    Q_PROPERTY(bool visible READ isVisible NOTIFY changed)
public:
    static constexpr double seconds = 1.7;

    explicit PanelToast(Scheduler &scheduler, QObject *parent = nullptr);

    Q_INVOKABLE void show(const QString &text);
    std::optional<QString> message() const { return m_message; }
    QString text() const { return m_message.value_or(QString()); }
    bool isVisible() const { return m_message.has_value(); }

Q_SIGNALS:
    void changed();

private:
    void setMessage(const std::optional<QString> &message);

    Scheduler &m_scheduler;
    std::optional<QString> m_message;
    quint64 m_generation = 0;
};
