#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGTERM (logout, shutdown, `kill`), SIGINT (Ctrl+C) and SIGHUP (the terminal went
// away) into a Qt signal on the main thread, so that they end the program through its
// ordinary termination path instead of killing it with unsaved data. The handler only
// writes the signal number into a pipe (async-signal-safe); the event loop reads it.
// One instance per process.
class TerminationSignals : public QObject {
    Q_OBJECT
public:
    explicit TerminationSignals(QObject *parent = nullptr);
    // Restores the default dispositions.
    ~TerminationSignals() override;

    // False when the pipe or a handler could not be set up.
    bool isActive() const { return m_notifier != nullptr; }

Q_SIGNALS:
    void received(int signalNumber);

private:
    void drain();

    QSocketNotifier *m_notifier = nullptr;
};
