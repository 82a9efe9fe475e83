/*
 * Converts clips, slots and slot sets to property-list objects and back. Encoding goes bottom up:
 * a record's values are added to the writer first, then the dictionary that refers to them, and
 * the caller gets the writer with the root to stream out. Decoding opens a reader on the source
 * and lets one Decoder walk down from the root array, with caches keyed by object index that live
 * for that one walk. A record that fails makes the whole file fail, whereas encoding a list leaves
 * out clips whose payloads are gone.
 */
#include "store/plist/PlistCodec.h"

#include "model/UuidText.h"
#include "store/plist/BinaryPlistBuffer.h"
#include "store/plist/BinaryPlistReader.h"

#include <QHash>
#include <QVarLengthArray>

#include <algorithm>

namespace {

using Ref = BinaryPlistWriter::Ref;

// Adds the representations first, as the dictionary needs their references. Optional texts that
// are null get no key at all, which optionalString() reads back as null; the other five keys are
// required by Decoder::item().
Ref encodeItem(BinaryPlistWriter &writer, const ClipboardItem &item) {
    QList<Ref> reps;
    reps.reserve(item.reps.size());
    for (const Representation &rep : item.reps) {
        reps.append(writer.addDict({{QStringLiteral("itemIndex"), writer.addInteger(rep.itemIndex)},
                                    {QStringLiteral("type"), writer.addString(rep.type)},
                                    {QStringLiteral("data"), writer.addData(rep.data)}}));
    }
    QList<std::pair<QString, Ref>> entries;
    entries.append({QStringLiteral("id"), writer.addString(uuidText(item.id))});
    entries.append({QStringLiteral("copiedAt"), writer.addDate(item.copiedAt)});
    if (item.sourceAppName)
        entries.append({QStringLiteral("sourceAppName"), writer.addString(*item.sourceAppName)});
    if (item.sourceBundleID)
        entries.append({QStringLiteral("sourceBundleID"), writer.addString(*item.sourceBundleID)});
    entries.append({QStringLiteral("reps"), writer.addArray(std::move(reps))});
    entries.append({QStringLiteral("isPinned"), writer.addBoolean(item.isPinned)});
    entries.append({QStringLiteral("contentHash"), writer.addString(item.contentHash)});
    if (item.customName)
        entries.append({QStringLiteral("customName"), writer.addString(*item.customName)});
    return writer.addDict(entries);
}

// Whether every payload of the clip can still be written: one whose file was cut short
// behind the program's back cannot.
bool isWritable(const ClipboardItem &item) {
    // A clip without representations passes, as all_of is true for an empty range.
    return std::all_of(item.reps.cbegin(), item.reps.cend(),
                       [](const Representation &rep) { return rep.data.isAvailable(); });
}

// The one layout for a clip at a position, used for slots and for the entries of a slot set;
// Decoder::storedSlot() reads both.
Ref encodeIndexedItem(BinaryPlistWriter &writer, qint64 index, const ClipboardItem &item) {
    const Ref itemRef = encodeItem(writer, item);
    return writer.addDict(
        {{QStringLiteral("index"), writer.addInteger(index)}, {QStringLiteral("item"), itemRef}});
}

// Plain ASCII ranges only: QChar's own digit test would also accept digits of other scripts.
bool isHex(QChar c) {
    return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F');
}

// Decodes records by following only the references the file structure calls for, so
// the depth of the walk is fixed. Every record is decoded once per object and then
// shared: a file that references one object many times cannot multiply the work or
// the memory.
class Decoder {
public:
    explicit Decoder(const BinaryPlistReader &reader)
        : m_reader(reader) {}

    // Decodes each element with the member function it is given and stops at the first failure, so
    // a caller gets the full list in order or nothing. An empty array gives an empty list.
    template<typename Record, typename DecodeOne>
    std::optional<QList<Record>> array(quint64 object, DecodeOne decodeOne) {
        const auto elements = m_reader.arrayElements(object);
        if (!elements)
            return std::nullopt;
        QList<Record> records;
        records.reserve(elements->size());
        for (quint64 element : *elements) {
            std::optional<Record> record = (this->*decodeOne)(element);
            if (!record)
                return std::nullopt;
            records.append(std::move(*record));
        }
        return records;
    }

    // Decodes a clip once per object index. The five required values are checked together; the
    // three optional texts come after, because for them a missing key is fine and only a value
    // that is no string fails.
    std::optional<ClipboardItem> item(quint64 object) {
        return cached(
            m_items, object, [this](const Fields &fields) -> std::optional<ClipboardItem> {
                ClipboardItem item;
                const auto id = uuid(fields, "id");
                const auto copiedAt = date(fields, "copiedAt");
                const auto reps =
                    list<Representation>(fields, "reps", &Decoder::representation, m_repLists);
                const auto isPinned = boolean(fields, "isPinned");
                const auto contentHash = string(fields, "contentHash");
                // These test whether a value was read, not what it is: a clip with "isPinned"
                // false passes, one without the key does not.
                if (!id || !copiedAt || !reps || !isPinned || !contentHash)
                    return std::nullopt;
                item.id = *id;
                item.copiedAt = *copiedAt;
                item.reps = std::move(*reps);
                item.isPinned = *isPinned;
                item.contentHash = *contentHash;
                if (!optionalString(fields, "sourceAppName", item.sourceAppName) ||
                    !optionalString(fields, "sourceBundleID", item.sourceBundleID) ||
                    !optionalString(fields, "customName", item.customName))
                    return std::nullopt;
                return item;
            });
    }

    std::optional<Representation> representation(quint64 object) {
        return cached(m_reps, object,
                      [this](const Fields &fields) -> std::optional<Representation> {
                          const auto itemIndex = integer(fields, "itemIndex");
                          const auto type = string(fields, "type");
                          const auto data = payload(fields, "data");
                          if (!itemIndex || !type || !data)
                              return std::nullopt;
                          return Representation{*itemIndex, *type, *data};
                      });
    }

    std::optional<StoredSlot> storedSlot(quint64 object) {
        return cached(m_slots, object, [this](const Fields &fields) -> std::optional<StoredSlot> {
            const auto index = integer(fields, "index");
            const auto itemRef = field(fields, "item");
            const auto decoded = itemRef ? item(*itemRef) : std::nullopt;
            if (!index || !decoded)
                return std::nullopt;
            return StoredSlot{*index, *decoded};
        });
    }

    std::optional<SlotSet::Entry> entry(quint64 object) {
        const auto slot = storedSlot(object);
        if (!slot)
            return std::nullopt;
        return SlotSet::Entry{slot->index, slot->item};
    }

    // A set is read whole or not at all: one bad entry leaves the list absent and the set fails
    // with it. An empty list of entries is accepted.
    std::optional<SlotSet> slotSet(quint64 object) {
        return cached(m_sets, object, [this](const Fields &fields) -> std::optional<SlotSet> {
            const auto id = uuid(fields, "id");
            const auto name = string(fields, "name");
            const auto savedAt = date(fields, "savedAt");
            const auto entries =
                list<SlotSet::Entry>(fields, "entries", &Decoder::entry, m_entryLists);
            if (!id || !name || !savedAt || !entries)
                return std::nullopt;
            return SlotSet{*id, *name, *savedAt, *entries};
        });
    }

private:
    // A record's keys and values; records have few keys, so a scan beats a hash.
    using Fields = QVarLengthArray<std::pair<QString, quint64>, 12>;

    // Stores failures too, as an absent record. With 1000 references to object 7 the dictionary is
    // read once and the other 999 get copies that share its lists and strings. The insert comes
    // after the build, so this does not stop a cycle; the recursion ends because no kind of record
    // contains its own kind.
    template<typename Record, typename Build>
    std::optional<Record> cached(QHash<quint64, std::optional<Record>> &cache, quint64 object,
                                 Build build) {
        if (const auto found = cache.constFind(object); found != cache.cend())
            return *found;
        std::optional<Record> record;
        if (const auto fields = dict(object))
            record = build(*fields);
        cache.insert(object, record);
        return record;
    }

    // Keys outside the known ones are kept but not asked for, so they do not fail a record; a key
    // that is no string does.
    std::optional<Fields> dict(quint64 object) {
        const auto entries = m_reader.dictEntries(object);
        if (!entries)
            return std::nullopt;
        Fields fields;
        fields.reserve(entries->keys.size());
        for (qsizetype i = 0; i < entries->keys.size(); ++i) {
            const auto key = sharedString(entries->keys[i]);
            if (!key)
                return std::nullopt;
            fields.append({*key, entries->values[i]});
        }
        return fields;
    }

    // A key given twice counts with its last value, as in a hash filled in order.
    static std::optional<quint64> field(const Fields &fields, const char *key) {
        const QLatin1StringView name(key);
        // Walking from the back finds the last value first: with "id" at object 4 and again at
        // object 9, the result is 9.
        for (auto entry = fields.crbegin(); entry != fields.crend(); ++entry) {
            if (entry->first == name)
                return entry->second;
        }
        return std::nullopt;
    }

    // The cache is keyed by the array's object index, so clips or slot sets that refer to the same
    // array decode it once. A missing key is a failure here, unlike an empty array.
    template<typename Record, typename DecodeOne>
    std::optional<QList<Record>> list(const Fields &fields, const char *key, DecodeOne decodeOne,
                                      QHash<quint64, std::optional<QList<Record>>> &cache) {
        const auto object = field(fields, key);
        if (!object)
            return std::nullopt;
        if (const auto found = cache.constFind(*object); found != cache.cend())
            return *found;
        auto records = array<Record>(*object, decodeOne);
        cache.insert(*object, records);
        return records;
    }

    std::optional<QString> string(const Fields &fields, const char *key) {
        const auto object = field(fields, key);
        return object ? sharedString(*object) : std::nullopt;
    }

    // Serves dictionary keys as well as values, so a key object shared by thousands of records is
    // converted once and its text shared.
    std::optional<QString> sharedString(quint64 object) {
        if (const auto found = m_strings.constFind(object); found != m_strings.cend())
            return *found;
        const auto text = m_reader.string(object);
        m_strings.insert(object, text);
        return text;
    }

    std::optional<PayloadBytes> payload(const Fields &fields, const char *key) {
        const auto object = field(fields, key);
        if (!object)
            return std::nullopt;
        if (const auto found = m_payloads.constFind(*object); found != m_payloads.cend())
            return *found;
        const auto bytes = m_reader.payload(*object);
        m_payloads.insert(*object, bytes);
        return bytes;
    }

    // Absent key: absent value; present with a wrong type: failure.
    bool optionalString(const Fields &fields, const char *key, std::optional<QString> &out) {
        const auto object = field(fields, key);
        if (!object)
            return true;
        out = sharedString(*object);
        return out.has_value();
    }

    std::optional<qint64> integer(const Fields &fields, const char *key) {
        const auto object = field(fields, key);
        return object ? m_reader.integer(*object) : std::nullopt;
    }

    std::optional<bool> boolean(const Fields &fields, const char *key) {
        const auto object = field(fields, key);
        return object ? m_reader.boolean(*object) : std::nullopt;
    }

    std::optional<double> date(const Fields &fields, const char *key) {
        const auto object = field(fields, key);
        return object ? m_reader.date(*object) : std::nullopt;
    }

    std::optional<QUuid> uuid(const Fields &fields, const char *key) {
        const auto text = string(fields, key);
        return text ? PlistCodec::parseUuid(*text) : std::nullopt;
    }

    const BinaryPlistReader &m_reader;
    // One cache per record type, because the same object index may be asked for as different
    // things: an array read as representations must not answer for one read as slot entries.
    QHash<quint64, std::optional<QString>> m_strings;
    QHash<quint64, std::optional<PayloadBytes>> m_payloads;
    QHash<quint64, std::optional<QList<Representation>>> m_repLists;
    QHash<quint64, std::optional<QList<SlotSet::Entry>>> m_entryLists;
    QHash<quint64, std::optional<ClipboardItem>> m_items;
    QHash<quint64, std::optional<Representation>> m_reps;
    QHash<quint64, std::optional<StoredSlot>> m_slots;
    QHash<quint64, std::optional<SlotSet>> m_sets;
};

template<typename Record>
std::optional<QList<Record>> decodeFile(const BinaryPlistSource &source,
                                        std::optional<Record> (Decoder::*decodeOne)(quint64)) {
    const auto reader = BinaryPlistReader::open(source);
    if (!reader)
        return std::nullopt;
    Decoder decoder(*reader);
    auto records = decoder.array<Record>(reader->root(), decodeOne);
    // Payloads left in the file were not read; a file cut short meanwhile is as unreadable
    // as one whose structure broke off.
    if (!source.isComplete())
        return std::nullopt;
    return records;
}

} // namespace

// Leaves out a clip whose payload is lost, because BinaryPlistWriter::write() fails as a whole
// when a payload cannot be read. Of three clips with the second one lost, the other two are
// written in their order.
PlistCodec::Encoded PlistCodec::encodeHistory(const QList<ClipboardItem> &items) {
    Encoded encoded;
    QList<Ref> records;
    records.reserve(items.size());
    for (const ClipboardItem &item : items) {
        if (isWritable(item))
            records.append(encodeItem(encoded.writer, item));
    }
    encoded.root = encoded.writer.addArray(std::move(records));
    return encoded;
}

// The index is stored with each slot, so leaving one out shifts nothing: slots 0, 1 and 2 without
// the second are written with indexes 0 and 2.
PlistCodec::Encoded PlistCodec::encodeSlots(const QList<StoredSlot> &slots) {
    Encoded encoded;
    QList<Ref> records;
    for (const StoredSlot &slot : slots) {
        if (isWritable(slot.item))
            records.append(encodeIndexedItem(encoded.writer, slot.index, slot.item));
    }
    encoded.root = encoded.writer.addArray(std::move(records));
    return encoded;
}

// A lost clip drops its entry, not the set: a set whose entries are all gone is still written,
// with an empty array that slotSet() accepts.
PlistCodec::Encoded PlistCodec::encodeSlotSets(const QList<SlotSet> &sets) {
    Encoded encoded;
    BinaryPlistWriter &writer = encoded.writer;
    QList<Ref> records;
    for (const SlotSet &set : sets) {
        QList<Ref> entries;
        for (const SlotSet::Entry &entry : set.entries) {
            if (isWritable(entry.item))
                entries.append(encodeIndexedItem(writer, entry.index, entry.item));
        }
        records.append(writer.addDict({{QStringLiteral("id"), writer.addString(uuidText(set.id))},
                                       {QStringLiteral("name"), writer.addString(set.name)},
                                       {QStringLiteral("savedAt"), writer.addDate(set.savedAt)},
                                       {QStringLiteral("entries"), writer.addArray(entries)}}));
    }
    encoded.root = writer.addArray(std::move(records));
    return encoded;
}

// The temporary buffer lives until the inner call returns, which covers the whole time the reader
// uses it.
std::optional<QList<ClipboardItem>> PlistCodec::decodeHistory(const QByteArray &bytes) {
    return decodeHistory(BinaryPlistBuffer(bytes));
}

std::optional<QList<StoredSlot>> PlistCodec::decodeSlots(const QByteArray &bytes) {
    return decodeSlots(BinaryPlistBuffer(bytes));
}

std::optional<QList<SlotSet>> PlistCodec::decodeSlotSets(const QByteArray &bytes) {
    return decodeSlotSets(BinaryPlistBuffer(bytes));
}

std::optional<QList<ClipboardItem>> PlistCodec::decodeHistory(const BinaryPlistSource &source) {
    return decodeFile<ClipboardItem>(source, &Decoder::item);
}

std::optional<QList<StoredSlot>> PlistCodec::decodeSlots(const BinaryPlistSource &source) {
    return decodeFile<StoredSlot>(source, &Decoder::storedSlot);
}

std::optional<QList<SlotSet>> PlistCodec::decodeSlotSets(const BinaryPlistSource &source) {
    return decodeFile<SlotSet>(source, &Decoder::slotSet);
}

// The leading :: picks the function in the unnamed namespace; without it this one would call
// itself. No check for lost payloads is made here, so such a clip shows up as a failed write().
BinaryPlistWriter::Ref PlistCodec::encodeItem(BinaryPlistWriter &writer,
                                              const ClipboardItem &item) {
    return ::encodeItem(writer, item);
}

// Starts with empty caches on each call, so sharing is kept within one clip but not between calls;
// decoding many records of one reader this way would repeat work.
std::optional<ClipboardItem> PlistCodec::decodeItem(const BinaryPlistReader &reader,
                                                    quint64 object) {
    Decoder decoder(reader);
    return decoder.item(object);
}

// Only the plain 8-4-4-4-12 form counts as an identifier (no braces, no other length).
std::optional<QUuid> PlistCodec::parseUuid(const QString &text) {
    // 32 hex digits and 4 hyphens make 36. The form is checked first because QUuid::fromString()
    // also takes braces and reports failure as a null id rather than an absent one.
    if (text.size() != 36)
        return std::nullopt;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The groups of 8, 4, 4 and 4 digits put the hyphens at 8, 8 + 1 + 4 = 13, 18 and 23.
        const bool hyphen = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphen ? text[i] != u'-' : !isHex(text[i]))
            return std::nullopt;
    }
    return QUuid::fromString(text);
}
