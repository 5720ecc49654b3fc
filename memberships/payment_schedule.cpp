#include "memberships/payment_schedule.h"

#include "core/base/date_routines.h"
#include "ledger/vat_split.h"
#include "memberships/renewal_period.h"

#include <algorithm>
#include <utility>

namespace vd {

ScheduleError::ScheduleError(int messageNumber, const QString& detail)
    : std::runtime_error(detail.toStdString()), messageNumber_(messageNumber) {}

namespace {

// An amount counts as present above a tenth of a cent.
const Money kPresent = Money::fromRaw(10);

// A quotient rounded to four decimals, then to cents.
Money dividedToCents(Money amount, int64_t by) {
    return RoundToCents(Money::fromRaw(divRoundHalfEven(amount.raw(), by)));
}

// An amount over `rows` rows: each row the quotient to cents, the last one what is left, so
// the rows add up to the amount. Should rounding up leave the last row on the other side of
// zero (0.20 over 12 rows), the quotient is cut to the cent instead.
std::pair<Money, Money> splitOverRows(Money amount, int rows) {
    Money each = dividedToCents(amount, rows);
    Money last = amount - each * (rows - 1);
    if ((amount > Money() && last < Money()) || (amount < Money() && last > Money())) {
        each = Money::fromCents(amount.raw() / 100 / rows);
        last = amount - each * (rows - 1);
    }
    return {each, last};
}

// amount × (100 - reduction) / 100, to cents.
Money reduced(Money amount, double reduction) {
    return RoundToCents(amount.times((100.0 - reduction) / 100.0));
}

int monthsOfPeriod(const InscriptionTypeRecord& type) {
    switch (type.PeriodUnits) {
    case kUnitDays: return type.MaxPeriod / 30;
    case kUnitWeeks: return WeeksToMonths(type.MaxPeriod);
    case kUnitYears: return type.MaxPeriod * 12;
    default: return type.MaxPeriod;
    }
}

QDate firstOfMonthOnOrAfter(const QDate& date) {
    if (!date.isValid() || date.day() == 1) return date;
    const QDate first(date.year(), date.month(), 1);
    return AddMonths(first, 1);
}

// Rows of a season inscription: payment periods from the first of the start month until one
// passes the end date, that step included; never more than the type's periods.
int seasonRowCount(const InscriptionRecord& ins, const InscriptionTypeRecord& type, int periods) {
    const QDate start(ins.StartDate.year(), ins.StartDate.month(), 1);
    QDate date = start;
    int count = 0;
    while (count < periods) {
        date = AddMonths(date, type.PaymentPeriod);
        ++count;
        if (!ins.EndDate.isValid() || date > ins.EndDate) break;
    }
    return std::max(count, 1);
}

class Builder {
public:
    explicit Builder(const ScheduleInput& in)
        : in_(in), ins_(in.inscription), type_(in.type),
          renewal_(in.kind == ScheduleKind::Renewal),
          month1_(renewal_ ? Money() : ins_.Month1.value_or(Money())) {}

    PaymentSchedule build();

private:
    bool hasMonth1() const { return month1_ > kPresent; }
    bool isFree(int rowNo) const {
        return !renewal_ && in_.freePeriods > 0 && rowNo >= 1 && rowNo <= in_.freePeriods;
    }
    std::optional<QDate> dueDate(int rowNo) const;
    std::optional<QDate> documentDate(int rowNo) const;
    QDate aligned(const QDate& d) const { return in_.alignToPaymentDay ? in_.alignToPaymentDay(d) : d; }
    // The entry of one row; nothing when both parts are zero to the cent.
    void add(int rowNo, int bkNr, int bkNr2, Money amount, Money amount2, double vat, double vat2);

    const ScheduleInput& in_;
    const InscriptionRecord& ins_;
    const InscriptionTypeRecord& type_;
    const bool renewal_;
    const Money month1_;
    PaymentSchedule out_;
};

std::optional<QDate> Builder::dueDate(int rowNo) const {
    const int pp = type_.PaymentPeriod;
    if (!renewal_) {
        const int k = rowNo == 0 ? 0 : (hasMonth1() && pp == 1 ? rowNo : rowNo - 1);
        std::optional<QDate> due;
        if (ins_.Type < 3 || ins_.Type == 4 || rowNo == 0) due = AddMonths(ins_.StartPayDate, pp * k);
        if (rowNo > 0 && hasMonth1() && pp > 1) due = AddMonths(firstOfMonthOnOrAfter(ins_.StartDate), pp * k);
        return due;
    }
    // A renewed inscription. Its pay start is on the club's payment day already (the renewal's
    // period put it there), so the rows counted from it are not moved again: a payment day moved
    // once more lands a fortnight or a month early. Only the start date is a plain date.
    int k = rowNo == 0 ? 0 : rowNo - 1;
    std::optional<QDate> due;
    if (ins_.Type < 3 || rowNo == 0) due = AddMonths(ins_.StartPayDate, pp * k);
    if (ins_.Type == 1 && rowNo == 0) due = aligned(ins_.StartDate);
    if (in_.firstPeriodAmount > Money()) {
        // With fixed days the pay start is the partial month's payment day, so the full months
        // are paid from the payment day after it, one month a row.
        if (in_.alignToPaymentDay) ++k;
        if ((ins_.Type == 0 || ins_.Type == 1) && rowNo > 0) due = AddMonths(ins_.StartPayDate, k);
    }
    return due;
}

// A company document is dated by the due date its entry would have as a row; an entry that
// would get none (kinds 3 and above 4) is dated by its payment period from StartPayDate.
std::optional<QDate> Builder::documentDate(int rowNo) const {
    const int pp = type_.PaymentPeriod;
    if (renewal_) {
        const int k = rowNo == 0 ? 0 : rowNo - 1;
        return AddMonths(ins_.StartPayDate, pp * k);
    }
    if (const auto due = dueDate(rowNo)) return due;
    const int k = rowNo == 0 ? 0 : (hasMonth1() && pp == 1 ? rowNo : rowNo - 1);
    return AddMonths(ins_.StartPayDate, pp * k);
}

void Builder::add(int rowNo, int bkNr, int bkNr2, Money amount, Money amount2, double vat, double vat2) {
    if (RoundToCents(amount + amount2).isZero() && !(in_.countryCode == 15 && rowNo == 1)) return;
    ScheduleEntry e;
    e.rowNo = rowNo;
    e.bkNr = bkNr;
    e.bkNr2 = bkNr2;
    e.vat = vat;
    e.vat2 = vat2;
    e.freePeriod = isFree(rowNo);
    e.toCompany = in_.forCompany && !e.freePeriod;
    e.amount = e.freePeriod ? Money() : amount;
    e.amount2 = e.freePeriod ? Money() : amount2;
    e.dueDate = e.toCompany ? documentDate(rowNo) : dueDate(rowNo);
    const InclVatSplit split = SumOfSplits(SplitInclVat(e.amount + e.amount2, {{e.amount, vat}, {e.amount2, vat2}}));
    e.amountInclVat = split.incl;
    e.amountExclVat = split.excl;
    e.amountVat = split.vat;
    out_.entries.push_back(e);
}

PaymentSchedule Builder::build() {
    const bool seasons = !renewal_ && !type_.SeasonsList.trimmed().isEmpty();
    const bool sharedByCompany = ins_.CompanyID.value_or(0) > 0;

    // 1. Amounts to divide.
    Money price = ins_.PriceInclVat - ((seasons || renewal_) ? Money() : month1_);
    Money a1 = ins_.AdvancedPayment;
    const Money a2 = ins_.AdvancedPayment1;
    const Money second = ins_.AmountInclVat1;
    if (!in_.forCompany && sharedByCompany) {
        if (ins_.PriceCompPart) price = ins_.PriceInclVat - *ins_.PriceCompPart;
        if (renewal_) a1 = Money();
        else if (ins_.AdvCompPart) a1 = ins_.AdvancedPayment - *ins_.AdvCompPart;
    } else if (in_.forCompany) {
        if (ins_.PriceCompPart) price = *ins_.PriceCompPart;
        if (renewal_) a1 = Money();
        else if (ins_.AdvCompPart) a1 = *ins_.AdvCompPart;
    }

    // A company paying more of the advance than the advance leaves the member a negative row.
    if (!renewal_ && sharedByCompany && ins_.AdvCompPart && *ins_.AdvCompPart > ins_.AdvancedPayment)
        throw ScheduleError(kMsgCompanyAdvanceOverAdvance,
                            QStringLiteral("inscription %1: the company's advance %2 is above the advance %3")
                                .arg(ins_.ID.value_or(0))
                                .arg(ins_.AdvCompPart->toString(), ins_.AdvancedPayment.toString()));

    // 2, 3. Periods and rows.
    if (seasons && type_.PaymentPeriod < 1)
        throw ScheduleError(kMsgSeasonWithoutPaymentPeriod,
                            QStringLiteral("season type %1 has no payment period").arg(type_.ID.value_or(0)));
    if (seasons && type_.MaxPeriod <= 0)
        throw ScheduleError(kMsgSeasonWithoutPeriods,
                            QStringLiteral("season type %1 has no periods").arg(type_.ID.value_or(0)));
    const int periods = SchedulePeriodCount(type_);
    const int rows = seasons ? seasonRowCount(ins_, type_, periods) : periods;

    // 4. Advance payments (a renewal takes only positive ones).
    if (!renewal_ || a1 > Money()) add(0, type_.BookNr1, 0, a1, Money(), ins_.VAT3, 0);
    if (!renewal_ || a2 > Money()) add(0, type_.BookNr2, 0, a2, Money(), ins_.VAT4, 0);
    if (renewal_ && in_.firstPeriodAmount > Money())
        add(0, type_.BkNr, 0, in_.firstPeriodAmount, Money(), ins_.VATPercent, 0);

    // 5. Period amounts; the remainder of each division goes on the last row.
    const auto [plain, plainLast] = splitOverRows(price, rows);
    const auto [secondPart, secondLast] = splitOverRows(second, rows);
    const Money seasonTotal = price + in_.seasonDeduction;
    const Money full = seasons ? dividedToCents(seasonTotal, periods) : Money();
    const Money fullLast = seasonTotal - full * periods;  // remainder of the division

    // 6. First month.
    if (hasMonth1()) add(0, type_.BkNr, 0, month1_, Money(), ins_.VATPercent, 0);

    // 7. Period rows.
    Money total;
    Money total2;
    for (int i = 1; i <= rows; ++i) {
        Money main = i == rows ? plainLast : plain;
        if (seasons) {
            main = full;
            if (i == 1) {
                // Whole periods of the deduction are the rows the season count left out; what is
                // left of it comes off the first row.
                Money left = in_.seasonDeduction;
                if (full < left) {
                    if (full <= Money())
                        throw ScheduleError(kMsgSeasonDeductionUnbounded,
                                            QStringLiteral("season type %1: period amount %2 cannot take a deduction of %3")
                                                .arg(type_.ID.value_or(0)).arg(full.toString(), left.toString()));
                    const int64_t whole = (left.raw() - full.raw() + full.raw() - 1) / full.raw();
                    left = left - full * whole;
                }
                main = full - left;
            }
            if (i == rows) main += fullLast;
        }
        Money part2 = i == rows ? secondLast : secondPart;
        const int shift = (!renewal_ && hasMonth1()) ? i : i - 1;
        const QDate reference = AddMonths(ins_.StartPayDate, shift);
        if (reference.isValid()) {
            const auto it = in_.monthReductions.find(reference.month());
            if (it != in_.monthReductions.end()) {
                if (it->second > 100.0)
                    throw ScheduleError(kMsgMonthReductionOver100,
                                        QStringLiteral("inscription type %1: month %2 is reduced by %3 %")
                                            .arg(type_.ID.value_or(0))
                                            .arg(it->first)
                                            .arg(it->second));
                main = reduced(main, it->second);
                part2 = reduced(part2, it->second);
            }
        }
        add(i, type_.BkNr, renewal_ ? 0 : type_.BookNr3, main, part2, ins_.VATPercent, ins_.VAT1);
        // A free period is not paid, so it is no part of the price.
        if (!isFree(i)) {
            total += main;
            total2 += part2;
        }
    }

    // 8, 9. The price before the schedule, and the totals.
    if (!renewal_ && in_.freePeriods > 0) out_.totals.origPrice = ins_.PriceInclVat;
    out_.totals.update = (!in_.forCompany && !sharedByCompany) || in_.companyOwn;
    out_.totals.priceInclVat = total;
    out_.totals.amountInclVat1 = total2;
    out_.totals.amountInclVat2 = total + total2;
    return std::move(out_);
}

}  // namespace

int SchedulePeriodCount(const InscriptionTypeRecord& type) {
    const int months = monthsOfPeriod(type);
    const int n = type.PaymentPeriod > 0 ? int(divRoundHalfEven(months, type.PaymentPeriod)) : 1;
    return std::max(n, 1);
}

PaymentSchedule BuildPaymentSchedule(const ScheduleInput& input) {
    return Builder(input).build();
}

}  // namespace vd
