#include "app/ControlCommand.h"

#include <QIODevice>
#include <QList>
#include <array>
#include <utility>

namespace {

using Kind = ControlCommand::Kind;

constexpr std::array<std::pair<Kind, QByteArrayView>, 7> requestWords{{
    {Kind::Show, "show"},
    {Kind::Toggle, "toggle"},
    {Kind::Hide, "hide"},
    {Kind::Slot, "slot"},
    {Kind::Quit, "quit"},
    {Kind::Status, "status"},
    {Kind::Ready, "ready"},
}};

} // namespace

// Slot 3 becomes "slot 3\n"; the other kinds are the bare word and a newline.
QByteArray ControlCommand::requestLine() const {
    QByteArray line;
    for (const auto &[each, word] : requestWords)
        if (each == kind)
            line = word.toByteArray();
    if (kind == Kind::Slot)
        line += ' ' + QByteArray::number(slotNumber);
    return line + '\n';
}

QByteArray ControlCommand::answerReply(const QString &answer) {
    QByteArray line = "ok " + answer.toUtf8();
    for (char &byte : line) {
        if (uchar(byte) < 0x20 || byte == 0x7f)
            byte = ' ';
    }
    // Cut at a character's start, so that the reply stays UTF-8.
    qsizetype end = qMin(line.size(), qsizetype(maxReplyLength - 1));
    while (end < line.size() && end > 0 && (uchar(line[end]) & 0xc0) == 0x80)
        --end;
    line.truncate(end);
    return line + '\n';
}

std::optional<QByteArray> ControlCommand::answerOf(QByteArrayView replyLine) {
    if (replyLine == okReply)
        return QByteArray();
    if (!replyLine.startsWith("ok ") || !replyLine.endsWith('\n'))
        return std::nullopt;
    return replyLine.sliced(3).chopped(1).toByteArray();
}

// Strict on purpose of the format: the newline must be present, and words are split at single
// spaces, so "show now\n", "slot\n" and "slot  3\n" with two spaces are all refused.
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

ControlCommand::LineRead ControlCommand::readLine(QIODevice &device, qint64 limit,
                                                  QByteArray *line) {
    if (device.canReadLine()) {
        // At most `limit` bytes: a line that is not over by then is too long.
        QByteArray bytes = device.peek(limit);
        const qsizetype end = bytes.indexOf('\n');
        if (end < 0)
            return LineRead::TooLong;
        bytes.truncate(end + 1);
        device.skip(bytes.size());
        *line = std::move(bytes);
        return LineRead::Line;
    }
    // No line end yet, and already more bytes than a line may have.
    return device.bytesAvailable() >= limit ? LineRead::TooLong : LineRead::Incomplete;
}

QByteArray ControlCommand::saveResultLine(const std::optional<QString> &failure) {
    if (!failure)
        return savedReply.toByteArray();
    // Cut, a whole character at a time, to keep the line within a reply line's length.
    const qsizetype room = maxReplyLength - notSavedPrefix.size() - 1;
    QString reason = QString(*failure).replace(u'\n', u' ');
    while (reason.toUtf8().size() > room)
        reason.chop(reason.size() > 1 && reason.back().isLowSurrogate() ? 2 : 1);
    return notSavedPrefix.toByteArray() + reason.toUtf8() + '\n';
}
