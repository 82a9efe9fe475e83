#pragma once

#include <QString>

// The system log (syslog). The line is always passed as data, never as the format:
// an error text may contain '%'.
namespace SystemLog {
void error(const QString &line);
}
