#pragma once

#include <QString>
#include <QUuid>

// The canonical text of an identifier, as the store files, the panel's QML and row drags
// carry it: 36 characters, upper case, hyphenated, no braces.
inline QString uuidText(const QUuid &id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}
