/*
 * Reads a selection through callbacks the backend supplies, one transfer at a time. The
 * password-manager hint decides first whether anything else is asked for; then the chosen targets
 * are announced without bytes through `listed`, and each is transferred while the copy's byte
 * budget lasts. A PNG over the payload limit sets off a search for another image form.
 * SelectionItems chooses the targets and builds the items, and an abandoned transfer ends the
 * whole read without content.
 */
#include "platform/freedesktop/SelectionRead.h"

#include "model/PasteboardTypes.h"
#include "platform/freedesktop/MimeTypeTable.h"
#include "platform/freedesktop/SelectionItems.h"

#include <algorithm>

namespace {

using Outcome = TargetTransfer::Outcome;

bool isImageTarget(const QString &target) {
    return PasteboardTypes::isImageType(MimeTypeTable::typeForTarget(target)) ||
           target.startsWith(QLatin1StringView("image/"), Qt::CaseInsensitive);
}

// The forms of an image read in place of a PNG too large to keep, in order: JPEG is the
// smallest a toolkit makes of a photo (a 12 MB PNG is about 0.6 MB of JPEG), then the
// program's other image types in their usual order.
QStringList smallerImageTargets() {
    QStringList targets{MimeTypeTable::targetForType(QString(PasteboardTypes::jpeg))};
    for (QLatin1StringView type : PasteboardTypes::imageTypesInOrder)
        if (type != PasteboardTypes::png && type != PasteboardTypes::jpeg)
            targets.append(MimeTypeTable::targetForType(QString(type)));
    return targets;
}

bool containsTarget(const QList<SelectionTarget> &targets, const QString &name) {
    return std::any_of(targets.cbegin(), targets.cend(), [&](const SelectionTarget &target) {
        return target.name.compare(name, Qt::CaseInsensitive) == 0;
    });
}

} // namespace

QList<PasteboardItem> SelectionRead::secretItems() {
    return {PasteboardItem{{{QString(PasteboardTypes::internalMarker), QByteArray()}}}};
}

std::optional<SelectionContent> SelectionRead::read(const QStringList &offered,
                                                    const SelectionReadLimits &limits,
                                                    const Transfer &transfer,
                                                    const Listed &listed) {
    // The hint is looked for in the full list, before the cut to `limits.targets`, so that a long
    // list does not hide it.
    if (offered.contains(MimeTypeTable::passwordManagerHintTarget)) {
        const TargetTransfer hint =
            transfer(QString(MimeTypeTable::passwordManagerHintTarget), limits.payloadBytes, false);
        if (hint.outcome == Outcome::Abandoned)
            return std::nullopt;
        if (hint.outcome != Outcome::Read || hint.bytes.isEmpty() ||
            PasteboardTypes::isSecretHint(hint.bytes))
            return SelectionContent{secretItems()};
    }

    // A negative limit counts as 0, since first() needs a length that lies within the list.
    const QStringList looked =
        offered.first(std::min(offered.size(), std::max<qsizetype>(limits.targets, 0)));
    QList<SelectionTarget> targets;
    for (const QString &name : SelectionItems::targetsToRead(looked))
        targets.append({name, std::nullopt});
    listed(SelectionItems::toItems(targets));

    qsizetype held = 0;
    // With a payload limit of 100, a copy limit of 250 and 200 bytes held, the next target may
    // bring 50.
    const auto allowed = [&] { return std::min(limits.payloadBytes, limits.copyBytes - held); };
    qsizetype oversizedImage = 0;
    for (qsizetype i = 0; i < targets.size(); ++i) {
        // A target passed over here, or failing below, stays in the list without bytes.
        if (allowed() <= 0)
            continue;
        const bool image = isImageTarget(targets[i].name);
        TargetTransfer answer = transfer(targets[i].name, allowed(), image);
        if (answer.outcome == Outcome::Abandoned)
            return std::nullopt;
        if (answer.outcome == Outcome::Read) {
            held += answer.bytes.size();
            targets[i].data = std::move(answer.bytes);
            continue;
        }
        // Too large for what the copy may still hold is no image too large to keep.
        if (answer.outcome != Outcome::TooLarge || !image || answer.size <= limits.payloadBytes)
            continue;
        // With a payload limit of 100 and 50 left in the copy, a size of 80 does not get here but
        // 120 does. The first such size is the one reported.
        if (oversizedImage == 0)
            oversizedImage = answer.size;
        if (targets[i].name.compare(MimeTypeTable::pngTarget, Qt::CaseInsensitive) != 0)
            continue;
        for (const QString &smaller : smallerImageTargets()) {
            // A form already in the list is passed over, as it has its own turn in the outer loop.
            if (!looked.contains(smaller, Qt::CaseInsensitive) ||
                containsTarget(targets, smaller) || allowed() <= 0)
                continue;
            // No size is wanted here, because the PNG's is already noted.
            TargetTransfer other = transfer(smaller, allowed(), false);
            if (other.outcome == Outcome::Abandoned)
                return std::nullopt;
            if (other.outcome == Outcome::Read) {
                held += other.bytes.size();
                // The form goes in right behind the PNG, and advancing i onto it keeps the outer
                // loop from asking for it again.
                targets.insert(++i, {smaller, std::move(other.bytes)});
                break;
            }
        }
    }
    // One image that was read, in whatever form, cancels the report of the oversized one.
    const bool imageKept = std::any_of(targets.cbegin(), targets.cend(), [](const auto &target) {
        return target.data && isImageTarget(target.name);
    });
    return SelectionContent{SelectionItems::toItems(targets), imageKept ? 0 : oversizedImage};
}
