#include "core/ui/error_boundary.h"

#include "core/db/sql.h"
#include "core/ui/message_boxes.h"

namespace vd {

int errorMessageNumber(const std::exception& e, int messageNo) {
    const auto* db = dynamic_cast<const DbError*>(&e);
    return db && db->connectionLost() ? kMsgConnectionLost : messageNo;
}

int reportError(const std::exception& e, int messageNo, const QLoggingCategory& category) {
    const int shown = errorMessageNumber(e, messageNo);
    logError(e, category, QStringLiteral("message %1").arg(shown));
    ShowErrorMessage(shown);
    return shown;
}

int reportUnknownError(int messageNo, const QLoggingCategory& category) {
    qCWarning(category).noquote() << QStringLiteral("message %1: an exception of unknown type").arg(messageNo);
    ShowErrorMessage(messageNo);
    return messageNo;
}

int reportError(const std::exception_ptr& error, int messageNo, const QLoggingCategory& category) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return reportError(e, messageNo, category);
    } catch (...) {
        return reportUnknownError(messageNo, category);
    }
}

}  // namespace vd
