/*
 * Picks an exception's text by its runtime type and logs it as a warning.
 */
#include "core/db/error_log.h"

#include "core/db/sql.h"

namespace vd {

QString errorLogText(const std::exception& e) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    return db ? db->logText() : QString::fromLocal8Bit(e.what());
}

void logError(const std::exception& e, const QLoggingCategory& category, const QString& context) {
    const QString text = errorLogText(e);
    // Without noquote, QDebug would wrap the text in quotes and escape its line breaks.
    if (context.isEmpty()) qCWarning(category).noquote() << text;
    else qCWarning(category).noquote() << context + QStringLiteral(": ") + text;
}

}  // namespace vd
