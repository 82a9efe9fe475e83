/*
 * Sends one UTF-8 line to syslog at error priority.
 */
#include "app/SystemLog.h"

#include <syslog.h>

void SystemLog::error(const QString &line) {
    syslog(LOG_ERR, "%s", line.toUtf8().constData());
}
