#include "desk/checkin_status.h"

#include "core/base/shared_codes.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/dues_at_entry.h"
#include "desk/gate_activity.h"
#include "ledger/client_numbers.h"
#include "memberships/entitlement.h"
#include "memberships/inscription_validity.h"
#include "memberships/stop_periods.h"

#include <algorithm>
#include <optional>
#include <vector>

namespace vd {

namespace {

// One inscription the main gate may admit on, with its visit counters.
struct Candidate {
    int id = 0;
    int clientId = 0;
    int visitsDone = 0;
    std::optional<int> maxVisits;
    int weekNr = 0;
    int visitsLastWeek = 0;
    std::optional<int> maxPerWeek;
    int lastMonth = 0;
    int visitsPerMonth = 0;
    std::optional<int> maxPerMonth;
    QDate lastVisit;
    bool withoutMembership = false;
};

std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

bool sameIsoWeek(const QDate& a, const QDate& b) {
    int ya = 0, yb = 0;
    return a.isValid() && b.isValid() && a.weekNumber(&ya) == b.weekNumber(&yb) && ya == yb;
}

// The counters describe the current week or month only when the last counted visit lies in it;
// a number of a week or month of another year is stale.
bool weekCounterCurrent(const Candidate& c, const QDate& today) {
    return c.weekNr == today.weekNumber() && sameIsoWeek(c.lastVisit, today);
}
bool monthCounterCurrent(const Candidate& c, const QDate& today) {
    return c.lastMonth == today.month() && c.lastVisit.isValid() && c.lastVisit.year() == today.year() &&
           c.lastVisit.month() == today.month();
}

// The inscriptions of the member and, when his ClubID names a company, of the company: these
// count only while the club has companies at all, which the same statement tests.
std::vector<Candidate> selectCandidates(const TData& data, int clientId, int clubId, const QString& barcode,
                                        const QDate& today) {
    QString sql = QStringLiteral(
                      "SELECT i.ID, i.ClientID, i.WeekNr, i.VisitsLastWeek, i.MaxVisitsPerWeek, i.LastMonth, "
                      "i.VisitsperMonth, i.MaxVisitsperMonth, i.LastVisit, COALESCE(t.WithoutMShip, false), "
                      "COALESCE(i.VisitsDone, 0), i.MaxVisits "
                      "FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID "
                      "WHERE %1 AND t.FitnAct = true AND %2")
                      .arg(clubId > 0 ? QStringLiteral("(i.ClientID = ? OR (i.ClientID = ? AND EXISTS (SELECT 1 FROM Companies)))")
                                      : QStringLiteral("i.ClientID = ?"),
                           inscriptionValidOnSql(data.dialect(), QStringLiteral("i.")));
    QVariantList params{clientId};
    if (clubId > 0) params << CompanyClientNumber(clubId);
    params << today << today << today;
    if (!barcode.isEmpty()) {
        sql += QStringLiteral(" AND i.BarCode = ?");
        params << barcode;
    }
    sql += QStringLiteral(" ORDER BY COALESCE(i.MaxVisits, 3000), i.ID");
    QSqlQuery q = execSql(data.database(), sql, params);
    std::vector<Candidate> rows;
    while (q.next()) {
        Candidate c;
        c.id = q.value(0).toInt();
        c.clientId = q.value(1).toInt();
        c.weekNr = q.value(2).toInt();
        c.visitsLastWeek = q.value(3).toInt();
        c.maxPerWeek = optionalInt(q.value(4));
        c.lastMonth = q.value(5).toInt();
        c.visitsPerMonth = q.value(6).toInt();
        c.maxPerMonth = optionalInt(q.value(7));
        c.lastVisit = q.value(8).toDate();
        c.withoutMembership = q.value(9).toBool();
        c.visitsDone = q.value(10).toInt();
        c.maxVisits = optionalInt(q.value(11));
        rows.push_back(c);
    }
    return rows;
}

// The weekly schedule of the member: nothing restricts him when he has no rows, or when one of the
// inscriptions that admit him has none (that one is chosen); otherwise a row of today must hold
// `now`, and the choice stays.
int scheduleTest(const TData& data, int clientId, const std::vector<Candidate>& rows, const std::vector<bool>& admits,
                 const QDateTime& now, std::size_t& chosen) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT DISTINCT SubscrID FROM inscrDetails WHERE ClientID = ?"), {clientId});
    std::vector<int> scheduled;
    while (q.next()) scheduled.push_back(q.value(0).toInt());
    if (scheduled.empty()) return checkin::Admitted;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (admits[i] && std::find(scheduled.begin(), scheduled.end(), rows[i].id) == scheduled.end()) {
            chosen = i;
            return checkin::Admitted;
        }
    }
    const bool inside = scalar(data.database(),
                               data.dialect().limit(QStringLiteral("SELECT 1 FROM inscrDetails WHERE ClientID = ? AND WeekDay = ? "
                                                                   "AND StartTime <= ? AND EndTime >= ?"),
                                                    1),
                               {clientId, now.date().dayOfWeek(), now.time(), now.time()})
                            .isValid();
    return inside ? checkin::Admitted : checkin::OutsideSchedule;
}

// The end of a pass in either direction: a stop that waits for this check-in ends, then the
// stop periods (entry only) and the overdue dues. The stop periods are read once; only after a
// stop was ended are they read again.
int stopsAndDues(TData& data, int clientId, bool checkout, const QDate& today) {
    const StopPeriodsOnDay stops = StopPeriodsOn(data, clientId, today);
    bool stopped = stops.coversDay;
    if (stops.endsAtCheckin && EndStopPeriodAtCheckin(data, clientId, today)) stopped = IsInStopPeriod(data, clientId, today);
    if (!checkout && stopped) return checkin::InStopPeriod;
    return HasOverdueDues(data, clientId, checkout, today);
}

}  // namespace

bool IsSecondaryIPTurngate(const TData& data) {
    const int gate = ws().IPTurngateIn;
    if (gate >= 0) return false;
    QSqlQuery q = execSql(data.database(), data.dialect().limit(QStringLiteral("SELECT MainGate FROM TCPIPRelay WHERE IDAct = ?"), 1),
                          {gate});
    return q.next() && !q.value(0).isNull() && !q.value(0).toBool();
}

bool IsSecondaryGate(const TData& data) {
    if (IsSecondaryIPTurngate(data)) return true;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Maingate FROM PointsOfSales WHERE Pos = ?"), {ws().Pos});
    return q.next() && !q.value(0).toBool();
}

int CountFutureBookingsThisWeek(const TData& data, int memberNumber, int inscriptionId, const QDate& today) {
    const QDate sunday = today.addDays(7 - today.dayOfWeek());
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE CliNum = ? AND SubscrID = ? "
                                 "AND resDate > ? AND resDate <= ? AND COALESCE(Status, 0) <> ? AND COALESCE(Status, 0) <> ? "
                                 "AND COALESCE(ExtStatus, 0) = ?"),
                  {memberNumber, inscriptionId, today, sunday, srCANCELED, srREPLACED, vsNOTCONFIRMED})
        .toInt();
}

CheckinStatus GetCheckinStatus(TData& data, int clientId, const QString& barcode, bool checkout, const QDateTime& now) {
    const QDate today = now.date();
    CheckinStatus out;
    if (checkout) {
        out.code = stopsAndDues(data, clientId, true, today);
        return out;
    }

    // 1. A blocking message that applies here, then a booking of the moment, which admits at once.
    // The member's row is read once: his block flag and the company his ClubID names.
    bool blocked = false;
    int clubId = 0;
    {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT BlockMess, ClubID FROM Members WHERE Number = ?"), {clientId});
        if (q.next()) {
            blocked = q.value(0).toBool();
            clubId = q.value(1).toInt();
        }
    }
    if (blocked && IsBlockMessageForEntrance(data, clientId)) {
        out.code = checkin::Blocked;
        return out;
    }
    if (const int booking = FindBookingOfTheMoment(data, clientId, now); booking < 0) {
        out.code = booking;
        out.bookingLineId = -booking;
        return out;
    }

    // 2, 3. A secondary gate admits into the activity time slot running behind it: again on his
    // line of a OneVisit activity he went in on lately, else booked into the slot on the spot.
    if (IsSecondaryGate(data)) {
        if (const int again = GateActivityReentry(data, clientId, now); again < 0) {
            out.code = again;
        } else {
            out.code = AdmitAtGateActivity(data, clientId, now, &out.bookingWritten);
        }
        if (out.code < 0) out.bookingLineId = -out.code;
        return out;
    }

    // 4 - 6. Membership, company and the inscription to admit on.
    const WorkstationSettings& s = ws();
    const bool membershipRequired = s.Usemembership && s.ValidWithMship && !HasValidMembership(data, clientId, today);
    const std::vector<Candidate> rows = selectCandidates(data, clientId, clubId, barcode, today);
    if (rows.empty()) {
        out.code = checkin::NoValidInscription;
        return out;
    }
    if (membershipRequired &&
        std::none_of(rows.begin(), rows.end(), [](const Candidate& c) { return c.withoutMembership; })) {
        out.code = checkin::MembershipRequired;
        return out;
    }
    // An inscription admits when it passes both its weekly and its monthly limit; the visit counts
    // on one that admits. Coming in again on the day of the visit that reached a limit passes it.
    std::vector<bool> weekPasses(rows.size()), admits(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const Candidate& c = rows[i];
        weekPasses[i] = !c.maxPerWeek || !weekCounterCurrent(c, today) ||
                        (c.visitsLastWeek == *c.maxPerWeek && c.lastVisit == today) ||
                        c.visitsLastWeek + CountFutureBookingsThisWeek(data, clientId, c.id, today) < *c.maxPerWeek;
        const bool monthPasses = !c.maxPerMonth || !monthCounterCurrent(c, today) || c.visitsPerMonth < *c.maxPerMonth ||
                                 (c.visitsPerMonth == *c.maxPerMonth && c.lastVisit == today);
        admits[i] = weekPasses[i] && monthPasses;
    }
    if (std::none_of(weekPasses.begin(), weekPasses.end(), [](bool b) { return b; })) {
        out.code = checkin::WeekLimitReached;
        return out;
    }
    // Among those that admit, one that still has a visit of each limit left comes first: one that
    // admits only by a limit used today takes no new visit.
    const auto hasVisitLeft = [&](const Candidate& c) {
        return (!c.maxVisits || c.visitsDone < *c.maxVisits) &&
               (!c.maxPerWeek || !weekCounterCurrent(c, today) || c.visitsLastWeek < *c.maxPerWeek) &&
               (!c.maxPerMonth || !monthCounterCurrent(c, today) || c.visitsPerMonth < *c.maxPerMonth);
    };
    std::size_t chosen = rows.size();
    for (std::size_t i = 0; i < rows.size() && chosen == rows.size(); ++i)
        if (admits[i] && hasVisitLeft(rows[i])) chosen = i;
    for (std::size_t i = 0; i < rows.size() && chosen == rows.size(); ++i)
        if (admits[i]) chosen = i;
    if (chosen == rows.size()) {
        out.code = checkin::MonthLimitReached;
        return out;
    }

    // 7. The weekly schedule (it may move the choice to another inscription that admits).
    if (const int code = scheduleTest(data, clientId, rows, admits, now, chosen); code != checkin::Admitted) {
        out.code = code;
        return out;
    }

    // 8 - 10. Stop periods and dues.
    out.code = stopsAndDues(data, clientId, false, today);
    if (out.code == checkin::Admitted) {
        out.inscriptionId = rows[chosen].id;
        out.inscriptionClientId = rows[chosen].clientId;
    }
    return out;
}

}  // namespace vd
