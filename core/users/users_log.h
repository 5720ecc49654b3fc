#pragma once
// The log category of users, rights and the login: veldesk.core.users. Errors are logged with the reason and, for a database error,
// its
// statement (DbError::logText); never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcUsers)
}  // namespace vd
