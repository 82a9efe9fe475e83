#include "platform/QtScheduler.h"

#include <QTimer>
#include <cmath>

namespace {
int toMilliseconds(double seconds) {
    return int(std::lround(seconds * 1000.0));
}
} // namespace

void QtScheduler::after(double seconds, QObject *context, std::function<void()> task) {
    QTimer::singleShot(toMilliseconds(seconds), Qt::PreciseTimer, context, std::move(task));
}

void QtScheduler::every(double seconds, QObject *context, std::function<void()> task) {
    auto *timer = new QTimer(context);
    timer->setTimerType(Qt::PreciseTimer);
    timer->setInterval(toMilliseconds(seconds));
    QObject::connect(timer, &QTimer::timeout, context, std::move(task));
    timer->start();
}
