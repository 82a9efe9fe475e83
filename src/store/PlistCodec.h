#pragma once

#include "model/ClipboardItem.h"
#include "store/BinaryPlistSource.h"
#include "store/BinaryPlistWriter.h"
#include "store/SlotSet.h"
#include "store/StoredSlot.h"

#include <QByteArray>
#include <QList>
#include <optional>

// The three store files as binary property lists: a root array of records with fixed
// keys. Encoding builds the object graph (payloads shared, not copied); decoding is
// strict: a wrong type, a missing required key or an invalid UUID anywhere fails the
// whole file. Unknown keys are ignored.
class PlistCodec {
public:
    struct Encoded {
        BinaryPlistWriter writer;
        BinaryPlistWriter::Ref root = 0;
        bool write(const BinaryPlistWriter::Sink &sink) const { return writer.write(root, sink); }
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
};
