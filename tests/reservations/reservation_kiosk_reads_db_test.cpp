// What a member's card costs the kiosk until he is shown: the no-show scan, the four dues sums,
// the validity checks and his list of today run in a fixed number of statements however many
// bookings he has, and on a club's worth of booking lines none of them reads a whole table.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/kiosk_bookings.h"
#include "reservations/reservation_kiosk.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

// Counts and inspects the SQL run between a card being read and its member standing on the kiosk
// with his list. The fixture seeds two courts, a penalty product and the settings that switch the
// checks on; the tests then add members and bookings and call roundTripsToShow, which drives a
// ReservationKiosk without any window. One test compares the statement counts of a member with few
// bookings and one with many. The other fills the tables, records the SELECTs of one showing and
// looks for full scans in their plans.
class ReservationKioskReadsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp ends only that function, so without this return the inserts
        // below would still run.
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        now_ = QDateTime(today_, QTime(8, 0));
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Courts')");
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Courts')");
        // The courts carry the numbers of the members used below, because bookings() writes the
        // member's number as the ResID too.
        for (int court : {5, 6})
            execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, MaxQty, PriceInclVat) VALUES (?, 'Court', 1, 4, 12)", {court});
        // The UPDATE further down sets the penalty product on an existing row; on an empty IDS it
        // would change nothing, without an error.
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (PenaltyProdID) VALUES (NULL)");
        execSql(d(), "INSERT INTO Products (ID, Name, Price, PriceInclVAT, Vat, IsCounted, Stock) VALUES (7, 'No-show', 8.26, 10, 21, ?, 1)",
                {true});
        execSql(d(), "UPDATE IDS SET PenaltyProdID = 7, PenaltyCnt = 1000");
        // Every check of the way in switched on.
        ws().BlockOnReservIsDue = ws().BlockNotvalidCli = ws().Usemembership = ws().ValidWithMship = true;
        ws().ShowDuesOnCheckin = ws().ShowClubcardOnCheckin = ws().bShowPointsonCheckin = true;
        // The clock reads now_ at each call, so the kiosk and the list loader work from the same
        // 08:00 of today.
        devices_.clock = [this] { return now_; };
    }
    // Subscription and membership both run from 30 days before today to 30 days after, so neither
    // is out of date whenever the test runs.
    void member(int number, qint64 card) {
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, FSNo, HasCard, Status, Amount) VALUES (?, 'N', ?, ?, ?, 0, 0)",
                {number, QStringLiteral("M%1").arg(number), card, true});
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Status) VALUES (?, 1, ?, ?, 1)",
                {number, today_.addDays(-30), today_.addDays(30)});
        execSql(d(), "INSERT INTO MemberShips (ClientID, StartDate, EndDate) VALUES (?, ?, ?)", {number, today_.addDays(-30), today_.addDays(30)});
    }
    // `count` bookings of the member on his own court: half of today, half on days before.
    void bookings(int number, int count) {
        // Odd i falls on today, even i on a day of its own before it. With count 6, i = 0, 2, 4
        // give 1, 3 and 5 days ago, and i = 1, 3, 5 give today at 06:00, 06:30 and 07:00. Today's
        // bookings therefore never overlap.
        for (int i = 0; i < count; ++i) {
            const QDate day = i % 2 ? today_ : today_.addDays(-(i + 1));
            const QTime start = QTime(6, 0).addSecs((i / 2) * 30 * 60);
            execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) VALUES (?, ?, ?, ?, 4, 1, 0)",
                    {number, day, start, start.addSecs(1800)});
            // Nothing else inserts here, so the highest ID is the booking just written.
            const int atom = scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
            execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, ExtStatus, QtyBooked, Price) "
                         "VALUES (?, 0, ?, ?, ?, ?, 0, 1, 1, 0)",
                    {atom, number, number, day, start});
        }
    }
    // The kiosk shows the member of the card with his list, as its screen does.
    qint64 roundTripsToShow(qint64 card) {
        // The list callback needs the session of a kiosk that is built from that same callback. It
        // captures the pointer by reference, and the pointer is filled in once the kiosk exists,
        // which must happen before the card is identified.
        KioskSession* session = nullptr;
        ReservationKioskDevices devices = devices_;
        devices.loadList = [&](int m) { LoadClientReservations(*data_, m, now_, *session); };
        ReservationKiosk kiosk(*data_, devices);
        session = &kiosk.session();
        // The counter belongs to the connection and keeps running, so the cost of one showing is
        // the difference between two readings.
        const qint64 before = statementCounts(d().connectionName()).roundTrips();
        kiosk.IdentifyByCardCode(card);
        // A member turned away would cost fewer statements and could make the comparison pass for
        // the wrong reason.
        EXPECT_TRUE(kiosk.display().listVisible) << kiosk.display().hello.toStdString();
        return statementCounts(d().connectionName()).roundTrips() - before;
    }

    QDate today_;
    QDateTime now_;
    ReservationKioskDevices devices_;
};

TEST_P(ReservationKioskReadsTest, ACardShowsItsMemberInTheSameStatementsHoweverManyBookingsHeHas) {
    member(5, 501);
    member(6, 601);
    bookings(5, 2);
    bookings(6, 40);
    roundTripsToShow(501);  // statements prepared once per connection are not what is counted
    const qint64 few = roundTripsToShow(501);
    // Member 6 has 20 bookings today and 20 on earlier days, against one of each for member 5; a
    // query per booking would show up as a difference.
    const qint64 many = roundTripsToShow(601);
    EXPECT_EQ(many, few);
    // Two counts of zero would be equal as well.
    EXPECT_GT(few, 0);
}

TEST_P(ReservationKioskReadsTest, NoReadOfTheWayInScansAWholeTable) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "the plans checked are SQLite's";
    // The filler members are numbered 10 to 3000, which leaves 5 free for the member shown, and
    // their cards start at 1010, clear of 501. Each booking line's CliNum is 10 + x % 2990, so
    // 30000 lines give every number from 10 to 2999 about ten.
    const char* const fills[] = {
        "INSERT INTO Members (Number, Lastname, Name, FSNo, HasCard, Status, Amount) WITH RECURSIVE n(x) AS (SELECT 10 UNION ALL "
        "SELECT x + 1 FROM n WHERE x < 3000) SELECT x, 'M' || x, 'N', 1000 + x, 1, 0, 0 FROM n",
        "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Status) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 6000) SELECT 10 + x % 2990, 1, '2019-01-01', '2099-01-01', 1 FROM n",
        "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) SELECT 6, date('2019-01-01', x || ' days'), '10:00:00', '11:00:00', 4, 0, 0 FROM n",
        "INSERT INTO ReservDetails (AtomID, CliType, CliNum, ResID, resDate, StartTime, Status, ExtStatus, QtyBooked) WITH RECURSIVE n(x) AS "
        "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30000) SELECT 1 + x % 3000, 0, 10 + x % 2990, 6, date('2019-01-01', (x % 3000) || ' days'), "
        "'10:00:00', 0, x % 2, 1 FROM n",
    };
    for (const char* sql : fills) execSql(d(), sql);
    member(5, 501);
    bookings(5, 6);
    // Statistics are gathered after the fill, so that the planner chooses its plans for the full
    // tables.
    gatherPlannerStatistics(d(), data_->dialect());
    auto seen = std::make_unique<StatementRecorder>([](const QString& sql) { return sql.trimmed().startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); });
    roundTripsToShow(501);
    // An empty list of scans proves nothing if hardly any statement was recorded.
    ASSERT_GE(seen->size(), 8u);
    const QStringList scans = seen->fullScans(d(), QStringLiteral("Members|Inscriptions|ReservDetails|Reservations"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(ReservationKioskReadsTest);

}  // namespace
