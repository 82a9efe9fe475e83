#include "panel/PanelActions.h"

#include "capture/ClipboardMonitor.h"
#include "model/UuidText.h"
#include "panel/PanelController.h"
#include "panel/PanelRootView.h"
#include "panel/PanelWindow.h"
#include "platform/KeySender.h"
#include "store/HistoryStore.h"
#include "theme/PanelKeys.h"

#include <QVariantMap>

namespace {
QString quoted(const QString &prefix, const QString &name) {
    return prefix + QChar(0x201C) + name + QChar(0x201D);
}

bool validSlot(int index) {
    return index >= 0 && index < HistoryStore::slotCount;
}

std::optional<SlotSet> findSet(const HistoryStore &store, const QString &setId) {
    const QUuid id(setId);
    for (const SlotSet &set : store.slotSets())
        if (set.id == id)
            return set;
    return std::nullopt;
}

QVariantMap menuEntry(const QString &action, const QString &title, bool destructive = false) {
    return {{QStringLiteral("action"), action},
            {QStringLiteral("title"), title},
            {QStringLiteral("destructive"), destructive}};
}

QVariantMap separator() {
    return {{QStringLiteral("separator"), true}};
}
} // namespace

PanelActions::PanelActions(PanelRootView &view, QObject *parent)
    : QObject(parent)
    , m_view(view) {
    connect(&m_view.store(), &HistoryStore::itemsChanged, this,
            &PanelActions::closeInspectorWhenClipIsGone);
}

std::optional<ClipboardItem> PanelActions::listedClip(const QString &clipId) const {
    return m_view.store().item(QUuid(clipId));
}

std::optional<ClipboardItem> PanelActions::slotClip(int slotIndex) const {
    if (!validSlot(slotIndex))
        return std::nullopt;
    return m_view.store().slots().at(slotIndex);
}

bool PanelActions::isInspected(const QUuid &id) const {
    return m_view.inspecting() && m_view.inspecting()->id == id;
}

void PanelActions::rowArm(const QString &clipId, bool paste) {
    if (const auto clip = listedClip(clipId))
        m_view.arm(*clip, paste, false);
}

void PanelActions::rowArmPlain(const QString &clipId) {
    if (const auto clip = listedClip(clipId))
        m_view.arm(*clip, false, true);
}

void PanelActions::rowInspect(const QString &clipId) {
    if (const auto clip = listedClip(clipId)) {
        m_view.setSelectedID(clip->id);
        m_view.setInspecting(clip);
    }
}

void PanelActions::rowPin(const QString &clipId) {
    if (const auto clip = listedClip(clipId))
        m_view.store().togglePin(*clip);
}

void PanelActions::rowDelete(const QString &clipId) {
    const auto clip = listedClip(clipId);
    if (!clip)
        return;
    if (isInspected(clip->id))
        m_view.setInspecting(std::nullopt);
    m_view.store().remove(*clip);
}

void PanelActions::rowSaveToSlot(const QString &clipId, int slotIndex) {
    const auto clip = listedClip(clipId);
    if (!clip || !validSlot(slotIndex))
        return;
    m_view.store().setSlot(slotIndex, clip);
    m_view.showToast(QStringLiteral("SAVED TO SLOT ") + QString::number(slotIndex + 1));
}

void PanelActions::rowRename(const QString &clipId) {
    if (const auto clip = listedClip(clipId))
        m_view.promptRename(*clip);
}

void PanelActions::rowClearName(const QString &clipId) {
    const auto clip = listedClip(clipId);
    if (!clip)
        return;
    m_view.store().setName(std::nullopt, clip->id);
    m_view.showToast(QStringLiteral("Name cleared"));
}

void PanelActions::tileActivate(int slotIndex, bool paste) {
    if (const auto clip = slotClip(slotIndex))
        m_view.arm(*clip, paste, false);
}

void PanelActions::tileSaveLatest(int slotIndex) {
    if (!validSlot(slotIndex))
        return;
    const QList<ClipboardItem> &items = m_view.store().items();
    if (items.isEmpty()) {
        m_view.showToast(QStringLiteral("Nothing to save yet"));
        return;
    }
    m_view.store().setSlot(slotIndex, items.first());
    m_view.showToast(QStringLiteral("Saved to slot ") + QString::number(slotIndex + 1));
}

void PanelActions::tileInspect(int slotIndex) {
    if (const auto clip = slotClip(slotIndex))
        m_view.setInspecting(clip);
}

void PanelActions::tileClear(int slotIndex) {
    if (!validSlot(slotIndex))
        return;
    if (const auto clip = slotClip(slotIndex); clip && isInspected(clip->id))
        m_view.setInspecting(std::nullopt);
    m_view.store().setSlot(slotIndex, std::nullopt);
    m_view.showToast(QStringLiteral("Slot ") + QString::number(slotIndex + 1) +
                     QStringLiteral(" cleared"));
}

void PanelActions::tileRename(int slotIndex) {
    if (const auto clip = slotClip(slotIndex))
        m_view.promptRename(*clip);
}

void PanelActions::tileDropItem(int slotIndex, const QUuid &clipId) {
    if (!validSlot(slotIndex))
        return;
    const auto clip = m_view.store().item(clipId);
    if (!clip)
        return;
    m_view.store().setSlot(slotIndex, clip);
    m_view.showToast(QStringLiteral("Dropped into slot ") + QString::number(slotIndex + 1));
}

bool PanelActions::canSaveSlotSet() const {
    return m_view.store().hasFilledSlots();
}

QVariantList PanelActions::slotSetEntries() const {
    QVariantList entries;
    for (const SlotSet &set : m_view.store().slotSets()) {
        entries.append(QVariantMap{
            {QStringLiteral("setId"), uuidText(set.id)},
            {QStringLiteral("title"), set.name + QStringLiteral("  (") +
                                          QString::number(set.entries.size()) + QLatin1Char(')')}});
    }
    return entries;
}

void PanelActions::saveSlotSet() {
    if (canSaveSlotSet())
        m_view.promptSaveSlotSet();
}

void PanelActions::loadSlotSet(const QString &setId) {
    if (const auto set = findSet(m_view.store(), setId)) {
        m_view.store().applySlotSet(set->id);
        m_view.showToast(quoted(QStringLiteral("Loaded "), set->name));
    }
}

void PanelActions::updateSlotSet(const QString &setId) {
    if (const auto set = findSet(m_view.store(), setId)) {
        m_view.store().updateSlotSet(set->id);
        m_view.showToast(quoted(QStringLiteral("Updated "), set->name));
    }
}

void PanelActions::renameSlotSet(const QString &setId) {
    if (const auto set = findSet(m_view.store(), setId))
        m_view.promptRenameSlotSet(*set);
}

void PanelActions::deleteSlotSet(const QString &setId) {
    if (const auto set = findSet(m_view.store(), setId)) {
        m_view.store().deleteSlotSet(set->id);
        m_view.showToast(quoted(QStringLiteral("Deleted "), set->name));
    }
}

void PanelActions::togglePin() {
    PanelController &controller = m_view.controller();
    controller.setAlwaysOnTop(!controller.alwaysOnTop());
    m_view.showToast(controller.alwaysOnTop() ? QStringLiteral("Staying on top")
                                              : QStringLiteral("Normal window"));
}

void PanelActions::collapse() {
    m_view.controller().setCollapsed(true);
}

void PanelActions::expand() {
    m_view.controller().setCollapsed(false);
}

void PanelActions::togglePause() {
    ClipboardMonitor &monitor = m_view.monitor();
    monitor.setPaused(!monitor.isPaused());
}

QVariantList PanelActions::headerMenuEntries() const {
    QVariantList entries{
        menuEntry(QStringLiteral("clearHistory"), QStringLiteral("Clear History (keep pinned)")),
        menuEntry(QStringLiteral("clearEverything"), QStringLiteral("Clear Everything"), true),
        separator(),
    };
    if (!m_view.keySender().isTrusted())
        entries.append(menuEntry(QStringLiteral("enableAutoPaste"),
                                 QStringLiteral("Enable Auto-Paste (Accessibility)…")));
    entries.append(menuEntry(QStringLiteral("hidePanel"),
                             QStringLiteral("Hide Panel  ") + PanelKeys::hidePanelKey()));
    entries.append(separator());
    entries.append(menuEntry(QStringLiteral("quit"), QStringLiteral("Quit Stashwell")));
    return entries;
}

void PanelActions::clearHistory() {
    m_view.store().clearUnpinned();
    m_view.showToast(QStringLiteral("History cleared"));
}

void PanelActions::clearEverything() {
    m_view.store().clearAll();
    m_view.setInspecting(std::nullopt);
    m_view.showToast(QStringLiteral("Everything cleared"));
}

void PanelActions::enableAutoPaste() {
    m_view.keySender().requestTrust();
}

void PanelActions::hidePanel() {
    m_view.controller().panel().hide();
}

void PanelActions::quit() {
    Q_EMIT quitRequested();
}

void PanelActions::closeInspector() {
    m_view.setInspecting(std::nullopt);
}

void PanelActions::closeInspectorWhenClipIsGone() {
    const auto &inspected = m_view.inspecting();
    if (!inspected)
        return;
    const QUuid id = inspected->id;
    if (m_view.store().item(id))
        return;
    for (const auto &slot : m_view.store().slots())
        if (slot && slot->id == id)
            return;
    m_view.setInspecting(std::nullopt);
}
