// The inscriptions and memberships of the management overview: the rows valid at each compared
// month's end, in total and per type with the type's share; inscription and membership types
// are separate lists even where their numbers meet; a fixed set of statements, none reading a
// whole table of inscriptions or memberships.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/management_overview.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

using Cells = std::array<QString, 3>;

// Columns: January 2008, January 2007, December 2007.
const QDate kEnds[3] = {QDate(2008, 1, 31), QDate(2007, 1, 31), QDate(2007, 12, 31)};

class OverviewInscriptionsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (1, 'Fitness'), (2, 'Boxing'), (3, 'Aerobics'), (4, 'Unused')");
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name) VALUES (1, 'Locker'), (3, 'Squash')");
        // January 2008: 40 valid, 10 of them Fitness. December 2007: 5 Aerobics, a Boxing one
        // and one whose type is gone. January 2007: none.
        for (int i = 0; i < 10; ++i) inscription(100 + i, 1, QDate(2008, 1, 10), QDate(2008, 12, 31));
        for (int i = 0; i < 5; ++i) inscription(200 + i, 3, QDate(2007, 11, 1), QDate(2008, 3, 31));
        for (int i = 0; i < 25; ++i) inscription(300 + i, 3, QDate(2008, 1, 1), QDate(2008, 6, 30));
        inscription(400, 2, QDate(2007, 12, 1), QDate(2007, 12, 31));
        inscription(401, 77, QDate(2007, 12, 1), QDate(2008, 1, 30));
        inscription(402, 4, QDate(2006, 1, 1), QDate(2006, 12, 31));
        inscription(403, 4, QDate(2008, 2, 1), QDate(2008, 12, 31));
        inscription(QVariant(QMetaType::fromType<int>()), 1, QDate(2008, 1, 1), QDate(2008, 12, 31));  // nobody's
        membership(500, 3, QDate(2006, 1, 1), QDate(2008, 12, 31));
        membership(501, 3, QDate(2006, 1, 1), QDate(2008, 12, 31));
        membership(502, 1, QDate(2008, 1, 1), QDate(2008, 1, 31));
        membership(503, 1, QDate(2008, 1, 31), QDate(2008, 2, 28));
        membership(504, 1, QDate(2008, 2, 1), QDate(2008, 2, 28));
    }
    void inscription(const QVariant& client, int type, const QDate& start, const QDate& end, bool restart = false) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Restart) VALUES (?, ?, ?, ?, ?)",
                {client, type, start, end, restart});
    }
    void membership(int client, int type, const QDate& start, const QDate& end) {
        execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartDate, EndDate) VALUES (?, ?, ?, ?)", {client, type, start, end});
    }
    OverviewTable build(const QDate& today = QDate(2026, 3, 5), bool all = true) {
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(2008, 1, true, all, all);
        b.today = today;
        return BuildOverInsInfo(b);
    }
    // Column k's valid rows of `table`, counted independently.
    QString valid(const char* table, int k, const QString& where = QString()) {
        return scalar(d(), QStringLiteral("SELECT COUNT(ClientID) FROM %1 WHERE StartDate <= ? AND EndDate >= ?").arg(table) + where,
                      {kEnds[k - 1], kEnds[k - 1]})
            .toString();
    }
    static OverviewRow typed(int key, const QString& name, const Cells& m, const Cells& madd) {
        OverviewRow r;
        r.keyID = key;
        r.name = name;
        r.m = m;
        r.madd = madd;
        return r;
    }
};

}  // namespace

TEST_P(OverviewInscriptionsTest, TotalsAndTypesWithTheirShares) {
    const OverviewTable t = build();
    OverviewRow inscriptions;
    inscriptions.name = GetCaption(1685);
    inscriptions.m = {"40", "0", "7"};
    OverviewRow shares;
    shares.madd = {"%", "%", "%"};
    OverviewRow memberships;
    memberships.name = GetCaption(1692);
    memberships.m = {"4", "2", "2"};
    // Aerobics and Fitness from January 2008 by name, Boxing first seen in December 2007; the
    // membership type 3 a row of its own.
    const std::vector<OverviewRow> expected = {
        inscriptions,
        shares,
        typed(3, "Aerobics", {"30", "", "5"}, {"75.0%", "", "71.4%"}),
        typed(1, "Fitness", {"10", "", ""}, {"25.0%", "", ""}),
        typed(2, "Boxing", {"", "", "1"}, {"", "", "14.3%"}),
        OverviewRow{},
        memberships,
        typed(1, "Locker", {"2", "", ""}, {"50.0%", "", ""}),
        typed(3, "Squash", {"2", "2", "2"}, {"50.0%", "100.0%", "100.0%"}),
    };
    ASSERT_EQ(t.rows.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(t.rows[i], expected[i]) << "row " << i << " " << t.rows[i].name.toStdString();
    for (int k = 1; k <= 3; ++k) {
        EXPECT_EQ(t.rows[0].m[size_t(k - 1)], valid("Inscriptions", k)) << k;
        EXPECT_EQ(t.rows[6].m[size_t(k - 1)], valid("MemberShips", k)) << k;
    }
    EXPECT_EQ(t.rows[2].m[0], valid("Inscriptions", 1, " AND SubscrID = 3"));
    EXPECT_EQ(t.rows[8].m[1], valid("MemberShips", 2, " AND MShipID = 3"));
}

TEST_P(OverviewInscriptionsTest, ARenewingInscriptionEndingThisMonthCountsOnlyInTheCurrentMonth) {
    inscription(600, 1, QDate(2007, 2, 11), QDate(2008, 1, 10), true);
    inscription(601, 1, QDate(2007, 2, 11), QDate(2008, 1, 10), false);
    EXPECT_EQ(build(QDate(2008, 1, 20)).rows[0].m, (Cells{"41", "0", "9"}));
    EXPECT_EQ(build(QDate(2008, 1, 20)).rows[3].m[0], "11");  // Fitness
    EXPECT_EQ(build(QDate(2008, 3, 5)).rows[0].m, (Cells{"40", "0", "9"}));
}

TEST_P(OverviewInscriptionsTest, OnlyTheChosenMonthAndAFixedSetOfStatements) {
    (void)GetCaption(1685);  // the texts are read once for the program
    {
        StatementRecorder seen([](const QString&) { return true; });
        const OverviewTable t = build(QDate(2026, 3, 5), false);
        EXPECT_EQ(seen.size(), 2u);
        EXPECT_EQ(t.rows[0].m, (Cells{"40", "", ""}));
        EXPECT_EQ(t.rows[1].madd, (Cells{"%", "%", "%"}));
        EXPECT_EQ(t.rows.size(), 8u);  // no Boxing
    }
    for (int i = 10; i < 40; ++i) {
        execSql(d(), "INSERT INTO InscrTypes (ID, Name) VALUES (?, ?)", {i, QStringLiteral("T%1").arg(i)});
        inscription(700 + i, i, QDate(2007, 1, 1), QDate(2008, 12, 31));
    }
    StatementRecorder seen([](const QString&) { return true; });
    (void)build();
    EXPECT_EQ(seen.size(), 2u);
}

VELDESK_INSTANTIATE_ENGINES(OverviewInscriptionsTest);

namespace {

class OverviewInscriptionsPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO InscrTypes (ID, Name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20) SELECT x, 'T' || x FROM n",
            "INSERT INTO MShipsTypes (ID, Name) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10) SELECT x, 'M' || x FROM n",
            "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Restart) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 20000) "
            "SELECT 1 + x % 3000, 1 + x % 20, date('1998-01-01', (x % 3650) || ' days'), date('1998-12-31', (x % 3650) || ' days'), x % 7 = 0 FROM n",
            "INSERT INTO MemberShips (ClientID, MShipID, StartDate, EndDate, Restart) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 10000) "
            "SELECT 1 + x % 3000, 1 + x % 10, date('1998-01-01', (x % 3650) || ' days'), date('1998-12-31', (x % 3650) || ' days'), x % 5 = 0 FROM n",
        };
    }
    // The texts, read once for the program, are no part of the theme.
    bool keep(const QString& sql) const override {
        return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && !sql.contains(QStringLiteral("FROM Captions"));
    }
};

}  // namespace

TEST_P(OverviewInscriptionsPlanTest, NoStatementReadsAWholeTableOfInscriptionsOrMemberships) {
    for (const QDate& today : {QDate(2026, 1, 1), QDate(2005, 6, 20)}) {  // also the current month with its renewals
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(2005, 6, true, true, true);
        b.today = today;
        (void)BuildOverInsInfo(b);
    }
    ASSERT_EQ(seen_->size(), 4u);
    // A search along the whole key ("rowid>?") reads every row as a scan does.
    const auto plans = seen_->plans(d(), false);
    QStringList scans = fullScans(plans, QStringLiteral("Inscriptions|MemberShips|a"));
    const QRegularExpression byKey(QStringLiteral("^SEARCH (Inscriptions|MemberShips|a) USING INTEGER PRIMARY KEY \\(rowid>"));
    for (const StatementPlan& p : plans)
        for (const QString& line : p.lines)
            if (byKey.match(line.trimmed()).hasMatch()) scans << p.sql + QStringLiteral("  ->  ") + line;
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(OverviewInscriptionsPlanTest);
