#pragma once

#include <QMetaEnum>
#include <QString>

// The name of a command enumerator with a lower-case first letter (PasteNow is "pasteNow"):
// it identifies a menu entry or button for tests and accessibility.
template<typename Command> QString commandName(Command command) {
    QString key = QString::fromLatin1(QMetaEnum::fromType<Command>().valueToKey(int(command)));
    if (!key.isEmpty())
        key[0] = key[0].toLower();
    return key;
}
