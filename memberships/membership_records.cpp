/*
 * Converts memberships and their types between database rows and records, and computes their
 * periods, renewal points and amounts. Nothing here touches the database: the functions take
 * values and return values, so they can be called in any order. Optional numbers and dates keep
 * the difference between null and a real value in both directions. RenewalDates builds on the
 * smaller date functions: the end comes from the new start, and the renewal point from the
 * corrected end.
 */
#include "memberships/membership_records.h"

#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/table_rows.h"
#include "ledger/vat_split.h"

namespace vd {

namespace {

// A null column becomes nullopt, which keeps "not set" apart from a stored 0; fromOpt writes it
// back as null.
std::optional<int> optInt(const QVariant& v) {
    if (v.isNull() || !v.isValid()) return std::nullopt;
    return v.toInt();
}
QVariant fromOpt(const std::optional<int>& v) { return v ? QVariant(*v) : QVariant(); }
QDate dateOf(const QVariant& v) { return v.isNull() ? QDate() : v.toDate(); }
// An invalid date is written as null, the counterpart of dateOf.
QVariant dateValue(const QDate& d) { return d.isValid() ? QVariant(d) : QVariant(); }

}  // namespace

MembershipRecord MembershipRecord::fromRow(const QVariantMap& row) {
    namespace ms = tbl::MemberShips;
    MembershipRecord m;
    m.ID = valueOf(row, ms::ID).toInt();
    m.Type = valueOf(row, ms::Type);
    m.MShipID = valueOf(row, ms::MShipID).toInt();
    m.ClientID = valueOf(row, ms::ClientID).toInt();
    m.StartDate = dateOf(valueOf(row, ms::StartDate));
    m.EndDate = dateOf(valueOf(row, ms::EndDate));
    m.ExpirDate = dateOf(valueOf(row, ms::ExpirDate));
    m.MaxVisits = optInt(valueOf(row, ms::MaxVisits));
    m.VisitsDone = optInt(valueOf(row, ms::VisitsDone));
    m.VATPercent = valueOf(row, ms::VATPercent).toDouble();
    m.PriceInclVat = Money::fromVariant(valueOf(row, ms::PriceInclVat));
    m.Status = valueOf(row, ms::Status).toInt();
    m.PaymentPeriods = valueOf(row, ms::PaymentPeriods).toInt();
    m.Memo = valueOf(row, ms::Memo).toString();
    m.Restart = valueOf(row, ms::Restart).toBool();
    m.Restarted = valueOf(row, ms::Restarted).toBool();
    m.VAT1 = valueOf(row, ms::VAT1).toDouble();
    m.AmountInclVat1 = Money::fromVariant(valueOf(row, ms::AmountInclVat1));
    m.AmountInclVat2 = Money::fromVariant(valueOf(row, ms::AmountInclVat2));
    m.StartPayDate = dateOf(valueOf(row, ms::StartPayDate));
    m.SellDate = dateOf(valueOf(row, ms::SellDate));
    m.UserID = valueOf(row, ms::UserID).toInt();
    m.Locker = optInt(valueOf(row, ms::Locker));
    m.Caution = valueOf(row, ms::Caution).toInt();
    m.Trans = valueOf(row, ms::Trans).toInt();
    m.PaymentStatus = valueOf(row, ms::PaymentStatus).toInt();
    const QVariant orig = valueOf(row, ms::OrigPrice);
    // OrigPrice stays empty for a null column, and a renewal then keeps the copied price instead
    // of setting it to zero.
    if (!orig.isNull() && orig.isValid()) m.OrigPrice = Money::fromVariant(orig);
    return m;
}

// ID, Type, VisitsDone, VAT1, Trans and PaymentStatus are not in the map, so a change to those
// fields in a record is not saved through it. Amounts are rounded to cents on the way out.
QVariantMap MembershipRecord::toRow() const {
    namespace ms = tbl::MemberShips;
    return {
        {ms::MShipID, MShipID},
        {ms::ClientID, ClientID},
        {ms::StartDate, dateValue(StartDate)},
        {ms::EndDate, dateValue(EndDate)},
        {ms::ExpirDate, dateValue(ExpirDate)},
        {ms::MaxVisits, fromOpt(MaxVisits)},
        {ms::VATPercent, VATPercent},
        {ms::PriceInclVat, RoundToCents(PriceInclVat).toVariant()},
        {ms::Status, Status},
        {ms::PaymentPeriods, PaymentPeriods},
        {ms::Memo, Memo},
        {ms::Restart, Restart},
        {ms::Restarted, Restarted},
        {ms::AmountInclVat1, RoundToCents(AmountInclVat1).toVariant()},
        {ms::AmountInclVat2, RoundToCents(AmountInclVat2).toVariant()},
        {ms::StartPayDate, dateValue(StartPayDate)},
        {ms::SellDate, dateValue(SellDate)},
        {ms::UserID, UserID},
        {ms::Locker, fromOpt(Locker)},
        {ms::Caution, Caution},
        {ms::OrigPrice, OrigPrice ? RoundToCents(*OrigPrice).toVariant() : QVariant()},
    };
}

MembershipTypeRecord MembershipTypeRecord::fromRow(const QVariantMap& row) {
    namespace mt = tbl::MShipsTypes;
    MembershipTypeRecord t;
    t.ID = valueOf(row, mt::ID).toInt();
    t.Name = valueOf(row, mt::Name).toString();
    t.MaxVisits = optInt(valueOf(row, mt::MaxVisits));
    t.ExpPeriodUnits = valueOf(row, mt::ExpPeriodUnits).toInt();
    t.MaxPeriod = optInt(valueOf(row, mt::MaxPeriod));
    t.VATPercent = valueOf(row, mt::VATPercent).toDouble();
    t.Deleted = valueOf(row, mt::Deleted).toBool();
    t.AmountInclVAT = Money::fromVariant(valueOf(row, mt::AmountInclVAT));
    const QVariant vat2 = valueOf(row, mt::VAT2);
    // An empty VAT2 is kept apart from a rate of 0.
    if (!vat2.isNull() && vat2.isValid()) t.VAT2 = vat2.toDouble();
    t.AmountInclVat2 = Money::fromVariant(valueOf(row, mt::AmountInclVat2));
    t.PeriodUnits = valueOf(row, mt::PeriodUnits).toInt();
    t.Expdays = valueOf(row, mt::Expdays).toInt();
    t.AmountInclVat1 = Money::fromVariant(valueOf(row, mt::AmountInclVat1));
    t.BkNr = optInt(valueOf(row, mt::BkNr));
    t.Restart = valueOf(row, mt::Restart).toBool();
    t.PaymentMethod = valueOf(row, mt::PaymentMethod).toInt();
    t.Points = optInt(valueOf(row, mt::Points));
    t.Active = valueOf(row, mt::Active).toBool();
    return t;
}

QVariantMap MembershipTypeRecord::toRow() const {
    namespace mt = tbl::MShipsTypes;
    // Names are cut to their first 50 characters without notice to the caller.
    return {
        {mt::Name, Name.left(50)},
        {mt::MaxVisits, fromOpt(MaxVisits)},
        {mt::ExpPeriodUnits, ExpPeriodUnits},
        {mt::MaxPeriod, fromOpt(MaxPeriod)},
        {mt::VATPercent, VATPercent},
        {mt::Deleted, Deleted},
        {mt::AmountInclVAT, RoundToCents(AmountInclVAT).toVariant()},
        {mt::VAT2, VAT2 ? QVariant(*VAT2) : QVariant()},
        {mt::AmountInclVat2, RoundToCents(AmountInclVat2).toVariant()},
        {mt::PeriodUnits, PeriodUnits},
        {mt::Expdays, Expdays},
        {mt::AmountInclVat1, RoundToCents(AmountInclVat1).toVariant()},
        {mt::BkNr, fromOpt(BkNr)},
        {mt::Restart, Restart},
        {mt::PaymentMethod, PaymentMethod},
        {mt::Points, fromOpt(Points)},
        {mt::Active, Active},
    };
}

// Any unit other than days, weeks and years, including the record's default 0 if it is none of
// these, is treated as months.
QDate MoveByUnits(const QDate& date, int count, int units) {
    switch (units) {
    case kUnitDays: return date.addDays(count);
    // The cast widens the count before the multiplication, so that a large number of weeks does
    // not overflow int.
    case kUnitWeeks: return date.addDays(7 * qint64(count));
    case kUnitYears: return AddYears(date, count);
    default: return AddMonths(date, count);
    }
}

// Gives the same day one period on: 1 January with one month gives 1 February, and RenewalDates
// takes the extra day off. Without a MaxPeriod the end is the start itself.
QDate MembershipPeriodEnd(const QDate& start, const MembershipTypeRecord& type) {
    return MoveByUnits(start, type.MaxPeriod.value_or(0), type.PeriodUnits);
}

std::optional<QDate> MembershipRenewalPoint(const QDate& end, const MembershipTypeRecord& type) {
    if (type.Expdays == 0) {
        // A type of 12 months ending on 31 December gets 30 November, because the month is
        // clamped. A type with MaxPeriod 1 gets no point, in whatever unit.
        if (type.MaxPeriod.value_or(0) > 1) return AddMonths(end, -1);
        return std::nullopt;
    }
    // With Expdays 14 in days, an end on 31 January gives 17 January.
    return MoveByUnits(end, -type.Expdays, type.ExpPeriodUnits);
}

int PreselectedPaymentItem(const MembershipTypeRecord& type) {
    // PaymentMethod 2 to 5 gives items 0 to 3; every other value ends as -1.
    const int item = type.PaymentMethod - 2;
    return item >= 0 && item < kPaymentChoiceCount ? item : -1;
}

MembershipRenewalDates RenewalDates(const MembershipRecord& old, const MembershipTypeRecord& type,
                                    const std::function<QDate(const QDate&)>& alignPayStart) {
    MembershipRenewalDates r;
    // The old membership needs a valid EndDate: adding days to an invalid date gives an invalid
    // one, and the other dates build on this start.
    r.StartDate = old.EndDate.addDays(1);
    r.EndDate = MembershipPeriodEnd(r.StartDate, type);
    // The period runs exactly its length: it ends the day before the same day a period on, so
    // that the next one starts the day after it ends and renewals never drift. A month that lacks
    // that day (31 January plus a month) ends on its own last day, which the move gave already.
    const bool cutToMonthEnd = (type.PeriodUnits == kUnitMonths || type.PeriodUnits == kUnitYears) &&
                               r.EndDate.day() < r.StartDate.day();
    // The unit check above matters for days and weeks: 25 January plus 14 days is 8 February, a
    // smaller day number without any clamping, so the day still comes off and the period ends on 7
    // February. With MaxPeriod 0 nothing comes off, or the end would lie before the start.
    if (type.MaxPeriod.value_or(0) > 0 && !cutToMonthEnd) r.EndDate = r.EndDate.addDays(-1);
    // The point is counted from the corrected end. If there is none, ExpirDate stays null and the
    // renewal run does not select the follow-up.
    if (const auto point = MembershipRenewalPoint(r.EndDate, type)) r.ExpirDate = *point;
    // The distance is in days: a start on 1 January with payment from 11 January gives 10, so a
    // new start on 1 February pays from 11 February. If either old date is missing it is 0.
    const qint64 payOffset =
        old.StartPayDate.isValid() && old.StartDate.isValid() ? old.StartDate.daysTo(old.StartPayDate) : 0;
    r.StartPayDate = alignPayStart ? alignPayStart(r.StartDate) : r.StartDate.addDays(payOffset);
    return r;
}

MembershipPaymentAmounts MembershipPaymentRowAmounts(Money price, Money second, double vat, double vat1) {
    MembershipPaymentAmounts a;
    // The parts are rounded before they are added, so the total always equals A plus B. Each is
    // then split at its own rate: 121.00 at 21 percent and 10.90 at 9 percent give 131.90 in
    // total, 110.00 net and 21.90 VAT.
    a.A = RoundToCents(price);
    a.B = RoundToCents(second);
    const InclVatSplit split = SumOfSplits(SplitInclVat(a.A + a.B, {{a.A, vat}, {a.B, vat1}}));
    a.InclVat = split.incl;
    a.ExclVat = split.excl;
    a.Vat = split.vat;
    return a;
}

Money MembershipAmountDue(const MembershipRecord& m, Money paid, bool inserting) {
    if (inserting) return RoundToCents(m.AmountInclVat2);
    // Status 1 gives zero whatever was paid. Otherwise 100.00 with 30.00 paid leaves 70.00, and
    // paying more than the amount gives a negative result, as nothing stops it at zero.
    if (m.PaymentStatus == 1) return Money();
    return RoundToCents(m.AmountInclVat2 - paid);
}

Money MembershipBookedButNotPaid(const MembershipRecord& m, Money open, bool inserting) {
    // While inserting, `open` is ignored and the membership's own amount is shown.
    if (inserting) return m.AmountInclVat2;
    if (m.PaymentStatus == 1) return Money();
    return RoundToCents(open);
}

}  // namespace vd
