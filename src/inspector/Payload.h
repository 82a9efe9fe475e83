#pragma once

#include <QImage>
#include <QString>
#include <variant>

// What the inspector shows for one representation: a text (plain text, a hex dump or a
// decoded property list) or a decoded image, and whether the text is a hex dump.
class Payload {
public:
    static Payload fromText(QString text) { return Payload(std::move(text)); }
    // A hex dump: text whose columns line up, so it is never wrapped.
    static Payload fromDump(QString text) {
        Payload payload(std::move(text));
        payload.m_dump = true;
        return payload;
    }
    static Payload fromImage(QImage image) { return Payload(std::move(image)); }

    bool isText() const { return std::holds_alternative<QString>(m_value); }
    bool isImage() const { return std::holds_alternative<QImage>(m_value); }
    bool isDump() const { return m_dump; }

    // Empty when the payload holds the other alternative.
    QString text() const { return isText() ? std::get<QString>(m_value) : QString(); }
    QImage image() const { return isImage() ? std::get<QImage>(m_value) : QImage(); }

private:
    explicit Payload(QString text)
        : m_value(std::move(text)) {}
    explicit Payload(QImage image)
        : m_value(std::move(image)) {}

    std::variant<QString, QImage> m_value;
    bool m_dump = false;
};
