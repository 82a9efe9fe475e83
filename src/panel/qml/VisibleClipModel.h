#pragma once

#include <QConcatenateTablesProxyModel>
#include <QString>
#include <QtQml/qqml.h>

class ClipListModel;
class ThumbCache;

// The pinned clips followed by the history as one list, so that one lazily built list
// view with sticky section headers (by the pin flag) can draw both sections. Besides the
// roles of the lists it answers what a drawn row needs from the views: its hover buttons,
// its glyph, whether it shows a thumbnail or summarises data, and the label and payload of
// its drag. QML knows the scene's list as the singleton `VisibleClips` (see EngineObjects).
class VisibleClipModel final : public QConcatenateTablesProxyModel {
    Q_OBJECT
    QML_NAMED_ELEMENT(VisibleClips)
    QML_SINGLETON
public:
    enum Role {
        // {action, command, symbol, tooltip, tint} with tint a theme colour name.
        HoverButtonsRole = Qt::UserRole + 100,
        GlyphSymbolRole,
        GlyphTintRole, // the theme colour name of the row's glyph
        // An image clip whose thumbnail is not known to fail (asked for without waiting).
        HasThumbnailRole,
        DragLabelRole,
        DragPayloadRole, // the plain text a drag of the row carries
        // A clip of no text or image kind: its preview summarises data and is drawn as such.
        ShowsDataRole,
    };
    Q_ENUM(Role)

    VisibleClipModel(ClipListModel &pinned, ClipListModel &history, ThumbCache &thumbs,
                     QObject *parent = nullptr);
    static VisibleClipModel *create(QQmlEngine *engine, QJSEngine *);

    // Position of the clip (its identifier as the rows show it) in the list, -1 when it is
    // not shown.
    Q_INVOKABLE int indexOf(const QString &clipId) const;

    QVariant data(const QModelIndex &index, int role) const override;
    // The proxy does not forward role names; the QML delegates need those of the rows.
    QHash<int, QByteArray> roleNames() const override;

private:
    ClipListModel &m_pinned;
    ClipListModel &m_history;
    ThumbCache &m_thumbs;
};
