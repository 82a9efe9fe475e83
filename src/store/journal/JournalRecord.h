#pragma once

#include "store/journal/HistoryChange.h"
#include "store/journal/HistoryGeneration.h"
#include "store/plist/BinaryPlistSource.h"
#include "store/plist/PlistCodec.h"

#include <optional>

// The records of history.journal, each a binary property list whose root is a dictionary,
// in the codec of the store's files: the first names the history.plist it extends
// ({"journal": "history", "format": 1, "extendsSize", "extendsDigest"}), every other is
// one change ({"change": "added", "item": <clip record with its payloads>}; "movedToTop"
// with "id" and "copiedAt"; "pinned" with "id" and "isPinned"; "named" with "id" and
// "customName" when there is one; "removed" with "ids"). Decoding is as strict as the
// files': anything else fails.
namespace JournalRecord {

QByteArray encodeHeader(const HistoryGeneration &generation);
std::optional<HistoryGeneration> decodeHeader(const QByteArray &record);

PlistCodec::Encoded encode(const HistoryChange &change);
// `source` may leave the payloads of an added clip where they are.
std::optional<HistoryChange> decode(const BinaryPlistSource &source);

} // namespace JournalRecord
