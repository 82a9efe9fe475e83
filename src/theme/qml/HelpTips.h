#pragma once

#include "theme/qml/EngineObjects.h"

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QTimer>
#include <QtQml/qqml.h>
#include <memory>

class HelpTipLabel;
class QWindow;

// The help texts of the panel's controls, known to QML as the singleton `HelpTips`: HelpTip
// asks here to show its control's text, and to hide it. The text shows in a tooltip window
// of its own, just below the control, so that the 66-high mini bar does not cut it off; one
// is on screen at a time. It goes when its control hides, when the pointer presses, a key
// is pressed or the wheel turns anywhere in the program, and after a while on its own, as a
// native tooltip does.
class HelpTips : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    // No default: an engine would make its own from a default constructor instead of
    // asking create() for the program's.
    explicit HelpTips(QObject *parent);
    ~HelpTips() override;
    static HelpTips *create(QQmlEngine *engine, QJSEngine *) {
        return EngineObjects::find<HelpTips>(engine);
    }

    // Shows `text` just below `anchor`, replacing the help text of any other control.
    Q_INVOKABLE void show(const QString &text, QQuickItem *anchor);
    // Hides the help text of `anchor`; another control's that replaced it meanwhile stays.
    Q_INVOKABLE void hide(QQuickItem *anchor);
    // Hides whatever help text is shown (its control went, or moved away from under the
    // pointer: a list's pooled row may draw another clip by now).
    void hideShown();

    // The help text on screen now, empty when none.
    QString shownText() const;
    // The window it shows in, once one was shown.
    QWindow *window() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    std::unique_ptr<HelpTipLabel> m_label;
    QPointer<QQuickItem> m_owner;
    QTimer m_expiry;
};
