#pragma once

#include <QList>
#include <QQuickItem>
#include <QQuickWindow>
#include <QString>

// Items of a Qt Quick scene looked up as a user sees them: by object name, delegates of
// lists and repeaters included.
namespace QuickItems {

inline void collect(QQuickItem *item, const QString &objectName, QList<QQuickItem *> &found) {
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == objectName)
            found.append(child);
        collect(child, objectName, found);
    }
}

// Every item of that name below `root`, shown or not, in tree order.
inline QList<QQuickItem *> findAll(QQuickItem *root, const QString &objectName) {
    QList<QQuickItem *> found;
    if (root)
        collect(root, objectName, found);
    return found;
}

// The first item of that name that is visible, else the first of that name.
inline QQuickItem *find(QQuickItem *root, const QString &objectName) {
    const QList<QQuickItem *> all = findAll(root, objectName);
    for (QQuickItem *item : all)
        if (item->isVisible())
            return item;
    return all.value(0);
}

// The first visible item of that name, nearest the root first; none when all are hidden.
inline QQuickItem *findVisible(QQuickItem *root, const QString &objectName) {
    QList<QQuickItem *> pending{root};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (!item)
            continue;
        if (item->objectName() == objectName && item->isVisible())
            return item;
        pending.append(item->childItems());
    }
    return nullptr;
}

// Every item of that name that is shown (it and its ancestors visible, not faded out).
inline QList<QQuickItem *> findShown(QQuickItem *root, const QString &objectName) {
    QList<QQuickItem *> shown;
    for (QQuickItem *item : findAll(root, objectName))
        if (item->isVisible() && item->opacity() > 0)
            shown.append(item);
    return shown;
}

// Centre of an item in window coordinates.
inline QPoint centreOf(const QQuickItem *item) {
    return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
}

// Centre of an item on the screen, where xdotool clicks.
inline QPoint screenCentreOf(const QQuickItem *item) {
    return item->window()->mapToGlobal(centreOf(item));
}

// An item's rectangle on the screen.
inline QRect screenRectOf(const QQuickItem *item) {
    const QPointF topLeft = item->mapToScene(QPointF(0, 0));
    return QRect(item->window()->mapToGlobal(topLeft.toPoint()),
                 QSize(int(item->width()), int(item->height())));
}

} // namespace QuickItems
