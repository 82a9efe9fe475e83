#include "panel/ClipListModel.h"

#include "model/UuidText.h"
#include "panel/ClipTextIndex.h"
#include "theme/ClipMetaLine.h"
#include "theme/KindGlyph.h"

#include <QSet>
#include <algorithm>
#include <cmath>
#include <limits>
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
        return ClipMetaLine::compose(item, m_now.value_or(0));
    case IsSelectedRole:
        return m_selectedID == item.id;
    case RepresentationCountRole:
        return int(item.reps.size());
    case PreviewMixesDirectionsRole:
        return m_textIndex.entry(item).previewMixesDirections;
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
        {PreviewMixesDirectionsRole, "previewMixesDirections"},
    };
}

namespace {
// Whether a row shows anything else: the payloads are known by their hash and number.
bool drawsDifferently(const ClipboardItem &shown, const ClipboardItem &next) {
    return shown.copiedAt != next.copiedAt || shown.sourceAppName != next.sourceAppName ||
           shown.sourceBundleID != next.sourceBundleID || shown.isPinned != next.isPinned ||
           shown.contentHash != next.contentHash || shown.customName != next.customName ||
           shown.reps.size() != next.reps.size();
}
} // namespace

void ClipListModel::setItems(QList<ClipboardItem> items) {
    const qsizetype countBefore = m_items.size();
    QSet<QUuid> incoming;
    incoming.reserve(items.size());
    for (const ClipboardItem &item : items)
        incoming.insert(item.id);

    // Rows are matched by clip identity, so that the list keeps its rows (their scroll
    // position, hover and delegates) across a capture or a delete. Gone rows first,
    // from the end, in runs.
    for (qsizetype last = m_items.size() - 1; last >= 0; --last) {
        if (incoming.contains(m_items[last].id))
            continue;
        qsizetype first = last;
        while (first > 0 && !incoming.contains(m_items[first - 1].id))
            --first;
        removeRun(first, last);
        last = first;
    }

    QSet<QUuid> shown;
    shown.reserve(m_items.size());
    for (const ClipboardItem &item : std::as_const(m_items))
        shown.insert(item.id);
    for (qsizetype row = 0; row < items.size();) {
        const ClipboardItem &next = items[row];
        if (row < m_items.size() && m_items[row].id == next.id) {
            if (drawsDifferently(m_items[row], next)) {
                m_items[row] = next;
                m_lineTimes.insert(next.id, m_now.value_or(0));
                Q_EMIT dataChanged(index(int(row)), index(int(row)));
            } else {
                m_items[row] = next;
            }
            ++row;
            continue;
        }
        if (shown.contains(next.id)) {
            // Moved: taken out where it was and put in here. The scene's concatenating
            // proxy forwards no row moves, so a move is a removal and an insertion.
            qsizetype from = row + 1;
            while (m_items[from].id != next.id)
                ++from;
            removeRun(from, from);
            shown.remove(next.id);
            continue;
        }
        qsizetype end = row + 1;
        while (end < items.size() && !shown.contains(items[end].id))
            ++end;
        beginInsertRows(QModelIndex(), int(row), int(end - 1));
        m_items.insert(row, end - row, ClipboardItem());
        std::copy(items.cbegin() + row, items.cbegin() + end, m_items.begin() + row);
        endInsertRows();
        for (qsizetype inserted = row; inserted < end; ++inserted) {
            shown.insert(items[inserted].id);
            m_lineTimes.insert(items[inserted].id, m_now.value_or(0));
        }
        row = end;
    }
    if (m_items.size() != countBefore)
        Q_EMIT countChanged();
}

void ClipListModel::removeRun(qsizetype first, qsizetype last) {
    for (qsizetype row = first; row <= last; ++row)
        m_lineTimes.remove(m_items[row].id);
    beginRemoveRows(QModelIndex(), int(first), int(last));
    m_items.remove(first, last - first + 1);
    endRemoveRows();
}

void ClipListModel::setShownRows(int first, int last) {
    m_shownFirst = first;
    m_shownLast = last;
}

void ClipListModel::setNow(double now) {
    const std::optional<double> before = std::exchange(m_now, now);
    const int first = std::max(m_shownFirst, 0);
    const int last = std::min(m_shownLast, int(m_items.size()) - 1);
    if (!before) {
        // No age was worth reading yet: every line changes, and none needs comparing.
        rowsChanged({MetaLineRole});
        for (const ClipboardItem &item : std::as_const(m_items))
            m_lineTimes.insert(item.id, now);
        return;
    }
    // Only shown rows whose line reads differently from when it was drawn are drawn again:
    // most ages move on by the minute or the hour, and a clock tick that changes nothing
    // must not repaint the panel. Rows off screen are not read at all; their lines are
    // brought up to date when they come on screen.
    for (int row = first; row <= last; ++row) {
        const ClipboardItem &item = m_items[row];
        double &drawnAt = m_lineTimes[item.id];
        if (ClipMetaLine::ageCanDiffer(item.copiedAt, drawnAt, now) &&
            ClipMetaLine::age(item.copiedAt, drawnAt) != ClipMetaLine::age(item.copiedAt, now))
            Q_EMIT dataChanged(index(row), index(row), {MetaLineRole});
        drawnAt = now;
    }
}

std::optional<double> ClipListModel::nextAgeChange() {
    if (!m_now)
        return std::nullopt;
    const double now = *m_now;
    const int first = std::max(m_shownFirst, 0);
    const int last = std::min(m_shownLast, int(m_items.size()) - 1);
    QHash<QUuid, AgeChange> known;
    double next = std::numeric_limits<double>::infinity();
    for (int row = first; row <= last; ++row) {
        const ClipboardItem &item = m_items[row];
        AgeChange change = m_ageChanges.value(item.id, {qQNaN(), 0, 0});
        // Finding the next change asks the calendar a few dozen times: it is kept for as
        // long as it holds.
        if (!(change.copiedAt == item.copiedAt && change.from <= now && now < change.at))
            change = {item.copiedAt, now, ClipMetaLine::nextAgeChange(item.copiedAt, now)};
        known.insert(item.id, change);
        next = std::min(next, change.at);
    }
    m_ageChanges = std::move(known);
    if (!std::isfinite(next))
        return std::nullopt;
    return next;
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
