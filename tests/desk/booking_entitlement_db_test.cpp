// Which inscription entitles a member to a booking of a group: the tests of the candidate in
// their order, the counted-visit allowance, company inscriptions, a stop period, and the relink
// of a booking made without inscription when the member checks in for it.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "desk/manual_access.h"
#include "tests/support/test_db.h"

#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 21;
constexpr int kGroup = 1;

class BookingEntitlementTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID) VALUES (?, 'Di', 'Eck', 0, 0, '1980-01-01', 0)",
                {kMember});
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted) VALUES (3, 'Courts', ?), (4, 'Sauna', ?)", {false, false});
        execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, ?)", {kGroup});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (?, 'Tennis', ?)", {kGroup, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ConfirmMethod) VALUES (6, 'Court 1', ?, 2)", {kGroup});
    }
    int inscription(int clientId = kMember, int type = 3, const QVariant& maxVisits = {}, int done = 0, int bonus = 0,
                    const QDate& end = {}) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, Status) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, 1)",
                {clientId, type, today_.addDays(-10), end.isValid() ? end : today_.addDays(20), bonus,
                 maxVisits.isValid() ? maxVisits : QVariant(QMetaType(QMetaType::Int)), done});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    int booking(const QDate& day, int subscrId, int status = srRESERVED) {
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, Price, QtyBooked, ExtStatus, "
                     "BorrVisits, BorrMoney, BorrCC, InscrType) VALUES (0, ?, 6, ?, '12:00:00', ?, ?, 10, 1, 0, 0, 0, 0, 0)",
                {kMember, day, status, subscrId});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    int find(const QDate& day) { return FindInscriptionForBooking(*data_, kMember, kGroup, 0, day, QTime(), QDateTime(today_, QTime(12, 0))); }
    QDate today_;
};

}  // namespace

TEST_P(BookingEntitlementTest, TheCandidateAndItsTests) {
    struct Case {
        const char* what;
        std::function<int()> arrange;  // the inscription that should entitle; 0 none
    };
    const Case cases[] = {
        {"linked and valid", [this] { return inscription(); }},
        {"type not linked to the group", [this] { inscription(kMember, 4); return 0; }},
        {"valid thanks to its bonus days",
         [this] { return inscription(kMember, 3, {}, 0, 3, today_.addDays(-2)); }},
        {"ended", [this] { inscription(kMember, 3, {}, 0, 0, today_.addDays(-1)); return 0; }},
        {"visits used up", [this] { inscription(kMember, 3, 5, 5); return 0; }},
        {"all its visits booked", [this] {
             const int id = inscription(kMember, 3, 2, 0);
             booking(today_.addDays(1), id);
             booking(today_.addDays(2), id);
             return 0;
         }},
        {"cancelled bookings do not count", [this] {
             const int id = inscription(kMember, 3, 2, 0);
             booking(today_.addDays(1), id, srCANCELED);
             booking(today_.addDays(2), id, srREPLACED);
             return id;
         }},
        {"the group's daily limit", [this] {
             execSql(d(), "UPDATE InscrTypeReserv SET VisitsPerDay = 1");
             inscription();
             booking(today_, 0);
             return 0;
         }},
        {"the company's inscription", [this] {
             execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (25, 25, 'Acme')");
             execSql(d(), "UPDATE Members SET ClubID = 25");
             return inscription(1000025);
         }},
        {"a stop period", [this] {
             inscription();
             execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)",
                     {kMember, today_.addDays(-1), today_.addDays(1)});
             return 0;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"Inscriptions", "ReservDetails", "StopPeriods", "Companies"})
            execSql(d(), QStringLiteral("DELETE FROM %1").arg(table));
        execSql(d(), "UPDATE InscrTypeReserv SET VisitsPerDay = NULL");
        execSql(d(), "UPDATE Members SET ClubID = 0");
        const int expected = c.arrange();
        EXPECT_EQ(find(today_), expected);
    }
}

// A visit counted at today's check-in within SubtractFromFitness hours covers the booking: an
// inscription whose last visit was counted today still entitles.
TEST_P(BookingEntitlementTest, TheEntitlementCarriesItsTypesVipAndStudentFlags) {
    execSql(d(), "UPDATE InscrTypes SET VIP = ?, Student = ? WHERE ID = 3", {true, true});
    const int id = inscription();
    BookingEntitlement e = FindEntitlementWithVIPStudent(*data_, kMember, kGroup, today_.addDays(1));
    EXPECT_EQ(e.inscriptionId, id);
    EXPECT_TRUE(e.vip);
    EXPECT_TRUE(e.student);
    // In a group without limits a type removed from under the inscription leaves the
    // entitlement, without the flags.
    execSql(d(), "UPDATE BookGroupNames SET SubscrRes = ?", {true});
    execSql(d(), "DELETE FROM InscrTypes WHERE ID = 3");
    e = FindEntitlementWithVIPStudent(*data_, kMember, kGroup, today_.addDays(1));
    EXPECT_EQ(e.inscriptionId, id);
    EXPECT_FALSE(e.vip);
    EXPECT_FALSE(e.student);
    EXPECT_EQ(FindEntitlementWithVIPStudent(*data_, 99, kGroup, today_.addDays(1)).inscriptionId, 0);
}

TEST_P(BookingEntitlementTest, TheVisitOfTodaysCheckinCoversTheBooking) {
    const int id = inscription(kMember, 3, 5, 5);
    execSql(d(), "UPDATE Inscriptions SET LastVisit = ?", {today_});
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status) VALUES (?, ?, '11:00:00', '11:00:00', 1)",
            {kMember, today_});
    EXPECT_EQ(find(today_), 0);
    ws().SubtractFromFitness = 2;
    EXPECT_EQ(find(today_), id);
    execSql(d(), "UPDATE Inscriptions SET LastVisit = ?", {today_.addDays(-1)});
    EXPECT_EQ(find(today_), 0);
}

// The desk's check-in of a booking made without inscription puts it on the entitling one.
TEST_P(BookingEntitlementTest, TheDesksCheckinRelinksABookingWithoutInscription) {
    ws().relinkOncheckin = true;
    const int id = inscription();
    const int line = booking(today_, 0);
    ASSERT_TRUE(standardDeskCheckinHooks(3).checkinReservation(*data_, line));
    EXPECT_EQ(scalar(d(), "SELECT SubscrID FROM ReservDetails WHERE ID = ?", {line}).toInt(), id);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM ReservDetails WHERE ID = ?", {line}).toInt(), srCAMEINSCR);
}

VELDESK_INSTANTIATE_ENGINES(BookingEntitlementTest);
