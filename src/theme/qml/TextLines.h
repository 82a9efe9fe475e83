#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqml.h>

// WrappedLines for QML, as the singleton `TextLines`: the lines of a mixed-direction text,
// wrapped and elided in the direction of the whole (see WrappedLines).
class TextLines : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    Q_INVOKABLE QString elided(const QString &text, const QFont &font, qreal width,
                               int maxLines) const;
};
