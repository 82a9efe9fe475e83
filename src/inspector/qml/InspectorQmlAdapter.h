#pragma once

#include "inspector/Payload.h"
#include "theme/qml/EngineObjects.h"

#include <QImage>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqml.h>

class InspectorView;

// The inspector as its QML draws it: the chips, the decoded payload (decoded once per
// change of clip, chip or mode, not at every read), the image size line, and the
// presenter's own state and commands passed through. QML knows the scene's one adapter as
// the singleton `Inspector` (see EngineObjects).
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

    bool payloadIsImage() const { return m_payload.isImage(); }
    QString payloadText() const { return m_payload.text(); }
    bool payloadIsDump() const { return m_payload.isDump(); }
    // The last image decoded: a request that races a change to a text payload still
    // gets a picture rather than an error.
    QImage payloadImage() const { return m_lastImage; }
    // A new address for every decoded image, so the engine never shows a stale one.
    QString payloadImageSource() const;
    QSize payloadImageSize() const { return m_payload.image().size(); }
    // "640 × 480 pt"
    QString payloadImageSizeText() const;

    Q_INVOKABLE void copyDump();
    Q_INVOKABLE void copySelection(const QString &selected);
    Q_INVOKABLE void exportRaw();

Q_SIGNALS:
    void changed();

private:
    void redecode();

    InspectorView &m_inspector;
    Payload m_payload = Payload::fromText(QString());
    QImage m_lastImage;
    quint64 m_generation = 0;
};
