#include "platform/fake/FakePasteboard.h"

#include "model/PasteboardTypes.h"
#include "platform/freedesktop/SelectionRead.h"

#include <algorithm>

QList<PasteboardItem> FakePasteboard::items() const {
    ++m_itemReads;
    return m_items;
}

void FakePasteboard::clearContents() {
    m_items.clear();
    m_oversizedImage = 0;
    m_reading = false;
    ++m_changeCount;
}

void FakePasteboard::writeItems(const QList<PasteboardItem> &items) {
    m_items = items;
    m_oversizedImage = 0;
    m_reading = false;
    ++m_changeCount;
}

void FakePasteboard::notifyChanges(std::function<void()> handler) {
    m_handler = std::move(handler);
}

void FakePasteboard::copy(const QList<PasteboardItem> &items) {
    writeItems(items);
    notice();
}

void FakePasteboard::copyText(const QString &text) {
    copy({PasteboardItem{{{PasteboardTypes::plainText, text.toUtf8()}}}});
}

// itemIndex must be valid; a type the item lacks changes nothing but still gives notice.
void FakePasteboard::provideData(qsizetype itemIndex, const QString &type, const QByteArray &data) {
    for (PasteboardItem::Entry &entry : m_items[itemIndex].entries) {
        if (entry.type == type)
            entry.data = data;
    }
    notice();
}

void FakePasteboard::copyStillBeingRead(const QList<PasteboardItem> &items) {
    m_items = items;
    m_oversizedImage = 0;
    m_reading = true;
    ++m_changeCount;
    notice();
}

void FakePasteboard::finishReading() {
    m_reading = false;
    notice();
}

void FakePasteboard::copyFromOwner(const QList<Offer> &offers) {
    m_asked.clear();
    QStringList offered;
    for (const Offer &offer : offers)
        offered.append(offer.target);
    const auto transfer = [&](const QString &target, qsizetype maxBytes, bool) {
        m_asked.append(target);
        const auto offer = std::find_if(offers.cbegin(), offers.cend(),
                                        [&](const Offer &o) { return o.target == target; });
        if (offer == offers.cend() || !offer->bytes)
            return TargetTransfer{};
        if (offer->bytes->size() > maxBytes)
            return TargetTransfer{TargetTransfer::Outcome::TooLarge, {}, offer->bytes->size()};
        return TargetTransfer{TargetTransfer::Outcome::Read, *offer->bytes};
    };
    const std::optional<SelectionContent> content =
        SelectionRead::read(offered, SelectionReadLimits(), transfer, [](const auto &) {});
    m_items = content->items;
    m_oversizedImage = content->oversizedImageBytes;
    m_reading = false;
    ++m_changeCount;
    notice();
}

void FakePasteboard::ownerExits() {
    clearContents();
    notice();
}

void FakePasteboard::notice() {
    if (m_handler)
        m_handler();
}
