// The members theme of the management overview: its rows in order, every figure against a plain
// statement per month over a mixed club, the cases that decide who counts as valid, new or lost,
// and the reads it makes (a fixed few, none along a whole inscriptions table).
#include "statistics/management_overview.h"

#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <functional>
#include <memory>

using namespace vd;
using namespace vd::test;

namespace {

QString cap(int n) { return GetCaption(n); }
QString week(int w) { return cap(1652) + QLatin1Char(' ') + QString::number(w); }

class OverviewMembersTest : public DataTest {
public:  // the case table's fills call them
    void member(int number, const QDate& created) {
        execSql(d(), "INSERT INTO Members (Number, LastName, CreationDate) VALUES (?, ?, ?)", {number, QStringLiteral("M%1").arg(number), created});
    }
    void ins(int client, const QDate& start, const QDate& end, bool restart = false, const QVariant& done = {}, const QVariant& max = {},
             const QDate& lastVisit = {}) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Restart, VisitsDone, MaxVisits, LastVisit) "
                     "VALUES (?, 1, ?, ?, ?, ?, ?, ?)",
                {client, start, end, restart, done, max, lastVisit.isValid() ? QVariant(lastVisit) : QVariant()});
    }
    void stop(int client, const QDate& from, const QDate& until) {
        execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil) VALUES (?, ?, ?)",
                {client, from, until.isValid() ? QVariant(until) : QVariant()});
    }
    void clear() {
        execSql(d(), "DELETE FROM Inscriptions");
        execSql(d(), "DELETE FROM StopPeriods");
        execSql(d(), "DELETE FROM Members");
    }
    OverviewBuild build(int year, int month, const QDate& today, bool chosen = true, bool prevYear = true, bool prevMonth = true) {
        OverviewBuild b;
        b.db = d();
        b.months = MakeOverviewMonths(year, month, chosen, prevYear, prevMonth);
        b.today = today;
        return b;
    }
    static size_t at(const OverviewTable& t, int caption, int offset = 0) {
        for (size_t i = 0; i < t.rows.size(); ++i)
            if (t.rows[i].name == cap(caption)) return i + size_t(offset);
        ADD_FAILURE() << "no row " << caption;
        return 0;
    }
    static QString cell(const OverviewTable& t, int caption, int column, int offset = 0) {
        return t.rows.at(at(t, caption, offset)).m[size_t(column - 1)];
    }
    qint64 count(const QString& sql, const QVariantList& params) { return scalar(d(), sql, params).toLongLong(); }
};

// The names of the rows in the theme's order; a blank row as "".
QStringList names(const OverviewTable& t) {
    QStringList out;
    for (const OverviewRow& r : t.rows) out << r.name;
    return out;
}

}  // namespace

TEST_P(OverviewMembersTest, RowsStandInTheirOrderWithAWeekRowPerWeekOfAnyMonth) {
    // January 2008 has five weeks, January 2007 five, December 2007 six; the renewal months
    // (February 2008, February 2007, January 2008) five.
    const OverviewTable t = [&] {
        OverviewBuild b = build(2008, 1, QDate(2010, 5, 5));
        return BuildOverMembers(b);
    }();
    QStringList expected{cap(1646), cap(1647), "", cap(1648), cap(1647), "", cap(1649), cap(1647), cap(1650), cap(1647), "",
                         cap(1329), cap(1647), "", cap(1651), cap(1647)};
    for (int w = 1; w <= 6; ++w) expected << week(w);
    expected << "" << "" << cap(1653) << cap(1647);
    for (int w = 1; w <= 6; ++w) expected << week(w);
    expected << "" << cap(1773) << "" << cap(1654) << cap(1647);
    for (int w = 1; w <= 5; ++w) expected << week(w);
    expected << "" << cap(1667) << cap(1668);
    EXPECT_EQ(names(t), expected);
    for (const OverviewRow& r : t.rows) {
        EXPECT_FALSE(r.keyID.has_value());
        EXPECT_TRUE(r.strkey.isEmpty());
        EXPECT_EQ(r.madd, (std::array<QString, 3>{}));
        if (r.name.isEmpty()) {
            EXPECT_EQ(r.m, (std::array<QString, 3>{}));
        }
    }
    // January 2007's week 6 does not exist, December 2007's does.
    const size_t lostWeek6 = at(t, 1653, 7);
    EXPECT_EQ(t.rows[lostWeek6].m, (std::array<QString, 3>{"", "", "0 (1 " + cap(102) + ")"}));
}

// Every figure of a mixed club against a plain statement per compared month.
TEST_P(OverviewMembersTest, EveryFigureMatchesAPlainCountPerMonth) {
    quint32 seed = 12345;
    const auto next = [&](int n) {
        seed = seed * 1103515245u + 12345u;
        return int((seed >> 8) % quint32(n));
    };
    const QDate base(2005, 6, 1);
    for (int c = 0; c <= 90; ++c) {  // client 0 holds inscriptions too, as a client of its own
        if (c > 0 && next(10) > 0) member(c, next(8) == 0 ? QDate() : base.addDays(next(1600)));
        const int count = next(5);
        for (int n = 0; n < count; ++n) {
            const QDate start = next(2) ? QDate(2005 + next(4), 1 + next(12), 1) : base.addDays(next(1400));
            const QDate end = next(2) ? start.addMonths(1 + next(12)).addDays(-1) : start.addDays(next(400));
            const bool restart = next(5) == 0;
            const QVariant max = next(3) == 0 ? QVariant(10) : QVariant();
            const QVariant done = next(2) ? QVariant(next(2) ? 10 : 1200) : QVariant();
            const QDate lastVisit = next(4) ? start.addDays(next(500)) : QDate();
            ins(c, start, end, restart, done, max, lastVisit);
        }
        if (c > 0 && next(4) == 0) {
            const QDate from = base.addDays(next(1400));
            stop(c, from, next(6) == 0 ? QDate() : from.addDays(next(120)));
        }
    }
    struct Config {
        int year, month;
        QDate today;
        bool chosen, prevYear, prevMonth;
    } configs[] = {
        {2008, 1, QDate(2010, 5, 5), true, true, true},
        {2008, 1, QDate(2008, 1, 20), true, true, true},  // the chosen month is still running
        {2007, 12, QDate(2007, 12, 3), true, true, true},
        {2008, 3, QDate(2008, 3, 10), false, true, true},
        {2007, 6, QDate(2009, 1, 1), true, false, false},
    };
    for (const Config& cf : configs) {
        SCOPED_TRACE(testing::Message() << cf.year << "-" << cf.month << " today " << cf.today.toString(Qt::ISODate).toStdString() << " "
                                        << cf.chosen << cf.prevYear << cf.prevMonth);
        OverviewBuild b = build(cf.year, cf.month, cf.today, cf.chosen, cf.prevYear, cf.prevMonth);
        const OverviewTable t = BuildOverMembers(b);
        const OverviewMonths& m = b.months;
        // The valid-at-month-end test written out: the month that is running also counts the
        // inscriptions that renew themselves and end in it.
        const auto valid = [&](int k, const QString& a, QVariantList& p) {
            const QDate e = m.record(k).endDate;
            p << e << e;
            QString s = QStringLiteral("(%1.StartDate <= ? AND %1.EndDate >= ?)").arg(a);
            if (k == 1 && cf.today.year() == cf.year && cf.today.month() == cf.month) {
                s = QStringLiteral("(%1 OR (%2.Restart = ? AND %2.EndDate >= ? AND %2.EndDate <= ?))").arg(s, a);
                p << true << m.record(1).startDate << m.record(1).endDate;
            }
            return s;
        };
        std::array<qint64, 3> figure[16]{};
        enum { Total, Valid, Stopped, CameBack, New, Lost, DefLost, Renewed, Still, YearAgo };
        for (int k = 1; k <= 3; ++k) {
            const size_t c = size_t(k - 1);
            const OverviewMonth& r = m.record(k + 3);
            const QString renewed = QStringLiteral(
                "SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i WHERE i.EndDate < (SELECT MAX(x.EndDate) FROM Inscriptions x "
                "WHERE x.ClientID = i.ClientID AND x.ID <> i.ID) AND i.Restart = ? AND ((i.EndDate >= ? AND i.EndDate <= ?) OR "
                "(COALESCE(i.VisitsDone, 0) >= COALESCE(i.MaxVisits, 1000) AND i.LastVisit >= ? AND i.LastVisit <= ?))");
            figure[Renewed][c] = count(renewed, {false, r.startDate, r.endDate, r.startDate, r.endDate});
            for (int w = 0; w < 6; ++w) {
                const OverviewWeek& wk = r.weeks[size_t(w)];
                const QString text = t.rows[at(t, 1654, 2 + w)].m[c];
                if (!wk.used) {
                    EXPECT_TRUE(text.isEmpty());
                    continue;
                }
                EXPECT_EQ(text, WeekCell(count(renewed, {false, wk.firstDay, wk.lastDay, wk.firstDay, wk.lastDay}), wk)) << "renewed week " << w + 1;
            }
            if (!m.record(k).used) continue;
            const QDate s = m.record(k).startDate, e = m.record(k).endDate, y = e.addYears(-1);
            const bool current = k == 1 && cf.today.year() == cf.year && cf.today.month() == cf.month;
            figure[Total][c] = count("SELECT COUNT(Number) FROM Members WHERE CreationDate <= ?", {e});
            QVariantList p;
            QString sql = "SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i WHERE i.ClientID > 0 AND " + valid(k, "i", p);
            figure[Valid][c] = count(sql, p);
            figure[Stopped][c] = count("SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i JOIN StopPeriods s ON i.ClientID = s.ClientNo "
                                       "WHERE i.ClientID > 0 AND i.StartDate <= ? AND i.EndDate >= ? AND ((s.DateFrom >= ? AND s.DateFrom <= ?) "
                                       "OR (s.DateUntil >= ? AND s.DateUntil <= ?) OR (s.DateFrom <= ? AND s.DateUntil >= ?))",
                                       {e, e, s, e, s, e, s, e});
            figure[CameBack][c] = count("SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i WHERE i.StartDate <= ? AND i.EndDate >= ? "
                                        "AND NOT EXISTS (SELECT 1 FROM Inscriptions x WHERE x.ClientID = i.ClientID AND x.StartDate <= ? AND x.EndDate >= ?) "
                                        "AND EXISTS (SELECT 1 FROM Inscriptions x WHERE x.ClientID = i.ClientID AND x.StartDate < i.StartDate)",
                                        {e, e, s.addDays(-1), s.addDays(-1)});
            const QString fresh = "SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i WHERE i.ClientID > 0 AND i.StartDate <= ? AND i.EndDate >= ? "
                                  "AND i.StartDate >= ? AND i.StartDate <= ? "
                                  "AND NOT EXISTS (SELECT 1 FROM Inscriptions x WHERE x.ClientID = i.ClientID AND x.StartDate < ?)";
            figure[New][c] = count(fresh, {e, e, QDate(1900, 1, 1), e, s});
            const QString ended = QStringLiteral("SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i WHERE i.EndDate >= ? AND i.EndDate <= ? %1 AND ")
                                      .arg(current ? "AND i.Restart = false" : "");
            figure[Lost][c] = count(ended + "NOT EXISTS (SELECT 1 FROM Inscriptions x WHERE x.ClientID = i.ClientID AND x.StartDate <= ? AND x.EndDate >= ?)",
                                    {s.addDays(-1), e.addDays(-1), e, e});
            const QString gone = "NOT EXISTS (SELECT 1 FROM Inscriptions x WHERE x.ClientID = i.ClientID AND x.EndDate >= ?)";
            figure[DefLost][c] = count(ended + gone, {s.addDays(-1), e.addDays(-1), e});
            for (int w = 0; w < 6; ++w) {
                const OverviewWeek& wk = m.record(k).weeks[size_t(w)];
                const size_t newRow = at(t, 1651, 2 + w), lostRow = at(t, 1653, 2 + w);
                if (!wk.used) {
                    if (newRow < t.rows.size() && t.rows[newRow].name == week(w + 1)) {
                        EXPECT_TRUE(t.rows[newRow].m[c].isEmpty());
                    }
                    continue;
                }
                EXPECT_EQ(t.rows[newRow].m[c], WeekCell(count(fresh, {e, e, wk.firstDay, wk.lastDay, wk.firstDay}), wk)) << "new week " << w + 1;
                EXPECT_EQ(t.rows[lostRow].m[c],
                          WeekCell(count("SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i WHERE i.EndDate >= ? AND i.EndDate <= ? AND " + gone,
                                         {wk.firstDay.addDays(-1), wk.lastDay.addDays(-1), wk.lastDay}),
                                   wk))
                    << "lost week " << w + 1;
            }
            p.clear();
            sql = "SELECT COUNT(DISTINCT i.ClientID) FROM Inscriptions i WHERE " + valid(k, "i", p) +
                  " AND i.ClientID IN (SELECT y.ClientID FROM Inscriptions y WHERE y.StartDate <= ? AND y.EndDate >= ?)";
            p << y << y;
            figure[Still][c] = count(sql, p);
            figure[YearAgo][c] = count("SELECT COUNT(DISTINCT ClientID) FROM Inscriptions WHERE StartDate <= ? AND EndDate >= ?", {y, y});
        }
        const auto expectRow = [&](int caption, int offset, const std::array<qint64, 3>& v, bool always = false) {
            const OverviewRow& row = t.rows[at(t, caption, offset)];
            const OverviewRow& change = t.rows[at(t, caption, offset + 1)];
            EXPECT_EQ(change.name, cap(1647));
            for (int k = 1; k <= 3; ++k) {
                const size_t c = size_t(k - 1);
                const bool used = m.record(k).used;
                EXPECT_EQ(row.m[c], used || always ? QString::number(v[c]) : QString()) << caption << " column " << k;
                const QString pct = k > 1 && used && m.record(1).used ? PercentChange(double(v[0]), double(v[c])) : QString();
                EXPECT_EQ(change.m[c], pct) << caption << " change, column " << k;
            }
        };
        expectRow(1646, 0, figure[Total]);
        expectRow(1648, 0, figure[Valid]);
        std::array<qint64, 3> active{}, withLater{};
        for (size_t c = 0; c < 3; ++c) {
            active[c] = figure[Valid][c] - figure[Stopped][c];
            withLater[c] = figure[Lost][c] - figure[DefLost][c];
        }
        expectRow(1649, 0, active);
        expectRow(1650, 0, figure[Stopped]);
        expectRow(1329, 0, figure[CameBack]);
        expectRow(1651, 0, figure[New]);
        expectRow(1653, 0, figure[DefLost]);
        expectRow(1654, 0, figure[Renewed], true);
        for (int k = 1; k <= 3; ++k) {
            const size_t c = size_t(k - 1);
            const bool used = m.record(k).used;
            EXPECT_EQ(cell(t, 1773, k), used ? QString::number(withLater[c]) : QString()) << "column " << k;
            EXPECT_EQ(cell(t, 1667, k), used ? QString::number(figure[Still][c]) : QString()) << "column " << k;
            EXPECT_EQ(cell(t, 1668, k), used ? PercentChange(double(figure[YearAgo][c]), double(figure[Still][c])) : QString()) << "column " << k;
        }
        // The club is mixed enough that the figures say something.
        if (cf.chosen) {
            EXPECT_GT(figure[Valid][0], 5);
            EXPECT_GT(figure[Lost][0] + figure[New][0], 0);
        }
    }
}

TEST_P(OverviewMembersTest, TheCasesThatDecideWhoCounts) {
    const QDate jan(2008, 1, 1), janEnd(2008, 1, 31), past(2010, 5, 5), running(2008, 1, 20);
    struct Case {
        const char* what;
        std::function<void(OverviewMembersTest&)> fill;
        QDate today;
        std::vector<std::pair<int, QString>> column1;  // caption of the row, its figure in column 1
    } cases[] = {
        {"two inscriptions over the month's end count once",
         [&](OverviewMembersTest& t) {
             t.member(1, QDate(2007, 1, 1));
             t.ins(1, jan, QDate(2008, 6, 30));
             t.ins(1, QDate(2008, 1, 15), QDate(2008, 3, 31));
         },
         past,
         {{1646, "1"}, {1648, "1"}, {1649, "1"}, {1651, "1"}, {1653, "0"}, {1773, "0"}}},
        {"an inscription ending on the month's last day is valid; one ending the day before the month is lost",
         [&](OverviewMembersTest& t) {
             t.ins(1, QDate(2007, 2, 1), janEnd);
             t.ins(2, QDate(2007, 1, 1), QDate(2007, 12, 31));
         },
         past,
         {{1648, "1"}, {1653, "1"}, {1773, "0"}, {1651, "0"}}},
        {"ended in the month with a new one from next month: lost with a later inscription",
         [&](OverviewMembersTest& t) {
             t.ins(1, QDate(2007, 2, 1), QDate(2008, 1, 15));
             t.ins(1, QDate(2008, 2, 1), QDate(2008, 12, 31));
             t.ins(2, QDate(2007, 2, 1), QDate(2008, 1, 15));  // and nothing later
         },
         past,
         {{1648, "0"}, {1653, "1"}, {1773, "1"}}},
        {"renewing itself and ending on the 10th of the running month: valid and not lost",
         [&](OverviewMembersTest& t) { t.ins(1, QDate(2007, 1, 11), QDate(2008, 1, 10), true); },
         running,
         {{1648, "1"}, {1649, "1"}, {1653, "0"}, {1773, "0"}}},
        {"renewing itself and ending on the 10th of a past month: lost",
         [&](OverviewMembersTest& t) { t.ins(1, QDate(2007, 1, 11), QDate(2008, 1, 10), true); },
         past,
         {{1648, "0"}, {1649, "0"}, {1653, "1"}, {1773, "0"}}},
        {"a member without an inscription counts in the total only",
         [&](OverviewMembersTest& t) { t.member(1, QDate(2007, 5, 1)); },
         past,
         {{1646, "1"}, {1648, "0"}, {1649, "0"}, {1650, "0"}, {1329, "0"}, {1651, "0"}, {1653, "0"}, {1773, "0"}, {1654, "0"}, {1667, "0"}}},
        {"a stop period touching the month",
         [&](OverviewMembersTest& t) {
             t.ins(1, QDate(2007, 1, 1), QDate(2008, 12, 31));
             t.ins(2, QDate(2007, 1, 1), QDate(2008, 12, 31));
             t.ins(3, QDate(2007, 1, 1), QDate(2008, 12, 31));
             t.stop(1, QDate(2007, 12, 20), QDate(2008, 1, 5));
             t.stop(2, QDate(2008, 1, 25), QDate());  // open
             t.stop(3, QDate(2007, 11, 1), QDate(2007, 12, 31));
         },
         past,
         {{1648, "3"}, {1649, "1"}, {1650, "2"}}},
        {"came back after a gap",
         [&](OverviewMembersTest& t) {
             t.ins(1, QDate(2007, 1, 1), QDate(2007, 6, 30));
             t.ins(1, QDate(2008, 1, 10), QDate(2008, 6, 30));
         },
         past,
         {{1329, "1"}, {1651, "0"}, {1648, "1"}}},
        {"renewed next month, or visits used up next month",
         [&](OverviewMembersTest& t) {
             t.ins(1, QDate(2007, 3, 1), QDate(2008, 2, 29));
             t.ins(1, QDate(2008, 3, 1), QDate(2009, 2, 28));
             t.ins(2, QDate(2007, 3, 1), QDate(2009, 1, 31), false, 10, 10, QDate(2008, 2, 12));
             t.ins(2, QDate(2009, 2, 1), QDate(2009, 12, 31));
             t.ins(3, QDate(2007, 3, 1), QDate(2008, 2, 29), true);  // renews itself
             t.ins(3, QDate(2008, 3, 1), QDate(2009, 2, 28));
             // Used up long ago, its last visit next month: another inscription ends later (4) or none (5).
             t.ins(4, QDate(2005, 1, 1), QDate(2005, 12, 31), false, 1000, QVariant(), QDate(2008, 2, 10));
             t.ins(4, QDate(2006, 1, 1), QDate(2006, 6, 30));
             t.ins(5, QDate(2005, 1, 1), QDate(2005, 12, 31), false, 1000, QVariant(), QDate(2008, 2, 10));
         },
         past,
         {{1654, "3"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        clear();
        c.fill(*this);
        OverviewBuild b = build(2008, 1, c.today);
        const OverviewTable t = BuildOverMembers(b);
        for (const auto& [caption, value] : c.column1) EXPECT_EQ(cell(t, caption, 1), value) << caption;
    }
}

TEST_P(OverviewMembersTest, AYearLaterTheChangeIsAgainstTheMembersOfThen) {
    for (int c = 1; c <= 100; ++c) ins(c, QDate(2006, 6, 1), c <= 80 ? QDate(2008, 6, 30) : QDate(2007, 6, 30));
    OverviewBuild b = build(2008, 1, QDate(2010, 5, 5));
    const OverviewTable t = BuildOverMembers(b);
    EXPECT_EQ(cell(t, 1667, 1), "80");
    EXPECT_EQ(cell(t, 1668, 1), "-20.0%");
    EXPECT_EQ(cell(t, 1648, 1), "80");
    EXPECT_EQ(cell(t, 1648, 2), "100");
    EXPECT_EQ(cell(t, 1667, 2), "0");  // a year before January 2007 nobody was a member
    EXPECT_EQ(cell(t, 1668, 2), "");
}

TEST_P(OverviewMembersTest, APartWeekShowsItsDaysAndOnlyColumnOneLeavesTheChangesEmpty) {
    // 1 January 2010 is a Friday: the month's first week holds 3 of its days.
    for (int c = 1; c <= 12; ++c) ins(c, QDate(2010, 1, 2), QDate(2010, 6, 30));
    ins(13, QDate(2010, 1, 4), QDate(2010, 6, 30));
    ins(14, QDate(2009, 1, 1), QDate(2010, 2, 28));
    ins(14, QDate(2010, 3, 1), QDate(2010, 12, 31));
    OverviewBuild b = build(2010, 1, QDate(2011, 1, 1), true, false, false);
    const OverviewTable t = BuildOverMembers(b);
    EXPECT_EQ(cell(t, 1651, 1, 2), "12 (3 " + cap(102) + ")");
    EXPECT_EQ(cell(t, 1651, 1, 3), "1");
    EXPECT_EQ(cell(t, 1651, 1), "13");
    for (size_t i = 0; i < t.rows.size(); ++i) {
        if (t.rows[i].name != cap(1647)) continue;
        EXPECT_EQ(t.rows[i].m, (std::array<QString, 3>{})) << "row " << i << " after " << t.rows[i - 1].name.toStdString();
    }
    // The renewal row looks at the month after each column's month, which is always there.
    EXPECT_EQ(t.rows[at(t, 1654)].m, (std::array<QString, 3>{"1", "0", "0"}));
    EXPECT_EQ(cell(t, 1648, 2), "");
    EXPECT_EQ(cell(t, 1668, 3), "");
}

TEST_P(OverviewMembersTest, AFixedFewStatementsWhateverTheDataAndTheMonths) {
    std::vector<size_t> seen;
    const auto run = [&](bool chosen, bool prevYear, bool prevMonth) {
        (void)cap(24);  // the captions are read once, before
        StatementRecorder recorder([](const QString&) { return true; });
        OverviewBuild b = build(2008, 1, QDate(2008, 1, 20), chosen, prevYear, prevMonth);
        (void)BuildOverMembers(b);
        seen.push_back(recorder.size());
    };
    run(true, true, true);
    run(false, true, false);
    for (int c = 1; c <= 40; ++c) {
        member(c, QDate(2006, 1, 1));
        ins(c, QDate(2006, 1, 1).addDays(c * 17), QDate(2007, 1, 1).addDays(c * 13), c % 3 == 0, c, 20, QDate(2008, 1, 5));
        stop(c, QDate(2007, 12, 1).addDays(c), QDate(2008, 1, 1).addDays(c));
    }
    run(true, true, true);
    run(true, false, true);
    EXPECT_EQ(seen, (std::vector<size_t>{3, 3, 3, 3}));
}

TEST_P(OverviewMembersTest, ACancelStopsTheBuild) {
    OverviewBuild b = build(2008, 1, QDate(2010, 5, 5));
    int calls = 0;
    b.progress = [&](const QString& theme, const QString&) {
        EXPECT_EQ(theme, cap(24));
        return ++calls < 4;
    };
    EXPECT_THROW(BuildOverMembers(b), OverviewCancelled);
    EXPECT_EQ(calls, 4);
}

VELDESK_INSTANTIATE_ENGINES(OverviewMembersTest);

namespace {

// Ten years of a club: the theme reads the inscriptions along their dates and clients only.
class OverviewMembersPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Members (Number, LastName, CreationDate) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 3000) "
            "SELECT x, 'M' || x, date('2010-01-01', (x % 3650) || ' days') FROM n",
            "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate, Restart, VisitsDone, MaxVisits, LastVisit) "
            "WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 12000) "
            "SELECT 1 + x % 3000, 1, date('2010-01-01', (x % 3650) || ' days'), date('2010-12-31', (x % 3650) || ' days'), x % 7 = 0, "
            "x % 30, CASE WHEN x % 5 = 0 THEN 20 END, date('2010-06-01', (x % 3650) || ' days') FROM n",
            "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
            "WHERE x < 3000) SELECT 1 + x % 3000, date('2010-01-01', (x % 3650) || ' days'), date('2010-02-01', (x % 3650) || ' days'), 1 FROM n",
        };
    }
    bool keep(const QString& sql) const override {
        return sql.contains(QRegularExpression(QStringLiteral("FROM (Inscriptions|Members|StopPeriods)\\b"), QRegularExpression::CaseInsensitiveOption));
    }
};

}  // namespace

TEST_P(OverviewMembersPlanTest, NoStatementReadsAWholeInscriptionsTable) {
    OverviewBuild b;
    b.db = d();
    b.months = MakeOverviewMonths(2019, 3, true, true, true);
    b.today = QDate(2019, 3, 15);
    (void)BuildOverMembers(b);
    ASSERT_EQ(seen_->size(), 3u);
    const QStringList scans = seen_->fullScans(d(), QStringLiteral("Inscriptions|i|f|o|StopPeriods|s|Visits|BookedPayments"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(OverviewMembersPlanTest);
