#include "app/ControlCommand.h"

#include <QList>
#include <array>
#include <utility>

namespace {

using Kind = ControlCommand::Kind;

constexpr std::array<std::pair<Kind, QByteArrayView>, 5> requestWords{{
    {Kind::Show, "show"},
    {Kind::Toggle, "toggle"},
    {Kind::Hide, "hide"},
    {Kind::Slot, "slot"},
    {Kind::Quit, "quit"},
}};

} // namespace

QByteArray ControlCommand::requestLine() const {
    QByteArray line;
    for (const auto &[each, word] : requestWords)
        if (each == kind)
            line = word.toByteArray();
    if (kind == Kind::Slot)
        line += ' ' + QByteArray::number(slotNumber);
    return line + '\n';
}

std::optional<ControlCommand> ControlCommand::fromRequestLine(QByteArrayView line) {
    if (!line.endsWith('\n'))
        return std::nullopt;
    const QList<QByteArray> words = line.chopped(1).toByteArray().split(' ');
    for (const auto &[kind, word] : requestWords) {
        if (words.value(0) != word)
            continue;
        if (kind != Kind::Slot)
            return words.size() == 1 ? std::optional(ControlCommand{kind}) : std::nullopt;
        bool isNumber = false;
        const int number = words.value(1).toInt(&isNumber);
        if (words.size() != 2 || !isNumber || number < 1 || number > slotCount)
            return std::nullopt;
        return ControlCommand{kind, number};
    }
    return std::nullopt;
}

QByteArray ControlCommand::saveResultLine(const std::optional<QString> &failure) {
    if (!failure)
        return savedReply.toByteArray();
    // Cut, a whole character at a time, to keep the line within a reply line's length.
    const qsizetype room = maxLineLength - notSavedPrefix.size() - 1;
    QString reason = QString(*failure).replace(u'\n', u' ');
    while (reason.toUtf8().size() > room)
        reason.chop(reason.size() > 1 && reason.back().isLowSurrogate() ? 2 : 1);
    return notSavedPrefix.toByteArray() + reason.toUtf8() + '\n';
}
