/*
 * Stores program objects as dynamic properties of a QML engine and finds them again by class name.
 */
#include "theme/qml/EngineObjects.h"

#include <QByteArray>
#include <QQmlEngine>

namespace {
QByteArray propertyName(const QMetaObject &type) {
    return QByteArrayLiteral("_stashwell_") + type.className();
}
} // namespace

namespace EngineObjects {
void provide(QQmlEngine &engine, QObject &object) {
    // The key comes from the object's runtime class: a second object of that class replaces the
    // first, and a lookup by a base class will not find it.
    engine.setProperty(propertyName(*object.metaObject()).constData(),
                       QVariant::fromValue(&object));
}

QObject *find(QQmlEngine &engine, const QMetaObject &type) {
    QObject *object = engine.property(propertyName(type).constData()).value<QObject *>();
    if (!object || !type.cast(object)) {
        qWarning("QML asked for the %s, but the engine was given none", type.className());
        return nullptr;
    }
    QJSEngine::setObjectOwnership(object, QJSEngine::CppOwnership);
    return object;
}
} // namespace EngineObjects
