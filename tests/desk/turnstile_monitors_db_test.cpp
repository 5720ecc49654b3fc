// The monitors' rows and passes, and the relay and light rows the configuration screen saves.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "desk/light_config.h"
#include "desk/turnstile_monitors.h"
#include "resources/resource_lights.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
class TurnstileMonitorsTest : public DataTest {};
}  // namespace

TEST_P(TurnstileMonitorsTest, AWorkstationWatchesEachTurnstileOnceAndKeepsItsPlace) {
    EXPECT_TRUE(AddCheckinScreen(*data_, 7, -3, "Entry"));
    EXPECT_FALSE(AddCheckinScreen(*data_, 7, -3, "Entry"));
    EXPECT_TRUE(AddCheckinScreen(*data_, 8, -3, "Entry"));  // another workstation
    EXPECT_TRUE(AddCheckinScreen(*data_, 7, kReservationConsole, GetCaption(954)));
    const auto screens = CheckinScreensOf(*data_, 7);
    ASSERT_EQ(screens.size(), 2u);
    EXPECT_EQ(screens[0].turngate, -3);
    EXPECT_EQ(screens[0].place, QRect(40, 40, 260, 500));
    EXPECT_TRUE(SaveCheckinScreenPlace(*data_, 7, -3, QRect(100, 120, 300, 400)));
    EXPECT_EQ(FindCheckinScreen(*data_, 7, -3)->place, QRect(100, 120, 300, 400));
    EXPECT_TRUE(RemoveCheckinScreen(*data_, 7, -3));
    EXPECT_FALSE(SaveCheckinScreenPlace(*data_, 7, -3, QRect(1, 1, 1, 1)));  // gone: nothing saved
    EXPECT_FALSE(FindCheckinScreen(*data_, 7, -3).has_value());
}

TEST_P(TurnstileMonitorsTest, AMonitorListsItsTurnstilesPassesInOrderOfTime) {
    const QDate today = QDate::currentDate();
    auto pass = [&](int turngate, const char* time, int visType, const char* name) {
        insertRow(*data_, "TgPasses", {{"Visitdate", today}, {"VisTime", time}, {"Turngate", turngate}, {"VisType", visType},
                                       {"CliName", name}, {"ClientID", 4}, {"CliIDMethod", 40}, {"Reason", "why"}});
    };
    pass(-3, "10:05:00", 0, "Bo");
    pass(-3, "09:00:00", 1, "Ann");
    pass(-4, "09:30:00", 0, "Other gate");
    const auto passes = MonitorPasses(*data_, -3);
    ASSERT_EQ(passes.size(), 2u);
    EXPECT_EQ(passes[0].cliName, "Ann");
    EXPECT_TRUE(passes[0].refused);
    EXPECT_EQ(passes[0].status, GetCaption(1338));
    EXPECT_EQ(passes[1].status, GetCaption(1339));
    EXPECT_EQ(passes[1].visTime, QTime(10, 5));
}

TEST_P(TurnstileMonitorsTest, ATurnstileRelayIsNamedByMinusItsOwnId) {
    NetworkRelayRow relay;
    relay.name = "Exit";
    relay.address = "10.0.0.9";
    relay.turngate = 2;
    relay.idAct = -1;
    const int id = SaveRelay(*data_, relay);
    ASSERT_GT(id, 0);
    EXPECT_EQ(scalar(d(), "SELECT IDAct FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), -id);
    EXPECT_EQ(scalar(d(), "SELECT Turngate FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), 2);
    EXPECT_EQ(MonitorCaption(*data_, -id), "Exit");
    ASSERT_EQ(TurnstileRelays(*data_).size(), 1u);

    // Back to the empty kind: IDAct stays the placeholder until an activity is chosen.
    NetworkRelayRow edited = *ReadRelay(*data_, id);
    edited.turngate = 0;
    edited.idAct = -1;
    SaveRelay(*data_, edited);
    EXPECT_EQ(scalar(d(), "SELECT IDAct FROM TCPIPRelay WHERE ID = ?", {id}).toInt(), -1);
}

TEST_P(TurnstileMonitorsTest, TheManualSwitchOfASerialLine) {
    SaveLightLine(*data_, std::nullopt, {5, 0, 2, 1, 3, 0});
    const QDateTime before = ReadLightStamp(*data_);
    const int cases[][2] = {{0, 1}, {1, 0}, {2, 1}, {3, 0}};
    for (const auto& c : cases) {
        execSql(d(), "UPDATE LightConfig SET Status = ?, Change = 0 WHERE IDAct = 5", {c[0]});
        EXPECT_EQ(ToggleLightLine(*data_, 5), c[1]) << c[0];
        EXPECT_EQ(scalar(d(), "SELECT Change FROM LightConfig WHERE IDAct = 5").toInt(), 1);
    }
    EXPECT_TRUE(ReadLightStamp(*data_).isValid());
    EXPECT_TRUE(before.isValid());
    EXPECT_EQ(ToggleLightLine(*data_, 99), -1);
}

VELDESK_INSTANTIATE_ENGINES(TurnstileMonitorsTest);

TEST_P(TurnstileMonitorsTest, ARefreshIsOneStatementHoweverManyPasses) {
    GetCaption(1338);  // the texts are read once, before any counting
    GetCaption(1339);
    auto refresh = [&] {
        const qint64 before = statementCounts(d().connectionName()).executed;
        MonitorPasses(*data_, -3);
        return statementCounts(d().connectionName()).executed - before;
    };
    insertRow(*data_, "TgPasses", {{"Visitdate", QDate::currentDate()}, {"VisTime", "08:00:00"}, {"Turngate", -3}});
    EXPECT_EQ(refresh(), 1);
    for (int i = 0; i < 40; ++i)
        insertRow(*data_, "TgPasses", {{"Visitdate", QDate::currentDate()}, {"VisTime", "09:00:00"}, {"Turngate", -3}, {"ClientID", i}});
    EXPECT_EQ(refresh(), 1);
}
