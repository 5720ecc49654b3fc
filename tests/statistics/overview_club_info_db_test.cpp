// The club information of the management overview on a small club: the members with a valid
// inscription at each compared month's end by city, age band and sex, e-mail and picture, the
// valid inscriptions by payment choice, the amount booked per visit and the members per sales
// person; a fixed set of statements whatever the club holds, none reading a whole table of
// inscriptions, visits or booked payments.
#include "core/base/money.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/management_overview.h"
#include "statistics/overview_club_info.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

using Cells = std::array<QString, 3>;

// Columns: January 2008, January 2007, December 2007.
const QDate kEnds[3] = {QDate(2008, 1, 31), QDate(2007, 1, 31), QDate(2007, 12, 31)};
const QString kLongCity = QStringLiteral("Sint-Pieters-Leeuw-Noord");  // 24 letters
const QString kLongCity2 = QStringLiteral("Sint-Pieters-Leeuw-Nood");  // the same first 20

class OverviewClubInfoTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (501, 'Zoe'), (502, 'Adam')");
        // 1: twelve on 31 January 2008, two inscriptions; 2: seventy then; 3: born after every
        // month compared, sold by nobody who is a user; 4: no birth date, only January 2007;
        // 5: an old inscription only.
        member(1, "Gent", 0, QDate(1996, 1, 31), "a@club.test", 1, 501);
        member(2, kLongCity, 1, QDate(1938, 1, 31), "b@club.test", 0, 502);
        member(3, kLongCity2, 0, QDate(2009, 5, 1), QVariant(), 1, 99);
        member(4, "Gent", 1, QVariant(), "", 0, 501);
        member(5, "Brugge", 0, QDate(1980, 1, 1), "e@club.test", 1, 502);
        inscription(1, QDate(2006, 1, 1), QDate(2008, 12, 31), 1);
        inscription(1, QDate(2007, 6, 1), QDate(2008, 6, 30), 5);
        inscription(2, QDate(2007, 1, 1), QDate(2008, 12, 31), 2);
        inscription(3, QDate(2007, 12, 1), QDate(2008, 1, 31), 3);
        inscription(4, QDate(2006, 6, 1), QDate(2007, 6, 30), 0);
        inscription(5, QDate(2005, 1, 1), QDate(2005, 12, 31), 1);
        inscription(1000001, QDate(2008, 1, 1), QDate(2008, 12, 31), 4);  // a company's
        // Booked: 150.00 in January 2008 (one payment of a Position past 20), 10.00 in January
        // 2007 without a visit, 10.00 in December 2007 over three visits.
        paid(QDate(2008, 1, 1), 100.00, 0);
        paid(QDate(2008, 1, 31), 50.00, 25);
        paid(QDate(2008, 2, 1), 999.00, 0);
        paid(QDate(2007, 1, 15), 10.00, 0);
        paid(QDate(2007, 12, 31), 10.00, 3);
        for (const QDate& day : {QDate(2008, 1, 1), QDate(2008, 1, 5), QDate(2008, 1, 31), QDate(2008, 1, 31), QDate(2007, 12, 1),
                                 QDate(2007, 12, 2), QDate(2007, 12, 31), QDate(2008, 2, 1)})
            execSql(d(), "INSERT INTO Visits (ClientID, VisitDate) VALUES (1, ?)", {day});
    }
    void member(int number, const QString& city, int sex, const QVariant& birth, const QVariant& email, int picture, int salesPerson) {
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, City, Sex, BirthDate, EMail, Picture, SalesPerson) VALUES (?, 'L', 'N', ?, ?, ?, ?, ?, ?)",
                {number, city, sex, birth.isValid() ? birth : QVariant(QMetaType::fromType<QDate>()),
                 email.isValid() ? email : QVariant(QMetaType::fromType<QString>()), picture, salesPerson});
    }
    void inscription(int client, const QDate& start, const QDate& end, int periods) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, PaymentPeriods) VALUES (?, 1, ?, ?, ?)",
                {client, start, end, periods});
    }
    void paid(const QDate& day, double amount, int position) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, \"date\", Type, PaymentMethod, AmountInclVat, AmountPaid, PaymentStatus, Position) "
                     "VALUES (0, ?, 0, 1, ?, ?, 1, ?)",
                {day, amount, amount, position});
    }
    OverviewTable build(bool previousYear = true, bool previousMonth = true) {
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(2008, 1, true, previousYear, previousMonth);
        b.today = QDate(2026, 3, 5);
        return BuildOverClubInfo(b);
    }
    // The row named `name` from row `from` on.
    static const OverviewRow* row(const OverviewTable& t, const QString& name, size_t from = 0) {
        for (size_t i = from; i < t.rows.size(); ++i)
            if (t.rows[i].name == name) return &t.rows[i];
        return nullptr;
    }
    static size_t indexOf(const OverviewTable& t, const QString& name) {
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (t.rows[i].name == name) return i;
        return t.rows.size();
    }
    // Column k's figure of an independent count of valid inscriptions.
    qint64 validInscriptions(int k, const QString& where = QString()) {
        return scalar(d(), "SELECT COUNT(*) FROM Inscriptions WHERE StartDate <= ? AND EndDate >= ?" + where, {kEnds[k - 1], kEnds[k - 1]})
            .toLongLong();
    }
};

}  // namespace

TEST_P(OverviewClubInfoTest, TheRowsInTheirOrderWithEveryFigure) {
    const OverviewTable t = build();
    const auto cells = [&](const QString& name, size_t from = 0) {
        const OverviewRow* r = row(t, name, from);
        return r ? r->m : Cells{"missing", "missing", "missing"};
    };
    // The cities: each a row of its whole name, in the order of the first column by name.
    ASSERT_GE(t.rows.size(), 5u);
    EXPECT_EQ(t.rows[0].name, GetCaption(1680));
    EXPECT_EQ(t.rows[0].strkey, ".");
    EXPECT_EQ(t.rows[1].name, "Gent");
    EXPECT_EQ(t.rows[1].m, (Cells{"1", "2", "1"}));
    EXPECT_EQ(t.rows[2].name, kLongCity2);
    EXPECT_EQ(t.rows[2].m, (Cells{"1", "", "1"}));
    EXPECT_EQ(t.rows[3].name, kLongCity);
    EXPECT_EQ(t.rows[3].strkey, kLongCity);
    EXPECT_EQ(t.rows[3].m, (Cells{"1", "1", "1"}));
    EXPECT_EQ(t.rows[4], OverviewRow{});
    EXPECT_EQ(t.rows[5].name, GetCaption(1681));

    // Age and sex: member 1 is twelve on 31 January 2008 and eleven before; member 2 is seventy
    // then and sixty-nine before; member 3, born later, is in the first band and not in the
    // average; member 4 has no birth date.
    const QString male = GetCaption(10) + ' ', female = GetCaption(11) + ' ';
    struct Band {
        QString name;
        Cells cells;
    } bands[] = {
        {male + "< 12", {"1", "1", "2"}},          {male + ">= 12  < 16", {"1", "0", "0"}}, {male + ">= 16  < 18", {"0", "0", "0"}},
        {male + ">=70", {"0", "0", "0"}},          {female + "< 12", {"0", "0", "0"}},      {female + ">= 60  < 70", {"0", "1", "1"}},
        {female + ">=70", {"1", "0", "0"}},        {female + ">= 30  < 40", {"0", "0", "0"}},
    };
    for (const Band& b : bands) EXPECT_EQ(cells(b.name), b.cells) << b.name.toStdString();
    EXPECT_EQ(indexOf(t, female + "< 12"), indexOf(t, male + ">=70") + 2);
    EXPECT_EQ(cells(GetCaption(1682)), (Cells{"41", "40", "40"}));  // (12 + 70) / 2, (11 + 69) / 2
    EXPECT_EQ(cells(GetCaption(1683)), (Cells{"2", "2", "2"}));
    EXPECT_EQ(cells(GetCaption(1684)), (Cells{"2", "1", "2"}));

    // Inscriptions, not members: member 1's two count twice, the company's counts, choice 5 in
    // no period row.
    const size_t periods = indexOf(t, GetCaption(1685));
    ASSERT_LT(periods + 3, t.rows.size());
    EXPECT_EQ(t.rows[periods - 1], OverviewRow{});
    EXPECT_EQ(t.rows[periods].m, (Cells{"5", "3", "4"}));
    EXPECT_EQ(t.rows[periods].m, (Cells{QString::number(validInscriptions(1)), QString::number(validInscriptions(2)),
                                        QString::number(validInscriptions(3))}));
    EXPECT_EQ(t.rows[periods + 1].name, GetCaption(1686));
    EXPECT_EQ(t.rows[periods + 1].m, (Cells{"2", "2", "1"}));
    EXPECT_EQ(t.rows[periods + 1].m[0], QString::number(validInscriptions(1, " AND PaymentPeriods IN (0, 1, 4)")));
    EXPECT_EQ(t.rows[periods + 2].name, GetCaption(1687));
    EXPECT_EQ(t.rows[periods + 2].m, (Cells{"1", "1", "1"}));
    EXPECT_EQ(t.rows[periods + 3].name, GetCaption(1688));
    EXPECT_EQ(t.rows[periods + 3].m, (Cells{"1", "0", "1"}));

    // Per visit: every payment of the month counts; a month without visits has no figure.
    const size_t perVisit = indexOf(t, GetCaption(1689));
    ASSERT_LT(perVisit + 4, t.rows.size());
    EXPECT_EQ(t.rows[perVisit - 1], OverviewRow{});
    const Money january = Money::fromVariant(scalar(d(), "SELECT SUM(AmountPaid) FROM BookedPayments WHERE \"date\" >= ? AND \"date\" <= ?",
                                                    {QDate(2008, 1, 1), QDate(2008, 1, 31)}));
    const qint64 januaryVisits =
        scalar(d(), "SELECT COUNT(*) FROM Visits WHERE VisitDate >= ? AND VisitDate <= ?", {QDate(2008, 1, 1), QDate(2008, 1, 31)}).toLongLong();
    ASSERT_EQ(januaryVisits, 4);
    EXPECT_EQ(t.rows[perVisit].m[0], FormatMoney(january.toDouble() / double(januaryVisits)));
    EXPECT_EQ(t.rows[perVisit].m, (Cells{FormatMoney(Money::fromDouble(37.50)), "", FormatMoney(Money::fromDouble(3.33))}));
    EXPECT_EQ(t.rows[perVisit + 1], OverviewRow{});
    EXPECT_EQ(t.rows[perVisit + 2], OverviewRow{});

    // Sales persons by name; member 3's is no user and member 4 counts for Zoe in January 2007.
    const size_t sales = perVisit + 3;
    ASSERT_EQ(t.rows.size(), sales + 3);
    EXPECT_EQ(t.rows[sales].name, GetCaption(1690));
    EXPECT_EQ(t.rows[sales].strkey, ".");
    EXPECT_EQ(t.rows[sales + 1].name, "Adam");
    EXPECT_EQ(t.rows[sales + 1].keyID, 502);
    EXPECT_EQ(t.rows[sales + 1].m, (Cells{"1", "1", "1"}));
    EXPECT_EQ(t.rows[sales + 2].name, "Zoe");
    EXPECT_EQ(t.rows[sales + 2].keyID, 501);
    EXPECT_EQ(t.rows[sales + 2].m, (Cells{"1", "2", "1"}));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(DISTINCT m.Number) FROM Members m JOIN Inscriptions i ON i.ClientID = m.Number "
                          "WHERE m.SalesPerson = 501 AND i.StartDate <= ? AND i.EndDate >= ?",
                     {kEnds[1], kEnds[1]})
                  .toInt(),
              2);
}

TEST_P(OverviewClubInfoTest, UnusedColumnsStayEmptyAndAMonthWithoutBirthDatesAveragesZero) {
    execSql(d(), "UPDATE Members SET BirthDate = NULL");
    const OverviewTable t = build(false, false);
    const OverviewRow* average = row(t, GetCaption(1682));
    ASSERT_NE(average, nullptr);
    EXPECT_EQ(average->m, (Cells{"0", "", ""}));
    const OverviewRow* young = row(t, GetCaption(10) + " < 12");
    ASSERT_NE(young, nullptr);
    EXPECT_EQ(young->m, (Cells{"0", "", ""}));
    EXPECT_EQ(row(t, "Gent")->m, (Cells{"1", "", ""}));
    EXPECT_EQ(row(t, GetCaption(1685))->m, (Cells{"5", "", ""}));
}

TEST_P(OverviewClubInfoTest, AFixedSetOfStatementsWhateverTheClubHolds) {
    (void)GetCaption(73);  // the texts are read once for the program
    const auto statements = [&](bool allColumns) {
        StatementRecorder seen([](const QString&) { return true; });
        (void)build(allColumns, allColumns);
        return seen.size();
    };
    EXPECT_EQ(statements(true), 3u);  // the valid inscriptions, the booked sums, the visits
    EXPECT_EQ(statements(false), 3u);
    for (int n = 10; n < 60; ++n) {
        member(n, QStringLiteral("City %1").arg(n), n % 2, QDate(1950 + n, 3, 1), "x@club.test", n % 2, 501 + n % 2);
        inscription(n, QDate(2007, 1, 1), QDate(2008, 12, 31), n % 6);
        execSql(d(), "INSERT INTO Users (Number, Name) VALUES (?, ?)", {600 + n, QStringLiteral("U%1").arg(n)});
        execSql(d(), "UPDATE Members SET SalesPerson = ? WHERE Number = ?", {600 + n, n});
    }
    EXPECT_EQ(statements(true), 3u);
}

VELDESK_INSTANTIATE_ENGINES(OverviewClubInfoTest);

namespace {

// Ten years of a club: the reads of the theme go along the date indexes.
class OverviewClubInfoPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Users (Number, Name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20) SELECT x, 'U' || x FROM n",
            "INSERT INTO Members (Number, Lastname, Name, City, Sex, BirthDate, SalesPerson) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
            "SELECT x, 'L' || x, 'N', 'C' || (x % 40), x % 2, date('1950-01-01', (x * 7) || ' days'), x % 25 FROM n",
            "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, PaymentPeriods) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
            "SELECT 1 + x % 3000, 1 + x % 10, date('1998-01-01', (x % 3650) || ' days'), date('1998-12-31', (x % 3650) || ' days'), x % 5 FROM n",
            "INSERT INTO Visits (ClientID, VisitDate) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) "
            "SELECT 1 + x % 3000, date('1998-01-01', (x % 3650) || ' days') FROM n",
            "INSERT INTO BookedPayments (PersNo, \"date\", Type, PaymentMethod, AmountPaid, Position) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
            "SELECT 1 + x % 3000, date('1998-01-01', (x % 3650) || ' days'), x % 4, 1, 10, x % 21 FROM n",
        };
    }
    // The texts, read once for the program, are no part of the theme.
    bool keep(const QString& sql) const override {
        return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && !sql.contains(QStringLiteral("FROM Captions"));
    }
};

}  // namespace

TEST_P(OverviewClubInfoPlanTest, NoStatementReadsAWholeTableOfInscriptionsVisitsOrPayments) {
    for (const QDate& today : {QDate(2026, 1, 1), QDate(2005, 6, 20)}) {  // also the current month with its renewals
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(2005, 6, true, true, true);
        b.today = today;
        (void)BuildOverClubInfo(b);
    }
    ASSERT_EQ(seen_->size(), 6u);
    // A search along the whole key ("rowid>?") reads every row as a scan does.
    const auto plans = seen_->plans(d(), false);
    QStringList scans = fullScans(plans, QStringLiteral("Inscriptions|Visits|BookedPayments|i"));
    const QRegularExpression byKey(QStringLiteral("^SEARCH (Inscriptions|Visits|BookedPayments|i) USING INTEGER PRIMARY KEY \\(rowid>"));
    for (const StatementPlan& p : plans)
        for (const QString& line : p.lines)
            if (byKey.match(line.trimmed()).hasMatch()) scans << p.sql + QStringLiteral("  ->  ") + line;
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(OverviewClubInfoPlanTest);
