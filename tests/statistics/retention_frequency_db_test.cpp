// The visit frequency and absence pages of the retention analysis: the class bounds and the
// period, each page's figures against the database counted another way (the month-by-month and
// member-by-member reads the pages replace), the members behind the counts, Cancel, a fixed
// number of statements and no full read of the visits.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "statistics/retention_frequency.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QSet>
#include <functional>

using namespace vd;
using namespace vd::test;

namespace {

QDate day(const char* iso) { return QDate::fromString(QString::fromLatin1(iso), Qt::ISODate); }

class RetentionFrequencyTest : public DataTest {
protected:
    void member(int number) { execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (?, 'N', 'L')", {number}); }
    void visit(int client, const QDate& date, int type = 1) {
        execSql(d(), "INSERT INTO Visits (ClientID, VisitDate, Year, Month, InscrID) VALUES (?, ?, ?, ?, ?)",
                {client, date, date.year(), date.month(), type});
    }
    void visits(int client, const QDate& first, int count, int type = 1) {
        for (int k = 0; k < count; ++k) visit(client, first.addDays(k), type);
    }
    void inscription(int client, const QDate& start, const QDate& end, const QVariant& maxVisits = QVariant(),
                     const QVariant& done = 0, bool restart = false) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, MaxVisits, VisitsDone, Restart) VALUES (?, 1, ?, ?, ?, ?, ?)",
                {client, start, end, maxVisits, done, restart});
    }
    void line(int resource, int cliType, int cliNum, const QDate& date, const QVariant& status = 0, const QVariant& ext = 0) {
        execSql(d(), "INSERT INTO ReservDetails (ResID, CliType, CliNum, resDate, Year, Month, Status, ExtStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {resource, cliType, cliNum, date, date.year(), date.month(), status, ext});
    }

    // The Part's own reading of a month's frequency classes: per member the visits x 7.0 / 30.0.
    std::array<qint64, 4> classesBySql(const QString& from, const QVariantList& params) {
        std::array<qint64, 4> c{};
        QSqlQuery q = execSql(d(), QStringLiteral("SELECT COUNT(id) * 7.0 / 30.0 ") + from, params);
        while (q.next()) {
            const double vis = q.value(0).toDouble();
            ++c[vis < 1 ? 0 : vis < 2 ? 1 : vis < 3 ? 2 : 3];
        }
        return c;
    }

    // The absence of a month counted member by member, as the one-query-per-member reading does:
    // Valid, w1 .. w3, novisits.
    std::array<qint64, 6> notComeBySql(const QDate& dt) {
        std::array<qint64, 6> c{};
        QSqlQuery valid = execSql(d(), "SELECT m.Number FROM Members m WHERE EXISTS (SELECT 1 FROM Inscriptions i WHERE i.ClientID = m.Number "
                                       "AND i.StartDate <= ? AND i.EndDate >= ? AND COALESCE(i.MaxVisits, 1000) > COALESCE(i.VisitsDone, 0))",
                                  {dt, dt});
        QVariantList numbers;
        while (valid.next()) numbers << valid.value(0);
        for (const QVariant& number : numbers) {
            ++c[0];
            const QVariant last = scalar(d(), "SELECT MAX(VisitDate) FROM Visits WHERE ClientID = ? AND VisitDate < ?", {number, dt});
            if (last.isNull()) {
                ++c[5];
                continue;
            }
            const qint64 days = storedDate(last).daysTo(dt);
            ++c[days <= 7 ? 1 : days <= 15 ? 2 : days <= 22 ? 3 : 4];
        }
        return c;
    }
};

QVariantList rowAt(const ScratchRows& r, size_t i) { return r.rows.at(i); }

}  // namespace

// 1, 4 / 5, 8 / 9, 12 / 13 visits fall into the four classes; a month in which nobody came gives
// zeros with empty percentages; 1, 1 and 1 members give 33, 33, 33 and 0 per cent; visits of no
// member (client 0) never count. Every month against the month-by-month count.
TEST_P(RetentionFrequencyTest, FrequencyTotalClassesPercentagesAndEmptyMonths) {
    const struct {
        int visits;
        const char* column;
    } cases[] = {{1, "w1"}, {4, "w1"}, {5, "w12"}, {8, "w12"}, {9, "w23"}, {12, "w23"}, {13, "w3"}, {20, "w3"}};
    int number = 0;
    for (const auto& c : cases) {
        member(++number);
        visits(number, day("2005-01-01"), c.visits);
    }
    visits(0, day("2005-01-01"), 13);
    // March 2005: one member in each of three classes.
    visits(1, day("2005-03-01"), 2);
    visits(2, day("2005-03-01"), 6);
    visits(3, day("2005-03-10"), 10);

    const auto rows = ComputeFreqTotal(*data_, RetentionPeriod::of(2005, 1, 2005, 3));
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->table, "FreQTot");
    EXPECT_EQ(rows->columns, (QStringList{"Year", "Month", "w1", "w12", "w23", "w3", "w1p", "w12p", "w23p", "w3p"}));
    ASSERT_EQ(rows->rows.size(), 3u);
    // January: 2, 2, 2, 2 of 8 = 25 % each.
    EXPECT_EQ(rowAt(*rows, 0), (QVariantList{2005, 1, 2, 2, 2, 2, 25, 25, 25, 25}));
    // February: nobody; the percentages empty.
    const QVariantList feb = rowAt(*rows, 1);
    EXPECT_EQ(feb.mid(0, 6), (QVariantList{2005, 2, 0, 0, 0, 0}));
    for (int k = 6; k < 10; ++k) EXPECT_TRUE(feb[k].isNull()) << k;
    EXPECT_EQ(rowAt(*rows, 2), (QVariantList{2005, 3, 1, 1, 1, 0, 33, 33, 33, 0}));

    // Stored and read back, the figures are the database's month by month.
    StoreScratchRows(data_->scratch(), *rows);
    const ScratchRows back = ReadScratchRows(data_->scratch(), "FreQTot", rows->columns);
    const RetentionPeriod p = RetentionPeriod::of(2005, 1, 2005, 3);
    for (int i = 1; i <= 3; ++i) {
        const auto c = classesBySql("FROM Visits WHERE VisitDate >= ? AND VisitDate <= ? AND ClientID > 0 GROUP BY ClientID",
                                    {p.monthStart(i), p.monthEnd(i)});
        for (int k = 0; k < 4; ++k) EXPECT_EQ(back.rows[size_t(i - 1)][2 + k].toLongLong(), c[size_t(k)]) << "month " << i << " class " << k;
    }
    EXPECT_TRUE(back.rows[1][6].isNull());

    // Each case's member is behind its class's count of January, and no one else.
    for (const QString column : {"w1", "w12", "w23", "w3"}) {
        std::vector<int> expected;
        for (int k = 0; k < int(std::size(cases)); ++k)
            if (column == cases[k].column) expected.push_back(k + 1);
        EXPECT_EQ(FreqTotalMembers(*data_, 2005, 1, column), expected) << column.toStdString();
    }
    EXPECT_EQ(FreqTotalMembers(*data_, 2005, 3, "w23"), std::vector<int>{3});
    EXPECT_TRUE(FreqTotalMembers(*data_, 2005, 2, "w1").empty());
    EXPECT_TRUE(FreqTotalMembers(*data_, 2005, 1, "novisits").empty());
}

// The period: an until-month before the from-month gives the from-month alone; a period over
// the turn of the year counts its months in order, the until-month to its last day.
TEST_P(RetentionFrequencyTest, ThePeriodsMonths) {
    member(1);
    visit(1, day("2005-01-31"));
    visit(1, day("2005-03-31"));
    visit(1, day("2005-04-01"));
    const struct {
        int fromYear, fromMonth, untilYear, untilMonth;
        std::vector<std::pair<int, int>> months;
        qint64 visitsInLast;
    } cases[] = {
        {2005, 3, 2005, 1, {{2005, 3}}, 1},
        {2005, 3, 2005, 3, {{2005, 3}}, 1},
        {2004, 12, 2005, 1, {{2004, 12}, {2005, 1}}, 1},
        {2004, 11, 2005, 3, {{2004, 11}, {2004, 12}, {2005, 1}, {2005, 2}, {2005, 3}}, 1},
    };
    for (const auto& c : cases) {
        const auto rows = ComputeFreqTotal(*data_, RetentionPeriod::of(c.fromYear, c.fromMonth, c.untilYear, c.untilMonth));
        ASSERT_TRUE(rows);
        ASSERT_EQ(rows->rows.size(), c.months.size()) << c.fromYear << "/" << c.fromMonth;
        for (size_t i = 0; i < c.months.size(); ++i) {
            EXPECT_EQ(rows->value(i, "Year").toInt(), c.months[i].first);
            EXPECT_EQ(rows->value(i, "Month").toInt(), c.months[i].second);
        }
        EXPECT_EQ(rows->value(c.months.size() - 1, "w1").toLongLong(), c.visitsInLast);
        const auto notCome = ComputeNotCome(*data_, RetentionPeriod::of(c.fromYear, c.fromMonth, c.untilYear, c.untilMonth));
        ASSERT_TRUE(notCome);
        EXPECT_EQ(notCome->rows.size(), c.months.size());
    }
}

// Per inscription type: the type a visit was registered on, per month, with its name cut at 40
// in FreqInsMonth and kept in FreqMonthIns; a type without a row counts under its number with
// no name; visits on no type or of no member do not count.
TEST_P(RetentionFrequencyTest, FrequencyPerInscriptionType) {
    const QString longName = QStringLiteral("A very long inscription type name of fifty chars!!");
    ASSERT_EQ(longName.size(), 50);
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Fitness'), (2, ?)", {longName});
    for (int n = 1; n <= 4; ++n) member(n);
    visits(1, day("2005-03-01"), 4, 1);     // Fitness w1
    visits(1, day("2005-03-10"), 5, 2);     // long name w12
    visits(2, day("2005-03-01"), 13, 1);    // Fitness w3
    visits(3, day("2005-04-02"), 9, 1);     // Fitness April w23
    visits(4, day("2005-04-02"), 2, 7);     // type 7 has no row
    visits(4, day("2005-04-05"), 3, 0);     // no type
    visits(0, day("2005-04-05"), 3, 1);     // no member
    visits(3, day("2005-05-01"), 3, 1);     // after the period

    const RetentionPeriod p = RetentionPeriod::of(2005, 3, 2005, 4);
    for (const QString table : {"FreqInsMonth", "FreqMonthIns"}) {
        const auto rows = ComputeFreqPerInscrType(*data_, p, table);
        ASSERT_TRUE(rows);
        EXPECT_EQ(rows->table, table);
        EXPECT_EQ(rows->columns, (QStringList{"index", "Year", "Month", "SubscrID", "MonthStr", "Inscription", "w1", "w12", "w23", "w3"}));
        const QString cut = table == "FreqMonthIns" ? longName : longName.left(40);
        const std::vector<QVariantList> expected{
            {200503, 2005, 3, 1, "2005/ 03", "Fitness", 1, 0, 0, 1},
            {200503, 2005, 3, 2, "2005/ 03", cut, 0, 1, 0, 0},
            {200504, 2005, 4, 1, "2005/ 04", "Fitness", 0, 0, 1, 0},
            {200504, 2005, 4, 7, "2005/ 04", "", 1, 0, 0, 0},
        };
        ASSERT_EQ(rows->rows.size(), expected.size()) << table.toStdString();
        for (size_t i = 0; i < expected.size(); ++i) {
            for (int k = 0; k < 10; ++k)
                EXPECT_EQ(rows->rows[i][k].toString(), expected[i][k].toString()) << table.toStdString() << " row " << i << " col " << k;
        }
        // Every figure against the type's visits of its month counted on their own.
        for (size_t i = 0; i < rows->rows.size(); ++i) {
            const int year = rows->value(i, "Year").toInt(), month = rows->value(i, "Month").toInt();
            const QDate first(year, month, 1);
            const auto c = classesBySql("FROM Visits WHERE VisitDate >= ? AND VisitDate <= ? AND ClientID > 0 AND InscrID = ? GROUP BY ClientID",
                                        {first, first.addMonths(1).addDays(-1), rows->value(i, "SubscrID")});
            for (int k = 0; k < 4; ++k) EXPECT_EQ(rows->rows[i][6 + k].toLongLong(), c[size_t(k)]);
        }
        StoreScratchRows(data_->scratch(), *rows);
        EXPECT_EQ(ReadScratchRows(data_->scratch(), table, {"Inscription"}).rows[1][0].toString(), cut);
    }
    EXPECT_THROW((void)ComputeFreqPerInscrType(*data_, p, "NotCome"), DbError);
}

// The activities: members' lines only, up to today, not cancelled, replaced or no-shows; per
// booking group (a resource without one under 0, a group without a name empty) and per resource.
TEST_P(RetentionFrequencyTest, FrequencyPerActivityGroupAndActivity) {
    execSql(d(), "INSERT INTO BookGroupNames (ID, Name) VALUES (1, 'Courts')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (10, 'Court 1', 1), (11, 'Court 2', 1), (20, 'Spinning', NULL), (30, 'Pool', 9)");
    const QDate today = day("2005-03-20");
    for (int k = 0; k < 5; ++k) line(10, 0, 1, day("2005-03-01").addDays(k));  // member 1: 5 on court 1
    line(11, 0, 1, day("2005-03-10"));                                           // and 1 on court 2: 6 in the group
    line(20, 0, 2, day("2005-03-02"), QVariant(), QVariant());                    // empty status counts
    line(30, 0, 3, day("2005-03-03"));
    // Not counted: a client group, a day visitor, a future line, cancelled, replaced, no-show,
    // no resource, a resource that is not there.
    line(10, 1, 7, day("2005-03-04"));
    line(10, 2, 0, day("2005-03-04"));
    line(10, 0, 2, day("2005-03-21"));
    line(10, 0, 2, day("2005-03-05"), 2);
    line(10, 0, 2, day("2005-03-05"), 6);
    line(10, 0, 2, day("2005-03-05"), 1, 5);
    line(0, 0, 2, day("2005-03-05"));
    line(99, 0, 2, day("2005-03-05"));
    line(10, 0, 2, day("2005-02-28"));

    const RetentionPeriod p = RetentionPeriod::of(2005, 3, 2005, 4);
    const auto groups = ComputeFreqPerActivityGroup(*data_, p, today);
    ASSERT_TRUE(groups);
    EXPECT_EQ(groups->table, "FreqActMonthGroup");
    const std::vector<QVariantList> expectedGroups{
        {200503, 2005, 3, 0, "2005/ 03", "", 1, 0, 0, 0},
        {200503, 2005, 3, 1, "2005/ 03", "Courts", 0, 1, 0, 0},
        {200503, 2005, 3, 9, "2005/ 03", "", 1, 0, 0, 0},
    };
    ASSERT_EQ(groups->rows.size(), expectedGroups.size());
    for (size_t i = 0; i < expectedGroups.size(); ++i)
        for (int k = 0; k < 10; ++k) EXPECT_EQ(groups->rows[i][k].toString(), expectedGroups[i][k].toString()) << i << "/" << k;

    const auto acts = ComputeFreqPerActivity(*data_, p, today);
    ASSERT_TRUE(acts);
    EXPECT_EQ(acts->table, "FreqActMonth");
    const std::vector<QVariantList> expectedActs{
        {200503, 2005, 3, 10, "2005/ 03", "Court 1", 0, 1, 0, 0},
        {200503, 2005, 3, 11, "2005/ 03", "Court 2", 1, 0, 0, 0},
        {200503, 2005, 3, 20, "2005/ 03", "Spinning", 1, 0, 0, 0},
        {200503, 2005, 3, 30, "2005/ 03", "Pool", 1, 0, 0, 0},
    };
    ASSERT_EQ(acts->rows.size(), expectedActs.size());
    for (size_t i = 0; i < expectedActs.size(); ++i)
        for (int k = 0; k < 10; ++k) EXPECT_EQ(acts->rows[i][k].toString(), expectedActs[i][k].toString()) << i << "/" << k;
    StoreScratchRows(data_->scratch(), *groups);
    StoreScratchRows(data_->scratch(), *acts);
    EXPECT_EQ(ReadScratchRows(data_->scratch(), "FreqActMonth", {"SubscrID"}).rows.size(), 4u);
}

// Absence before each month: 1 and 7 days since the last visit are w1, 8 and 15 w12, 16 and 22
// w23, 23 and 40 w3, never novisits; Valid is their sum; a member without a valid inscription on
// the month's first day, with its visits used up, or not in Members, is not counted. February
// and March 2005 against the member-by-member count.
TEST_P(RetentionFrequencyTest, NotComeClassesAndValidMembers) {
    const QDate march = day("2005-03-01");
    const struct {
        std::optional<int> daysBefore;
        const char* column;
    } cases[] = {{1, "w1"}, {7, "w1"}, {8, "w12"}, {15, "w12"}, {16, "w23"}, {22, "w23"}, {23, "w3"}, {40, "w3"}, {{}, "novisits"}};
    int number = 0;
    for (const auto& c : cases) {
        member(++number);
        inscription(number, day("2004-06-01"), day("2005-12-31"));
        if (c.daysBefore) {
            visit(number, march.addDays(-*c.daysBefore));
            visit(number, march.addDays(-*c.daysBefore - 30));
        }
        visit(number, march.addDays(2));  // on or after the first day: not before it
    }
    // Member 1 holds a second valid inscription: counted once.
    inscription(1, day("2005-01-01"), day("2005-06-30"));
    // Not valid on 1 March: ended the day before, starting the day after, visits used up (an
    // empty limit reads 1000), a client that is not a member.
    member(20), inscription(20, day("2004-01-01"), day("2005-02-28")), visit(20, day("2005-02-27"));
    member(21), inscription(21, day("2005-03-02"), day("2005-12-31"));
    member(22), inscription(22, day("2004-01-01"), day("2005-12-31"), 10, 10);
    member(23), inscription(23, day("2004-01-01"), day("2005-12-31"), QVariant(), 1000);
    inscription(24, day("2004-01-01"), day("2005-12-31"));
    // Valid with 999 of an empty limit done.
    member(25), inscription(25, day("2004-01-01"), day("2005-12-31"), QVariant(), 999);

    const RetentionPeriod p = RetentionPeriod::of(2005, 2, 2005, 3);
    const auto rows = ComputeNotCome(*data_, p);
    ASSERT_TRUE(rows);
    EXPECT_EQ(rows->table, "NotCome");
    EXPECT_EQ(rows->columns, (QStringList{"Year", "Valid", "Month", "w1", "w12", "w23", "w3", "novisits"}));
    ASSERT_EQ(rows->rows.size(), 2u);
    EXPECT_EQ(rowAt(*rows, 1), (QVariantList{2005, 10, 3, 2, 2, 2, 2, 2}));
    for (int i = 1; i <= 2; ++i) {
        const auto c = notComeBySql(p.monthStart(i));
        const QVariantList r = rows->rows[size_t(i - 1)];
        EXPECT_EQ(r[1].toLongLong(), c[0]) << "month " << i;
        for (int k = 0; k < 5; ++k) EXPECT_EQ(r[3 + k].toLongLong(), c[size_t(k + 1)]) << "month " << i << " column " << k;
        EXPECT_EQ(r[1].toLongLong(), r[3].toLongLong() + r[4].toLongLong() + r[5].toLongLong() + r[6].toLongLong() + r[7].toLongLong());
    }

    // The members behind the March counts.
    for (const QString column : {"w1", "w12", "w23", "w3", "novisits"}) {
        std::vector<int> expected;
        for (int k = 0; k < int(std::size(cases)); ++k)
            if (column == cases[k].column) expected.push_back(k + 1);
        if (column == "novisits") expected.push_back(25);
        EXPECT_EQ(NotComeMembers(*data_, march, column), expected) << column.toStdString();
    }
    EXPECT_EQ(NotComeMembers(*data_, march, "Valid"), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 25}));
    EXPECT_TRUE(NotComeMembers(*data_, march, "w1p").empty());
}

// Came in the one period and not in the other; a stop period running today (also one open until
// the next check-in) and no valid inscription today (a renewing one ending this month counts as
// valid) leave a member out when their boxes are ticked. The count and the list are one condition.
TEST_P(RetentionFrequencyTest, CameThenAndNotSince) {
    const QDate today = day("2005-03-15");
    AbsencePeriods p;
    p.hadFrom = day("2005-02-01");
    p.hadUntil = day("2005-02-28");
    p.noFrom = day("2005-03-01");
    p.noUntil = today;
    for (int n = 1; n <= 9; ++n) member(n);
    for (int n = 1; n <= 9; ++n)
        if (n != 3) visit(n, day("2005-02-10"));
    visit(2, day("2005-03-02"));  // came again
    visit(3, day("2005-01-31"));  // before the period he came in
    visit(0, day("2005-02-10"));
    for (int n : {1, 2, 3, 4, 5}) inscription(n, day("2005-01-01"), day("2005-12-31"));
    // 4: in a stop period today; 5: in one open until he checks in; 6: stopped last week only.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin) VALUES (4, ?, ?, false), (5, ?, NULL, true), (6, ?, ?, false)",
            {day("2005-03-01"), day("2005-03-31"), day("2005-03-01"), day("2005-03-01"), day("2005-03-08")});
    // 6 renews at the end of this month (ended already, no visits left): valid; 7 renewed last
    // month: not; 8 ends this month without renewing: not; 9 has his visits used up.
    inscription(6, day("2005-01-01"), day("2005-03-10"), 10, 10, true);
    inscription(7, day("2005-01-01"), day("2005-02-28"), QVariant(), 0, true);
    inscription(8, day("2005-01-01"), day("2005-03-10"));
    inscription(9, day("2005-01-01"), day("2005-12-31"), 10, 10);

    const struct {
        bool stops, invalid;
        std::vector<int> members;
    } cases[] = {
        {false, false, {1, 4, 5, 6, 7, 8, 9}},
        {true, false, {1, 6, 7, 8, 9}},
        {false, true, {1, 4, 5, 6}},
        {true, true, {1, 6}},
    };
    for (const auto& c : cases) {
        p.excludeStopPeriods = c.stops;
        p.excludeInvalid = c.invalid;
        EXPECT_EQ(AbsentMembers(*data_, p, today), c.members) << c.stops << c.invalid;
        EXPECT_EQ(CountAbsentMembers(*data_, p, today), int(c.members.size())) << c.stops << c.invalid;
    }
}

// Cancel: a computation whose progress answers false after its first step hands back nothing;
// the progress goes by months (or by the rows of one walk) up to its total.
TEST_P(RetentionFrequencyTest, CancelMidwayGivesNothing) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Fitness')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (10, 'Court 1', 1)");
    for (int n = 1; n <= 3; ++n) {
        member(n);
        inscription(n, day("2004-01-01"), day("2005-12-31"));
        for (int m = 1; m <= 3; ++m) {
            visit(n, QDate(2005, m, n));
            line(10, 0, n, QDate(2005, m, n));
        }
    }
    const RetentionPeriod p = RetentionPeriod::of(2005, 1, 2005, 3);
    const QDate today = day("2005-06-01");
    const std::vector<std::pair<const char*, std::function<std::optional<ScratchRows>(const RetentionProgress&)>>> pages{
        {"FreQTot", [&](const RetentionProgress& g) { return ComputeFreqTotal(*data_, p, g); }},
        {"FreqInsMonth", [&](const RetentionProgress& g) { return ComputeFreqPerInscrType(*data_, p, "FreqInsMonth", g); }},
        {"FreqActMonthGroup", [&](const RetentionProgress& g) { return ComputeFreqPerActivityGroup(*data_, p, today, g); }},
        {"FreqActMonth", [&](const RetentionProgress& g) { return ComputeFreqPerActivity(*data_, p, today, g); }},
        {"NotCome", [&](const RetentionProgress& g) { return ComputeNotCome(*data_, p, g); }},
    };
    for (const auto& [name, run] : pages) {
        std::vector<std::pair<int, int>> told;
        const auto whole = run([&](int done, int total) {
            told.emplace_back(done, total);
            return true;
        });
        ASSERT_TRUE(whole) << name;
        EXPECT_EQ(whole->rows.size(), 3u) << name;
        ASSERT_GE(told.size(), 2u) << name;
        EXPECT_EQ(told.back().first, told.back().second) << name;
        EXPECT_EQ(told.back().second, 3) << name;
        int calls = 0;
        EXPECT_FALSE(run([&](int, int) { return ++calls < 2; })) << name;
        EXPECT_EQ(calls, 2) << name;
    }
}

// The statements of a page are as many for one member and one month as for many members over a
// year: no statement per member or per month.
TEST_P(RetentionFrequencyTest, FixedStatementsWhateverTheMembersAndMonths) {
    execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Fitness')");
    execSql(d(), "INSERT INTO Resourses (ID, Name, IDBook) VALUES (10, 'Court 1', 1)");
    const QDate today = day("2006-06-01");
    const auto counts = [&](const RetentionPeriod& p) {
        std::vector<std::size_t> out;
        const std::vector<std::function<void()>> runs{
            [&] { (void)ComputeFreqTotal(*data_, p); },
            [&] { (void)ComputeFreqPerInscrType(*data_, p, "FreqMonthIns"); },
            [&] { (void)ComputeFreqPerActivityGroup(*data_, p, today); },
            [&] { (void)ComputeFreqPerActivity(*data_, p, today); },
            [&] { (void)ComputeNotCome(*data_, p); },
            [&] { (void)NotComeMembers(*data_, p.start, "w1"); },
            [&] { (void)FreqTotalMembers(*data_, p.start.year(), p.start.month(), "w1"); },
        };
        for (const auto& run : runs) {
            StatementRecorder seen([](const QString&) { return true; });
            run();
            out.push_back(seen.size());
        }
        return out;
    };
    member(1);
    inscription(1, day("2004-01-01"), day("2005-12-31"));
    visit(1, day("2004-12-20"));
    visit(1, day("2005-01-03"));
    line(10, 0, 1, day("2005-01-03"));
    const auto few = counts(RetentionPeriod::of(2005, 1, 2005, 2));
    for (int n = 2; n <= 40; ++n) {
        member(n);
        inscription(n, day("2004-01-01"), day("2005-12-31"));
        for (int m = 1; m <= 12; ++m) {
            visit(n, QDate(2005, m, 1 + n % 20));
            line(10, 0, n, QDate(2005, m, 1 + n % 20));
        }
    }
    EXPECT_EQ(counts(RetentionPeriod::of(2005, 1, 2005, 12)), few);
}

VELDESK_INSTANTIATE_ENGINES(RetentionFrequencyTest);

namespace {

class RetentionFrequencyPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Fitness'), (2, 'Boxing')",
            "INSERT INTO Members (Number, Name, Lastname) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
            "SELECT x, 'N', 'L' FROM n",
            "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, VisitsDone) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) SELECT 1 + x % 2000, 1, date('2000-01-01', (x % 3000) || ' days'), "
            "date('2000-01-01', (x % 3000 + 365) || ' days'), 0 FROM n",
            "INSERT INTO Visits (ClientID, VisitDate, Year, Month, InscrID) WITH RECURSIVE n(x) AS "
            "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 30000) SELECT x % 2000, date('2000-01-01', (x % 3000) || ' days'), "
            "CAST(strftime('%Y', date('2000-01-01', (x % 3000) || ' days')) AS INTEGER), "
            "CAST(strftime('%m', date('2000-01-01', (x % 3000) || ' days')) AS INTEGER), 1 + x % 2 FROM n",
            "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 300) "
            "SELECT x * 5, date('2006-01-01', x || ' days'), date('2006-02-01', x || ' days') FROM n",
        };
    }
    bool keep(const QString&) const override { return true; }
};

}  // namespace

// Every statement of the pages and of their lists reaches the visits through an index.
TEST_P(RetentionFrequencyPlanTest, NoPageReadsTheWholeVisits) {
    const RetentionPeriod p = RetentionPeriod::of(2006, 3, 2007, 2);
    const QDate today = day("2007-06-01");
    ASSERT_TRUE(ComputeFreqTotal(*data_, p));
    ASSERT_TRUE(ComputeFreqPerInscrType(*data_, p, "FreqInsMonth"));
    ASSERT_TRUE(ComputeFreqPerActivityGroup(*data_, p, today));
    ASSERT_TRUE(ComputeFreqPerActivity(*data_, p, today));
    const auto notCome = ComputeNotCome(*data_, p);
    ASSERT_TRUE(notCome);
    EXPECT_GT(notCome->value(0, "Valid").toInt(), 0);
    (void)FreqTotalMembers(*data_, 2006, 5, "w1");
    (void)NotComeMembers(*data_, p.start, "w12");
    AbsencePeriods a{day("2006-04-01"), day("2006-04-30"), day("2006-05-01"), day("2006-05-31"), true, true};
    (void)AbsentMembers(*data_, a, day("2006-05-31"));
    EXPECT_GT(CountAbsentMembers(*data_, a, day("2006-05-31")), 0);
    const QStringList scans = fullScans(seen_->plans(d(), false), QStringLiteral("Visits|v|w"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(RetentionFrequencyPlanTest);
