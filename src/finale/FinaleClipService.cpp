#include "finale/FinaleClipService.h"

#include "finale/FolderListing.h"
#include "model/PasteboardTypes.h"
#include "platform/Clock.h"
#include "platform/FolderWatcher.h"
#include "platform/NotificationCenter.h"
#include "platform/Scheduler.h"
#include "store/HistoryStore.h"

#include <QFile>
#include <QStandardPaths>
#include <algorithm>
#include <utility>

namespace {
// Finale names its clip file "EnigmaTemp…"; names with a dot are backups and other
// copies that Finale never reads back.
bool isClipFile(const FolderListing::Entry &entry) {
    return entry.nameStartsWith(FinaleClipService::clipFilePrefix) && !entry.nameContains('.');
}

// Reads the file from its start, stopping one byte past `limit`: enough to tell an
// oversized file apart without holding all of it. The buffer fits what was read, as
// the bytes end up kept in the history.
std::optional<QByteArray> readAtMost(QFile &file, qint64 limit) {
    constexpr qint64 chunkSize = 64 * 1024;
    QByteArray bytes = file.read(std::min(file.size(), limit + 1));
    // A file that grew after it was sized is read on to its end or the bound.
    while (bytes.size() <= limit) {
        const QByteArray chunk = file.read(std::min(chunkSize, limit + 1 - bytes.size()));
        if (chunk.isEmpty())
            break;
        bytes += chunk;
    }
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    bytes.squeeze();
    return bytes;
}

Representation clipRepresentation(const QByteArray &bytes) {
    return Representation{0, QString(PasteboardTypes::finaleClip), bytes};
}
} // namespace

FinaleClipService::FinaleClipService(HistoryStore &store, NotificationCenter &notifications,
                                     const Clock &clock, Scheduler &scheduler, QString cachesRoot,
                                     FolderWatcher *folderWatcher, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_notifications(notifications)
    , m_clock(clock)
    , m_scheduler(scheduler)
    , m_cachesRoot(std::move(cachesRoot))
    , m_folderWatcher(folderWatcher) {}

FinaleClipService::~FinaleClipService() {
    if (m_folderWatcher)
        m_folderWatcher->setChangeHandler(nullptr);
}

QString FinaleClipService::defaultCachesRoot() {
    const QString caches = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (caches.isEmpty())
        return QString();
    return caches + QLatin1Char('/') + finaleFolderName;
}

void FinaleClipService::start() {
    if (m_cachesRoot.isEmpty())
        return;
    if (!m_folderWatcher) {
        m_scheduler.every(pollInterval, this, [this] { poll(); });
        return;
    }
    m_folderWatcher->setChangeHandler([this] { lookSoon(); });
    // The first look takes the baseline, when the first tick would have.
    lookSoon();
}

void FinaleClipService::lookSoon() {
    // Finale writes the clip file and its autosave files in bursts: one look after the
    // burst began sees them together, as a tick did, and rejects a clip file written by
    // an autosave whichever of the two was written first.
    if (std::exchange(m_lookPending, true))
        return;
    m_scheduler.after(pollInterval, this, [this] {
        m_lookPending = false;
        poll();
    });
}

QStringList FinaleClipService::sessionDirs() const {
    if (m_cachesRoot.isEmpty())
        return {};
    const auto root = FolderListing::open(m_cachesRoot);
    if (!root)
        return {};
    QStringList folders;
    for (const FolderListing::Entry &entry : root->entries()) {
        if (entry.nameStartsWith(sessionFolderPrefix))
            folders.append(root->pathOf(entry));
    }
    return folders;
}

std::optional<QString> FinaleClipService::sessionDir() const {
    if (m_cachesRoot.isEmpty())
        return std::nullopt;
    const auto root = FolderListing::open(m_cachesRoot);
    if (!root)
        return std::nullopt;
    std::optional<QString> newest;
    double newestModifiedAt = 0;
    for (const FolderListing::Entry &entry : root->entries()) {
        if (!entry.nameStartsWith(sessionFolderPrefix))
            continue;
        const auto attributes = root->attributes(entry);
        if (!attributes)
            continue;
        // Strictly later only: on equal times the entry listed first stays.
        if (!newest || attributes->modifiedAt > newestModifiedAt) {
            newest = root->pathOf(entry);
            newestModifiedAt = attributes->modifiedAt;
        }
    }
    return newest;
}

void FinaleClipService::poll() {
    lookAtFolders();
    // Where sessions come and go, so do the folders worth watching: Finale's folder (or
    // where it will appear) and every session folder, the newest of which may change.
    if (m_folderWatcher)
        m_folderWatcher->watchFolders(QStringList{m_cachesRoot} + sessionDirs());
}

void FinaleClipService::lookAtFolders() {
    const auto dir = sessionDir();
    if (!dir)
        return;
    const auto session = FolderListing::open(*dir);
    if (!session)
        return;

    const double now = m_clock.now();
    bool autosaveActive = false;
    QStringList changed;
    for (const FolderListing::Entry &entry : session->entries()) {
        if (entry.nameStartsWith(autosaveFilePrefix)) {
            const auto attributes = session->attributes(entry);
            if (attributes && now - attributes->modifiedAt < autosaveWindow)
                autosaveActive = true;
            continue;
        }
        if (!isClipFile(entry))
            continue;
        const auto attributes = session->attributes(entry);
        if (!attributes)
            continue;
        const QString path = session->pathOf(entry);
        const FileState state{attributes->modifiedAt, attributes->size};
        // Recorded before any check, so that a change rejected later is not retried.
        const auto previous = m_fileStates.find(path);
        const bool moved = previous == m_fileStates.end() || *previous != state;
        m_fileStates.insert(path, state);
        if (m_didBaseline && moved)
            changed.append(path);
    }
    m_didBaseline = true;

    // The autosave flag covers the whole listing, wherever the NfTemp files come in it.
    for (const QString &path : std::as_const(changed))
        captureChange(path, autosaveActive);
}

void FinaleClipService::captureChange(const QString &path, bool autosaveActive) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const auto bytes = readAtMost(file, sizeLimit);
    if (!bytes)
        return;
    if (!bytes->startsWith(headerMagic))
        return;
    if (bytes->size() > sizeLimit)
        return;
    // Finale rewrites its temporary files while autosaving; that is not the user's copy.
    if (autosaveActive)
        return;

    m_clipFilePath = path;
    const ClipboardItem clip = ClipboardItem::make({clipRepresentation(*bytes)}, m_clock.now(),
                                                   QString(sourceAppName), QString(sourceBundleID));
    if (m_suppressedHash && *m_suppressedHash == clip.contentHash) {
        // The echo of our own write in arm(): already in the history, and it keeps its place.
        m_suppressedHash.reset();
        return;
    }
    m_store.add(clip);
}

std::optional<QString> FinaleClipService::locateClipFile() const {
    const auto dir = sessionDir();
    if (!dir)
        return std::nullopt;
    const auto session = FolderListing::open(*dir);
    if (!session)
        return std::nullopt;

    std::optional<QString> newest;
    double newestModifiedAt = 0;
    for (const FolderListing::Entry &entry : session->entries()) {
        if (!isClipFile(entry))
            continue;
        const auto attributes = session->attributes(entry);
        if (!attributes)
            continue;
        const QString path = session->pathOf(entry);
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QByteArray header = file.read(headerMagic.size());
        if (header != headerMagic)
            continue;
        if (!newest || attributes->modifiedAt > newestModifiedAt) {
            newest = path;
            newestModifiedAt = attributes->modifiedAt;
        }
    }
    return newest;
}

bool FinaleClipService::arm(const ClipboardItem &item) {
    auto payload = item.data(PasteboardTypes::finaleClip);
    if (!payload)
        payload = item.data(PasteboardTypes::legacyFinaleClip);
    if (!payload)
        return false;
    const std::optional<QByteArray> bytes = payload->load();
    if (!bytes) {
        m_notifications.postToast(QString(unreadableMessage));
        return false;
    }

    const auto path = m_clipFilePath ? m_clipFilePath : locateClipFile();
    if (!path) {
        m_notifications.postToast(QString(copyFirstMessage));
        return false;
    }
    m_clipFilePath = path;
    // Hashed under the current type even for a legacy clip: that is how the echo of
    // this write will be captured.
    m_suppressedHash = ClipboardItem::hash({clipRepresentation(*bytes)});

    // In place, not through a temporary file and a rename: Finale keeps the clip
    // file and reads that very file on Paste.
    QFile file(*path);
    bool written = file.open(QIODevice::WriteOnly | QIODevice::Truncate) &&
                   file.write(*bytes) == bytes->size() && file.flush();
    QString error = file.errorString();
    if (written) {
        // Closing reports what the system could not store after all.
        file.close();
        written = file.error() == QFileDevice::NoError;
        error = file.errorString();
    }
    if (!written) {
        m_suppressedHash.reset();
        m_notifications.postToast(writeFailedMessage + error);
        return false;
    }
    return true;
}
