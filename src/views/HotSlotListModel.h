#pragma once

#include <QAbstractListModel>
#include <QStringList>
#include <QUuid>

class HistoryStore;
class ThumbCache;

// The five hot slots as the tiles of the hot-slot strip and the mini bar draw them, and
// what a tile makes of a drop.
class HotSlotListModel : public QAbstractListModel {
    Q_OBJECT
    // Whether any slot layout was saved as a set (the slot-set button shows it).
    Q_PROPERTY(bool hasSlotSets READ hasSlotSets NOTIFY slotSetsChanged)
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

    bool hasSlotSets() const;
    // Plain text dropped on the tile of `slotIndex`, its strings in order: accepted when the
    // first is a clip identifier (a history row's drag), which clipDropped then carries.
    Q_INVOKABLE bool drop(int slotIndex, const QStringList &texts);

Q_SIGNALS:
    void slotSetsChanged();
    // The panel's actions fill the slot with the clip, if it is still in the history.
    void clipDropped(int slotIndex, const QUuid &clipId);

private:
    HistoryStore &m_store;
    ThumbCache &m_thumbs;
};
