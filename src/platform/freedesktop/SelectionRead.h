#pragma once

#include "platform/Pasteboard.h"
#include "platform/freedesktop/SelectionReadLimits.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// What asking the owner of a selection for one target came to.
struct TargetTransfer {
    enum class Outcome {
        Read,      // `bytes` are the whole payload
        TooLarge,  // the payload is larger than was allowed; none of it is kept
        Unread,    // refused, not answered within the limits, or cut off
        Abandoned, // a newer change, or the end of the reader, made the read pointless
    };
    Outcome outcome = Outcome::Unread;
    QByteArray bytes;
    // When too large: its size as far as the owner announced or sent it, at least one
    // byte more than was allowed.
    qsizetype size = 0;
};

// The content of a selection as read from its owner.
struct SelectionContent {
    QList<PasteboardItem> items;
    // The size of an image left out for being larger than one payload may be, when no
    // other form of it could be read instead; 0 when none was.
    qsizetype oversizedImageBytes = 0;
};

// How the desktop backends, X11's and Wayland's, read a selection from its owner: which
// targets they ask for, in which order, and what they make of the answers. The backend
// brings the transfer of one target; every rule about the content is here.
namespace SelectionRead {

// Transfers `target` from the owner, keeping at most `maxBytes` of it. With `sizeWanted`
// the size of a payload too large matters (it is told to the user): the transfer may go
// on counting, not keeping, what the owner sends, within its time limits.
using Transfer =
    std::function<TargetTransfer(const QString &target, qsizetype maxBytes, bool sizeWanted)>;
// The items as they will be, without bytes yet: told once the targets to read are known.
using Listed = std::function<void(const QList<PasteboardItem> &items)>;

// The content of the selection whose owner offers `offered`; absent when a transfer was
// abandoned.
//
// A password manager marks a secret with the hint target; a copy that offers it is secret
// unless the hint is read and says otherwise. So the hint is asked for first and alone,
// and when its answer is missing (refused, late, too large, cut off, empty: a Wayland
// owner refuses by closing the pipe) or says "secret", nothing else is asked for and the
// content is secretItems(). Otherwise the targets worth reading are asked for one after
// the other, within the limits of one payload and of the whole copy. Of a longer list
// than `limits.targets` the rest is not looked at.
//
// Where a PNG is too large, the image is read in the next form the owner offers that fits
// (JPEG first, then TIFF, GIF, HEIC); when none does, the content tells the size of the
// image it could not keep.
std::optional<SelectionContent> read(const QStringList &offered, const SelectionReadLimits &limits,
                                     const Transfer &transfer, const Listed &listed);

// How a copy that must not be kept is presented: one item carrying only the internal
// marker, which capture treats as content it never records.
QList<PasteboardItem> secretItems();

} // namespace SelectionRead
