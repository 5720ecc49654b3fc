/*
 * Carries the weekly reservations of an old inscription over to its renewal. Planning folds the
 * old dated rows into weekly slots, reads each slot's resource, tests whether it is still offered
 * in the new period and puts the open questions to the user. Writing then only follows the plan:
 * it hands each planned slot to the series booking hook and, unless the plan says otherwise, calls
 * the invoice hook. The answers travel in the plan, as the waiting list flag of a slot and the
 * invoice flag of the whole, so nobody is asked while the transaction is open.
 */
#include "memberships/contract_renewal.h"

#include "core/base/date_routines.h"
#include "core/base/person_names.h"
#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "memberships/memberships_hooks.h"
#include "resources/resource_schedule.h"
#include "resources/slot_routines.h"

#include <QLocale>
#include <algorithm>

namespace vd {

namespace {

// Takes a time column that arrives either as a time or as text such as "09:30:00". Null or
// unreadable text gives an invalid QTime, which the callers must test for before they calculate
// with it.
QTime timeOf(const QVariant& v) {
    if (v.isNull()) return {};
    const QTime t = v.toTime();
    if (t.isValid()) return t;
    return QTime::fromString(v.toString(), QStringLiteral("HH:mm:ss"));
}

QString dateText(const QDate& d) { return QLocale().toString(d, QLocale::ShortFormat); }

bool hasScheduleRow(const TData& data, int resId, int weekday, const QTime& t) {
    const std::vector<ScheduleRow> rows = ScheduleRowsOf(data, resId);
    return std::any_of(rows.begin(), rows.end(), [&](const ScheduleRow& r) {
        // Compares hour, minute and second only, so milliseconds in either value do not prevent a
        // match. A schedule row without a valid start never matches.
        return r.occurrence.weekday == weekday && r.occurrence.start.isValid() && r.occurrence.start.hour() == t.hour() &&
               r.occurrence.start.minute() == t.minute() && r.occurrence.start.second() == t.second();
    });
}

// "IDMethod: full name" of the member, as the question names him.
QString memberText(const TData& data, int memberNumber) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT IDMethod, Name, Interjection, Lastname FROM Members WHERE Number = ?"),
                          {memberNumber});
    // A member who is not found is named by his number alone, so the question can still be put.
    if (!q.next()) return QString::number(memberNumber);
    return q.value(0).toString() + QStringLiteral(": ") +
           GetFullName(q.value(1).toString(), q.value(2).toString(), q.value(3).toString());
}

}  // namespace

// Turns dated rows into weekly slots. Rows of resource 5 on two successive Mondays at 10:00 both
// become (5, 0, 10:00), and the second is dropped. The waiting list flag is still false on every
// slot here, so the comparison rests on resource, weekday and start.
std::vector<ContractSlot> ContractWeeklySlots(const TData& data, int inscriptionId) {
    // The rows whose resource still exists, in the order of the table's key.
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT C.ResID, C.ResDate, C.StartTime FROM ContractReserv C "
                                         "JOIN Resourses R ON R.ID = C.ResID WHERE C.InscrID = ? "
                                         "ORDER BY C.GroupID, C.ResDate, C.StartTime"),
                          {inscriptionId});
    std::vector<ContractSlot> out;
    while (q.next()) {
        const QDate date = q.value(1).toDate();
        const QTime start = timeOf(q.value(2));
        // A row without a usable date or start has no place in a week and is passed over.
        if (!date.isValid() || !start.isValid()) continue;
        const ContractSlot slot{q.value(0).toInt(), WeekdayIndex(date), start};
        if (std::find(out.begin(), out.end(), slot) == out.end()) out.push_back(slot);
    }
    return out;
}

std::optional<SlotResource> ReadSlotResourceForRenewal(const TData& data, int resId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT R.ID, R.Name, R.IsActivity, R.StartTime, R.EndTime, R.StartDate, R.EndDate, R.madeFrom, "
                                         "G.ID, G.Tick FROM Resourses R LEFT JOIN BookGroupNames G ON G.ID = R.IDBook WHERE R.ID = ?"),
                          {resId});
    if (!q.next()) return std::nullopt;
    SlotResource r;
    r.id = q.value(0).toInt();
    r.name = q.value(1).toString();
    r.isActivity = q.value(2).toBool();
    r.startTime = timeOf(q.value(3));
    r.endTime = timeOf(q.value(4));
    r.startDate = q.value(5).toDate();
    r.endDate = q.value(6).toDate();
    r.madeFrom = q.value(7).toInt();
    // The group is joined with LEFT JOIN, so a resource without one is still read; the null group
    // ID is what tells that it is missing.
    r.groupFound = !q.value(8).isNull();
    r.tickSeconds = TickSecondsOf(q.value(9));
    return r;
}

// Works in whole seconds since midnight. With a first start of 09:00 (32400) and a slot length of
// 2700, 10:30 (37800) lies 5400 further, remainder 0, and is on the grid; 10:00 (36000) lies 3600
// further, remainder 900, and is not.
bool IsOnSlotGrid(const QTime& first, const QTime& last, int tickSeconds, const QTime& t) {
    if (!first.isValid() || !t.isValid()) return false;
    const int f = first.msecsSinceStartOfDay() / 1000;
    const int target = t.msecsSinceStartOfDay() / 1000;
    // Tested before the slot length and the end, because the first start counts even when those
    // are unset.
    if (target == f) return true;
    // Without a slot length there is no second start; with one the walk ends within the day.
    if (tickSeconds <= 0 || !last.isValid()) return false;
    const int l = last.msecsSinceStartOfDay() / 1000;
    // The lower bound is needed as well as the remainder: a time exactly one slot before the first
    // start would also leave remainder 0. The end itself still counts as a start.
    if (target < f || target > l) return false;
    return (target - f) % tickSeconds == 0;
}

bool PeriodsOverlap(const QDate& aStart, const QDate& aEnd, const QDate& bStart, const QDate& bEnd) {
    // A period with a missing end or start meets nothing; it is not taken as open-ended.
    if (!aStart.isValid() || !aEnd.isValid() || !bStart.isValid() || !bEnd.isValid()) return false;
    // A period ending on the day the other begins does meet it, as they share that day.
    return aStart <= bEnd && bStart <= aEnd;
}

int SlotStillOffered(const TData& data, const SlotResource& res, const QDate& from, const QDate& to, int weekday, const QTime& t) {
    // The period plays no part for a bookable resource; its group and the grid decide alone.
    if (!res.isActivity) return res.groupFound && IsOnSlotGrid(res.startTime, res.endTime, res.tickSeconds, t) ? res.id : 0;
    if (!PeriodsOverlap(res.startDate, res.endDate, from, to)) {
        // An activity of a past period: the copy it was made from decides whether it still runs.
        if (res.madeFrom <= 0) return 0;
        const std::optional<SlotResource> source = ReadSlotResourceForRenewal(data, res.madeFrom);
        // Looks one step back only: the source's own madeFrom is not followed.
        if (!source || !PeriodsOverlap(source->startDate, source->endDate, from, to)) return 0;
    }
    // The schedule searched and the number returned are those of the resource itself, even when
    // the period of its source decided above.
    return hasScheduleRow(data, res.id, weekday, t) ? res.id : 0;
}

ContractRenewalPlan PlanContractRenewal(const TData& data, int oldInscriptionId, int memberNumber, const QDate& from, const QDate& to,
                                        const ContractRenewalAsk& ask) {
    ContractRenewalPlan plan;
    plan.from = from;
    plan.to = to;
    for (const ContractSlot& slot : ContractWeeklySlots(data, oldInscriptionId)) {
        const std::optional<SlotResource> res = ReadSlotResourceForRenewal(data, slot.resId);
        // The slots were read with existing resources only, so this covers one that disappeared
        // since; it is passed over without a question.
        if (!res) continue;
        const int offered = SlotStillOffered(data, *res, from, to, slot.weekday, slot.start);
        if (offered > 0) {
            ContractSlot planned{offered, slot.weekday, slot.start};
            // The series' own question, asked here while nothing is held rather than inside the
            // renewal's transaction; No hook or no answer: No.
            const MembershipsHooks* hooks = data.hooks().find<MembershipsHooks>();
            if (hooks && hooks->contractSeriesNotPossible && ask) {
                MembershipsHooks::ContractSeries series;
                series.memberNumber = memberNumber;
                series.resId = offered;
                series.weekday = slot.weekday;
                series.start = slot.start;
                series.from = from;
                series.to = to;
                // A result above 0 means that some dates cannot be booked. A No only leaves the
                // flag false; the slot is planned either way.
                if (hooks->contractSeriesNotPossible(data, series) > 0) planned.waitingList = ask(kMsgRenewalSeriesWaitingList, {});
            }
            plan.weekly.push_back(planned);
            continue;
        }
        // The order of these five texts is fixed by the placeholders of message 372. The weekday
        // captions run from 248 for index 0 to 254 for index 6.
        const QStringList args{res->name + QLatin1Char(' ') + dateText(res->startDate) + QLatin1Char('-') + dateText(res->endDate),
                               GetCaption(248 + slot.weekday), slot.start.toString(QStringLiteral("hh:mm")),
                               memberText(data, memberNumber), dateText(from) + QLatin1Char('-') + dateText(to)};
        // After a Yes this slot is left out and the next one is looked at; after a No the slots
        // planned so far remain in the plan.
        if (!(ask && ask(kMsgContractSlotNotOffered, args))) {
            // No: the slots after this one stay unbooked and the inscription is not invoiced.
            plan.invoice = false;
            break;
        }
    }
    return plan;
}

// Opens no transaction of its own, so the caller must hold one for a throw halfway to undo the
// series already booked. The period is taken from the parameters, not from the plan, so they must
// be the dates the plan was made for.
int WriteContractRenewal(TData& data, const ContractRenewalPlan& plan, int newInscriptionId, int memberNumber, const QDate& from,
                         const QDate& to, const QDate& today) {
    const MembershipsHooks& hooks = data.hooks().get<MembershipsHooks>();
    int lines = 0;
    // Checked before the first slot, so a missing hook stops the renewal before anything is
    // booked. A plan without slots does not need the hook.
    if (!plan.weekly.empty() && !hooks.bookContractSeries)
        throw DbError(QStringLiteral("the series booking is not installed: contract slots cannot be booked again"));
    for (const ContractSlot& slot : plan.weekly) {
        MembershipsHooks::ContractSeries series;
        series.inscriptionId = newInscriptionId;
        series.memberNumber = memberNumber;
        series.resId = slot.resId;
        series.weekday = slot.weekday;
        series.start = slot.start;
        series.from = from;
        series.to = to;
        series.today = today;
        series.waitingList = slot.waitingList;
        lines += hooks.bookContractSeries(data, series);
    }
    if (plan.invoice) {
        if (!hooks.invoiceRenewedInscription)
            throw DbError(QStringLiteral("the invoices are not installed: the renewed contract cannot be invoiced"));
        hooks.invoiceRenewedInscription(data, memberNumber, newInscriptionId, today);
    }
    return lines;
}

}  // namespace vd
