#pragma once

#include <QObject>

class QQmlEngine;

// The program's objects that QML sees as singletons. The program owns them and hands each
// to an engine before the engine loads any QML; a singleton's factory then looks it up by
// its class. They are kept on the engine itself, so that two engines (the program's and a
// test's) never share one by accident.
namespace EngineObjects {
void provide(QQmlEngine &engine, QObject &object);
// The object of `type` given to the engine, owned by the program (the engine will not
// delete it), or null with a warning when none was given.
QObject *find(QQmlEngine &engine, const QMetaObject &type);

template<typename T> T *find(QQmlEngine *engine) {
    return engine ? static_cast<T *>(find(*engine, T::staticMetaObject)) : nullptr;
}
} // namespace EngineObjects
