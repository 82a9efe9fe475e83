/*
 * Passes each show or hide call on as a signal and keeps no state.
 */
#include "theme/qml/HelpTips.h"

HelpTips::HelpTips(QObject *parent)
    : QObject(parent) {}

void HelpTips::show(const QString &text, QQuickItem *anchor) {
    Q_EMIT showRequested(text, anchor);
}

void HelpTips::hide(QQuickItem *anchor) {
    Q_EMIT hideRequested(anchor);
}
