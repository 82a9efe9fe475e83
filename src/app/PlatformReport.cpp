#include "app/PlatformReport.h"

QString PlatformReport::line() const {
    const auto orUnknown = [](const QString &name) {
        return name.isEmpty() ? QStringLiteral("unknown") : name;
    };
    return QStringLiteral("session: %1; clipboard: %2; hot keys: %3; paste: %4; "
                          "frontmost application: %5")
        .arg(orUnknown(session), orUnknown(clipboard), orUnknown(hotKeys), orUnknown(paste),
             orUnknown(frontmostApplication));
}
