#pragma once

#include "model/ClipboardItem.h"

#include <QAbstractListModel>
#include <QHash>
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
    // The rows on screen, `first` to `last` (none when `last` is before `first`): only
    // their ages are kept current, and only they say when the clock must next wake.
    void setShownRows(int first, int last);
    // The panel's clock, against which ages are shown. Of the shown rows, those whose line
    // reads differently now and those that came on screen since the last reading are
    // signalled; the others keep their line until they come on screen.
    void setNow(double now);
    // The first moment after the clock at which a shown row's age reads differently; none
    // while no row is shown or no shown age will change.
    std::optional<double> nextAgeChange();
    void setSelectedID(const std::optional<QUuid> &id);

Q_SIGNALS:
    void countChanged();

private:
    void removeRun(qsizetype first, qsizetype last);
    void rowsChanged(const QList<int> &roles, std::optional<QUuid> onlyId = std::nullopt);

    // A shown row's next change of age, as found at `from`: it holds until `at`.
    struct AgeChange {
        double copiedAt;
        double from;
        double at;
    };

    ClipTextIndex &m_textIndex;
    QList<ClipboardItem> m_items;
    std::optional<double> m_now; // until the first setNow, ages are read against time 0
    std::optional<QUuid> m_selectedID;
    int m_shownFirst = 0;
    int m_shownLast = -1;
    // When each row's line was last read or signalled, so it reads as at that time wherever
    // a delegate draws it (a delegate made later reads a later time, and ages only move on:
    // a line that reads the same at both ends read the same in between).
    QHash<QUuid, double> m_lineTimes;
    QHash<QUuid, AgeChange> m_ageChanges; // of the shown rows
};
