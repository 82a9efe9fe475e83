#include "app/SaveFailureNotice.h"

#include "platform/NotificationCenter.h"
#include "store/HistoryStore.h"

#include <QDir>

SaveFailureNotice::SaveFailureNotice(HistoryStore &store, NotificationCenter &notifications,
                                     Log log, QObject *parent)
    : QObject(parent) {
    connect(&store, &HistoryStore::saveFailing, this,
            [&store, &notifications, log = std::move(log)](const QString &reason) {
                log(logLine(store.directory().value_or(QString()), reason));
                notifications.postToast(toastText(reason));
            });
}

QString SaveFailureNotice::toastText(const QString &reason) {
    return QStringLiteral("Couldn't save the history — ") + reason;
}

QString SaveFailureNotice::logLine(const QString &folder, const QString &reason) {
    return QStringLiteral("Stashwell: could not save the history in %1: %2; new copies are kept "
                          "in memory only until saving works again")
        .arg(QDir::toNativeSeparators(folder), reason);
}
