#pragma once
// The log category of the resources subsystem (bookable things, their set-up, the sun beds):
// veldesk.resources. Errors are logged with the reason and, for a database error, its
// statement (DbError::logText); never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcResources)
}  // namespace vd
