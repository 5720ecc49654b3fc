#pragma once
// The log category of the memberships subsystem, its rules and its forms: veldesk.memberships.
// Errors are logged with the reason and, for a database error, its statement
// (DbError::logText); never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcMemberships)
}  // namespace vd
