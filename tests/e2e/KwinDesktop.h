#pragma once

// KDE Plasma's desktop as the tests see it from outside the program, in the headless KWin
// (support/HeadlessKwin.h): the applications the user installed (desktop entries, which
// KWin reads to grant its restricted interfaces), a keyboard (KWin's fake input, which KWin
// handles as the user's typing) and KWin's own list of its windows (from a KWin script).

#include "platform/wayland/WaylandConnection.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QTest>
#include <cstring>
#include <fake-input-client-protocol.h>
#include <initializer_list>
#include <linux/input-event-codes.h>
#include <optional>
#include <wayland-client.h>

// Desktop entries in the session's applications folder. KWin reads them through KDE's
// service database, which looks at the folders' times when a client connects, at most every
// 1.5 s: a change counts once KWin's answer to a new connection shows it. This test program
// has an entry of its own (granting it fake input, its keyboard) that also names a marker
// interface, switched on and off with each change: a new connection of the test offered the
// marker as last written means KWin read the folder after every change before it.
class KwinApplications {
public:
    // `dataHome` is the session's XDG_DATA_HOME.
    explicit KwinApplications(const QString &dataHome)
        : m_folder(dataHome + QStringLiteral("/applications")) {}
    ~KwinApplications() {
        for (const QString &id : std::as_const(m_installed))
            QFile::remove(entryPath(id));
        QFile::remove(entryPath(ownId()));
    }
    KwinApplications(const KwinApplications &) = delete;
    KwinApplications &operator=(const KwinApplications &) = delete;

    // Installs the entry of this test program and waits until KWin grants it fake input.
    bool installOwnEntry() { return settle(); }

    // Writes `entry` as <id>.desktop and waits until KWin has read it.
    bool install(const QString &id, const QByteArray &entry) {
        if (!write(entryPath(id), entry))
            return false;
        if (!m_installed.contains(id))
            m_installed.append(id);
        return settle();
    }

    // Removes <id>.desktop and waits until KWin has read the folder without it.
    bool remove(const QString &id) {
        QFile::remove(entryPath(id));
        m_installed.removeAll(id);
        return settle();
    }

private:
    static constexpr const char *marker = "org_kde_kwin_keystate";

    static QString ownId() {
        return QStringLiteral("stashwell-test-") + QCoreApplication::applicationName();
    }
    QString entryPath(const QString &id) const {
        return m_folder + QLatin1Char('/') + id + QStringLiteral(".desktop");
    }

    // Replaced by renaming, which changes the folder's time that the database looks at.
    static bool write(const QString &path, const QByteArray &contents) {
        QSaveFile file(path);
        return file.open(QIODevice::WriteOnly) && file.write(contents) == contents.size() &&
               file.commit();
    }

    bool settle() {
        m_markerOn = !m_markerOn;
        // KWin splits the list at commas only: "a;b;" names no interface it knows.
        const QByteArray interfaces = m_markerOn ? QByteArray("org_kde_kwin_fake_input,") + marker
                                                 : QByteArray("org_kde_kwin_fake_input");
        const QByteArray entry =
            "[Desktop Entry]\nType=Application\nName=Stashwell test\nExec=" +
            QFileInfo(QCoreApplication::applicationFilePath()).canonicalFilePath().toUtf8() +
            "\nX-KDE-Wayland-Interfaces=" + interfaces + '\n';
        if (!write(entryPath(ownId()), entry))
            return false;
        const QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            const std::unique_ptr<WaylandConnection> connection = WaylandConnection::open();
            if (connection && connection->offers(marker) == m_markerOn &&
                connection->offers("org_kde_kwin_fake_input"))
                return true;
            QTest::qWait(100);
        }
        return false;
    }

    QString m_folder;
    QStringList m_installed;
    bool m_markerOn = false;
};

// The user's keyboard as KWin sees it: keys of KWin's fake input go where KWin gives the
// keyboard, a native window or one of XWayland, as the keys of a real keyboard do. Needs
// the test's own desktop entry (KwinApplications::installOwnEntry).
class KwinKeyboard {
public:
    KwinKeyboard() {
        m_connection = WaylandConnection::open();
        if (!m_connection)
            return;
        m_fakeInput = reinterpret_cast<org_kde_kwin_fake_input *>(
            m_connection->bind(&org_kde_kwin_fake_input_interface, 4));
        if (!m_fakeInput)
            return;
        org_kde_kwin_fake_input_authenticate(m_fakeInput, "Stashwell tests", "types test keys");
        m_connection->roundtrip();
    }
    ~KwinKeyboard() {
        if (m_fakeInput)
            org_kde_kwin_fake_input_destroy(m_fakeInput);
    }
    KwinKeyboard(const KwinKeyboard &) = delete;
    KwinKeyboard &operator=(const KwinKeyboard &) = delete;

    bool isOpen() const { return m_fakeInput != nullptr; }

    // Types `letters` (a–z) on a US keyboard layout.
    bool type(const QByteArray &letters) {
        if (!m_fakeInput)
            return false;
        for (char letter : letters) {
            const std::optional<uint32_t> code = keyCode(letter);
            if (!code)
                return false;
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, *code, WL_KEYBOARD_KEY_STATE_PRESSED);
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, *code,
                                                 WL_KEYBOARD_KEY_STATE_RELEASED);
        }
        return m_connection->roundtrip();
    }

    // Presses `key` (an evdev code: KEY_DOWN, KEY_ENTER…) while `held` are down.
    bool press(uint32_t key, std::initializer_list<uint32_t> held = {}) {
        if (!m_fakeInput)
            return false;
        for (uint32_t modifier : held)
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, modifier,
                                                 WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(m_fakeInput, key, WL_KEYBOARD_KEY_STATE_RELEASED);
        for (uint32_t modifier : held)
            org_kde_kwin_fake_input_keyboard_key(m_fakeInput, modifier,
                                                 WL_KEYBOARD_KEY_STATE_RELEASED);
        return m_connection->roundtrip();
    }

private:
    // Evdev codes run along the rows of the keyboard.
    static std::optional<uint32_t> keyCode(char letter) {
        const std::pair<const char *, uint32_t> rows[] = {
            {"qwertyuiop", KEY_Q}, {"asdfghjkl", KEY_A}, {"zxcvbnm", KEY_Z}};
        for (const auto &[row, first] : rows) {
            if (const char *at = std::strchr(row, letter); at && letter != '\0')
                return first + uint32_t(at - row);
        }
        return std::nullopt;
    }

    std::unique_ptr<WaylandConnection> m_connection;
    org_kde_kwin_fake_input *m_fakeInput = nullptr;
};

// One of KWin's windows, as its scripts see it (and its task manager: skipTaskbar is what
// Plasma's task manager goes by).
struct KwinWindow {
    QString caption;
    qint64 pid = 0;
    bool skipTaskbar = false;
    bool skipPager = false;
    bool active = false;
};

// KWin's list of its windows, asked by a KWin script that reports back over the session bus.
class KwinWindowList : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.stashwell.tests.KwinWindows")
public:
    explicit KwinWindowList(QDBusConnection bus)
        : m_bus(std::move(bus)) {
        m_bus.registerObject(QStringLiteral("/KwinWindows"), this, QDBusConnection::ExportAllSlots);
    }

    // KWin's windows now; absent when the script did not report.
    std::optional<QList<KwinWindow>> windows() {
        static int runs = 0;
        const QString plugin = QStringLiteral("stashwell-test-windows-%1").arg(++runs);
        const QString path = m_folder.filePath(plugin + QStringLiteral(".js"));
        QFile script(path);
        if (!script.open(QIODevice::WriteOnly))
            return std::nullopt;
        script.write(QStringLiteral(R"(
var windows = workspace.clientList().map(function (w) {
    return {caption: w.caption, pid: w.pid, skipTaskbar: w.skipTaskbar,
            skipPager: w.skipPager, active: w.active};
});
callDBus("%1", "/KwinWindows", "org.stashwell.tests.KwinWindows", "report",
         JSON.stringify(windows));
)")
                         .arg(m_bus.baseService())
                         .toUtf8());
        script.close();
        m_report.reset();
        if (kwinScripting(QStringLiteral("loadScript"), {path, plugin}).type() !=
            QDBusMessage::ReplyMessage)
            return std::nullopt;
        kwinScripting(QStringLiteral("start"), {});
        const bool reported = QTest::qWaitFor([this] { return m_report.has_value(); }, 5000);
        kwinScripting(QStringLiteral("unloadScript"), {plugin});
        if (!reported)
            return std::nullopt;
        QList<KwinWindow> windows;
        for (const QJsonValue &value : QJsonDocument::fromJson(m_report->toUtf8()).array()) {
            const QJsonObject window = value.toObject();
            windows.append({window[QLatin1String("caption")].toString(),
                            qint64(window[QLatin1String("pid")].toDouble()),
                            window[QLatin1String("skipTaskbar")].toBool(),
                            window[QLatin1String("skipPager")].toBool(),
                            window[QLatin1String("active")].toBool()});
        }
        return windows;
    }

public Q_SLOTS:
    void report(const QString &json) { m_report = json; }

private:
    QDBusMessage kwinScripting(const QString &method, const QVariantList &arguments) {
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.kde.KWin"), QStringLiteral("/Scripting"),
            QStringLiteral("org.kde.kwin.Scripting"), method);
        call.setArguments(arguments);
        return m_bus.call(call);
    }

    QDBusConnection m_bus;
    QTemporaryDir m_folder;
    std::optional<QString> m_report;
};
