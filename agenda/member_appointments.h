#pragma once
// A member's appointments in the staff agenda in a date range, as the member portal lists them:
// the agenda items he takes part in as a member, with the name of the staff user who owns each.
#include <QDate>
#include <QString>
#include <QTime>
#include <vector>

namespace vd {

class TData;

struct MemberAppointment {
    int itemId = 0;
    QString staffName;  // Users.Name of the item's owner
    QDate date;
    QTime startTime;
    QTime endTime;
    QString description;
};

// One statement: the items with a member participant row of his number, Date from `from` to
// `until` (both included), the newest first (by date, then start time, both descending).
// Nothing when `until` is before `from`.
std::vector<MemberAppointment> ListMemberAppointments(const TData& data, int memberNumber, const QDate& from,
                                                      const QDate& until);

}  // namespace vd
