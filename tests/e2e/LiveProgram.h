#pragma once

// The program as the program entry wires it, in this process, on the real X11 backends:
// copies in other applications become its clips, and its panel's rows are clicked through
// the X server with xdotool, as a user clicks them. Only its files go to a temporary
// folder.

#include "RealApplication.h"
#include "app/AppDelegate.h"
#include "app/HotKeyCenter.h"
#include "app/HotKeyRoads.h"
#include "app/LaunchAtLogin.h"
#include "app/PlatformBackends.h"
#include "app/ProgramServices.h"
#include "model/ClipboardItem.h"
#include "model/UuidText.h"
#include "panel/qml/FloatingPanel.h"
#include "platform/Pasteboard.h"
#include "platform/x11/X11KeySender.h"
#include "store/HistoryStore.h"
#include "support/QuickItems.h"

#include <QCoreApplication>
#include <QQuickItem>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <functional>

class LiveProgram {
public:
    explicit LiveProgram(const PlatformBackends &platform)
        : m_platform(platform) {}

    // Starts it as the program starts; true once its panel is on screen.
    bool start() {
        if (!m_folder.isValid())
            return false;
        m_delegate.applicationDidFinishLaunching();
        return QTest::qWaitFor([&] { return panel()->isVisible() && panel()->isExposed(); }, 10000);
    }

    HistoryStore &store() const { return m_delegate.store(); }
    const PlatformBackends &platform() const { return m_platform; }

    // The clips whose plain text, without white space around it, is `text`.
    QList<ClipboardItem> clipsWithText(const QString &text) const {
        QList<ClipboardItem> found;
        for (const ClipboardItem &item : store().items())
            if (item.plainText().value_or(QString()).trimmed() == text)
                found.append(item);
        return found;
    }

    // Waits for the newest clip to carry `text` (white space around it aside).
    bool waitForNewestText(const QString &text, int timeoutMs = 20000) const {
        return QTest::qWaitFor(
            [&] {
                const QList<ClipboardItem> &items = store().items();
                return !items.isEmpty() &&
                       items.first().plainText().value_or(QString()).trimmed() == text;
            },
            timeoutMs);
    }

    // Runs `copy` (keys that copy in another application) and answers the clip the
    // program took from it: a new one, or an earlier one moved to the top. Absent when
    // nothing was taken in time.
    std::optional<ClipboardItem> captureOf(const std::function<void()> &copy,
                                           int timeoutMs = 20000) const {
        const QList<ClipboardItem> &items = store().items();
        const std::optional<std::pair<QUuid, double>> newest =
            items.isEmpty() ? std::nullopt
                            : std::optional(std::pair(items.first().id, items.first().copiedAt));
        copy();
        const bool taken = QTest::qWaitFor(
            [&] {
                const QList<ClipboardItem> &now = store().items();
                return !now.isEmpty() &&
                       std::optional(std::pair(now.first().id, now.first().copiedAt)) != newest;
            },
            timeoutMs);
        if (!taken)
            return std::nullopt;
        return store().items().first();
    }

    // The row of the panel that shows `item`, where a click reaches it; none when the list
    // does not show it.
    QQuickItem *rowOf(const ClipboardItem &item) const {
        // The list places its rows when it next draws: a row found before may still stand
        // where an inserted row goes.
        QSignalSpy drawn(panel(), &QQuickWindow::frameSwapped);
        panel()->update();
        if (!drawn.wait(5000))
            return nullptr;
        QQuickItem *found = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                const QRect panelArea = panel()->geometry();
                for (QQuickItem *row :
                     QuickItems::findAll(panel()->contentItem(), QStringLiteral("historyRow"))) {
                    if (row->isVisible() &&
                        row->property("clipId").toString() == uuidText(item.id) &&
                        panelArea.contains(QuickItems::screenRectOf(row)))
                        found = row;
                }
                return found != nullptr;
            },
            5000);
        return shown ? found : nullptr;
    }

    // What the row of `item` shows as its text.
    QString rowText(const ClipboardItem &item) const {
        QQuickItem *row = rowOf(item);
        return row ? row->property("previewText").toString() : QString();
    }

    // Clicks the row of `item` (a Control-click with `paste`): the clip goes back on the
    // clipboard, and with `paste` the program types the paste chord into the window the
    // user works in. True once the clip is armed and, with `paste`, the chord typed.
    bool clickRow(const ClipboardItem &item, bool paste) {
        QQuickItem *row = rowOf(item);
        if (!row)
            return false;
        const int before = m_platform.pasteboard().changeCount();
        const QPoint centre = QuickItems::screenCentreOf(row);
        QStringList steps{QStringLiteral("mousemove"), QString::number(centre.x()),
                          QString::number(centre.y()), QStringLiteral("sleep"),
                          QStringLiteral("0.2")};
        if (paste)
            steps << QStringLiteral("keydown") << QStringLiteral("ctrl");
        steps << QStringLiteral("click") << QStringLiteral("1");
        if (paste)
            steps << QStringLiteral("keyup") << QStringLiteral("ctrl");
        auto *keySender = dynamic_cast<X11KeySender *>(&m_platform.keySender());
        QSignalSpy typed(keySender, &X11KeySender::pasteSent);
        xdotool(steps);
        if (!QTest::qWaitFor([&] { return m_platform.pasteboard().changeCount() != before; }, 5000))
            return false;
        // The chord goes out once the Control key the click held is released.
        return !paste || QTest::qWaitFor([&] { return !typed.isEmpty(); }, 5000);
    }

    // Types `query` into the panel's search field and answers the clips it lists, pinned
    // and history, in order; the field is emptied again afterwards.
    QList<ClipboardItem> search(const QString &query) {
        QQuickItem *field =
            QuickItems::findVisible(panel()->contentItem(), QStringLiteral("searchField"));
        if (!field)
            return {};
        const QPoint centre = QuickItems::screenCentreOf(field);
        xdotool({QStringLiteral("mousemove"), QString::number(centre.x()),
                 QString::number(centre.y()), QStringLiteral("click"), QStringLiteral("1")});
        if (!QTest::qWaitFor([&] { return field->hasActiveFocus() && panel()->isActive(); }, 5000))
            return {};
        xdotool({QStringLiteral("type"), query});
        if (!QTest::qWaitFor([&] { return field->property("text").toString() == query; }, 5000))
            return {};
        QTest::qWait(200);
        QList<ClipboardItem> listed;
        for (QQuickItem *row :
             QuickItems::findAll(panel()->contentItem(), QStringLiteral("historyRow"))) {
            if (!row->isVisible())
                continue;
            const QUuid id = QUuid::fromString(row->property("clipId").toString());
            if (const std::optional<ClipboardItem> item = store().item(id))
                listed.append(*item);
        }
        xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
        if (!QTest::qWaitFor([&] { return field->property("text").toString().isEmpty(); }, 5000))
            return {};
        return listed;
    }

private:
    FloatingPanel *panel() const { return m_delegate.panelWindow(); }

    const PlatformBackends &m_platform;
    QTemporaryDir m_folder;
    ProgramServices m_services{
        m_platform,
        HotKeyCenter::shared(),
        std::make_unique<QSettings>(m_folder.filePath(QStringLiteral("settings.ini")),
                                    QSettings::IniFormat),
        LaunchAtLogin{m_folder.filePath(QStringLiteral("autostart")), QStringLiteral("stashwell"),
                      QCoreApplication::applicationFilePath(), [] { return QString(); }},
        {.finaleCachesRoot = {}, .appDataRoot = m_folder.filePath(QStringLiteral("data"))}};
    AppDelegate m_delegate{m_services};
};

// Chooses the backends once, as the program does at start, for an X11 session.
inline std::unique_ptr<PlatformBackends> x11Backends() {
    qunsetenv("WAYLAND_DISPLAY");
    std::unique_ptr<PlatformBackends> platform =
        PlatformBackends::choose(QStringLiteral("stashwell"));
    if (platform)
        HotKeyCenter::useSharedBackend(platform->hotKeyRoads());
    return platform;
}
