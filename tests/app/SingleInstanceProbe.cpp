// A second program start for the single-instance tests, as its own process:
//   probe <lock folder> <runtime folder> second   exit 0: the running one was asked to show,
//                                               2: this start became the first, 3: unreachable,
//                                               4: no lock to be had and nobody answered
//   probe <lock folder> <runtime folder> hold      becomes the first, prints "ready", runs on
#include "app/SingleInstance.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char *argv[]) {
    QCoreApplication app(argc, argv);
    const QStringList arguments = app.arguments();
    if (arguments.size() != 4)
        return 64;
    SingleInstance instance(arguments[1], RuntimeFolder::at(arguments[2], false));
    const SingleInstance::Claim claim = instance.claim();
    if (arguments[3] == QLatin1StringView("hold")) {
        if (claim != SingleInstance::Claim::First)
            return 2;
        QTextStream(stdout) << "ready" << Qt::endl;
        return app.exec();
    }
    if (claim == SingleInstance::Claim::First)
        return 2;
    if (instance.askRunningToShow(claim == SingleInstance::Claim::NoLock ? 1000 : 3000))
        return 0;
    return claim == SingleInstance::Claim::NoLock ? 4 : 3;
}
