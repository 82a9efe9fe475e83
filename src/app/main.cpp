// The program entry: the one place that chooses the platform backends.
#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "app/LaunchAtLogin.h"
#include "app/SingleInstance.h"
#include "app/StatusBarController.h"
#include "app/TerminationSignals.h"
#include "finale/FinaleClipService.h"
#include "platform/Clock.h"
#include "platform/NotificationCenter.h"
#include "platform/QtScheduler.h"
#include "platform/x11/X11FrontmostApplication.h"
#include "platform/x11/X11HotKeys.h"
#include "platform/x11/X11KeySender.h"
#include "platform/x11/X11Pasteboard.h"
#include "store/StoreFiles.h"

#include <QApplication>
#include <QDir>
#include <QIcon>
#include <QQuickWindow>
#include <QSessionManager>
#include <QSettings>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>
#include <malloc.h>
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

} // namespace

int main(int argc, char *argv[]) {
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

    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    SingleInstance instance(QDir(dataRoot).filePath(StoreFiles::folderName),
                            SingleInstance::serverNameForThisUser());
    if (instance.claim() == SingleInstance::Claim::AlreadyRunning) {
        instance.askRunningToShow();
        return 0;
    }

    const auto display = X11HotKeys::applicationDisplay();
    if (!display)
        return needsX11();
    X11Pasteboard pasteboard;
    X11FrontmostApplication frontmostApplication;
    X11KeySender keySender;
    X11HotKeys globalHotKeys(display->first, display->second);
    HotKeyCenter::useSharedBackend(globalHotKeys);

    SystemClock clock;
    QtScheduler scheduler;
    NotificationCenter notifications;
    QSettings settings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Stashwell"),
                       QStringLiteral("Stashwell"));
    LaunchAtLogin loginItem = LaunchAtLogin::forThisProgram(appId);

    AppDelegate delegate({
        .pasteboard = pasteboard,
        .frontmostApplication = frontmostApplication,
        .keySender = keySender,
        .clock = clock,
        .scheduler = scheduler,
        .notifications = notifications,
        .hotKeys = HotKeyCenter::shared(),
        .loginItem = loginItem,
        .settings = settings,
        .rememberFocus = [&keySender] { keySender.rememberFocusedWindow(); },
        .finaleCachesRoot = FinaleClipService::defaultCachesRoot(),
        .appDataRoot = dataRoot.isEmpty() ? std::nullopt : std::optional<QString>(dataRoot),
    });

    // Every road out ends in the same save: the tray's Quit and the signals quit the event
    // loop (aboutToQuit), a session that ends asks for our data first (commitDataRequest).
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &app,
                     &QCoreApplication::quit);
    QObject::connect(&app, &QCoreApplication::aboutToQuit, &delegate,
                     &AppDelegate::applicationWillTerminate);
    QObject::connect(&app, &QGuiApplication::commitDataRequest, &delegate,
                     [&delegate](QSessionManager &) { delegate.applicationWillTerminate(); });
    QObject::connect(&instance, &SingleInstance::showRequested, &delegate, &AppDelegate::showPanel);

    QTimer::singleShot(0, &delegate, &AppDelegate::applicationDidFinishLaunching);
    return app.exec();
}
