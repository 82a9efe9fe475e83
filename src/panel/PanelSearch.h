#pragma once

#include "model/ClipboardItem.h"
#include "panel/ClipTextIndex.h"

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

class ClipListModel;
class HistoryStore;

// Which clips the panel lists for what the user typed in its search field, pinned clips
// first, and which of them the keyboard selection is on.
class PanelSearch : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
    Q_PROPERTY(bool focused READ isFocused WRITE setFocused NOTIFY focusedChanged)
    Q_PROPERTY(QString selectedID READ selectedIDText NOTIFY selectedIDChanged)
    Q_PROPERTY(ClipListModel *pinnedItems READ pinnedModel CONSTANT)
    Q_PROPERTY(ClipListModel *historyItems READ historyModel CONSTANT)
    Q_PROPERTY(int itemCount READ itemCount NOTIFY itemCountChanged)
public:
    explicit PanelSearch(HistoryStore &store, QObject *parent = nullptr);
    ~PanelSearch() override;

    QString text() const { return m_text; }
    // A new search puts the selection on its first match.
    void setText(const QString &text);
    bool matches(const ClipboardItem &item);
    QList<ClipboardItem> pinnedItems() const;
    QList<ClipboardItem> historyItems() const;
    // Pinned clips followed by the history: the on-screen order.
    QList<ClipboardItem> visibleItems() const;
    ClipListModel *pinnedModel() const { return m_pinnedModel; }
    ClipListModel *historyModel() const { return m_historyModel; }
    // Every clip of the history, listed or not.
    int itemCount() const;
    // The time the rows' ages are counted to.
    void setNow(double now);
    // The rows on screen, in the on-screen order (pinned clips, then the history), `first`
    // to `last`; none when `last` is before `first`.
    void setShownRows(int first, int last);
    // The first moment after the clock at which the age of a shown row reads differently.
    std::optional<double> nextAgeChange();

    bool isFocused() const { return m_focused; }
    void setFocused(bool focused);

    std::optional<QUuid> selectedID() const { return m_selectedID; }
    QString selectedIDText() const;
    void setSelectedID(const std::optional<QUuid> &id);
    // Puts the selection on the first listed clip, or nowhere when none is.
    void resetSelection();
    // Moves the selection by `delta` rows, stopping at the ends; without a selection, a
    // move down starts at the first row and a move up at the last.
    Q_INVOKABLE void moveSelection(int delta);

Q_SIGNALS:
    void textChanged();
    void focusedChanged();
    void selectedIDChanged();
    void itemCountChanged();
    // The lists were made again (the history or the search changed).
    void listsChanged();

private:
    void refreshLists();
    // Hands each list its part of the shown rows.
    void splitShownRows();

    HistoryStore &m_store;
    ClipTextIndex m_textIndex;
    ClipListModel *m_pinnedModel;
    ClipListModel *m_historyModel;
    QString m_text;
    bool m_focused = false;
    std::optional<QUuid> m_selectedID;
    int m_shownFirst = 0;
    int m_shownLast = -1;
};
