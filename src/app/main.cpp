#include "HistoryStore.h"
#include "Clock.h"

#include <QGuiApplication>
#include <QStandardPaths>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QGuiApplication app(argc, argv);
    app.setApplicationName(QStringLiteral("Stashwell"));

    const QString dataRoot = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    SystemClock clock;
    HistoryStore store(dataRoot.isEmpty() ? std::nullopt : std::optional<QString>(dataRoot), clock);

    qsizetype pinned = 0;
    for (const ClipboardItem &item : store.items())
        pinned += item.isPinned;
    qsizetype filledSlots = 0;
    for (const auto &slot : store.slots())
        filledSlots += slot.has_value();
    QTextStream(stdout) << "Stashwell: " << store.items().size() << " clips (" << pinned
                        << " pinned), " << filledSlots << " of 5 hot slots filled, "
                        << store.slotSets().size() << " slot sets, in "
                        << store.directory().value_or(QStringLiteral("memory only")) << "\n";
    return 0;
}
