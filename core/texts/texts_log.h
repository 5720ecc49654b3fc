#pragma once
// The log category of captions, messages and the look-ups by number: veldesk.core.texts. Errors are logged with the reason and, for a database error,
// its
// statement (DbError::logText); never a password, key or other secret.
#include <QLoggingCategory>

namespace vd {
Q_DECLARE_LOGGING_CATEGORY(lcTexts)
}  // namespace vd
