// The cohorts of the retention window: who joins a month, the shares still holding an inscription
// later (each figure against the plain per-cohort statements), the inscriptions that ran out
// without a follow-up, the member lists behind a cell, Cancel, and the fixed number of reads.
#include "statistics/retention_cohorts.h"

#include "core/db/sql.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <array>
#include <tuple>

using namespace vd;
using namespace vd::test;

namespace {

// The fixture has two halves: helpers that insert single rows, and plain statements that work out
// one cohort at a time, against which the tests hold the figures computed for a whole period. The
// helpers have to be public because the fills reach them through a RetentionCohortsTest reference
// from inside a derived test class, where protected access would not compile.
class RetentionCohortsTest : public DataTest {
public:  // the case table's fills call them
    void member(int number) { execSql(d(), "INSERT INTO Members (Number, LastName) VALUES (?, ?)", {number, QStringLiteral("M%1").arg(number)}); }
    void type(int id) { execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (?, ?)", {id, QStringLiteral("T%1").arg(id)}); }
    // Arguments left out go in as NULL, not as zero: visits done, the maximum and, for an invalid
    // QDate, the last visit. The case about the missing maximum depends on that difference.
    void ins(int client, const QDate& start, const QDate& end, int subscr = 1, bool restart = false, const QVariant& done = {},
             const QVariant& max = {}, const QDate& lastVisit = {}) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Restart, VisitsDone, MaxVisits, LastVisit) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {client, subscr, start, end, restart, done, max, lastVisit.isValid() ? QVariant(lastVisit) : QVariant()});
    }
    // Lets several cases share one database within a test. Types and members go too, so the caller
    // has to insert those again before it adds inscriptions.
    void clear() {
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM InscrTypes");
        execSql(d(), "DELETE FROM Members");
    }

    // The plain statements: a cohort's size and how many of it hold an inscription on a day.
    static QString cohortCondition() {
        // The minimum runs over all inscriptions of a client, so a start in the month counts only
        // if it is the client's first. The two placeholders take the first and last day of the
        // month; callers append this text at the end of their statement, so these two values must
        // come last in the bind list.
        return QStringLiteral("number IN (SELECT ClientID FROM Inscriptions GROUP BY ClientID "
                              "HAVING MIN(StartDate) >= ? AND MIN(StartDate) <= ?)");
    }
    qint64 cohortSize(const QDate& month) {
        // The month has to be given as its first day: 1 February 2005 plus a month minus a day is
        // 28 February, the last start that still joins.
        return scalar(d(), "SELECT COUNT(*) FROM Members WHERE number > 0 AND " + cohortCondition(),
                      {month, month.addMonths(1).addDays(-1)}).toLongLong();
    }
    qint64 holding(const QDate& month, const QDate& day) {
        // Both ends count as held, so an inscription ending on the day itself is included. The
        // outer count runs over Members, which keeps a member with two inscriptions on that day
        // from counting twice. The day is bound twice, ahead of the cohort's two dates.
        return scalar(d(), "SELECT COUNT(*) FROM Members WHERE number IN (SELECT ClientID FROM Inscriptions WHERE ? >= StartDate "
                           "AND ? <= EndDate AND ClientID = Number) AND number > 0 AND " + cohortCondition(),
                      {day, day, month, month.addMonths(1).addDays(-1)}).toLongLong();
    }
    // The counts come from SQL but the rounding from WholePercent, so a comparison with this
    // checks the counts; the literal numbers in the test on halves pin the rounding. An empty
    // cohort asks for 0 of 0.
    int share(const QDate& month, const QDate& day) { return WholePercent(holding(month, day), cohortSize(month)); }

    ScratchRows retMemb(const RetentionPeriod& p, const QDate& today) {
        // A missing result fails the expectation but still hands back an empty table, so callers
        // see zero rows instead of reading an empty optional.
        auto rows = ComputeRetMemb(*data_, p, today);
        EXPECT_TRUE(rows.has_value());
        return rows.value_or(ScratchRows{});
    }
};

// A fixed day, passed in as today, keeps the Now figures independent of the clock.
const QDate kToday(2006, 6, 15);

}  // namespace

TEST_P(RetentionCohortsTest, AFirstStartOnAMonthsLastDayJoinsThatMonthOnlyMembersCountAndAnEarlierStartIsNeverNew) {
    type(1);
    // Member 5 never gets an inscription, so he has no first start and belongs to no cohort.
    for (int n : {1, 2, 3, 4, 5}) member(n);
    // This one does have a row in Members, so only the check for a positive number can keep him
    // out. Client 9 below is the opposite: a positive number without a row.
    member(-7);
    ins(1, QDate(2005, 2, 28), QDate(2005, 3, 10));  // last day of February: February's
    ins(2, QDate(2005, 3, 1), QDate(2005, 3, 10));   // first day of March: March's
    ins(3, QDate(2004, 1, 1), QDate(2004, 2, 1));    // joined long before; the March one is a return
    ins(3, QDate(2005, 3, 5), QDate(2005, 4, 10));
    ins(4, QDate(2005, 3, 31), QDate(2005, 3, 31));  // last day of March
    ins(-7, QDate(2005, 3, 2), QDate(2005, 3, 9));   // not a member number
    ins(9, QDate(2005, 3, 2), QDate(2005, 3, 9));    // no member row
    const ScratchRows r = retMemb(RetentionPeriod::of(2005, 2, 2005, 4), kToday);
    ASSERT_EQ(r.rows.size(), 3u);
    // February has member 1, March has members 2 and 4. Member 3 is missing from March because his
    // first start is 1 January 2004.
    EXPECT_EQ(r.value(0, "New").toInt(), 1);
    EXPECT_EQ(r.value(1, "New").toInt(), 2);
    EXPECT_EQ(r.value(2, "New").toInt(), 0);  // an empty cohort still gets its row, all zero
    for (int row = 0; row < 3; ++row) {
        EXPECT_EQ(r.value(size_t(row), "Month").toInt(), 2 + row);
        EXPECT_EQ(r.value(size_t(row), "Year").toInt(), 2005);
    }
    for (const char* c : {"m3", "m6", "m9", "m12", "m18", "m24", "m36", "Now"}) EXPECT_EQ(r.value(2, c).toInt(), 0) << c;
    EXPECT_EQ(r.columns, (QStringList{"Year", "Month", "New", "m3", "m6", "m9", "m12", "m18", "m24", "m36", "Now", "NewInvalid"}));
}

TEST_P(RetentionCohortsTest, SharesRoundHalvesToEven) {
    // A cohort of eight in January 2005: one holds on 1 April (12.5 % -> 12), three on 1 July
    // (37.5 % -> 38), five on 1 October (62.5 % -> 62), nobody a year on, all of them today.
    type(1);
    // With eight members each is worth 12.5 %, so an odd count lands exactly on a half. Halves up
    // would give 13, 38 and 63, halves down 12, 37 and 62; only rounding to the even neighbour
    // gives 12, 38 and 62.
    for (int n = 1; n <= 8; ++n) {
        member(n);
        ins(n, QDate(2005, 1, n), QDate(2005, 1, 31));
        if (n == 1) ins(n, QDate(2005, 3, 1), QDate(2005, 4, 30));
        if (n >= 2 && n <= 4) ins(n, QDate(2005, 6, 15), QDate(2005, 7, 31));
        // Member 4 is in this group and in the one before: 2 to 4 hold in July, 4 to 8 in October.
        if (n >= 4) ins(n, QDate(2005, 9, 15), QDate(2005, 10, 31));
        ins(n, QDate(2006, 6, 1), QDate(2006, 6, 30));  // back today: a later return keeps the cohort of the first
    }
    const ScratchRows r = retMemb(RetentionPeriod::of(2005, 1, 2005, 1), kToday);
    ASSERT_EQ(r.rows.size(), 1u);
    EXPECT_EQ(r.value(0, "New").toInt(), 8);
    EXPECT_EQ(r.value(0, "m3").toInt(), 12);
    EXPECT_EQ(r.value(0, "m6").toInt(), 38);
    EXPECT_EQ(r.value(0, "m9").toInt(), 62);
    EXPECT_EQ(r.value(0, "m12").toInt(), 0);
    EXPECT_EQ(r.value(0, "Now").toInt(), 100);
}

TEST_P(RetentionCohortsTest, EveryFigureOfBothPagesMatchesThePlainPerCohortStatements) {
    // Members joining over four years, with gaps, returns and overlapping inscriptions.
    type(1);
    type(2);
    int number = 0;
    for (int y = 2002; y <= 2005; ++y) {
        // The step depends on the year: two months in 2002 and 2005, three in 2003, one in 2004.
        // That leaves empty cohorts between filled ones, among them August 2005, the last month of
        // the period checked.
        for (int mo = 1; mo <= 12; mo += (y % 3) + 1) {
            for (int j = 0; j < 1 + (mo + y) % 3; ++j) {
                ++number;
                member(number);
                // The starts fall on days 1, 8, 15 and 22, so some members join on the very first
                // day of a month.
                const QDate start(y, mo, 1 + (number * 7) % 28);
                const int months = 2 + (number * 5) % 20;
                ins(number, start, start.addMonths(months).addDays(-1), 1 + number % 2);
                // A return after a gap of four months; the member must stay in the cohort of his
                // first start.
                if (number % 3 == 0) ins(number, start.addMonths(months + 4), start.addMonths(months + 16), 2);
                if (number % 4 == 0) ins(number, start.addMonths(1), start.addMonths(months + 30), 1);
                // ending on the first of a month, the day a figure looks at
                if (number % 5 == 0) ins(number, start.addMonths(2), QDate(start.year(), start.month(), 1).addMonths(3 + number % 34), 2);
            }
        }
    }
    const RetentionPeriod p = RetentionPeriod::of(2004, 7, 2005, 8);
    const ScratchRows r = retMemb(p, kToday);
    const std::array<int, 7> ks{3, 6, 9, 12, 18, 24, 36};
    ASSERT_EQ(r.rows.size(), size_t(p.monthCount));
    for (int i = 1; i <= p.monthCount; ++i) {
        const QDate m = p.monthStart(i);
        const size_t row = size_t(i - 1);
        EXPECT_EQ(r.value(row, "New").toLongLong(), cohortSize(m)) << m.toString().toStdString();
        // This page looks forward: the row is the joining month, and the figure is taken k months
        // later even if that is after kToday. For July 2004, m24 is 1 July 2006, judged by the
        // stored end dates.
        for (int k : ks) EXPECT_EQ(r.value(row, QStringLiteral("m%1").arg(k)).toInt(), share(m, m.addMonths(k))) << m.toString().toStdString() << " " << k;
        EXPECT_EQ(r.value(row, "Now").toInt(), share(m, kToday)) << m.toString().toStdString();
    }
    auto back = ComputeRetention(*data_, p);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->columns, (QStringList{"Year", "Month", "m3", "m6", "m9", "m12", "m18", "m24", "m36"}));
    ASSERT_EQ(back->rows.size(), size_t(p.monthCount));
    int nonZero = 0;
    for (int i = 1; i <= p.monthCount; ++i) {
        const QDate m = p.monthStart(i);
        EXPECT_EQ(back->value(size_t(i - 1), "Year").toInt(), m.year());
        EXPECT_EQ(back->value(size_t(i - 1), "Month").toInt(), m.month());
        for (int k : ks) {
            // This page looks back: the row is the day looked at, and the cohort joined k months
            // before. In the row of June 2005, m3 is the cohort of March 2005 on 1 June 2005.
            const int expected = share(m.addMonths(-k), m);
            nonZero += expected != 0;
            EXPECT_EQ(back->value(size_t(i - 1), QStringLiteral("m%1").arg(k)).toInt(), expected) << m.toString().toStdString() << " " << k;
        }
    }
    EXPECT_GT(nonZero, 20);  // the fixture shows something
}

TEST_P(RetentionCohortsTest, NewInvalidCountsInscriptionsThatRanOutWithoutALaterOne) {
    struct Case {
        const char* what;
        std::function<void(RetentionCohortsTest&)> fill;
        std::vector<int> expected;  // March, April, May, June
    };
    const std::vector<Case> cases{
        {"two of one member on different days: the later one", [](RetentionCohortsTest& t) {
             // The end on 20 March follows the one on 10 March, so only the later inscription is
             // left without a successor.
             t.ins(1, QDate(2005, 1, 1), QDate(2005, 3, 10));
             t.ins(1, QDate(2005, 2, 1), QDate(2005, 3, 20));
         }, {1, 0, 0, 0}},
        {"two of one member on one day, nothing later: both", [](RetentionCohortsTest& t) {
             // Equal end dates do not count as a follow-up for each other, and the figure counts
             // inscriptions rather than members, hence 2.
             t.ins(1, QDate(2005, 1, 1), QDate(2005, 3, 10));
             t.ins(1, QDate(2005, 2, 1), QDate(2005, 3, 10));
         }, {2, 0, 0, 0}},
        {"followed by one ending later: none", [](RetentionCohortsTest& t) {
             t.ins(1, QDate(2005, 1, 1), QDate(2005, 3, 10));
             t.ins(1, QDate(2005, 3, 11), QDate(2005, 9, 10));
         }, {0, 0, 0, 0}},
        {"another member's later end does not matter", [](RetentionCohortsTest& t) {
             t.ins(1, QDate(2005, 1, 1), QDate(2005, 3, 10));
             t.ins(2, QDate(2005, 1, 1), QDate(2005, 9, 10));
         }, {1, 0, 0, 0}},
        {"renewing itself: never", [](RetentionCohortsTest& t) { t.ins(1, QDate(2005, 1, 1), QDate(2005, 3, 10), 1, true); }, {0, 0, 0, 0}},
        {"no such type: never", [](RetentionCohortsTest& t) { t.ins(1, QDate(2005, 1, 1), QDate(2005, 3, 10), 99); }, {0, 0, 0, 0}},
        {"used up in March, ending in May: both months", [](RetentionCohortsTest& t) {
             // All 10 visits are used, the last on 31 March, which counts in March; the end date
             // counts the same inscription again in May.
             t.ins(1, QDate(2005, 1, 1), QDate(2005, 5, 31), 1, false, 10, 10, QDate(2005, 3, 31));
         }, {1, 0, 1, 0}},
        {"no maximum counts as 1000 visits", [](RetentionCohortsTest& t) {
             // Client 1 has one visit left of the 1000 and counts only when his inscription ends
             // in June. Client 2 used up his in April and counts there and again in June, which
             // makes 0, 1, 0, 2.
             t.ins(1, QDate(2005, 1, 1), QDate(2005, 6, 1), 1, false, 999, QVariant(), QDate(2005, 4, 2));
             t.ins(2, QDate(2005, 1, 1), QDate(2005, 6, 1), 1, false, 1000, QVariant(), QDate(2005, 4, 2));
         }, {0, 1, 0, 2}},
        {"a client without a member row still counts", [](RetentionCohortsTest& t) { t.ins(1000005, QDate(2005, 1, 1), QDate(2005, 4, 30)); },
         {0, 1, 0, 0}},
    };
    for (const Case& c : cases) {
        // Each case starts from an empty database with type 1 as the only type, which is what
        // makes type 99 unknown.
        clear();
        type(1);
        member(1);
        member(2);
        c.fill(*this);
        const ScratchRows r = retMemb(RetentionPeriod::of(2005, 3, 2005, 6), kToday);
        std::vector<int> got;
        for (size_t i = 0; i < r.rows.size(); ++i) got.push_back(r.value(i, "NewInvalid").toInt());
        EXPECT_EQ(got, c.expected) << c.what;
    }
}

TEST_P(RetentionCohortsTest, MemberListsOfACohortCell) {
    type(1);
    for (int n : {1, 2, 3, 4, 5}) member(n);
    // The cohort of March 2005: 1, 2, 3, 5. 1 holds on 1 June and today, 2 on 1 June only, 3 on
    // neither, 5 ran out in March itself. 4 joined in February.
    ins(3, QDate(2005, 3, 3), QDate(2005, 3, 30));
    ins(1, QDate(2005, 3, 1), QDate(2006, 12, 31));
    ins(2, QDate(2005, 3, 31), QDate(2005, 7, 1));
    ins(5, QDate(2005, 3, 1), QDate(2005, 3, 1));
    ins(5, QDate(2005, 3, 1), QDate(2005, 3, 1));  // twice: listed once
    ins(4, QDate(2005, 2, 1), QDate(2006, 12, 31));
    using V = std::vector<int>;
    // Member 3 was inserted first, yet 1 leads the list: the order expected is by member number,
    // not by insertion.
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "New", CohortList::All, kToday), (V{1, 2, 3, 5}));
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "m3", CohortList::All, kToday), (V{1, 2, 3, 5}));
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "m3", CohortList::Continuing, kToday), (V{1, 2}));
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "m3", CohortList::Stopped, kToday), (V{3, 5}));
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "Now", CohortList::Continuing, kToday), (V{1}));
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "Now", CohortList::Stopped, kToday), (V{2, 3, 5}));
    // The expected split matches who holds on 1 March: 1 and 5 do, while 3 starts on the 3rd and 2
    // on the 31st.
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "NewInvalid", CohortList::Continuing, kToday), (V{1, 5}));
    EXPECT_EQ(RetMembMembers(*data_, 2005, 3, "NewInvalid", CohortList::Stopped, kToday), (V{2, 3}));
    // New has no stopped side: the list is empty although 3 and 5 ran out within March.
    EXPECT_TRUE(RetMembMembers(*data_, 2005, 3, "New", CohortList::Stopped, kToday).empty());
    EXPECT_TRUE(RetMembMembers(*data_, 2005, 4, "m3", CohortList::All, kToday).empty());
    // Looking back from June 2005 three months: the cohort of March, holding on 1 June.
    EXPECT_EQ(RetentionMembers(*data_, 2005, 6, "m3", CohortList::All), (V{1, 2, 3, 5}));
    EXPECT_EQ(RetentionMembers(*data_, 2005, 6, "m3", CohortList::Continuing), (V{1, 2}));
    EXPECT_EQ(RetentionMembers(*data_, 2005, 6, "m3", CohortList::Stopped), (V{3, 5}));
    // August less six months is February, whose only new member is 4, still holding on 1 August.
    EXPECT_EQ(RetentionMembers(*data_, 2005, 8, "m6", CohortList::Continuing), (V{4}));
    // Year is a column of the page but not a cohort figure; asking for it gives an empty list, not
    // an error.
    EXPECT_TRUE(RetentionMembers(*data_, 2005, 6, "Year", CohortList::All).empty());
}

TEST_P(RetentionCohortsTest, CancelMidWayReturnsNothingAndTheReadsAreAFixedFew) {
    type(1);
    for (int n = 1; n <= 30; ++n) {
        member(n);
        ins(n, QDate(2004, 1 + n % 12, 1 + n % 27), QDate(2006, 1, 1).addDays(n * 11));
    }
    const RetentionPeriod p = RetentionPeriod::of(2005, 1, 2005, 12);
    int calls = 0;
    // Returning false asks the computation to stop. The first report comes with 0 done, so
    // refusing at 3 takes four calls; the total is the number of months in the period.
    const RetentionProgress stopAtThree = [&](int done, int total) {
        EXPECT_EQ(total, 12);
        ++calls;
        return done < 3;
    };
    EXPECT_FALSE(ComputeRetMemb(*data_, p, kToday, stopAtThree).has_value());
    EXPECT_EQ(calls, 4);  // 0, 1, 2, 3
    calls = 0;
    EXPECT_FALSE(ComputeRetention(*data_, p, stopAtThree).has_value());
    EXPECT_EQ(calls, 4);

    // Only statements beginning with SELECT are recorded. The fixture's own plain statements must
    // not run while this records, as they would be counted too.
    StatementRecorder seen([](const QString& sql) { return sql.startsWith(QStringLiteral("SELECT")); });
    ASSERT_TRUE(ComputeRetMemb(*data_, p, kToday).has_value());
    // Two reads serve all twelve months; a statement per month or per figure would raise this
    // number.
    EXPECT_EQ(seen.size(), 2u);
    seen.clear();
    ASSERT_TRUE(ComputeRetention(*data_, p).has_value());
    EXPECT_EQ(seen.size(), 1u);
    seen.clear();
    RetMembMembers(*data_, 2005, 3, "m6", CohortList::Stopped, kToday);
    EXPECT_EQ(seen.size(), 1u);
    seen.stop();
}

// GoogleTest runs TEST_P bodies only through an instantiation, so without this line none of the
// tests above would run.
VELDESK_INSTANTIATE_ENGINES(RetentionCohortsTest);
