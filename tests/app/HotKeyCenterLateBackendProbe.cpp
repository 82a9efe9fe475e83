// The shared hot-key center given its backend before or after its first use, in a process
// of its own (a debug build stops on the assertion):
//   probe before | after   prints "grabbed" when a registration reached the backend given,
//                          "not grabbed" when it did not
#include "app/HotKeyCenter.h"
#include "platform/fake/FakeGlobalHotKeys.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 2)
        return 64;
    FakeGlobalHotKeys backend;
    if (arguments[1] == QLatin1StringView("after"))
        HotKeyCenter::shared();
    HotKeyCenter::useSharedBackend(backend);
    HotKeyCenter::shared().registerHotKey(9, GlobalHotKeys::controlKey, 1, [] {});
    QTextStream(stdout) << (backend.grabs().isEmpty() ? "not grabbed" : "grabbed") << Qt::endl;
    return 0;
}
