#pragma once
// The log category of the agenda subsystem, its rules and its forms: veldesk.agenda. Errors are
// logged with the reason and, for a database error, its statement (DbError::logText); never a
// password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcAgenda)
}  // namespace vd
