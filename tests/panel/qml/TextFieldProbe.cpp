// A text field in a process of its own, standing for the application the user works in:
// it says when it has the keyboard focus and prints every text it holds, one per line.
#include <QApplication>
#include <QLineEdit>
#include <QTextStream>
#include <QWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    // `--app-id ID`: the application it stands for, as Wayland compositors list it.
    const QStringList arguments = app.arguments();
    if (arguments.size() == 3 && arguments[1] == QLatin1String("--app-id"))
        QGuiApplication::setDesktopFileName(arguments[2]);
    QLineEdit field;
    field.setWindowTitle(QStringLiteral("probe-field"));
    field.resize(360, 40);
    field.move(80, 500);
    QTextStream out(stdout);
    QObject::connect(&field, &QLineEdit::textChanged,
                     [&out](const QString &text) { out << "text:" << text << Qt::endl; });
    QObject::connect(&app, &QGuiApplication::focusWindowChanged, [&out](QWindow *window) {
        out << (window ? "focused" : "unfocused") << Qt::endl;
    });
    field.show();
    field.activateWindow();
    return app.exec();
}
