#pragma once

#include "theme/Theme.h"
#include "theme/qml/EngineObjects.h"

#include <QtQml/qqml.h>

// The program's one Theme, known to QML (and to qmllint) as the singleton `Theme` of
// Stashwell.Theme; see EngineObjects.
struct ThemeSingleton {
    Q_GADGET
    QML_FOREIGN(Theme)
    QML_NAMED_ELEMENT(Theme)
    QML_SINGLETON

public:
    static Theme *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<Theme>(engine);
    }
};
