#pragma once

#include <QAbstractListModel>

class HistoryStore;
class ThumbCache;

// The five hot slots as the tiles of the hot-slot strip and the mini bar draw them.
class HotSlotListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Role {
        SlotIndexRole = Qt::UserRole + 1,
        FilledRole,
        ClipIdRole,
        SymbolRole, // the kind's symbol
        TintRole,   // the theme colour of that symbol on a tile
        DisplayNameRole,
        LabelRole, // the first characters of the display name that fit a tile
        HasNameRole,
        HasThumbnailRole, // an image clip whose thumbnail is not known to fail
        HelpTextRole,
    };
    Q_ENUM(Role)

    HotSlotListModel(HistoryStore &store, ThumbCache &thumbs, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

private:
    HistoryStore &m_store;
    ThumbCache &m_thumbs;
};
