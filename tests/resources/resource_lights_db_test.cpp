// Switching a resource's light writes the wanted state into its relay row, raises the change
// stamp and the occupancy, and leaves a pulse relay alone when it already is in that state.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "reservations/planner_grid.h"
#include "resources/resource_lights.h"
#include "tests/support/test_db.h"

#include <QDate>
#include <QTime>
#include <cstdlib>
#include <functional>
#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

// Gives each test the same two resources: court 10, and activity 20, whose MappedTo points at 10,
// so that switching 20 has to reach the light row kept under 10. No relay or light line exists
// until a test adds one. The hooks note what the switch reports, and the tests then compare the
// stored rows with these notes.
class ResourceLightsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base SetUp only leaves that function. Without this check the
        // inserts below would still be run.
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Resourses (ID, Name, IsActivity, MappedTo) VALUES (10, 'Court 1', ?, NULL)", {false});
        execSql(d(), "INSERT INTO Resourses (ID, Name, IsActivity, MappedTo) VALUES (20, 'Yoga', ?, 10)", {true});
        // The hooks append in call order, so an empty list shows that nobody was told and back()
        // is the latest call. They capture the fixture itself, whose lists outlive every switch in
        // a test.
        hooks_.setOccupStatus = [this](int id, int status) { occupancy_.push_back({id, status}); };
        hooks_.refreshPlanner = [this](int id, int state) { refreshed_.push_back({id, state}); };
    }
    // The row's ID is fixed at 1, so a test that wants another relay first deletes the old one.
    // "trigger" and Min10 start at 0: any other value read later was written by a switch. An atom
    // left out is stored as 0, not as NULL.
    void addRelay(int idAct, bool pulse, int active, int turngate, int atom = 0) {
        execSql(d(), "INSERT INTO TCPIPRelay (ID, IDAct, Pulse, Active, Turngate, AtomID, \"trigger\", Min10) "
                     "VALUES (1, ?, ?, ?, ?, ?, 0, 0)",
                {idAct, pulse, active, turngate, atom});
    }
    // The column name goes into the SQL text as it is, since a name can't be bound as a parameter;
    // that is why callers pass the word trigger with its quotes. The QVariant lets a test tell
    // NULL from 0.
    QVariant relay(const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM TCPIPRelay WHERE ID = 1").arg(QLatin1String(column)));
    }
    // Tells only that a stamp is there, not that it moved, so a test that switches more than once
    // deletes the row in between.
    bool stamped() { return scalar(d(), "SELECT stamp FROM Stamp").isValid(); }

    ResourceLightHooks hooks_;
    std::vector<std::pair<int, int>> occupancy_;
    std::vector<std::pair<int, int>> refreshed_;
};

}  // namespace

// Without force a pulse is written only when the wanted state differs from Active. Force also
// repeats an off, but repeats an on only for a turnstile: with Active 1 and state 1, Turngate 0
// stays unwritten and Turngate 1 is written.
TEST_P(ResourceLightsTest, PulseRelayIsOnlyPulsedToChangeItsState) {
    struct Case {
        const char* what;
        int active, turngate, state;
        // One flag stands for three effects that must go together: the pulse, the stamp and the
        // occupancy call.
        bool force, written;
    };
    const Case cases[] = {
        {"on while on", 1, 0, 1, false, false},
        {"on while on, forced, not a turnstile", 1, 0, 1, true, false},
        {"on while on, forced turnstile", 1, 1, 1, true, true},
        {"on while on, turnstile not forced", 1, 1, 1, false, false},
        {"off while off", 0, 0, 0, false, false},
        {"off while off, forced", 0, 0, 0, true, true},
        {"on while off", 0, 0, 1, false, true},
        {"off while on", 1, 0, 0, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // addRelay uses ID 1 again and stamped() accepts any stamp, so what the previous case left
        // behind has to go first.
        execSql(d(), "DELETE FROM TCPIPRelay");
        execSql(d(), "DELETE FROM Stamp");
        occupancy_.clear();
        addRelay(10, true, c.active, c.turngate);
        // The arguments after the state are the atom (0, none), the no-refresh flag and the force
        // flag.
        SwitchResource(*data_, 10, c.state, 0, false, c.force, hooks_);
        // Min10 is the mark of a pulse: it goes from the 0 that addRelay stored to 1, and stays 0
        // when the relay is left alone.
        EXPECT_EQ(relay("Min10").toInt(), c.written ? 1 : 0);
        EXPECT_EQ(stamped(), c.written);
        EXPECT_EQ(occupancy_.size(), c.written ? 1u : 0u);
    }
}

// The relay is already on and isn't a pulse relay, so the same unforced switch that a pulse relay
// would ignore must still be written here.
TEST_P(ResourceLightsTest, HoldingRelayIsAlwaysWrittenAndAnActivitySwitchesItsCourt) {
    addRelay(10, false, 1, 0, 7);
    SwitchResource(*data_, 20, kLightOnChangeOfPlayers, 55, false, false, hooks_);
    // The trigger holds a code for the request, not the on or off state: 4 here and 1 after the
    // off switch below, while Active tells only on from off.
    EXPECT_EQ(relay("\"trigger\"").toInt(), 4);
    EXPECT_EQ(relay("Active").toInt(), 1);
    EXPECT_EQ(relay("AtomID").toInt(), 55);
    EXPECT_EQ(relay("StartDate").toDate(), QDate::currentDate());
    // The caller gives no end time; the switch itself fills in 23:50.
    EXPECT_EQ(relay("EndTime").toTime(), QTime(23, 50));
    // The planner and the occupancy hear of the activity's own resource.
    EXPECT_EQ(refreshed_, (std::vector<std::pair<int, int>>{{20, 4}}));
    // The planner gets the full state, 4, but the occupancy only on or off, so 4 arrives here as
    // 1.
    EXPECT_EQ(occupancy_, (std::vector<std::pair<int, int>>{{20, 1}}));

    // On with atom 0 keeps the atom; off clears it; the no-refresh flag tells nobody.
    SwitchResource(*data_, 10, kLightOn, 0, true, false, hooks_);
    // The 55 comes from the first switch; had the 0 been taken as an atom, it would have replaced
    // it.
    EXPECT_EQ(relay("AtomID").toInt(), 55);
    // The one entry is still that of the first switch.
    EXPECT_EQ(refreshed_.size(), 1u);
    SwitchResource(*data_, 10, kLightOff, 55, false, false, hooks_);
    // The off switch was handed atom 55 and must not store it. The check is for NULL because
    // toInt() would read both NULL and a stored 0 as 0.
    EXPECT_TRUE(relay("AtomID").isNull());
    EXPECT_EQ(relay("\"trigger\"").toInt(), 1);
    EXPECT_EQ(relay("Active").toInt(), 0);
    EXPECT_EQ(occupancy_.back(), (std::pair<int, int>{10, 0}));
    // Asked for the activity, the answer comes from the relay of court 10, which has just been
    // switched off.
    EXPECT_FALSE(IsResourceLightOn(*data_, 20));
}

// With no relay row the light is a line in LightConfig. While SpecLightOff is on, a switch to the
// state the line already has is dropped and the stored status is capped; while it is off, the
// state is stored as given.
TEST_P(ResourceLightsTest, SerialLightFollowsSpecLightOff) {
    execSql(d(), "INSERT INTO LightConfig (IDAct, Status, Change) VALUES (10, 1, 0)");
    ws().SpecLightOff = true;
    SwitchResource(*data_, 10, kLightOn, 0, false, false, hooks_);  // already on: nothing at all
    // Change still has its inserted 0, which shows that the line wasn't rewritten with the same
    // status.
    EXPECT_EQ(scalar(d(), "SELECT Change FROM LightConfig").toInt(), 0);
    EXPECT_FALSE(stamped());
    EXPECT_TRUE(refreshed_.empty());
    // The activity is switched, yet the line that changes is the one of its court.
    SwitchResource(*data_, 20, kLightOff, 0, false, false, hooks_);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM LightConfig").toInt(), 0);
    EXPECT_TRUE(scalar(d(), "SELECT OffTime FROM LightConfig").isValid());
    SwitchResource(*data_, 10, kLightOnChangeOfPlayers, 0, false, false, hooks_);
    EXPECT_EQ(scalar(d(), "SELECT Status FROM LightConfig").toInt(), 2);  // above 2 is stored as 2
    EXPECT_EQ(scalar(d(), "SELECT Change FROM LightConfig").toInt(), 1);
    // The first, dropped switch left no stamp, so this one comes from the switches after it.
    EXPECT_TRUE(stamped());

    ws().SpecLightOff = false;
    // Puts the line back to on, so that the check through the activity sees a lit court and the 4
    // below can only come from the next switch.
    execSql(d(), "UPDATE LightConfig SET Status = 1");
    EXPECT_TRUE(IsResourceLightOn(*data_, 20));
    SwitchResource(*data_, 10, kLightOnChangeOfPlayers, 0, false, false, hooks_);
    // The same request gave 2 above; without SpecLightOff the 4 isn't capped.
    EXPECT_EQ(scalar(d(), "SELECT Status FROM LightConfig").toInt(), 4);
}

// A resource without a relay or a light line still counts as switched: it is stamped and reported.
// An ID without a row has no effect.
TEST_P(ResourceLightsTest, NothingToSwitchStillStampsAndMissingRowsDoNothing) {
    SwitchResource(*data_, 10, kLightOn, 3, false, false, hooks_);
    EXPECT_TRUE(stamped());
    EXPECT_EQ(occupancy_, (std::vector<std::pair<int, int>>{{10, 1}}));
    EXPECT_EQ(refreshed_.size(), 1u);

    // The switch above left a stamp and an occupancy entry, which would hide whether the calls
    // with unknown IDs add any.
    execSql(d(), "DELETE FROM Stamp");
    occupancy_.clear();
    SwitchResource(*data_, 999, kLightOn, 3, false, false, hooks_);
    // Here 999 is a relay's ID, while in the call above it is a resource's.
    SwitchRelay(*data_, 999, kLightOn);
    EXPECT_FALSE(stamped());
    EXPECT_TRUE(occupancy_.empty());
}

// SwitchRelay finds its row by the relay's own ID, 1, and not by the resource 10 it belongs to.
TEST_P(ResourceLightsTest, SwitchRelayTouchesNeitherAtomNorOccupancy) {
    addRelay(10, false, 0, 0, 9);
    // addRelay doesn't set EndTime, so a value is needed first for the NULL below to show that the
    // switch cleared it.
    execSql(d(), "UPDATE TCPIPRelay SET EndTime = ?", {QTime(23, 50)});
    SwitchRelay(*data_, 1, kLightOn);
    EXPECT_EQ(relay("Active").toInt(), 1);
    EXPECT_EQ(relay("AtomID").toInt(), 9);
    EXPECT_TRUE(relay("EndTime").isNull());
    EXPECT_TRUE(stamped());
    SwitchRelay(*data_, 1, kLightOff);
    // SwitchResource clears the atom on an off switch; SwitchRelay leaves the 9 alone.
    EXPECT_EQ(relay("AtomID").toInt(), 9);
    EXPECT_EQ(relay("Active").toInt(), 0);
    EXPECT_TRUE(occupancy_.empty());
    EXPECT_TRUE(refreshed_.empty());

    // A pulse relay that is on is not pulsed on again, unless it is a turnstile's.
    execSql(d(), "UPDATE TCPIPRelay SET Pulse = ?, Active = 1, Min10 = 0", {true});
    SwitchRelay(*data_, 1, kLightOn);
    EXPECT_EQ(relay("Min10").toInt(), 0);
    // SwitchRelay is given no force flag, so being a turnstile's relay is enough for a repeated on
    // to pulse. SwitchResource asks for force as well in that case.
    execSql(d(), "UPDATE TCPIPRelay SET Turngate = 1");
    SwitchRelay(*data_, 1, kLightOn);
    EXPECT_EQ(relay("Min10").toInt(), 1);
}


// A click on a court's name in the planner switches its relay (forced, no slot) or its serial
// line, writes the court's occupancy and tells the planner, except for a turnstile's relay
// switched on.
TEST_P(ResourceLightsTest, PlannerNameClickSwitchesThroughTheSessionControl) {
    struct Case {
        const char* what;
        bool relay;
        int active, turngate;
        bool turnOn;
        int resId;
        int wantState;  // the relay's Active or the line's Status afterwards
        // Whether the planner callback is called. It is false only for the turnstile switched on,
        // whose occupancy and stamp are still expected.
        bool told;
    };
    const Case cases[] = {
        {"relay on", true, 0, 0, true, 10, 1, true},
        {"relay off", true, 1, 0, false, 10, 0, true},
        {"pulse turnstile on", true, 0, 1, true, 10, 1, false},
        {"line on", false, 0, 0, true, 10, 1, true},
        {"line off", false, 1, 0, false, 10, 0, true},
        {"activity on its room's relay", true, 0, 0, true, 20, 1, true},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM TCPIPRelay");
        execSql(d(), "DELETE FROM LightConfig");
        // Cleared so that a 1 written in an earlier case can't pass for the result of this one.
        execSql(d(), "UPDATE Resourses SET OccupStatus = NULL");
        // Only the turnstile case gets a pulse relay. Each case has either a relay or a light
        // line, never both, so the state can be read from the one table that applies.
        if (c.relay) addRelay(10, c.turngate > 0, c.active, c.turngate);
        else execSql(d(), "INSERT INTO LightConfig (IDAct, Status, Change) VALUES (10, ?, 0)", {c.active});
        std::vector<std::pair<int, int>> told;
        // These are the planner's own hooks, not the recording ones of the fixture: the occupancy
        // goes to the database and only the planner call is caught here.
        const auto hooks = plannerLightHooks(*data_, [&](int id, int state) { told.push_back({id, state}); });
        EXPECT_TRUE(SwitchPlannerLight(*data_, c.resId, c.relay, c.turnOn, hooks)) << c.what;
        const QVariant state = c.relay ? relay("Active") : scalar(d(), "SELECT Status FROM LightConfig");
        EXPECT_EQ(state.toInt(), c.wantState) << c.what;
        if (!c.relay) {
            EXPECT_EQ(scalar(d(), "SELECT Change FROM LightConfig").toInt(), 1) << c.what;
        }
        // The occupancy is read on the resource that was clicked. For the activity this is row 20,
        // although the relay that switched belongs to 10.
        EXPECT_EQ(scalar(d(), "SELECT OccupStatus FROM Resourses WHERE ID = ?", {c.resId}).toInt(), c.turnOn ? 1 : 0) << c.what;
        EXPECT_TRUE(stamped()) << c.what;
        EXPECT_EQ(told.size(), c.told ? 1u : 0u) << c.what;
    }
    // No resource has ID 99, so the switch answers false.
    EXPECT_FALSE(SwitchPlannerLight(*data_, 99, true, true, plannerLightHooks(*data_, {})));
}

// A stored light line or relay tells the drivers of a change through the stamp: every light line
// but one whose Change is 0 while SpecLightOff is on, and a relay with a switch request pending.
TEST_P(ResourceLightsTest, StoringALineOrARelayMovesTheStampOnlyWhenItHasSomethingToSwitch) {
    // Lies well before the database's present time, so a raise can't end on the same value.
    const QDateTime old(QDate(2020, 1, 1), QTime(8, 0));
    struct Case {
        const char* what;
        bool specLightOff;
        // Runs inside the loop, after the tables are emptied and the setting is made, so a case
        // may insert the rows it needs first.
        std::function<void()> store;
        bool moved;
    };
    // A line saved with nullopt is new; one saved with 10 replaces the line stored under 10. The
    // last number in the braces is its Change.
    const Case cases[] = {
        {"new line, Change 0", false, [&] { SaveLightLine(*data_, std::nullopt, {10, 1, 1, 1, 1, 0}); }, true},
        {"new line, Change 0, light-off handling", true, [&] { SaveLightLine(*data_, std::nullopt, {10, 1, 1, 1, 1, 0}); }, false},
        {"edited line, Change 1, light-off handling", true,
         [&] {
             execSql(d(), "INSERT INTO LightConfig (IDAct, Status, Change) VALUES (10, 1, 1)");
             SaveLightLine(*data_, 10, {10, 2, 1, 1, 2, 1});
         },
         true},
        {"relay without a request", false, [&] { SaveRelay(*data_, NetworkRelayRow{}); }, false},
        {"relay with a request pending", false,
         [&] {
             addRelay(10, false, 1, 0);
             // The pending request is put in the table only. The record saved below carries no
             // request set by this test and meets the stored row through ID 1.
             execSql(d(), "UPDATE TCPIPRelay SET \"trigger\" = 1");
             NetworkRelayRow r;
             r.id = 1;
             r.idAct = 10;
             r.name = "Court 1";
             SaveRelay(*data_, r);
         },
         true},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM LightConfig");
        execSql(d(), "DELETE FROM TCPIPRelay");
        execSql(d(), "DELETE FROM Stamp");
        // A known stamp is stored in advance, because here the question is whether it moves and
        // not whether there is one.
        execSql(d(), "INSERT INTO Stamp (stamp) VALUES (?)", {old});
        ws().SpecLightOff = c.specLightOff;
        c.store();
        EXPECT_EQ(ReadLightStamp(*data_) != old, c.moved) << c.what;
    }
}

// The stamp is the database's time: a stamp left behind by a desk whose clock ran ahead is never
// set back, each raise then moving it by one millisecond; an old one becomes the database's now.
TEST_P(ResourceLightsTest, TheStampIsTheDatabasesTimeAndNeverGoesBack) {
    RaiseLightStamp(*data_);  // the first raise adds the row
    const QDateTime dbNow = scalar(d(), "SELECT " + data_->dialect().clockTimestamp()).toDateTime();
    ASSERT_TRUE(dbNow.isValid());
    // The stamp is raised before the clock is read, so the two differ a little; up to 60000 ms
    // either way is accepted.
    EXPECT_LE(std::abs(ReadLightStamp(*data_).msecsTo(dbNow)), 60000);
    // The table holds a single row, and the updates below rely on that by having no WHERE.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Stamp").toInt(), 1);

    const QDateTime ahead(QDate(2099, 1, 1), QTime(10, 0));
    execSql(d(), "UPDATE Stamp SET stamp = ?", {ahead});
    RaiseLightStamp(*data_);
    // The database's now lies before 2099, so the raise steps on from the stored value:
    // 10:00:00.000 becomes 10:00:00.001.
    EXPECT_EQ(ReadLightStamp(*data_), ahead.addMSecs(1));

    execSql(d(), "UPDATE Stamp SET stamp = ?", {QDateTime(QDate(2020, 1, 1), QTime(8, 0))});
    RaiseLightStamp(*data_);
    const QDateTime later = scalar(d(), "SELECT " + data_->dialect().clockTimestamp()).toDateTime();
    // The same clock was read before and after this raise, so the new stamp must lie between the
    // two readings with no tolerance.
    EXPECT_GE(ReadLightStamp(*data_), dbNow);
    EXPECT_LE(ReadLightStamp(*data_), later);
}

// Desks raising the stamp at the same moment each move it from the value the other left: no raise
// is lost, none is worked out from a stamp read before the other desk's raise.
TEST_P(ResourceLightsTest, DesksRaisingTogetherEachMoveTheStampOnce) {
    // Starting in the future makes each raise worth exactly one millisecond, so the final stamp
    // counts the raises.
    const QDateTime ahead(QDate(2099, 1, 1), QTime(10, 0));
    execSql(d(), "INSERT INTO Stamp (stamp) VALUES (?)", {ahead});
    constexpr int kDesks = 2, kRaises = 25;
    // Each desk writes only its own entry, and the entries are read after both are done.
    QString failures[kDesks];
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        QDateTime seen = ahead;
        for (int i = 0; i < kRaises; ++i) {
            RaiseLightStamp(data);
            const QDateTime now = ReadLightStamp(data);
            // Equal counts as a failure too: the desk has just raised the stamp itself, and the
            // other desk can only push it further.
            if (now <= seen) failures[desk] = QStringLiteral("the stamp went from %1 to %2").arg(seen.toString(Qt::ISODateWithMs),
                                                                                                 now.toString(Qt::ISODateWithMs));
            seen = now;
        }
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    // 2 desks with 25 raises each give 50 ms, so the stamp ends at 10:00:00.050. A lost raise
    // would leave it lower.
    EXPECT_EQ(ReadLightStamp(*data_), ahead.addMSecs(kDesks * kRaises));
}

// GoogleTest joins the parameters to the tests by suite name, so the test below this line runs on
// the engines as well.
VELDESK_INSTANTIATE_ENGINES(ResourceLightsTest);

TEST_P(ResourceLightsTest, ProgramHooksWriteTheOccupancyOfTheSwitchedResource) {
    addRelay(10, false, 0, 0);
    // The program's own hooks replace the recording ones, so the result is read from the resource
    // row.
    const ResourceLightHooks program = standardResourceLightHooks(*data_);
    SwitchResource(*data_, 20, kLightOnChangeOfPlayers, 0, false, false, program);
    // State 4 is stored as occupancy 1, and on the activity's row rather than the court's.
    EXPECT_EQ(scalar(d(), "SELECT OccupStatus FROM Resourses WHERE ID = 20").toInt(), 1);
    SwitchResource(*data_, 20, kLightOff, 0, false, false, program);
    EXPECT_EQ(scalar(d(), "SELECT OccupStatus FROM Resourses WHERE ID = 20").toInt(), 0);
    // Row 20 carries the occupancy while the relay of court 10 does the switching.
    EXPECT_EQ(relay("Active").toInt(), 0);
}
