// The session control launches today's due slots into sessions, finishes them after their time
// and bonus minutes, hands the light over between back-to-back slots, and never launches one
// slot twice when two workstations walk at once.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "resources/booking_lines.h"
#include "reservations/res_sessions.h"
#include "reservations/session_control.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QDate>
#include <QTime>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// The day on which the tests place their slots. The tests pass their own "now" to the walk, so the
// result does not depend on the date or hour of the run.
const QDate kDay(2026, 3, 2);

QDateTime at(int h, int m, const QDate& day = kDay) { return QDateTime(day, QTime(h, m)); }

// The tests fill the tables by hand, call ProcessSessions with a chosen time and read the rows
// back. A resource and its light relay share one ID, which lets light() find the relay by resource
// ID.
class SessionControlTest : public DataTest {
protected:
    // A skip raised in the base SetUp only leaves that function, so IsSkipped has to be asked here
    // before the database is used.
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tanning) VALUES (1, 'Courts', ?)", {false});
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name, Tanning) VALUES (2, 'Sun beds', ?)", {true});
        // Members 12 and 13 are the known players. A line for another number, such as 99,
        // therefore belongs to nobody in Members.
        for (int m : {12, 13}) execSql(d(), "INSERT INTO Members (Number, Lastname, Minutes) VALUES (?, 'Player', 0)", {m});
        hooks_.lights = standardResourceLightHooks(*data_);
        // A stand-alone code for a name: "Guest" has five letters and gives -10. A code for a
        // non-empty name is negative, so it cannot equal member number 12 or 13.
        hooks_.nameCode = [](const QString& name) { return -2 * int(name.size()); };
    }
    // Min10 starts at 0, which light() reads as "not written yet". A group of 2 makes the resource
    // a sun bed, since SetUp marks that group as Tanning.
    void addResource(int id, bool resComplete, int bonus = 0, int group = 1) {
        execSql(d(), "INSERT INTO Resourses (ID, IDBook, Name, ResComplete, BonusTime, IsActivity) VALUES (?, ?, 'Court', ?, ?, ?)",
                {id, group, resComplete, bonus, false});
        execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Pulse, Active, Turngate, \"trigger\", Min10) VALUES (?, ?, ?, 0, 0, 0, 0)",
                {id, id, false});
    }
    // The slot starts with LaunchStatus 0, so a walk may launch it. An extStatus of 1 stands for a
    // slot whose player has confirmed. This inserts no booking line, and a slot without one is not
    // launched.
    void addAtom(int id, int resId, QTime start, QTime end, int extStatus = 0, const QDate& day = kDay) {
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate, StartTime, EndTime, QtyMax, QtyBooked, Status, LaunchStatus, ExtStatus) "
                     "VALUES (?, ?, ?, ?, ?, 4, 0, 0, 0, ?)",
                {id, resId, day, start.toString("HH:mm:ss"), end.toString("HH:mm:ss"), extStatus});
    }
    // The map is taken by value, so the caller's copy stays as it was. AtomID, ResID, resDate,
    // CliNum and ExtStatus overwrite equal keys in it, while CliType is filled in just when
    // absent. resDate is kDay even for a slot placed on another day. The returned line ID is what
    // lineValue() expects.
    int addLine(int atomId, int resId, int cliNum, int extStatus, QVariantMap more = {}) {
        more.insert("AtomID", atomId);
        more.insert("ResID", resId);
        more.insert("resDate", kDay);
        more.insert("CliNum", cliNum);
        more.insert("ExtStatus", extStatus);
        if (!more.contains("CliType")) more.insert("CliType", 0);
        return InsertBookingLine(*data_, more);
    }
    // The relay's state as last written, or -1 when the walk did not write it.
    int light(int resId) {
        // Min10 = 1 is the mark of a written relay. A missing row also gives -1. An active relay
        // answers with its trigger value, an inactive one with 0 whatever its trigger holds.
        QSqlQuery q = execSql(d(), "SELECT Min10, Active, \"trigger\" FROM TCPIPRelay WHERE ID = ?", {resId});
        if (!q.next() || q.value(0).toInt() != 1) return -1;
        return q.value(1).toInt() == 1 ? q.value(2).toInt() : 0;
    }
    // Clears just the written mark and leaves Active and trigger alone. After it, light() gives -1
    // until a later walk writes the relay again, so an old state cannot pass for a new one.
    void resetLights() { execSql(d(), "UPDATE TCPIPRelay SET Min10 = 0"); }
    // A column name cannot be bound as a parameter, so it is put into the text; pass literals
    // only. A slot can have several sessions, and the order by ID makes the earliest row come
    // first.
    QVariant session(int atomId, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ResSessions WHERE AtomID = ? ORDER BY ID").arg(column), {atomId});
    }
    int sessionCount(int atomId) { return scalar(d(), "SELECT COUNT(*) FROM ResSessions WHERE AtomID = ?", {atomId}).toInt(); }
    QVariant lineValue(int lineId, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM ReservDetails WHERE ID = ?").arg(column), {lineId});
    }
    int launchStatus(int atomId) { return scalar(d(), "SELECT LaunchStatus FROM Reservations WHERE ID = ?", {atomId}).toInt(); }

    SessionControlHooks hooks_;
};

}  // namespace

TEST_P(SessionControlTest, LaunchesTodaysDueSlotsThatHaveLines) {
    addResource(1, false);
    addAtom(100, 1, QTime(10, 0), QTime(11, 0));  // due, with a confirmed line
    addAtom(101, 1, QTime(9, 0), QTime(10, 0));   // due, no line
    addAtom(102, 1, QTime(11, 0), QTime(12, 0));  // not due yet
    // Its hours would be due at 10:05, so the date alone keeps it from being launched.
    addAtom(103, 1, QTime(10, 0), QTime(11, 0), 0, kDay.addDays(-1));  // yesterday
    const int confirmed = addLine(100, 1, 12, 1);
    // Its ExtStatus says confirmed, but Status says cancelled, and Status decides.
    const int cancelled = addLine(100, 1, 13, 1, {{"Status", srCANCELED}});
    addLine(102, 1, 12, 1);
    addLine(103, 1, 12, 1);

    const SessionWalk walk = ProcessSessions(*data_, at(10, 5), hooks_);
    EXPECT_EQ(walk.launched, 1);
    EXPECT_EQ(launchStatus(100), 1);
    EXPECT_EQ(session(100, "ExtStatus").toInt(), kSessionStarted);
    // An ordinary slot has one session, numbered 0. Sun beds use the line ID instead.
    EXPECT_EQ(session(100, "Session").toInt(), 0);
    EXPECT_EQ(session(100, "Reservee").toInt(), -1);  // not a whole-slot resource
    EXPECT_EQ(scalar(d(), "SELECT ExtStatus FROM Reservations WHERE ID = 100").toInt(), 2);
    EXPECT_EQ(lineValue(confirmed, "ExtStatus").toInt(), 2);
    EXPECT_EQ(lineValue(cancelled, "ExtStatus").toInt(), 1);  // a cancelled line takes no part
    EXPECT_EQ(light(1), kLightOn);
    // Each of the three is left alone for a different reason: no line, a start at 11:00, and the
    // wrong day.
    for (int idle : {101, 102, 103}) {
        EXPECT_EQ(launchStatus(idle), 0) << idle;
        EXPECT_EQ(sessionCount(idle), 0) << idle;
    }
    // The next walk finds nothing more to launch.
    EXPECT_EQ(ProcessSessions(*data_, at(10, 6), hooks_).launched, 0);
    // The count of launches could be 0 while a row was still added, so the rows are counted too.
    EXPECT_EQ(sessionCount(100), 1);
}

// Launching and lighting are separate decisions: each case here is launched, but the relay is
// written just when the confirmations suffice for the resource and the LightOn2d setting.
TEST_P(SessionControlTest, LightAtLaunchFollowsConfirmations) {
    struct LineSpec {
        int cliNum, ext;
    };
    struct Case {
        const char* what;
        bool resComplete, lightOn2d;
        std::vector<LineSpec> lines;
        int sessionState, light;
    };
    // With LightOn2d on, members 12 and 13 both have to confirm: {12, 1} with {13, 0} starts the
    // session (state 2) but leaves the relay at -1. A confirmed booker without a member number
    // does turn the light on, even beside an unconfirmed member.
    const Case cases[] = {
        {"plain court, one confirmed line", false, false, {{12, 1}}, 2, kLightOn},
        {"nothing confirmed: no light", true, false, {{12, 0}, {13, 0}}, 0, -1},
        {"only cancelled lines: session 0, no light", false, false, {}, 0, -1},
        {"two confirmed players", true, true, {{12, 1}, {13, 1}}, 2, kLightOn},
        {"second player still to confirm", true, true, {{12, 1}, {13, 0}}, 2, -1},
        {"a single player waits for a second", true, true, {{12, 1}}, 2, -1},
        {"unconfirmed member and a name-only booker", true, true, {{12, 0}, {0, 1}}, 2, kLightOn},
    };
    int atom = 200;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The setting is shared by the whole workstation, so it is set on each round and no case
        // inherits the value of the one before.
        ws().LightOn2d = c.lightOn2d;
        // Each case gets its own resource, with the slot's ID. Slots of the same hour therefore do
        // not meet on one court, and light() cannot report the relay of an earlier case.
        const int res = atom;
        addResource(res, c.resComplete);
        addAtom(atom, res, QTime(10, 0), QTime(11, 0));
        // A slot with no lines at all would not be launched, so the empty list becomes one
        // cancelled line: enough to launch, but with nobody taking part.
        if (c.lines.empty()) addLine(atom, res, 12, 0, {{"Status", srCANCELED}});
        for (const LineSpec& l : c.lines) addLine(atom, res, l.cliNum, l.ext, {{"Cliname", "Guest"}});
        ProcessSessions(*data_, at(10, 0), hooks_);
        EXPECT_EQ(launchStatus(atom), 1);
        EXPECT_EQ(session(atom, "ExtStatus").toInt(), c.sessionState);
        EXPECT_EQ(light(res), c.light);
        ++atom;
    }
}

TEST_P(SessionControlTest, FinishesAfterTheBonusTimeAndClosesTheLines) {
    struct Case {
        const char* what;
        int bonus, reservee;
        QTime before, due;
    };
    // With an end of 10:00 and a bonus of 15, the walk at 10:14 must leave the session open and
    // the one at 10:15 must close it. Without a reservee the same bonus is ignored and 10:00 is
    // enough.
    const Case cases[] = {
        {"bonus 15", 15, 12, QTime(10, 14), QTime(10, 15)},
        {"no bonus", 0, 12, QTime(9, 59), QTime(10, 0)},
        {"no reservee: no bonus waited for", 15, 0, QTime(9, 59), QTime(10, 0)},
    };
    int id = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addResource(id, true, c.bonus);
        addAtom(id, id, QTime(9, 0), QTime(10, 0));
        // The session is written by hand because the case needs to choose the reservee, including
        // 0 on a whole-slot resource.
        SessionRow s;
        s.atomId = id;
        s.resId = id;
        s.resDate = kDay;
        s.toStart = QTime(9, 0);
        s.toFinish = QTime(10, 0);
        s.startTime = QTime(9, 0);
        s.extStatus = kSessionStarted;
        s.reservee = c.reservee;
        InsertSession(*data_, s);
        // Marks the slot as launched already. Otherwise the walk would find a due slot with a line
        // and could launch it a second time.
        execSql(d(), "UPDATE Reservations SET LaunchStatus = 1 WHERE ID = ?", {id});
        const int came = addLine(id, id, 12, 2, {{"Session", 0}});

        EXPECT_EQ(ProcessSessions(*data_, QDateTime(kDay, c.before), hooks_).finished, 0);
        EXPECT_EQ(session(id, "ExtStatus").toInt(), kSessionStarted);
        // Exactly one is finished because the sessions of the earlier cases were closed in their
        // own rounds.
        EXPECT_EQ(ProcessSessions(*data_, QDateTime(kDay, c.due), hooks_).finished, 1);
        EXPECT_EQ(session(id, "ExtStatus").toInt(), kSessionDone);
        // The recorded end is the planned 10:00, also when the bonus delayed the closing to 10:15.
        EXPECT_EQ(session(id, "EndTime").toTime(), QTime(10, 0));
        EXPECT_EQ(lineValue(came, "ExtStatus").toInt(), kSessionDone);
        EXPECT_EQ(light(id), kLightOff);
        ++id;
    }
}

TEST_P(SessionControlTest, UnstartedSessionEndsNotDone) {
    addResource(1, false);
    addAtom(100, 1, QTime(9, 0), QTime(10, 0));
    const int absent = addLine(100, 1, 12, 0);
    // Starts unconfirmed like the others, so that the launch finds no confirmation. Its status is
    // changed only after the session exists.
    const int confirmed = addLine(100, 1, 13, 0);
    const int visitor = addLine(100, 1, 0, 0, {{"CliType", rtDAYVISITOR}, {"DayVisNo", 7}});
    const int unknown = addLine(100, 1, 99, 0);
    ProcessSessions(*data_, at(9, 0), hooks_);
    ASSERT_EQ(session(100, "ExtStatus").toInt(), kSessionNotConfirmed);
    // Written straight to the line, past the session control. The session stays unstarted while
    // one of its lines says the player came.
    execSql(d(), "UPDATE ReservDetails SET ExtStatus = 1 WHERE ID = ?", {confirmed});

    ProcessSessions(*data_, at(10, 0), hooks_);
    // Session and lines are closed separately: the session ends as not done, yet the confirmed
    // line ends as done. The day visitor and the number missing from Members keep their 0.
    EXPECT_EQ(session(100, "ExtStatus").toInt(), kSessionNotDone);
    EXPECT_EQ(session(100, "StartTime").toTime(), QTime(9, 0));
    EXPECT_EQ(session(100, "EndTime").toTime(), QTime(10, 0));
    EXPECT_EQ(lineValue(absent, "ExtStatus").toInt(), kSessionNotDone);
    EXPECT_EQ(lineValue(confirmed, "ExtStatus").toInt(), kSessionDone);
    EXPECT_EQ(lineValue(visitor, "ExtStatus").toInt(), 0);
    EXPECT_EQ(lineValue(unknown, "ExtStatus").toInt(), 0);
}

TEST_P(SessionControlTest, BackToBackSlotsHandTheLightOver) {
    struct Case {
        const char* what;
        int secondBooker, light;
    };
    // Both pairs differ only in who booked the second slot, so the different light can come from
    // nothing but the change of reservee.
    const Case cases[] = {{"same reservee", 12, kLightOn}, {"another reservee", 13, kLightOnChangeOfPlayers}};
    int res = 400;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        addResource(res, true, 15);
        addAtom(res, res, QTime(9, 0), QTime(10, 0));
        // The second slot is res + 50, for instance 450 beside 400. The next case uses 401 and
        // 451, so the IDs do not clash.
        addAtom(res + 50, res, QTime(10, 0), QTime(11, 0), 1);  // its player has confirmed
        addLine(res, res, 12, 1);
        addLine(res + 50, res, c.secondBooker, 1);
        ProcessSessions(*data_, at(9, 0), hooks_);
        ASSERT_EQ(light(res), kLightOn);
        // Forgets the light of the first launch, so the value read below was written by the walk
        // at 10:00.
        resetLights();

        ProcessSessions(*data_, at(10, 0), hooks_);
        // The 15 bonus minutes would keep the court until 10:15, but the next slot begins at 10:00
        // and takes precedence.
        EXPECT_EQ(session(res, "ExtStatus").toInt(), kSessionDone);  // finished at once, bonus or not
        EXPECT_EQ(session(res + 50, "Reservee").toInt(), c.secondBooker);
        EXPECT_EQ(light(res), c.light);  // never switched off in between
        ++res;
    }
}

// On a sun bed each line has its own start and finish and gets its own session, so one slot is
// launched in parts. The slot's LaunchStatus turns 1 only once its last line has been launched.
TEST_P(SessionControlTest, SunBedLaunchesEachLineWhenItsTimeComes) {
    addResource(1, false, 0, 2);
    addAtom(100, 1, QTime(10, 0), QTime(11, 0));
    // Line IDs above 16 bits are kept whole as the session number.
    const int first = addLine(100, 1, 12, 1, {{"ID", 70000}, {"Tanning", true}, {"StartTime", QTime(10, 0)}, {"FinishTime", QTime(10, 12)}});
    // Not confirmed, and launched at 10:30 all the same.
    const int second = addLine(100, 1, 13, 0, {{"ID", 70001}, {"Tanning", true}, {"StartTime", QTime(10, 30)}, {"FinishTime", QTime(10, 42)}});
    addResource(2, false);
    addAtom(200, 2, QTime(10, 0), QTime(11, 0));
    addLine(200, 2, 12, 1);

    SessionWalk walk = ProcessSessions(*data_, at(10, 0), hooks_);
    // One is the bed's first line and the other the court slot 200, which comes after the bed in
    // the same walk.
    EXPECT_EQ(walk.launched, 2);  // the bed's second line holds up no other slot
    EXPECT_EQ(launchStatus(200), 1);
    EXPECT_EQ(sessionCount(100), 1);
    EXPECT_EQ(session(100, "Session").toInt(), first);
    EXPECT_EQ(lineValue(first, "ExtStatus").toInt(), 2);
    EXPECT_EQ(launchStatus(100), 0);
    EXPECT_EQ(light(1), kLightOn);

    walk = ProcessSessions(*data_, at(10, 30), hooks_);
    EXPECT_EQ(walk.launched, 1);
    // The court slot runs until 11:00, so it does not add to this count.
    EXPECT_EQ(walk.finished, 1);  // the first bed session ended at 10:12
    EXPECT_EQ(sessionCount(100), 2);
    EXPECT_EQ(lineValue(second, "Session").toInt(), second);
    EXPECT_EQ(launchStatus(100), 1);
}

TEST_P(SessionControlTest, SessionsLeftOpenOverMidnightAreFinished) {
    addResource(1, true);
    const QDate yesterday = kDay.addDays(-1);
    addAtom(100, 1, QTime(22, 0), QTime(23, 0), 0, yesterday);
    // ExtStatus 2 and Session 0 are what a launch leaves on an ordinary line, so the line belongs
    // to the open session inserted below.
    const int line = addLine(100, 1, 12, 2, {{"Session", 0}});
    SessionRow s;
    s.atomId = 100;
    s.resId = 1;
    s.resDate = yesterday;
    s.toStart = QTime(22, 0);
    s.toFinish = QTime(23, 0);
    s.startTime = QTime(22, 0);
    s.extStatus = kSessionStarted;
    s.reservee = 12;
    InsertSession(*data_, s);

    EXPECT_EQ(ProcessSessions(*data_, at(0, 1), hooks_).finished, 1);
    EXPECT_EQ(session(100, "ExtStatus").toInt(), kSessionDone);
    // The planned end is stored, not the 00:01 at which the walk found the session.
    EXPECT_EQ(session(100, "EndTime").toTime(), QTime(23, 0));
    EXPECT_EQ(lineValue(line, "ExtStatus").toInt(), kSessionDone);
    EXPECT_EQ(light(1), -1);  // today's use of the court is not cut
}

// Its planned end of 00:00 is the midnight of its day: not due at any time of that evening,
// finished with the sessions left open once the day is over.
TEST_P(SessionControlTest, ASlotEndingAtMidnightRunsUntilMidnight) {
    addResource(1, false);
    // As a bare clock time, 23:01 is later than 00:00. A plain comparison would finish this slot
    // in the very walk that launches it.
    addAtom(100, 1, QTime(23, 0), QTime(0, 0));
    addLine(100, 1, 12, 1);
    const SessionWalk walk = ProcessSessions(*data_, at(23, 1), hooks_);
    EXPECT_EQ(walk.launched, 1);
    EXPECT_EQ(walk.finished, 0);
    EXPECT_EQ(ProcessSessions(*data_, at(23, 59), hooks_).finished, 0);
    EXPECT_EQ(session(100, "ExtStatus").toInt(), kSessionStarted);
    EXPECT_EQ(ProcessSessions(*data_, at(0, 1, kDay.addDays(1)), hooks_).finished, 1);
    EXPECT_EQ(session(100, "ExtStatus").toInt(), kSessionDone);
}

TEST_P(SessionControlTest, TwoControllersLaunchOneSlotOnce) {
    addResource(1, true);
    // Half-hour slots from 08:00 on; the last one, a = 19, runs from 17:30 to 18:00. At 18:00 each
    // of them is due, so both controllers want all twenty.
    for (int a = 0; a < 20; ++a) {
        addAtom(100 + a, 1, QTime(8, 0).addSecs(a * 1800), QTime(8, 30).addSecs(a * 1800));
        addLine(100 + a, 1, 12, 1);
        addLine(100 + a, 1, 13, 1);
    }
    QString failures[2];
    runOnDesks(db(), 2, failures, [](TData& data, int) {
        // Each desk builds its light hooks from its own data object instead of sharing hooks_,
        // which was made from the fixture's. No nameCode is needed, since the lines all carry
        // member numbers.
        SessionControlHooks hooks;
        hooks.lights = standardResourceLightHooks(data);
        ProcessSessions(data, at(18, 0), hooks);
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ResSessions").toInt(), 20);
    // Needed beside the plain count: one slot launched twice and another missed would also give 20
    // rows.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(DISTINCT AtomID) FROM ResSessions").toInt(), 20);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM ReservDetails WHERE Session <> 0").toInt(), 0);
}

TEST_P(SessionControlTest, TimerWalksOncePerMinuteWhileSwitchedOnAndNotPaused) {
    addResource(1, false);
    addAtom(100, 1, QTime(10, 0), QTime(11, 0));
    addLine(100, 1, 12, 1);
    QDateTime now = at(10, 0);
    bool paused = false;
    // Both functions capture by reference, so the test moves the clock and the pause by assigning
    // to now and paused.
    TfrmresControl control(*data_, hooks_, [&] { return now; }, [&] { return paused; });
    // Stops the real timer, so a walk happens only when the test calls TimerTimer itself.
    control.timer()->stop();

    ws().ReservController = false;
    // A refused call does not use up its minute. The clock stands at 10:00 through both refusals,
    // and the third call still walks.
    EXPECT_FALSE(control.TimerTimer());
    ws().ReservController = true;
    paused = true;
    EXPECT_FALSE(control.TimerTimer());
    paused = false;
    EXPECT_TRUE(control.TimerTimer());  // the first event after that walks at once
    EXPECT_EQ(launchStatus(100), 1);
    now = at(10, 0).addSecs(30);
    EXPECT_FALSE(control.TimerTimer());  // same minute
    now = at(10, 1);
    EXPECT_TRUE(control.TimerTimer());
}

// The repair works from the session rows alone: no slot 100 or 101 exists here. The missing start
// is taken from the planned one, so session 100 gets 09:00.
TEST_P(SessionControlTest, RepairGivesEndedSessionsTheirStart) {
    addResource(1, false);
    SessionRow s;
    s.atomId = 100;
    s.resId = 1;
    s.resDate = kDay;
    s.toStart = QTime(9, 0);
    s.toFinish = QTime(10, 0);
    s.endTime = QTime(10, 0);
    s.extStatus = kSessionDone;
    InsertSession(*data_, s);
    // The same struct is reused for the second row, so the end has to be cleared, or that session
    // would count as ended.
    s.endTime = QTime();
    s.atomId = 101;
    s.extStatus = kSessionNotConfirmed;
    InsertSession(*data_, s);  // still open: not touched
    EXPECT_EQ(ReprocessSessions(*data_), 1);
    EXPECT_EQ(session(100, "StartTime").toTime(), QTime(9, 0));
    EXPECT_TRUE(session(101, "StartTime").isNull());
}

TEST_P(SessionControlTest, WalkReadsThroughIndexes) {
    if (GetParam() != Engine::SQLite) GTEST_SKIP() << "plans are SQLite's";
    addResource(1, true, 15);
    // The court and the bed together make the walks take both the whole-slot and the per-line
    // path, with every second court slot confirmed.
    addResource(2, false, 0, 2);
    for (int a = 0; a < 6; ++a) {
        addAtom(100 + a, 1, QTime(8, 0).addSecs(a * 3600), QTime(9, 0).addSecs(a * 3600), a % 2);
        addLine(100 + a, 1, 12, 1);
        addAtom(200 + a, 2, QTime(8, 0).addSecs(a * 3600), QTime(9, 0).addSecs(a * 3600));
        addLine(200 + a, 2, 13, 1, {{"Tanning", true}, {"StartTime", QTime(8, 0).addSecs(a * 3600)}, {"FinishTime", QTime(8, 12).addSecs(a * 3600)}});
    }
    // Runs before the recorder exists. It leaves launched and open sessions behind, so the
    // recorded walks have something to finish as well as to launch.
    ProcessSessions(*data_, at(9, 0), hooks_);
    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QLatin1String("SELECT")); });
    ProcessSessions(*data_, at(12, 0), hooks_);
    // A walk on the next day brings in the statements for sessions left open over midnight.
    ProcessSessions(*data_, at(0, 5, kDay.addDays(1)), hooks_);
    // Without this, a recorder that caught nothing would let the check for full scans pass.
    EXPECT_GT(seen.size(), 0u);
    EXPECT_EQ(seen.fullScans(d(), QStringLiteral("Reservations|ReservDetails|ResSessions")), QStringList());
}

// The TEST_P bodies are only patterns; this creates the runs for the database engines that
// GetParam returns.
VELDESK_INSTANTIATE_ENGINES(SessionControlTest);
