// What a day's booked payments add up to per payment method: one method below 4, every method
// the club defined above a number from 4 on, only that day and that type, whatever the client's
// Position; and what every booked payment of each of a few periods adds up to.
#include "core/db/sql.h"
#include "ledger/payment_sums.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class PaymentSumsTest : public DataTest {
protected:
    void paid(const QDate& day, int type, int method, double amount, int position = 0) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, \"date\", Type, PaymentMethod, AmountInclVat, AmountPaid, PaymentStatus, Position) "
                     "VALUES (0, ?, ?, ?, ?, ?, 1, ?)",
                {day, type, method, amount, amount, position});
    }
    const QDate day_{2026, 4, 14};
};

}  // namespace

TEST_P(PaymentSumsTest, ADaysPaymentsAddUpPerMethodAndType) {
    paid(day_, 0, 1, 10.00);
    paid(day_, 0, 1, 2.55, 25);  // a Position past 20 counts as every other
    paid(day_, 0, 3, 7.00);
    paid(day_, 0, 4, 1.00);
    paid(day_, 0, 5, 20.00);
    paid(day_, 0, 9, 0.25);
    paid(day_, 2, 1, 100.00);           // another type
    paid(day_.addDays(1), 0, 1, 50.00);  // another day
    struct Case {
        int method, type;
        double sum;
    };
    for (const Case& c : {Case{1, 0, 12.55}, Case{3, 0, 7.00}, Case{2, 0, 0.0}, Case{4, 0, 20.25}, Case{5, 0, 0.25}, Case{9, 0, 0.0},
                          Case{1, 2, 100.00}, Case{1, 7, 0.0}}) {
        SCOPED_TRACE(testing::Message() << "method " << c.method << " type " << c.type);
        EXPECT_EQ(SumBookedPayments(*data_, c.method, c.type, day_), Money::fromDouble(c.sum));
    }
    EXPECT_EQ(SumBookedPayments(*data_, 1, 0, QDate(2026, 1, 1)), Money());
}

TEST_P(PaymentSumsTest, EachPeriodAddsUpItsOwnDaysOfEveryTypeAndMethod) {
    paid(QDate(2026, 3, 31), 0, 1, 1000.00);  // the day before the first period
    paid(QDate(2026, 4, 1), 0, 1, 10.00);
    paid(QDate(2026, 4, 30), 3, 7, 2.55, 25);
    paid(QDate(2026, 5, 1), 2, 2, 100.00);
    paid(QDate(2025, 4, 15), 0, 3, 0.10);
    const std::vector<Money> sums = SumBookedPaymentsInPeriods(
        d(), {{QDate(2026, 4, 1), QDate(2026, 4, 30)}, {QDate(2024, 4, 1), QDate(2024, 4, 30)}, {QDate(2025, 4, 1), QDate(2025, 4, 30)}});
    EXPECT_EQ(sums, (std::vector<Money>{Money::fromDouble(12.55), Money(), Money::fromDouble(0.10)}));
    EXPECT_TRUE(SumBookedPaymentsInPeriods(d(), {}).empty());
}

VELDESK_INSTANTIATE_ENGINES(PaymentSumsTest);
