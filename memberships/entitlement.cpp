/*
 * Decides whether a member or company is entitled on a day, and finds the member's booking nearest
 * to the moment, by SELECTs with positional parameters whose values must follow the order of the
 * marks. A member's company inscriptions are stored under a client number of their own, which
 * companyClientOf derives, so most entitlement tests look under two numbers. The booking searches
 * turn the clock and the workstation settings into a start-time window and share the SQL pieces
 * below. MemberValidityOf and CompanyValidityOf combine the single tests into one caption and
 * level.
 */
#include "memberships/entitlement.h"

#include "core/db/data_module.h"
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/settings/workstation_settings.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"
#include "ledger/client_numbers.h"

#include <QRegularExpression>
#include <algorithm>
#include <utility>
#include <QStringList>

namespace vd {

namespace {

// Dates and status of the validity rule alone (visits not asked), two '?' taking the day.
QString runningOnSql(const Dialect& d, const QString& p) {
    // `p` is the table alias with its dot, or empty for a statement without alias. The end moves
    // by the bonus days, and an empty status counts as 0, so it runs.
    return QStringLiteral("%1StartDate <= ? AND ? <= %2 AND COALESCE(%1Status, 0) <> 2 AND COALESCE(%1Status, 0) <> 3")
        .arg(p, d.addDays(p + QStringLiteral("EndDate"), QStringLiteral("COALESCE(%1BonusDays, 0)").arg(p)));
}

// The callers select the constant 1, so a hit gives a valid value whatever the row's columns hold,
// and an invalid one means no row.
bool exists(const TData& data, const QString& sql, const QVariantList& params) {
    return scalar(data.database(), data.dialect().limit(sql, 1), params).isValid();
}

// A start-time window of today around `now`, kept inside the day: a start before midnight is
// midnight, an end past it is `lateEnd`.
struct Window {
    // Both ends belong to the window; the statements compare with >= and <=.
    QTime from, to;
};
// At 00:05 with 15 minutes back the window starts at 00:00, and at 23:50 with 30 minutes ahead it
// ends at `lateEnd`. Without the clamp the bare times would wrap to 23:50 and 00:20, and a window
// whose end lies before its start matches nothing.
Window windowAround(const QDateTime& now, int secondsBack, int secondsAhead, const QTime& lateEnd) {
    const QDateTime from = now.addSecs(-secondsBack);
    const QDateTime to = now.addSecs(secondsAhead);
    return {from.date() < now.date() ? QTime(0, 0) : from.time(), to.date() > now.date() ? lateEnd : to.time()};
}

// Takes client, date, window start and window end, in this order; values for conditions appended
// by a caller come after them. The join drops lines whose resource is gone and offers `r` to those
// conditions.
const QString kBookingOfToday = QStringLiteral(
    "SELECT rd.ID FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID "
    "WHERE rd.CliType = 0 AND rd.CliNum = ? AND rd.resDate = ? AND rd.StartTime >= ? AND rd.StartTime <= ? ");
// Statuses 2 and 6 are the cancelled and replaced lines. COALESCE keeps lines with an empty
// status, which a plain <> would lose.
const QString kNotCancelled = QStringLiteral("AND COALESCE(rd.Status, 0) <> 2 AND COALESCE(rd.Status, 0) <> 6 ");

int minusId(const QVariant& id) { return id.isValid() ? -id.toInt() : 0; }

}  // namespace

// Both ends count as covered. A period with an empty DateUntil does not match here, even when it
// waits for the check-in; HasActiveStopPeriod catches that one.
bool IsInStopPeriod(const TData& data, int clientNumber, const QDate& day) {
    return exists(data, QStringLiteral("SELECT 1 FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? AND DateUntil >= ?"),
                  {clientNumber, day, day});
}

namespace {
// "?, ?, ..." for the values, in order.
QString marksFor(const std::vector<int>& values, QVariantList& params) {
    // The values are appended to `params`, so the caller adds the values of later marks only after
    // this call. An empty list gives an empty text, and since IN () is not valid SQL, callers
    // return or skip before that.
    QStringList marks;
    for (const int v : values) params << v, marks << QStringLiteral("?");
    return marks.join(QStringLiteral(", "));
}
}  // namespace

QSet<int> ClientsInStopPeriod(const TData& data, const std::vector<int>& clientNumbers, const QDate& day) {
    QSet<int> out;
    if (clientNumbers.empty()) return out;
    QVariantList params;
    const QString in = marksFor(clientNumbers, params);
    params << day << day;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT DISTINCT ClientNo FROM StopPeriods WHERE ClientNo IN (%1) AND DateFrom <= ? AND DateUntil >= ?").arg(in),
                          params);
    while (q.next()) out.insert(q.value(0).toInt());
    return out;
}

// For a period that ends at check-in DateUntil is not looked at: it stays active past that date
// until its row changes.
bool HasActiveStopPeriod(const TData& data, int memberNumber, const QDate& day) {
    return exists(data,
                  QStringLiteral("SELECT 1 FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? "
                                 "AND (OnCheckin = true OR DateUntil >= ?)"),
                  {memberNumber, day, day});
}

bool HasStopPeriodEndingAtCheckin(const TData& data, int memberNumber, const QDate& day) {
    return exists(data, QStringLiteral("SELECT 1 FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? AND OnCheckin = true"),
                  {memberNumber, day});
}

StopPeriodsOnDay StopPeriodsOn(const TData& data, int memberNumber, const QDate& day) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT DateUntil, OnCheckin FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ?"),
                          {memberNumber, day});
    // The flags are gathered over all rows, and one row may set both. Either flag set means the
    // same as HasActiveStopPeriod for that day.
    StopPeriodsOnDay out;
    while (q.next()) {
        const QDate until = storedDate(q.value(0));
        if (until.isValid() && until >= day) out.coversDay = true;
        if (q.value(1).toBool()) out.endsAtCheckin = true;
    }
    return out;
}

// A member of club 12 gets 1000012. An unknown member or an empty ClubID reads as 0 and ends the
// test before the companies are asked. Only the presence of some company row is tested, not that
// of this very company.
int companyClientOf(const TData& data, int memberNumber) {
    const int clubId = scalar(data.database(), QStringLiteral("SELECT ClubID FROM Members WHERE Number = ?"), {memberNumber}).toInt();
    if (clubId <= 0 || !exists(data, QStringLiteral("SELECT 1 FROM Companies"), {})) return 0;
    return CompanyClientNumber(clubId);
}

QHash<int, int> companyClientsOf(const TData& data, const std::vector<int>& memberNumbers) {
    QHash<int, int> out;
    if (memberNumbers.empty()) return out;
    QVariantList params;
    const QString in = marksFor(memberNumbers, params);
    QHash<int, int> clubs;
    // Whether the club has companies at all, with the rows.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT Number, ClubID, CASE WHEN EXISTS (SELECT 1 FROM Companies) THEN 1 ELSE 0 END FROM Members "
                                         "WHERE Number IN (%1)")
                              .arg(in),
                          params);
    bool companies = false;
    while (q.next()) {
        clubs.insert(q.value(0).toInt(), q.value(1).toInt());
        companies = q.value(2).toInt() == 1;
    }
    // Walks the numbers asked for, not the rows found, so every number gets an entry; one without
    // a Members row gets 0.
    for (const int n : memberNumbers) {
        const int clubId = clubs.value(n, 0);
        out.insert(n, clubId > 0 && companies ? CompanyClientNumber(clubId) : 0);
    }
    return out;
}

// The last visit still counts as valid: with MaxVisits 10, a membership with 10 visits done passes
// and one with 11 does not.
bool HasValidMembership(const TData& data, int clientNumber, const QDate& day) {
    return exists(data,
                  QStringLiteral("SELECT 1 FROM MemberShips WHERE ClientID = ? AND StartDate <= ? AND EndDate >= ? "
                                 "AND COALESCE(VisitsDone, 0) <= COALESCE(MaxVisits, 3000)"),
                  {clientNumber, day, day});
}

bool IsClientEntitledToday(const TData& data, int clientNumber, bool strict, const QDate& day) {
    if (clientNumber == 0) return false;
    const QSqlDatabase db = data.database();
    // The membership is looked up only when the call is strict and both settings ask for it. When
    // true, only an inscription whose type has WithoutMShip set can still entitle the client.
    const bool membershipNeeded =
        strict && ws().Usemembership && ws().ValidWithMship && !HasValidMembership(data, clientNumber, day);

    const int company = companyClientOf(data, clientNumber);
    const int companyClient = company != 0 ? company : clientNumber;  // no company: the client twice

    // The left join keeps an inscription whose type is gone; it then counts as one that needs a
    // membership. The validity condition takes the day three times, hence the three values at the
    // end of the parameters.
    const QString sql = QStringLiteral(
                            "SELECT i.ID, COALESCE(t.WithoutMShip, false) FROM Inscriptions i "
                            "LEFT JOIN InscrTypes t ON t.ID = i.SubscrID "
                            "WHERE (i.ClientID = ? OR i.ClientID = ?) AND COALESCE(i.Type, 0) <> 4 AND %1 "
                            "ORDER BY i.ClientID, i.SubscrID, i.ID")
                            .arg(inscriptionValidOnSql(data.dialect(), QStringLiteral("i.")));
    QSqlQuery q = execSql(db, sql, {clientNumber, companyClient, day, day, day});
    bool found = false;
    while (q.next()) {
        if (!membershipNeeded || q.value(1).toBool()) {
            found = true;
            break;
        }
    }
    if (!found) return false;
    // Only the client's own stop periods are asked, also when the entitlement comes from his
    // company.
    return !strict || !IsInStopPeriod(data, clientNumber, day);
}

// Must give the same answer as IsClientEntitledToday without strict, so a change to the rule there
// belongs in both branches here. Up to 2000 numbers go in parts of 500; from 2001 on the tables
// are read whole. Client 0 is never entitled, and duplicates collapse in the set.
QSet<int> ClientsEntitledOn(const TData& data, const std::vector<int>& memberNumbers, const QDate& day) {
    QSet<int> out;
    constexpr size_t kChunk = 500;
    // For many members the club's valid inscriptions and company links are read whole, once.
    if (memberNumbers.size() > 4 * kChunk) {
        const QSqlDatabase db = data.database();
        QSet<int> valid;
        {
            QSqlQuery q = execSql(db,
                                  QStringLiteral("SELECT DISTINCT ClientID FROM Inscriptions WHERE COALESCE(Type, 0) <> 4 AND %1")
                                      .arg(inscriptionValidOnSql(data.dialect())),
                                  {day, day, day});
            while (q.next()) valid.insert(q.value(0).toInt());
        }
        // Stays empty when there are no companies, so a leftover ClubID entitles nobody, as in
        // companyClientOf.
        QHash<int, int> companyOf;
        if (exists(data, QStringLiteral("SELECT 1 FROM Companies"), {})) {
            QSqlQuery q = execSql(db, QStringLiteral("SELECT Number, ClubID FROM Members WHERE ClubID > ?"), {0});
            while (q.next()) companyOf.insert(q.value(0).toInt(), CompanyClientNumber(q.value(1).toInt()));
        }
        // companyOf is asked with contains first, because `valid` covers all clients here and
        // would hold 0 for an inscription with an empty ClientID; a default of 0 could then match
        // it.
        for (const int n : memberNumbers)
            if (n != 0 && (valid.contains(n) || (companyOf.contains(n) && valid.contains(companyOf.value(n))))) out.insert(n);
        return out;
    }
    for (size_t from = 0; from < memberNumbers.size(); from += kChunk) {
        const std::vector<int> part(memberNumbers.begin() + qsizetype(from),
                                    memberNumbers.begin() + qsizetype(std::min(memberNumbers.size(), from + kChunk)));
        const QHash<int, int> companies = companyClientsOf(data, part);
        std::vector<int> clients;
        // Members of one company share its client number, which is asked only once. A part of 500
        // members gives at most 1000 marks plus the three days.
        QSet<int> asked;
        for (const int n : part) {
            if (n == 0) continue;
            for (const int c : {n, companies.value(n, 0)})
                if (c != 0 && !asked.contains(c)) asked.insert(c), clients.push_back(c);
        }
        // A part made up of zeros leaves nothing to ask.
        if (clients.empty()) continue;
        QVariantList params;
        const QString in = marksFor(clients, params);
        params << day << day << day;
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT DISTINCT ClientID FROM Inscriptions WHERE ClientID IN (%1) "
                                             "AND COALESCE(Type, 0) <> 4 AND %2")
                                  .arg(in, inscriptionValidOnSql(data.dialect())),
                              params);
        QSet<int> valid;
        while (q.next()) valid.insert(q.value(0).toInt());
        // A member without company looks up 0 here, which finds nothing since 0 was never among
        // the clients asked.
        for (const int n : part)
            if (n != 0 && (valid.contains(n) || valid.contains(companies.value(n, 0)))) out.insert(n);
    }
    return out;
}

bool IsCompanyOfClientEntitledToday(const TData& data, int clientNumber, const QDate& day) {
    if (clientNumber == 0) return false;
    const int company = companyClientOf(data, clientNumber);
    if (company == 0) return false;
    return exists(data,
                  QStringLiteral("SELECT 1 FROM Inscriptions WHERE ClientID = ? AND COALESCE(Type, 0) <> 4 AND %1")
                      .arg(inscriptionValidOnSql(data.dialect())),
                  {company, day, day, day});
}

// Looser than IsClientEntitledToday in that used-up visits and kind 4 still count, but it always
// asks the stop periods. runningOnSql takes the day twice, not three times.
bool HasValidInscriptionToday(const TData& data, int clientNumber, const QDate& day) {
    if (clientNumber == 0) return false;
    const int company = companyClientOf(data, clientNumber);
    const bool running = exists(
        data, QStringLiteral("SELECT 1 FROM Inscriptions WHERE (ClientID = ? OR ClientID = ?) AND %1").arg(runningOnSql(data.dialect(), {})),
        {clientNumber, company != 0 ? company : clientNumber, day, day});
    return running && !IsInStopPeriod(data, clientNumber, day);
}

// The company's inscriptions are not considered, and the inner join leaves out inscriptions whose
// type is gone.
bool HasValidVIPInscriptionToday(const TData& data, int clientNumber, const QDate& day) {
    if (clientNumber == 0) return false;
    const bool vip = exists(data,
                            QStringLiteral("SELECT 1 FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID "
                                           "WHERE i.ClientID = ? AND t.VIP = true AND %1")
                                .arg(inscriptionValidOnSql(data.dialect(), QStringLiteral("i."))),
                            {clientNumber, day, day, day});
    return vip && !IsInStopPeriod(data, clientNumber, day);
}

bool HasValidCompanyInscription(const TData& data, int companyNumber, const QDate& day) {
    if (companyNumber == 0) return false;
    return exists(data, QStringLiteral("SELECT 1 FROM Inscriptions WHERE ClientID = ? AND %1").arg(inscriptionValidOnSql(data.dialect())),
                  {CompanyClientNumber(companyNumber), day, day, day});
}

// True means that the message applies here, so a missing row or a blank list stands for every
// entrance.
bool IsBlockMessageForEntrance(const TData& data, int memberNumber) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT List FROM BlockMess WHERE PersNo = ?"), {memberNumber});
    if (!q.next()) return true;
    const QString list = q.value(0).toString();
    if (list.trimmed().isEmpty()) return true;
    const QString entrance = QString::number(ws().IPTurngateIn);
    // \r\n comes first so that it counts as one break. Whole trimmed lines are compared, so
    // entrance 3 is not found in a line "13".
    const QStringList lines = list.split(QRegularExpression(QStringLiteral("\r\n|\n|\r")));
    for (const QString& line : lines)
        if (line.trimmed() == entrance) return true;
    return false;
}

bool IsInsideInscriptionScheduleNow(const TData& data, int inscriptionId, const QDateTime& now) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT WeekDay, StartTime, EndTime FROM inscrDetails WHERE SubscrID = ?"),
                          {inscriptionId});
    // Set by rows of other weekdays too: an inscription with only a Monday row is refused on
    // Tuesday, while one without rows is let in at any time.
    bool any = false;
    const int weekday = now.date().dayOfWeek();
    const QTime t = now.time();
    while (q.next()) {
        any = true;
        // Qt counts Monday as 1 to Sunday as 7, and the stored WeekDay is compared on that scale.
        // A window from 18:00 to 19:00 lets in from 17:30 to 19:00, both included.
        if (q.value(0).toInt() != weekday) continue;
        const QTime start = q.value(1).toTime(), end = q.value(2).toTime();
        // The lead may reach back over midnight: a window from 00:10 opens at 00:00.
        const QTime lead = start.msecsSinceStartOfDay() >= 30 * 60 * 1000 ? start.addSecs(-30 * 60) : QTime(0, 0);
        if (lead <= t && t <= end) return true;
    }
    return !any;
}

// Only loads the stored rows; the rule itself is in InsideScheduleWindows, so stored and not yet
// stored schedules are judged alike.
bool IsInsideInscriptionSchedule(const TData& data, int inscriptionId, const QDate& date, const QTime& time) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT WeekDay, StartTime, EndTime FROM inscrDetails WHERE SubscrID = ?"),
                          {inscriptionId});
    std::vector<InscriptionWindow> windows;
    while (q.next()) {
        InscriptionWindow w;
        w.WeekDay = q.value(0).toInt();
        w.StartTime = q.value(1).toTime();
        w.EndTime = q.value(2).toTime();
        windows.push_back(w);
    }
    return InsideScheduleWindows(windows, date, time);
}

bool InsideScheduleWindows(const std::vector<InscriptionWindow>& windows, const QDate& date, const QTime& time) {
    // With no usable time, any window on that weekday is enough.
    const bool weekdayOnly = !time.isValid() || time.msecsSinceStartOfDay() == 0;
    for (const InscriptionWindow& w : windows) {
        if (w.WeekDay != date.dayOfWeek()) continue;
        if (weekdayOnly) return true;
        // A window from 18:00 opens at 17:59:30. QTime wraps at midnight, so taking 30 seconds
        // from 00:00:10 would give 23:59:40 and shut out the whole window; such a start opens at
        // 00:00 instead.
        const QTime lead = w.StartTime.msecsSinceStartOfDay() >= 30 * 1000 ? w.StartTime.addSecs(-30) : QTime(0, 0);
        if (lead <= time && time <= w.EndTime) return true;
    }
    // Reached when no window fitted: true only if there is no schedule at all.
    return windows.empty();
}

int FindBookingOfTheMoment(const TData& data, int clientNumber, const QDateTime& now) {
    const WorkstationSettings& s = ws();
    // The settings are in minutes. With ComeAfter 15 and ComeBefore 30, at 10:00 the starts from
    // 09:45 to 10:30 are searched.
    const Window w = windowAround(now, s.ComeAfter * 60, s.ComeBefore * 60, QTime(23, 59, 59));
    return minusId(scalar(data.database(),
                          data.dialect().limit(kBookingOfToday + kNotCancelled + QStringLiteral("ORDER BY rd.StartTime, rd.ID"), 1),
                          {clientNumber, now.date(), w.from, w.to}));
}

int FindUnconfirmedBookingOfTheMoment(const TData& data, int clientNumber, const QDateTime& now) {
    const WorkstationSettings& s = ws();
    // A positive ConfirmResHours replaces ComeBefore; 2 looks 7200 seconds ahead.
    const int ahead = s.ConfirmResHours > 0 ? s.ConfirmResHours * 3600 : s.ComeBefore * 60;
    const Window w = windowAround(now, s.ComeAfter * 60, ahead, QTime(23, 59, 0));
    // Method 2 is left out in either case. An empty method counts as 0 and takes part only with
    // ConfirmAllReserv.
    const QString methods = s.ConfirmAllReserv ? QStringLiteral("AND COALESCE(r.ConfirmMethod, 0) <> 2 ")
                                               : QStringLiteral("AND COALESCE(r.ConfirmMethod, 0) <> 2 AND COALESCE(r.ConfirmMethod, 0) <> 0 ");
    return minusId(scalar(data.database(),
                          data.dialect().limit(kBookingOfToday + kNotCancelled + QStringLiteral("AND COALESCE(rd.ExtStatus, 0) = 0 ") +
                                                   methods + QStringLiteral("ORDER BY rd.StartTime, rd.ID"),
                                               1),
                          {clientNumber, now.date(), w.from, w.to}));
}

int FindBookingWithinBookHours(const TData& data, int clientNumber, const QDateTime& now) {
    const WorkstationSettings& s = ws();
    const Window w = windowAround(now, s.ComeAfter * 60, s.NowBookHours * 3600, QTime(23, 59, 0));
    // Has its own SELECT without the join to the resources, so a line whose resource is gone is
    // found here, unlike in the searches built on kBookingOfToday.
    return minusId(scalar(data.database(),
                          data.dialect().limit(QStringLiteral("SELECT rd.ID FROM ReservDetails rd WHERE rd.CliType = 0 AND rd.CliNum = ? "
                                                              "AND rd.resDate = ? AND rd.StartTime >= ? AND rd.StartTime <= ? ") +
                                                   kNotCancelled + QStringLiteral("ORDER BY rd.StartTime, rd.ID"),
                                               1),
                          {clientNumber, now.date(), w.from, w.to}));
}

int FindRecentBookingOnResource(const TData& data, int clientNumber, int resourceId, const QDateTime& now) {
    // The window ends at `now`, so bookings still to start are left out. It does not reach into
    // yesterday: at 01:00 with 3 hours it begins at 00:00.
    const Window w = windowAround(now, ws().VisitDuration * 3600, 0, QTime(23, 59, 59));
    return minusId(scalar(data.database(),
                          data.dialect().limit(kBookingOfToday + QStringLiteral("AND r.ID = ? ORDER BY rd.StartTime, rd.ID"), 1),
                          {clientNumber, now.date(), w.from, w.to, resourceId}));
}

// The join makes a line whose resource is gone answer 0, like an unknown ID.
int FindBookingLineByID(const TData& data, int bookingLineId) {
    return minusId(scalar(data.database(),
                          QStringLiteral("SELECT rd.ID FROM ReservDetails rd JOIN Resourses r ON r.ID = rd.ResID WHERE rd.ID = ?"),
                          {bookingLineId}));
}

MemberValidity MemberValidityOf(const TData& data, int memberNumber, const QDate& day) {
    // Must come before the entitlement test, which is strict and also fails within a stop period;
    // the other way round a stopped member would show as 125.
    if (HasActiveStopPeriod(data, memberNumber, day)) return {1177, ValidityLevel::Stopped};
    if (!IsClientEntitledToday(data, memberNumber, true, day)) return {125, ValidityLevel::Invalid};
    const std::optional<int> current = HasValidInscription(data, memberNumber, day);
    // Without a current inscription from HasValidInscription the level stays Valid.
    const bool expiring = current && IsInscriptionExpiring(data, *current, day);
    return {14, expiring ? ValidityLevel::Expiring : ValidityLevel::Valid};
}

MemberValidity CompanyValidityOf(const TData& data, int companyNumber, const QDate& day) {
    const int client = CompanyClientNumber(companyNumber);
    // This test takes the company's number and converts it itself, while the inscription functions
    // beside it take the client number in `client`.
    if (HasValidCompanyInscription(data, companyNumber, day)) {
        const std::optional<int> current = HasValidInscription(data, client, day);
        const bool expiring = current && IsInscriptionExpiring(data, *current, day);
        return {14, expiring ? ValidityLevel::Expiring : ValidityLevel::Valid};
    }
    // Tells a company whose inscriptions have all lapsed (125) from one that has none (0). Company
    // 0 also ends with caption 0.
    if (companyNumber != 0 && HasInscriptions(data, client)) return {125, ValidityLevel::Invalid};
    return {0, ValidityLevel::Invalid};
}

}  // namespace vd
