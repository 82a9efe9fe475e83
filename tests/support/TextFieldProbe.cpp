// A text field in a process of its own, standing for the application the user works in:
// it says when it has the keyboard focus and prints every text it holds, one per line.
#include <QApplication>
#include <QCommandLineParser>
#include <QLineEdit>
#include <QTextStream>
#include <QWindow>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QCommandLineParser parser;
    // The application it stands for, as Wayland compositors list it.
    const QCommandLineOption appId(QStringLiteral("app-id"), QStringLiteral("Desktop file id."),
                                   QStringLiteral("id"));
    // Several probes stand for several applications: each has a name and a place.
    const QCommandLineOption title(QStringLiteral("title"), QStringLiteral("Window title."),
                                   QStringLiteral("title"), QStringLiteral("probe-field"));
    const QCommandLineOption top(QStringLiteral("y"), QStringLiteral("Top edge on screen."),
                                 QStringLiteral("pixels"), QStringLiteral("500"));
    parser.addOptions({appId, title, top});
    parser.process(app);
    if (parser.isSet(appId))
        QGuiApplication::setDesktopFileName(parser.value(appId));
    QLineEdit field;
    field.setWindowTitle(parser.value(title));
    field.resize(360, 40);
    field.move(80, parser.value(top).toInt());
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
