#include "store/journal/HistoryJournal.h"

#include "store/OpenFile.h"
#include "store/StoreFiles.h"
#include "store/journal/JournalFraming.h"
#include "store/journal/JournalRecord.h"
#include "store/plist/BinaryPlistFile.h"

#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// One record of the journal: read whole to check it, but a clip's payload of
// BinaryPlistFile::inMemoryBelow bytes or more is handed out as a place in the journal
// file, as history.plist's are, and the record's bytes are let go.
class RecordInJournal final : public BinaryPlistSource {
public:
    RecordInJournal(const QByteArray &record, std::shared_ptr<const OpenFile> file, qint64 offset)
        : m_record(record)
        , m_file(std::move(file))
        , m_offset(offset) {}

    qsizetype size() const override { return m_record.size(); }
    const char *bytes(qsizetype offset, qsizetype) const override {
        return m_record.constData() + offset;
    }
    std::optional<QByteArray> copy(qsizetype offset, qsizetype length) const override {
        return QByteArray(m_record.constData() + offset, length);
    }
    std::optional<PayloadBytes> payload(qsizetype offset, qsizetype length) const override {
        if (length < BinaryPlistFile::inMemoryBelow)
            return BinaryPlistSource::payload(offset, length);
        return PayloadBytes::inSource(m_file, m_offset + offset, length);
    }

private:
    const QByteArray &m_record;
    std::shared_ptr<const OpenFile> m_file;
    qint64 m_offset;
};

// The framed records of `changes`, with where in them each large payload of an added clip
// begins, so that those payloads can be read from the journal once it holds them.
struct Batch {
    QByteArray bytes;
    QList<std::pair<PayloadBytes, qint64>> placed;
};

Batch frame(const QList<HistoryChange> &changes) {
    Batch batch;
    for (const HistoryChange &change : changes) {
        const PlistCodec::Encoded encoded = JournalRecord::encode(change);
        QByteArray record;
        const qint64 recordStart = batch.bytes.size() + JournalFraming::headerSize;
        encoded.write(
            [&record](const char *bytes, qsizetype size) {
                record.append(bytes, size);
                return true;
            },
            [&batch, recordStart](const PayloadBytes &payload, qint64 offset) {
                if (payload.size() >= BinaryPlistFile::inMemoryBelow)
                    batch.placed.append({payload, recordStart + offset});
            });
        JournalFraming::append(batch.bytes, record);
    }
    return batch;
}

void relocate(const Batch &batch, const std::shared_ptr<const OpenFile> &file, qint64 at) {
    for (const auto &[payload, offset] : batch.placed)
        payload.relocate(file, at + offset);
}

} // namespace

HistoryJournal::HistoryJournal(std::shared_ptr<OpenFile> file, HistoryGeneration base, qint64 end,
                               bool appendable)
    : m_file(std::move(file))
    , m_appendable(appendable)
    , m_base(std::move(base))
    , m_end(end) {}

HistoryJournal::~HistoryJournal() = default;

HistoryJournal::Load HistoryJournal::load(const QString &path,
                                          const std::optional<HistoryGeneration> &base,
                                          QList<ClipboardItem> &items) {
    // Opened for appending too; a journal the program may not write is still replayed,
    // and the next save starts a new one.
    const QByteArray native = QFile::encodeName(path);
    int fd = ::open(native.constData(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    const bool appendable = fd >= 0;
    if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS))
        fd = ::open(native.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0 && errno == ENOENT)
        return {};
    struct stat info;
    if (fd >= 0 && (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode))) {
        ::close(fd);
        fd = -1;
    }
    if (fd < 0 || !base) {
        if (fd >= 0)
            ::close(fd);
        StoreFiles::setAside(path);
        return {Loaded::setAside, nullptr};
    }
    auto file = std::make_shared<OpenFile>(fd);

    bool extendsBase = false;
    bool first = true;
    QList<ClipboardItem> replayed = items;
    const JournalFraming::Scan scan =
        JournalFraming::scan(*file, [&](qint64 offset, const QByteArray &record) {
            if (std::exchange(first, false)) {
                extendsBase = JournalRecord::decodeHeader(record) == base;
                return extendsBase;
            }
            const auto change = JournalRecord::decode(RecordInJournal(record, file, offset));
            if (!change)
                return false;
            change->applyTo(replayed);
            return true;
        });
    // Without its first record whole and naming this history.plist, nothing of it is
    // applied: it may belong to another file.
    if (!extendsBase) {
        StoreFiles::setAside(path);
        return {Loaded::setAside, nullptr};
    }
    items = std::move(replayed);
    if (scan.end == JournalFraming::End::damaged) {
        // Kept for whoever wants to look at it; the next save starts a new journal.
        StoreFiles::setAside(path);
        return {Loaded::damaged, nullptr};
    }
    return {Loaded::replayed, std::unique_ptr<HistoryJournal>(
                                  new HistoryJournal(file, *base, scan.validEnd, appendable))};
}

std::unique_ptr<HistoryJournal> HistoryJournal::create(const QString &path,
                                                       const HistoryGeneration &base,
                                                       const QList<HistoryChange> &changes,
                                                       int &error) {
    QByteArray header;
    JournalFraming::append(header, JournalRecord::encodeHeader(base));
    const Batch batch = frame(changes);
    std::shared_ptr<OpenFile> file = StoreFiles::writeAtomicallyAndKeepOpen(
        path,
        [&](const StoreFiles::Sink &sink) {
            return sink(header.constData(), header.size()) &&
                   sink(batch.bytes.constData(), batch.bytes.size());
        },
        &error);
    if (!file)
        return nullptr;
    relocate(batch, file, header.size());
    return std::unique_ptr<HistoryJournal>(
        new HistoryJournal(file, base, header.size() + batch.bytes.size(), true));
}

int HistoryJournal::append(const QList<HistoryChange> &changes) {
    if (changes.isEmpty())
        return 0;
    if (!m_appendable)
        return EACCES;
    // A record torn by a crash before this run ends the file: the first append goes where it
    // began, so that no damaged record is ever followed by whole ones.
    if (m_file->size() != m_end) {
        if (const int error = m_file->truncate(m_end); error != 0)
            return error;
    }
    const Batch batch = frame(changes);
    if (const int error = m_file->append(batch.bytes.constData(), batch.bytes.size()); error != 0)
        return error;
    if (const int error = m_file->sync(); error != 0) {
        // Whether the records reached the disk is unknown: they are written again.
        m_file->truncate(m_end);
        return error;
    }
    relocate(batch, m_file, m_end);
    m_end += batch.bytes.size();
    return 0;
}

qint64 HistoryJournal::size() const {
    return m_end;
}

bool HistoryJournal::isAt(const QString &path) const {
    return m_file->isUnchanged() && m_file->isAt(path);
}
