// The reservations and activity-averages themes of the management overview on both engines:
// which booking lines count where, the booking groups column by column, the average places of
// a resource's slots per start time, a fixed number of reads, and reads along the date index.
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/overview_reservations.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <gtest/gtest.h>

using namespace vd;
using namespace vd::test;

namespace {

// A row as the test expects it: name, the three cells, the merge key.
OverviewRow row(const QString& name, const QString& m1 = {}, const QString& m2 = {}, const QString& m3 = {},
                std::optional<int> key = std::nullopt) {
    OverviewRow r;
    r.name = name;
    r.m = {m1, m2, m3};
    r.keyID = key;
    return r;
}

std::string dump(const OverviewTable& t) {
    std::string out;
    for (const OverviewRow& r : t.rows)
        out += QStringLiteral("%1 | %2 | %3 | %4 | key %5\n")
                   .arg(r.name, r.m[0], r.m[1], r.m[2], r.keyID ? QString::number(*r.keyID) : QStringLiteral("-"))
                   .toStdString();
    return out;
}

class OverviewReservationsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // Two booking groups, named so that name order is not number order, and a resource of
        // no group.
        execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Tennis'), (2, 'Fitness'), (3, 'Aqua')");
        execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (1, 'Court A', 1), (2, 'Spin', 2), (3, 'Pool', 3), "
                     "(5, 'Loose', 0)");
    }
    // March 2020 against March 2019 and February 2020.
    OverviewBuild build(bool previousYear = true) {
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(2020, 3, true, previousYear, true);
        b.today = QDate(2020, 6, 15);
        b.progress = [this](const QString& theme, const QString& step) {
            steps_ << theme + QLatin1Char('/') + step;
            return true;
        };
        return b;
    }
    void line(int resource, const char* date, int resType, int status) {
        execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, ResType, Status) VALUES (?, ?, ?, ?)",
                {resource, QDate::fromString(QLatin1String(date), Qt::ISODate), resType, status});
    }
    void slot(int resource, const char* date, const char* start, int booked) {
        execSql(d(), "INSERT INTO Reservations (ResID, resDate, StartTime, QtyBooked, QtyMax) VALUES (?, ?, ?, ?, 10)",
                {resource, QDate::fromString(QLatin1String(date), Qt::ISODate), QLatin1String(start), booked});
    }
    // The lines of a month that count, by an independent read.
    int counted(const char* from, const char* to, const QString& extra = QString()) {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM ReservDetails WHERE resDate BETWEEN ? AND ? "
                                          "AND Status NOT IN (2, 6)") + extra,
                      {QDate::fromString(QLatin1String(from), Qt::ISODate), QDate::fromString(QLatin1String(to), Qt::ISODate)})
            .toInt();
    }
    QStringList steps_;
};

}  // namespace

TEST_P(OverviewReservationsTest, BookingLinesByChannelAndBookingGroup) {
    // March 2020: every channel once on Court A, a cancelled and a replaced line, channel 7,
    // a line of the ungrouped resource, the month's last day and the next month's first.
    for (int type = 0; type <= 5; ++type) line(1, "2020-03-05", type, 0);
    line(1, "2020-03-06", 0, 2);   // cancelled
    line(2, "2020-03-06", 3, 6);   // replaced
    line(2, "2020-03-07", 7, 1);   // channel 7: the total only
    line(5, "2020-03-31", 1, 0);   // no booking group
    line(2, "2020-03-31", 3, 4);
    line(2, "2020-04-01", 0, 0);   // the next month
    // March 2019: Court A twice; February 2020: the pool (its group first named there) and a
    // cancelled line only on the spin bike.
    line(1, "2019-03-01", 4, 0);
    line(1, "2019-03-31", 4, 0);
    line(3, "2020-02-29", 2, 0);
    line(2, "2020-02-10", 2, 2);
    // A line stored without a channel counts as one of the desk.
    execSql(d(), "INSERT INTO ReservDetails (ResID, resDate, Status) VALUES (3, '2020-02-11', 0)");

    OverviewBuild b = build();
    const OverviewTable t = BuildOverResInfo(b);
    ASSERT_EQ(counted("2020-03-01", "2020-03-31"), 9);
    ASSERT_EQ(counted("2019-03-01", "2019-03-31"), 2);
    ASSERT_EQ(counted("2020-02-01", "2020-02-29"), 2);
    const std::vector<OverviewRow> expected = {
        row(GetCaption(1696), "9", "2", "2"),
        row({}),
        row(GetCaption(1694)),
        row({}),
        row(GetCaption(1497), "1", "0", "1"),
        row(GetCaption(378), "2", "0", "0"),
        row(GetCaption(1316), "1", "0", "1"),
        row(QStringLiteral("Internet"), "2", "0", "0"),
        row(GetCaption(419), "1", "2", "0"),
        row(GetCaption(525), "1", "0", "0"),
        row({}),
        row(GetCaption(1695)),
        // Column 1's groups in name order, then the group first booked in column 3.
        row(QStringLiteral("Fitness"), "2", {}, {}, 2),
        row(QStringLiteral("Tennis"), "6", "2", {}, 1),
        row(QStringLiteral("Aqua"), {}, {}, "2", 3),
    };
    EXPECT_EQ(t.rows, expected) << dump(t);
    EXPECT_EQ(steps_, QStringList({GetCaption(1693) + "/", GetCaption(1693) + "/" + GetCaption(1694),
                                   GetCaption(1693) + "/" + GetCaption(1695)}));

    // A column not asked for stays empty in every row, the headings and blank rows included.
    OverviewBuild without = build(false);
    for (const OverviewRow& r : BuildOverResInfo(without).rows) EXPECT_TRUE(r.m[1].isEmpty()) << r.name.toStdString();
}

TEST_P(OverviewReservationsTest, ActivityAveragesPerResourceAndStartTime) {
    slot(1, "2020-03-02", "09:00:00", 4);
    slot(1, "2020-03-09", "09:00:00", 6);
    slot(1, "2020-03-16", "09:00:00", 5);
    slot(1, "2020-03-02", "10:00:00", 4);
    slot(1, "2020-03-31", "10:00:00", 5);
    slot(2, "2020-03-03", "09:00:00", 2);
    slot(5, "2020-03-03", "09:00:00", 9);  // a resource of no booking group
    slot(1, "2020-04-01", "09:00:00", 9);  // the next month
    slot(1, "2019-03-04", "09:00:00", 3);
    slot(1, "2020-02-03", "09:00:00", 1);
    slot(1, "2020-02-10", "09:00:00", 2);
    slot(1, "2020-02-10", "07:30:00", 8);  // a start time only in the month before

    OverviewBuild b = build();
    const OverviewTable t = BuildActAverages(b);
    ASSERT_EQ(scalar(d(), "SELECT AVG(QtyBooked) FROM Reservations WHERE ResID = 1 AND resDate BETWEEN ? AND ? AND StartTime = '09:00:00'",
                     {QDate(2020, 3, 1), QDate(2020, 3, 31)}).toDouble(), 5.0);
    const std::vector<OverviewRow> expected = {
        row({}),
        row(QStringLiteral("Court A 09:00:00"), "5", "3", "1.5", 20000 + 3750),
        row(QStringLiteral("Court A 10:00:00"), "4.5", {}, {}, 20000 + 4167),
        row(QStringLiteral("Spin 09:00:00"), "2", {}, {}, 40000 + 3750),
        row(QStringLiteral("Court A 07:30:00"), {}, {}, "8", 20000 + 3125),
        row({}),
    };
    EXPECT_EQ(t.rows, expected) << dump(t);
    EXPECT_EQ(steps_, QStringList({GetCaption(1951) + "/"}));
}

TEST_P(OverviewReservationsTest, WithoutSlotsTheAveragesAreTwoBlankRows) {
    slot(1, "2020-05-04", "09:00:00", 4);  // outside every compared month
    OverviewBuild b = build();
    EXPECT_EQ(BuildActAverages(b).rows, std::vector<OverviewRow>(2));
}

// Each theme reads the same number of statements on an empty club and on a full one.
TEST_P(OverviewReservationsTest, AFixedNumberOfStatements) {
    (void)GetCaption(1693);  // the texts are read once, before
    const auto statements = [this](auto builder) {
        StatementRecorder seen([](const QString&) { return true; });
        OverviewBuild b = build();
        (void)builder(b);
        return seen.size();
    };
    const size_t resEmpty = statements(BuildOverResInfo), actEmpty = statements(BuildActAverages);
    for (int day = 1; day <= 28; ++day)
        for (const int resource : {1, 2, 3, 5}) {
            const QByteArray date = QDate(2020, 3, day).toString(Qt::ISODate).toLatin1();
            line(resource, date.constData(), day % 6, day % 7);
            slot(resource, date.constData(), "09:00:00", day % 5);
            const QByteArray before = QDate(2020, 2, day).toString(Qt::ISODate).toLatin1();
            slot(resource, before.constData(), day % 2 ? "08:00:00" : "11:15:00", day % 3);
        }
    EXPECT_EQ(resEmpty, 2u);
    EXPECT_EQ(actEmpty, 2u);
    EXPECT_EQ(statements(BuildOverResInfo), resEmpty);
    EXPECT_EQ(statements(BuildActAverages), actEmpty);
}

VELDESK_INSTANTIATE_ENGINES(OverviewReservationsTest);

namespace {

// A club's worth of booking lines and slots over two years, its statistics gathered.
class OverviewReservationsPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Tennis'), (2, 'Fitness')",
            "INSERT INTO Resourses (ID, Name, IDBook) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20) "
            "SELECT x, 'R' || x, 1 + x % 2 FROM n",
            "INSERT INTO ReservDetails (ResID, resDate, StartTime, ResType, Status, CliType, CliNum) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) SELECT 1 + x % 20, date('2019-01-01', (x % 730) || ' days'), "
            "'09:00:00', x % 6, x % 7, 0, x FROM n",
            "INSERT INTO Reservations (ResID, resDate, StartTime, QtyBooked, QtyMax) WITH RECURSIVE n(x) AS "
            "(SELECT 0 UNION ALL SELECT x + 1 FROM n WHERE x < 14599) SELECT 1 + x % 20, date('2019-01-01', (x / 20) || ' days'), "
            "'09:00:00', x % 5, 10 FROM n",
        };
    }
    bool keep(const QString& sql) const override { return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive); }
};

}  // namespace

TEST_P(OverviewReservationsPlanTest, TheMonthsAreReadAlongTheDateIndex) {
    OverviewBuild b;
    b.db = d();
    b.months = MakeOverviewMonths(2020, 3, true, true, true);
    b.today = QDate(2020, 6, 15);
    (void)GetCaption(1693);  // the texts are read once, before
    seen_->clear();
    (void)BuildOverResInfo(b);
    (void)BuildActAverages(b);
    ASSERT_EQ(seen_->size(), 4u);
    const std::vector<StatementPlan> plans = seen_->plans(d(), false);
    EXPECT_EQ(fullScans(plans, QStringLiteral("ReservDetails|Reservations|Visits|BookedPayments|Inscriptions")), QStringList());
    // Each compared month is a range of dates of an index: the lines' date index, and for the
    // slots the one of resource and date (or of date and start), as the planner finds cheaper.
    QStringList searches;
    for (const StatementPlan& p : plans)
        for (const QString& l : p.lines)
            if (l.contains(QStringLiteral("SEARCH"))) searches << l.trimmed();
    EXPECT_EQ(searches.filter(QRegularExpression(QStringLiteral("^SEARCH ReservDetails USING INDEX \\w*id_resdate \\(resDate>\\? AND resDate<\\?\\)"))).size(), 3)
        << searches.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(searches.filter(QRegularExpression(QStringLiteral("^SEARCH Reservations USING INDEX \\w+ \\(.*resDate>\\? AND resDate<\\?\\)"))).size(), 3)
        << searches.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(OverviewReservationsPlanTest);
