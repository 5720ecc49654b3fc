#pragma once
// The log category of the statistics subsystem, its rules and its forms: veldesk.statistics.
// Errors are logged with the reason and, for a database error, its statement
// (DbError::logText); never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcStatistics)
}  // namespace vd
