/*
 * Keeps one decoded result for the selected representation and mode, and serves QML from it.
 * Whenever the view's state changes, redecode() replaces the payload, the image size and the
 * generation number, then emits changed() so that bindings read them again. Setters and commands
 * only forward to the view. An image takes a second path: its bytes are stored under a mutex with
 * their generation, imageBytes() hands them out by address, and imageDidNotDecode() swaps in
 * another rendering if decoding fails.
 */
#include "inspector/qml/InspectorQmlAdapter.h"

#include "inspector/DecodeMode.h"
#include "inspector/InspectorView.h"
#include "inspector/PayloadDecoder.h"
#include "model/ImageDecoding.h"
#include "model/ImageHeader.h"
#include "theme/Fmt.h"

InspectorQmlAdapter::InspectorQmlAdapter(InspectorView &inspector, QObject *parent)
    : QObject(parent)
    , m_inspector(inspector) {
    // A new clip changes the state as well: decoding once per change is enough.
    connect(&m_inspector, &InspectorView::stateChanged, this, &InspectorQmlAdapter::redecode);
    // The signal reports only later changes, so the state present at construction is decoded here.
    redecode();
}

QVariantList InspectorQmlAdapter::chips() const {
    QVariantList list;
    if (!m_inspector.item())
        return list;
    for (const Representation &rep : m_inspector.item()->reps)
        list.append(QVariantMap{{QStringLiteral("type"), rep.type},
                                {QStringLiteral("size"), Fmt::bytes(rep.data.size())}});
    return list;
}

int InspectorQmlAdapter::selectedRepIndex() const {
    return m_inspector.selectedRepIndex();
}

void InspectorQmlAdapter::setSelectedRepIndex(int index) {
    m_inspector.setSelectedRepIndex(index);
}

int InspectorQmlAdapter::mode() const {
    return m_inspector.modeIndex();
}

void InspectorQmlAdapter::setMode(int mode) {
    m_inspector.setModeIndex(mode);
}

QStringList InspectorQmlAdapter::modeNames() const {
    QStringList names;
    for (DecodeMode mode : allDecodeModes)
        names.append(decodeModeName(mode));
    return names;
}

QString InspectorQmlAdapter::typeInfoString() const {
    return m_inspector.typeInfoString();
}

QString InspectorQmlAdapter::metaString() const {
    return m_inspector.item() ? m_inspector.metaStringNow() : QString();
}

QString InspectorQmlAdapter::payloadImageSource() const {
    if (!payloadIsImage())
        return {};
    return QStringLiteral("image://payload/") + QString::number(m_generation);
}

QString InspectorQmlAdapter::payloadImageSizeText() const {
    if (!payloadIsImage())
        return {};
    // In points where the image states its resolution, as the clip's preview measures it.
    QSize size = m_imageSize;
    if (const std::optional<QByteArray> bytes = m_inspector.currentBytes())
        if (const std::optional<ImageHeader> header = ImageHeader::read(*bytes))
            size = header->displaySize();
    return QString::number(size.width()) + QStringLiteral(" × ") + QString::number(size.height()) +
           QStringLiteral(" pt");
}

std::optional<QByteArray> InspectorQmlAdapter::imageBytes(const QString &source) const {
    const QMutexLocker locker(&m_imageMutex);
    if (m_imageBytes.isNull() || source.section(u'/', -1) != QString::number(m_imageGeneration))
        return std::nullopt;
    return m_imageBytes;
}

void InspectorQmlAdapter::copyDump() {
    m_inspector.copyDump();
}

void InspectorQmlAdapter::copySelection(const QString &selected) {
    m_inspector.copySelection(selected);
}

void InspectorQmlAdapter::exportRaw() {
    m_inspector.exportRaw();
}

void InspectorQmlAdapter::imageDidNotDecode(const QString &source) {
    // A report can arrive after the payload has changed; its address then carries an older
    // generation and must not replace the newer payload.
    if (!payloadIsImage() || source != payloadImageSource())
        return;
    const auto rep = m_inspector.currentRep();
    const auto bytes = m_inspector.currentBytes();
    if (!rep || !bytes)
        return;
    m_payload = PayloadDecoder::decodeShownAsNoImage(*bytes, rep->type);
    m_imageSize = QSize();
    {
        // Null bytes make imageBytes() refuse any address, so m_imageGeneration can stay as it is.
        const QMutexLocker locker(&m_imageMutex);
        m_imageBytes = QByteArray();
    }
    ++m_generation;
    Q_EMIT changed();
}

void InspectorQmlAdapter::redecode() {
    ++m_generation;
    m_imageSize = QSize();
    QByteArray imageBytes;
    const auto rep = m_inspector.currentRep();
    const auto bytes = m_inspector.currentBytes();
    const bool mayBeImage = rep && bytes && m_inspector.mode() == DecodeMode::Auto &&
                            PayloadDecoder::mayBeImage(*bytes, rep->type);
    // Once the size is known, the text stays empty and the valid m_imageSize alone makes
    // payloadIsImage() true.
    if (const std::optional<QSize> size =
            mayBeImage ? ImageDecoding::uprightSize(*bytes) : std::nullopt) {
        m_payload = Payload::fromText(QString());
        m_imageSize = *size;
        imageBytes = *bytes;
    } else {
        m_payload = m_inspector.item() ? m_inspector.shownPayload() : Payload::fromText(QString());
        // The few formats that tell their size only once decoded were decoded here.
        if (m_payload.isImage()) {
            m_imageSize = m_payload.image().size();
            imageBytes = *bytes;
        }
    }
    {
        // Bytes and generation change under one lock, so a reader never pairs new bytes with an
        // old number. The lock ends before changed() is emitted: a directly connected slot may
        // call imageBytes(), and QMutex is not recursive.
        const QMutexLocker locker(&m_imageMutex);
        m_imageBytes = imageBytes;
        m_imageGeneration = m_generation;
    }
    Q_EMIT changed();
}
