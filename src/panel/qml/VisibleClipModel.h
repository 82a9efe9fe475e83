#pragma once

#include <QConcatenateTablesProxyModel>

class ClipListModel;
class ThumbCache;

// The pinned clips followed by the history as one list, so that one lazily built list
// view with sticky section headers (by the pin flag) can draw both sections. Besides the
// roles of the lists it answers what a drawn row needs from the views: its hover buttons,
// its glyph, whether it shows a thumbnail or summarises data, and the label of its drag.
class VisibleClipModel final : public QConcatenateTablesProxyModel {
    Q_OBJECT
public:
    enum Role {
        // {action, command, symbol, tooltip, tint} with tint a theme colour name.
        HoverButtonsRole = Qt::UserRole + 100,
        GlyphSymbolRole,
        GlyphTintRole, // the theme colour name of the row's glyph
        // An image clip whose thumbnail is not known to fail (asked for without waiting).
        HasThumbnailRole,
        DragLabelRole,
        // A clip of no text or image kind: its preview summarises data and is drawn as such.
        ShowsDataRole,
    };
    Q_ENUM(Role)

    VisibleClipModel(ClipListModel &pinned, ClipListModel &history, ThumbCache &thumbs,
                     QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    // The proxy does not forward role names; the QML delegates need those of the rows.
    QHash<int, QByteArray> roleNames() const override;

private:
    ClipListModel &m_pinned;
    ThumbCache &m_thumbs;
};
