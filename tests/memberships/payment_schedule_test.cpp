// The payment schedule of an inscription: rows, dates, amounts that add up, and the refusals of
// season types it cannot divide.
#include "core/base/date_routines.h"
#include "memberships/payment_schedule.h"
#include "memberships/inscription_rules.h"
#include "memberships/renewal_period.h"

#include <gtest/gtest.h>
#include <random>

using namespace vd;

namespace {

Money eur(double v) { return RoundToCents(v); }

ScheduleInput monthly(double price, int months, int paymentPeriod = 1) {
    ScheduleInput in;
    in.inscription.ID = 7;
    in.inscription.ClientID = 42;
    in.inscription.Type = 1;
    in.inscription.StartDate = QDate(2026, 1, 1);
    in.inscription.EndDate = AddMonths(in.inscription.StartDate, months).addDays(-1);
    in.inscription.StartPayDate = in.inscription.StartDate;
    in.inscription.PriceInclVat = eur(price);
    in.inscription.VATPercent = 21;
    in.type.ID = 3;
    in.type.Name = QStringLiteral("Fitness");
    in.type.MaxPeriod = months;
    in.type.PaymentPeriod = paymentPeriod;
    in.type.BkNr = 8000;
    return in;
}

std::vector<ScheduleEntry> periodRows(const PaymentSchedule& s) {
    std::vector<ScheduleEntry> out;
    for (const auto& e : s.entries)
        if (e.rowNo > 0) out.push_back(e);
    return out;
}

Money sumOfRows(const PaymentSchedule& s) {
    Money total;
    for (const auto& e : s.entries)
        if (e.rowNo > 0) total += e.amountInclVat;
    return total;
}

}  // namespace

TEST(PaymentSchedule, SmallAmountsNeverGiveANegativeRow) {
    const PaymentSchedule s = BuildPaymentSchedule(monthly(0.20, 12));
    Money total;
    for (const auto& e : s.entries) {
        EXPECT_GE(e.amountInclVat, Money());
        total += e.amountInclVat;
    }
    EXPECT_EQ(total, eur(0.20));
    EXPECT_EQ(s.totals.priceInclVat, eur(0.20));
}

TEST(PaymentSchedule, AcceptanceCases) {
    struct Case {
        const char* name;
        ScheduleInput in;
        std::vector<double> amounts;      // period rows in order
        std::vector<int> dueMonthOffsets; // from StartPayDate, per period row
        double price;                     // the inscription's new PriceInclVat
    };
    ScheduleInput season = monthly(750, 10);
    season.type.SeasonsList = QStringLiteral("  1  2");
    season.type.RecalcSeason = true;
    season.seasonDeduction = eur(250);
    season.inscription.StartDate = QDate(2026, 3, 15);
    season.inscription.EndDate = QDate(2026, 10, 31);
    season.inscription.StartPayDate = QDate(2026, 3, 15);
    season.inscription.Month1 = -eur(250);
    std::vector<Case> cases{
        {"600 over 12 months", monthly(600, 12), std::vector<double>(12, 50.0), {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, 600},
        {"season with deduction", season, {50, 100, 100, 100, 100, 100, 100, 100}, {0, 1, 2, 3, 4, 5, 6, 7}, 750},
        {"remainder on the last row", monthly(100, 3), {33.33, 33.33, 33.34}, {0, 1, 2}, 100},
        {"quarterly", monthly(600, 12, 3), {150, 150, 150, 150}, {0, 3, 6, 9}, 600},
        {"no payment period", monthly(600, 12, 0), {600}, {0}, 600},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PaymentSchedule s = BuildPaymentSchedule(c.in);
        const auto rows = periodRows(s);
        ASSERT_EQ(rows.size(), c.amounts.size());
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_EQ(rows[i].rowNo, int(i) + 1);
            EXPECT_EQ(rows[i].amountInclVat, eur(c.amounts[i])) << "row " << i + 1;
            ASSERT_TRUE(rows[i].dueDate);
            EXPECT_EQ(*rows[i].dueDate, AddMonths(c.in.inscription.StartPayDate, c.dueMonthOffsets[i])) << "row " << i + 1;
            EXPECT_FALSE(rows[i].toCompany);
        }
        EXPECT_TRUE(s.totals.update);
        EXPECT_EQ(s.totals.priceInclVat, eur(c.price));
        EXPECT_EQ(s.totals.amountInclVat2, eur(c.price));
    }
}

TEST(PaymentSchedule, VatSplitOfARow) {
    const PaymentSchedule s = BuildPaymentSchedule(monthly(600, 12));
    const ScheduleEntry& row = s.entries.front();
    EXPECT_EQ(row.amountInclVat, eur(50));
    EXPECT_EQ(row.amountExclVat, eur(41.32));
    EXPECT_EQ(row.amountVat, eur(8.68));
    EXPECT_EQ(row.bkNr, 8000);
}

TEST(PaymentSchedule, PeriodCountByUnit) {
    struct Case { int unit; int maxPeriod; int paymentPeriod; int periods; };
    const Case cases[] = {
        {kUnitDays, 45, 1, 1},   {kUnitWeeks, 45, 1, 10}, {kUnitYears, 1, 1, 12}, {kUnitMonths, 12, 3, 4},
        {kUnitMonths, 10, 4, 2}, {kUnitMonths, 6, 4, 2},  {kUnitMonths, 12, 0, 1}, {kUnitDays, 10, 1, 1},
    };
    for (const Case& c : cases) {
        InscriptionTypeRecord t;
        t.PeriodUnits = c.unit;
        t.MaxPeriod = c.maxPeriod;
        t.PaymentPeriod = c.paymentPeriod;
        EXPECT_EQ(SchedulePeriodCount(t), c.periods) << c.unit << " " << c.maxPeriod << " / " << c.paymentPeriod;
    }
}

TEST(PaymentSchedule, AdvancePaymentsAndFirstMonth) {
    ScheduleInput in = monthly(620, 12);
    in.inscription.Month1 = eur(20);
    in.inscription.AdvancedPayment = eur(25);
    in.inscription.VAT3 = 6;
    in.type.BookNr1 = 8100;
    in.inscription.AdvancedPayment1 = Money();  // a zero advance makes no row
    in.monthReductions = {{2, 50}};             // February
    const PaymentSchedule s = BuildPaymentSchedule(in);
    ASSERT_GE(s.entries.size(), 3u);
    // Order: advance payment, first month, then the period rows.
    EXPECT_EQ(s.entries[0].rowNo, 0);
    EXPECT_EQ(s.entries[0].amountInclVat, eur(25));
    EXPECT_EQ(s.entries[0].bkNr, 8100);
    EXPECT_EQ(s.entries[1].rowNo, 0);
    EXPECT_EQ(s.entries[1].amountInclVat, eur(20));
    EXPECT_EQ(*s.entries[1].dueDate, in.inscription.StartPayDate);
    const auto rows = periodRows(s);
    ASSERT_EQ(rows.size(), 12u);
    // 600 divided; row i falls i months after StartPayDate, and its reduction month too: row 1
    // (February) is halved.
    EXPECT_EQ(*rows[0].dueDate, QDate(2026, 2, 1));
    EXPECT_EQ(rows[0].amountInclVat, eur(25));
    EXPECT_EQ(rows[1].amountInclVat, eur(50));
    EXPECT_EQ(s.totals.priceInclVat, eur(575));  // first month and advances are not part of it
    EXPECT_EQ(s.totals.priceInclVat, sumOfRows(s));
}

TEST(PaymentSchedule, MonthReductionAndZeroRows) {
    ScheduleInput in = monthly(120, 12);
    in.inscription.AmountInclVat1 = eur(24);
    in.inscription.VAT1 = 6;
    in.monthReductions = {{7, 50}, {8, 100}};
    PaymentSchedule s = BuildPaymentSchedule(in);
    auto rows = periodRows(s);
    ASSERT_EQ(rows.size(), 11u);  // August reduced to nothing makes no row
    EXPECT_EQ(rows[6].amount, eur(5));   // July: both parts halved
    EXPECT_EQ(rows[6].amount2, eur(1));
    EXPECT_EQ(rows[7].rowNo, 9);
    EXPECT_EQ(s.totals.priceInclVat, eur(105));
    EXPECT_EQ(s.totals.amountInclVat1, eur(21));

    // Country code 15 keeps period row 1 even when it is zero.
    in.monthReductions = {{1, 100}};
    in.countryCode = 15;
    s = BuildPaymentSchedule(in);
    rows = periodRows(s);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows[0].amountInclVat, Money());
}

TEST(PaymentSchedule, FreePeriodsAreNoPartOfThePrice) {
    ScheduleInput in = monthly(600, 12);
    in.freePeriods = 2;
    const PaymentSchedule s = BuildPaymentSchedule(in);
    const auto rows = periodRows(s);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_TRUE(rows[0].freePeriod);
    EXPECT_EQ(rows[0].amountInclVat, Money());
    EXPECT_EQ(rows[1].amountInclVat, Money());
    EXPECT_EQ(rows[2].amountInclVat, eur(50));
    ASSERT_TRUE(s.totals.origPrice);
    EXPECT_EQ(*s.totals.origPrice, eur(600));
    EXPECT_EQ(s.totals.priceInclVat, eur(500));
    EXPECT_EQ(s.totals.priceInclVat, sumOfRows(s));
}

TEST(PaymentSchedule, CompanyShare) {
    ScheduleInput in = monthly(480, 12);
    in.inscription.CompanyID = 5;
    in.inscription.PriceCompPart = eur(180);
    in.inscription.AdvancedPayment = eur(30);
    in.inscription.AdvCompPart = eur(30);  // the company pays the whole advance
    in.type.BookNr3 = 8300;

    const PaymentSchedule member = BuildPaymentSchedule(in);
    auto rows = periodRows(member);
    ASSERT_EQ(member.entries.size(), 12u);  // no advance row: nothing of it is left to the member
    for (const auto& r : rows) {
        EXPECT_EQ(r.amountInclVat, eur(25));
        EXPECT_FALSE(r.toCompany);
    }
    EXPECT_FALSE(member.totals.update);  // the shared inscription keeps its totals

    in.forCompany = true;
    const PaymentSchedule company = BuildPaymentSchedule(in);
    ASSERT_EQ(company.entries.size(), 13u);
    EXPECT_EQ(company.entries[0].amount, eur(30));
    rows = periodRows(company);
    for (size_t i = 0; i < rows.size(); ++i) {
        EXPECT_TRUE(rows[i].toCompany);
        EXPECT_EQ(rows[i].amount, eur(15));
        EXPECT_EQ(rows[i].bkNr2, 8300);
        EXPECT_EQ(*rows[i].dueDate, AddMonths(in.inscription.StartPayDate, int(i)));
    }
    EXPECT_FALSE(company.totals.update);

    // A company's own inscription: every entry is billed and the totals follow.
    in.inscription.CompanyID.reset();
    in.inscription.PriceCompPart.reset();
    in.inscription.AdvCompPart.reset();
    in.companyOwn = true;
    in.freePeriods = 1;
    const PaymentSchedule own = BuildPaymentSchedule(in);
    rows = periodRows(own);
    EXPECT_FALSE(rows[0].toCompany);  // a free period is a zero row, not a document
    EXPECT_TRUE(rows[1].toCompany);
    EXPECT_TRUE(own.totals.update);
    EXPECT_EQ(own.totals.priceInclVat, eur(440));
}

TEST(PaymentSchedule, SeasonTypesThatCannotBeDividedAreRefused) {
    ScheduleInput in = monthly(750, 10);
    in.type.SeasonsList = QStringLiteral("  1");
    struct Case { int paymentPeriod; int maxPeriod; double price; double deduction; int message; };
    const Case cases[] = {
        {0, 10, 750, 0, kMsgSeasonWithoutPaymentPeriod},
        {-1, 10, 750, 0, kMsgSeasonWithoutPaymentPeriod},
        {1, 0, 750, 0, kMsgSeasonWithoutPeriods},
        {1, 10, -250, 250, kMsgSeasonDeductionUnbounded},  // period amount 0, deduction left
        {1, 10, -500, 0, kMsgSeasonDeductionUnbounded},    // negative period amount
    };
    for (const Case& c : cases) {
        in.type.PaymentPeriod = c.paymentPeriod;
        in.type.MaxPeriod = c.maxPeriod;
        in.inscription.PriceInclVat = eur(c.price);
        in.seasonDeduction = eur(c.deduction);
        try {
            BuildPaymentSchedule(in);
            ADD_FAILURE() << "no refusal for " << c.paymentPeriod << "/" << c.maxPeriod;
        } catch (const ScheduleError& e) {
            EXPECT_EQ(e.messageNumber(), c.message);
        }
    }
    // A deduction of many whole periods ends at once.
    in.type.PaymentPeriod = 1;
    in.type.MaxPeriod = 10;
    in.inscription.PriceInclVat = eur(-999990);
    in.seasonDeduction = eur(1000000.5);  // period amount 1.05
    const PaymentSchedule s = BuildPaymentSchedule(in);
    EXPECT_EQ(s.entries.front().rowNo, 1);
    EXPECT_EQ(s.entries.front().amountInclVat, eur(0.60));
}

TEST(PaymentSchedule, RenewedRows) {
    ScheduleInput in = monthly(600, 12);
    in.kind = ScheduleKind::Renewal;
    in.type.Restart1 = true;
    in.inscription.StartDate = QDate(2026, 3, 15);
    in.inscription.StartPayDate = QDate(2026, 4, 1);
    in.inscription.AdvancedPayment = eur(25);
    in.inscription.CompanyID = 5;  // renewals never take the first advance with a company share
    in.inscription.PriceCompPart = eur(120);
    in.firstPeriodAmount = eur(27.42);

    struct Case {
        const char* name;
        int type;
        PaymentDayAlignment align;
        QDate row0;
        QDate row1;
    };
    const auto toFifth = [](const QDate& d) { return QDate(d.year(), d.month(), 5); };
    const Case cases[] = {
        {"no fixed days", 1, {}, QDate(2026, 3, 15), QDate(2026, 4, 1)},
        // With fixed days the pay start is the payment day of the partial month and is not moved
        // again: the partial month's row is due on the start's payment day, the full months from
        // the pay start one month on.
        {"fixed days", 1, toFifth, QDate(2026, 3, 5), QDate(2026, 5, 1)},
        {"kind 0", 0, toFifth, QDate(2026, 4, 1), QDate(2026, 5, 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        in.inscription.Type = c.type;
        in.alignToPaymentDay = c.align;
        const PaymentSchedule s = BuildPaymentSchedule(in);
        ASSERT_EQ(s.entries.size(), 13u);  // the partial first period and 12 rows, no advance
        EXPECT_EQ(s.entries[0].rowNo, 0);
        EXPECT_EQ(s.entries[0].amountInclVat, eur(27.42));
        EXPECT_EQ(*s.entries[0].dueDate, c.row0);
        const auto rows = periodRows(s);
        EXPECT_EQ(*rows[0].dueDate, c.row1);
        EXPECT_EQ(*rows[11].dueDate, AddMonths(c.row1, 11));
        EXPECT_EQ(rows[0].amountInclVat, eur(40));
        EXPECT_EQ(rows[0].bkNr2, 0);
    }

    // A season type renews as plain equal rows, whatever the deduction of its sale was.
    in.type.SeasonsList = QStringLiteral("  1");
    in.inscription.CompanyID.reset();
    in.firstPeriodAmount = Money();
    in.seasonDeduction = eur(250);
    const PaymentSchedule s = BuildPaymentSchedule(in);
    const auto rows = periodRows(s);
    ASSERT_EQ(rows.size(), 12u);
    EXPECT_EQ(rows.front().amountInclVat, eur(50));
    EXPECT_EQ(s.entries.front().amountInclVat, eur(25));  // the advance, now it is the client's
}

// A renewal's pay start is on the payment day already (its period put it there): with the real
// fixed days the rows counted from it stay on that day and are not moved a second time.
TEST(PaymentSchedule, RenewedRowsAreMovedOntoThePaymentDayOnce) {
    const PaymentDaySettings days{true, 5, 20};
    InscriptionTypeRecord type = monthly(600, 12).type;
    InscriptionRecord old = monthly(600, 12).inscription;
    old.StartDate = QDate(2025, 2, 1);
    old.EndDate = QDate(2026, 2, 1);
    old.StartPayDate = QDate(2025, 1, 20);
    RenewalPeriodSettings settings;
    settings.UseFixedDays = true;
    RenewalPeriodRules rules;
    rules.alignToPaymentDay = [days](const QDate& d) { return AlignToPaymentDay(d, days); };
    const RenewalPeriod period = NewRenewalPeriod(old, type, 0, settings, RenewalRunOptions{false, false, QDate(2026, 1, 25)}, rules);
    ASSERT_EQ(period.StartDate, QDate(2026, 2, 1));
    ASSERT_EQ(period.StartPayDate, QDate(2026, 1, 20));

    ScheduleInput in = monthly(600, 12);
    in.kind = ScheduleKind::Renewal;
    in.inscription.StartDate = period.StartDate;
    in.inscription.StartPayDate = period.StartPayDate;
    in.alignToPaymentDay = rules.alignToPaymentDay;
    const auto rows = periodRows(BuildPaymentSchedule(in));
    ASSERT_EQ(rows.size(), 12u);
    for (size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(*rows[i].dueDate, AddMonths(QDate(2026, 1, 20), int(i))) << i;
}

// A schedule that would write a row below zero is refused: a month reduction above 100 %, or a
// company paying more of the advance than the advance.
TEST(PaymentSchedule, SchedulesWithRowsBelowZeroAreRefused) {
    struct Case {
        const char* name;
        ScheduleKind kind;
        double monthReduction;    // on the start month; 0 none
        double advance, companyAdvance;  // companyAdvance < 0: no company
        bool forCompany;
        int message;              // 0: made, no row below zero
    };
    const Case cases[] = {
        {"reduction 100 %", ScheduleKind::NewInscription, 100, 0, -1, false, 0},
        {"reduction 120 %", ScheduleKind::NewInscription, 120, 0, -1, false, kMsgMonthReductionOver100},
        {"reduction 120 % on a renewal", ScheduleKind::Renewal, 120, 0, -1, false, kMsgMonthReductionOver100},
        {"company advance equal", ScheduleKind::NewInscription, 0, 50, 50, false, 0},
        {"company advance above, member's rows", ScheduleKind::NewInscription, 0, 50, 60, false, kMsgCompanyAdvanceOverAdvance},
        {"company advance above, company's rows", ScheduleKind::NewInscription, 0, 50, 60, true, kMsgCompanyAdvanceOverAdvance},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScheduleInput in = monthly(600, 12);
        in.kind = c.kind;
        in.inscription.StartDate = QDate(2026, 3, 1);
        in.inscription.StartPayDate = QDate(2026, 3, 1);
        if (c.monthReduction > 0) in.monthReductions[3] = c.monthReduction;
        in.inscription.AdvancedPayment = eur(c.advance);
        if (c.companyAdvance >= 0) {
            in.inscription.CompanyID = 5;
            in.inscription.AdvCompPart = eur(c.companyAdvance);
            in.inscription.PriceCompPart = eur(100);
        }
        in.forCompany = c.forCompany;
        try {
            const PaymentSchedule s = BuildPaymentSchedule(in);
            EXPECT_EQ(c.message, 0);
            for (const ScheduleEntry& e : s.entries) EXPECT_GE(e.amountInclVat, Money()) << e.rowNo;
        } catch (const ScheduleError& e) {
            EXPECT_EQ(e.messageNumber(), c.message);
        }
    }
}

// Over many prices, periods and start dates the rows add up to the price exactly, in whole
// cents, each row's net and VAT add up to its amount, and the recorded price is their sum.
TEST(PaymentSchedule, RowsAddUpToThePrice) {
    std::mt19937 rng(20261226);
    std::uniform_int_distribution<int> cents(0, 500000);
    std::uniform_int_distribution<int> months(1, 36);
    std::uniform_int_distribution<int> period(0, 6);
    std::uniform_int_distribution<int> day(0, 3000);
    const double vats[] = {0, 6, 9, 12, 19.6, 21};
    for (int n = 0; n < 3000; ++n) {
        ScheduleInput in = monthly(0, months(rng), period(rng));
        in.inscription.PriceInclVat = Money::fromCents(cents(rng));
        in.inscription.AmountInclVat1 = Money::fromCents(cents(rng) / 10);
        in.inscription.StartDate = QDate(2020, 1, 1).addDays(day(rng));
        in.inscription.StartPayDate = in.inscription.StartDate;
        in.inscription.VATPercent = vats[n % 6];
        in.inscription.VAT1 = vats[(n + 3) % 6];
        const PaymentSchedule s = BuildPaymentSchedule(in);
        Money main;
        Money second;
        for (const auto& e : periodRows(s)) {
            main += e.amount;
            second += e.amount2;
            EXPECT_EQ(e.amountInclVat, RoundToCents(e.amountInclVat));
            EXPECT_EQ(e.amountExclVat + e.amountVat, e.amountInclVat);
        }
        ASSERT_EQ(main, in.inscription.PriceInclVat) << n;
        ASSERT_EQ(second, in.inscription.AmountInclVat1) << n;
        ASSERT_EQ(s.totals.priceInclVat, main);
        ASSERT_EQ(s.totals.amountInclVat2, sumOfRows(s));
    }
}

// With first months, free periods, month reductions, seasons and company shares the price the
// inscription records is the sum of the rows made for it, part by part.
TEST(PaymentSchedule, RecordedPriceIsTheSumOfTheRows) {
    std::mt19937 rng(7);
    std::uniform_int_distribution<int> cents(0, 300000);
    std::uniform_int_distribution<int> small(0, 4);
    std::uniform_int_distribution<int> month(1, 12);
    std::uniform_int_distribution<int> day(0, 2000);
    for (int n = 0; n < 3000; ++n) {
        ScheduleInput in = monthly(0, 3 + small(rng) * 3, 1 + small(rng) % 3);
        in.inscription.PriceInclVat = Money::fromCents(cents(rng));
        in.inscription.AmountInclVat1 = Money::fromCents(cents(rng) / 7);
        in.inscription.StartDate = QDate(2021, 1, 1).addDays(day(rng));
        in.inscription.StartPayDate = in.inscription.StartDate.addDays(small(rng));
        in.inscription.EndDate = AddMonths(in.inscription.StartDate, in.type.MaxPeriod).addDays(-1);
        if (n % 3 == 0) in.inscription.Month1 = Money::fromCents(cents(rng) / 100);
        in.freePeriods = small(rng) % 3;
        for (int k = small(rng); k > 0; --k) in.monthReductions[month(rng)] = 25.0 * small(rng);
        if (n % 5 == 0) {
            in.type.SeasonsList = QStringLiteral("  1");
            in.seasonDeduction = Money::fromCents(cents(rng) / 10);
        }
        if (n % 4 == 1) {
            in.companyOwn = true;
            in.forCompany = true;
        }
        if (n % 7 == 2) in.countryCode = 15;
        const PaymentSchedule s = BuildPaymentSchedule(in);
        Money main;
        Money second;
        for (const auto& e : s.entries) {
            if (e.rowNo == 0) continue;
            main += e.amount;
            second += e.amount2;
            EXPECT_EQ(e.amount, RoundToCents(e.amount));
        }
        ASSERT_TRUE(s.totals.update);
        ASSERT_EQ(s.totals.priceInclVat, main) << n;
        ASSERT_EQ(s.totals.amountInclVat1, second) << n;
        ASSERT_EQ(s.totals.amountInclVat2, main + second) << n;
    }
}
