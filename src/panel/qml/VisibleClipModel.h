#pragma once

#include <QConcatenateTablesProxyModel>

class ClipListModel;

// The pinned clips followed by the history as one list, so that one lazily built list
// view with sticky section headers (by the pin flag) can draw both sections.
class VisibleClipModel final : public QConcatenateTablesProxyModel {
    Q_OBJECT
public:
    VisibleClipModel(ClipListModel &pinned, ClipListModel &history, QObject *parent = nullptr);

    // The proxy does not forward role names; the QML delegates need those of the rows.
    QHash<int, QByteArray> roleNames() const override;

private:
    ClipListModel &m_pinned;
};
