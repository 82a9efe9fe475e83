#pragma once

#include "model/ClipboardItem.h"
#include "platform/FinaleArming.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QHash>
#include <QLatin1StringView>
#include <QObject>
#include <QString>
#include <optional>

class Clock;
class FolderWatcher;
class HistoryStore;
class NotificationCenter;
class Scheduler;

// The bridge to Finale's private clipboard. Finale does not put copied music on the
// system clipboard: it writes it to a clip file in its temporary session folder and
// reads that file back when the user pastes. This service watches the file, records
// each new clip in the history, and re-arms an earlier clip by writing its bytes
// back into the file. Main thread only.
//
// With a folder watcher it looks at the folders only after they changed, 0.4 s after
// the first notice, together with whatever else changed meanwhile, as a poll would
// have seen it; without one it polls every 0.4 s.
class FinaleClipService : public QObject, public FinaleArming {
    Q_OBJECT
public:
    static constexpr double pollInterval = 0.4;
    static constexpr double autosaveWindow = 3.0;
    static constexpr qint64 sizeLimit = 8 * 1024 * 1024;
    static constexpr QLatin1StringView finaleFolderName{"com.makemusic.Finale27"};
    static constexpr QLatin1StringView sessionFolderPrefix{"Finale Temp Files"};
    static constexpr QLatin1StringView clipFilePrefix{"EnigmaTemp"};
    static constexpr QLatin1StringView autosaveFilePrefix{"NfTemp"};
    static constexpr QByteArrayView headerMagic{"ENIGMA BINARY FILE"};
    static constexpr QLatin1StringView sourceAppName{"Finale"};
    static constexpr QLatin1StringView sourceBundleID{"com.makemusic.Finale27"};
    static constexpr QLatin1StringView copyFirstMessage{
        "Copy once in Finale first, then Stashwell can re-arm clips"};
    static constexpr QLatin1StringView writeFailedMessage{"Couldn't write Finale clip: "};
    static constexpr QLatin1StringView unreadableMessage{
        "Couldn't read this Finale clip — its data is gone from the history file"};

    struct FileState {
        double mtime; // seconds since 2001-01-01 UTC
        qint64 size;
        friend bool operator==(const FileState &, const FileState &) = default;
    };

    // Finale's folder in the user's caches folder; empty where the system has none.
    static QString defaultCachesRoot();

    // `cachesRoot` is Finale's folder in the user's caches folder. An empty root (no
    // caches folder on this system) leaves the service idle. `folderWatcher` may be null.
    FinaleClipService(HistoryStore &store, NotificationCenter &notifications, const Clock &clock,
                      Scheduler &scheduler, QString cachesRoot,
                      FolderWatcher *folderWatcher = nullptr, QObject *parent = nullptr);
    ~FinaleClipService() override;

    // Starts watching the folders, for as long as the service lives.
    void start();
    // One look at the folders: what a poll tick does.
    void poll();

    // The most recently modified session folder, absent when Finale has none.
    std::optional<QString> sessionDir() const;
    // Every session folder, in listing order.
    QStringList sessionDirs() const;
    // Takes the clip file at `path` into the history unless it is no clip, too large,
    // written by an autosave or the echo of our own re-arm.
    void captureChange(const QString &path, bool autosaveActive);
    // The newest file in the session folder that holds a clip, absent when none does.
    std::optional<QString> locateClipFile() const;

    // Writes the clip's Finale bytes into the clip file so that Finale's Paste inserts
    // them; false, with a toast where the user can act, when nothing was written.
    bool arm(const ClipboardItem &item) override;

    const QString &cachesRoot() const { return m_cachesRoot; }
    const QHash<QString, FileState> &fileStates() const { return m_fileStates; }
    bool didBaseline() const { return m_didBaseline; }
    const std::optional<QString> &clipFilePath() const { return m_clipFilePath; }
    const std::optional<QString> &suppressedHash() const { return m_suppressedHash; }

private:
    void lookSoon();
    void lookAtFolders();

    HistoryStore &m_store;
    NotificationCenter &m_notifications;
    const Clock &m_clock;
    Scheduler &m_scheduler;
    QString m_cachesRoot;
    FolderWatcher *m_folderWatcher;
    bool m_lookPending = false;
    QHash<QString, FileState> m_fileStates;
    bool m_didBaseline = false;
    std::optional<QString> m_clipFilePath;
    std::optional<QString> m_suppressedHash;
};
