#include "memberships/stop_periods.h"
#include "ledger/vat_split.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/dialect.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "ledger/monthly_payments.h"
#include "members/edit_access_log.h"
#include "memberships/inscription_page.h"
#include "memberships/inscription_renewal.h"
#include "memberships/inscription_validity.h"
#include "memberships/inscriptions.h"
#include "memberships/memberships_hooks.h"

#include "core/db/hook_registry.h"

#include <algorithm>
#include <map>

namespace vd {

namespace {

namespace ins = tbl::Inscriptions;

// What a change record says it did (StopPeriodChanges.Kind).
enum ChangeKind : int {
    kInscriptionExtended = 1,  // EndDate and ExpirDate + Days
    kFollowUpMoved = 2,        // its four dates + Days
    kRowMovedByDays = 3,       // a follow-up's row: due date OldDate -> NewDate
    kStopAmountTaken = 4,      // a part (AmountIncl/Excl/Vat) taken off a row
    kStopPriceOnRow = 5,       // the row's amounts (AmountIncl/Excl/Vat) replaced by the stop price
    kReductionDaysTaken = 6,   // Days of another stop's DaysForReduction used
    kRowMovedByMonths = 7,     // due date OldDate -> NewDate
    kInscriptionRenewed = 8,   // inscription TargetID made as the renewal of OtherID
};

struct Change {
    int ID = 0;
    int Kind = 0;
    int TargetID = 0;
    int OtherID = 0;
    int Days = 0;
    QDate OldDate;
    QDate NewDate;
    Money Incl;
    Money Excl;
    Money Vat;
    Money PriceDiff;
};

struct Stop {
    int ID = 0;
    int ClientNo = 0;
    QDate DateFrom;
    QDate DateUntil;
    int Method = 0;
    bool OnCheckin = false;
};

int daysIncl(const QDate& a, const QDate& b) {
    if (!a.isValid() || !b.isValid()) return 0;
    return std::max<qint64>(0, a.daysTo(b) + 1);
}

QVariant nullDate() { return QVariant(QMetaType(QMetaType::QDate)); }
QVariant nullMoney() { return QVariant(QMetaType(QMetaType::Double)); }

void record(TData& data, int stopId, const Change& c) {
    execSql(data.database(),
            QStringLiteral("INSERT INTO StopPeriodChanges (StopID, Kind, TargetID, OtherID, Days, OldDate, NewDate, AmountIncl, "
                           "AmountExcl, AmountVat, PriceDiff) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {stopId, c.Kind, c.TargetID, c.OtherID, c.Days, c.OldDate.isValid() ? QVariant(c.OldDate) : nullDate(),
             c.NewDate.isValid() ? QVariant(c.NewDate) : nullDate(), c.Incl.toVariant(), c.Excl.toVariant(), c.Vat.toVariant(),
             c.PriceDiff.toVariant()});
}

std::vector<Change> changesOf(const TData& data, int stopId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, Kind, TargetID, OtherID, Days, OldDate, NewDate, AmountIncl, AmountExcl, "
                                         "AmountVat, PriceDiff FROM StopPeriodChanges WHERE StopID = ? ORDER BY ID"),
                          {stopId});
    std::vector<Change> out;
    while (q.next()) {
        Change c;
        c.ID = q.value(0).toInt();
        c.Kind = q.value(1).toInt();
        c.TargetID = q.value(2).toInt();
        c.OtherID = q.value(3).toInt();
        c.Days = q.value(4).toInt();
        c.OldDate = q.value(5).toDate();
        c.NewDate = q.value(6).toDate();
        c.Incl = Money::fromVariant(q.value(7));
        c.Excl = Money::fromVariant(q.value(8));
        c.Vat = Money::fromVariant(q.value(9));
        c.PriceDiff = Money::fromVariant(q.value(10));
        out.push_back(c);
    }
    return out;
}

void forgetChange(TData& data, int changeId) {
    execSql(data.database(), QStringLiteral("DELETE FROM StopPeriodChanges WHERE ID = ?"), {changeId});
}

// The stop on the query's row: ID, ClientNo, DateFrom, DateUntil, Method, OnCheckin.
const char* const kStopColumns = "ID, ClientNo, DateFrom, DateUntil, Method, OnCheckin";
Stop stopFrom(const QSqlQuery& q) {
    Stop s;
    s.ID = q.value(0).toInt();
    s.ClientNo = q.value(1).toInt();
    s.DateFrom = q.value(2).toDate();
    s.DateUntil = q.value(3).toDate();
    s.Method = q.value(4).toInt();
    s.OnCheckin = q.value(5).toBool();
    return s;
}

std::optional<Stop> readStop(const TData& data, int stopId) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT %1 FROM StopPeriods WHERE ID = ?").arg(QLatin1String(kStopColumns)), {stopId});
    if (!q.next()) return std::nullopt;
    return stopFrom(q);
}

// The member's claim: his row stays locked until the transaction ends, so that two desks
// entering stops for him count each other's days.
void claimMember(TData& data, int member) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Number FROM Members WHERE Number = ?") + d.lockRows(), {member});
    const bool found = q.next();
    q.finish();
    if (!found && !d.claimLock().isEmpty())
        execSql(data.database(), d.claimLock(), {QVariant(qlonglong(0x53500000000LL) + member)});
}

// Adds `days` to EndDate and ExpirDate (and with `startToo` to StartDate and StartPayDate).
void moveInscription(TData& data, int inscriptionId, int days, bool startToo) {
    const std::optional<InscriptionRecord> r = lockInscriptionForChange(data, inscriptionId);
    if (!r) return;
    QVariantMap v{{QString(ins::EndDate), r->EndDate.addDays(days)}, {QString(ins::ExpirDate), r->ExpirDate.addDays(days)}};
    if (startToo) {
        v.insert(QString(ins::StartDate), r->StartDate.addDays(days));
        if (r->StartPayDate.isValid()) v.insert(QString(ins::StartPayDate), r->StartPayDate.addDays(days));
    }
    updateInscriptionFields(data, inscriptionId, v);
}

// The follow-up of an inscription that ended on `oldEnd`: the client's inscription of the same
// type starting the day after, else on that day.
std::optional<InscriptionRecord> followUpOf(const std::vector<InscriptionRecord>& all, const InscriptionRecord& of,
                                            const QDate& oldEnd) {
    for (const QDate start : {oldEnd.addDays(1), oldEnd})
        for (const InscriptionRecord& r : all)
            if (r.ID != of.ID && r.SubscrID == of.SubscrID && r.StartDate == start) return r;
    return std::nullopt;
}

int rowType(const InscriptionRecord& r) { return r.TypeDef > 0 ? r.TypeDef : 1; }

bool holds(const InscriptionRecord& r, const QDate& day) { return r.StartDate <= day && day <= r.EndDate; }

// Extends the inscriptions holding `from` by `days` and moves each one's follow-up with it (its
// open rows too, unless `followUpRows` is off); with `firstOnly` only the first is extended.
void extendInscriptions(TData& data, int stopId, int member, const QDate& from, int days, bool firstOnly, bool followUps,
                        bool followUpRows, const PaymentDaySettings& paymentDays) {
    if (days <= 0) return;
    const std::vector<InscriptionRecord> all = readClientInscriptions(data, member);
    // Read before anything moved: a follow-up moved with its inscription may still seem to hold
    // the stop's first day in this copy, and is not extended a second time.
    std::vector<int> moved;
    for (const InscriptionRecord& r : all) {
        if (!holds(r, from) || !r.ID || std::find(moved.begin(), moved.end(), *r.ID) != moved.end()) continue;
        moveInscription(data, *r.ID, days, false);
        moved.push_back(*r.ID);
        record(data, stopId, {.Kind = kInscriptionExtended, .TargetID = *r.ID, .Days = days});
        if (followUps && r.Restarted) {
            if (const auto next = followUpOf(all, r, r.EndDate)) {
                moveInscription(data, *next->ID, days, true);
                moved.push_back(*next->ID);
                record(data, stopId, {.Kind = kFollowUpMoved, .TargetID = *next->ID, .Days = days});
                if (followUpRows)
                    for (const InstalmentForStop& row : readInstalmentsForStop(data, rowType(*next), *next->ID)) {
                        if (!row.ActDate.isValid()) continue;
                        const QDate to = AlignToPaymentDay(row.ActDate.addDays(days), paymentDays);
                        if (to != row.ActDate && MoveOpenInstalmentDue(data, row.ID, row.ActDate, to))
                            record(data, stopId, {.Kind = kRowMovedByDays, .TargetID = row.ID, .OtherID = *next->ID,
                                                  .OldDate = row.ActDate, .NewDate = to});
                    }
            }
        }
        if (firstOnly) break;
    }
}

// The value of the days `from`..`until` of an inscription: its price over its days, kept to four
// decimals, times the days, to cents.
Money stopValue(const InscriptionRecord& r, const QDate& from, const QDate& until) {
    const int d = daysIncl(r.StartDate, r.EndDate);
    if (d <= 0) return Money();
    const Money dayPrice = Money::fromRaw(divRoundHalfEven(r.AmountInclVat2.raw(), d));
    return RoundToCents(dayPrice * daysIncl(from, until));
}

// The part `part` of a row, split into net and VAT in the row's own proportion. False when the
// row was booked, paid or changed since it was read: nothing was taken from it.
bool takePart(TData& data, int stopId, const InstalmentForStop& row, Money part, QDate& lastNotPay) {
    Money excl = row.AmountExclvat;
    Money vat = row.AmountVAT;
    if (part != row.AmountInclVAT) {
        const Money base = row.AmountExclvat + row.AmountVAT;
        if (row.AmountExclvat > Money::fromRaw(1) && base > Money()) {
            const InclVatSplit split = SplitInclVatLike(part, InclVatSplit{row.AmountExclvat, row.AmountVAT, base});
            excl = split.excl;
            vat = split.vat;
        } else {
            excl = part;  // a row without a net part: the part carries no VAT
            vat = Money();
        }
    }
    if (!TakeStopAmountOffInstalment(data, row.ID, row.AmountInclVAT, part, excl, vat)) return false;
    record(data, stopId, {.Kind = kStopAmountTaken, .TargetID = row.ID, .Incl = part, .Excl = excl, .Vat = vat});
    lastNotPay = row.ActDate;
    return true;
}

// Recalc with a last day: the open rows from `from` lose the stop value, row after row. What the
// stop still holds on a row (`kept`: taken before and not given back, the row paid or booked
// since) counts as taken already.
void reduceRows(TData& data, int stopId, const InscriptionRecord& r, const QDate& from, const QDate& until, QDate& lastNotPay,
                const std::map<int, Money>& kept) {
    Money rest = stopValue(r, from, until);
    const std::vector<InstalmentForStop> rows = readInstalmentsForStop(data, rowType(r), *r.ID);
    for (const InstalmentForStop& row : rows)
        if (const auto k = kept.find(row.ID); k != kept.end()) rest = rest - k->second;
    for (const InstalmentForStop& row : rows) {
        if (rest < Money::fromRaw(10)) break;
        if (!row.openFor(from) || row.AmountInclVAT <= Money()) continue;
        const Money part = std::min(rest, row.AmountInclVAT);
        if (takePart(data, stopId, row, part, lastNotPay)) rest = rest - part;
    }
}

// Waives the open rows from `from`, at most `limit` of them (all when negative).
void waiveRows(TData& data, int stopId, const InscriptionRecord& r, const QDate& from, int limit, QDate& lastNotPay) {
    int done = 0;
    for (const InstalmentForStop& row : readInstalmentsForStop(data, rowType(r), *r.ID)) {
        if (limit >= 0 && done >= limit) break;
        if (!row.openFor(from) || row.AmountInclVAT <= Money()) continue;
        if (takePart(data, stopId, row, row.AmountInclVAT, lastNotPay)) ++done;
    }
}

// Moves the open rows from `from` by `months`.
void shiftRows(TData& data, int stopId, const InscriptionRecord& r, const QDate& from, int months, QDate& lastNotPay) {
    if (months <= 0) return;
    for (const InstalmentForStop& row : readInstalmentsForStop(data, rowType(r), *r.ID)) {
        if (!row.openFor(from)) continue;
        const QDate to = row.ActDate.addMonths(months);  // a day the month lacks becomes its last
        if (!MoveOpenInstalmentDue(data, row.ID, row.ActDate, to)) continue;
        record(data, stopId, {.Kind = kRowMovedByMonths, .TargetID = row.ID, .OldDate = row.ActDate, .NewDate = to});
        lastNotPay = row.ActDate;
    }
}

// Gives back every stop amount the stop took that can still be given back; what cannot (the
// row was paid or booked since) stays recorded and is returned, by row.
std::map<int, Money> giveBackStopAmounts(TData& data, int stopId) {
    std::map<int, Money> kept;
    for (const Change& c : changesOf(data, stopId)) {
        if (c.Kind != kStopAmountTaken) continue;
        if (GiveStopAmountBackToInstalment(data, c.TargetID, c.Incl, c.Excl, c.Vat)) forgetChange(data, c.ID);
        else kept[c.TargetID] = kept[c.TargetID] + c.Incl;
    }
    return kept;
}

// Recalc: the value of `from`..`until` taken off the rows of the inscriptions holding `from`.
QDate applyRecalc(TData& data, int stopId, int member, const QDate& from, const QDate& until, bool open,
                  const std::map<int, Money>& kept = {}) {
    QDate last = from;
    for (const InscriptionRecord& r : readClientInscriptions(data, member)) {
        if (!holds(r, from) || !r.ID) continue;
        if (open) waiveRows(data, stopId, r, from, -1, last);
        else reduceRows(data, stopId, r, from, until, last, kept);
    }
    return last;
}

void setLastNotPay(TData& data, int stopId, const QDate& last) {
    execSql(data.database(), QStringLiteral("UPDATE StopPeriods SET LastNotPay = ? WHERE ID = ?"), {last, stopId});
}

int typeOf(const TData& data, int inscriptionId) {
    return scalar(data.database(), QStringLiteral("SELECT SubscrID FROM Inscriptions WHERE ID = ?"), {inscriptionId}).toInt();
}

bool isOneMonthType(const TData& data, int typeId) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT MaxPeriod, PeriodUnits FROM InscrTypes WHERE ID = ?"), {typeId});
    return q.next() && q.value(0).toInt() == 1 && q.value(1).toInt() == 0;
}

int sumDays(const TData& data, const QString& where, const QVariantList& params) {
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT DateFrom, DateUntil FROM StopPeriods WHERE ") + where, params);
    int sum = 0;
    while (q.next()) sum += daysIncl(q.value(0).toDate(), q.value(1).toDate());
    return sum;
}

// The shift days the inscription's stop allowance (MaxStop) leaves the member, counting his
// stops that ended within it other than `besides`; none when MaxStop is empty (no limit). An
// allowance of 0 leaves no day. Read under the member's claim.
std::optional<int> allowanceLeft(const TData& data, int member, const InscriptionRecord& in, int besides) {
    const QVariant maxStop = scalar(data.database(), QStringLiteral("SELECT MaxStop FROM Inscriptions WHERE ID = ?"), {*in.ID});
    if (maxStop.isNull()) return std::nullopt;
    const int used = sumDays(data, QStringLiteral("ClientNo = ? AND DateUntil >= ? AND DateUntil <= ? AND ID <> ?"),
                             {member, in.StartDate, in.EndDate, besides});
    return std::max(0, maxStop.toInt() - used);
}

// The inscription after `r` in the client's list, or a renewal of `r` made now (recorded, so that
// the delete can take it away again); none when it cannot be renewed. Only an ordinary type is
// renewed here: a contract inscription and its reservations are left as they are.
std::optional<InscriptionRecord> nextForStopPrice(TData& data, int stopId, const InscriptionRecord& r, int member) {
    if (r.Restarted) {
        const std::vector<InscriptionRecord> all = readClientInscriptions(data, member);
        const auto it = std::find_if(all.begin(), all.end(), [&](const InscriptionRecord& x) { return x.ID == r.ID; });
        if (it == all.end() || it + 1 == all.end()) return std::nullopt;
        return *(it + 1);
    }
    RenewalRequest req;
    req.ID = *r.ID;
    req.ContractsOnly = false;
    req.Date = r.EndDate;
    req.Manual = true;
    const RenewalResult made = RenewInscriptions(data, req, ws(), standardRenewalHooks(data, ws()));
    if (made.NewInscriptionID <= 0) return std::nullopt;
    record(data, stopId, {.Kind = kInscriptionRenewed, .TargetID = made.NewInscriptionID, .OtherID = *r.ID});
    return readInscriptionById(data, made.NewInscriptionID);
}

// Puts the stop price on the first period row of `r` when it is open for it. True when charged.
bool chargeStopPrice(TData& data, int stopId, const InscriptionRecord& r, Money price) {
    const std::vector<InstalmentForStop> rows = readInstalmentsForStop(data, rowType(r), *r.ID);
    if (rows.empty()) return false;
    const InstalmentForStop& row = rows[0].PeriodVisit == 0 && rows.size() > 1 ? rows[1] : rows[0];
    if (row.AmountPaid >= Money::fromCents(1) || row.SPID != 0 || row.Booked) return false;
    const Money old = row.AmountInclVAT;
    // The net part keeps the row's proportion; a row of nothing splits by the inscription's VAT.
    const InclVatSplit split = old > Money() ? SplitInclVatLike(price, InclVatSplit{row.AmountExclvat, row.AmountVAT, old})
                                             : SplitInclVat(price, r.VATPercent);
    const Money excl = split.excl;
    const Money vat = split.vat;
    if (!PutStopPriceOnInstalment(data, row.ID, old, stopId, price, excl, vat)) return false;
    const std::optional<InscriptionRecord> locked = lockInscriptionForChange(data, *r.ID);
    const Money diff = old - price;
    const bool origFilled = locked && !locked->OrigPrice.has_value();
    if (locked) {
        QVariantMap v{{QString(ins::PriceInclVat), (locked->PriceInclVat - diff).toVariant()},
                      {QString(ins::AmountInclVat2), (locked->AmountInclVat2 - diff).toVariant()}};
        if (origFilled) v.insert(QString(ins::OrigPrice), locked->PriceInclVat.toVariant());
        updateInscriptionFields(data, *r.ID, v);
    }
    record(data, stopId, {.Kind = kStopPriceOnRow, .TargetID = row.ID, .OtherID = *r.ID, .Days = origFilled ? 1 : 0,
                          .Incl = old, .Excl = row.AmountExclvat, .Vat = row.AmountVAT, .PriceDiff = diff});
    return true;
}

// Fixed price: the stop's days (capped per calendar year) are collected; every full 30 collected
// days of the member charge one month at the stop price, the stops made first giving their days.
void applyFixedPrice(TData& data, int stopId, int member, const InscriptionRecord& current, int days, int credit,
                     const StopPeriodSettings& s) {
    const int collected =
        scalar(data.database(), QStringLiteral("SELECT COALESCE(SUM(DaysForReduction), 0) FROM StopPeriods WHERE ClientNo = ? "
                                               "AND Method = 3 AND ID <> ?"),
               {member, stopId})
            .toInt();
    Q_UNUSED(days);
    const int months = (collected + credit) / 30;
    int charged = 0;
    std::optional<InscriptionRecord> on = current;
    // Each inscription takes one month at most; a chain that cannot go on ends the charge.
    for (int step = 0; on && charged < months && step < months + 24; ++step) {
        if (chargeStopPrice(data, stopId, *on, s.stopperPrice)) {
            ++charged;
            on = readInscriptionById(data, *on->ID);
            continue;
        }
        on = nextForStopPrice(data, stopId, *on, member);
    }
    int used = charged * 30;
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, DaysForReduction FROM StopPeriods WHERE ClientNo = ? AND Method = 3 "
                                         "AND DaysForReduction > 0 ORDER BY ID"),
                          {member});
    std::vector<std::pair<int, int>> stops;
    while (q.next()) stops.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    q.finish();
    for (const auto& [id, have] : stops) {
        if (used <= 0) break;
        const int take = std::min(used, have);
        execSql(data.database(), QStringLiteral("UPDATE StopPeriods SET DaysForReduction = DaysForReduction - ? WHERE ID = ?"),
                {take, id});
        if (id != stopId) record(data, stopId, {.Kind = kReductionDaysTaken, .TargetID = id, .Days = take});
        used -= take;
    }
}

// A renewal still as it was made: not renewed in turn, no visit or booking on it, its rows
// neither paid, booked, invoiced nor changed by a stop.
bool renewalUntouched(const TData& data, int inscriptionId) {
    const std::optional<InscriptionRecord> r = readInscriptionById(data, inscriptionId);
    if (!r || r->Restarted || r->VisitsDone > 0) return false;
    const QSqlDatabase db = data.database();
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM Visits WHERE SubscrID = ?"), {inscriptionId}).toInt() > 0) return false;
    if (scalar(db, QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE SubscrID = ?"), {inscriptionId}).toInt() > 0) return false;
    return InstalmentsUntouched(data, rowType(*r), inscriptionId);
}

// The inscription of the same client and type that starts the day after `extendedEnd`, the end
// `of` had while extended: a renewal made since the extension. It moves back with `of` (its four
// dates and its open rows), so that no gap opens between them.
void moveBackLaterFollowUp(TData& data, const InscriptionRecord& of, const QDate& extendedEnd, int days) {
    const PaymentDaySettings paymentDays = currentPaymentDaySettings();
    for (const InscriptionRecord& x : readClientInscriptions(data, of.ClientID)) {
        if (!x.ID || x.ID == of.ID || x.SubscrID != of.SubscrID || x.StartDate != extendedEnd.addDays(1)) continue;
        moveInscription(data, *x.ID, -days, true);
        for (const InstalmentForStop& row : readInstalmentsForStop(data, rowType(x), *x.ID))
            if (row.ActDate.isValid() && row.AmountPaid < Money::fromCents(1) && !row.Booked)
                MoveOpenInstalmentDue(data, row.ID, row.ActDate, AlignToPaymentDay(row.ActDate.addDays(-days), paymentDays));
        return;
    }
}

// Undoes one recorded change; false when it could not be undone (the row was paid or booked, the
// renewal was used), `out` telling what stays.
bool undo(TData& data, int stopId, const Change& c, StopPeriodDeleteResult& out) {
    switch (c.Kind) {
    case kInscriptionExtended: {
        const std::optional<InscriptionRecord> before = readInscriptionById(data, c.TargetID);
        moveInscription(data, c.TargetID, -c.Days, false);
        if (before) moveBackLaterFollowUp(data, *before, before->EndDate, c.Days);
        return true;
    }
    case kInscriptionRenewed: {
        if (renewalUntouched(data, c.TargetID)) {
            const DeleteInscriptionResult gone =
                DeleteInscription(data, {.inscriptionId = c.TargetID, .deleteBookings = true, .fromMemberPage = true}, ws());
            if (gone.deleted) {
                updateInscriptionFields(data, c.OtherID, {{QString(ins::Restarted), false}});
                return true;
            }
        }
        out.notice = kMsgStopRenewalKept;
        out.keptInscription = c.TargetID;
        return false;
    }
    case kFollowUpMoved: moveInscription(data, c.TargetID, -c.Days, true); return true;
    case kRowMovedByDays:
    case kRowMovedByMonths: return MoveOpenInstalmentDue(data, c.TargetID, c.NewDate, c.OldDate);
    case kStopAmountTaken: return GiveStopAmountBackToInstalment(data, c.TargetID, c.Incl, c.Excl, c.Vat);
    case kStopPriceOnRow: {
        if (!TakeStopPriceOffInstalment(data, c.TargetID, stopId, c.Incl, c.Excl, c.Vat)) return false;
        if (const auto r = lockInscriptionForChange(data, c.OtherID)) {
            QVariantMap v{{QString(ins::PriceInclVat), (r->PriceInclVat + c.PriceDiff).toVariant()},
                          {QString(ins::AmountInclVat2), (r->AmountInclVat2 + c.PriceDiff).toVariant()}};
            if (c.Days == 1) v.insert(QString(ins::OrigPrice), nullMoney());
            updateInscriptionFields(data, c.OtherID, v);
        }
        return true;
    }
    case kReductionDaysTaken:
        execSql(data.database(), QStringLiteral("UPDATE StopPeriods SET DaysForReduction = COALESCE(DaysForReduction, 0) + ? WHERE ID = ?"),
                {c.Days, c.TargetID});
        return true;
    default: return true;
    }
}

// A stop with a last day now covers `days` days: the inscription days beyond them are taken
// back, and the follow-ups' rows go to where the shorter stop would have put them.
void shortenShift(TData& data, int stopId, int days, const PaymentDaySettings& paymentDays) {
    std::map<int, int> followUpDays;
    for (const Change& c : changesOf(data, stopId)) {
        if (c.Kind != kInscriptionExtended && c.Kind != kFollowUpMoved) continue;
        const int keep = std::clamp(days, 0, c.Days);
        moveInscription(data, c.TargetID, keep - c.Days, c.Kind == kFollowUpMoved);
        execSql(data.database(), QStringLiteral("UPDATE StopPeriodChanges SET Days = ? WHERE ID = ?"), {keep, c.ID});
        if (c.Kind == kFollowUpMoved) followUpDays[c.TargetID] = keep;
    }
    for (const Change& c : changesOf(data, stopId)) {
        if (c.Kind != kRowMovedByDays) continue;
        const QDate to = AlignToPaymentDay(c.OldDate.addDays(followUpDays[c.OtherID]), paymentDays);
        if (to == c.NewDate || !MoveOpenInstalmentDue(data, c.TargetID, c.NewDate, to)) continue;
        execSql(data.database(), QStringLiteral("UPDATE StopPeriodChanges SET NewDate = ? WHERE ID = ?"), {to, c.ID});
    }
}

// Ends the stop the statement finds on `day`.
bool endFirstStop(TData& data, const QString& sql, const QVariantList& params, const QDate& day) {
    const QSqlDatabase db = data.database();
    const PaymentDaySettings paymentDays = currentPaymentDaySettings();
    Transaction tx(db);
    QSqlQuery q = execSql(db, sql, params);
    if (!q.next()) {
        tx.commit();
        return false;
    }
    const std::optional<Stop> stop = stopFrom(q);
    const int id = stop->ID;
    q.finish();
    // The member's claim, as a save takes it: a save at another desk counts this stop's days
    // either before or after the end, never half.
    claimMember(data, stop->ClientNo);
    // A stop that began only today keeps today: it was not begun to be undone the same day.
    const QDate until = stop->DateFrom < day ? day.addDays(-1) : day;
    const int newDays = daysIncl(stop->DateFrom, until);
    // The claim: of two desks ending the stop, only the one whose update still finds it as read
    // settles it.
    const int claimed =
        stop->OnCheckin
            ? execSql(db, QStringLiteral("UPDATE StopPeriods SET DateUntil = ?, OnCheckin = false WHERE ID = ? AND OnCheckin = true"),
                      {until, id})
                  .numRowsAffected()
            : execSql(db, QStringLiteral("UPDATE StopPeriods SET DateUntil = ? WHERE ID = ? AND COALESCE(OnCheckin, false) = false "
                                         "AND DateUntil = ?"),
                      {until, id, stop->DateUntil})
                  .numRowsAffected();
    if (claimed == 0) {
        tx.commit();
        return false;
    }
    if (stop->Method == kStopShift || stop->Method == kStopShiftPay) {
        if (stop->OnCheckin) {
            // The allowance the save could not count for a stop without a last day is counted
            // now, under the member's claim: the record keeps its real last day, the inscriptions
            // get what is left (and the change records say how much, for the delete).
            int extend = newDays;
            if (const std::optional<int> holder = HasValidInscription(data, stop->ClientNo, stop->DateFrom))
                if (const std::optional<InscriptionRecord> in = readInscriptionById(data, *holder))
                    if (const std::optional<int> left = allowanceLeft(data, stop->ClientNo, *in, id)) extend = std::min(extend, *left);
            extendInscriptions(data, id, stop->ClientNo, stop->DateFrom, extend, false, false, false, paymentDays);
        } else {
            shortenShift(data, id, newDays, paymentDays);
        }
    } else if (stop->Method == kStopRecalc) {
        const std::map<int, Money> kept = giveBackStopAmounts(data, id);
        setLastNotPay(data, id, applyRecalc(data, id, stop->ClientNo, stop->DateFrom, until, false, kept));
    }
    tx.commit();
    data.notifyChanged(QStringLiteral("StopPeriods"));
    data.notifyChanged(QString(ins::TABLE));
    return true;
}

}  // namespace

StopPeriodSettings StopPeriodSettingsOf(TData& data) {
    StopPeriodSettings s;
    s.countryCode = clubCountryCode(data);
    s.stopperPrice = ws().stopperPrice;
    s.maxStopDaysPerYear = ws().maxstopperyear;
    s.paymentDays = currentPaymentDaySettings();
    return s;
}

StopPeriodSaveResult SaveStopPeriod(TData& data, const StopPeriodRequest& r, const StopPeriodSettings& s) {
    StopPeriodSaveResult out;
    if (r.reason <= 0) return {.message = kMsgStopNoReason};
    if (r.method < kStopShift || r.method > kStopShiftPay) return {.message = kMsgStopNoMethod};
    const bool open = r.onCheckin && r.method <= kStopRecalc;
    if ((r.method == kStopXMonths || r.method == kStopShiftPay) && !r.months) return {.message = kMsgStopNoReason};
    if (!r.from.isValid() || (!open && (!r.until.isValid() || r.until < r.from))) return {.message = kMsgStopEndsBeforeStart};
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    claimMember(data, r.member);
    // The inscription the allowance and the fixed price go by: the one valid today, else the
    // one the page shows. Only those two methods read it.
    const bool needsCurrent = r.method == kStopFixedPrice || (r.method == kStopShift && !open);
    const std::optional<int> valid = needsCurrent ? HasValidInscription(data, r.member, r.today) : std::nullopt;
    const int currentId = valid ? *valid : (needsCurrent ? r.currentInscription : 0);
    const std::optional<InscriptionRecord> current = currentId > 0 ? readInscriptionById(data, currentId) : std::nullopt;
    if (r.method == kStopFixedPrice && (!valid || !current || !isOneMonthType(data, typeOf(data, currentId))))
        return {.message = kMsgStopNeedsMonthInscription};
    // A stop may not share a day with another one of the member (an open one runs on).
    QString overlap = QStringLiteral("SELECT COUNT(*) FROM StopPeriods WHERE ClientNo = ? AND (DateUntil >= ? OR "
                                     "(DateUntil IS NULL AND OnCheckin = true))");
    QVariantList params{r.member, r.from};
    if (!open) {
        overlap += QStringLiteral(" AND DateFrom <= ?");
        params << r.until;
    }
    if (scalar(db, overlap, params).toInt() > 0) return {.message = kMsgStopOverlaps};

    int days = open ? 0 : daysIncl(r.from, r.until);
    int credit = days;
    if (r.method == kStopShift && !open && current) {
        if (const std::optional<int> left = allowanceLeft(data, r.member, *current, 0); left && *left < days) {
            days = *left;
            out.notice = days == 0 ? kMsgStopAllowanceUsedUp : kMsgStopShortened;
        }
        if (days == 0) {
            tx.commit();
            return out;  // the allowance keeps the whole stop out: nothing is recorded or logged
        }
    }
    if (r.method == kStopFixedPrice && s.maxStopDaysPerYear > 0) {
        const int yearUsed = sumDays(data, QStringLiteral("ClientNo = ? AND DateFrom >= ? AND DateFrom <= ?"),
                                     {r.member, QDate(r.from.year(), 1, 1), QDate(r.from.year(), 12, 31)});
        credit = std::clamp(s.maxStopDaysPerYear - yearUsed, 0, days);
    }
    const QDate until = open ? QDate() : (r.method == kStopShift ? r.from.addDays(days - 1) : r.until);
    execSql(db,
            QStringLiteral("INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, LastNotPay, SkipPayments, Method, OnCheckin, "
                           "StopReason, DaysForReduction) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)"),
            {r.member, r.from, until.isValid() ? QVariant(until) : nullDate(), r.from,
             r.months ? QVariant(*r.months) : QVariant(QMetaType(QMetaType::Int)), r.method, open, r.reason,
             r.method == kStopFixedPrice ? credit : 0});
    const int stopId =
        scalar(db, QStringLiteral("SELECT MAX(ID) FROM StopPeriods WHERE ClientNo = ? AND DateFrom = ?"), {r.member, r.from}).toInt();
    out.stopId = stopId;
    out.days = days;
    QDate last = r.from;
    const int months = r.months.value_or(0);
    switch (r.method) {
    case kStopShift:
        if (!open) {
            extendInscriptions(data, stopId, r.member, r.from, days, s.countryCode == 13, true, true, s.paymentDays);
            if (const auto& cancel = data.hooks().get<MembershipsHooks>().cancelStopBookings)
                out.bookingsCancelled = cancel(data, r.member, std::max(r.from, r.today), until);
        }
        LogEditAccess(data, r.member, GetMessageText(kMsgLogStopEntered));
        break;
    case kStopXMonths:
        if (!open)
            for (const InscriptionRecord& x : readClientInscriptions(data, r.member))
                if (x.ID && r.from <= x.EndDate) waiveRows(data, stopId, x, r.from, months, last);
        break;
    case kStopRecalc: last = applyRecalc(data, stopId, r.member, r.from, r.until, open); break;
    case kStopFixedPrice: applyFixedPrice(data, stopId, r.member, *current, days, credit, s); break;
    case kStopShiftPay:
        for (const InscriptionRecord& x : readClientInscriptions(data, r.member))
            if (x.ID && r.from <= x.EndDate) shiftRows(data, stopId, x, r.from, months, last);
        extendInscriptions(data, stopId, r.member, r.from, days, s.countryCode == 13, true, false, s.paymentDays);
        break;
    default: break;
    }
    if (last != r.from) setLastNotPay(data, stopId, last);
    tx.commit();
    data.notifyChanged(QStringLiteral("StopPeriods"));
    data.notifyChanged(QString(ins::TABLE));
    return out;
}

StopPeriodDeleteResult DeleteStopPeriod(TData& data, int stopId) {
    StopPeriodDeleteResult out;
    const QSqlDatabase db = data.database();
    Transaction tx(db);
    const std::optional<Stop> stop = readStop(data, stopId);
    if (!stop) {
        tx.commit();
        return out;
    }
    claimMember(data, stop->ClientNo);
    // The claim: of two desks deleting the stop, only the one whose delete finds it undoes it.
    if (execSql(db, QStringLiteral("DELETE FROM StopPeriods WHERE ID = ?"), {stopId}).numRowsAffected() == 0) {
        tx.commit();
        return out;
    }
    std::vector<Change> changes = changesOf(data, stopId);
    std::reverse(changes.begin(), changes.end());
    for (const Change& c : changes) undo(data, stopId, c, out);
    execSql(db, QStringLiteral("DELETE FROM StopPeriodChanges WHERE StopID = ?"), {stopId});
    LogEditAccess(data, stop->ClientNo, GetMessageText(kMsgLogStopDeleted));
    tx.commit();
    data.notifyChanged(QStringLiteral("StopPeriods"));
    data.notifyChanged(QString(ins::TABLE));
    out.deleted = true;
    return out;
}

bool EndStopPeriodAtCheckin(TData& data, int memberNumber, const QDate& day) {
    return endFirstStop(data,
                        QStringLiteral("SELECT %1 FROM StopPeriods WHERE ClientNo = ? AND OnCheckin = true "
                                       "AND DateFrom <= ? ORDER BY DateFrom DESC, ID DESC")
                            .arg(QLatin1String(kStopColumns)),
                        {memberNumber, day}, day);
}

bool EndActiveStopPeriod(TData& data, int memberNumber, const QDate& day) {
    return endFirstStop(data,
                        QStringLiteral("SELECT %1 FROM StopPeriods WHERE ClientNo = ? AND DateFrom <= ? "
                                       "AND (OnCheckin = true OR DateUntil >= ?) ORDER BY DateFrom DESC, ID DESC")
                            .arg(QLatin1String(kStopColumns)),
                        {memberNumber, day, day}, day);
}

bool IsStopPeriodListed(const QDate& dateFrom, const QDate& dateUntil, const QDate& today, bool showAll) {
    if (showAll || !dateUntil.isValid()) return true;
    const int year = today.year();
    const bool begunLongAgo = !dateFrom.isValid() || (dateFrom.year() < year && dateFrom.daysTo(today) + 1 > 90);
    const bool endedLongAgo = dateUntil.year() < year && dateUntil.daysTo(today) + 1 > 60;
    return !(begunLongAgo && endedLongAgo);
}

int StopPeriodListRow::days() const { return daysIncl(DateFrom, DateUntil); }

std::vector<StopPeriodListRow> ListedStopPeriods(const TData& data, int memberNumber, const QDate& today, bool showAll) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT ID, DateFrom, DateUntil, OnCheckin, Method, SkipPayments, DaysForReduction, "
                                         "StopReason FROM StopPeriods WHERE ClientNo = ? ORDER BY DateFrom, ID"),
                          {memberNumber});
    std::vector<StopPeriodListRow> out;
    while (q.next()) {
        StopPeriodListRow r;
        r.ID = q.value(0).toInt();
        r.DateFrom = q.value(1).toDate();
        r.DateUntil = q.value(2).toDate();
        r.OnCheckin = q.value(3).toBool();
        r.Method = q.value(4).toInt();
        if (!q.value(5).isNull()) r.SkipPayments = q.value(5).toInt();
        r.DaysForReduction = q.value(6).toInt();
        r.StopReason = q.value(7).toInt();
        if (IsStopPeriodListed(r.DateFrom, r.DateUntil, today, showAll)) out.push_back(r);
    }
    return out;
}

}  // namespace vd
