// The kiosk member's bookings from today on (which lines, what may be done with each, the
// cancel before the deadline, the move into the calendar) and his booking history.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "reservations/client_booking_lists.h"
#include "reservations/kiosk_session.h"
#include "tests/support/test_db.h"

#include <algorithm>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kMember = 12;
constexpr int kOther = 13;
constexpr int kInscription = 50;
const QDate kToday(2030, 6, 10);

std::vector<int> idsOf(const auto& rows) {
    std::vector<int> ids;
    for (const auto& r : rows) ids.push_back(r.id);
    return ids;
}

class ClientBookingListsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'Cy', 'Dahl', 0, 0)", {kMember});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Minutes, Amount) VALUES (?, 'Bo', 'Ek', 0, 0)", {kOther});
        execSql(d(), "INSERT INTO Resourses (ID, Name, CancelPeriod, ResComplete) VALUES (6, 'Court 1', 26, ?)", {true});
        execSql(d(), "INSERT INTO Resourses (ID, Name, ResComplete) VALUES (7, 'Hall', ?)", {false});
        execSql(d(), "INSERT INTO Inscriptions (ID, ClientID, SubscrID, MaxVisits, VisitsDone, Status) VALUES (?, ?, 3, 10, 4, 1)",
                {kInscription, kMember});
    }
    // The resource's slot at that time, made when it has none.
    int slot(int resId, const QDate& day, const QTime& start, int booked = 0) {
        const QVariant found = scalar(d(), "SELECT ID FROM Reservations WHERE ResID = ? AND resDate = ? AND StartTime = ?",
                                      {resId, day, start});
        if (found.isValid()) {
            execSql(d(), "UPDATE Reservations SET QtyBooked = QtyBooked + ? WHERE ID = ?", {booked, found});
            return found.toInt();
        }
        return insertRow(*data_, "Reservations", {{"ResID", resId}, {"resDate", day}, {"StartTime", start},
                                                  {"EndTime", start.addSecs(3600)}, {"QtyMax", 4}, {"QtyBooked", booked}, {"Status", 0}})
            .toInt();
    }
    struct Line {
        int resId = 6;
        QDate day = kToday;
        QTime start = QTime(18, 0);
        int cliType = 0;
        int cliNum = kMember;
        int status = srRESERVED;
        int extStatus = vsNOTCONFIRMED;
        int session = 0;
        bool joinee = false;
        int secondPlayer = 0;
        int borrVisits = 0;
        QString name = QStringLiteral("Cy Dahl");
        int atomId = 0;
    };
    int line(const Line& l) {
        const int atom = l.atomId > 0 ? l.atomId : slot(l.resId, l.day, l.start, 1);
        return insertRow(*data_, "ReservDetails",
                         {{"AtomID", atom}, {"ResID", l.resId}, {"resDate", l.day}, {"StartTime", l.start}, {"CliType", l.cliType},
                          {"CliNum", l.cliNum}, {"Cliname", l.name}, {"QtyBooked", 1}, {"Status", l.status},
                          {"ExtStatus", l.extStatus}, {"Session", l.session}, {"Joinee", l.joinee}, {"SecondPlayer", l.secondPlayer},
                          {"SubscrID", l.borrVisits > 0 ? kInscription : 0}, {"InscrType", l.borrVisits > 0 ? kInscription : 0},
                          {"BorrVisits", l.borrVisits}, {"BorrMoney", 0}, {"BorrCC", 0}, {"Price", 12}})
            .toInt();
    }
    QVariant lineValue(const char* col, int id) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(col), {id});
    }
};

// The recorded conversation of a cancel: what was asked and told, answered as the test says.
struct Conversation {
    bool answer = true;
    std::vector<int> asked;
    std::vector<QStringList> askedArgs;
    std::vector<int> told;
    int reloads = 0;
    ClientScheduleHooks hooks() {
        ClientScheduleHooks h;
        h.askYesNo = [this](int m, const QStringList& args) {
            asked.push_back(m);
            askedArgs.push_back(args);
            return answer;
        };
        h.tell = [this](int m) { told.push_back(m); };
        h.reloadKioskList = [this] { ++reloads; };
        return h;
    }
};

}  // namespace

// Only the member's own member lines from today on that still stand, by date and start; a
// resource that is gone leaves the name empty; a second player's line says so.
TEST_P(ClientBookingListsTest, TheScheduleListsTheMembersOwnStandingLinesFromToday) {
    const int later = line({.day = kToday.addDays(3), .start = QTime(9, 0)});
    const int today = line({.start = QTime(18, 0), .secondPlayer = 1});
    const int early = line({.resId = 7, .start = QTime(8, 0)});
    const int gone = line({.resId = 99, .day = kToday.addDays(1)});
    line({.day = kToday.addDays(-1)});
    line({.status = srCANCELED});
    line({.status = srREPLACED});
    line({.cliType = rtGROUP});
    line({.cliType = rtDAYVISITOR});
    line({.cliNum = kOther});
    const std::vector<ClientScheduleRow> rows = LoadClientSchedule(*data_, kMember, kToday);
    EXPECT_EQ(idsOf(rows), (std::vector<int>{early, today, gone, later}));
    ASSERT_EQ(rows.size(), 4u);
    EXPECT_EQ(rows[0].resName, "Hall");
    EXPECT_EQ(rows[0].statusStr, "");
    EXPECT_EQ(rows[1].statusStr, GetCaption(kCapKioskSecondPlayer));
    EXPECT_FALSE(rows[2].resourceFound);
    EXPECT_EQ(rows[2].resName, "");
}

TEST(ClientScheduleButtons, CancelWhileUnconfirmedAndAheadMoveOnlyAfterToday) {
    const QDateTime at1759(kToday, QTime(17, 59));
    const struct {
        const char* what;
        QDate day;
        int extStatus;
        int status;
        bool joinee;
        QDateTime now;
        bool cancel, shift;
    } cases[] = {
        {"today 18:00 at 17:59", kToday, vsNOTCONFIRMED, srRESERVED, false, at1759, true, false},
        {"today 18:00 at 18:00", kToday, vsNOTCONFIRMED, srRESERVED, false, QDateTime(kToday, QTime(18, 0)), false, false},
        {"tomorrow", kToday.addDays(1), vsNOTCONFIRMED, srRESERVED, false, at1759, true, true},
        {"tomorrow, confirmed", kToday.addDays(1), vsNOTSTARTED, srRESERVED, false, at1759, false, true},
        {"today, confirmed", kToday, vsNOTSTARTED, srRESERVED, false, at1759, false, false},
        {"tomorrow, a joinee", kToday.addDays(1), vsNOTCONFIRMED, srRESERVED, true, at1759, true, false},
        {"tomorrow, cancelled", kToday.addDays(1), vsNOTCONFIRMED, srCANCELED, false, at1759, false, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ClientScheduleRow row;
        row.resDate = c.day;
        row.startTime = QTime(18, 0);
        row.extStatus = c.extStatus;
        row.status = c.status;
        row.joinee = c.joinee;
        const ClientScheduleButtons b = ClientScheduleButtonStates(row, c.now);
        EXPECT_EQ(b.cancel, c.cancel);
        EXPECT_EQ(b.shift, c.shift);
    }
}

// CancelPeriod 26: a booking on D at 10:00 may be cancelled until D - 1 at 08:00 inclusive; a
// second later message 194 is all, not even the question.
TEST_P(ClientBookingListsTest, TheDeadlineRefusesALateCancelWithoutAQuestion) {
    const QDate day = kToday.addDays(2);
    const QDateTime deadline(day.addDays(-1), QTime(8, 0));
    const struct { QDateTime now; ScheduleCancelOutcome outcome; } cases[] = {
        {deadline.addSecs(1), ScheduleCancelOutcome::TooLate},
        {deadline, ScheduleCancelOutcome::Cancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        const int id = line({.day = day, .start = QTime(10, 0)});
        Conversation talk;
        EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, id, talk.hooks(), [&] { return c.now; }), c.outcome);
        if (c.outcome == ScheduleCancelOutcome::TooLate) {
            EXPECT_EQ(talk.told, std::vector<int>{kMsgKioskCancelTooLate});
            EXPECT_TRUE(talk.asked.empty());
            EXPECT_EQ(lineValue("Status", id).toInt(), srRESERVED);
            EXPECT_EQ(talk.reloads, 0);
        } else {
            EXPECT_EQ(talk.asked, std::vector<int>{kMsgKioskCancelQuestion});
            EXPECT_EQ(talk.askedArgs.front(), QStringList{"Court 1"});
            EXPECT_EQ(lineValue("Status", id).toInt(), srCANCELED);
            EXPECT_EQ(talk.reloads, 1);
        }
    }
}

// The member who reads the question past the deadline is refused as well: the kiosk never
// charges a late cancel. No leaves everything as it was.
TEST_P(ClientBookingListsTest, AnAnswerAfterTheDeadlineOrANoChangesNothing) {
    const QDate day = kToday.addDays(2);
    const QDateTime deadline(day.addDays(-1), QTime(8, 0));
    const int id = line({.day = day, .start = QTime(10, 0), .borrVisits = 1});
    Conversation talk;
    QDateTime now = deadline.addSecs(-30);
    ClientScheduleHooks hooks = talk.hooks();
    hooks.askYesNo = [&](int m, const QStringList&) {
        talk.asked.push_back(m);
        now = deadline.addSecs(30);  // he took a minute to answer
        return true;
    };
    EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, id, hooks, [&] { return now; }), ScheduleCancelOutcome::TooLate);
    EXPECT_EQ(talk.told, std::vector<int>{kMsgKioskCancelTooLate});
    EXPECT_EQ(lineValue("Status", id).toInt(), srRESERVED);
    EXPECT_EQ(lineValue("BorrVisits", id).toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}).toInt(), 4);

    Conversation no;
    no.answer = false;
    EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, id, no.hooks(), [&] { return deadline.addDays(-1); }),
              ScheduleCancelOutcome::Declined);
    EXPECT_EQ(lineValue("Status", id).toInt(), srRESERVED);
    EXPECT_EQ(no.reloads, 0);
}

// A cancel in time gives the borrowed visit back, empties the borrow fields and the price, is
// written as the kiosk's (CancelType 1) and frees the slot's place.
TEST_P(ClientBookingListsTest, ACancelInTimeGivesTheVisitBackAsTheKiosksCancel) {
    const int id = line({.day = kToday.addDays(5), .borrVisits = 1});
    const int atom = lineValue("AtomID", id).toInt();
    const QDateTime now(kToday, QTime(9, 0));
    Conversation talk;
    ASSERT_EQ(CancelClientScheduleLine(*data_, kMember, id, talk.hooks(), [&] { return now; }), ScheduleCancelOutcome::Cancelled);
    EXPECT_EQ(lineValue("Status", id).toInt(), srCANCELED);
    EXPECT_EQ(lineValue("CancelType", id).toInt(), kKioskCancelType);
    for (const char* col : {"BorrVisits", "BorrMoney", "Price"}) EXPECT_EQ(lineValue(col, id).toDouble(), 0.0) << col;
    EXPECT_EQ(scalar(d(), "SELECT VisitsDone FROM Inscriptions WHERE ID = ?", {kInscription}).toInt(), 3);
    EXPECT_EQ(scalar(d(), "SELECT QtyBooked FROM Reservations WHERE ID = ?", {atom}).toInt(), 0);
    EXPECT_TRUE(talk.told.empty());

    // Once cancelled, or on a line that is not his, nothing more happens.
    Conversation again;
    EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, id, again.hooks(), [&] { return now; }), ScheduleCancelOutcome::Nothing);
    const int others = line({.day = kToday.addDays(5), .cliNum = kOther});
    EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, others, again.hooks(), [&] { return now; }), ScheduleCancelOutcome::Nothing);
    EXPECT_EQ(lineValue("Status", others).toInt(), srRESERVED);
    EXPECT_TRUE(again.asked.empty());
}

// His booking with his client group stays as a cancelled line of his, as every kiosk cancel does;
// the group's line counts one member less.
TEST_P(ClientBookingListsTest, AGroupMembersBookingIsCancelledNotDeleted) {
    const QDate day = kToday.addDays(5);
    const int own = line({.day = day});
    const int atom = lineValue("AtomID", own).toInt();
    const int group = line({.day = day, .cliType = rtGROUP, .cliNum = 9, .name = "Team", .atomId = atom});
    execSql(d(), "UPDATE ReservDetails SET GroupID = 9 WHERE ID IN (?, ?)", {own, group});
    execSql(d(), "UPDATE ReservDetails SET QtyBooked = 2 WHERE ID = ?", {group});
    Conversation talk;
    ASSERT_EQ(CancelClientScheduleLine(*data_, kMember, own, talk.hooks(), [&] { return QDateTime(kToday, QTime(9, 0)); }),
              ScheduleCancelOutcome::Cancelled);
    EXPECT_EQ(lineValue("Status", own).toInt(), srCANCELED);
    EXPECT_EQ(lineValue("CancelType", own).toInt(), kKioskCancelType);
    EXPECT_EQ(lineValue("QtyBooked", group).toInt(), 1);
}

// A line confirmed at the desk or replaced after the list was read is no longer cancelled from
// it; a line whose resource is gone has no deadline.
TEST_P(ClientBookingListsTest, TheLineIsJudgedAsItStandsWhenTheButtonIsPressed) {
    const QDateTime now(kToday, QTime(9, 0));
    const int confirmed = line({.day = kToday.addDays(1)});
    execSql(d(), "UPDATE ReservDetails SET ExtStatus = 1 WHERE ID = ?", {confirmed});
    Conversation talk;
    EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, confirmed, talk.hooks(), [&] { return now; }), ScheduleCancelOutcome::Nothing);
    EXPECT_EQ(lineValue("Status", confirmed).toInt(), srRESERVED);

    // Replaced by another booking meanwhile: not his to cancel any more.
    const int replaced = line({.day = kToday.addDays(1), .start = QTime(11, 0)});
    execSql(d(), "UPDATE ReservDetails SET Status = ? WHERE ID = ?", {srREPLACED, replaced});
    EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, replaced, talk.hooks(), [&] { return now; }), ScheduleCancelOutcome::Nothing);
    EXPECT_EQ(lineValue("Status", replaced).toInt(), srREPLACED);
    EXPECT_TRUE(talk.asked.empty());

    const int gone = line({.resId = 99, .day = kToday, .start = QTime(9, 30)});
    EXPECT_EQ(CancelClientScheduleLine(*data_, kMember, gone, talk.hooks(), [&] { return now; }), ScheduleCancelOutcome::Cancelled);
    EXPECT_EQ(talk.askedArgs.back(), QStringList{QString()});
}

// The move puts the kiosk in move mode with the line noted; the calendar runs to today +
// MaxResDays - 1, and the setting stays as it is however high it is.
TEST(ClientScheduleMove, MoveModeAndTheCalendarsLastDayLeaveTheSettingAlone) {
    const int before = ws().MaxResDays;
    ws().MaxResDays = 40;
    KioskSession session;
    session.JoinMode = true;
    session.NowMode = true;
    session.KioskStep = kKioskStepActivity;
    ClientScheduleRow row;
    row.id = 77;
    row.resDate = kToday.addDays(4);
    for (int round = 0; round < 2; ++round) {
        const ScheduleMoveStart start = BeginScheduleMove(session, row, kToday, ws().MaxResDays);
        EXPECT_EQ(start.lastDay, kToday.addDays(39));
        EXPECT_EQ(start.markedDay, row.resDate);
        EXPECT_TRUE(session.ShiftMode);
        EXPECT_EQ(session.lineToMove, 77);
        EXPECT_FALSE(session.JoinMode);
        EXPECT_FALSE(session.NowMode);
        EXPECT_EQ(session.KioskStep, kKioskStepNone);
        EXPECT_EQ(ws().MaxResDays, 40);
        EndScheduleMove(session);
        EXPECT_FALSE(session.ShiftMode);
        EXPECT_EQ(session.lineToMove, 0);
    }
    ws().MaxResDays = before;
}

// The history: confirmed, started, done and no-show lines of the member, cancelled ones too,
// newest first, with the session's times, whether he came and who played beside him on a court
// booked whole; an unconfirmed booking is not history.
TEST_P(ClientBookingListsTest, TheHistoryListsConfirmedSessionsNewestFirst) {
    EXPECT_TRUE(LoadClientHistory(*data_, kMember).empty());
    const QDate past = kToday.addDays(-3);
    const int atom = slot(6, past, QTime(10, 0), 2);
    insertRow(*data_, "ResSessions", {{"AtomID", atom}, {"ResID", 6}, {"ResDate", past}, {"Session", 0},
                                      {"StartTime", QTime(10, 2)}, {"EndTime", QTime(10, 58)}, {"ExtStatus", vsDONE}});
    const int done = line({.day = past, .start = QTime(10, 0), .extStatus = vsDONE, .atomId = atom});
    line({.day = past, .start = QTime(10, 0), .cliNum = kOther, .extStatus = vsDONE, .name = "Bo Ek", .atomId = atom});
    const int noShow = line({.resId = 7, .day = kToday.addDays(-1), .extStatus = vsNOTDONE});
    const int cancelled = line({.resId = 7, .day = kToday.addDays(-1), .start = QTime(20, 0), .status = srCANCELED,
                                .extStatus = vsNOTSTARTED, .secondPlayer = 1});
    const int gone = line({.resId = 99, .day = kToday.addDays(-10), .extStatus = vsDONE});
    line({.day = kToday.addDays(-2), .extStatus = vsNOTCONFIRMED});
    line({.day = kToday.addDays(-2), .cliType = rtGROUP, .extStatus = vsDONE});

    const std::vector<ClientHistoryRow> rows = LoadClientHistory(*data_, kMember);
    ASSERT_EQ(idsOf(rows), (std::vector<int>{cancelled, noShow, done, gone}));
    EXPECT_EQ(rows[0].statusStr, GetCaption(kCapKioskSecondPlayer));
    EXPECT_EQ(rows[0].visit, "");  // no session row: the session's columns stay empty
    EXPECT_EQ(rows[1].resName, "Hall");
    const ClientHistoryRow& doneRow = rows[2];
    EXPECT_EQ(doneRow.resName, "Court 1");
    EXPECT_EQ(doneRow.started, QTime(10, 2));
    EXPECT_EQ(doneRow.finished, QTime(10, 58));
    EXPECT_EQ(doneRow.visit, GetCaption(kCapKioskVisitDone));
    EXPECT_EQ(doneRow.player2name, "Bo Ek");
    EXPECT_FALSE(rows[3].resourceFound);
    EXPECT_EQ(rows[3].resName, "");
    EXPECT_EQ(rows[3].visit, "");
}

// A no-show with its session row says he did not come; a hall (not booked whole) names nobody
// beside him.
TEST_P(ClientBookingListsTest, ANoShowSaysNotCome) {
    const QDate past = kToday.addDays(-1);
    const int atom = slot(7, past, QTime(18, 0), 2);
    insertRow(*data_, "ResSessions", {{"AtomID", atom}, {"ResID", 7}, {"ResDate", past}, {"Session", 0}, {"ExtStatus", vsNOTDONE}});
    line({.resId = 7, .day = past, .extStatus = vsNOTDONE, .atomId = atom});
    line({.resId = 7, .day = past, .cliNum = kOther, .extStatus = vsDONE, .name = "Bo Ek", .atomId = atom});
    const std::vector<ClientHistoryRow> rows = LoadClientHistory(*data_, kMember);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].visit, GetCaption(kCapKioskVisitNotCome));
    EXPECT_EQ(rows[0].player2name, "");
}

VELDESK_INSTANTIATE_ENGINES(ClientBookingListsTest);
