#include "memberships/payment_row_dating.h"

#include "core/base/date_routines.h"
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/login.h"
#include "ledger/monthly_payments.h"
#include "memberships/inscriptions.h"
#include "memberships/payment_schedule.h"

#include <algorithm>
#include <map>
#include <set>

namespace vd {

namespace {
// Inscriptions read and dated per round: a fixed set of statements each.
constexpr size_t kChunk = 2000;

bool above(Money m) { return m > Money::fromRaw(10); }  // above 0.001

QDate firstOfMonthOnOrAfter(const QDate& d) { return d.day() == 1 ? d : QDate(d.year(), d.month(), 1).addMonths(1); }
QDate lastOfMonth(const QDate& d) { return QDate(d.year(), d.month(), d.daysInMonth()); }

// The schedule writes period rows only while their share of the price is not zero to the cent.
bool periodRowsWritten(const InscriptionRecord& ins, const InscriptionTypeRecord& type) {
    const int periods = SchedulePeriodCount(type);
    const Money month1 = ins.Month1.value_or(Money());
    const Money price = type.Season > 0 ? ins.PriceInclVat : ins.PriceInclVat - month1;
    const Money p = RoundToCents(price.toDouble() / periods);
    const Money q = RoundToCents(ins.AmountInclVat1.toDouble() / periods);
    return !RoundToCents(p + q).isZero();
}

std::map<int, InscriptionTypeRecord> readTypes(const TData& data) {
    std::map<int, InscriptionTypeRecord> types;
    for (const QVariantMap& row : selectRows(data, QStringLiteral("InscrTypes"), QString(), {})) {
        const InscriptionTypeRecord t = readInscriptionType(row);
        if (t.ID) types.emplace(*t.ID, t);
    }
    return types;
}

std::map<int, InscriptionRecord> readInscriptions(const TData& data, const std::vector<int>& ids) {
    std::map<int, InscriptionRecord> out;
    for (const QVariantMap& row : selectRows(data, QStringLiteral("Inscriptions"),
                                             QStringLiteral("ID IN (SELECT n FROM %1 l)").arg(data.dialect().numberList()),
                                             {Dialect::numberListValue(ids)})) {
        const InscriptionRecord r = readInscription(row);
        if (r.ID) out.emplace(*r.ID, r);
    }
    return out;
}

std::vector<int> firstMonthInscriptions(const TData& data) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT i.ID FROM Inscriptions i JOIN InscrTypes t ON t.ID = i.SubscrID "
                                         "WHERE t.Month1 = ? ORDER BY i.ID"),
                          {true});
    std::vector<int> out;
    while (q.next()) out.push_back(q.value(0).toInt());
    return out;
}

struct RenewedInscription {
    int id = 0;
    int typeId = 0;
    QDate end;
};

// The renewed inscriptions of the clients, by client.
std::map<int, std::vector<RenewedInscription>> renewedInscriptionsOf(const TData& data, const std::set<int>& clients) {
    std::map<int, std::vector<RenewedInscription>> out;
    if (clients.empty()) return out;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, ClientID, SubscrID, EndDate FROM Inscriptions WHERE Restarted = ? AND "
                                         "ClientID IN (SELECT n FROM %1 l)")
                              .arg(data.dialect().numberList()),
                          {true, Dialect::numberListValue(std::vector<int>(clients.begin(), clients.end()))});
    while (q.next()) out[q.value(1).toInt()].push_back({q.value(0).toInt(), q.value(2).toInt(), q.value(3).toDate()});
    return out;
}
}  // namespace

std::optional<QDate> scheduledDueDate(const InscriptionRecord& ins, const InscriptionTypeRecord& type, int rowNo) {
    const Money month1 = ins.Month1.value_or(Money());
    const bool firstMonth = above(month1);
    if (rowNo < 0) return std::nullopt;
    if (rowNo == 0) {
        // The two advance payments and the first month share the first row of place 0.
        const bool written = !RoundToCents(ins.AdvancedPayment).isZero() || !RoundToCents(ins.AdvancedPayment1).isZero() ||
                             (firstMonth && !RoundToCents(month1).isZero());
        if (!written || !ins.StartPayDate.isValid()) return std::nullopt;
        return ins.StartPayDate;
    }
    if (rowNo > SchedulePeriodCount(type) || !periodRowsWritten(ins, type)) return std::nullopt;
    const int pp = type.PaymentPeriod;
    const int k = firstMonth && pp == 1 ? rowNo : rowNo - 1;
    std::optional<QDate> due;
    if (ins.Type < 3 && ins.StartPayDate.isValid()) due = AddMonths(ins.StartPayDate, pp * k);
    if (firstMonth && pp > 1 && ins.StartDate.isValid()) due = AddMonths(firstOfMonthOnOrAfter(ins.StartDate), pp * k);
    return due;
}

std::optional<CalendarAlignment> calendarAlignment(const InscriptionRecord& ins) {
    const QDate& start = ins.StartDate;
    if (!start.isValid() || start.day() == 1) return std::nullopt;
    if (start.day() >= 26) return CalendarAlignment{QDate(start.year(), start.month(), 1).addMonths(1), monthEndOf(ins.EndDate)};
    if (!ins.EndDate.isValid()) return CalendarAlignment{QDate(start.year(), start.month(), 1), QDate()};
    const QDate after = ins.EndDate.addDays(1);
    const QDate end = std::max(lastOfMonth(start), QDate(after.year(), after.month(), 1).addDays(-1));
    return CalendarAlignment{QDate(start.year(), start.month(), 1), end};
}

QDate monthEndOf(const QDate& end) {
    if (!end.isValid() || end == lastOfMonth(end)) return end;
    if (end.day() < 10) return QDate(end.year(), end.month(), 1).addDays(-1);
    return lastOfMonth(end);
}

std::optional<QDate> alignedDueDate(const InscriptionRecord& ins, const InscriptionTypeRecord& type, int rowNo) {
    if (rowNo < 1 || rowNo > SchedulePeriodCount(type) || ins.Type >= 3 || !ins.StartPayDate.isValid()) return std::nullopt;
    if (!periodRowsWritten(ins, type)) return std::nullopt;
    return AddMonths(ins.StartPayDate, type.PaymentPeriod * (rowNo - 1));
}

namespace {

void dateUndatedRows(TData& data, const std::map<int, InscriptionTypeRecord>& types, PaymentRowDatingRun& run) {
    const std::vector<int> ids = inscriptionsWithUndatedInstalments(data);
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const std::vector<int> chunk(ids.begin() + long(from), ids.begin() + long(std::min(ids.size(), from + kChunk)));
        const std::map<int, InscriptionRecord> inscriptions = readInscriptions(data, chunk);
        std::vector<std::pair<int, QDate>> dates;
        int lastIns = 0, lastPlace = -1;
        for (const UndatedInstalment& row : readUndatedInstalments(data, chunk)) {
            // The first row of each place takes the place's date; a second one is not the schedule's.
            if (row.OrderNoSubscrID == lastIns && row.PeriodVisit == lastPlace) continue;
            lastIns = row.OrderNoSubscrID;
            lastPlace = row.PeriodVisit;
            const auto ins = inscriptions.find(row.OrderNoSubscrID);
            if (ins == inscriptions.end()) continue;
            const auto type = types.find(ins->second.SubscrID);
            if (type == types.end()) continue;
            if (const std::optional<QDate> due = scheduledDueDate(ins->second, type->second, row.PeriodVisit))
                dates.emplace_back(row.ID, *due);
        }
        run.dated += DateUndatedInstalments(data, dates);
    }
}

// Inscriptions of first-month types move to calendar months: those whose first row is a period
// row (or that have none), and those whose first row is the first month or an advance only when
// they follow on from exactly one renewed inscription of the client and type that ended from 4
// days before to 1 day after their start. Their first two rows of place 0 go (a booked, paid or
// invoiced one stays) and their period rows fall due from the pay start.
void alignToCalendarMonths(TData& data, const std::map<int, InscriptionTypeRecord>& types, PaymentRowDatingRun& run) {
    const std::vector<int> ids = firstMonthInscriptions(data);
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const std::vector<int> chunk(ids.begin() + long(from), ids.begin() + long(std::min(ids.size(), from + kChunk)));
        const std::map<int, InscriptionRecord> inscriptions = readInscriptions(data, chunk);
        std::map<int, std::vector<InstalmentPlace>> rowsOf;
        for (const InstalmentPlace& row : readInstalmentPlaces(data, chunk)) rowsOf[row.OrderNoSubscrID].push_back(row);

        std::set<int> clients;
        for (const auto& [id, ins] : inscriptions) {
            const auto rows = rowsOf.find(id);
            if (calendarAlignment(ins) && rows != rowsOf.end() && rows->second.front().PeriodVisit == 0) clients.insert(ins.ClientID);
        }
        std::map<int, std::vector<RenewedInscription>> renewed = renewedInscriptionsOf(data, clients);
        std::map<int, QDate> newEnds;  // ends moved in this chunk, which later inscriptions of it see
        const auto isRenewalOfPrevious = [&](const InscriptionRecord& ins) {
            int matches = 0;
            for (const RenewedInscription& prev : renewed[ins.ClientID]) {
                if (prev.typeId != ins.SubscrID || prev.id >= *ins.ID) continue;
                const auto moved = newEnds.find(prev.id);
                const QDate end = moved != newEnds.end() ? moved->second : prev.end;
                if (end.isValid() && end >= ins.StartDate.addDays(-4) && end <= ins.StartDate.addDays(1)) ++matches;
            }
            return matches == 1;
        };

        std::vector<std::pair<int, QDate>> starts, ends, dues;
        std::vector<int> removals;
        for (const int id : chunk) {
            const auto found = inscriptions.find(id);
            if (found == inscriptions.end()) continue;
            const InscriptionRecord& ins = found->second;
            const std::optional<CalendarAlignment> aligned = calendarAlignment(ins);
            if (!aligned) continue;
            const auto rows = rowsOf.find(id);
            const bool hasRows = rows != rowsOf.end();
            if (hasRows && rows->second.front().PeriodVisit == 0 && !isRenewalOfPrevious(ins)) continue;
            ++run.aligned;
            starts.emplace_back(id, aligned->start);
            if (aligned->end.isValid() && aligned->end != ins.EndDate) {
                ends.emplace_back(id, aligned->end);
                newEnds[id] = aligned->end;
            }
            const auto type = types.find(ins.SubscrID);
            if (!hasRows || type == types.end()) continue;
            int placeZero = 0, lastPlace = -1;
            for (const InstalmentPlace& row : rows->second) {
                if (row.PeriodVisit == 0) {
                    // The two advance payments each take the first row of place 0.
                    if (placeZero++ < 2 && row.open) removals.push_back(row.ID);
                    continue;
                }
                if (row.PeriodVisit == lastPlace) continue;
                lastPlace = row.PeriodVisit;
                if (!row.open) continue;
                if (const std::optional<QDate> due = alignedDueDate(ins, type->second, row.PeriodVisit)) dues.emplace_back(row.ID, *due);
            }
        }
        setInscriptionDates(data, "StartDate", starts);
        setInscriptionDates(data, "EndDate", ends);
        run.removed += RemoveOpenInstalments(data, removals);
        run.redated += RedateOpenInstalments(data, dues);
    }
}

}  // namespace

PaymentRowDatingRun RunPaymentRowDating(TData& data, int firstPaymentDay) {
    PaymentRowDatingRun run;
    Transaction tx(data.database());
    if (!ClaimPaymentRowDatingRun(data)) {
        tx.commit();
        return run;
    }
    run = DatePaymentRowsClaimed(data, firstPaymentDay);
    tx.commit();
    return run;
}

PaymentRowDatingRun DatePaymentRowsClaimed(TData& data, int firstPaymentDay) {
    PaymentRowDatingRun run;
    Transaction tx(data.database());
    run.ran = true;
    const std::map<int, InscriptionTypeRecord> types = readTypes(data);
    dateUndatedRows(data, types, run);
    if (firstPaymentDay == 1) alignToCalendarMonths(data, types, run);
    tx.commit();
    return run;
}

PaymentRowDatingRun RunPaymentRowDating(TData& data) { return RunPaymentRowDating(data, ws().MPDay1); }

}  // namespace vd
