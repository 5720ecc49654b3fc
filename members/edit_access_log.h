#pragma once
// The edit-access log: who changed what on a member record, and when.
#include "core/users/current_user.h"

#include <QDateTime>
#include <QString>
#include <vector>

namespace vd {

class TData;

// Appends one entry for the member: now, the user's number and name ("Support" with number 0 for
// the built-in support login) and the operation text.
void LogEditAccess(const TData& data, int memberNumber, const QString& operation, const TUser& user = CurrentUser(),
                   const QDateTime& when = QDateTime::currentDateTime());

struct EditAccessEntry {
    int id = 0;
    QDateTime editDate;
    QString userName;
    QString operation;
};
// The member's log, newest first.
std::vector<EditAccessEntry> memberEditLog(const TData& data, int memberNumber);
// One entry of a day's log of every member, with the member's full name (empty when he is gone).
struct DayEditEntry {
    QDateTime editDate;
    int clientNo = 0;
    QString clientName;
    QString userName;
    QString operation;
};
// The entries of `day` (from its 00:00 to the next day's), in the order they were made.
std::vector<DayEditEntry> EditsOfDay(const TData& data, const QDate& day);
// Removes one entry of the member's log (the change-log viewer's delete); false when it is gone.
bool DeleteEditAccessEntry(const TData& data, int memberNumber, int id);

}  // namespace vd
