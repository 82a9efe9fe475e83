// The program entry: the one place that chooses the platform backends.
#include "app/AppDelegate.h"
#include "app/CommandLineActions.h"
#include "app/ControlCommand.h"
#include "app/HiddenPanelToasts.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/PlatformBackends.h"
#include "app/ProgramServices.h"
#include "app/SingleInstance.h"
#include "app/StartupReadiness.h"
#include "app/StatusBarController.h"
#include "app/TerminationSignals.h"
#include "panel/qml/FloatingPanel.h"
#include "store/DataFolder.h"
#include "store/StoreFiles.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDir>
#include <QIcon>
#include <QQuickWindow>
#include <QSessionManager>
#include <QThread>
#include <QTimer>
#include <cstdio>
#include <cstdlib>
#include <malloc.h>
#include <utility>
#include <xcb/xcb.h>

namespace {

const QString appId = QStringLiteral("stashwell");

// Qt aborts when it cannot open its display; ask first, so the user gets a plain answer.
bool x11DisplayReachable() {
    xcb_connection_t *connection = xcb_connect(nullptr, nullptr);
    const bool reachable = connection && !xcb_connection_has_error(connection);
    xcb_disconnect(connection);
    return reachable;
}

int needsX11() {
    std::fprintf(stderr, "Stashwell needs an X11 desktop session (X11 or XWayland): no X display "
                         "could be opened. Is DISPLAY set?\n");
    return 1;
}

// Without the lock nothing tells this start whether another one writes the history: two
// writers would overwrite each other's files, and running without saving would drop
// every copy of the session at quit. Ending, with the files untouched, loses nothing.
int cannotLock(const QString &dataFolder) {
    std::fprintf(stderr,
                 "Stashwell cannot start: it could not create or lock its lock file in %s "
                 "(is the disk full, or the folder not writable?), and no running Stashwell "
                 "answered. Your history was left as it is. Free some space or fix the "
                 "folder's permissions, then start Stashwell again.\n",
                 qPrintable(QDir::toNativeSeparators(dataFolder)));
    return 2;
}

// Clips are as private as anything the user copies: a folder someone else owns, or can put
// another folder in the place of, must not receive them, nor be read as the history.
int cannotUseDataFolder(const QString &problem) {
    std::fprintf(stderr,
                 "Stashwell cannot start: %s, so another user could read or replace the "
                 "history kept there. Nothing was read or written there.\n",
                 qPrintable(problem));
    return 2;
}

// A program nobody can reach could not be told to show its panel or to quit (at logout,
// `stashwell --quit` saves the history), and a later start could not find it.
int cannotBeFound(const QString &problem) {
    std::fprintf(stderr,
                 "Stashwell cannot start: %s. Without a private folder for its socket other "
                 "users could pose as it, and nothing could find it. Your history was left as "
                 "it is. Start Stashwell with XDG_RUNTIME_DIR naming a folder of yours that "
                 "only you can enter.\n",
                 qPrintable(problem));
    return 2;
}

// Qt's X11 plugin ends the process with exit(1) when its connection to the X server breaks
// (the session ended without a session manager, the server crashed): the event loop never
// returns, and neither aboutToQuit nor commitDataRequest comes. exit() still runs this
// hook on the main thread, with the delegate alive on main's stack: it does the save of
// every other road, unless the event loop ended by one of them.
AppDelegate *delegateToSaveAtExit = nullptr;

void saveAtExit() {
    AppDelegate *delegate = std::exchange(delegateToSaveAtExit, nullptr);
    // Anywhere but the main thread the delegate may be in use: better no save than a torn one.
    if (delegate && QThread::currentThread() == delegate->thread())
        delegate->applicationWillTerminate();
}

} // namespace

int main(int argc, char *argv[]) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    // Control commands need no display: they only talk to the running program.
    if (const std::optional<int> exitCode = CommandLineActions::runBeforeStart(arguments))
        return *exitCode;

    // Large buffers (a capture's payloads, up to 8 MiB each) get mappings of their own, so
    // their memory goes back to the system as soon as a clip lets go of it (saved to the
    // history file, or deleted). Left to itself glibc raises this threshold when the first
    // such buffer is freed and serves the next ones from a heap that keeps what is freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
    // The clipboard, key grabs and synthesised keys all go through the X server.
    qputenv("QT_QPA_PLATFORM", "xcb");
    if (!x11DisplayReachable())
        return needsX11();

    // The panel's scene is drawn by Qt Quick's software renderer: it needs no shader
    // effects, and an OpenGL context for one small window would load the whole GL driver
    // (on Mesa's llvmpipe some 70 MB resident) and slow the start.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Stashwell"));
    QApplication::setApplicationVersion(QStringLiteral(STASHWELL_VERSION));
    QApplication::setDesktopFileName(appId);
    QApplication::setWindowIcon(QIcon(StatusBarController::iconPath));
    // The program lives in the tray: closing the about box or hiding the panel must not end it.
    QApplication::setQuitOnLastWindowClosed(false);

    const QString dataFolder = QDir(DataFolder::rootForThisUser()).filePath(StoreFiles::folderName);
    if (const DataFolder::Check check = DataFolder::check(dataFolder);
        check.problem != DataFolder::Problem::None)
        return cannotUseDataFolder(check.text);
    SingleInstance instance(dataFolder, RuntimeFolder::forThisUser());
    switch (instance.claim()) {
    case SingleInstance::Claim::First:
        break;
    case SingleInstance::Claim::AlreadyRunning:
        instance.askRunningToShow();
        return 0;
    case SingleInstance::Claim::NoLock:
        if (instance.askRunningToShow())
            return 0;
        return cannotLock(dataFolder);
    case SingleInstance::Claim::NoRuntimeFolder:
        return cannotBeFound(instance.runtimeFolder().problemText());
    case SingleInstance::Claim::SocketTaken:
        return cannotBeFound(
            QStringLiteral("its socket %1 could not be made (is something else in its place?)")
                .arg(instance.runtimeFolder().socketPath()));
    }

    const std::unique_ptr<PlatformBackends> platform = PlatformBackends::choose(appId);
    if (!platform)
        return needsX11();
    HotKeyCenter::useSharedBackend(platform->hotKeyRoads());
    HotKeyCenter &hotKeys = HotKeyCenter::shared();

    ProgramServices services = ProgramServices::forThisUser(*platform, hotKeys, appId);
    AppDelegate delegate(services);

    // Every road out ends in the same save: the tray's Quit and the signals quit the event
    // loop (aboutToQuit), a session that ends asks for our data first (commitDataRequest),
    // and an X server that goes away ends the process through exit() (saveAtExit).
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app,
                     &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate, [&delegate, &instance] {
        delegateToSaveAtExit = nullptr;
        // `stashwell --quit` waits for this line: its exit status says whether the files
        // were written.
        instance.tellConnectedClients(
            ControlCommand::saveResultLine(delegate.applicationWillTerminate()));
    });
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager &) { delegate.applicationWillTerminate(); });
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::showPanel);
    instance.setRequestHandler([&delegate, &platform](QByteArrayView request) {
        const std::optional<ControlCommand> command = ControlCommand::fromRequestLine(request);
        if (!command)
            return ControlCommand::refusedReply.toByteArray();
        if (command->kind == ControlCommand::Kind::Status)
            return ControlCommand::answerReply(platform->report().line());
        // Acted on in a later turn of the loop, as a hot key's press is.
        QMetaObject::invokeMethod(
            &delegate, [&delegate, command] { delegate.perform(*command); }, Qt::QueuedConnection);
        return ControlCommand::okReply.toByteArray();
    });

    delegateToSaveAtExit = &delegate;
    std::atexit(saveAtExit);

    // A hot-slot key or `stashwell --slot N` with the panel hidden still says what it did.
    std::unique_ptr<HiddenPanelToasts> hiddenPanelToasts;
    StartupReadiness readiness;
    QObject::connect(&readiness, &StartupReadiness::ready, &instance, &SingleInstance::markReady);
    QTimer::singleShot(0, &delegate, [&] {
        delegate.applicationDidFinishLaunching();
        hiddenPanelToasts = std::make_unique<HiddenPanelToasts>(
            services.notifications, *delegate.panelWindow(), QDBusConnection::sessionBus());
        // For bug reports: what this start runs on, its hot keys registered, as
        // `stashwell --status` tells it later.
        std::fprintf(stderr, "stashwell: %s\n", qPrintable(platform->report().line()));
        readiness.watch(delegate.panelWindow());
    });
    return app.exec();
}
