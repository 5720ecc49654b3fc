// A visit registered on an inscription: the question before a second visit of the day, the
// refusals of the limits and of an inscription that cannot be used, the bookings still to come
// of the week, and the merge into the running fitness visit.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/inscription_visits.h"
#include "desk/visits.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 8;

class InscriptionVisitTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
        noon_ = QDateTime(today_, QTime(12, 0));
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (2, 'Ten visits')");
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex, Points, BirthDate) VALUES (?, 'Bo', 'Berg', 0, 3, '1985-03-04')",
                {kMember});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook, ClubcardRes) VALUES (4, 'Spinning', 1, ?)", {false});
    }
    struct Ins {
        QDate start, end;
        QVariant maxVisits;
        int done = 0;
        QVariant maxWeek;
        int lastWeek = 0;
        QVariant maxMonth;
        int lastMonthVisits = 0;
        QDate lastVisit;
    };
    int inscription(const Ins& i) {
        auto opt = [](const QVariant& v) { return v.isValid() ? v : QVariant(QMetaType(QMetaType::Int)); };
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, BonusDays, MaxVisits, VisitsDone, "
                     "MaxVisitsPerWeek, WeekNr, VisitsLastWeek, MaxVisitsperMonth, LastMonth, VisitsperMonth, LastVisit, Status) "
                     "VALUES (?, 2, ?, ?, 0, ?, ?, ?, ?, ?, ?, ?, ?, ?, 1)",
                {kMember, i.start, i.end, opt(i.maxVisits), i.done, opt(i.maxWeek), today_.weekNumber(), i.lastWeek,
                 opt(i.maxMonth), today_.month(), i.lastMonthVisits,
                 i.lastVisit.isValid() ? QVariant(i.lastVisit) : QVariant(QMetaType(QMetaType::QDate))});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    Ins open() const { return Ins{today_.addDays(-10), today_.addDays(10)}; }
    InscriptionVisit request(int id, int type = kVisitStaff) const {
        InscriptionVisit v;
        v.memberNumber = kMember;
        v.inscriptionId = id;
        v.visitType = type;
        v.visitDate = today_;
        v.now = noon_;
        return v;
    }
    int done(int id) { return scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {id}).toInt(); }
    int count(const char* table) { return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(); }
    QDate today_;
    QDateTime noon_;
};

}  // namespace

TEST_P(InscriptionVisitTest, SecondVisitOfTheDayIsAskedFirst) {
    Ins i = open();
    i.lastVisit = today_;
    i.done = 1;
    const int id = inscription(i);
    InscriptionVisit v = request(id);
    v.askRepeat = true;
    std::vector<int> asked;
    bool answer = false;
    InscriptionVisitHooks hooks;
    hooks.confirm = [&](int m) { asked.push_back(m); return answer; };
    EXPECT_FALSE(RegisterInscriptionVisit(*data_, v, hooks).registered);
    EXPECT_EQ(asked, std::vector<int>{kMsgSecondVisitToday});
    EXPECT_EQ(done(id), 1);
    EXPECT_EQ(count("Visits"), 0);
    answer = true;
    const InscriptionVisitResult r = RegisterInscriptionVisit(*data_, v, hooks);
    EXPECT_TRUE(r.registered);
    EXPECT_EQ(done(id), 2);
    QSqlQuery q = execSql(d(), "SELECT SubscrID, VisitType, Inscription, InscrID, VisitsDone FROM Visits");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), id);
    EXPECT_EQ(q.value(1).toInt(), kVisitStaff);
    EXPECT_EQ(q.value(2).toString(), "Ten visits");
    EXPECT_EQ(q.value(3).toInt(), 2);
    EXPECT_EQ(q.value(4).toInt(), 2);
    EXPECT_EQ(count("VisitDetails"), 1);
}

// Refusals show their message and leave the inscription and the visits as they were.
TEST_P(InscriptionVisitTest, RefusalsWriteNothing) {
    struct Case { const char* what; Ins ins; int message; };
    Ins week = open(); week.maxWeek = 2; week.lastWeek = 2; week.lastVisit = today_;
    Ins month = open(); month.maxMonth = 5; month.lastMonthVisits = 5; month.lastVisit = today_;
    Ins expired = open(); expired.end = today_.addDays(-1);
    Ins usedUp = open(); usedUp.maxVisits = 10; usedUp.done = 10;
    Ins notYet = open(); notYet.start = today_.addDays(1);
    const Case cases[] = {
        {"week", week, kMsgWeekLimitReached}, {"month", month, kMsgMonthLimitReached},
        {"expired", expired, kMsgInscriptionNotValidToday}, {"used up", usedUp, kMsgInscriptionNotValidToday},
        {"not started", notYet, kMsgInscriptionNotValidToday},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int id = inscription(c.ins);
        std::vector<int> shown;
        InscriptionVisitHooks hooks;
        hooks.showInfo = [&](int m) { shown.push_back(m); };
        const InscriptionVisitResult r = RegisterInscriptionVisit(*data_, request(id), hooks);
        EXPECT_FALSE(r.registered);
        EXPECT_EQ(r.message, c.message);
        EXPECT_EQ(shown, std::vector<int>{c.message});
        EXPECT_EQ(done(id), c.ins.done);
        EXPECT_EQ(count("Visits") + count("VisitDetails"), 0);
    }
}

// A week limit from last year's week of the same number is no limit this week.
TEST_P(InscriptionVisitTest, WeekCounterOfAnotherYearStartsAgain) {
    Ins i = open();
    i.maxWeek = 2;
    i.lastWeek = 2;
    i.lastVisit = today_.addYears(-1);
    const int id = inscription(i);
    EXPECT_TRUE(RegisterInscriptionVisit(*data_, request(id)).registered);
    EXPECT_EQ(scalar(d(), "SELECT VisitsLastWeek FROM Inscriptions WHERE ID = ?", {id}).toInt(), 1);
}

// Weekly 3 with 2 visits: a booking still to come this week fills the week; the booking being
// checked in now does not.
TEST_P(InscriptionVisitTest, BookingsStillToComeCountAgainstTheWeek) {
    Ins i = open();
    i.maxWeek = 3;
    i.lastWeek = 2;
    i.lastVisit = today_;
    const int id = inscription(i);
    auto book = [&](const QTime& start) {
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, ExtStatus, Year, WeekNr) "
                     "VALUES (0, ?, 4, ?, ?, 1, ?, 0, ?, ?)",
                {kMember, today_, start, id, today_.year(), today_.weekNumber()});
    };
    book(QTime(12, 5));  // the one checked in now
    EXPECT_TRUE(RegisterInscriptionVisit(*data_, request(id)).registered);
    execSql(d(), "UPDATE Inscriptions SET VisitsLastWeek = 2 WHERE ID = ?", {id});
    book(QTime(18, 0));  // still to come
    const InscriptionVisitResult r = RegisterInscriptionVisit(*data_, request(id));
    EXPECT_FALSE(r.registered);
    EXPECT_EQ(r.message, kMsgWeekLimitReached);
}

// Near midnight the window of the booking checked in now (ComeAfter 10 minutes before, ComeBefore
// 30 after) runs into the next or the last day; a booking in it still never counts itself.
TEST_P(InscriptionVisitTest, TheBookingCheckedInAroundMidnightDoesNotCountItself) {
    ws().ComeBefore = 30;
    ws().ComeAfter = 10;
    const int id = inscription(open());
    const QDate wednesday(2025, 6, 4), thursday(2025, 6, 5), sunday(2025, 6, 8), monday(2025, 6, 9);
    const struct { const char* what; QDateTime now; QDate day; QTime start; int counted; } cases[] = {
        {"starts in 5 minutes, before midnight", {wednesday, QTime(23, 50)}, wednesday, QTime(23, 55), 0},
        {"starts in 25 minutes, after midnight", {wednesday, QTime(23, 50)}, thursday, QTime(0, 15), 0},
        {"started 5 minutes ago, at midnight", {thursday, QTime(0, 5)}, thursday, QTime(0, 0), 0},
        {"starts in 40 minutes, after midnight", {wednesday, QTime(23, 50)}, thursday, QTime(0, 30), 1},
        {"started 20 minutes ago, before midnight", {wednesday, QTime(23, 50)}, wednesday, QTime(23, 30), 1},
        {"in the window, of the next week", {sunday, QTime(23, 50)}, monday, QTime(0, 10), 0},
        {"midday, in the window", {wednesday, QTime(12, 0)}, wednesday, QTime(12, 20), 0},
        {"midday, later that day", {wednesday, QTime(12, 0)}, wednesday, QTime(18, 0), 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ReservDetails");
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, ExtStatus) "
                     "VALUES (0, ?, 4, ?, ?, 1, ?, 0)",
                {kMember, c.day, c.start, id});
        EXPECT_EQ(CountWeeklyBookingsOfInscription(*data_, kMember, id, c.now), c.counted);
    }
}

// Weekly 3 with 2 visits, checked in at 23:50 on the booking of 23:55: the visit is counted, the
// week is not full.
TEST_P(InscriptionVisitTest, ALateBookingIsCheckedInWithinItsWeeklyLimit) {
    ws().ComeBefore = 30;
    ws().ComeAfter = 10;
    Ins i = open();
    i.maxWeek = 3;
    i.lastWeek = 2;
    i.lastVisit = today_;
    const int id = inscription(i);
    execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, ExtStatus) "
                 "VALUES (0, ?, 4, ?, ?, 1, ?, 0)",
            {kMember, today_, QTime(23, 55), id});
    InscriptionVisit v = request(id);
    v.now = QDateTime(today_, QTime(23, 50));
    const InscriptionVisitResult r = RegisterInscriptionVisit(*data_, v);
    EXPECT_EQ(r.message, 0);
    EXPECT_TRUE(r.registered);
    EXPECT_TRUE(r.counted);
}

TEST_P(InscriptionVisitTest, BookingsOfAWeekAcrossTheYearEndCountTogether) {
    const int id = inscription(open());
    // Monday 30 December 2024 and Thursday 2 January 2025 lie in one ISO week, whose lines are
    // stored under the years 2024 and 2025.
    execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, StartTime, Status, SubscrID, ExtStatus, Year, WeekNr) "
                 "VALUES (0, ?, 4, ?, '18:00:00', 1, ?, 0, 2025, 1)",
            {kMember, QDate(2025, 1, 2), id});
    EXPECT_EQ(CountWeeklyBookingsOfInscription(*data_, kMember, id, QDateTime(QDate(2024, 12, 30), QTime(12, 0))), 1);
    EXPECT_EQ(CountWeeklyBookingsOfInscription(*data_, kMember, id, QDateTime(QDate(2025, 1, 6), QTime(12, 0))), 0);
}

// A kiosk visit two hours after the fitness check-in, within SubtractFromFitness 3, joins that
// visit: no new row, the resource is put on it.
TEST_P(InscriptionVisitTest, VisitWithinTheFitnessWindowIsMerged) {
    ws().SubtractFromFitness = 3;
    const int id = inscription(open());
    execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status, SubscrID) VALUES (?, ?, '10:00:00', '10:00:00', 1, 77)",
            {kMember, today_});
    const int running = scalar(d(), "SELECT MAX(ID) FROM Visits").toInt();
    InscriptionVisit v = request(id, kVisitKiosk);
    v.resId = 4;
    const InscriptionVisitResult r = RegisterInscriptionVisit(*data_, v);
    EXPECT_TRUE(r.registered);
    EXPECT_TRUE(r.merged);
    EXPECT_EQ(r.visitId, running);
    EXPECT_EQ(count("Visits"), 1);
    const auto row = readVisit(*data_, running);
    EXPECT_EQ(row->SubscrID, 77);
    EXPECT_EQ(row->Checkin, QTime(10, 0));
    EXPECT_EQ(row->LastCheckin, QTime(12, 0));
    EXPECT_EQ(row->ResID, 4);
    EXPECT_EQ(scalar(d(), "SELECT SubstractedFromFitness FROM Visits").toInt(), 2);
    // A staff visit never merges.
    EXPECT_FALSE(RegisterInscriptionVisit(*data_, request(id, kVisitStaff)).merged);
    EXPECT_EQ(count("Visits"), 2);
}

// A visit on a resource without club-card credit marks the running fitness visit 2, except one
// already given back for an activity (1), which keeps its mark so it is never given back again;
// for a visit on an inscription and for a booking's visit alike.
TEST_P(InscriptionVisitTest, MergedVisitKeepsAGivenBackFitnessVisit) {
    ws().SubtractFromFitness = 3;
    const int id = inscription(open());
    const struct { QVariant before; bool onInscription; int after; } cases[] = {
        {QVariant(QMetaType(QMetaType::Int)), true, 2},
        {0, true, 2},
        {1, true, 1},
        {0, false, 2},
        {1, false, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before.toString().toStdString() + (c.onInscription ? " inscription" : " booking"));
        execSql(d(), "DELETE FROM Visits");
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Checkin, LastCheckin, Status, SubscrID, SubstractedFromFitness) "
                     "VALUES (?, ?, '10:00:00', '10:00:00', 1, ?, ?)",
                {kMember, today_, id, c.before});
        if (c.onInscription) {
            InscriptionVisit v = request(id, kVisitKiosk);
            v.resId = 4;
            ASSERT_TRUE(RegisterInscriptionVisit(*data_, v).merged);
        } else {
            AddVisitRecord(*data_, kMember, 4, today_, {}, noon_);
        }
        EXPECT_EQ(count("Visits"), 1);
        EXPECT_EQ(scalar(d(), "SELECT SubstractedFromFitness FROM Visits").toInt(), c.after);
    }
}

// A kiosk booking without inscription: a reservation visit of its own, or the running fitness
// visit when it lies within the window.
TEST_P(InscriptionVisitTest, KioskBookingVisitWithoutInscription) {
    const int first = AddVisitRecord(*data_, kMember, 4, today_, {}, noon_);
    QSqlQuery q = execSql(d(), "SELECT VisitType, ResID, SubscrID FROM Visits WHERE ID = ?", {first});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), kVisitReservation);
    EXPECT_EQ(q.value(1).toInt(), 4);
    EXPECT_TRUE(q.value(2).isNull());
    ws().SubtractFromFitness = 2;
    EXPECT_EQ(AddVisitRecord(*data_, kMember, 4, today_, {}, noon_.addSecs(3600)), first);
    EXPECT_EQ(count("Visits"), 1);
    EXPECT_EQ(count("VisitDetails"), 2);
}

VELDESK_INSTANTIATE_ENGINES(InscriptionVisitTest);
