#pragma once

#include "model/ClipboardItem.h"
#include "store/SlotSet.h"
#include "store/StoredSlot.h"
#include "store/plist/BinaryPlistSource.h"
#include "store/plist/BinaryPlistWriter.h"

#include <QByteArray>
#include <QList>
#include <QUuid>
#include <optional>

class BinaryPlistReader;

// The three store files as binary property lists: a root array of records with fixed
// keys. Encoding builds the object graph (payloads shared, not copied); a clip whose
// payload its file no longer holds is left out, since its bytes cannot be written and
// the rest of the list must still reach the file. Decoding is strict: a wrong type, a
// missing required key or an invalid UUID anywhere fails the whole file. Unknown keys
// are ignored; a file source may leave the payloads in the file.
//
// The reader and writer beside this codec are the store's own rather than the system's
// libplist, because Debian's libplist 2.2 cannot be trusted with these files: it recurses
// once per nesting level without limit (a deep file overflows the stack), expands every
// shared reference into a fresh copy (a 12 KB file can describe 10^9 nodes), and rounds
// dates and reals on the way through, so a copy time would not survive a save and load
// unchanged.
class PlistCodec {
public:
    struct Encoded {
        BinaryPlistWriter writer;
        BinaryPlistWriter::Ref root = 0;
        bool write(const BinaryPlistWriter::Sink &sink,
                   const BinaryPlistWriter::Placed &placed = {}) const {
            return writer.write(root, sink, placed);
        }
        QByteArray bytes() const { return writer.toByteArray(root); }
    };

    static Encoded encodeHistory(const QList<ClipboardItem> &items);
    static Encoded encodeSlots(const QList<StoredSlot> &slots);
    static Encoded encodeSlotSets(const QList<SlotSet> &sets);

    static std::optional<QList<ClipboardItem>> decodeHistory(const QByteArray &bytes);
    static std::optional<QList<StoredSlot>> decodeSlots(const QByteArray &bytes);
    static std::optional<QList<SlotSet>> decodeSlotSets(const QByteArray &bytes);
    static std::optional<QList<ClipboardItem>> decodeHistory(const BinaryPlistSource &source);
    static std::optional<QList<StoredSlot>> decodeSlots(const BinaryPlistSource &source);
    static std::optional<QList<SlotSet>> decodeSlotSets(const BinaryPlistSource &source);

    // One clip record in the form of the files above, for records that carry a clip.
    static BinaryPlistWriter::Ref encodeItem(BinaryPlistWriter &writer, const ClipboardItem &item);
    static std::optional<ClipboardItem> decodeItem(const BinaryPlistReader &reader, quint64 object);
    // A UUID string of the files: the plain 8-4-4-4-12 form only.
    static std::optional<QUuid> parseUuid(const QString &text);
};
