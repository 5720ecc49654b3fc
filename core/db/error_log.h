#pragma once
// Logging an error that is handled where it happens: the reason, the error's text and, for a
// database error, its statement and the state of the connection; never a bound value.
#include <QLoggingCategory>
#include <QString>
#include <exception>

namespace vd {

// The text of `e` for the log: a database error's text with its statement and the state of the
// connection, else what().
QString errorLogText(const std::exception& e);

// Logs `e` to `category` as a warning: `context` (what was being done), the error's text and,
// for a database error, the statement and the state of the connection.
void logError(const std::exception& e, const QLoggingCategory& category, const QString& context = QString());

}  // namespace vd
