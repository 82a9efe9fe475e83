#pragma once

#include "platform/Pasteboard.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <utility>

// One target (MIME type) of a selection and its bytes, absent until they have been read.
struct SelectionTarget {
    QString name;
    std::optional<QByteArray> data;
};

// How a clipboard selection, X11's or Wayland's, and the program's list of pasteboard
// items stand for each other. A selection has a single set of targets where the program
// expects items, so reading splits a uri-list into one item per URI and writing merges
// items.
namespace SelectionItems {

// The targets worth reading, in the owner's order: content targets only, none that is
// private to its owner (OwnerPrivateTargets), of the aliases of plain text only the
// preferred one, and of an image offered as PNG only the PNG.
QStringList targetsToRead(const QStringList &offeredTargets);

// The items a selection presents. A selection whose password-manager hint says
// "secret" presents one item carrying only the internal marker type, which the
// capture logic already treats as content it must not record.
QList<PasteboardItem> toItems(const QList<SelectionTarget> &targets);

// The targets and bytes that offer these items as one selection: file URLs of all
// items join into one uri-list; any other type is taken from the first item that
// has it. Entries without bytes are not offered.
QList<std::pair<QString, QByteArray>> toTargets(const QList<PasteboardItem> &items);

} // namespace SelectionItems
