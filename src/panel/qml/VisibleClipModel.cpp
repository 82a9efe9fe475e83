#include "panel/qml/VisibleClipModel.h"

#include "panel/ClipListModel.h"

VisibleClipModel::VisibleClipModel(ClipListModel &pinned, ClipListModel &history, QObject *parent)
    : QConcatenateTablesProxyModel(parent)
    , m_pinned(pinned) {
    addSourceModel(&pinned);
    addSourceModel(&history);
}

QHash<int, QByteArray> VisibleClipModel::roleNames() const {
    return m_pinned.roleNames();
}
