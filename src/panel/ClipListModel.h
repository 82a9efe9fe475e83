#pragma once

#include "model/ClipboardItem.h"

#include <QAbstractListModel>
#include <QList>
#include <QUuid>
#include <optional>

class ClipTextIndex;

// One of the panel's two clip lists (pinned, history) as the rows QML draws.
class ClipListModel : public QAbstractListModel {
    Q_OBJECT
    Q_PROPERTY(int count READ rowCount NOTIFY countChanged)
public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        DisplayNameRole,
        PreviewTextRole,
        CustomNameRole, // the trimmed custom name, empty when there is none
        HasNameRole,
        KindRole,
        IsPinnedRole,
        MetaLineRole,
        IsSelectedRole,
        RepresentationCountRole,
        // The preview mixes left-to-right and right-to-left writing (see WrappedLines).
        PreviewMixesDirectionsRole,
    };
    Q_ENUM(Role)

    explicit ClipListModel(ClipTextIndex &textIndex, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    const QList<ClipboardItem> &items() const { return m_items; }
    // Changes the rows to `items` by clip identity: inserted, removed and changed rows
    // are signalled as such, the others stay untouched.
    void setItems(QList<ClipboardItem> items);
    // The panel's clock, against which ages are shown.
    void setNow(double now);
    void setSelectedID(const std::optional<QUuid> &id);

Q_SIGNALS:
    void countChanged();

private:
    void removeRun(qsizetype first, qsizetype last);
    void rowsChanged(const QList<int> &roles, std::optional<QUuid> onlyId = std::nullopt);

    ClipTextIndex &m_textIndex;
    QList<ClipboardItem> m_items;
    std::optional<double> m_now; // until the first setNow, ages are read against time 0
    std::optional<QUuid> m_selectedID;
};
