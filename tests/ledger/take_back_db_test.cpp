// Taking back a paid sale: the sale stays, a credit row of each closed payment goes into the open
// session of the point of sale it was paid at, a closed session never changes, no open session
// refuses with nothing written, and two desks taking the same sale back credit it once.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/booked_payments.h"
#include "ledger/cash_sessions.h"
#include "ledger/take_back.h"
#include "tests/support/test_db.h"

#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

Money eur(double v) { return RoundToCents(v); }

const QDate kToday(2026, 6, 1);

class TakeBackTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        // Point of sale 1: session 5 closed (its Z made), session 6 open. Point of sale 2: session 7 open.
        session(5, 1, 100, 0);
        session(6, 1, 40, 1);
        session(7, 2, 10, 1);
    }
    void session(int day, int pos, double registered, int status) {
        execSql(d(), "INSERT INTO cashreg (SalesDay, Pos, Registered, Status, ZDay) VALUES (?, ?, ?, ?, ?)",
                {day, pos, registered, status, status == 0 ? QVariant(day) : QVariant()});
    }
    // A closed booked payment of order 900, paid at `pos` in session `salesDay`.
    int paid(int method, double amount, int salesDay, int pos, int type = ptPRODUCT, int object = 900) {
        namespace bp = tbl::BookedPayments;
        return insertRow(*data_, bp::TABLE,
                         {{bp::PersNo, 47}, {bp::Type, type}, {bp::SubsOrderNo, object}, {bp::PaymentStatus, psCLOSED},
                          {bp::PaymentMethod, method}, {bp::AmountInclVat, amount}, {bp::AmountPaid, amount},
                          {bp::AmountExclVat, RoundToCents(amount * 100 / 121).toVariant()},
                          {bp::AmountVAT, amount - RoundToCents(amount * 100 / 121).toDouble()}, {bp::Salesday, salesDay},
                          {bp::Pos, pos}, {bp::BkNr, 8000}, {bp::Date, QDate(2026, 5, 2)}})
            .toInt();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    Money money(const char* sql, const QVariantList& params = {}) { return Money::fromVariant(scalar(d(), sql, params)); }
    Money registered(int salesDay) { return money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay}); }
};

TEST_P(TakeBackTest, ASaleIsCreditedInTheOpenSessionOfItsOwnPointOfSale) {
    const int cash = paid(pmCash, 30, 5, 1);
    const int card = paid(pmCLUBCARD, 12.1, 5, 1);
    const int elsewhere = paid(pmCash, 8, 7, 2);
    paid(pmCash, 99, 6, 1, ptPRODUCT, 901);  // another sale

    const TakeBackResult r = TakeBackSale(*data_, ptPRODUCT, 900, kToday);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.credits.size(), 3u);

    // The sale stays as it was booked; each payment got one credit row of the same kind.
    for (int id : {cash, card, elsewhere}) {
        SCOPED_TRACE(id);
        const auto credited = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {id});
        ASSERT_EQ(credited.size(), 1u);
        const int creditId = credited.front().value("CNNo").toInt();
        ASSERT_GT(creditId, 0);
        const QVariantMap credit = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {creditId}).front();
        EXPECT_EQ(credit.value("CNfrom").toInt(), id);
        EXPECT_EQ(credit.value("Type").toInt(), ptPRODUCT);
        EXPECT_EQ(credit.value("SubsOrderNo").toInt(), 900);
        EXPECT_EQ(credit.value("PaymentStatus").toInt(), psCLOSED);
        EXPECT_EQ(credit.value("PaymentMethod"), credited.front().value("PaymentMethod"));
        EXPECT_EQ(credit.value("BkNr").toInt(), 8000);
        EXPECT_EQ(credit.value("Date").toDate(), kToday);
        for (const char* c : {"AmountInclVat", "AmountPaid", "AmountExclVat", "AmountVAT"})
            EXPECT_EQ(Money::fromVariant(credit.value(c)), -Money::fromVariant(credited.front().value(c))) << c;
        // Booked where it was paid, in the session open there now.
        EXPECT_EQ(credit.value("Pos").toInt(), credited.front().value("Pos").toInt());
        EXPECT_EQ(credit.value("Salesday").toInt(), id == elsewhere ? 7 : 6);
    }
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM BookedPayments WHERE SubsOrderNo = 900"), Money());
    // A closed session never changes; the cash leaves the open drawer it is paid out of.
    EXPECT_EQ(registered(5), eur(100));
    EXPECT_EQ(registered(6), eur(10));  // 40.00 less the 30.00 cash; the club card was no cash
    EXPECT_EQ(registered(7), eur(2));

    // Taken back once: a second time finds nothing to credit.
    const TakeBackResult again = TakeBackSale(*data_, ptPRODUCT, 900, kToday);
    EXPECT_TRUE(again.ok());
    EXPECT_TRUE(again.credits.empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 7);
    EXPECT_TRUE(TakeBackBookedPayment(*data_, r.credits.front().creditId, kToday).credits.empty());  // a credit row
}

TEST_P(TakeBackTest, WithoutAnOpenSessionWhereItWasPaidNothingIsWritten) {
    paid(pmCash, 30, 5, 1);
    paid(pmCash, 8, 7, 2);
    execSql(d(), "UPDATE cashreg SET Status = 0 WHERE SalesDay = 6");
    // Inside a caller's transaction the refusal leaves that transaction as it was.
    Transaction tx(data_->database());
    execSql(d(), "INSERT INTO cashreg (SalesDay, Pos, Registered, Status) VALUES (8, 3, 0, 1)");
    const TakeBackResult r = TakeBackSale(*data_, ptPRODUCT, 900, kToday);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.message, kMsgTakeBackNeedsOpenSession);
    EXPECT_EQ(r.refusedPos, 1);
    EXPECT_TRUE(r.credits.empty());
    tx.commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM cashreg WHERE SalesDay = 8"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNNo > 0"), 0);
    EXPECT_EQ(registered(5), eur(100));
    EXPECT_EQ(registered(6), eur(40));
    EXPECT_EQ(registered(7), eur(10));
}

// Two desks take the same sale back at once while a third closes the session it goes into: the
// sale is credited once, and the closed session holds the credit or the take-back was refused.
TEST_P(TakeBackTest, DesksTakingBackAtOnceCreditOnceAndACloseNeverMissesIt) {
    paid(pmCash, 30, 5, 1);
    constexpr int kDesks = 3;
    QString failures[kDesks];
    std::atomic<int> credited{0};
    std::atomic<int> refused{0};
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        if (desk == 2) {
            CloseCashSessionChecked(data, CashSessionScope{1, 0, 9}, 6, eur(50), 9,
                                    QDateTime(kToday, QTime(18, 0)));
            return;
        }
        const TakeBackResult r = TakeBackSale(data, ptPRODUCT, 900, kToday);
        if (!r.ok()) ++refused;
        credited += int(r.credits.size());
    });
    for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_LE(credited.load(), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNfrom > 0"), credited.load());
    EXPECT_EQ(count("SELECT Status FROM cashreg WHERE SalesDay = 6"), 0);
    EXPECT_EQ(registered(5), eur(100));
    // Whatever the order: the session's takings and its booked credits agree.
    EXPECT_EQ(registered(6), eur(40) - eur(30) * credited.load());
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE CNfrom > 0 AND Salesday = 6"), credited.load());
    if (credited.load() == 0) EXPECT_GE(refused.load(), 1);
}

VELDESK_INSTANTIATE_ENGINES(TakeBackTest);

}  // namespace
