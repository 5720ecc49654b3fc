#pragma once
// The one place where a failed user action meets the user: the error is logged to the
// caller's category (a database error with its statement), and the user is shown a message by
// number, never the driver's text or the statement. A lost connection to the database server
// always shows its own message, whatever the caller asked for: the next try connects again.
//
//   guarded([&] { store_.save(*draft_); }, kMsgSaveFailed, lcMembers);
#include "core/db/error_log.h"

#include <QLoggingCategory>
#include <QString>
#include <exception>
#include <utility>

namespace vd {

constexpr int kMsgConnectionLost = 521;  // the connection to the database server was lost
constexpr int kMsgSaveFailed = 522;      // a change could not be saved
constexpr int kMsgReadFailed = 523;      // data could not be read
constexpr int kMsgActionFailed = 524;    // an unexpected error stopped the action

// The message the user is shown for `e` when the caller asks for `messageNo`.
int errorMessageNumber(const std::exception& e, int messageNo);

// Logs `e` and shows its message by number; returns the number shown.
int reportError(const std::exception& e, int messageNo, const QLoggingCategory& category);
// The same for an exception that is not a std::exception.
int reportUnknownError(int messageNo, const QLoggingCategory& category);
// The same for an exception a worker thread caught and handed over (std::current_exception).
int reportError(const std::exception_ptr& error, int messageNo, const QLoggingCategory& category);

// Runs `action`; an exception it throws is reported (reportError) and false returned. The
// action's own state is the caller's: a form that stays in its edit state keeps what was typed.
template <typename Action>
bool guarded(Action&& action, int messageNo, const QLoggingCategory& category) {
    try {
        std::forward<Action>(action)();
        return true;
    } catch (const std::exception& e) {
        reportError(e, messageNo, category);
    } catch (...) {
        reportUnknownError(messageNo, category);
    }
    return false;
}

}  // namespace vd
