// The floor under the program's start: a process that maps one Qt Quick window drawn the
// way the panel is (xcb, software renderer, a QApplication for the tray's widgets) with a
// small scene, and nothing else.
#include <QApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

int main(int argc, char *argv[]) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QApplication app(argc, argv);
    QQuickWindow window;
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick\n"
                      "Rectangle { width: 400; height: 600; color: 'whitesmoke'\n"
                      "  Text { x: 12; y: 12; text: 'Stashwell' } }",
                      QUrl());
    auto *scene = qobject_cast<QQuickItem *>(component.create());
    if (!scene)
        return 1;
    scene->setParentItem(window.contentItem());
    window.resize(400, 600);
    window.show();
    return app.exec();
}
