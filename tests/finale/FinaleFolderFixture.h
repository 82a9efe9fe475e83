#pragma once

#include "finale/FinaleClipService.h"
#include "model/PasteboardTypes.h"
#include "model/Timestamp.h"
#include "platform/NotificationCenter.h"
#include "platform/fake/FakeClock.h"
#include "platform/fake/FakeFolderWatcher.h"
#include "platform/fake/FakeScheduler.h"
#include "store/HistoryStore.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <fcntl.h>
#include <sys/stat.h>

// A Finale caches folder in a temporary directory, with a service watching it on fake
// time: polling it, or told of its changes by a fake folder watcher. Modification times
// are always set explicitly, relative to the fake clock.
struct FinaleFolderFixture {
    enum Watching { Polled, Watched };

    QTemporaryDir temp;
    QString root = temp.path() + QStringLiteral("/com.makemusic.Finale27");
    FakeClock clock;
    FakeScheduler scheduler{clock};
    HistoryStore store{std::nullopt, clock, scheduler};
    NotificationCenter notifications;
    FakeFolderWatcher watcher;
    Watching watching;
    FinaleClipService service{store,     notifications, clock,
                              scheduler, root,          watching == Watched ? &watcher : nullptr};

    explicit FinaleFolderFixture(Watching watching = Polled)
        : watching(watching) {
        service.start();
    }

    // Runs the one poll that falls due in the next 0.4 s.
    void tick() { scheduler.advance(FinaleClipService::pollInterval); }

    QString makeSession(const QString &name, double modifiedAt) {
        const QString path = root + QLatin1Char('/') + name;
        if (!QDir().mkpath(path))
            qFatal("cannot create %s", qPrintable(path));
        setModified(path, modifiedAt);
        return path;
    }

    // Creates or rewrites the file in place and gives it the modification time.
    static void writeFile(const QString &path, const QByteArray &bytes, double modifiedAt) {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            file.write(bytes) != bytes.size())
            qFatal("cannot write %s", qPrintable(path));
        file.close();
        setModified(path, modifiedAt);
    }

    static void setModified(const QString &path, double modifiedAt) {
        const double unixSeconds = modifiedAt + Timestamp::unixOffset;
        timespec times[2];
        times[0].tv_sec = time_t(unixSeconds);
        times[0].tv_nsec = long((unixSeconds - double(times[0].tv_sec)) * 1e9);
        times[1] = times[0];
        if (::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) != 0)
            qFatal("cannot set the time of %s", qPrintable(path));
    }

    static QByteArray readFile(const QString &path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    static QByteArray clipBytes(const QByteArray &music) {
        return QByteArray(FinaleClipService::headerMagic.data(),
                          FinaleClipService::headerMagic.size()) +
               music;
    }

    static QString hashOfClip(const QByteArray &bytes) {
        return ClipboardItem::hash({{0, QString(PasteboardTypes::finaleClip), bytes}});
    }

    QStringList historyHashes() const {
        QStringList hashes;
        for (const ClipboardItem &item : store.items())
            hashes.append(item.contentHash);
        return hashes;
    }
};
