#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

class QIODevice;

// What another process may ask of the running program through its local socket: the
// panel and slot actions of the hot keys, quitting, and what it runs on. One request per
// line, answered by one reply line: "ok", "ok <answer>" or "refused".
struct ControlCommand {
    enum class Kind {
        Show,
        Toggle,
        Hide,
        Slot,
        Quit,
        Status, // a question, not an action: answered with what the program runs on
        Ready,  // answered once the program is at rest after its start (its panel drawn)
    };

    Kind kind = Kind::Show;
    int slotNumber = 0; // 1 to 5, for Kind::Slot

    static constexpr int slotCount = 5;
    static constexpr QByteArrayView okReply{"ok\n"};
    static constexpr QByteArrayView refusedReply{"refused\n"};
    // After "ok" to a quit, once the files were written or failed to be: "saved", or
    // "not saved: " and the reason.
    static constexpr QByteArrayView savedReply{"saved\n"};
    static constexpr QByteArrayView notSavedPrefix{"not saved: "};
    // Request lines are short; anything longer is not ours. Bytes, the line end included.
    static constexpr qint64 maxLineLength = 64;
    static constexpr qint64 maxReplyLength = 1024;

    QByteArray requestLine() const;
    // "ok <answer>": what the answer holds of line ends and other control characters
    // becomes spaces, and it is cut to fit a reply line.
    static QByteArray answerReply(const QString &answer);
    // The answer of an "ok" reply line (empty for a bare "ok"); absent for any other line.
    static std::optional<QByteArray> answerOf(QByteArrayView replyLine);
    // The line that ends a quit: absent `failure` means the files were written.
    static QByteArray saveResultLine(const std::optional<QString> &failure);
    // Absent for a line that names no command, or a slot outside 1 to 5.
    static std::optional<ControlCommand> fromRequestLine(QByteArrayView line);

    // Takes the next whole line, line end included, out of what `device` has received.
    // A line longer than `limit` is TooLong as soon as that is known, and nothing of it is
    // taken: not even its end may pass for a line of its own.
    enum class LineRead { Line, Incomplete, TooLong };
    static LineRead readLine(QIODevice &device, qint64 limit, QByteArray *line);

    friend bool operator==(const ControlCommand &, const ControlCommand &) = default;
};
