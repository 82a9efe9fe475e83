#pragma once

#include <QProcess>
#include <QStringList>
#include <QTest>

// The text field probe (TextFieldProbe.cpp) run as an application of its own, under a
// window manager: a window title to find it by, the texts it received.
class TextFieldProcess {
public:
    TextFieldProcess() {
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, [this] {
            m_output += QString::fromUtf8(m_process.readAllStandardOutput());
        });
    }
    ~TextFieldProcess() { close(); }
    TextFieldProcess(const TextFieldProcess &) = delete;
    TextFieldProcess &operator=(const TextFieldProcess &) = delete;

    // Starts the field at `top` on screen; true once the window manager made it active.
    bool start(const QString &title, int top = 500) {
        m_title = title;
        m_process.start(
            QStringLiteral(STASHWELL_TEXT_FIELD_PROBE),
            {QStringLiteral("--title"), title, QStringLiteral("--y"), QString::number(top)});
        if (!m_process.waitForStarted())
            return false;
        if (!QTest::qWaitFor([this] { return m_output.contains(QStringLiteral("focused")); },
                             10000))
            return false;
        return QTest::qWaitFor([this] { return activeWindowName() == m_title; }, 5000);
    }

    // Asks the window manager to make the field active, as a click on it would.
    bool activate() const {
        xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                 QLatin1Char('^') + m_title + QLatin1Char('$'), QStringLiteral("windowactivate"),
                 QStringLiteral("--sync")});
        return QTest::qWaitFor([this] { return activeWindowName() == m_title; }, 5000);
    }

    // The X11 window of the field, 0 before it is shown.
    quint32 windowId() const {
        return xdotool({QStringLiteral("search"), QStringLiteral("--name"),
                        QLatin1Char('^') + m_title + QLatin1Char('$')})
            .section(u'\n', 0, 0)
            .toUInt();
    }

    // Whether the field held `text` at some point.
    bool received(const QString &text) const {
        return m_output.contains(QStringLiteral("text:") + text + QLatin1Char('\n'));
    }
    bool receivedAnything() const { return m_output.contains(QStringLiteral("text:")); }

    void close() {
        if (m_process.state() == QProcess::NotRunning)
            return;
        m_process.kill();
        m_process.waitForFinished();
    }

    static QString xdotool(const QStringList &arguments) {
        QProcess process;
        process.start(QStringLiteral("xdotool"), arguments);
        process.waitForFinished(10000);
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    static QString activeWindowName() {
        return xdotool({QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
    }

private:
    QProcess m_process;
    QString m_title;
    QString m_output;
};
