#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

class OpenFile;

// File operations of the store's data folder. Failures are returned, never shown: the
// callers carry on with what they have in memory and tell the program's shell.
class StoreFiles {
public:
    static inline const QString folderName = QStringLiteral("Pastehold");
    static inline const QString legacyFolderName = QStringLiteral("Clipwright");
    static inline const QString historyName = QStringLiteral("history.plist");
    static inline const QString slotsName = QStringLiteral("slots.plist");
    static inline const QString slotSetsName = QStringLiteral("slotsets.plist");
    // The changes of the history since history.plist was last written.
    static inline const QString journalName = QStringLiteral("history.journal");

    // Creates the data folder under `root`, or makes an existing one private to the user,
    // removes temporary files left by interrupted saves and copies in the store files the
    // legacy folder has and the data folder lacks. Returns the folder's path.
    static QString prepareDataFolder(const QString &root);
    static void migrateLegacyData(const QString &legacyFolder, const QString &dataFolder);
    // Takes the rights of group and others from `folder` (a folder of this user).
    static void makePrivate(const QString &folder);
    // Removes the temporary files writeAtomically() leaves behind when it is cut short.
    // Only for a folder no other process is writing.
    static void removeStaleTemporaries(const QString &folder);
    // Whether `name` is one writeAtomically() gives its temporary file.
    static bool isTemporaryName(const QString &name);

    enum class ReadStatus { ok, missing, unreadable };
    struct ReadResult {
        ReadStatus status;
        QByteArray bytes;
    };
    static ReadResult read(const QString &path);
    // Opens a file for reading without waiting (a FIFO has no writer to wait for) and
    // only when it is a regular file: a descriptor, -1 with errno set when it cannot be
    // opened, or notRegularFile.
    static constexpr int notRegularFile = -2;
    static int openRegularFile(const QString &path);

    // Renames a file that could not be read or decoded to
    // "<name>.unreadable-<UTC time>" (made unique), so that no save replaces it.
    static void setAside(const QString &path);

    // Replaces `path` atomically and durably by what `produce` hands to its sink: a
    // temporary file of mode 0600 in the same folder, flushed to disk, renamed over the
    // target. On any failure the target keeps its previous content, and `error` gets the
    // errno of the step that failed.
    using Sink = std::function<bool(const char *bytes, qsizetype size)>;
    static bool writeAtomically(const QString &path,
                                const std::function<bool(const Sink &)> &produce,
                                int *error = nullptr);
    // The same, keeping the new file open for reading (and appending): what was just
    // written can be read back from it whatever replaces the path later. Null on failure.
    static std::shared_ptr<OpenFile>
    writeAtomicallyAndKeepOpen(const QString &path,
                               const std::function<bool(const Sink &)> &produce,
                               int *error = nullptr);
    // Makes the renames and removals in `folder` durable.
    static void syncFolder(const QString &folder);

    // An errno of a failed save in the words of a message to the user ("the disk is full").
    static QString describeError(int error);
};
