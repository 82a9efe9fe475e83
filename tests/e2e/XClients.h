/*
 * Runs X command-line tools as separate processes and turns their trimmed output into answers, so
 * a test sees windows and sends keys through the X server instead of through the program's own
 * objects.
 */
#pragma once

// The X server as other clients see it: xdotool and xwininfo run as processes of their own.

#include <QProcess>
#include <QRegularExpression>
#include <QString>
#include <QStringList>

inline QString runTool(const QString &program, const QStringList &arguments) {
    QProcess process;
    process.start(program, arguments);
    // Blocks the caller for up to 10 s without running its event loop; a tool that hangs is
    // killed, and whatever it printed until then is still returned, possibly nothing.
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

inline QString activeWindowName() {
    return runTool(QStringLiteral("xdotool"),
                   {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")});
}

inline void pressKeys(const QString &chord) {
    runTool(QStringLiteral("xdotool"), {QStringLiteral("key"), chord});
}

// A window as xwininfo describes it.
struct WindowInfo {
    int width = 0;
    bool viewable = false;
};

inline WindowInfo windowInfo(const QString &windowId) {
    const QString text = runTool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), windowId});
    const QRegularExpressionMatch width =
        QRegularExpression(QStringLiteral("Width: (\\d+)")).match(text);
    return {width.hasMatch() ? width.captured(1).toInt() : 0,
            text.contains(QLatin1String("Map State: IsViewable"))};
}
