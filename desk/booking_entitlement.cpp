/*
 * Decides which inscription entitles a client to book a group on a day, and renews an expiring one
 * on request. The single and the batch search read the client's data in different ways and hand it
 * to searchWith, which filters the candidates and tests them by ascending ID. The answer is an
 * inscription ID, negative for a free booking and 0 for none, with a refusal reason or a renewable
 * ID beside it. Searching only reads; the renewal repeats the check under a lock before it writes.
 * The relinking at the end runs search and renewal over reserved lines.
 */
#include "desk/booking_entitlement.h"

#include "core/base/date_routines.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "resources/booking_lines.h"
#include "memberships/entitlement.h"
#include "desk/visits.h"
#include "memberships/inscription_records.h"
#include "memberships/inscription_renewal.h"
#include "memberships/inscriptions.h"

#include <algorithm>
#include <QSet>
#include <QHash>
#include <map>
#include <functional>
#include <cstdlib>
#include <optional>
#include <vector>

namespace vd {

namespace {

// Stands in for an empty MaxVisits, so such an inscription stops being a candidate at 3000 visits
// done.
constexpr int kNoLimit = 3000;

// Both dates must be set, and both ends count. With an EndDate of 31 March and 5 BonusDays the
// last valid day is 5 April.
bool validOn(const InscriptionRecord& r, const QDate& date) {
    return r.StartDate.isValid() && r.EndDate.isValid() && r.StartDate <= date && date <= r.EndDate.addDays(r.BonusDays);
}

bool openStatus(const InscriptionRecord& r) { return r.Status != 2 && r.Status != 3; }

int count(const TData& data, const QString& sql, const QVariantList& params) {
    return scalar(data.database(), sql, params).toInt();
}

// An empty field means no limit of that kind. A stored 0 is a limit and refuses the first booking,
// since the tests compare count >= limit.
struct GroupLink {
    std::optional<int> visits, perMonth, perWeek, perDay;
};

std::optional<int> optionalInt(const QVariant& v) { return v.isNull() ? std::nullopt : std::optional<int>(v.toInt()); }

// The type's right to book the group with its limits; none when the type is deleted or has no
// right to the group.
std::optional<GroupLink> groupLinkOf(const TData& data, int typeId, int bookGroupId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT l.Visits, l.VisitsPerMonth, l.VisitsPerWeek, l.VisitsPerDay FROM InscrTypeReserv l "
                                         "JOIN InscrTypes t ON t.ID = l.ID WHERE l.ID = ? AND l.ResID = ? "
                                         "AND COALESCE(t.Deleted, false) = false"),
                          {typeId, bookGroupId});
    if (!q.next()) return std::nullopt;
    return GroupLink{optionalInt(q.value(0)), optionalInt(q.value(1)), optionalInt(q.value(2)), optionalInt(q.value(3))};
}

// With an allowance one more is let through, because the visit counted at check-in stands for this
// booking. At a limit of 10, a count of 10 passes with the allowance; without it 9 is the highest
// that passes.
bool below(int counted, int limit, bool allowance) { return allowance ? counted <= limit : counted < limit; }

// Bookings of the member in the group between two days, of any inscription (only of one with
// CountOnlyInscrActivities).
int groupBookings(const TData& data, int clientId, int bookGroupId, const QDate& from, const QDate& to) {
    // COALESCE makes an empty Status compare as 0; a bare NULL would fail both comparisons and the
    // booking would drop out of the count. Both days are included.
    QString sql = QStringLiteral("SELECT COUNT(R.ID) FROM ReservDetails R JOIN Resourses Re ON Re.ID = R.ResID "
                                 "WHERE R.CliNum = ? AND COALESCE(R.Status, 0) <> ? AND COALESCE(R.Status, 0) <> ? "
                                 "AND Re.IDBook = ? AND R.resDate >= ? AND R.resDate <= ?");
    if (ws().CountOnlyInscrActivities) sql += QStringLiteral(" AND R.SubscrID > 0");
    return count(data, sql, {clientId, srCANCELED, srREPLACED, bookGroupId, from, to});
}

// Tests the group's limits from the whole inscription down to the day and stops at the first one
// reached. The Visits limit counts what is booked on this inscription, while the month, week and
// day limits count the member's bookings in the group across inscriptions. c.ID must be set. The
// reason is written only on some refusals and never cleared here.
bool groupLinkLimitsAllow(const TData& data, int clientId, int bookGroupId, const InscriptionRecord& c, const QDate& date,
                          int& reason) {
    // The record's SubscrID is the inscription type, whereas SubscrID in ReservDetails, used in
    // the queries below, is the ID of the inscription itself.
    const std::optional<GroupLink> link = groupLinkOf(data, c.SubscrID, bookGroupId);
    if (!link) return false;
    if (link->visits) {
        QString sql = QStringLiteral("SELECT COUNT(R.ID) FROM ReservDetails R JOIN Resourses Re ON Re.ID = R.ResID "
                                     "WHERE R.CliNum = ? AND COALESCE(R.Status, 0) <> ? AND COALESCE(R.Status, 0) <> ? "
                                     "AND R.SubscrID = ? AND Re.IDBook = ?");
        if (ws().CountOnlyInscrActivities) sql += QStringLiteral(" AND R.SubscrID > 0");
        // Reaching the limit by bookings refuses without a reason; only the visit counter read
        // next gives one.
        if (count(data, sql, {clientId, srCANCELED, srREPLACED, *c.ID, bookGroupId}) >= *link->visits) return false;
        // The activity's own visit counter on this inscription.
        const QVariant done = scalar(data.database(), QStringLiteral("SELECT VisitsDone FROM ActVisits WHERE InscrID = ? AND ActID = ?"),
                                     {*c.ID, bookGroupId});
        if (done.isValid() && done.toInt() >= *link->visits) {
            reason = kRefusalActivityVisitsUsedUp;
            return false;
        }
    }
    // The month runs from its first day to the day before the next month's first: for 15 February
    // 2024 that is 1 to 29 February.
    const QDate firstOfMonth(date.year(), date.month(), 1);
    if (link->perMonth && groupBookings(data, clientId, bookGroupId, firstOfMonth, firstOfMonth.addMonths(1).addDays(-1)) >= *link->perMonth) {
        reason = kRefusalMonthlyLimit;
        return false;
    }
    const QDate week = StartOfWeek(date);
    if (link->perWeek && groupBookings(data, clientId, bookGroupId, week, week.addDays(6)) >= *link->perWeek) {
        reason = kRefusalWeeklyLimit;
        return false;
    }
    // The daily limit refuses without a reason of its own.
    if (link->perDay && groupBookings(data, clientId, bookGroupId, date, date) >= *link->perDay) return false;
    return true;
}

// The ISO year is compared as well, since week numbers repeat every year and the ISO year can
// differ from the calendar year. 30 December 2024 and 2 January 2025 are both in week 1 of 2025
// and match. An invalid date matches nothing.
bool sameIsoWeek(const QDate& a, const QDate& b) {
    int ya = 0, yb = 0;
    return a.isValid() && b.isValid() && a.weekNumber(&ya) == b.weekNumber(&yb) && ya == yb;
}

// Runs the inscription's own limits first, then those of the group, the weekly counter and last
// the schedule; every test must pass. The first test looks at inscriptions whose visits are
// exactly used up: the allowance saves them only if LastVisit is not before today, because
// otherwise the check-in was counted elsewhere.
bool candidateAllows(const TData& data, int clientId, int bookGroupId, const InscriptionRecord& c, const QDate& date,
                     const QTime& startTime, bool allowance, const QDate& today, int& reason) {
    // The visit counted at today's check-in covers a used-up inscription only when it was counted on it.
    if (allowance && c.MaxVisits && *c.MaxVisits == c.VisitsDone && c.LastVisit.isValid() && c.LastVisit < today) return false;
    // Counts bookings in the week of the booking date, not the current week, and in whatever group
    // they were made.
    if (c.MaxVisitsPerWeek) {
        const QDate week = StartOfWeek(date);
        const int booked = count(data,
                                 QStringLiteral("SELECT COUNT(ID) FROM ReservDetails WHERE CliNum = ? AND COALESCE(Status, 0) <> ? "
                                                "AND COALESCE(Status, 0) <> ? AND SubscrID = ? AND resDate >= ? AND resDate <= ?"),
                                 {clientId, srCANCELED, srREPLACED, *c.ID, week, week.addDays(6)});
        if (!below(booked, *c.MaxVisitsPerWeek, allowance)) return false;
    }
    // No date condition here: past and future bookings on the inscription both count towards
    // MaxVisits.
    if (c.MaxVisits) {
        const int booked = count(data,
                                 QStringLiteral("SELECT COUNT(ID) FROM ReservDetails WHERE CliNum = ? AND COALESCE(Status, 0) <> ? "
                                                "AND COALESCE(Status, 0) <> ? AND SubscrID = ?"),
                                 {clientId, srCANCELED, srREPLACED, *c.ID});
        if (!below(booked, *c.MaxVisits, allowance)) return false;
    }
    if (!groupLinkLimitsAllow(data, clientId, bookGroupId, c, date, reason)) return false;
    // The inscription's own weekly counter holds only for the ISO week (of its year) it was kept in.
    if (c.MaxVisitsPerWeek && c.WeekNr == date.weekNumber() && sameIsoWeek(c.LastVisit, date) &&
        !below(c.VisitsLastWeek, *c.MaxVisitsPerWeek, allowance))
        return false;
    return IsInsideInscriptionSchedule(data, *c.ID, date, startTime);
}

// The member's own auto-renewing inscription of the group that is valid today but ends before
// the booking date, with visits left and no stop before the date; 0 when there is none.
int renewableAmong(const TData& data, const std::vector<InscriptionRecord>& own, int bookGroupId, const QDate& date, const QDate& today) {
    // The first match in the order of the given rows wins.
    for (const InscriptionRecord& r : own) {
        if (!r.ID || !r.Restart || r.Restarted || !openStatus(r) || !r.EndDate.isValid()) continue;
        const QDate end = r.EndDate.addDays(r.BonusDays);
        // Bonus days are part of the end. If it falls on 31 March, a booking for 5 April made on
        // 20 March qualifies; one for 25 March needs no renewal, and on 1 April it is too late to
        // renew.
        if (!(date > end && today <= end)) continue;
        if (r.VisitsDone >= r.MaxVisits.value_or(kNoLimit)) continue;
        // A stop on the booking date itself does not exclude the inscription, only an earlier one.
        if (r.StopDate.isValid() && r.StopDate < date) continue;
        // groupLinkOf also turns down a deleted type, so an inscription of such a type is not
        // offered for renewal.
        if (!groupLinkOf(data, r.SubscrID, bookGroupId)) continue;
        return *r.ID;
    }
    return 0;
}

// Reads the inscriptions afresh, which lets the renewal decide on the rows as they are once it
// holds the lock.
int renewableForBooking(const TData& data, int clientId, int bookGroupId, const QDate& date, const QDate& today) {
    return renewableAmong(data, readClientInscriptions(data, clientId), bookGroupId, date, today);
}

// What the search reads of the client, read before it: alone or with other clients at once.
struct ClientSearchReads {
    // When this is set both callers leave the two lists empty, as the search returns before it
    // looks at them.
    bool stopped = false;                    // a stop period covers the booking date
    std::vector<InscriptionRecord> own;      // his inscriptions
    std::vector<InscriptionRecord> company;  // his company's (none when he has no company)
    std::function<bool(int typeId)> linked;  // the inscription type may book the group
    std::function<bool()> subscrRes;         // the group books without limits
};

EntitlementAnswer searchWith(const TData& data, int clientId, int bookGroupId, int inscriptionId, const QDate& date,
                             const QTime& startTime, const QDateTime& now, const ClientSearchReads& in);

}  // namespace

namespace {
// Works on what the caller has read, but still queries the recent visit, the booking counts and
// the free-booking exclusion itself. An inscriptionId above 0 restricts the search to that
// inscription. Renewal is looked for only among the client's own inscriptions, not his company's.
EntitlementAnswer searchWith(const TData& data, int clientId, int bookGroupId, int inscriptionId, const QDate& date,
                             const QTime& startTime, const QDateTime& now, const ClientSearchReads& in) {
    const WorkstationSettings& s = ws();
    const QDate today = now.date();
    // Midnight counts as no time given, just like an invalid time.
    const bool timed = startTime.isValid() && startTime != QTime(0, 0);
    EntitlementAnswer answer;
    // 1. A visit counted at today's check-in within SubtractFromFitness hours covers this booking.
    bool allowance = false;
    if (date == today && s.SubtractFromFitness > 0) {
        if (const std::optional<VisitRecord> running = FindRecentVisit(data, clientId, 0, now)) {
            // Without a start time or a check-in time the value is -1, and -1 / 60 is 0 in integer
            // division, so the visit covers the booking. With SubtractFromFitness at 2 and a
            // check-in at 10:00, a start at 11:59 gives 119 / 60 = 1 and is covered; 12:00 gives 2
            // and is not.
            const int minutes = timed && running->Checkin.isValid() ? running->Checkin.secsTo(startTime) / 60 : -1;
            allowance = minutes / 60 < s.SubtractFromFitness;
        }
    }
    // 2. A stop period on the booking date entitles to nothing.
    if (in.stopped) return answer;
    // 3, 4. The candidates: own and company inscriptions linked to the group, valid on the date.
    std::vector<InscriptionRecord> rows = in.own;
    rows.insert(rows.end(), in.company.begin(), in.company.end());
    std::vector<InscriptionRecord> candidates;
    for (const InscriptionRecord& r : rows) {
        if (!r.ID || (inscriptionId > 0 && *r.ID != inscriptionId) || !openStatus(r) || !validOn(r, date)) continue;
        // Takes the visit counted at check-in back out, so an inscription with 10 of 10 visits
        // done is compared as 9 and stays a candidate. candidateAllows then checks whether that
        // visit was its own.
        const int done = allowance ? r.VisitsDone - 1 : r.VisitsDone;
        if (done >= r.MaxVisits.value_or(kNoLimit)) continue;
        if (!in.linked(r.SubscrID)) continue;
        candidates.push_back(r);
    }
    // The ID alone sets the order, so a company inscription 25 is tried before the client's own
    // 40. The filter above has dropped rows without an ID, which the comparison relies on.
    std::sort(candidates.begin(), candidates.end(), [](const InscriptionRecord& a, const InscriptionRecord& b) { return *a.ID < *b.ID; });

    // Points into candidates, which must not change from here on. When every candidate is refused
    // it stays on the last one tried, and the free booking below can still use it.
    const InscriptionRecord* standing = nullptr;  // the candidate the search ended on
    if (!candidates.empty()) {
        // 5. A group without limits takes the first candidate.
        if (in.subscrRes()) {
            // None of the tests in candidateAllows apply here, neither the limits nor the
            // schedule.
            standing = &candidates.front();
            answer.inscriptionId = *standing->ID;
        } else {
            // 6, 7. The first candidate that passes every test.
            for (const InscriptionRecord& c : candidates) {
                standing = &c;
                // A reason set by an earlier candidate remains when a later one passes, so
                // inscriptionId and not the reason tells whether the booking is entitled.
                if (candidateAllows(data, clientId, bookGroupId, c, date, startTime, allowance, today, answer.refusalReason)) {
                    answer.inscriptionId = *c.ID;
                    break;
                }
            }
        }
    }
    // 8. A free booking in the minutes around the start of today's slot.
    if (timed && date == today && s.FreeBookkeeping && standing) {
        const QDateTime start(today, startTime);
        // Both ends belong to the window. For a slot at 18:00 with 15 minutes before and 10 after,
        // it runs from 17:45 to 18:10.
        const bool inWindow = now >= start.addSecs(-qint64(s.FreeBookkeepBefore) * 60) && now <= start.addSecs(qint64(s.FreeBookkeepAfter) * 60);
        const QVariant excluded =
            scalar(data.database(), QStringLiteral("SELECT ExcludeFreeBooking FROM BookGroupNames WHERE ID = ?"), {bookGroupId});
        // The minus sign marks the booking as free and replaces even a positive answer: standing
        // on inscription 812 gives -812. A group without a row is not excluded.
        if (inWindow && !(excluded.isValid() && excluded.toBool())) answer.inscriptionId = -*standing->ID;
    }
    // The renewal a booking without a time or on another day may make.
    if ((!timed || date != today) && answer.inscriptionId == 0)
        answer.renewableId = renewableAmong(data, in.own, bookGroupId, date, today);
    return answer;
}

// Returns a function so that the query runs only if a candidate exists. It holds a reference to
// data and must not outlive it.
std::function<bool()> subscrResOf(const TData& data, int bookGroupId) {
    return [&data, bookGroupId] {
        const QVariant v = scalar(data.database(), QStringLiteral("SELECT SubscrRes FROM BookGroupNames WHERE ID = ?"), {bookGroupId});
        return v.isValid() && v.toBool();
    };
}
}  // namespace

// Reads for one client, asking for the type's link to the group once per inscription that gets
// that far.
EntitlementAnswer SearchInscriptionForBooking(const TData& data, int clientId, int bookGroupId, int inscriptionId,
                                              const QDate& date, const QTime& startTime, const QDateTime& now) {
    ClientSearchReads in;
    in.stopped = IsInStopPeriod(data, clientId, date);
    if (!in.stopped) {
        in.own = readClientInscriptions(data, clientId);
        // A company that is the client himself is skipped, or his inscriptions would be listed
        // twice.
        if (const int company = companyClientOf(data, clientId); company != 0 && company != clientId)
            in.company = readClientInscriptions(data, company);
    }
    in.linked = [&data, bookGroupId](int typeId) {
        return scalar(data.database(), QStringLiteral("SELECT ID FROM InscrTypeReserv WHERE ID = ? AND ResID = ?"), {typeId, bookGroupId})
            .isValid();
    };
    in.subscrRes = subscrResOf(data, bookGroupId);
    return searchWith(data, clientId, bookGroupId, inscriptionId, date, startTime, now, in);
}

// Reads stop periods, companies, inscriptions and linked types for all clients up front, then runs
// the same search for each. The counts behind the limits are still queried per candidate. Stopped
// clients are left out of the reads but get an entry in the result, with no inscription.
std::map<int, BookingEntitlement> FindEntitlementsWithVIPStudent(const TData& data, const std::vector<int>& clientIds, int bookGroupId,
                                                                 const QDate& date, const QTime& startTime, const QDateTime& now) {
    std::map<int, BookingEntitlement> out;
    if (clientIds.empty()) return out;
    const QSet<int> stopped = ClientsInStopPeriod(data, clientIds, date);
    std::vector<int> searched;
    for (const int id : clientIds)
        if (!stopped.contains(id)) searched.push_back(id);
    const QHash<int, int> companies = companyClientsOf(data, searched);
    std::vector<int> owners = searched;
    // value() gives 0 for a client who has no company in the map.
    for (const int id : searched)
        if (const int c = companies.value(id); c != 0 && c != id) owners.push_back(c);
    // Members can share a company, and a company can itself be in the list, so duplicates are
    // removed before reading. Clients 7 and 9 of company 3 give 7, 9, 3, 3 and end as 3, 7, 9.
    // unique needs the sort first.
    std::sort(owners.begin(), owners.end());
    owners.erase(std::unique(owners.begin(), owners.end()), owners.end());
    const std::map<int, std::vector<InscriptionRecord>> rows = readClientsInscriptions(data, owners);
    // The types that may book the group, read once.
    QSet<int> linkedTypes;
    {
        QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT ID FROM InscrTypeReserv WHERE ResID = ?"), {bookGroupId});
        while (q.next()) linkedTypes.insert(q.value(0).toInt());
    }
    // Filled at the first call and kept for the remaining clients, as the group is the same for
    // all.
    std::optional<bool> subscrRes;
    const std::function<bool()> readSubscrRes = subscrResOf(data, bookGroupId);
    ClientSearchReads in;
    in.linked = [&linkedTypes](int typeId) { return linkedTypes.contains(typeId); };
    in.subscrRes = [&] {
        if (!subscrRes) subscrRes = readSubscrRes();
        return *subscrRes;
    };
    for (const int id : clientIds) {
        in.stopped = stopped.contains(id);
        // The struct is reused from client to client; without clearing, a client with no rows
        // would be searched with the previous one's inscriptions.
        in.own.clear();
        in.company.clear();
        if (!in.stopped) {
            if (const auto r = rows.find(id); r != rows.end()) in.own = r->second;
            if (const int c = companies.value(id); c != 0 && c != id)
                if (const auto r = rows.find(c); r != rows.end()) in.company = r->second;
        }
        const EntitlementAnswer a = searchWith(data, id, bookGroupId, 0, date, startTime, now, in);
        BookingEntitlement e = EntitlementOn(data, a.inscriptionId);
        e.refusalReason = a.refusalReason;
        e.renewableId = a.renewableId;
        // emplace keeps the first entry when a client is listed twice.
        out.emplace(id, e);
    }
    return out;
}

// Takes the lock first and only then repeats the search, since a check made before it could be
// outdated by the time of the write. If the row is gone or the search now names another
// inscription, it returns 0 and renews nothing.
int RenewInscriptionForBooking(TData& data, int renewableId, int bookGroupId, const QDate& date, const QDate& today) {
    if (renewableId <= 0) return 0;
    Transaction tx(data.database());
    // Another desk may have renewed it since the search: only a row still to renew is renewed.
    const std::optional<InscriptionRecord> r = lockInscriptionForChange(data, renewableId);
    if (!r || renewableForBooking(data, r->ClientID, bookGroupId, date, today) != renewableId) {
        tx.commit();  // nothing written
        return 0;
    }
    const int renewed = RenewInscriptionUntil(data, renewableId, date, ws(), standardRenewalHooks(data, ws()),
                                              RenewalEnvironmentOf(data), today);
    tx.commit();
    return renewed;
}

// Drops the reason and the renewable ID: a client whose inscription could be renewed gets 0 here.
int FindInscriptionForBooking(const TData& data, int clientId, int bookGroupId, int inscriptionId, const QDate& date,
                              const QTime& startTime, const QDateTime& now) {
    return SearchInscriptionForBooking(data, clientId, bookGroupId, inscriptionId, date, startTime, now).inscriptionId;
}

int FindInscriptionForBookingWritten(TData& data, int clientId, int bookGroupId, int inscriptionId, const QDate& date,
                                     const QTime& startTime, const QDateTime& now) {
    const EntitlementAnswer a = SearchInscriptionForBooking(data, clientId, bookGroupId, inscriptionId, date, startTime, now);
    // A free booking is negative and so counts as found; renewal is tried only when the answer is
    // 0.
    if (a.inscriptionId != 0 || a.renewableId == 0) return a.inscriptionId;
    return RenewInscriptionForBooking(data, a.renewableId, bookGroupId, date, now.date());
}

// Adds the type's flags to a search answer. The sign is kept in the result, but the lookup uses
// the absolute value, since a free booking carries the negated ID. For 0 there is no query and the
// flags keep their defaults.
BookingEntitlement EntitlementOn(const TData& data, int inscriptionId) {
    BookingEntitlement e;
    e.inscriptionId = inscriptionId;
    if (inscriptionId == 0) return e;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT t.VIP, t.Student FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID WHERE i.ID = ?"),
                          {std::abs(inscriptionId)});
    // A type that is gone gives no flags; the inscription still entitles.
    if (q.next()) {
        e.vip = q.value(0).toBool();
        e.student = q.value(1).toBool();
    }
    return e;
}

BookingEntitlement FindEntitlementWithVIPStudent(const TData& data, int clientId, int bookGroupId, const QDate& date,
                                                 const QTime& startTime, const QDateTime& now) {
    const EntitlementAnswer a = SearchInscriptionForBooking(data, clientId, bookGroupId, 0, date, startTime, now);
    BookingEntitlement e = EntitlementOn(data, a.inscriptionId);
    e.refusalReason = a.refusalReason;
    e.renewableId = a.renewableId;
    return e;
}

// Expects a positive ID: unlike EntitlementOn, it does not strip the minus sign of a free booking.
bool IsInscriptionStudent(const TData& data, int inscriptionId) {
    const QVariant v = scalar(data.database(),
                              QStringLiteral("SELECT t.Student FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID WHERE i.ID = ?"),
                              {inscriptionId});
    return v.isValid() && v.toBool();
}

// The claim and the relinking share one transaction, so a run stopped by progress does not keep
// its claim. The result is -1 both when the run was already claimed and when it was stopped; 0
// means it ran and linked nothing.
int LinkReservationsToInscriptions(TData& data, const std::function<bool(int percent)>& progress, const QDateTime& now) {
    Transaction tx(data.database());
    if (!ClaimReservationRelinkRun(data)) {
        tx.commit();  // done before, or by the workstation that claimed it first
        return -1;
    }
    const int linked = RelinkReservedLines(data, progress, now);
    if (linked < 0) return -1;  // stopped: the guard rolls it all back
    tx.commit();
    return linked;
}

// Looks up an inscription for each reserved line from today on and links it, renewing where that
// is needed. All lines stand or fall together. With no lines, progress is never called and the
// result is 0.
int RelinkReservedLines(TData& data, const std::function<bool(int percent)>& progress, const QDateTime& now) {
    Transaction tx(data.database());
    // Lines whose resource is gone have no booking group and stay as they are.
    struct Line {
        int id, member, group;
        QDate day;
    };
    // The lines are read completely before the loop starts, so the links and renewals written
    // there cannot affect the running query. In ID order, a renewal made for one line is already
    // visible to the search for the next.
    std::vector<Line> lines;
    {
        QSqlQuery q = execSql(data.database(),
                              QStringLiteral("SELECT R.ID, R.CliNum, Re.IDBook, R.resDate FROM ReservDetails R "
                                             "JOIN Resourses Re ON Re.ID = R.ResID "
                                             "WHERE R.resDate >= ? AND R.CliType = 0 AND R.Status = ? AND R.CliNum > 0 ORDER BY R.ID"),
                              {now.date(), srRESERVED});
        while (q.next()) lines.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toDate()});
    }
    int linked = 0;
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const Line& l = lines[i];
        // A free-booking answer needs a time, which these lookups never give.
        const int ins = FindInscriptionForBookingWritten(data, l.member, l.group, 0, l.day, QTime(), now);
        if (ins > 0 && LinkReservedLineToInscription(data, l.id, ins)) ++linked;
        // Called after each line, linked or not. Of 200 lines the third reports 300 / 200 = 1
        // percent, and the last reports 100.
        if (progress && !progress(int((i + 1) * 100 / lines.size()))) return -1;  // stopped: the guard rolls it all back
    }
    tx.commit();
    return linked;
}

}  // namespace vd
