/*
 * Turns a history change, or the header naming the base file, into a property list and back.
 * encode() hands over a writer with its root, so payloads stay shared until the caller streams
 * them out, while encodeHeader() returns finished bytes. Both decoders open a reader over their
 * source and collect the root dictionary into Fields, which the typed lookups then read. For a
 * change, decode() picks the kind by its name and decodeChange() takes the fields of that kind; a
 * missing required field or a wrong type gives an absent result.
 */
#include "store/journal/JournalRecord.h"

#include "model/UuidText.h"
#include "store/plist/BinaryPlistBuffer.h"
#include "store/plist/BinaryPlistReader.h"

#include <QHash>
#include <array>
#include <utility>

namespace {

using Ref = BinaryPlistWriter::Ref;
using ChangeKind = HistoryChange::Kind;

const QString journalKind = QStringLiteral("history");
constexpr qint64 format = 1;

// Read in both directions: encode() looks up the name by kind, decode() the kind by name. A kind
// without a row here could be written but not read back, so a new one needs a row as well as a
// case in both switches.
constexpr std::array<std::pair<ChangeKind, const char *>, 5> kindNames{{
    {ChangeKind::added, "added"},
    {ChangeKind::movedToTop, "movedToTop"},
    {ChangeKind::pinned, "pinned"},
    {ChangeKind::named, "named"},
    {ChangeKind::removed, "removed"},
}};

// The root dictionary of a record, by key.
class Fields {
public:
    // Fails when the root is no dictionary or a key is no string. A key given twice keeps its last
    // value, as insert() replaces the earlier one. The result refers to the reader, which must
    // outlive it.
    static std::optional<Fields> of(const BinaryPlistReader &reader) {
        const auto entries = reader.dictEntries(reader.root());
        if (!entries)
            return std::nullopt;
        Fields fields(reader);
        for (qsizetype i = 0; i < entries->keys.size(); ++i) {
            const auto key = reader.string(entries->keys[i]);
            if (!key)
                return std::nullopt;
            fields.m_values.insert(*key, entries->values[i]);
        }
        return fields;
    }

    // Gives the index of the value's object, not the value; its type is checked only when a typed
    // lookup reads it.
    std::optional<quint64> object(const char *key) const {
        const auto found = m_values.constFind(QLatin1StringView(key));
        if (found == m_values.cend())
            return std::nullopt;
        return *found;
    }
    bool has(const char *key) const { return object(key).has_value(); }
    // Absent both for a missing key and for a value of another type; a caller that must tell these
    // apart asks has() as well.
    std::optional<QString> string(const char *key) const {
        const auto at = object(key);
        return at ? m_reader.string(*at) : std::nullopt;
    }
    std::optional<qint64> integer(const char *key) const {
        const auto at = object(key);
        return at ? m_reader.integer(*at) : std::nullopt;
    }
    std::optional<QUuid> uuid(const char *key) const {
        const auto text = string(key);
        return text ? PlistCodec::parseUuid(*text) : std::nullopt;
    }

    const BinaryPlistReader &reader() const { return m_reader; }

private:
    explicit Fields(const BinaryPlistReader &reader)
        : m_reader(reader) {}
    const BinaryPlistReader &m_reader;
    QHash<QString, quint64> m_values;
};

// One element that is no string or no valid identifier fails the whole list, so a removal is not
// read in part. An empty array gives an empty list, not a failure.
std::optional<QList<QUuid>> uuids(const Fields &fields, const char *key) {
    const auto array = fields.object(key);
    const auto elements = array ? fields.reader().arrayElements(*array) : std::nullopt;
    if (!elements)
        return std::nullopt;
    QList<QUuid> ids;
    ids.reserve(elements->size());
    for (quint64 element : *elements) {
        const auto text = fields.reader().string(element);
        const auto id = text ? PlistCodec::parseUuid(*text) : std::nullopt;
        if (!id)
            return std::nullopt;
        ids.append(*id);
    }
    return ids;
}

std::optional<HistoryChange> decodeChange(const Fields &fields, ChangeKind kind) {
    const BinaryPlistReader &reader = fields.reader();
    switch (kind) {
    case ChangeKind::added: {
        const auto item = fields.object("item");
        const auto decoded = item ? PlistCodec::decodeItem(reader, *item) : std::nullopt;
        return decoded ? std::optional(HistoryChange::added(*decoded)) : std::nullopt;
    }
    case ChangeKind::movedToTop: {
        const auto id = fields.uuid("id");
        const auto at = fields.object("copiedAt");
        const auto copiedAt = at ? reader.date(*at) : std::nullopt;
        if (!id || !copiedAt)
            return std::nullopt;
        return HistoryChange::movedToTop(*id, *copiedAt);
    }
    case ChangeKind::pinned: {
        const auto id = fields.uuid("id");
        const auto at = fields.object("isPinned");
        const auto isPinned = at ? reader.boolean(*at) : std::nullopt;
        if (!id || !isPinned)
            return std::nullopt;
        return HistoryChange::pinned(*id, *isPinned);
    }
    case ChangeKind::named: {
        const auto id = fields.uuid("id");
        const auto name = fields.string("customName");
        // The name may be missing but not malformed: without "customName" the change carries no
        // name, while an integer under that key fails the record.
        if (!id || (fields.has("customName") && !name))
            return std::nullopt;
        return HistoryChange::named(*id, name);
    }
    case ChangeKind::removed: {
        auto ids = uuids(fields, "ids");
        return ids ? std::optional(HistoryChange::removed(std::move(*ids))) : std::nullopt;
    }
    }
    return std::nullopt;
}

} // namespace

QByteArray JournalRecord::encodeHeader(const HistoryGeneration &generation) {
    BinaryPlistWriter writer;
    const Ref root =
        writer.addDict({{QStringLiteral("journal"), writer.addString(journalKind)},
                        {QStringLiteral("format"), writer.addInteger(format)},
                        {QStringLiteral("extendsSize"), writer.addInteger(generation.size)},
                        {QStringLiteral("extendsDigest"), writer.addData(generation.digest)}});
    return writer.toByteArray(root);
}

std::optional<HistoryGeneration> JournalRecord::decodeHeader(const QByteArray &record) {
    const BinaryPlistBuffer source(record);
    const auto reader = BinaryPlistReader::open(source);
    const auto fields = reader ? Fields::of(*reader) : std::nullopt;
    // An absent optional compares unequal to a value, so a missing key or a wrong type is refused
    // here together with another journal kind or format.
    if (!fields || fields->string("journal") != journalKind || fields->integer("format") != format)
        return std::nullopt;
    const auto size = fields->integer("extendsSize");
    const auto digestAt = fields->object("extendsDigest");
    const auto digest = digestAt ? reader->data(*digestAt) : std::nullopt;
    if (!size || !digest)
        return std::nullopt;
    return HistoryGeneration{*size, *digest};
}

PlistCodec::Encoded JournalRecord::encode(const HistoryChange &change) {
    PlistCodec::Encoded encoded;
    BinaryPlistWriter &writer = encoded.writer;
    QString kindName;
    for (const auto &[kind, name] : kindNames) {
        if (kind == change.kind)
            kindName = QLatin1StringView(name);
    }
    // Fields finds values by key, so the order of the entries does not matter to decode().
    QList<std::pair<QString, Ref>> entries{{QStringLiteral("change"), writer.addString(kindName)}};
    switch (change.kind) {
    case ChangeKind::added:
        entries.append({QStringLiteral("item"), PlistCodec::encodeItem(writer, change.item)});
        break;
    case ChangeKind::movedToTop:
        entries.append({QStringLiteral("id"), writer.addString(uuidText(change.id))});
        entries.append({QStringLiteral("copiedAt"), writer.addDate(change.copiedAt)});
        break;
    case ChangeKind::pinned:
        entries.append({QStringLiteral("id"), writer.addString(uuidText(change.id))});
        entries.append({QStringLiteral("isPinned"), writer.addBoolean(change.isPinned)});
        break;
    case ChangeKind::named:
        entries.append({QStringLiteral("id"), writer.addString(uuidText(change.id))});
        // Leaving the key out is how a change without a name is written; decodeChange() reads it
        // back as a null name.
        if (change.name)
            entries.append({QStringLiteral("customName"), writer.addString(*change.name)});
        break;
    case ChangeKind::removed: {
        QList<Ref> ids;
        ids.reserve(change.ids.size());
        for (const QUuid &id : change.ids)
            ids.append(writer.addString(uuidText(id)));
        entries.append({QStringLiteral("ids"), writer.addArray(std::move(ids))});
        break;
    }
    }
    encoded.root = writer.addDict(entries);
    return encoded;
}

std::optional<HistoryChange> JournalRecord::decode(const BinaryPlistSource &source) {
    const auto reader = BinaryPlistReader::open(source);
    const auto fields = reader ? Fields::of(*reader) : std::nullopt;
    const auto kindName = fields ? fields->string("change") : std::nullopt;
    if (!kindName)
        return std::nullopt;
    // A name without a row ends in failure rather than in a skipped change.
    for (const auto &[kind, name] : kindNames) {
        if (*kindName == QLatin1StringView(name))
            return decodeChange(*fields, kind);
    }
    return std::nullopt;
}
