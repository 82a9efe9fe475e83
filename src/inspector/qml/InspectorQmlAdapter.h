#pragma once

#include "inspector/Payload.h"
#include "theme/qml/EngineObjects.h"

#include <QByteArray>
#include <QMutex>
#include <QObject>
#include <QSize>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <optional>

class InspectorView;

// The inspector as its QML draws it: the chips, the decoded payload (decoded once per
// change of clip, chip or mode, not at every read), the image size line, and the
// presenter's own state and commands passed through. An image is not decoded here: its
// bytes go to the image provider, which decodes them on Qt Quick's loader thread at the
// size shown (8000 × 8000 pixels take most of a second to decode, however small they are
// shown); where they do not decode, the QML says so and the payload falls through to its
// other renderings. QML knows the scene's one adapter as the singleton `Inspector` (see
// EngineObjects).
class InspectorQmlAdapter : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(Inspector)
    QML_SINGLETON
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(int selectedRepIndex READ selectedRepIndex WRITE setSelectedRepIndex NOTIFY changed)
    Q_PROPERTY(int mode READ mode WRITE setMode NOTIFY changed)
    Q_PROPERTY(QStringList modeNames READ modeNames CONSTANT)
    Q_PROPERTY(QString typeInfoString READ typeInfoString NOTIFY changed)
    Q_PROPERTY(QString metaString READ metaString NOTIFY changed)
    Q_PROPERTY(bool payloadIsImage READ payloadIsImage NOTIFY changed)
    Q_PROPERTY(QString payloadText READ payloadText NOTIFY changed)
    // The payload is a hex dump: its columns stay aligned and scroll sideways.
    Q_PROPERTY(bool payloadIsDump READ payloadIsDump NOTIFY changed)
    Q_PROPERTY(QString payloadImageSource READ payloadImageSource NOTIFY changed)
    Q_PROPERTY(QSize payloadImageSize READ payloadImageSize NOTIFY changed)
    Q_PROPERTY(QString payloadImageSizeText READ payloadImageSizeText NOTIFY changed)
public:
    explicit InspectorQmlAdapter(InspectorView &inspector, QObject *parent = nullptr);
    static InspectorQmlAdapter *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<InspectorQmlAdapter>(engine);
    }

    QVariantList chips() const;
    int selectedRepIndex() const;
    void setSelectedRepIndex(int index);
    int mode() const;
    void setMode(int mode);
    QStringList modeNames() const;
    QString typeInfoString() const;
    QString metaString() const;

    bool payloadIsImage() const { return m_imageSize.isValid(); }
    QString payloadText() const { return m_payload.text(); }
    bool payloadIsDump() const { return m_payload.isDump(); }
    // A new address for every payload, so the engine never shows a stale image.
    QString payloadImageSource() const;
    // In pixels, upright, as the file states it.
    QSize payloadImageSize() const { return m_imageSize; }
    // "640 × 480 pt"
    QString payloadImageSizeText() const;

    // The bytes of the image at `source` (a payloadImageSource), while it is the one
    // shown. Safe to call from any thread.
    std::optional<QByteArray> imageBytes(const QString &source) const;

    Q_INVOKABLE void copyDump();
    Q_INVOKABLE void copySelection(const QString &selected);
    Q_INVOKABLE void exportRaw();
    // The image at `source` did not decode: the payload is shown as what else it is.
    Q_INVOKABLE void imageDidNotDecode(const QString &source);

Q_SIGNALS:
    void changed();

private:
    void redecode();

    InspectorView &m_inspector;
    Payload m_payload = Payload::fromText(QString());
    QSize m_imageSize; // valid while the payload is shown as an image
    quint64 m_generation = 0;
    mutable QMutex m_imageMutex;
    // The bytes of the image shown and the generation they belong to, for the provider.
    QByteArray m_imageBytes;
    quint64 m_imageGeneration = 0;
};
