// Bookings paid from the club card: the balance and the booked payment with its VAT split; two
// desks paying from one card at once; the log of an undone payment; which lines go to payment.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/reservation_payment.h"
#include "ledger/unbooked_payments.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Runs the three payment functions against a real database and reads back the rows they leave.
// PayReservationByClubCard changes the member's balance and writes a BookedPayments row,
// LogUnbookedPayment copies such a row into UnBook, and ReservationPaymentFor decides whether a
// booking line yields a payment request. The tests start from one member with 50.00 on his card
// and one court at 21% VAT. Two of them also set ws().Pos before calling, as their results are
// checked for that value.
constexpr int kMember = 47;
constexpr int kCourt = 6;

// Holds the member and court shared by the tests, and reads amounts back as text.
class ReservationPaymentTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount) VALUES (?, 'Ann', 'Berg', 50)", {kMember});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, VatPercent) VALUES (?, 'Court 1', 1, 21)", {kCourt});
    }
    // Two fixed decimals let amounts be compared as text, whatever numeric type the engine
    // returns: 50 becomes "50.00".
    QString amount(const QString& sql, const QVariantList& params = {}) {
        return QString::number(scalar(d(), sql, params).toDouble(), 'f', 2);
    }
    QString balance() { return amount("SELECT Amount FROM Members WHERE Number = ?", {kMember}); }
};

}  // namespace

TEST_P(ReservationPaymentTest, ClubCardPaymentAndRefund) {
    ws().Pos = 2;
    execSql(d(), "INSERT INTO cashreg (Pos, Status) VALUES (2, 1)");
    // The insert above names no SalesDay, so the expected value is read from the table instead of
    // being assumed.
    const int salesDay = scalar(d(), "SELECT MAX(SalesDay) FROM cashreg").toInt();
    // The change is what happens to the card, so its sign is the opposite of the amount paid: -10
    // on the card is 10.00 paid. At 21% that splits into 10 / 1.21 = 8.26 and 1.74 VAT. The second
    // case starts from the 40.00 the first one leaves, so the order of the rows matters.
    const struct { Money change; const char* balance; const char* paid; const char* excl; const char* vat; const char* before; } cases[] = {
        {-Money::fromUnits(10), "40.00", "10.00", "8.26", "1.74", "50.00"},
        {Money::fromUnits(10), "50.00", "-10.00", "-8.26", "-1.74", "40.00"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.paid);
        const int id = PayReservationByClubCard(*data_, kMember, kCourt, c.change);
        // The result is the ID of the new BookedPayments row, used for the query below; 0 means
        // nothing was booked.
        ASSERT_GT(id, 0);
        EXPECT_EQ(balance(), c.balance);
        QSqlQuery q = execSql(d(), "SELECT AmountPaid, AmountInclVat, AmountExclVat, AmountVAT, PaymentMethod, PaymentStatus, Type, "
                                   "SubsOrderNo, Name, PersNo, Position, CCBefore, CCAfter, Salesday FROM BookedPayments WHERE ID = ?",
                              {id});
        ASSERT_TRUE(q.next());
        auto money = [&](int i) { return QString::number(q.value(i).toDouble(), 'f', 2); };
        EXPECT_EQ(money(0), c.paid);
        EXPECT_EQ(money(1), c.paid);
        EXPECT_EQ(money(2), c.excl);
        EXPECT_EQ(money(3), c.vat);
        EXPECT_EQ(q.value(4).toInt(), pmCLUBCARD);
        EXPECT_EQ(q.value(5).toInt(), psCLOSED);
        EXPECT_EQ(q.value(6).toInt(), ptRESERVATION);
        EXPECT_EQ(q.value(7).toInt(), kCourt);
        EXPECT_EQ(q.value(8).toString(), "Court 1");
        EXPECT_EQ(q.value(9).toInt(), kMember);
        // The position is the member's number modulo 21, here 47 % 21 = 5.
        EXPECT_EQ(q.value(10).toInt(), kMember % 21);
        EXPECT_EQ(money(11), c.before);
        EXPECT_EQ(money(12), c.balance);
        EXPECT_EQ(q.value(13).toInt(), salesDay);
    }
    // Below 0.001, or for nobody: nothing at all.
    EXPECT_EQ(PayReservationByClubCard(*data_, kMember, kCourt, Money::fromRaw(5)), 0);
    // No member 999 exists, so there is no balance to take the amount from.
    EXPECT_EQ(PayReservationByClubCard(*data_, 999, kCourt, -Money::fromUnits(5)), 0);
    // The two rows are those of the loop above; neither refused call added one.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 2);
    EXPECT_EQ(balance(), "50.00");
}

// Two desks paying 5.00 each from the same card at once: both payments are taken, and each
// booked payment's before and after follow the other's.
TEST_P(ReservationPaymentTest, TwoDesksPayFromOneCard) {
    QString failure[2];
    // Each desk pays through the TData it is handed, not through the fixture's data_.
    runOnDesks(db(), 2, failure, [&](TData& data, int) { PayReservationByClubCard(data, kMember, kCourt, -Money::fromUnits(5)); });
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    // If both desks had read 50.00 before either wrote, one payment would be lost and the balance
    // would be 45.00.
    EXPECT_EQ(balance(), "40.00");
    // Which desk comes first is open, so the rows are sorted by their before balance. A lost
    // update would give "50.00>45.00" twice instead of a chain.
    QSqlQuery q = execSql(d(), "SELECT CCBefore, CCAfter FROM BookedPayments ORDER BY CCBefore DESC");
    QStringList chain;
    while (q.next()) chain << QString::number(q.value(0).toDouble(), 'f', 2) + ">" + QString::number(q.value(1).toDouble(), 'f', 2);
    EXPECT_EQ(chain, (QStringList{"50.00>45.00", "45.00>40.00"}));
}

TEST_P(ReservationPaymentTest, UndonePaymentIsLogged) {
    execSql(d(), "INSERT INTO BookedPayments (Name, PersNo, Date, Type, SubsOrderNo, AmountInclVat, AmountPaid, PaymentStatus, PaymentMethod) "
                 "VALUES ('Court 1', ?, '2026-03-02', 5, 6, 12, 7, ?, 1)",
            {kMember, psCLOSED});
    execSql(d(), "INSERT INTO BookedPayments (Name, PersNo, Date, Type, SubsOrderNo, AmountInclVat, AmountPaid, PaymentStatus, PaymentMethod) "
                 "VALUES ('Court 1', ?, '2026-03-02', 5, 6, 12, 7, ?, 1)",
            {kMember, psOPENED});
    // The rows above differ only in status: the closed payment is logged with its AmountPaid,
    // 7.00, the open one with its AmountInclVat, 12.00.
    const struct { int payment; const char* amount; } cases[] = {{1, "7.00"}, {2, "12.00"}};
    for (const auto& c : cases) {
        // The query's first row holds the lowest ID, and the second payment is taken to have the
        // next one.
        const int bp = scalar(d(), "SELECT ID FROM BookedPayments ORDER BY ID", {}).toInt() + c.payment - 1;
        const int id = LogUnbookedPayment(*data_, bp);
        ASSERT_GT(id, 0);
        QSqlQuery q = execSql(d(), "SELECT BPID, Name, InsID, Type, Amount, CliID, PayMethod, TDate, UDate, ScreenID FROM UnBook WHERE ID = ?", {id});
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), bp);
        EXPECT_EQ(q.value(1).toString(), "Court 1");
        EXPECT_EQ(q.value(2).toInt(), 6);
        EXPECT_EQ(q.value(3).toInt(), 5);
        EXPECT_EQ(QString::number(q.value(4).toDouble(), 'f', 2), c.amount);
        EXPECT_EQ(q.value(5).toInt(), kMember);
        EXPECT_EQ(q.value(6).toInt(), 1);
        // Only the first ten characters are compared, which leaves out a time of day if the engine
        // returns one.
        EXPECT_EQ(q.value(7).toString().left(10), "2026-03-02");
        EXPECT_EQ(q.value(8).toString().left(10), QDate::currentDate().toString(Qt::ISODate));
        EXPECT_EQ(q.value(9).toInt(), 0);
    }
    // A payment that does not exist is not logged, and the result is 0.
    EXPECT_EQ(LogUnbookedPayment(*data_, 9999), 0);
}

TEST_P(ReservationPaymentTest, WhichLinesGoToPayment) {
    ws().Pos = 1;
    // An empty due means no request at all, which differs from a request for 0.0 as in the noPrice
    // case. The amount is price times quantity, 12 * 2 = 24. Force brings a srRESERVEDINSCR line
    // to payment, but not a srCANCELED one whose TopayAfterCancel is 2.
    const struct { int status; int topay; bool force; bool noPrice; std::optional<double> due; } cases[] = {
        {srRESERVED, 0, false, false, 24.0},
        {srCAME, 0, false, true, 0.0},
        {srREPLACED, 0, false, false, 24.0},
        {srRESERVEDINSCR, 0, false, false, std::nullopt},
        {srRESERVEDINSCR, 0, true, false, 24.0},
        {srCANCELED, 1, false, false, 24.0},
        {srCANCELED, 2, false, false, std::nullopt},
        {srCANCELED, 2, true, false, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << "/" << c.topay << "/" << c.force);
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, TopayAfterCancel, Price, QtyBooked) "
                     "VALUES (0, ?, ?, '2026-03-02', '10:00:00', ?, ?, 12, 2)",
                {kMember, kCourt, c.status, c.topay});
        // The lines of earlier cases stay in the table, so the newest ID picks the one for this
        // case.
        const int line = scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
        const auto req = ReservationPaymentFor(*data_, line, c.force, c.noPrice);
        // This has to stop the test on a mismatch, as the checks below read both optionals.
        ASSERT_EQ(req.has_value(), c.due.has_value());
        if (!req) continue;
        // Comparing doubles exactly works here because 24 and 0 have exact binary values.
        EXPECT_EQ(req->amountDue().toDouble(), *c.due);
        EXPECT_EQ(req->clientNumber, kMember);
        EXPECT_EQ(req->resId, kCourt);
        // The screen is left out only when nothing is due and nothing is forced, which here is the
        // srCAME case.
        EXPECT_EQ(req->showScreen(), *c.due > 0 || c.force);
    }
    // With Pos at 0 there is no request, even though the call below forces one for a line priced
    // at 12.
    ws().Pos = 0;
    execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, Status, Price, QtyBooked) VALUES (0, ?, ?, '2026-03-02', 0, 12, 1)",
            {kMember, kCourt});
    EXPECT_FALSE(ReservationPaymentFor(*data_, scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt(), true, false));
}

VELDESK_INSTANTIATE_ENGINES(ReservationPaymentTest);
