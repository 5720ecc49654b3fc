#include "memberships/renewal_period.h"

#include "ledger/dues.h"
#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "ledger/client_numbers.h"

#include <stdexcept>

namespace vd {

namespace {

// A date moved on by `count` of a period unit. A unit the rules do not know counts as months,
// as the payment schedule takes it.
QDate addPeriod(const QDate& date, int unit, int count) {
    switch (unit) {
    case kUnitDays: return date.addDays(count);
    case kUnitWeeks: return date.addDays(int64_t(7) * count);
    case kUnitYears: return AddYears(date, count);
    default: return AddMonths(date, count);
    }
}

QDate firstOfMonth(const QDate& d) { return QDate(d.year(), d.month(), 1); }
QDate firstOfNextMonth(const QDate& d) { return AddMonths(firstOfMonth(d), 1); }

// The price of one month of the renewed period: the old price (after the reduction when the old
// inscription keeps a price for its renewals) over the months of one period. Day and week types
// have none.
Money monthPrice(const InscriptionRecord& old, const InscriptionTypeRecord& type, double reduction) {
    if (type.PeriodUnits == kUnitDays || type.PeriodUnits == kUnitWeeks) return Money();
    int64_t months = type.MaxPeriod == 0 ? 1 : type.MaxPeriod;
    if (type.PeriodUnits == kUnitYears) months *= 12;
    if (old.OrigPrice) return RoundToCents(old.AmountInclVat2.toDouble() * (100.0 - reduction) / 100.0 / double(months));
    return Money::fromCents(divRoundHalfEven(old.AmountInclVat2.raw(), months * (Money::kScale / 100)));
}

}  // namespace

RenewalPeriodSettings RenewalPeriodSettings::fromSettings(const WorkstationSettings& s) {
    RenewalPeriodSettings out;
    out.Plus1day = s.Plus1day;
    out.UseFixedDays = s.UseFixedDays;
    return out;
}

double RenewalReduction(const InscriptionRecord& old, const InscriptionTypeRecord& type,
                        const std::vector<StatusReductionRow>& statusRows, const std::optional<RenewalMember>& member) {
    if (!member) return 0.0;
    return GetAgeBandReduction(type, statusRows, member->Status, member->BirthDate, old.EndDate.addDays(1));
}

RenewalPeriod NewRenewalPeriod(const InscriptionRecord& old, const InscriptionTypeRecord& type, double reduction,
                               const RenewalPeriodSettings& settings, const RenewalRunOptions& options,
                               const RenewalPeriodRules& rules) {
    RenewalPeriod out;
    out.Reduction = reduction;
    const QDate afterBonus = old.EndDate.addDays(old.BonusDays);
    // Start: with Plus1day one period's end day is the next one's first day.
    QDate ns = (settings.Plus1day && !type.Month1) ? afterBonus : afterBonus.addDays(1);
    if (options.Manual) ns = type.StartRenewedNow ? options.today : afterBonus.addDays(1);
    if (options.EndOldNow) ns = options.today.addDays(-1);

    const int m = type.MaxPeriod;
    out.MonthPrice = monthPrice(old, type, reduction);

    // The rest of the start month billed apart; the full periods begin on the first of a month.
    if (type.Restart1) {
        if (ns.day() != 1) {
            const int64_t monthDays = ns.daysInMonth();
            const int64_t restDays = ns.daysTo(QDate(ns.year(), ns.month(), ns.daysInMonth())) + 1;
            out.FirstPeriodAmount = Money::fromCents(
                divRoundHalfEven(out.MonthPrice.raw() * restDays, monthDays * (Money::kScale / 100)));
            out.FirstFullMonth = firstOfNextMonth(ns);
        } else {
            out.FirstFullMonth = ns;
        }
    }

    // An old inscription with a partial first month renews onto the nearest first of a month.
    const bool oldFirstMonth = old.Month1 && *old.Month1 > Money::fromRaw(10);
    if (oldFirstMonth) {
        if (ns.day() <= 5) ns = firstOfMonth(ns);
        else if (ns.day() >= 26) ns = firstOfNextMonth(ns);
    }

    const QDate periodStart = out.FirstFullMonth.value_or(ns);
    QDate ne = addPeriod(periodStart, type.PeriodUnits, m);
    if (!settings.Plus1day || oldFirstMonth || type.Month1) ne = ne.addDays(-1);
    if (rules.extendByStopPeriods) ne = rules.extendByStopPeriods(old.ClientID, periodStart, ne);

    const int x = type.Expdays;
    if (x == 0) {
        if (m > 1) out.ExpirDate = AddMonths(ne, -1);
    } else {
        out.ExpirDate = addPeriod(ne, type.ExpPeriodUnits, -x);
    }

    // Payments start as far from the start as they did before.
    QDate pay = (old.StartPayDate.isValid() && old.StartDate.isValid())
                    ? old.StartPayDate.addDays(old.StartDate.daysTo(ns))
                    : ns;
    if (type.Restart1) pay = *out.FirstFullMonth;
    if (settings.UseFixedDays && rules.alignToPaymentDay) pay = rules.alignToPaymentDay(ns);

    out.StartDate = ns;
    out.EndDate = ne;
    out.StartPayDate = pay;

    if (!type.SeasonsList.isEmpty()) {
        if (!rules.seasonDates) throw std::invalid_argument("a season type's renewal needs the season dates");
        const auto [start, end] = rules.seasonDates(type.ID.value_or(0), old.EndDate, options.today <= old.EndDate, 0);
        RenewalPeriod::Season s;
        s.StartDate = start;
        s.EndDate = end;
        s.StartPayDate = (settings.UseFixedDays && rules.alignToPaymentDay) ? rules.alignToPaymentDay(start) : start;
        // One season a year: warned X months before the same day a year on.
        s.ExpirDate = type.SeasonsList.size() == 3 ? std::optional<QDate>(AddMonths(AddYears(start, 1), -x)) : out.ExpirDate;
        out.season = s;
    }
    return out;
}

RenewalPeriod NewRenewalPeriod(const TData& data, const InscriptionRecord& old, const InscriptionTypeRecord& type,
                               const RenewalPeriodSettings& settings, const RenewalRunOptions& options,
                               const RenewalPeriodRules& rules) {
    std::optional<RenewalMember> member;
    std::vector<StatusReductionRow> statusRows;
    // Only the companies' own numbers (1000000 to 1010000) have no member behind them.
    if (!IsCompanyClient(old.ClientID)) {
        namespace mb = tbl::Members;
        const auto rows = selectRows(data, mb::TABLE, data.dialect().ident(mb::Number) + QStringLiteral(" = ?"), {old.ClientID});
        if (!rows.empty()) {
            member = RenewalMember{valueOf(rows.front(), mb::Status).toInt(), valueOf(rows.front(), mb::BirthDate).toDate()};
            if (type.ID) statusRows = loadStatusReductions(data, *type.ID);
        }
    }
    return NewRenewalPeriod(old, type, RenewalReduction(old, type, statusRows, member), settings, options, rules);
}

}  // namespace vd
