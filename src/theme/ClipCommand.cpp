#include "theme/ClipCommand.h"

#include <QMetaEnum>

namespace {
template<typename Enum> QString lowerCamelName(Enum command) {
    QString key = QString::fromLatin1(QMetaEnum::fromType<Enum>().valueToKey(int(command)));
    if (!key.isEmpty())
        key[0] = key[0].toLower();
    return key;
}
} // namespace

namespace ClipCommand {
QString name(Row command) {
    return lowerCamelName(command);
}

QString name(Tile command) {
    return lowerCamelName(command);
}
} // namespace ClipCommand
