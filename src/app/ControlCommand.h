#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <optional>

// What another process may ask of the running program through its local socket: the
// panel and slot actions of the hot keys, and quitting. One request per line, answered
// by one reply line.
struct ControlCommand {
    enum class Kind { Show, Toggle, Hide, Slot, Quit };

    Kind kind = Kind::Show;
    int slotNumber = 0; // 1 to 5, for Kind::Slot

    static constexpr int slotCount = 5;
    static constexpr QByteArrayView okReply{"ok\n"};
    static constexpr QByteArrayView refusedReply{"refused\n"};
    // After "ok" to a quit, once the files were written or failed to be: "saved", or
    // "not saved: " and the reason.
    static constexpr QByteArrayView savedReply{"saved\n"};
    static constexpr QByteArrayView notSavedPrefix{"not saved: "};
    // Request and reply lines are short; anything longer is not ours.
    static constexpr qint64 maxLineLength = 64;

    QByteArray requestLine() const;
    // The line that ends a quit: absent `failure` means the files were written.
    static QByteArray saveResultLine(const std::optional<QString> &failure);
    // Absent for a line that names no command, or a slot outside 1 to 5.
    static std::optional<ControlCommand> fromRequestLine(QByteArrayView line);

    friend bool operator==(const ControlCommand &, const ControlCommand &) = default;
};
