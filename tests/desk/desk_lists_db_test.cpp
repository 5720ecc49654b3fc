// The texts the desk's set-up lists show beside their stored rows: the light lines and relays with
// the names of what they switch and where, and the lockers' state.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "desk/light_config.h"
#include "desk/lockers.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {
class DeskListsTest : public DataTest {};
}  // namespace

TEST_P(DeskListsTest, LightLinesAndRelaysShowTheirStateAndWhatTheySwitch) {
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (10, 'Court 1'), (20, 'Yoga')");
    execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (1, 'Desk'), (2, 'Bar')");
    execSql(d(), "INSERT INTO LightConfig (IDAct, IDComp, Status, Change) VALUES (10, 2, 1, 0), (20, 1, 2, 0), (30, 9, 0, 0)");
    const std::vector<LightLineView> lines = LightLinesForList(*data_);
    ASSERT_EQ(lines.size(), 3u);
    const struct {
        int idAct;
        QString activity, computer;
        int status;
    } wantedLines[] = {{20, "Yoga", "Desk", 689}, {10, "Court 1", "Bar", 688}, {30, "", "", 689}};  // a line counting down is not on
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i].row.idAct, wantedLines[i].idAct) << i;
        EXPECT_EQ(lines[i].activityName, wantedLines[i].activity) << i;
        EXPECT_EQ(lines[i].computerName, wantedLines[i].computer) << i;
        EXPECT_EQ(lines[i].status, GetCaption(wantedLines[i].status)) << i;
    }

    // An activity relay is named by its resource (none when that is gone), a turnstile relay by itself.
    execSql(d(), "INSERT INTO TCPIPRelay (ID, Name, Turngate, IDAct, Active) VALUES "
                 "(1, 'Relay A', 0, 10, 1), (2, 'Relay B', 0, 99, 0), (3, 'Main gate', 1, -3, 1), (4, 'Side', 2, 10, 0)");
    const std::vector<RelayView> relays = RelaysForList(*data_);
    ASSERT_EQ(relays.size(), 4u);
    const struct {
        QString actName;
        int status;
    } wantedRelays[] = {{"Court 1", 688}, {"", 689}, {"Main gate", 688}, {"Side", 689}};
    for (size_t i = 0; i < relays.size(); ++i) {
        EXPECT_EQ(relays[i].actName, wantedRelays[i].actName) << i;
        EXPECT_EQ(relays[i].status, GetCaption(wantedRelays[i].status)) << i;
    }

    EXPECT_EQ(LockerStatusText(1), GetCaption(693));
    EXPECT_EQ(LockerStatusText(0), GetCaption(827));
    EXPECT_EQ(LockerStatusText(2), GetCaption(827));
    EXPECT_NE(GetCaption(693), GetCaption(827));
}

VELDESK_INSTANTIATE_ENGINES(DeskListsTest);
