// Booked payments as every writer appends them: the position of the client and the stamp of
// the user, point of sale and time.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/booked_payments.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
class BookedPaymentsTest : public DataTest {};
}  // namespace

TEST(BookedPosition, ClientNumberModulo21) {
    const std::pair<int, int> cases[] = {{0, 0}, {20, 20}, {21, 0}, {47, 5}, {1000005, 6}};
    for (const auto& [client, position] : cases) EXPECT_EQ(BookedPosition(client), position) << client;
}

TEST_P(BookedPaymentsTest, StampedWithUserPosAndTime) {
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
    EXPECT_EQ(Money::fromVariant(valueOf(r, "AmountInclVat")), Money());

    // A writer that names its user keeps it.
    row.UserID = 4;
    row.Pos = 2;
    const int own = AppendBookedPayment(*data_, row);
    EXPECT_EQ(scalar(d(), "SELECT UserID FROM BookedPayments WHERE ID = ?", {own}).toInt(), 4);
    EXPECT_EQ(scalar(d(), "SELECT Pos FROM BookedPayments WHERE ID = ?", {own}).toInt(), 2);

    row.PersNo = -1;
    EXPECT_THROW(AppendBookedPayment(*data_, row), DbError);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments").toInt(), 2);
}

TEST_P(BookedPaymentsTest, OpenSalesDayOfThePointOfSale) {
    EXPECT_EQ(OpenSalesDay(*data_, 3), 0);
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn, DateOut) VALUES (3, ?, ?)", {QDate(2026, 4, 1), QDate(2026, 4, 1)});
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn) VALUES (3, ?)", {QDate(2026, 4, 2)});
    execSql(d(), "INSERT INTO cashreg (Pos, DateIn) VALUES (4, ?)", {QDate(2026, 4, 2)});
    const int open = scalar(d(), "SELECT SalesDay FROM cashreg WHERE Pos = 3 AND DateOut IS NULL").toInt();
    EXPECT_EQ(OpenSalesDay(*data_, 3), open);
}

VELDESK_INSTANTIATE_ENGINES(BookedPaymentsTest);
