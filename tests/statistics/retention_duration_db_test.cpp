// Membership duration and inscription lengths of the retention window: the duration classes by
// whole months (the same rule as the database's), every figure of a mixed club against plain
// per-month statements, the rules that decide who counts, the averages' display, the member list
// of a class, Cancel and the fixed number of reads.
#include "statistics/retention_duration.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QSqlQuery>
#include <map>
#include <tuple>

using namespace vd;
using namespace vd::test;

namespace {

// Stands in for the current day wherever the averages per type need one, so their limit on end
// dates does not move with the clock.
const QDate kToday(2006, 6, 15);

// Next to the insert helpers, this fixture keeps a second, simpler way to each figure: one
// statement per month, with the month arithmetic left to the database. The tests compare those
// results with the ones computed for a whole period.
class RetentionDurationTest : public DataTest {
protected:
    void member(int number) { execSql(d(), "INSERT INTO Members (Number, LastName) VALUES (?, ?)", {number, QStringLiteral("M%1").arg(number)}); }
    void type(int id, const QString& name) { execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (?, ?)", {id, name}); }
    // By default no visits are done and the maximum is NULL, so an inscription is usable unless a
    // test says otherwise.
    void ins(int client, int subscr, const QDate& start, const QDate& end, const QVariant& done = 0, const QVariant& max = {}) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, VisitsDone, MaxVisits) VALUES (?, ?, ?, ?, ?, ?)",
                {client, subscr, start, end, done, max});
    }
    // The day is written into the statement as a quoted ISO date because the dialect's
    // monthsBetween builds its expression from SQL text, which leaves no value to bind.
    QString lit(const QDate& day) const { return QStringLiteral("'%1'").arg(day.toString(Qt::ISODate)); }
    const Dialect& dl() const { return data_->dialect(); }

    ScratchRows validTotal(const RetentionPeriod& p) {
        auto r = ComputeValidTotal(*data_, p);
        EXPECT_TRUE(r.has_value());
        return r.value_or(ScratchRows{});
    }
    // The class counts of one row, m3 .. m24.
    static std::vector<int> classes(const ScratchRows& r, size_t row) {
        std::vector<int> out;
        // The order matters: the position of a name here is the class number that DurationClass
        // and DurationColumnClass return, so the result can be indexed with either.
        for (const char* c : {"m3", "m36", "m69", "m912", "m1218", "m1824", "m24"}) out.push_back(r.value(row, c).toInt());
        return out;
    }

    // The plain statements of a month's holders: their whole months since the first start, in
    // total or per type.
    QString holders(const QDate& m) const {
        // A holder has an inscription in force on the day with visits left; NULL counts as 0 done
        // and as a maximum of 1000. QString::arg replaces both %1 with the same day. The type is
        // not looked at here, so a row without a type also makes its client a holder.
        return QStringLiteral("ClientID IN (SELECT ClientID FROM Inscriptions WHERE StartDate <= %1 AND EndDate >= %1 "
                              "AND COALESCE(VisitsDone, 0) < COALESCE(MaxVisits, 1000))").arg(lit(m));
    }
    std::vector<int> plainTotal(const QDate& m) {
        std::vector<int> out(7, 0);
        // The holder test only picks the clients; the minimum then runs over all their typed
        // inscriptions, including ones that ended long ago. A client who has only rows without a
        // type forms no group and is not counted.
        QSqlQuery q = execSql(d(), "SELECT " + dl().monthsBetween("MIN(StartDate)", lit(m)) + " FROM Inscriptions WHERE ClientID > 0 "
                                   "AND SubscrID > 0 AND " + holders(m) + " GROUP BY ClientID");
        while (q.next()) ++out[size_t(DurationClass(q.value(0).toInt()))];
        return out;
    }
    std::map<int, std::vector<int>> plainPerType(const QDate& m) {
        std::map<int, std::vector<int>> out;
        // Being a holder is judged per client, not per type: someone who holds type 2 today is
        // also counted under type 1 if he ever had it, from his first start of type 1.
        QSqlQuery q = execSql(d(), "SELECT SubscrID, " + dl().monthsBetween("MIN(StartDate)", lit(m)) + " FROM Inscriptions "
                                   "WHERE ClientID > 0 AND SubscrID > 0 AND " + holders(m) + " GROUP BY SubscrID, ClientID");
        while (q.next()) {
            auto& c = out[q.value(0).toInt()];
            // Sizes the vector to seven zeros when a type is first seen and changes nothing for
            // the type's later clients.
            c.resize(7);
            ++c[size_t(DurationClass(q.value(1).toInt()))];
        }
        return out;
    }
    // (type, client) -> span of the averages per type.
    std::map<std::pair<int, int>, int> plainSpans(const QDate& m) {
        std::map<std::pair<int, int>, int> out;
        // Both limits are exclusive: a start has to be after 1 January 1998 and an end before 15
        // June 2013, seven years after kToday.
        const QDate from(1998, 1, 1), until = kToday.addYears(7);
        // The inner query asks for one plausible inscription of the same type and client in force
        // on the day. The outer one then spans all plausible ones started by that day, gaps
        // included. The limits apply in both places, so an implausible row neither qualifies a
        // client nor stretches his span.
        QSqlQuery q = execSql(d(), "SELECT i.SubscrID, i.ClientID, " + dl().daysBetween("MIN(i.StartDate)", "MAX(i.EndDate)") +
                                       " FROM Inscriptions i WHERE i.StartDate <= ? AND i.StartDate > ? AND i.EndDate < ? AND EXISTS "
                                       "(SELECT 1 FROM Inscriptions v WHERE v.SubscrID = i.SubscrID AND v.ClientID = i.ClientID "
                                       "AND v.StartDate > ? AND v.EndDate < ? AND v.StartDate <= ? AND v.EndDate >= ?) "
                                       "GROUP BY i.SubscrID, i.ClientID",
                              {m, from, until, from, until, m, m});
        while (q.next()) out[{q.value(0).toInt(), q.value(1).toInt()}] = q.value(2).toInt();
        return out;
    }
};

}  // namespace

TEST_P(RetentionDurationTest, WholeMonthsInMemoryFollowTheDatabasesRule) {
    member(1);
    // The pairs sit on either side of a full month (1 and 2 December to 1 March), at month ends
    // and on 29 February, and two start after they end. Those reversed pairs matter because a
    // holder's first typed start can lie after the month looked at.
    for (const auto& [a, b] : std::vector<std::pair<QDate, QDate>>{
             {{2004, 12, 1}, {2005, 3, 1}}, {{2004, 12, 2}, {2005, 3, 1}}, {{2003, 3, 1}, {2005, 3, 1}}, {{2003, 3, 2}, {2005, 3, 1}},
             {{2005, 1, 31}, {2005, 3, 1}}, {{2004, 2, 29}, {2005, 3, 1}}, {{2005, 3, 1}, {2005, 3, 1}}, {{2005, 5, 2}, {2005, 3, 1}},
             {{2005, 5, 1}, {2005, 3, 1}}, {{2000, 1, 15}, {2000, 3, 14}}, {{2000, 1, 15}, {2000, 3, 15}}}) {
        // BirthDate merely serves as a stored date column here, so the database works on a real
        // column as it does with StartDate.
        execSql(d(), "UPDATE Members SET BirthDate = ? WHERE Number = 1", {a});
        EXPECT_EQ(WholeMonthsBetween(a, b),
                  scalar(d(), "SELECT " + dl().monthsBetween("BirthDate", lit(b)) + " FROM Members WHERE Number = 1").toInt())
            << a.toString().toStdString() << " " << b.toString().toStdString();
    }
}

TEST_P(RetentionDurationTest, DurationClassBoundsByWholeMonthsSinceTheFirstStart) {
    type(1, "Fit");
    const QDate mar(2005, 3, 1);
    // Each lower bound belongs to the class it opens. Counted to 1 March 2005, a start on 2
    // December 2004 is 2 whole months and stays in m3, while 1 December is 3 and moves to m36; 2
    // March 2003 is 23 months (m1824), 1 March 2003 is 24 (m24).
    const std::vector<std::tuple<QDate, const char*>> cases{
        {{2005, 3, 1}, "m3"},    {{2004, 12, 2}, "m3"},     {{2004, 12, 1}, "m36"},  {{2004, 9, 2}, "m36"},   {{2004, 9, 1}, "m69"},
        {{2004, 6, 1}, "m912"},  {{2004, 3, 2}, "m912"},    {{2004, 3, 1}, "m1218"}, {{2003, 9, 1}, "m1824"}, {{2003, 3, 2}, "m1824"},
        {{2003, 3, 1}, "m24"},   {{1999, 1, 1}, "m24"}};
    for (const auto& [first, column] : cases) {
        execSql(d(), "DELETE FROM Inscriptions");
        ins(1, 1, first, first.addDays(3));       // the first start
        // This row makes the client a holder on the day, while the short one above normally sets
        // the duration. In the first case this start on 1 February is the earlier one, giving one
        // whole month and still m3.
        ins(1, 1, QDate(2005, 2, 1), QDate(2005, 4, 1));  // holding on 1 March
        const ScratchRows r = validTotal(RetentionPeriod::of(2005, 3, 2005, 3));
        ASSERT_EQ(r.rows.size(), 1u);
        const std::vector<int> got = classes(r, 0);
        EXPECT_EQ(got[size_t(DurationColumnClass(column))], 1) << first.toString().toStdString() << " " << column;
        EXPECT_EQ(r.value(0, "Valid").toInt(), 1);
        // The figure counts clients by their inscriptions alone, but the list needs a row in
        // Members, so a class can show 1 and list nobody.
        EXPECT_EQ(ValidTotalMembers(*data_, mar, column), std::vector<int>{}) << "no member row yet";
    }
    member(1);
    // The inscriptions of the last case, with the first start in 1999, are still in place; the new
    // member row alone makes him appear.
    EXPECT_EQ(ValidTotalMembers(*data_, mar, "m24"), std::vector<int>{1});
    EXPECT_TRUE(ValidTotalMembers(*data_, mar, "m3").empty());
}

TEST_P(RetentionDurationTest, PerTypeCountsFromEachTypesOwnFirstStartAndOnlyHoldersWithVisitsLeft) {
    type(1, "Fitness");
    type(2, QString(45, QLatin1Char('x')));  // a long name is cut to the table's 40
    for (int n : {1, 2, 3, 4}) member(n);
    ins(1, 1, QDate(2004, 1, 1), QDate(2004, 6, 30));  // once held type 1
    ins(1, 2, QDate(2005, 2, 1), QDate(2005, 12, 31));  // holds type 2 on 1 March
    ins(2, 1, QDate(2005, 1, 1), QDate(2005, 12, 31), 10, 10);  // no visits left: not in the durations
    ins(3, 1, QDate(2004, 11, 1), QDate(2005, 12, 31), QVariant(), QVariant());  // nothing done, no maximum: usable
    ins(4, 1, QDate(2005, 1, 1), QDate(2005, 12, 31), 999, QVariant());  // 999 of the 1000
    ins(5, 0, QDate(2005, 1, 1), QDate(2005, 12, 31));  // only a row without a type: no first start to count from
    const RetentionPeriod p = RetentionPeriod::of(2005, 3, 2005, 3);
    const ScratchRows total = validTotal(p);
    ASSERT_EQ(total.rows.size(), 1u);
    EXPECT_EQ(total.columns, (QStringList{"Year", "Valid", "Month", "m3", "m36", "m69", "m912", "m1218", "m1824", "m24"}));
    // Clients 1, 3 and 4 count. Client 2 has used all 10 visits, and client 5 has no typed
    // inscription.
    EXPECT_EQ(total.value(0, "Valid").toInt(), 3);
    EXPECT_EQ(classes(total, 0), (std::vector<int>{1, 1, 0, 0, 1, 0, 0}));  // 4: 2 months, 3: 4, 1: 14

    // The two tables must come out with the same rows; only the name passed in differs.
    for (const QString table : {"ValidInsMonth", "ValidMonthIns"}) {
        auto per = ComputeValidPerInscrType(*data_, p, table);
        ASSERT_TRUE(per.has_value());
        EXPECT_EQ(per->table, table);
        EXPECT_EQ(per->columns, (QStringList{"Year", "Month", "m3", "m36", "m69", "m912", "m1218", "m1824", "m24", "SubscrID", "MonthStr", "Inscription"}));
        ASSERT_EQ(per->rows.size(), 2u);
        EXPECT_EQ(per->value(0, "SubscrID").toInt(), 1);
        EXPECT_EQ(per->value(0, "Inscription").toString(), "Fitness");
        EXPECT_EQ(per->value(0, "MonthStr").toString(), "2005/ 03");
        // Client 1 appears under type 1 although that inscription ended in June 2004: his type 2
        // makes him a holder, and 1 January 2004 to 1 March 2005 is 14 months, class m1218.
        EXPECT_EQ(classes(*per, 0), (std::vector<int>{1, 1, 0, 0, 1, 0, 0}));  // 4, 3 and 1 (his type 1 since January 2004)
        EXPECT_EQ(per->value(1, "SubscrID").toInt(), 2);
        EXPECT_EQ(per->value(1, "Inscription").toString(), QString(40, QLatin1Char('x')));
        EXPECT_EQ(classes(*per, 1), (std::vector<int>{1, 0, 0, 0, 0, 0, 0}));  // 1 from his own start of type 2
    }
    // Only the two names above are accepted; another table name has to be refused with an
    // exception instead of being filled.
    EXPECT_THROW(ComputeValidPerInscrType(*data_, p, "Members"), DbError);

    // The averages take every inscription in force, visits left or not.
    auto avg = ComputeAvgTotal(*data_, p);
    ASSERT_TRUE(avg.has_value());
    // Five inscriptions are in force on 1 March, including the used-up one of client 2 and the
    // typeless one of client 5: 333 + 3 * 364 + 425 = 1850 days, over 5 that is 370.
    const double expected = double(QDate(2005, 2, 1).daysTo(QDate(2005, 12, 31)) + 3 * QDate(2005, 1, 1).daysTo(QDate(2005, 12, 31)) +
                                   QDate(2004, 11, 1).daysTo(QDate(2005, 12, 31))) / 5.0;
    EXPECT_DOUBLE_EQ(avg->value(0, "Total").toDouble(), std::round(expected * 100) / 100);
}

TEST_P(RetentionDurationTest, TheAverageLengthDividesByTheInscriptionsToTheCentAndIsZeroWithoutAny) {
    type(1, "Fit");
    member(1);
    // The length is the difference of the two dates, so the end day is not added; an inscription
    // that starts and ends on one day has length 0.
    ins(1, 1, QDate(2005, 1, 1), QDate(2006, 1, 1));   // 365 days
    ins(1, 1, QDate(2005, 2, 20), QDate(2005, 3, 22));  // 30 days
    ins(1, 1, QDate(2005, 4, 2), QDate(2005, 4, 2));    // not in force on a first day of the period
    auto r = ComputeAvgTotal(*data_, RetentionPeriod::of(2005, 3, 2005, 5));
    ASSERT_TRUE(r.has_value());
    EXPECT_EQ(r->columns, (QStringList{"Year", "Month", "Total"}));
    ASSERT_EQ(r->rows.size(), 3u);
    EXPECT_DOUBLE_EQ(r->value(0, "Total").toDouble(), 197.50);  // (365 + 30) / 2 inscriptions, not / 1 member
    // On 1 April only the year-long inscription is in force: the second ended on 22 March and the
    // third starts on 2 April.
    EXPECT_DOUBLE_EQ(r->value(1, "Total").toDouble(), 365.0);
    // Three inscriptions of 10, 10 and 11 days: 10.333... -> 10.33; of 1 and 2 days: 1.5.
    execSql(d(), "DELETE FROM Inscriptions");
    ins(1, 1, QDate(2005, 2, 25), QDate(2005, 3, 7));
    ins(1, 1, QDate(2005, 2, 25), QDate(2005, 3, 7));
    ins(1, 1, QDate(2005, 2, 25), QDate(2005, 3, 8));
    // These two last 1 and 2 days and cover 1 May but neither 1 April nor 1 June, so the months
    // around May have nothing to divide by and must show 0.
    ins(1, 1, QDate(2005, 4, 30), QDate(2005, 5, 1));
    ins(1, 1, QDate(2005, 4, 29), QDate(2005, 5, 1));
    r = ComputeAvgTotal(*data_, RetentionPeriod::of(2005, 3, 2005, 6));
    ASSERT_TRUE(r.has_value());
    EXPECT_DOUBLE_EQ(r->value(0, "Total").toDouble(), 10.33);
    EXPECT_DOUBLE_EQ(r->value(1, "Total").toDouble(), 0.0);  // April: nobody holds one on its first day
    EXPECT_DOUBLE_EQ(r->value(2, "Total").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(r->value(3, "Total").toDouble(), 0.0);
}

TEST_P(RetentionDurationTest, PerTypeSpansRunFromTheFirstStartToTheLastEndAndSkipImplausibleDates) {
    type(1, "Fit");
    type(2, "Swim");
    const QDate mar(2005, 3, 1);
    // The span is 1 January 2004 to 30 June 2005, with the nine months between the two
    // inscriptions counted in.
    ins(1, 1, QDate(2004, 1, 1), QDate(2004, 3, 31));  // two of one type with a gap: one span
    ins(1, 1, QDate(2005, 1, 1), QDate(2005, 6, 30));
    ins(1, 2, QDate(2005, 3, 2), QDate(2005, 9, 30));  // starts after the month's first day: not yet
    // Clients 2 and 3 differ by one day at the lower limit, clients 4 and 5 by one day at the
    // upper one, so an inclusive comparison on either side would change the result.
    ins(2, 1, QDate(1998, 1, 1), QDate(2005, 12, 31));  // starts on 1 January 1998: left out
    ins(3, 1, QDate(1998, 1, 2), QDate(2005, 12, 31));
    ins(4, 1, QDate(2005, 1, 1), kToday.addYears(7));  // ends seven years after today: left out
    ins(5, 1, QDate(2005, 1, 1), kToday.addYears(7).addDays(-1));
    ins(6, 2, QDate(2004, 1, 1), QDate(2005, 2, 28));  // ended before the month: no span
    ins(7, 1, QDate(2005, 1, 1), QDate(2005, 12, 31), 10, 10);  // no visits left: counts here
    for (const QString table : {"AVGInsMonth", "AVGMonthlns"}) {
        auto r = ComputeAvgPerInscrType(*data_, RetentionPeriod::of(2005, 3, 2005, 3), table, kToday);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->table, table);
        std::map<std::pair<int, int>, int> got;
        for (size_t i = 0; i < r->rows.size(); ++i) {
            got[{r->value(i, "SubscrID").toInt(), r->value(i, "ClientID").toInt()}] = int(r->value(i, "Total").toDouble());
            EXPECT_EQ(r->value(i, "MonthStr").toString(), "2005/ 03");
            // Swim has no span at all: one inscription starts a day too late and the other ended a
            // day too early, so a row with that name would be wrong.
            EXPECT_EQ(r->value(i, "Inscription").toString(), "Fit");
        }
        const std::map<std::pair<int, int>, int> expected{
            {{1, 1}, int(QDate(2004, 1, 1).daysTo(QDate(2005, 6, 30)))},
            {{1, 3}, int(QDate(1998, 1, 2).daysTo(QDate(2005, 12, 31)))},
            {{1, 5}, int(QDate(2005, 1, 1).daysTo(kToday.addYears(7).addDays(-1)))},
            {{1, 7}, int(QDate(2005, 1, 1).daysTo(QDate(2005, 12, 31)))}};
        EXPECT_EQ(got, expected);
        // Checked against the hand-made list first, plainSpans can then serve as the measure for
        // the mixed club below.
        EXPECT_EQ(got, plainSpans(mar));
    }
    // The same columns are expected in both tables, but ClientID stands before MonthStr in one and
    // last in the other.
    EXPECT_EQ(ComputeAvgPerInscrType(*data_, RetentionPeriod::of(2005, 3, 2005, 3), "AVGInsMonth", kToday)->columns,
              (QStringList{"Year", "Total", "Month", "SubscrID", "ClientID", "MonthStr", "Inscription"}));
    EXPECT_EQ(ComputeAvgPerInscrType(*data_, RetentionPeriod::of(2005, 3, 2005, 3), "AVGMonthlns", kToday)->columns,
              (QStringList{"Year", "Total", "Month", "SubscrID", "MonthStr", "Inscription", "ClientID"}));
}

TEST_P(RetentionDurationTest, EveryFigureOfAMixedClubMatchesPlainPerMonthStatements) {
    type(1, "Fit");
    type(2, "Swim");
    type(3, "Tennis");
    for (int n = 1; n <= 60; ++n) {
        // Every seventh client has no row in Members: he must be in the counts and missing from
        // the member lists.
        if (n % 7 != 0) member(n);  // some clients without a member row
        // Spreads the first starts over some three and a half years from January 2002, so that
        // long, short and future memberships meet in the period.
        const QDate start = QDate(2002, 1, 1).addDays(n * 53 % 1300);
        const int subscr = 1 + n % 3;
        // Every fifth client has 20 of 20 visits used and does not hold through this inscription.
        // The other values mix NULL and small numbers on both sides, which exercises the defaults
        // of 0 and 1000.
        const QVariant done = n % 5 == 0 ? QVariant(20) : n % 11 == 0 ? QVariant() : QVariant(n % 4);
        const QVariant max = n % 5 == 0 ? QVariant(20) : n % 3 == 0 ? QVariant() : QVariant(50);
        ins(n, subscr, start, start.addMonths(3 + n % 17), done, max);
        // The second inscription is of a different type and has visits left, so an even client who
        // used up the first can still become a holder through this one.
        if (n % 2 == 0) ins(n, 1 + (n + 1) % 3, start.addMonths(5 + n % 9), start.addMonths(20 + n % 13));
        if (n % 9 == 0) ins(n, subscr, start.addMonths(30), start.addMonths(40));
        // The typeless row begins four months before the first typed one and must not move the
        // first start. Client 39 shows the edge: his typed start is 7 February 2004, so on 1
        // January he holds only the typeless row and his first start still lies ahead.
        if (n % 13 == 0) ins(n, 0, start.addMonths(-4), start.addMonths(2));
    }
    const RetentionPeriod p = RetentionPeriod::of(2004, 1, 2005, 6);
    const ScratchRows total = validTotal(p);
    auto per = ComputeValidPerInscrType(*data_, p, "ValidMonthIns");
    auto avg = ComputeAvgTotal(*data_, p);
    auto spans = ComputeAvgPerInscrType(*data_, p, "AVGInsMonth", kToday);
    ASSERT_TRUE(per && avg && spans);
    ASSERT_EQ(total.rows.size(), size_t(p.monthCount));
    // Running positions in the two results that have several rows per month. The std::maps of the
    // plain statements are walked in key order, so the comparison also demands rows by month, then
    // type, then client.
    size_t perRow = 0, spanRow = 0;
    int holderCount = 0;
    for (int i = 1; i <= p.monthCount; ++i) {
        const QDate m = p.monthStart(i);
        const size_t row = size_t(i - 1);
        const std::vector<int> plain = plainTotal(m);
        EXPECT_EQ(classes(total, row), plain) << m.toString().toStdString();
        int valid = 0;
        for (int c : plain) valid += c;
        holderCount += valid;
        EXPECT_EQ(total.value(row, "Valid").toInt(), valid);
        EXPECT_EQ(total.value(row, "Year").toInt(), m.year());
        EXPECT_EQ(total.value(row, "Month").toInt(), m.month());
        for (const auto& [subscr, counts] : plainPerType(m)) {
            // Stops the test before a read past the last row if the result has fewer rows than the
            // plain statement.
            ASSERT_LT(perRow, per->rows.size());
            EXPECT_EQ(per->value(perRow, "Month").toInt(), m.month());
            EXPECT_EQ(per->value(perRow, "SubscrID").toInt(), subscr);
            EXPECT_EQ(classes(*per, perRow), counts) << m.toString().toStdString() << " type " << subscr;
            ++perRow;
        }
        const auto [days, count] = [&] {
            // Without an inscription in force SUM gives NULL, read as 0, and the count is 0; the
            // check below then expects 0 instead of dividing.
            QSqlQuery q = execSql(d(), "SELECT SUM(" + dl().daysBetween("StartDate", "EndDate") + "), COUNT(*) FROM Inscriptions "
                                       "WHERE StartDate <= ? AND EndDate >= ?", {m, m});
            q.next();
            return std::pair<qint64, qint64>{q.value(0).toLongLong(), q.value(1).toLongLong()};
        }();
        EXPECT_DOUBLE_EQ(avg->value(row, "Total").toDouble(), count ? std::round(double(days) * 100 / double(count)) / 100 : 0.0);
        for (const auto& [key, span] : plainSpans(m)) {
            ASSERT_LT(spanRow, spans->rows.size());
            EXPECT_EQ(spans->value(spanRow, "SubscrID").toInt(), key.first);
            EXPECT_EQ(spans->value(spanRow, "ClientID").toInt(), key.second);
            EXPECT_EQ(spans->value(spanRow, "Total").toDouble(), double(span));
            EXPECT_EQ(spans->value(spanRow, "Month").toInt(), m.month());
            ++spanRow;
        }
        // The list of each class: the members (with a row in Members) it counts.
        for (int c = 0; c < 7; ++c) {
            std::vector<int> expected;
            // Unlike plainTotal this keeps only clients with a row in Members, and it is sorted
            // because the lists are compared element by element.
            QSqlQuery q = execSql(d(), "SELECT ClientID, " + dl().monthsBetween("MIN(StartDate)", lit(m)) + " FROM Inscriptions "
                                       "WHERE ClientID > 0 AND SubscrID > 0 AND ClientID IN (SELECT Number FROM Members) AND " +
                                       holders(m) + " GROUP BY ClientID ORDER BY ClientID");
            while (q.next())
                if (DurationClass(q.value(1).toInt()) == c) expected.push_back(q.value(0).toInt());
            EXPECT_EQ(ValidTotalMembers(*data_, m, DurationColumn(c)), expected) << m.toString().toStdString() << " " << c;
        }
    }
    // The loop only proves that each expected row is there; these two checks rule out extra rows
    // at the end.
    EXPECT_EQ(perRow, per->rows.size());
    EXPECT_EQ(spanRow, spans->rows.size());
    // If nobody held anything, empty results would match empty results, so a minimum number of
    // holders is required.
    EXPECT_GT(holderCount, 100);  // the fixture shows something
}

TEST_P(RetentionDurationTest, TheAverageDisplayGroupsByTypeAndMonthInWholeDaysHalvesToEven) {
    const QSqlDatabase scratch = data_->scratch();
    for (const QString table : {"AVGInsMonth", "AVGMonthlns"}) {
        ScratchRows rows;
        rows.table = table;
        rows.columns = QStringList{"Year", "Total", "Month", "SubscrID", "ClientID", "MonthStr", "Inscription"};
        // Both averages ending in a half go down to the even number: 21 / 2 = 10.5 gives 10 and 25
        // / 2 = 12.5 gives 12, where rounding halves up would give 11 and 13. The third group is
        // 19 / 3.
        rows.rows = {{2005, 10.0, 3, 1, 1, "2005/ 03", "Fit"}, {2005, 11.0, 3, 1, 2, "2005/ 03", "Fit"},   // 10.5 -> 10
                     {2005, 12.0, 4, 1, 1, "2005/ 04", "Fit"}, {2005, 13.0, 4, 1, 2, "2005/ 04", "Fit"},   // 12.5 -> 12
                     {2005, 5.0, 3, 2, 1, "2005/ 03", "Swim"}, {2005, 6.0, 3, 2, 2, "2005/ 03", "Swim"},
                     {2005, 8.0, 3, 2, 3, "2005/ 03", "Swim"}};                                              // 6.33 -> 6
        StoreScratchRows(scratch, rows);
        const ScratchRows shown = ReadAvgPerInscrType(scratch, table);
        EXPECT_EQ(shown.columns, (QStringList{"Tot", "Month", "Year", "SubscrID", "MonthStr", "Inscription"}));
        // Seven stored rows, one per client, shrink to three: type 1 in March, type 1 in April,
        // type 2 in March. The type sorts before the month, and ClientID is gone from the columns.
        ASSERT_EQ(shown.rows.size(), 3u);
        EXPECT_EQ(shown.rows[0].at(0).toInt(), 10);
        EXPECT_EQ(shown.rows[0].at(1).toInt(), 3);
        EXPECT_EQ(shown.rows[0].at(2).toInt(), 2005);
        EXPECT_EQ(shown.rows[0].at(3).toInt(), 1);
        EXPECT_EQ(shown.rows[0].at(4).toString(), "2005/ 03");
        EXPECT_EQ(shown.rows[0].at(5).toString(), "Fit");
        EXPECT_EQ(shown.rows[1].at(0).toInt(), 12);
        EXPECT_EQ(shown.rows[1].at(1).toInt(), 4);
        EXPECT_EQ(shown.rows[2].at(0).toInt(), 6);
        EXPECT_EQ(shown.rows[2].at(5).toString(), "Swim");
    }
    // Reading is held to the same two table names as computing.
    EXPECT_THROW(ReadAvgPerInscrType(scratch, "Members"), DbError);
}

TEST_P(RetentionDurationTest, CancelMidWayReturnsNothingAndTheReadsAreAFixedFew) {
    type(1, "Fit");
    for (int n = 1; n <= 40; ++n) {
        member(n);
        ins(n, 1 + n % 2, QDate(2003, 1, 1).addDays(n * 37), QDate(2005, 1, 1).addDays(n * 17));
    }
    const RetentionPeriod p = RetentionPeriod::of(2005, 1, 2005, 12);
    // Lets the reports with 0 and 1 done pass and refuses at 2, so each computation has to give up
    // part of the way through twelve months and return an empty optional, not the rows finished so
    // far.
    const RetentionProgress stopAtTwo = [](int done, int total) { return total == 12 && done < 2; };
    EXPECT_FALSE(ComputeValidTotal(*data_, p, stopAtTwo));
    EXPECT_FALSE(ComputeValidPerInscrType(*data_, p, "ValidInsMonth", stopAtTwo));
    EXPECT_FALSE(ComputeAvgTotal(*data_, p, stopAtTwo));
    EXPECT_FALSE(ComputeAvgPerInscrType(*data_, p, "AVGMonthlns", kToday, stopAtTwo));

    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT")); });
    // Clearing first makes each number below the reads of one call alone.
    const auto reads = [&](const auto& run) {
        seen.clear();
        run();
        return seen.size();
    };
    EXPECT_EQ(reads([&] { ComputeValidTotal(*data_, p); }), 1u);
    // The figures per type take two reads and the totals one, whatever the number of months; a
    // statement for each of the twelve would show up here.
    EXPECT_EQ(reads([&] { ComputeValidPerInscrType(*data_, p, "ValidInsMonth"); }), 2u);
    EXPECT_EQ(reads([&] { ComputeAvgTotal(*data_, p); }), 1u);
    EXPECT_EQ(reads([&] { ComputeAvgPerInscrType(*data_, p, "AVGInsMonth", kToday); }), 2u);
    EXPECT_EQ(reads([&] { ValidTotalMembers(*data_, p.start, "m24"); }), 1u);
    seen.stop();
}

// Supplies the parameter the TEST_P bodies above need; without it they would not run.
VELDESK_INSTANTIATE_ENGINES(RetentionDurationTest);
