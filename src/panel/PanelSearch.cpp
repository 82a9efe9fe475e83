/*
 * Filters the store's clips by the search text into a pinned model and a history model. The lists
 * are rebuilt when the text or the store changes, and the shown row range, counted across both
 * lists, is then split between them again. The selection is kept as a clip ID rather than a row,
 * so it survives a rebuild; moving it looks up the ID's current position in the joined lists.
 */
#include "panel/PanelSearch.h"

#include "model/UuidText.h"
#include "panel/ClipListModel.h"
#include "store/HistoryStore.h"

#include <algorithm>

namespace {
// Only spaces and tabs: a line break typed (or pasted) into the field stays significant.
QString trimSpacesAndTabs(const QString &text) {
    const auto isBlank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
    qsizetype begin = 0;
    qsizetype end = text.size();
    // The begin < end bound stops at the end of an all-blank text, which gives an empty result; "
    // a b" followed by a tab gives "a b".
    while (begin < end && isBlank(text[begin]))
        ++begin;
    while (end > begin && isBlank(text[end - 1]))
        --end;
    return text.mid(begin, end - begin);
}
} // namespace

PanelSearch::PanelSearch(HistoryStore &store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_pinnedModel(new ClipListModel(m_textIndex, this))
    , m_historyModel(new ClipListModel(m_textIndex, this)) {
    refreshLists();
    // The lists are rebuilt before the signal, so whoever reacts to the new count already finds
    // them up to date. The selection is left alone, even if its clip is gone.
    connect(&m_store, &HistoryStore::itemsChanged, this, [this] {
        refreshLists();
        Q_EMIT itemCountChanged();
    });
}

PanelSearch::~PanelSearch() = default;

// The order matters: resetSelection() reads the models, so they must hold the new matches first.
// Comparing the untrimmed text means that even an added trailing space resets the selection.
void PanelSearch::setText(const QString &text) {
    if (text == m_text)
        return;
    m_text = text;
    refreshLists();
    Q_EMIT textChanged();
    resetSelection();
}

bool PanelSearch::matches(const ClipboardItem &item) {
    // The query is lowercased to compare with the index's lowercase texts. A query of blanks alone
    // trims to nothing and lists every clip.
    const QString query = trimSpacesAndTabs(m_text).toLower();
    if (query.isEmpty())
        return true;
    const ClipTextIndex::Entry &texts = m_textIndex.entry(item);
    if (texts.previewLower.contains(query) || texts.textLower.contains(query))
        return true;
    if (!texts.sourceLower.isEmpty() && texts.sourceLower.contains(query))
        return true;
    for (const QString &type : texts.typesLower)
        if (type.contains(query))
            return true;
    return false;
}

QList<ClipboardItem> PanelSearch::pinnedItems() const {
    return m_pinnedModel->items();
}

QList<ClipboardItem> PanelSearch::historyItems() const {
    return m_historyModel->items();
}

QList<ClipboardItem> PanelSearch::visibleItems() const {
    return m_pinnedModel->items() + m_historyModel->items();
}

int PanelSearch::itemCount() const {
    return int(m_store.items().size());
}

void PanelSearch::setNow(double now) {
    m_pinnedModel->setNow(now);
    m_historyModel->setNow(now);
}

void PanelSearch::setShownRows(int first, int last) {
    m_shownFirst = first;
    m_shownLast = last;
    splitShownRows();
}

void PanelSearch::splitShownRows() {
    const int pinned = m_pinnedModel->rowCount();
    // With 3 pinned rows and rows 1 to 5 shown, the pinned list gets 1 to 2 and the history 0 to
    // 2. A list with no shown row gets a last before its first: rows 0 to 1 give the history 0 to
    // -2.
    m_pinnedModel->setShownRows(m_shownFirst, std::min(m_shownLast, pinned - 1));
    m_historyModel->setShownRows(std::max(m_shownFirst, pinned) - pinned, m_shownLast - pinned);
}

std::optional<double> PanelSearch::nextAgeChange() {
    const std::optional<double> pinned = m_pinnedModel->nextAgeChange();
    const std::optional<double> history = m_historyModel->nextAgeChange();
    if (pinned && history)
        return std::min(*pinned, *history);
    return pinned ? pinned : history;
}

void PanelSearch::refreshLists() {
    QList<ClipboardItem> pinned;
    QList<ClipboardItem> history;
    const QList<ClipboardItem> &items = m_store.items();
    m_textIndex.retainOnly(items);
    for (const ClipboardItem &item : items) {
        if (!matches(item))
            continue;
        (item.isPinned ? pinned : history).append(item);
    }
    m_pinnedModel->setItems(std::move(pinned));
    m_historyModel->setItems(std::move(history));
    // The number of pinned rows may have changed, which moves the border between the lists, so
    // this must follow both setItems() calls.
    splitShownRows();
    Q_EMIT listsChanged();
}

void PanelSearch::setFocused(bool focused) {
    if (focused == m_focused)
        return;
    m_focused = focused;
    Q_EMIT focusedChanged();
}

QString PanelSearch::selectedIDText() const {
    return m_selectedID ? uuidText(*m_selectedID) : QString();
}

void PanelSearch::setSelectedID(const std::optional<QUuid> &id) {
    if (id == m_selectedID)
        return;
    m_selectedID = id;
    m_pinnedModel->setSelectedID(id);
    m_historyModel->setSelectedID(id);
    Q_EMIT selectedIDChanged();
}

void PanelSearch::resetSelection() {
    const QList<ClipboardItem> visible = visibleItems();
    setSelectedID(visible.isEmpty() ? std::nullopt : std::optional<QUuid>(visible.first().id));
}

void PanelSearch::moveSelection(int delta) {
    const QList<ClipboardItem> visible = visibleItems();
    if (visible.isEmpty())
        return;
    qsizetype position = -1;
    if (m_selectedID) {
        for (qsizetype i = 0; i < visible.size(); ++i) {
            if (visible[i].id == *m_selectedID) {
                position = i;
                break;
            }
        }
    }
    // Also reached when the selected clip is no longer listed, because the search or the store
    // changed.
    if (position < 0) {
        setSelectedID(delta > 0 ? visible.first().id : visible.last().id);
        return;
    }
    // With 5 rows, position 3 and a delta of 4, 7 is cut to 4. The list is not empty here, so the
    // upper bound is never below 0.
    const qsizetype next = std::clamp(position + delta, qsizetype(0), visible.size() - 1);
    setSelectedID(visible[next].id);
}
