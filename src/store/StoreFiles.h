#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class OpenFile;

// File operations of the store's data folder. Nothing here reports failures to the
// user: callers carry on with what they have in memory.
class StoreFiles {
public:
    static inline const QString folderName = QStringLiteral("Pastehold");
    static inline const QString legacyFolderName = QStringLiteral("Clipwright");
    static inline const QString historyName = QStringLiteral("history.plist");
    static inline const QString slotsName = QStringLiteral("slots.plist");
    static inline const QString slotSetsName = QStringLiteral("slotsets.plist");

    // Creates the data folder under `root` (private to the user) and copies in the store
    // files the legacy folder has and the data folder lacks. Returns the folder's path.
    static QString prepareDataFolder(const QString &root);
    static void migrateLegacyData(const QString &legacyFolder, const QString &dataFolder);

    enum class ReadStatus { ok, missing, unreadable };
    struct ReadResult {
        ReadStatus status;
        QByteArray bytes;
    };
    static ReadResult read(const QString &path);

    // Renames a file that could not be read or decoded to
    // "<name>.unreadable-<UTC time>" (made unique), so that no save replaces it.
    static void setAside(const QString &path);

    // Replaces `path` atomically and durably by what `produce` hands to its sink: a
    // temporary file of mode 0600 in the same folder, flushed to disk, renamed over the
    // target. On any failure the target keeps its previous content.
    using Sink = std::function<bool(const char *bytes, qsizetype size)>;
    static bool writeAtomically(const QString &path,
                                const std::function<bool(const Sink &)> &produce);
    // The same, keeping the new file open for reading: what was just written can be read
    // back from it whatever replaces the path later. Null on failure.
    static std::shared_ptr<const OpenFile>
    writeAtomicallyAndKeepOpen(const QString &path,
                               const std::function<bool(const Sink &)> &produce);
};
