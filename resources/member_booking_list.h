#pragma once
// A member's own booking lines in a date range, as the member portal lists them: every line he
// booked as a member that is not cancelled (replaced lines too), with its resource's name.
#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct MemberBookingListLine {
    int lineId = 0;
    int resourceId = 0;
    QString resourceName;
    QDate resDate;
    QTime startTime;
    std::optional<int> qtyBooked;  // as stored
};

// One statement: the lines of client type member with his number, resDate from `from` to
// `until` (both included), ordered by resDate and start time. Nothing when `until` is before
// `from`.
std::vector<MemberBookingListLine> ListMemberBookingLines(const TData& data, int memberNumber, const QDate& from,
                                                         const QDate& until);

}  // namespace vd
