#pragma once

#include <QImage>
#include <QString>
#include <variant>

// What the inspector shows for one representation: a text (plain text, a hex dump or a
// decoded property list) or a decoded image.
class Payload {
public:
    static Payload fromText(QString text) { return Payload(std::move(text)); }
    static Payload fromImage(QImage image) { return Payload(std::move(image)); }

    bool isText() const { return std::holds_alternative<QString>(m_value); }
    bool isImage() const { return std::holds_alternative<QImage>(m_value); }

    // Empty when the payload holds the other alternative.
    QString text() const { return isText() ? std::get<QString>(m_value) : QString(); }
    QImage image() const { return isImage() ? std::get<QImage>(m_value) : QImage(); }

private:
    explicit Payload(QString text)
        : m_value(std::move(text)) {}
    explicit Payload(QImage image)
        : m_value(std::move(image)) {}

    std::variant<QString, QImage> m_value;
};
