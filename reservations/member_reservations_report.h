#pragma once
// The printed list of one member's reservations: his own booking lines (never a client group's
// nor a day visitor's), latest first, each with its resource, the real start and end of its
// session, the other player of a whole-court session and the second-player marker; over them
// the member and his inscription. The lines come from one statement, whatever their number.
#include "core/ui/table_report.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <QVariantList>
#include <vector>

namespace vd {

class TData;

inline constexpr int kCapSecondPlayer = 725;  // the second player's column and marker
inline constexpr int kCapSessionStarted = 696;
inline constexpr int kCapSessionFinished = 745;

struct MemberReservationsOptions {
    bool futureOnly = false;     // only lines after `now`: a later day, or today and a later start
    bool activeOnly = false;     // neither cancelled nor replaced
    bool confirmedOnly = false;  // confirmed and not a no-show
    // The inscription the header shows (the one the opener stands on); 0: the member's first
    // current inscription, if any.
    int inscription = 0;
};

struct MemberReservationLine {
    int id = 0;
    QDate resDate;
    QTime startTime;
    int status = 0;
    int extStatus = 0;
    QString resName;      // empty when the resource was deleted
    QString statusStr;    // the second-player marker
    QTime started, finished;  // of the line's session; invalid without one
    QString player2Name;  // the other line of a whole-court session
};

// The one statement of the lines and its values.
struct MemberReservationsStatement {
    QString sql;
    QVariantList params;
};
MemberReservationsStatement MemberReservationsQuery(int member, const MemberReservationsOptions& options, const QDateTime& now);

// The member's lines as the options choose them, latest first (day, then start). `now` stands
// for the database's present moment.
std::vector<MemberReservationLine> ReadMemberReservations(const TData& data, int member, const MemberReservationsOptions& options,
                                                          const QDateTime& now);

// The report: the title band (print date, the member's name, IDMethod, both phones, the
// inscription's type and dates) and one row a line.
TableReport BuildMemberReservationsReport(const TData& data, int member, const MemberReservationsOptions& options,
                                          const QDateTime& now);

}  // namespace vd
