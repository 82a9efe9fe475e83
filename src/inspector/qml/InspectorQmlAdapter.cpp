#include "inspector/qml/InspectorQmlAdapter.h"

#include "inspector/DecodeMode.h"
#include "inspector/InspectorView.h"
#include "model/ImageHeader.h"
#include "theme/Fmt.h"

InspectorQmlAdapter::InspectorQmlAdapter(InspectorView &inspector, QObject *parent)
    : QObject(parent)
    , m_inspector(inspector) {
    // A new clip changes the state as well: decoding once per change is enough.
    connect(&m_inspector, &InspectorView::stateChanged, this, &InspectorQmlAdapter::redecode);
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
    if (!m_payload.isImage())
        return {};
    return QStringLiteral("image://payload/") + QString::number(m_generation);
}

QString InspectorQmlAdapter::payloadImageSizeText() const {
    if (!m_payload.isImage())
        return {};
    // In points where the image states its resolution, as the clip's preview measures it.
    QSize size = m_payload.image().size();
    if (const std::optional<QByteArray> bytes = m_inspector.currentBytes())
        if (const std::optional<ImageHeader> header = ImageHeader::read(*bytes))
            size = header->displaySize();
    return QString::number(size.width()) + QStringLiteral(" × ") + QString::number(size.height()) +
           QStringLiteral(" pt");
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

void InspectorQmlAdapter::redecode() {
    m_payload = m_inspector.item() ? m_inspector.shownPayload() : Payload::fromText(QString());
    if (m_payload.isImage())
        m_lastImage = m_payload.image();
    ++m_generation;
    Q_EMIT changed();
}
