// A member coming for his booking: the status the line ends in, the relink to an inscription,
// the visit row of a booking without inscription; the fitness window that gives a visit back
// once; the points of a confirmed booking.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "desk/gate_passes.h"
#include "desk/visits.h"
#include "ledger/loyalty_points.h"
#include "reservations/booking_cancel.h"
#include "resources/booking_lines.h"
#include "reservations/checkin_reservation.h"
#include "desk/fitness_window.h"
#include "tests/support/test_db.h"

#include <optional>
#include <string>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;

class CheckinReservationTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (3, 'Courts')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate) VALUES (?, 'Cy', 'Dahl', 0, 0, '1970-01-01')", {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (1, 'Tennis', ?)", {false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ConfirmMethod) VALUES (6, 'Court 1', 1, 2)");
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, VisitsDone, Status) VALUES (50, ?, 3, ?, ?, 4, 1)",
                {kMember, today_.addDays(-5), today_.addDays(5)});
    }
    int line(int status, int subscrId = 0) {
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, Price, QtyBooked, ExtStatus, "
                     "BorrVisits, BorrMoney, BorrCC, InscrType) VALUES (0, ?, 6, ?, '12:00:00', ?, ?, 10, 1, 0, 0, 0, 0, 0)",
                {kMember, today_, status, subscrId});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    QVariant lineValue(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id});
    }
    int visits() { return scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(); }
    QDate today_;
    QDateTime at(int h, int m) const { return QDateTime(today_, QTime(h, m)); }
};

}  // namespace

TEST_P(CheckinReservationTest, StatusAfterCheckin) {
    const struct { int status; int subscr; int after; int visitRows; bool checkedIn; } cases[] = {
        {srRESERVED, 0, srCAME, 1, true},
        {srBOOKED, 0, srBOOKED, 1, true},
        {srRESERVEDINSCR, 50, srCAMEINSCR, 1, true},  // the silent count writes the inscription visit
        {srCANCELED, 0, srCANCELED, 0, false},
        {srREPLACED, 0, srREPLACED, 0, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status);
        execSql(d(), "DELETE FROM Visits");
        const int id = line(c.status, c.subscr);
        ReservationCheckinHooks hooks;
        hooks.suppressMessages = true;
        EXPECT_EQ(CheckinReservation(*data_, id, hooks, at(12, 0)), c.checkedIn);
        EXPECT_EQ(lineValue("Status", id).toInt(), c.after);
        EXPECT_EQ(visits(), c.visitRows);
    }
}

// A line that came, also one paid (booked) before or after, is checked in again without a second
// visit or count.
TEST_P(CheckinReservationTest, ALineThatCameIsNeverGivenASecondVisit) {
    for (const int status : {srRESERVED, srBOOKED}) {
        SCOPED_TRACE(status);
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "UPDATE Inscriptions SET VisitsDone = 4, LastVisit = NULL WHERE ID = 50");
        const int id = line(status, 50);
        ReservationCheckinHooks hooks;
        hooks.suppressMessages = true;
        ASSERT_TRUE(CheckinReservation(*data_, id, hooks, at(12, 0)));
        // A line booked already is paid already: paying it again is refused.
        EXPECT_EQ(MarkBookingLinePaid(*data_, id), status != srBOOKED);
        EXPECT_TRUE(CheckinReservation(*data_, id, hooks, at(12, 5)));
        EXPECT_EQ(lineValue("Status", id).toInt(), srBOOKED);
        EXPECT_EQ(visits(), 1);
        EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = 50").toInt(), 5);
    }
}

TEST_P(CheckinReservationTest, BookingWithoutInscriptionGetsAReservationVisit) {
    const int id = line(srRESERVED);
    ASSERT_TRUE(CheckinReservation(*data_, id, {}, at(12, 0)));
    QSqlQuery q = execSql(d(), "SELECT VisitType, Inscription, ResID, ClientID FROM Visits");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kVisitReservation);
    EXPECT_EQ(q.value(1).toString(), "");
    EXPECT_EQ(q.value(2).toInt(), 6);
    EXPECT_EQ(q.value(3).toInt(), kMember);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM VisitDetails").toInt(), 1);
}

// With relinkOncheckin a plain booking is put on the entitling inscription and checked in on it;
// at the desk the booking dialog confirms it and no visit row is written here.
TEST_P(CheckinReservationTest, RelinkPutsTheBookingOnTheInscription) {
    ws().relinkOncheckin = true;
    const int id = line(srRESERVED);
    std::vector<int> confirmed;
    ReservationCheckinHooks hooks;
    hooks.findInscriptionForBooking = [](TData&, int member, int group, const QDate&) { return member == kMember && group == 1 ? 50 : 0; };
    hooks.confirmThroughDialog = [&](TData&, int l) { confirmed.push_back(l); };
    ASSERT_TRUE(CheckinReservation(*data_, id, hooks, at(12, 0)));
    EXPECT_EQ(lineValue("SubscrID", id).toInt(), 50);
    EXPECT_EQ(lineValue("Price", id).toDouble(), 0.0);
    EXPECT_EQ(lineValue("Status", id).toInt(), srCAMEINSCR);
    EXPECT_EQ(confirmed, std::vector<int>{id});
    EXPECT_EQ(visits(), 0);
    // A line booked already is never relinked.
    const int booked = line(srBOOKED);
    ASSERT_TRUE(CheckinReservation(*data_, booked, hooks, at(12, 0)));
    EXPECT_EQ(lineValue("SubscrID", booked).toInt(), 0);
}

// A hands-free check-in point that gives no finder relinks by the desk's own entitlement rules,
// and counts the visit with the type of this point: a secondary gate (3) as set up, unless the
// caller says which it is.
TEST_P(CheckinReservationTest, SilentCheckinRelinksAndTakesThePointsGateType) {
    ws().relinkOncheckin = true;
    execSql(d(), "UPDATE InscrTypes SET Deleted = ? WHERE ID = 3", {false});
    execSql(d(), "INSERT INTO InscrTypeReserv (ID, ResID) VALUES (3, 1)");
    const struct { QVariant mainGate; std::optional<bool> given; int visitType; } cases[] = {
        {QVariant(), std::nullopt, kVisitKiosk},
        {true, std::nullopt, kVisitKiosk},
        {false, std::nullopt, kVisitSecondaryGate},
        {false, false, kVisitKiosk},
        {true, true, kVisitSecondaryGate},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mainGate.toString().toStdString() + " " + (c.given ? std::to_string(*c.given) : "-"));
        execSql(d(), "DELETE FROM Visits");
        ws().Pos = c.mainGate.isValid() ? insertRow(*data_, "PointsOfSales", {{"Name", "Gate"}, {"Maingate", c.mainGate}}).toInt() : 0;
        const int id = line(srRESERVED);
        ReservationCheckinHooks hooks;
        hooks.suppressMessages = true;
        hooks.secondaryGate = c.given;
        ASSERT_TRUE(CheckinReservation(*data_, id, hooks, at(12, 0)));
        EXPECT_EQ(lineValue("SubscrID", id).toInt(), 50);
        EXPECT_EQ(lineValue("Status", id).toInt(), srCAMEINSCR);
        EXPECT_EQ(scalar(d(), "SELECT VisitType FROM Visits WHERE ClientID = ?", {kMember}).toInt(), c.visitType);
    }
}

// SubtractFromFitness 2, fitness check-in 09:10: an activity at 11:00 checked in at 10:55 lies in
// the window (1 whole hour) and gives the visit back once; one at 11:15 does not (2 hours).
TEST_P(CheckinReservationTest, FitnessWindowGivesTheVisitBackOnce) {
    ws().SubtractFromFitness = 2;
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status) VALUES (?, ?, '09:10:00', '09:10:00', 1)",
            {kMember, today_});
    const QDateTime now = at(10, 55);
    EXPECT_TRUE(IsNearFitnessCheckin(*data_, kMember, today_, QTime(11, 0), now));
    EXPECT_FALSE(IsNearFitnessCheckin(*data_, kMember, today_, QTime(11, 15), now));
    EXPECT_FALSE(IsNearFitnessCheckin(*data_, kMember, today_.addDays(1), QTime(11, 0), now));
    EXPECT_FALSE(IsFitnessVisitCounted(*data_, kMember, now));
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(UpdateActivityVisits(*data_, kMember, 6, 50, true, today_, QTime(11, 0), now));
    EXPECT_TRUE(IsFitnessVisitCounted(*data_, kMember, now));
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = 50").toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM ActVisits WHERE InscrID = 50 AND ActID = 6").toInt(), 2);
    EXPECT_FALSE(UpdateActivityVisits(*data_, kMember, 6, 999, true, today_, QTime(11, 0), now));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ActVisits").toInt(), 1);
}

TEST_P(CheckinReservationTest, GivingBackNeverGoesBelowZero) {
    ws().SubtractFromFitness = 2;
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 0 WHERE ID = 50");
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, Status) VALUES (?, ?, '10:00:00', 1)", {kMember, today_});
    ASSERT_TRUE(UpdateActivityVisits(*data_, kMember, 6, 50, true, today_, QTime(10, 30), at(10, 30)));
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = 50").toInt(), 0);
}

TEST_P(CheckinReservationTest, ConfirmedBookingEarnsItsPoints) {
    const int id = line(srRESERVED);
    WorkstationSettings settings;
    EXPECT_EQ(AddReservationPoints(*data_, id, settings), 0);
    settings.pointsConfirmres = 3;
    EXPECT_EQ(AddReservationPoints(*data_, id, settings), 3);
    EXPECT_EQ(scalar(d(), "SELECT Points FROM Members WHERE Number = ?", {kMember}).toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT Type FROM Points").toInt(), kPointsReservation);
}

// One booking checked in from two desks at once is one visit: one visit row, counted once on its
// inscription, whichever desk wins; also for a booked (paid) line, whose status stays.
TEST_P(CheckinReservationTest, TwoDesksCheckingOneBookingInAtOnceCountOneVisit) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "DELETE FROM VisitDetails");
        execSql(d(), "UPDATE Inscriptions SET VisitsDone = 4, LastVisit = NULL WHERE ID = 50");
        const int status = round % 2 ? srBOOKED : srRESERVED;
        const int id = line(status, 50);
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            ReservationCheckinHooks hooks;
            hooks.suppressMessages = true;
            CheckinReservation(data, id, hooks, at(12, 0));
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(visits(), 1);
        EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = 50").toInt(), 5);
        EXPECT_EQ(lineValue("Status", id).toInt(), status == srBOOKED ? srBOOKED : srCAME);
    }
}

// A gate passing the member on his booking while a desk cancels it: the pass is either stored
// with its visit or refused (12) with nothing written, every round.
TEST_P(CheckinReservationTest, GatePassAndCancelOfItsBookingAtOnce) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM Visits");
        const int id = line(srRESERVED, 50);
        int code = 1;
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
            if (desk == 0)
                code = ProcessGateVisit(data, GatePass{kMember, -id, false, std::nullopt, at(12, 0)}, standardGateHooks());
            else
                CancelBookingLine(data, {id, CancelSender::ListDelete, at(11, 0), {}});
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        ASSERT_TRUE(code == -id || code == kCheckBookingGone) << code;
        EXPECT_EQ(visits(), code == -id ? 1 : 0);
    }
}

VELDESK_INSTANTIATE_ENGINES(CheckinReservationTest);
