#include "platform/freedesktop/SelectionRead.h"

#include "model/PasteboardTypes.h"
#include "platform/freedesktop/MimeTypeTable.h"
#include "platform/freedesktop/SelectionItems.h"

#include <algorithm>

namespace {

using Outcome = TargetTransfer::Outcome;

} // namespace

QList<PasteboardItem> SelectionRead::secretItems() {
    return {PasteboardItem{{{QString(PasteboardTypes::internalMarker), QByteArray()}}}};
}

std::optional<SelectionContent> SelectionRead::read(const QStringList &offered,
                                                    const SelectionReadLimits &limits,
                                                    const Transfer &transfer,
                                                    const Listed &listed) {
    if (offered.contains(MimeTypeTable::passwordManagerHintTarget)) {
        const TargetTransfer hint =
            transfer(QString(MimeTypeTable::passwordManagerHintTarget), limits.payloadBytes);
        if (hint.outcome == Outcome::Abandoned)
            return std::nullopt;
        if (hint.outcome != Outcome::Read || hint.bytes.isEmpty() ||
            PasteboardTypes::isSecretHint(hint.bytes))
            return SelectionContent{secretItems()};
    }

    QList<SelectionTarget> targets;
    for (const QString &name : SelectionItems::targetsToRead(
             offered.first(std::min(offered.size(), std::max<qsizetype>(limits.targets, 0)))))
        targets.append({name, std::nullopt});
    listed(SelectionItems::toItems(targets));

    qsizetype held = 0;
    for (SelectionTarget &target : targets) {
        const qsizetype allowed = std::min(limits.payloadBytes, limits.copyBytes - held);
        if (allowed <= 0)
            continue;
        TargetTransfer answer = transfer(target.name, allowed);
        if (answer.outcome == Outcome::Abandoned)
            return std::nullopt;
        if (answer.outcome != Outcome::Read)
            continue;
        held += answer.bytes.size();
        target.data = std::move(answer.bytes);
    }
    return SelectionContent{SelectionItems::toItems(targets)};
}
