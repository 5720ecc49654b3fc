// Which inscription entitles a member to a booking of a group: the tests of the candidate in
// their order, the counted-visit allowance, company inscriptions, a stop period, and the relink
// of a booking made without inscription when the member checks in for it.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/booking_entitlement.h"
#include "desk/manual_access.h"
#include "reservations/member_booking.h"
#include "tests/support/test_db.h"

#include <algorithm>
#include <map>
#include <vector>
#include <functional>
#include <utility>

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
    // The club record with its reservations never linked to inscriptions.
    void pendingRelink() {
        if (scalar(d(), "SELECT COUNT(*) FROM Registration").toInt() == 0) execSql(d(), "INSERT INTO Registration (ID) VALUES (1)");
        execSql(d(), "UPDATE Registration SET ResRecalc = 0");
    }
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

// The group limit that refused the last candidate is told as a value: 15 activity visits used
// up, 7 the monthly limit, 6 the weekly one; the daily limit and the other tests give none.
TEST_P(BookingEntitlementTest, TheGroupLimitsTellTheirReason) {
    struct Case {
        const char* what;
        const char* link;  // the link's limit set
        bool activityVisitsUsed;
        int reason;
    };
    const Case cases[] = {
        {"activity visits", "Visits = 5", true, kRefusalActivityVisitsUsedUp},
        {"monthly", "VisitsPerMonth = 1", false, kRefusalMonthlyLimit},
        {"weekly", "VisitsPerWeek = 1", false, kRefusalWeeklyLimit},
        {"daily", "VisitsPerDay = 1", false, 0},
    };
    const QDate day = today_.addDays(1);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* table : {"Inscriptions", "ReservDetails", "ActVisits"}) execSql(d(), QStringLiteral("DELETE FROM %1").arg(table));
        execSql(d(), "UPDATE InscrTypeReserv SET Visits = NULL, VisitsPerMonth = NULL, VisitsPerWeek = NULL, VisitsPerDay = NULL");
        execSql(d(), QStringLiteral("UPDATE InscrTypeReserv SET %1").arg(c.link));
        const int id = inscription();
        if (c.activityVisitsUsed) execSql(d(), "INSERT INTO ActVisits (InscrID, ActID, VisitsDone) VALUES (?, ?, 5)", {id, kGroup});
        else booking(day, 0);
        const BookingEntitlement e = FindEntitlementWithVIPStudent(*data_, kMember, kGroup, day);
        EXPECT_EQ(e.inscriptionId, 0);
        EXPECT_EQ(e.refusalReason, c.reason);
    }
}

// An auto-renewing inscription that ends before the booking date is renewed only by a booking
// that is written, inside its transaction: a look-up offers it, a refused booking leaves it.
TEST_P(BookingEntitlementTest, OnlyAWrittenBookingRenews) {
    execSql(d(), "UPDATE InscrTypes SET MaxPeriod = 1, PeriodUnits = 0, PaymentPeriod = 1 WHERE ID = 3");
    const int old = inscription(kMember, 3, {}, 0, 0, today_.addDays(1));
    execSql(d(), "UPDATE Inscriptions SET Restart = ?, Restarted = ? WHERE ID = ?", {true, false, old});
    const QDate day = today_.addDays(8);
    const auto inscriptions = [this] { return scalar(d(), "SELECT COUNT(*) FROM Inscriptions").toInt(); };
    const EntitlementAnswer looked = SearchInscriptionForBooking(*data_, kMember, kGroup, 0, day, QTime(18, 0));
    EXPECT_EQ(looked.inscriptionId, 0);
    EXPECT_EQ(looked.renewableId, old);
    EXPECT_EQ(FindEntitlementWithVIPStudent(*data_, kMember, kGroup, day, QTime(18, 0)).renewableId, old);
    EXPECT_EQ(inscriptions(), 1);
    // A full slot refuses the booking: nothing renewed.
    execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyBooked, QtyMax) VALUES (6, ?, '18:00:00', '19:00:00', 1, 1)",
            {day});
    BookingSlot slot;
    slot.atomId = scalar(d(), "SELECT MAX(ID) FROM Reservations").toInt();
    slot.resId = 6;
    slot.date = day;
    slot.start = QTime(18, 0);
    const GateSlotBooking full = BookCurrentMember(*data_, slot, kMember);
    EXPECT_TRUE(full.full);
    EXPECT_EQ(full.lineId, 0);
    EXPECT_EQ(inscriptions(), 1);
    EXPECT_FALSE(scalar(d(), "SELECT Restarted FROM Inscriptions WHERE ID = ?", {old}).toBool());
    // With room the booking renews the inscription and goes on the renewal.
    execSql(d(), "UPDATE Reservations SET QtyBooked = 0");
    const GateSlotBooking booked = BookCurrentMember(*data_, slot, kMember);
    ASSERT_GT(booked.lineId, 0);
    EXPECT_GT(inscriptions(), 1);
    const int renewed = scalar(d(), "SELECT SubscrID FROM ReservDetails WHERE ID = ?", {booked.lineId}).toInt();
    EXPECT_NE(renewed, old);
    EXPECT_EQ(FindInscriptionForBooking(*data_, kMember, kGroup, renewed, day), renewed);
}

// At a login, once per database: the member lines reserved without inscription from today on go
// on the inscription that entitles them; a booked line, a line of a removed resource, a past
// line and one nothing entitles stay.
TEST_P(BookingEntitlementTest, TheLoginLinksFutureReservationsOnce) {
    const int id = inscription();
    pendingRelink();
    const int linked = booking(today_.addDays(2), 0);
    const int booked = booking(today_.addDays(2), 0, srBOOKED);
    const int past = booking(today_.addDays(-1), 0);
    const int tooLate = booking(today_.addDays(40), 0);  // after the inscription's end
    const int gone = booking(today_.addDays(3), 0);
    execSql(d(), "UPDATE ReservDetails SET ResID = 99 WHERE ID = ?", {gone});
    QList<int> steps;
    EXPECT_EQ(LinkReservationsToInscriptions(*data_, [&](int p) { steps << p; return true; }), 1);
    // The reserved lines from today on whose resource exists: the linked one and the one too late.
    EXPECT_EQ(steps, (QList<int>{50, 100}));
    const auto line = [this](int l) {
        QSqlQuery q = execSql(d(), "SELECT Status, COALESCE(SubscrID, 0) FROM ReservDetails WHERE ID = ?", {l});
        q.next();
        return std::pair<int, int>(q.value(0).toInt(), q.value(1).toInt());
    };
    EXPECT_EQ(line(linked), std::make_pair(srRESERVEDINSCR, id));
    for (int l : {booked, past, tooLate, gone}) EXPECT_EQ(line(l).second, 0) << l;
    EXPECT_EQ(line(booked).first, srBOOKED);
    EXPECT_EQ(scalar(d(), "SELECT ResRecalc FROM Registration").toInt(), 1);
    // Done: a later login leaves every line alone.
    execSql(d(), "UPDATE ReservDetails SET Status = 0, SubscrID = 0 WHERE ID = ?", {linked});
    EXPECT_EQ(LinkReservationsToInscriptions(*data_), -1);
    EXPECT_EQ(line(linked).second, 0);
}

// Stopped from its progress: nothing is linked and the next login does it.
TEST_P(BookingEntitlementTest, AStoppedRelinkIsLeftToTheNextLogin) {
    inscription();
    pendingRelink();
    const int l = booking(today_.addDays(2), 0);
    booking(today_.addDays(3), 0);
    EXPECT_EQ(LinkReservationsToInscriptions(*data_, [](int) { return false; }), -1);
    EXPECT_EQ(scalar(d(), "SELECT COALESCE(SubscrID, 0) FROM ReservDetails WHERE ID = ?", {l}).toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT ResRecalc FROM Registration").toInt(), 0);
    EXPECT_EQ(LinkReservationsToInscriptions(*data_), 2);
}

// Two workstations logging in at once: one relinks, the other finds it done.
TEST_P(BookingEntitlementTest, TwoLoginsRelinkOnce) {
    inscription();
    pendingRelink();
    for (int i = 0; i < 20; ++i) booking(today_.addDays(1 + i % 7), 0);
    QString failure[2];
    int result[2] = {0, 0};
    runOnDesks(db(), 2, failure, [&](TData& data, int desk) { result[desk] = LinkReservationsToInscriptions(data); });
    EXPECT_TRUE(failure[0].isEmpty()) << failure[0].toStdString();
    EXPECT_TRUE(failure[1].isEmpty()) << failure[1].toStdString();
    EXPECT_EQ(std::min(result[0], result[1]), -1);
    EXPECT_EQ(std::max(result[0], result[1]), 20);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE Status = ?", {srRESERVEDINSCR}).toInt(), 20);
}

// A client group's members are searched at once; each answer is the one he gets alone: his own
// inscription, one of a type the group does not take, his company's, one behind a stop period,
// used-up visits, a VIP type, and nothing at all.
TEST_P(BookingEntitlementTest, SeveralClientsAtOnceAnswerAsEachAlone) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name, Deleted, VIP) VALUES (5, 'Courts VIP', ?, ?)", {false, true});
    execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (5, ?)", {kGroup});
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (25, 25, 'Acme')");
    const std::vector<int> clients{kMember, 22, 23, 24, 26, 27, 28};
    for (const int n : clients)
        if (n != kMember)
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate, ClubID) VALUES (?, 'N', 'M', 0, 0, '1980-01-01', ?)",
                    {n, n == 24 ? 25 : 0});
    inscription(kMember);
    inscription(22, 4);
    inscription(1000025);  // member 24's company
    inscription(26);
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (26, ?, ?)", {today_.addDays(-1), today_.addDays(10)});
    inscription(27, 3, 5, 5);
    inscription(28, 5);
    const QDate day = today_.addDays(3);
    const QDateTime now(today_, QTime(12, 0));
    const std::map<int, BookingEntitlement> all = FindEntitlementsWithVIPStudent(*data_, clients, kGroup, day, QTime(10, 0), now);
    ASSERT_EQ(all.size(), clients.size());
    int entitled = 0;
    for (const int n : clients) {
        const BookingEntitlement one = FindEntitlementWithVIPStudent(*data_, n, kGroup, day, QTime(10, 0), now);
        const BookingEntitlement& many = all.at(n);
        EXPECT_EQ(many.inscriptionId, one.inscriptionId) << n;
        EXPECT_EQ(many.vip, one.vip) << n;
        EXPECT_EQ(many.student, one.student) << n;
        EXPECT_EQ(many.refusalReason, one.refusalReason) << n;
        EXPECT_EQ(many.renewableId, one.renewableId) << n;
        entitled += one.inscriptionId > 0 ? 1 : 0;
    }
    // The own, the company's and the VIP inscription entitle; the others do not.
    EXPECT_EQ(entitled, 3);
    EXPECT_TRUE(all.at(28).vip);
}

VELDESK_INSTANTIATE_ENGINES(BookingEntitlementTest);
