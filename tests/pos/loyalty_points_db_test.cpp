// The loyalty points: the membership-duration award over the thresholds (the last one reached,
// once, a jump past one never giving it afterwards, once also when two desks award at once), and
// the history as its screen and its export show it.
#include "core/base/spreadsheet.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "ledger/loyalty_points.h"
#include "pos/loyalty_points.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class LoyaltyPointsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        execSql(d(), "INSERT INTO Members (Number, Lastname, Days, Points) VALUES (5, 'Meyer', 0, 0)");
        execSql(d(), "INSERT INTO DaysPoints (Months, Points) VALUES (6, 10), (12, 20), (18, 0), (24, 40)");
        settings_.pointsRate = 1;
    }
    // The member's days raised to `days`, then the award; what it gave.
    int awardAt(int days) {
        execSql(d(), "UPDATE Members SET Days = ? WHERE Number = 5", {days});
        return AwardMembershipDurationPoints(*data_, 5, settings_);
    }
    int count(const QString& sql) { return scalar(d(), sql).toInt(); }
    WorkstationSettings settings_;
};

TEST_P(LoyaltyPointsTest, DurationAwardGivesTheLastThresholdReachedOnce) {
    struct Case {
        std::vector<int> days;       // the member's days at each award, in turn
        std::vector<int> given;      // what each award gives
        std::vector<int> monthsRows; // the months of the history rows written
    };
    const std::vector<Case> cases{
        {{390}, {20}, {12}},              // 13 months: the 12-month points
        {{365}, {20}, {12}},              // 365 days are 12 whole months
        {{390, 390}, {20, 0}, {12}},      // twice: one row
        {{150, 750}, {0, 40}, {24}},      // 5, then 25 months: only the 24
        {{570}, {20}, {12}},              // 19 months: the 18-month row gives nothing and does not stop the walk
        {{170}, {0}, {}},                 // 5 months: nothing reached
        {{200, 400, 800}, {10, 20, 40}, {6, 12, 24}},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM Points");
        execSql(d(), "UPDATE Members SET Points = 0 WHERE Number = 5");
        for (size_t i = 0; i < c.days.size(); ++i) EXPECT_EQ(awardAt(c.days[i]), c.given[i]) << c.days[i];
        std::vector<int> months;
        QSqlQuery q = execSql(d(), "SELECT days FROM Points WHERE ClientID = 5 AND \"type\" = 16 ORDER BY ID");
        while (q.next()) months.push_back(q.value(0).toInt());
        EXPECT_EQ(months, c.monthsRows) << c.days.front();
    }
    // Without a points rate there are no duration points.
    settings_.pointsRate = 0;
    execSql(d(), "DELETE FROM Points");
    EXPECT_EQ(awardAt(800), 0);
}

// Two desks renewing the same member at once: the award is written once, the total raised once.
TEST_P(LoyaltyPointsTest, TwoDesksAwardingAtOnceGiveTheDurationPointsOnce) {
    execSql(d(), "UPDATE Members SET Days = 400 WHERE Number = 5");
    for (int round = 0; round < 3; ++round) {
        execSql(d(), "DELETE FROM Points");
        execSql(d(), "UPDATE Members SET Points = 0 WHERE Number = 5");
        QString failures[2];
        int given[2] = {0, 0};
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) { given[desk] = AwardMembershipDurationPoints(data, 5, settings_); });
        for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        EXPECT_EQ(given[0] + given[1], 20) << round;
        EXPECT_EQ(count("SELECT COUNT(*) FROM Points WHERE ClientID = 5 AND \"type\" = 16"), 1) << round;
        EXPECT_EQ(count("SELECT Points FROM Members WHERE Number = 5"), 20) << round;
    }
}

TEST_P(LoyaltyPointsTest, HistoryChainsAndExportsAsShown) {
    ASSERT_TRUE(AddPointsHistory(*data_, 5, kPointsSale, 12, 90, QStringLiteral("Sale 90")));
    ASSERT_TRUE(AddPointsHistory(*data_, 5, 14, -5, 0, QStringLiteral("by hand")));
    awardAt(400);
    const std::vector<PointsHistoryRow> rows = ListPointsHistory(*data_, 5);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].before.toInt(), 0);
    EXPECT_EQ(rows[0].after.toInt(), 12);
    EXPECT_EQ(rows[1].before.toInt(), 12);
    EXPECT_EQ(rows[1].after.toInt(), 7);
    EXPECT_EQ(rows[2].before.toInt(), 7);
    EXPECT_EQ(rows[2].after.toInt(), 27);
    EXPECT_EQ(rows[2].days, 12);  // 400 days: 13 months, the 12-month row
    EXPECT_EQ(count("SELECT Points FROM Members WHERE Number = 5"), 27);
    EXPECT_TRUE(ListPointsHistory(*data_, 6).empty());

    QTemporaryDir dir;
    const QString path = dir.filePath("points.xlsx");
    ASSERT_TRUE(WriteXlsx(path, {PointsHistorySheet(rows)}));
    const std::vector<XlsxSheet> book = ReadXlsx(path);
    ASSERT_EQ(book.size(), 1u);
    ASSERT_EQ(book[0].rows.size(), 4u);
    const std::vector<int> captions{172, 215, 965, 967, 966, 217};
    for (size_t c = 0; c < captions.size(); ++c) EXPECT_EQ(book[0].rows[0][c].value, GetCaption(captions[c]));
    EXPECT_EQ(book[0].rows[2][3].value.toInt(), -5);
    EXPECT_EQ(book[0].rows[2][4].value.toInt(), 7);
    EXPECT_EQ(book[0].rows[2][5].value, QStringLiteral("by hand"));
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(LoyaltyPointsTest);
