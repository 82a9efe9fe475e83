#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QTest>

// The text field probe (TextFieldProbe.cpp) as a native Wayland client (Qt's Wayland
// platform) of the compositor `waylandDisplay` names: the application the user works in,
// where no X server sees it.
class WaylandTextField {
public:
    explicit WaylandTextField(const QString &waylandDisplay,
                              const QString &title = QStringLiteral("probe-field")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("WAYLAND_DISPLAY"), waylandDisplay);
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("wayland"));
        environment.remove(QStringLiteral("DISPLAY"));
        m_process.setProcessEnvironment(environment);
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        });
        m_process.start(QStringLiteral(STASHWELL_TEXT_FIELD_PROBE),
                        {QStringLiteral("--title"), title});
    }
    ~WaylandTextField() {
        m_process.kill();
        m_process.waitForFinished();
    }
    WaylandTextField(const WaylandTextField &) = delete;
    WaylandTextField &operator=(const WaylandTextField &) = delete;

    // Waits until the compositor gave the field the keyboard.
    bool waitForFocus(int timeoutMs = 10000) {
        return QTest::qWaitFor([this] { return hasLine(QStringLiteral("focused")); }, timeoutMs);
    }
    qint64 pid() const { return m_process.processId(); }
    // What the probe printed: "focused"/"unfocused" lines and every text it held.
    const QString &output() const { return m_output; }
    // Whether the field held `text` at some point.
    bool received(const QString &text) const {
        return m_output.contains(QStringLiteral("text:") + text + QLatin1Char('\n'));
    }
    bool receivedAnything() const { return m_output.contains(QLatin1String("text:")); }
    // Whether the field lost the keyboard at some point.
    bool lostFocus() const { return hasLine(QStringLiteral("unfocused")); }

private:
    bool hasLine(const QString &line) const {
        return m_output.startsWith(line + QLatin1Char('\n')) ||
               m_output.contains(QLatin1Char('\n') + line + QLatin1Char('\n'));
    }

    QProcess m_process;
    QString m_output;
};
