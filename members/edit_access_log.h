#pragma once
// The edit-access log: who changed what on a member record, and when.
#include "core/users/current_user.h"

#include <QDateTime>
#include <QString>

namespace vd {

class TData;

// Appends one entry for the member: now, the user's number and name ("Support" with number 0 for
// the built-in support login) and the operation text.
void LogEditAccess(const TData& data, int memberNumber, const QString& operation, const TUser& user = CurrentUser(),
                   const QDateTime& when = QDateTime::currentDateTime());

}  // namespace vd
