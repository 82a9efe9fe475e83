/*
 * Joins the two clip lists through the concatenating proxy and adds the roles that need the
 * presenters, glyphs or thumbnails. Roles below HoverButtonsRole go straight to the source lists;
 * the others are computed on each read from the clip behind the row, with nothing stored here.
 */
#include "panel/qml/VisibleClipModel.h"

#include "commands/ClipCommand.h"
#include "panel/ClipListModel.h"
#include "theme/KindGlyph.h"
#include "theme/qml/EngineObjects.h"
#include "views/HistoryRowPresenter.h"
#include "views/ThumbCache.h"

#include <QVariantMap>

VisibleClipModel::VisibleClipModel(ClipListModel &pinned, ClipListModel &history,
                                   ThumbCache &thumbs, QObject *parent)
    : QConcatenateTablesProxyModel(parent)
    , m_pinned(pinned)
    , m_history(history)
    , m_thumbs(thumbs) {
    // The order of these two calls is the order of the rows, and indexOf() relies on it: pinned
    // clips come first.
    addSourceModel(&pinned);
    addSourceModel(&history);
}

VisibleClipModel *VisibleClipModel::create(QQmlEngine *engine, QJSEngine *) {
    return EngineObjects::find<VisibleClipModel>(engine);
}

// Searches the pinned list, then the history, whose positions are shifted by the number of pinned
// clips: with 3 pinned, the history's third clip (i = 2) is at 5. A clip in both lists is reported
// at its pinned position.
int VisibleClipModel::indexOf(const QString &clipId) const {
    const QUuid id(clipId);
    const QList<ClipboardItem> &pinned = m_pinned.items();
    for (qsizetype i = 0; i < pinned.size(); ++i)
        if (pinned[i].id == id)
            return int(i);
    const QList<ClipboardItem> &history = m_history.items();
    for (qsizetype i = 0; i < history.size(); ++i)
        if (history[i].id == id)
            return int(pinned.size() + i);
    return -1;
}

QVariant VisibleClipModel::data(const QModelIndex &index, int role) const {
    // Depends on the added roles being numbered upwards from HoverButtonsRole, so a new role must
    // be declared after it.
    if (role < HoverButtonsRole)
        return QConcatenateTablesProxyModel::data(index, role);
    const QModelIndex source = mapToSource(index);
    const auto *list = qobject_cast<const ClipListModel *>(source.model());
    // An invalid index maps to no source model, so the cast gives null; the row check keeps at()
    // within the list.
    if (!list || source.row() < 0 || source.row() >= list->items().size())
        return {};
    const ClipboardItem &item = list->items().at(source.row());
    switch (Role(role)) {
    case HoverButtonsRole: {
        // QML cannot read the presenter's struct, so each button becomes a map whose keys are the
        // names the delegates use. The command travels both as a name and as its number.
        QVariantList buttons;
        for (const HistoryRowPresenter::HoverButton &button :
             HistoryRowPresenter::hoverButtons(item))
            buttons.append(
                QVariantMap{{QStringLiteral("action"), ClipCommand::name(button.command)},
                            {QStringLiteral("command"), int(button.command)},
                            {QStringLiteral("symbol"), button.symbol},
                            {QStringLiteral("tooltip"), button.tooltip},
                            {QStringLiteral("tint"), button.tint}});
        return buttons;
    }
    case GlyphSymbolRole:
        return KindGlyph::symbol(item.kind());
    case GlyphTintRole:
        return KindGlyph::rowTint(item.kind());
    // The kind is tested first, so thumbnails are requested for image clips only. One still being
    // made counts as present; only a failed one answers false.
    case HasThumbnailRole:
        return item.kind() == Kind::image &&
               m_thumbs.request(item).state != ThumbCache::State::failed;
    case DragLabelRole:
        return HistoryRowPresenter::dragLabel(item);
    case DragPayloadRole:
        return HistoryRowPresenter::dragPayload(item);
    case ShowsDataRole:
        return item.kind() == Kind::other;
    }
    // Reached by a role number past the last enumerator, such as Qt::UserRole + 107.
    return {};
}

QHash<int, QByteArray> VisibleClipModel::roleNames() const {
    // Both sources are ClipListModels, so the pinned list's names serve the history rows too.
    QHash<int, QByteArray> names = m_pinned.roleNames();
    names.insert(HoverButtonsRole, "hoverButtons");
    names.insert(GlyphSymbolRole, "glyphSymbol");
    names.insert(GlyphTintRole, "glyphTint");
    names.insert(HasThumbnailRole, "hasThumbnail");
    names.insert(DragLabelRole, "dragLabel");
    names.insert(DragPayloadRole, "dragPayload");
    names.insert(ShowsDataRole, "showsData");
    return names;
}
