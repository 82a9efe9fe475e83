// Prints the history a start of the program would load from a data folder (history.plist
// and its journal, with the store's own code), one clip a line as JSON: the first 64
// characters of its text and how many bytes it holds. For scripts that check what a run
// left behind (bench/kill_campaign.py).
#include "platform/Clock.h"
#include "platform/QtScheduler.h"
#include "store/HistoryStore.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <cstdio>

int main(int argc, char **argv) {
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DATA_ROOT  (the folder that holds Pastehold)\n", argv[0]);
        return 2;
    }
    SystemClock clock;
    QtScheduler scheduler;
    const HistoryStore store(QString::fromLocal8Bit(argv[1]), clock, scheduler);
    for (const ClipboardItem &item : store.items()) {
        const QJsonObject clip{
            {QStringLiteral("text"), item.plainText().value_or(QString()).left(64)},
            {QStringLiteral("bytes"), double(item.totalBytes())}};
        std::printf("%s\n", QJsonDocument(clip).toJson(QJsonDocument::Compact).constData());
    }
    return 0;
}
