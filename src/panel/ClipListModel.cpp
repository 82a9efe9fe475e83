#include "panel/ClipListModel.h"

#include "model/UuidText.h"
#include "panel/ClipTextIndex.h"
#include "theme/ClipMetaLine.h"
#include "theme/KindGlyph.h"

#include <utility>

ClipListModel::ClipListModel(ClipTextIndex &textIndex, QObject *parent)
    : QAbstractListModel(parent)
    , m_textIndex(textIndex) {}

int ClipListModel::rowCount(const QModelIndex &parent) const {
    return parent.isValid() ? 0 : int(m_items.size());
}

QVariant ClipListModel::data(const QModelIndex &index, int role) const {
    if (!index.isValid() || index.row() >= m_items.size())
        return {};
    const ClipboardItem &item = m_items[index.row()];
    switch (role) {
    case IdRole:
        return uuidText(item.id);
    case DisplayNameRole:
        return item.trimmedName().value_or(m_textIndex.entry(item).previewText);
    case PreviewTextRole:
        return m_textIndex.entry(item).previewText;
    case CustomNameRole:
        return item.trimmedName().value_or(QString());
    case HasNameRole:
        return item.trimmedName().has_value();
    case KindRole:
        return KindGlyph::name(item.kind());
    case IsPinnedRole:
        return item.isPinned;
    case MetaLineRole:
        return ClipMetaLine::compose(item, m_now);
    case IsSelectedRole:
        return m_selectedID == item.id;
    case RepresentationCountRole:
        return int(item.reps.size());
    default:
        return {};
    }
}

QHash<int, QByteArray> ClipListModel::roleNames() const {
    return {
        {IdRole, "clipId"},
        {DisplayNameRole, "displayName"},
        {PreviewTextRole, "previewText"},
        {CustomNameRole, "customName"},
        {HasNameRole, "hasName"},
        {KindRole, "kind"},
        {IsPinnedRole, "isPinned"},
        {MetaLineRole, "metaLine"},
        {IsSelectedRole, "isSelected"},
        {RepresentationCountRole, "representationCount"},
    };
}

void ClipListModel::setItems(QList<ClipboardItem> items) {
    const bool countDiffers = items.size() != m_items.size();
    beginResetModel();
    m_items = std::move(items);
    endResetModel();
    if (countDiffers)
        Q_EMIT countChanged();
}

void ClipListModel::setNow(double now) {
    if (now == m_now)
        return;
    const double before = std::exchange(m_now, now);
    // Only rows whose line reads differently are drawn again: most ages move on by the
    // minute or the hour, and a clock tick that changes nothing must not repaint the panel.
    for (int row = 0; row < int(m_items.size()); ++row) {
        if (ClipMetaLine::compose(m_items[row], before) != ClipMetaLine::compose(m_items[row], now))
            Q_EMIT dataChanged(index(row), index(row), {MetaLineRole});
    }
}

void ClipListModel::setSelectedID(const std::optional<QUuid> &id) {
    if (id == m_selectedID)
        return;
    const auto previous = m_selectedID;
    m_selectedID = id;
    if (previous)
        rowsChanged({IsSelectedRole}, previous);
    if (id)
        rowsChanged({IsSelectedRole}, id);
}

void ClipListModel::rowsChanged(const QList<int> &roles, std::optional<QUuid> onlyId) {
    if (m_items.isEmpty())
        return;
    if (!onlyId) {
        Q_EMIT dataChanged(index(0), index(int(m_items.size()) - 1), roles);
        return;
    }
    for (int row = 0; row < m_items.size(); ++row) {
        if (m_items[row].id == *onlyId) {
            Q_EMIT dataChanged(index(row), index(row), roles);
            return;
        }
    }
}
