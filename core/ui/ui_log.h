#pragma once
// The log category of core's forms and the application object: veldesk.core.ui. Errors are logged with the reason and, for a database error,
// its
// statement (DbError::logText); never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcUi)
}  // namespace vd
