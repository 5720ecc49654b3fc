// Moving a period's sales to the point of sale of their bookkeeping number on a small club: which
// lines and payments move and where (a payment whose inscription, type, membership or
// resource is missing or has no number by its own number), the cash day the target gets, what
// stays (a sales day in a Z, a target that is no point of sale, a removed number), that a
// second run changes nothing, that a failure or a cancel midway leaves every row as it was, and
// two workstations moving the same period at once.
#include "core/db/sql.h"
#include "ledger/cash_sessions.h"
#include "ledger/sales_move.h"
#include "tests/support/test_db.h"

#include <QSqlRecord>
#include <QStringList>
#include <atomic>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 3, 10);
const QDate kZDay(2026, 3, 9);

class SalesMoveTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Bar'), (2, 'Shop'), (3, 'Desk'), (4, 'Kiosk')");
        // 400 belongs to the shop, 404 to the desk, 405 to the kiosk; 401 to no point of sale,
        // 402 is removed, 403 names a point of sale that does not exist.
        execSql(d(), "INSERT INTO BookedKeepNo (ID, Description, Deleted, Pos) VALUES (400, 'Shop', ?, 2), (401, 'None', ?, -1), "
                     "(402, 'Removed', ?, 2), (403, 'Gone', ?, 9), (404, 'Desk', ?, 3), (405, 'Kiosk', ?, 4)",
                {false, false, true, false, false, false});
        execSql(d(), "INSERT INTO Products (ID, Name, BkNr) VALUES (1, 'Cola', 400), (2, 'Water', 401), (3, 'Old', 402), "
                     "(4, 'Lost', 403), (5, 'Crisps', 400), (6, 'Ice', 405)");
        // Sessions, numbered as they are added: 1 the bar's of the day before, closed by its Z;
        // 2 the bar's of the day, open; 3 the desk's of the day, open; 4 a session of the
        // kiosk whose Z was made; 5 the shop's of the next day, open.
        zBar_ = session(1, kZDay, true);
        bar_ = session(1, kDay, false);
        session(3, kDay, false);
        session(4, kZDay, true);
        shopNext_ = session(2, kDay.addDays(1), false);

        // Today's order at the bar: the cola (not yet on a sales day of its own) moves to the
        // shop; water has no point of sale; the old product's number is removed; the lost one
        // names no point of sale; the crisps are at the shop already; the ice would fall into
        // the kiosk's Z.
        execSql(d(), "INSERT INTO Orders (OrderNo, SaleDate, SalesDay, POS) VALUES (1, ?, ?, 1), (2, ?, ?, 1)",
                {kDay, bar_, kZDay, zBar_});
        const char* line = "INSERT INTO OrdersList (OrderNo, ProductsNo, Pos, SalesDay) VALUES (?, ?, ?, ?)";
        execSql(d(), line, {1, 1, 1, 0});
        for (int p : {2, 3, 4, 6}) execSql(d(), line, {1, p, 1, bar_});
        execSql(d(), line, {1, 5, 2, bar_});
        // Yesterday's cola is in the bar's Z.
        execSql(d(), line, {2, 1, 1, zBar_});

        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, BkNr) VALUES (1, 'No number', ?, 0), (2, 'Removed', ?, 400), (3, 'Day', ?, 400)",
                {false, true, false});
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID) VALUES (70, 10, 1), (72, 10, 2)");
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name, BkNr) VALUES (1, 'Locker', 400)");
        execSql(d(), "INSERT INTO MemberShips (ID, ClientID, MShipID) VALUES (80, 10, 1)");
        execSql(d(), "INSERT INTO Resourses (ID, Name, BookKeepNo) VALUES (90, 'Court', 404)");
        execSql(d(), "INSERT INTO ReservDetails (ID, ResID) VALUES (95, 90)");
        // ID, Type, SubsOrderNo, BkNr, date, sales day
        pay(1, 1, 70, 404, kDay, bar_);   // a type without number: the payment's own 404, the desk
        pay(2, 1, 71, 400, kDay, bar_);   // the inscription is gone: its own 400, the shop
        pay(3, 1, 72, 404, kDay, bar_);   // its type is removed: its own 404, the desk
        pay(4, 4, 3, 0, kDay, bar_);      // a day ticket of the shop's inscription type
        pay(5, 3, 80, 0, kDay, bar_);     // a membership of the shop's number
        pay(6, 5, 90, 0, kDay, bar_);     // a court of the desk's number
        pay(7, 0, 1, 400, kDay, bar_);    // a product payment: its lines move, not it
        pay(8, 2, 0, 400, kDay, bar_);    // any other kind: its own number
        pay(9, 4, 3, 0, kZDay, zBar_);    // in yesterday's Z
        pay(10, 4, 1, 404, kDay, bar_);   // a day ticket of a type without number: its own, the desk
        pay(11, 4, 99, 400, kDay, bar_);  // a day ticket of a type that is gone: its own, the shop
        pay(12, 3, 81, 404, kDay, bar_);  // the membership is gone: its own, the desk
        pay(13, 5, 91, 400, kDay, bar_);  // the resource is gone: its own, the shop
    }

    int session(int pos, const QDate& day, bool zDone) {
        execSql(d(), "INSERT INTO cashreg (Pos, DateIn, Status) VALUES (?, ?, ?)", {pos, day, zDone ? 0 : 1});
        const int salesDay = scalar(d(), "SELECT MAX(SalesDay) FROM cashreg").toInt();
        if (zDone) execSql(d(), "UPDATE cashreg SET ZDay = SalesDay, DateOut = DateIn WHERE SalesDay = ?", {salesDay});
        return salesDay;
    }
    void pay(int id, int type, int subsOrderNo, int bkNr, const QDate& day, int salesDay) {
        execSql(d(), "INSERT INTO BookedPayments (ID, Type, SubsOrderNo, BkNr, \"date\", Salesday, Pos, AmountPaid) VALUES (?, ?, ?, ?, ?, ?, 1, 10)",
                {id, type, subsOrderNo, bkNr, day, salesDay});
    }
    SalesMoveRequest period() const {
        SalesMoveRequest r;
        r.from = kZDay;
        r.to = kDay;
        r.user = 5;
        return r;
    }
    // Every row the move may change, as it stands.
    QStringList rows() const {
        QStringList out;
        for (const char* sql : {"SELECT IDN, Pos, SalesDay FROM OrdersList ORDER BY IDN", "SELECT ID, Pos, Salesday FROM BookedPayments ORDER BY ID",
                                "SELECT SalesDay, Pos, DateIn, DateOut, Status, Moved, ZDay FROM cashreg ORDER BY SalesDay"}) {
            QSqlQuery q = execSql(d(), QString::fromLatin1(sql));
            while (q.next()) {
                QStringList r;
                for (int i = 0; i < q.record().count(); ++i) r << q.value(i).toString();
                out << r.join(QLatin1Char('|'));
            }
        }
        return out;
    }
    QList<int> paymentPos() const {
        QList<int> out;
        QSqlQuery q = execSql(d(), "SELECT Pos FROM BookedPayments ORDER BY ID");
        while (q.next()) out << q.value(0).toInt();
        return out;
    }
    QList<int> linePos(int order) const {
        QList<int> out;
        QSqlQuery q = execSql(d(), "SELECT Pos FROM OrdersList WHERE OrderNo = ? ORDER BY IDN", {order});
        while (q.next()) out << q.value(0).toInt();
        return out;
    }
    int shopDays() const { return scalar(d(), "SELECT COUNT(*) FROM cashreg WHERE Pos = 2 AND DateIn = ?", {kDay}).toInt(); }

    static SalesMoveCounts expected() {
        SalesMoveCounts c;
        c.lines = 1;
        c.payments = 11;
        c.cashDays = 1;
        c.keptInZ = 3;         // yesterday's cola, the ice, payment 9
        c.keptNoRegister = 1;  // the lost product
        return c;
    }

    int zBar_ = 0, bar_ = 0, shopNext_ = 0;
};

std::string str(const SalesMoveCounts& c) {
    return QStringLiteral("lines %1 payments %2 days %3 z %4 none %5")
        .arg(c.lines).arg(c.payments).arg(c.cashDays).arg(c.keptInZ).arg(c.keptNoRegister).toStdString();
}

TEST_P(SalesMoveTest, SalesGoToThePointOfSaleOfTheirBookkeepingNumberOnce) {
    EXPECT_EQ(str(CountSalesMove(d(), period())), str(expected()));
    const SalesMoveCounts moved = MoveSalesToBookkeepingPos(d(), period());
    EXPECT_EQ(str(moved), str(expected()));

    // The cola goes to the shop with the order's sales day; the rest of the order stays.
    EXPECT_EQ(linePos(1), (QList<int>{2, 1, 1, 1, 1, 2}));
    EXPECT_EQ(scalar(d(), "SELECT SalesDay FROM OrdersList WHERE OrderNo = 1 AND ProductsNo = 1").toInt(), bar_);
    EXPECT_EQ(linePos(2), (QList<int>{1}));
    EXPECT_EQ(paymentPos(), (QList<int>{3, 2, 3, 2, 2, 3, 1, 2, 1, 3, 2, 3, 2}));
    // A payment keeps its sales day.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE Salesday <> ? AND ID <> 9", {bar_}).toInt(), 0);

    // The shop had no day on the date: one closed day made by the move. The desk had its own.
    QSqlQuery day = execSql(d(), "SELECT DateIn, DateOut, Status, Moved, ZDay FROM cashreg WHERE Pos = 2 AND DateIn = ?", {kDay});
    ASSERT_TRUE(day.next());
    EXPECT_EQ(day.value(1).toDate(), kDay);
    EXPECT_EQ(day.value(2).toInt(), 0);
    EXPECT_EQ(day.value(3).toInt(), 2);
    EXPECT_FALSE(day.next());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM cashreg WHERE Pos = 3").toInt(), 1);
    // The shop's own open session stays its current one, though the added day is newer.
    const std::optional<CashSession> shop = CurrentCashSession(*data_, CashSessionScope{2, 0, 0});
    ASSERT_TRUE(shop);
    EXPECT_EQ(shop->salesDay, shopNext_);
    EXPECT_TRUE(shop->open);

    // A second run changes nothing and says so.
    const QStringList after = rows();
    SalesMoveCounts again = expected();
    again.lines = again.payments = again.cashDays = 0;
    EXPECT_EQ(str(CountSalesMove(d(), period())), str(again));
    EXPECT_EQ(str(MoveSalesToBookkeepingPos(d(), period())), str(again));
    EXPECT_EQ(rows(), after);
}

// One date, and the opening day's sales day: the payments of the day of another sales day stay.
TEST_P(SalesMoveTest, OneDateAndTheSalesDayLimitThePayments) {
    SalesMoveRequest r = period();
    r.from = r.to = kDay;
    r.salesDay = bar_ + 100;
    const SalesMoveCounts c = MoveSalesToBookkeepingPos(d(), r);
    EXPECT_EQ(c.lines, 1);
    EXPECT_EQ(c.payments, 0);
    EXPECT_EQ(c.keptInZ, 1);  // the ice; yesterday is outside the date
    EXPECT_EQ(paymentPos(), (QList<int>(13, 1)));
}

// With the fingerprint module a reservation payment names its booking line, whose resource has
// the number.
TEST_P(SalesMoveTest, WithTheFingerprintModuleAReservationGoesThroughItsBookingLine) {
    execSql(d(), "UPDATE BookedPayments SET SubsOrderNo = 95 WHERE ID = 6");
    SalesMoveRequest r = period();
    EXPECT_EQ(CountSalesMove(d(), r).payments, 10);  // booking line 95 is no resource, and it has no number of its own
    r.quikfit = true;
    EXPECT_EQ(MoveSalesToBookkeepingPos(d(), r).payments, 11);
    EXPECT_EQ(scalar(d(), "SELECT Pos FROM BookedPayments WHERE ID = 6").toInt(), 3);
}

// A statement refused midway (after the cash day and the lines) or a cancel: nothing moved.
TEST_P(SalesMoveTest, AFailureOrACancelMidwayMovesNothing) {
    const QStringList before = rows();
    const bool pg = GetParam() == Engine::PostgreSQL;
    if (pg) {
        execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
        execSql(d(), "CREATE TRIGGER refuse_move BEFORE UPDATE ON bookedpayments FOR EACH ROW EXECUTE FUNCTION refuse_row()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_move BEFORE UPDATE ON BookedPayments BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    EXPECT_THROW(MoveSalesToBookkeepingPos(d(), period()), DbError);
    EXPECT_EQ(rows(), before);
    execSql(d(), pg ? "DROP TRIGGER refuse_move ON bookedpayments" : "DROP TRIGGER refuse_move");

    // Cancelled at each of its steps in turn: nothing moved whichever it was, until the run that
    // is asked only after its commit.
    for (int step = 1;; ++step) {
        int asked = 0;
        SalesMoveCounts moved;
        try {
            moved = MoveSalesToBookkeepingPos(d(), period(), [&] { return ++asked >= step; });
        } catch (const SalesMoveCancelled&) {
            EXPECT_EQ(rows(), before) << step;
            continue;
        }
        EXPECT_GT(step, 4);  // the claims, the cash day, the lines, the payments
        EXPECT_EQ(str(moved), str(expected()));
        break;
    }
}

// Two workstations moving the same period at once: each row moves once, the shop gets one day.
TEST_P(SalesMoveTest, TwoWorkstationsMovingAtOnceMoveEachRowOnce) {
    QString failures[2];
    SalesMoveCounts done[2];
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { done[desk] = MoveSalesToBookkeepingPos(data.database(), period()); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(done[0].lines + done[1].lines, 1);
    EXPECT_EQ(done[0].payments + done[1].payments, 11);
    EXPECT_EQ(done[0].cashDays + done[1].cashDays, 1);
    EXPECT_EQ(shopDays(), 1);
    EXPECT_EQ(paymentPos(), (QList<int>{3, 2, 3, 2, 2, 3, 1, 2, 1, 3, 2, 3, 2}));
}

VELDESK_INSTANTIATE_ENGINES(SalesMoveTest);

}  // namespace
