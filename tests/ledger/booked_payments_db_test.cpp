// Booked payments as every writer appends them: the position of the client and the stamp of
// the user, point of sale and time.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/booked_payments.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
// Holds no state of its own; it gives the TEST_P cases below a suite name to be instantiated per
// database engine.
class BookedPaymentsTest : public DataTest {};
}  // namespace

TEST(BookedPosition, ClientNumberModulo21) {
    // The pairs sit on the wrap: 20 stays 20, 21 starts again at 0, 47 - 2 * 21 = 5, and 1000005 -
    // 47619 * 21 = 6.
    const std::pair<int, int> cases[] = {{0, 0}, {20, 20}, {21, 0}, {47, 5}, {1000005, 6}};
    for (const auto& [client, position] : cases) EXPECT_EQ(BookedPosition(client), position) << client;
}

TEST_P(BookedPaymentsTest, StampedWithUserPosAndTime) {
    // The row below leaves UserID and Pos unset, so the stamp has to come from these two shared
    // settings.
    CurrentUser().Number = 9;
    ws().Pos = 3;
    NewBookedPayment row;
    row.PersNo = 1000005;
    row.Date = QDate(2026, 4, 1);
    row.Type = kBookedInscription;
    row.SubsOrderNo = 77;
    row.Name = QStringLiteral("A type name longer than the thirty-two characters kept");
    row.PaymentStatus = 1;
    const int id = AppendBookedPayment(*data_, row);
    const QVariantMap r = selectRows(*data_, tbl::BookedPayments::TABLE, "ID = ?", {id}).front();
    EXPECT_EQ(valueOf(r, "Position").toInt(), 6);
    EXPECT_EQ(valueOf(r, "UserID").toInt(), 9);
    EXPECT_EQ(valueOf(r, "Pos").toInt(), 3);
    EXPECT_TRUE(valueOf(r, "BookTime").toTime().isValid());
    EXPECT_EQ(valueOf(r, "Name").toString().size(), 32);
    // No amount was set on the row, so it must read back as zero.
    EXPECT_EQ(Money::fromVariant(valueOf(r, "AmountInclVat")), Money());

    // A writer that names its user keeps it.
    row.UserID = 4;
    row.Pos = 2;
    const int own = AppendBookedPayment(*data_, row);
    EXPECT_EQ(scalar(d(), "SELECT UserID FROM BookedPayments WHERE ID = ?", {own}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT Pos FROM BookedPayments WHERE ID = ?", {own}).toInt(), 2);

    // A negative client number is refused with an exception, and the count of 2 shows that the
    // failed append left no row behind.
    row.PersNo = -1;
    EXPECT_THROW(AppendBookedPayment(*data_, row), DbError);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 2);
}

TEST_P(BookedPaymentsTest, OpenSalesDayOfThePointOfSaleOrOfTheUser) {
    EXPECT_EQ(OpenSalesDay(*data_, CashSessionScope{3, 0, 0}), 0);
    // Returns the highest sales day, which is the new row's as long as the numbers ascend. An open
    // session has Status 1 and a null DateOut.
    auto session = [&](int pos, int user, bool open) {
        execSql(d(), "INSERT INTO cashreg (Pos, UserIDOpen, DateIn, DateOut, Status) VALUES (?, ?, ?, ?, ?)",
                {pos, user, QDate(2026, 4, 1), open ? QVariant() : QVariant(QDate(2026, 4, 1)), open ? 1 : 0});
        return scalar(d(), "SELECT MAX(SalesDay) FROM cashreg").toInt();
    };
    // A closed session of the same point of sale and user, which the lookups must pass over.
    session(3, 7, false);
    const int ofPos3 = session(3, 7, true);
    const int ofUser8 = session(4, 8, true);
    // Per point of sale the user does not matter; per user (CashOpening) the point of sale does not.
    EXPECT_EQ(OpenSalesDay(*data_, CashSessionScope{3, 0, 8}), ofPos3);
    EXPECT_EQ(OpenSalesDay(*data_, CashSessionScope{4, 0, 7}), ofUser8);
    EXPECT_EQ(OpenSalesDay(*data_, CashSessionScope{3, 1, 8}), ofUser8);
    EXPECT_EQ(OpenSalesDay(*data_, CashSessionScope{4, 1, 7}), ofPos3);
    // User 9 opened nothing, so the answer is 0 although point of sale 3 has an open session.
    EXPECT_EQ(OpenSalesDay(*data_, CashSessionScope{3, 1, 9}), 0);
    // Closed directly in the table, so the next lookup must see the new status and not an earlier
    // answer.
    execSql(d(), "UPDATE cashreg SET Status = 0, DateOut = ? WHERE SalesDay = ?", {QDate(2026, 4, 1), ofPos3});
    EXPECT_EQ(OpenSalesDay(*data_, CashSessionScope{3, 0, 0}), 0);  // closed by another desk
}

VELDESK_INSTANTIATE_ENGINES(BookedPaymentsTest);
