/*
 * Presents the store's slots as a list of fixed length, one row per slot whether filled or empty.
 * Nothing is copied into the model: data() reads the store at each call, and the constructor turns
 * the signals of the store and the thumbnail cache into dataChanged, which makes the views read
 * again. A drop takes the other direction: drop() checks it and emits clipDropped, and the store
 * is not changed here. The store and the cache are held by reference and must outlive the model.
 */
#include "views/HotSlotListModel.h"

#include "model/UuidText.h"
#include "store/HistoryStore.h"
#include "theme/KindGlyph.h"
#include "views/HotSlotTilePresenter.h"
#include "views/ThumbCache.h"

HotSlotListModel::HotSlotListModel(HistoryStore &store, ThumbCache &thumbs, QObject *parent)
    : QAbstractListModel(parent)
    , m_store(store)
    , m_thumbs(thumbs) {
    connect(&m_store, &HistoryStore::slotSetsChanged, this, &HotSlotListModel::slotSetsChanged);
    // The number of rows never changes, so a new slot content needs no reset or row insertion;
    // dataChanged without a role list stands for all roles.
    connect(&m_store, &HistoryStore::slotsChanged, this,
            [this] { Q_EMIT dataChanged(index(0), index(rowCount() - 1)); });
    // The loop goes on after a match because the same clip may sit in several slots. Only
    // HasThumbnailRole can change when a decode ends.
    connect(&m_thumbs, &ThumbCache::finished, this, [this](const QUuid &id) {
        for (int slot = 0; slot < rowCount(); ++slot) {
            const std::optional<ClipboardItem> &item = m_store.slots().value(slot);
            if (item && item->id == id)
                Q_EMIT dataChanged(index(slot), index(slot), {HasThumbnailRole});
        }
    });
}

int HotSlotListModel::rowCount(const QModelIndex &parent) const {
    // In a flat list the rows have no children, so a valid parent has none.
    return parent.isValid() ? 0 : int(HistoryStore::slotCount);
}

QVariant HotSlotListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= rowCount())
        return {};
    const int slot = index.row();
    const std::optional<ClipboardItem> &item = m_store.slots().value(slot);
    switch (role) {
    case SlotIndexRole:
        return slot;
    case FilledRole:
        return item.has_value();
    case ClipIdRole:
        // An empty slot answers with an empty string rather than an invalid QVariant, so a
        // delegate's string property gets a value of its type.
        return item ? uuidText(item->id) : QString();
    case SymbolRole:
        return item ? KindGlyph::symbol(item->kind()) : QString();
    case TintRole:
        return item ? KindGlyph::tileTint(item->kind()) : QString();
    case DisplayNameRole:
        return item ? item->displayName() : QString();
    case LabelRole:
        return item ? HotSlotTilePresenter::label(*item) : QString();
    case HasNameRole:
        return item && item->trimmedName().has_value();
    case HasThumbnailRole:
        // Asking for this role may start the decode. A pending thumbnail counts as present, and if
        // it then fails, the cache's finished signal makes the views ask again and get false.
        return item && item->kind() == Kind::image &&
               m_thumbs.request(*item).state != ThumbCache::State::failed;
    case HelpTextRole:
        return HotSlotTilePresenter::tooltip(slot, item);
    default:
        return {};
    }
}

bool HotSlotListModel::hasSlotSets() const {
    return !m_store.slotSets().isEmpty();
}

bool HotSlotListModel::drop(int slotIndex, const QStringList &texts) {
    const std::optional<QUuid> id = HotSlotTilePresenter::parseDrop(texts);
    if (!id || slotIndex < 0 || slotIndex >= rowCount())
        return false;
    // True means that the text was a clip identifier and the slot exists, not that the slot has
    // been filled.
    Q_EMIT clipDropped(slotIndex, *id);
    return true;
}

// QML delegates reach the roles by these names, so renaming one here also needs a change in the
// QML that uses it.
QHash<int, QByteArray> HotSlotListModel::roleNames() const {
    return {
        {SlotIndexRole, "slotIndex"}, {FilledRole, "filled"},   {ClipIdRole, "clipId"},
        {SymbolRole, "symbol"},       {TintRole, "tint"},       {DisplayNameRole, "displayName"},
        {LabelRole, "label"},         {HasNameRole, "hasName"}, {HasThumbnailRole, "hasThumbnail"},
        {HelpTextRole, "helpText"},
    };
}
