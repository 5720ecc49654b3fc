// The booking dialog's visit action: the status a line ends in, the visit on the inscription
// (once, not when paid in advance, not at all when refused), the fitness window, and the session
// steps that follow for a member's booking of today.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/visits.h"
#include "reservations/booking_visit.h"
#include "reservations/checkin_reservation.h"
#include "tests/support/test_db.h"

#include <atomic>
#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;
constexpr int kInscription = 50;
constexpr int kGroup = 1;

QString hms(const QTime& t) { return t.toString(QStringLiteral("HH:mm:ss")); }

class BookingVisitTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (3, 'Courts')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate) VALUES (?, 'Cy', 'Dahl', 0, 0, '1970-01-01')", {kMember});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, SubscrRes) VALUES (?, 'Tennis', ?)", {kGroup, false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ConfirmMethod, ClubcardRes) VALUES (6, 'Court 1', ?, 0, ?)", {kGroup, true});
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, StartDate, EndDate, VisitsDone, Status) VALUES (?, ?, 3, ?, ?, 4, 1)",
                {kInscription, kMember, today_.addDays(-5), today_.addDays(5)});
    }
    struct LineSpec {
        int status = srRESERVEDINSCR;
        int extStatus = vsNOTCONFIRMED;
        int subscrId = kInscription;
        int cliType = 0;
        int borrVisits = 0;
        QTime start = QTime(12, 0);
        QDate day;
    };
    // A line on its own slot of the court, with the member's name.
    int line(const LineSpec& s) {
        const QDate day = s.day.isValid() ? s.day : today_;
        QVariant atom = scalar(d(), "SELECT ID FROM Reservations WHERE ResID = 6 AND resDate = ? AND StartTime = ?", {day, hms(s.start)});
        if (!atom.isValid()) {
            execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked) VALUES (6, ?, ?, ?, 4, 1)",
                    {day, hms(s.start), hms(s.start.addSecs(3600))});
            atom = scalar(d(), "SELECT MAX(ID) FROM Reservations");
        }
        execSql(d(), "INSERT INTO ReservDetails (AtomID, CliType, CliNum, Cliname, ResID, resDate, StartTime, Status, SubscrID, Price, "
                     "QtyBooked, ExtStatus, BorrVisits, BorrMoney, BorrCC, InscrType, ResType) "
                     "VALUES (?, ?, ?, 'Dahl Cy', 6, ?, ?, ?, ?, 10, 1, ?, ?, 0, 0, 0, 0)",
                {atom.toInt(), s.cliType, kMember, day, hms(s.start), s.status, s.subscrId, s.extStatus, s.borrVisits});
        return scalar(d(), "SELECT MAX(ID) FROM ReservDetails").toInt();
    }
    int lineInt(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id}).toInt();
    }
    int visitsDone() { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}).toInt(); }
    int activityVisits() {
        return scalar(d(), "SELECT COALESCE(SUM(VisitsDone), 0) FROM ActVisits WHERE InscrID = ? AND ActID = ?", {kInscription, kGroup}).toInt();
    }
    QDateTime at(int h, int m) const { return QDateTime(today_, QTime(h, m)); }

    // Fakes of the session steps, recording which ran on which line.
    std::vector<std::pair<std::string, int>> steps_;
    BookingVisitHooks recordingHooks() {
        BookingVisitHooks h;
        h.secondaryGate = false;
        h.confirmArrival = [this](TData&, int l, const QDateTime&) { steps_.push_back({"confirm", l}); };
        h.startLateArrival = [this](TData&, int l, const QDateTime&) { steps_.push_back({"start", l}); };
        h.addReservationPoints = [this](TData&, int l) { steps_.push_back({"points", l}); };
        return h;
    }
    QDate today_;
};

}  // namespace

// Status before and session state -> status after; a stop writes nothing and counts nothing.
TEST_P(BookingVisitTest, StatusTable) {
    const struct { int status; int ext; std::optional<int> after; } cases[] = {
        {srRESERVED, vsNOTCONFIRMED, srCAME},     {srRESERVED, vsNOTDONE, srCAME},          {srRESERVED, vsNOTSTARTED, std::nullopt},
        {srRESERVEDINSCR, vsNOTCONFIRMED, srCAMEINSCR}, {srRESERVEDINSCR, vsNOTDONE, srCAMEINSCR},
        {srCAME, vsNOTCONFIRMED, srCAME},         {srCAME, vsNOTDONE, std::nullopt},        {srCAMEINSCR, vsSTARTED, std::nullopt},
        {srBOOKED, vsNOTCONFIRMED, srBOOKED},     {srBOOKED, vsNOTDONE, srBOOKED},          {srBOOKED, vsDONE, std::nullopt},
        {srCANCELED, vsNOTCONFIRMED, std::nullopt}, {srREPLACED, vsNOTCONFIRMED, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.status << "/" << c.ext);
        EXPECT_EQ(BookingVisitStatus(c.status, c.ext), c.after);
        const int before = visitsDone();
        const int id = line({.status = c.status, .extStatus = c.ext, .subscrId = 0});
        const BookingVisitResult r = AddBookingVisit(*data_, id, recordingHooks(), at(11, 0));
        EXPECT_EQ(r.checkedIn, c.after.has_value());
        EXPECT_EQ(lineInt("Status", id), c.after.value_or(c.status));
        EXPECT_EQ(visitsDone(), before);
    }
}

// The visit is counted on the booking's inscription with the activity's counter; paid in advance
// by a visit it is registered without being counted; a line that came already gets no second one.
TEST_P(BookingVisitTest, VisitCountedOnceAndNotWhenPaidInAdvance) {
    const int id = line({});
    const BookingVisitResult first = AddBookingVisit(*data_, id, recordingHooks(), at(11, 0));
    EXPECT_TRUE(first.checkedIn && first.visitRegistered);
    EXPECT_EQ(lineInt("Status", id), srCAMEINSCR);
    EXPECT_EQ(visitsDone(), 5);
    EXPECT_EQ(activityVisits(), 1);
    // Still not confirmed (the session steps are fakes): pressed again, it is only confirmed again.
    const BookingVisitResult again = AddBookingVisit(*data_, id, recordingHooks(), at(11, 1));
    EXPECT_TRUE(again.checkedIn);
    EXPECT_FALSE(again.visitRegistered);
    EXPECT_EQ(visitsDone(), 5);
    EXPECT_EQ(activityVisits(), 1);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), 1);

    const int paid = line({.borrVisits = 1, .start = QTime(14, 0)});
    AddBookingVisit(*data_, paid, recordingHooks(), at(11, 2));
    EXPECT_EQ(visitsDone(), 5);
    EXPECT_EQ(activityVisits(), 2);
}

// An inscription that cannot be used today refuses the visit: its message is shown and the line,
// the inscription and the activity counter stay as they were; through the booking check-in too,
// relink included.
TEST_P(BookingVisitTest, RefusedVisitLeavesEverythingAsItWas) {
    execSql(d(), "UPDATE Inscriptions SET EndDate = ? WHERE ID = ?", {today_.addDays(-1), kInscription});
    std::vector<int> shown;
    BookingVisitHooks hooks = recordingHooks();
    hooks.visit.showInfo = [&](int m) { shown.push_back(m); };
    const int id = line({});
    const BookingVisitResult r = AddBookingVisit(*data_, id, hooks, at(11, 0));
    EXPECT_TRUE(r.refused);
    EXPECT_FALSE(r.checkedIn);
    EXPECT_EQ(shown, std::vector<int>{kMsgInscriptionNotValidToday});
    EXPECT_EQ(lineInt("Status", id), srRESERVEDINSCR);
    EXPECT_EQ(visitsDone(), 4);
    EXPECT_EQ(activityVisits(), 0);
    EXPECT_TRUE(steps_.empty());

    ws().relinkOncheckin = true;
    const int plain = line({.status = srRESERVED, .subscrId = 0, .start = QTime(15, 0)});
    ReservationCheckinHooks checkin;
    checkin.findInscriptionForBooking = [](TData&, int, int, const QDate&) { return kInscription; };
    checkin.bookingVisit = recordingHooks();
    EXPECT_FALSE(CheckinReservation(*data_, plain, checkin, at(11, 0)));
    EXPECT_EQ(lineInt("Status", plain), srRESERVED);
    EXPECT_EQ(lineInt("SubscrID", plain), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), 0);
}

// The booking check-in confirms a line through the visit action: 0 -> 1 by the relink -> 4, the
// inscription visit counted once; checked in again at 4, no second visit.
TEST_P(BookingVisitTest, CheckinConfirmsThroughTheVisitAction) {
    ws().relinkOncheckin = true;
    const int id = line({.status = srRESERVED, .subscrId = 0});
    ReservationCheckinHooks hooks;
    hooks.findInscriptionForBooking = [](TData&, int, int, const QDate&) { return kInscription; };
    hooks.bookingVisit = recordingHooks();
    ASSERT_TRUE(CheckinReservation(*data_, id, hooks, at(11, 50)));
    EXPECT_EQ(lineInt("Status", id), srCAMEINSCR);
    EXPECT_EQ(lineInt("SubscrID", id), kInscription);
    EXPECT_EQ(visitsDone(), 5);
    ASSERT_TRUE(CheckinReservation(*data_, id, hooks, at(11, 55)));
    EXPECT_EQ(visitsDone(), 5);
    EXPECT_EQ(activityVisits(), 1);
    EXPECT_EQ(steps_.size(), 4u);  // confirmed with points, twice: the line was never confirmed by the fakes
}

// A member's booking of today is confirmed before its start and started when late, with its
// points; a group line and a booking of another day get the status and the visit but no steps.
TEST_P(BookingVisitTest, SessionStepsAfterTheVisit) {
    const struct { LineSpec spec; QTime now; const char* step; } cases[] = {
        {{.start = QTime(12, 0)}, QTime(11, 55), "confirm"},
        {{.start = QTime(13, 0)}, QTime(13, 0), "confirm"},
        {{.start = QTime(14, 0)}, QTime(14, 5), "start"},
        {{.cliType = rtGROUP, .start = QTime(15, 0)}, QTime(15, 5), nullptr},
        {{.start = QTime(16, 0), .day = QDate::currentDate().addDays(1)}, QTime(10, 0), nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spec.start.toString().toStdString());
        steps_.clear();
        const int id = line(c.spec);
        const BookingVisitResult r = AddBookingVisit(*data_, id, recordingHooks(), QDateTime(today_, c.now));
        EXPECT_TRUE(r.checkedIn);
        EXPECT_EQ(lineInt("Status", id), srCAMEINSCR);
        if (c.step) {
            using Steps = std::vector<std::pair<std::string, int>>;
            EXPECT_EQ(steps_, (Steps{{c.step, id}, {"points", id}}));
        } else {
            EXPECT_TRUE(steps_.empty());
        }
    }
    EXPECT_EQ(visitsDone(), 9);
}

// SubtractFromFitness 2 and a fitness check-in at 09:10: a booking paid in advance at 11:00
// (checked in at 10:55) gives the fitness visit back, once; one at 11:15 lies outside the window.
TEST_P(BookingVisitTest, FitnessWindowOfTheVisit) {
    ws().SubtractFromFitness = 2;
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status) VALUES (?, ?, '09:10:00', '09:10:00', 1)",
            {kMember, today_});
    const struct { QTime start; int visitsDone; } cases[] = {
        {QTime(11, 15), 4},  // 125 minutes: 2 hours, not below 2
        {QTime(11, 0), 3},   // 110 minutes: 1 hour, the visit given back
        {QTime(11, 0), 3},   // given back once only
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start.toString().toStdString());
        const int id = line({.borrVisits = 1, .start = c.start});
        ASSERT_TRUE(AddBookingVisit(*data_, id, recordingHooks(), at(10, 55)).checkedIn);
        EXPECT_EQ(visitsDone(), c.visitsDone);
    }
    EXPECT_EQ(activityVisits(), 3);
    EXPECT_EQ(scalar(d(), "SELECT SubstractedFromFitness FROM Visits WHERE ClientID = ?", {kMember}).toInt(), 1);
}

// A visit on a resource that takes no club-card credit joining the fitness visit after it was
// given back leaves it given back: a later activity in the window gives nothing back again.
TEST_P(BookingVisitTest, FitnessVisitStaysGivenBackAfterAVisitWithoutClubCardCredit) {
    ws().SubtractFromFitness = 2;
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ClubcardRes) VALUES (7, 'Sauna', ?, ?)", {kGroup, false});
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status, SubscrID) VALUES (?, ?, '09:10:00', '09:10:00', 1, ?)",
            {kMember, today_, kInscription});
    ASSERT_TRUE(AddBookingVisit(*data_, line({.borrVisits = 1, .start = QTime(11, 0)}), recordingHooks(), at(10, 55)).checkedIn);
    EXPECT_EQ(visitsDone(), 3);
    InscriptionVisit sauna;
    sauna.memberNumber = kMember;
    sauna.inscriptionId = kInscription;
    sauna.visitType = kVisitKiosk;
    sauna.resId = 7;
    sauna.noCount = true;
    sauna.visitDate = today_;
    sauna.now = at(10, 56);
    ASSERT_TRUE(RegisterInscriptionVisit(*data_, sauna).merged);
    ASSERT_TRUE(AddBookingVisit(*data_, line({.borrVisits = 1, .start = QTime(11, 0)}), recordingHooks(), at(10, 57)).checkedIn);
    EXPECT_EQ(visitsDone(), 3);
    EXPECT_EQ(scalar(d(), "SELECT SubstractedFromFitness FROM Visits WHERE ClientID = ?", {kMember}).toInt(), 1);
}

// The visit action on one line from two desks at once: one claims the line and registers the
// visit, the other writes nothing.
TEST_P(BookingVisitTest, TwoDesksOnOneLineAtOnceRegisterOneVisit) {
    for (int round = 0; round < 8; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM Visits");
        const int before = visitsDone();
        const int activity = activityVisits();
        const int id = line({.start = QTime(8 + round, 0)});
        std::atomic<int> claimed{0};
        std::atomic<int> registered{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            BookingVisitHooks h;
            h.secondaryGate = false;
            h.confirmArrival = [](TData&, int, const QDateTime&) {};
            h.startLateArrival = [](TData&, int, const QDateTime&) {};
            const BookingVisitResult r = AddBookingVisit(data, id, h, at(7, 55));
            claimed += r.claimed;
            registered += r.visitRegistered;
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(claimed.load(), 1);
        EXPECT_EQ(registered.load(), 1);
        EXPECT_EQ(visitsDone(), before + 1);
        EXPECT_EQ(activityVisits(), activity + 1);
        EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Visits").toInt(), 1);
        EXPECT_EQ(lineInt("Status", id), srCAMEINSCR);
    }
}

// A day visitor's line (no member whose visits are claimed first) that came already (Status 3)
// but whose session is not confirmed yet, checked in again from two desks at once: one desk
// confirms it, gives back what it borrowed and counts it on the slot; the other finds it
// confirmed and does none of that again.
TEST_P(BookingVisitTest, TwoDesksCheckingInALineThatCameConfirmItOnce) {
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "UPDATE Members SET Minutes = 0 WHERE Number = ?", {kMember});
        const int id = line({.status = srCAME, .cliType = rtDAYVISITOR, .start = QTime(8 + round, 0)});
        execSql(d(), "UPDATE ReservDetails SET VIP = ?, BorrMoney = 6 WHERE ID = ?", {true, id});
        const int atom = lineInt("AtomID", id);
        std::atomic<int> checkedIn{0};
        QString failures[2];
        runOnDesks(db(), 2, failures, [&](TData& data, int) {
            BookingVisitHooks h;
            h.secondaryGate = false;
            h.addReservationPoints = [](TData&, int) {};
            checkedIn += AddBookingVisit(data, id, standardBookingVisitHooks(h), at(7, 55)).checkedIn;
        });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(checkedIn.load(), 1);
        EXPECT_EQ(lineInt("Status", id), srCAME);
        EXPECT_EQ(lineInt("ExtStatus", id), vsNOTSTARTED);
        EXPECT_EQ(lineInt("BorrMoney", id), 0);
        EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Minutes FROM Members WHERE Number = ?", {kMember}).toDouble(), 6.0);
        EXPECT_EQ(scalar(d(), "SELECT COALESCE(QTYCame, 0) FROM Reservations WHERE ID = ?", {atom}).toInt(), 1);
    }
}

VELDESK_INSTANTIATE_ENGINES(BookingVisitTest);
