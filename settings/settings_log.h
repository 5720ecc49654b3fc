#pragma once
// The log category of the settings screens, the code tables and the club's registration:
// veldesk.settings. Errors are logged with their reason and, for a database error, its
// statement (DbError::logText); never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcSettings)
}  // namespace vd
