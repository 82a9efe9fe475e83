/*
 * Keeps a copy of one clip with the chosen representation index and mode, and derives from them
 * what the inspector shows, copies and exports. The setters change that state and emit the
 * signals; the const getters work out their answers at each call. Whatever needs the payload goes
 * through currentRep() and then currentBytes(), which holds on to its last load, so changing the
 * mode does not read the payload again.
 */
#include "inspector/InspectorView.h"

#include "inspector/PayloadDecoder.h"
#include "inspector/SaveDialog.h"
#include "inspector/TypeDescription.h"
#include "model/Timestamp.h"
#include "theme/Fmt.h"

#include <QFile>
#include <QStringList>

InspectorView::InspectorView(CopyText copyText, SaveDialog &saveDialog, QObject *parent)
    : QObject(parent)
    , m_copyText(std::move(copyText))
    , m_saveDialog(saveDialog) {}

void InspectorView::setItem(const ClipboardItem &item) {
    // Compared before m_item is overwritten, while it still holds the previous clip.
    const bool anotherClip = m_item && m_item->id != item.id;
    m_item = item;
    if (anotherClip) {
        // Set directly rather than through the setters, so that listeners get one stateChanged()
        // after clip, index and mode all fit together.
        m_selectedRepIndex = 0;
        m_mode = DecodeMode::Auto;
    }
    Q_EMIT itemChanged();
    Q_EMIT stateChanged();
}

// The index is stored unchecked; currentRep() copes with one out of range. With two
// representations, index 5 shows the first, though selectedRepIndex() still answers 5.
void InspectorView::setSelectedRepIndex(int index) {
    if (index == m_selectedRepIndex)
        return;
    m_selectedRepIndex = index;
    Q_EMIT stateChanged();
}

void InspectorView::setMode(DecodeMode mode) {
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT stateChanged();
}

void InspectorView::setModeIndex(int index) {
    // The index may come from a property write, so it is checked before it reaches the array; one
    // out of range leaves the mode alone.
    if (index >= 0 && index < int(allDecodeModes.size()))
        setMode(allDecodeModes[index]);
}

std::optional<Representation> InspectorView::currentRep() const {
    if (!m_item || m_item->reps.isEmpty())
        return std::nullopt;
    if (m_selectedRepIndex >= 0 && m_selectedRepIndex < m_item->reps.size())
        return m_item->reps[m_selectedRepIndex];
    return m_item->reps.first();
}

std::optional<QByteArray> InspectorView::currentBytes() const {
    const auto rep = currentRep();
    if (!rep) {
        m_loaded.reset();
        return std::nullopt;
    }
    // A failed load is kept too, as an absent second half, so an unreadable payload is not tried
    // again at each call.
    if (!m_loaded || !m_loaded->first.isSameAs(rep->data))
        m_loaded.emplace(rep->data, rep->data.load());
    return m_loaded->second;
}

Payload InspectorView::decodedPayload() const {
    const auto rep = currentRep();
    if (!rep)
        return Payload::fromText(QStringLiteral("(no data)"));
    const auto bytes = currentBytes();
    if (!bytes)
        return Payload::fromText(unreadableText());
    return PayloadDecoder::decode(*bytes, rep->type, m_mode);
}

Payload InspectorView::shownPayload() const {
    const auto rep = currentRep();
    // Both early returns leave the placeholder text to decodedPayload(), so the two methods word
    // it alike.
    if (!rep)
        return decodedPayload();
    const auto bytes = currentBytes();
    if (!bytes)
        return decodedPayload();
    return PayloadDecoder::decodeShown(*bytes, rep->type, m_mode);
}

QString InspectorView::typeInfoString() const {
    const auto rep = currentRep();
    return rep ? TypeDescription::describe(rep->type) : QString();
}

QString InspectorView::metaString(const QLocale &locale) const {
    if (!m_item)
        return {};
    QStringList parts;
    if (m_item->sourceAppName)
        parts.append(*m_item->sourceAppName);
    parts.append(Fmt::full(Timestamp::toDateTime(m_item->copiedAt), locale));
    parts.append(Fmt::bytes(m_item->totalBytes(), locale));
    const auto count = m_item->reps.size();
    parts.append(QString::number(count) + (count == 1 ? QStringLiteral(" representation")
                                                      : QStringLiteral(" representations")));
    return parts.join(QStringLiteral(" · "));
}

std::optional<QString> InspectorView::dumpText(const QLocale &locale) const {
    const auto rep = currentRep();
    if (!rep)
        return std::nullopt;
    QString dump = QStringLiteral("Stashwell payload dump\n");
    dump += QStringLiteral("type: ") + rep->type + QLatin1Char('\n');
    // The size comes from the representation, not from loaded bytes, so the header is complete
    // even when the payload turns out unreadable.
    dump +=
        QStringLiteral("size: ") + QString::number(rep->data.size()) + QStringLiteral(" bytes\n");
    // m_item is set here: currentRep() finds a representation only in a clip.
    if (m_item->sourceAppName)
        dump += QStringLiteral("source: ") + *m_item->sourceAppName + QLatin1Char('\n');
    dump += QStringLiteral("copied: ") +
            Fmt::full(Timestamp::toDateTime(m_item->copiedAt), locale) + QStringLiteral("\n\n");
    const auto bytes = currentBytes();
    if (!bytes)
        return dump + unreadableText();
    // Ignores m_mode. An image has no text to give, so it goes into the dump as hex, up to
    // hexDumpLimit bytes.
    const Payload payload = PayloadDecoder::autoDecode(*bytes, rep->type);
    dump += payload.isText() ? payload.text()
                             : PayloadDecoder::hexDump(*bytes, PayloadDecoder::hexDumpLimit);
    return dump;
}

void InspectorView::copyDump() {
    if (const auto dump = dumpText())
        m_copyText(*dump);
}

void InspectorView::copySelection(const QString &selected) {
    if (!selected.isEmpty())
        m_copyText(selected);
}

QString InspectorView::suggestedExportName(const QString &type) {
    QString name = type;
    // A slash would split the name into folders: "image/png" becomes "image-png.bin".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    name.replace(QLatin1Char(':'), QLatin1Char('-'));
    return name + QStringLiteral(".bin");
}

void InspectorView::exportRaw() {
    const auto rep = currentRep();
    if (!rep)
        return;
    const auto path = m_saveDialog.askSavePath(suggestedExportName(rep->type));
    if (!path)
        return;
    // Bytes that can no longer be read make no file, rather than a part of one.
    const auto bytes = currentBytes();
    if (!bytes)
        return;
    // A failed write shows nothing: the user sees the file missing where they saved it.
    QFile file(*path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(*bytes);
}
