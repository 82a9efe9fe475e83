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
        Unread,    // refused, not answered within the limits, too large or cut off
        Abandoned, // a newer change, or the end of the reader, made the read pointless
    };
    Outcome outcome = Outcome::Unread;
    QByteArray bytes;
};

// The content of a selection as read from its owner.
struct SelectionContent {
    QList<PasteboardItem> items;
};

// How the desktop backends, X11's and Wayland's, read a selection from its owner: which
// targets they ask for, in which order, and what they make of the answers. The backend
// brings the transfer of one target; every rule about the content is here.
namespace SelectionRead {

// Transfers `target` from the owner, keeping at most `maxBytes` of it.
using Transfer = std::function<TargetTransfer(const QString &target, qsizetype maxBytes)>;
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
std::optional<SelectionContent> read(const QStringList &offered, const SelectionReadLimits &limits,
                                     const Transfer &transfer, const Listed &listed);

// How a copy that must not be kept is presented: one item carrying only the internal
// marker, which capture treats as content it never records.
QList<PasteboardItem> secretItems();

} // namespace SelectionRead
