#pragma once

#include "theme/qml/EngineObjects.h"

#include <QObject>
#include <QQuickItem>
#include <QString>
#include <QtQml/qqml.h>

// Where HelpTip asks for its native tooltip to be shown or hidden, known to QML as the
// singleton `HelpTips`. The window that shows the tooltip belongs to the panel, which this
// module cannot see: it listens to the requests.
class HelpTips : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // No default: an engine would make its own from a default constructor instead of
    // asking create() for the program's.
    explicit HelpTips(QObject *parent);
    static HelpTips *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<HelpTips>(engine);
    }

    Q_INVOKABLE void show(const QString &text, QQuickItem *anchor);
    Q_INVOKABLE void hide(QQuickItem *anchor);

Q_SIGNALS:
    void showRequested(const QString &text, QQuickItem *anchor);
    void hideRequested(QQuickItem *anchor);
};
