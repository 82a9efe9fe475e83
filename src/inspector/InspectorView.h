#pragma once

#include "inspector/DecodeMode.h"
#include "inspector/Payload.h"
#include "model/ClipboardItem.h"

#include <QLocale>
#include <QObject>
#include <functional>
#include <optional>

class SaveDialog;

// The payload inspector of one clip: which representation and mode are shown, what the
// content area, the type line and the metadata line say, the text dump and the export.
// It keeps the copy of the clip it was handed.
class InspectorView : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        int selectedRepIndex READ selectedRepIndex WRITE setSelectedRepIndex NOTIFY stateChanged)
    Q_PROPERTY(int mode READ modeIndex WRITE setModeIndex NOTIFY stateChanged)
    Q_PROPERTY(QString typeInfoString READ typeInfoString NOTIFY stateChanged)
    Q_PROPERTY(QString metaString READ metaStringNow NOTIFY itemChanged)
public:
    // Puts text on the clipboard as the program's own copy (kept out of the history).
    using CopyText = std::function<void(const QString &text)>;

    InspectorView(CopyText copyText, SaveDialog &saveDialog, QObject *parent = nullptr);

    // A clip with another identifier starts again at its first representation in
    // automatic mode; the first clip and the same clip again keep the view state.
    void setItem(const ClipboardItem &item);
    const std::optional<ClipboardItem> &item() const { return m_item; }

    int selectedRepIndex() const { return m_selectedRepIndex; }
    void setSelectedRepIndex(int index);
    DecodeMode mode() const { return m_mode; }
    void setMode(DecodeMode mode);
    int modeIndex() const { return int(m_mode); }
    void setModeIndex(int index);

    std::optional<Representation> currentRep() const;
    // The bytes of currentRep(), read from the history file once per clip and chip;
    // absent when there is no representation or its bytes can no longer be read.
    std::optional<QByteArray> currentBytes() const;
    Payload decodedPayload() const;
    // What the content area lays out: the decoded payload, a long text cut to its
    // beginning with a note (PayloadDecoder::decodeShown).
    Payload shownPayload() const;
    static QString unreadableText() {
        return QStringLiteral("(unreadable: this payload is gone from the history file)");
    }
    QString typeInfoString() const;
    QString metaString(const QLocale &locale) const;
    QString metaStringNow() const { return metaString(QLocale()); }

    // The text "Copy as Text" puts on the pasteboard; always the automatic rendering.
    std::optional<QString> dumpText(const QLocale &locale = QLocale()) const;
    Q_INVOKABLE void copyDump();
    // Copies text the user selected in the shown payload.
    void copySelection(const QString &selected);
    Q_INVOKABLE void exportRaw();
    static QString suggestedExportName(const QString &type);

Q_SIGNALS:
    void stateChanged();
    void itemChanged();

private:
    CopyText m_copyText;
    SaveDialog &m_saveDialog;
    std::optional<ClipboardItem> m_item;
    int m_selectedRepIndex = 0;
    DecodeMode m_mode = DecodeMode::Auto;
    // The bytes currentBytes() read last, for the payload they were read from: switching
    // modes or copying the dump reads nothing again.
    mutable std::optional<std::pair<PayloadBytes, std::optional<QByteArray>>> m_loaded;
};
