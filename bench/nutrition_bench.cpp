// The nutrition web service's week and grocery list on the generated chain itself (CHAIN_DIR on
// SQLite, CHAIN_PG_DATABASE on the server VELDESK_BENCH_PG names; only read), which must have been
// made with `veldesk_generate_chain --nutrition` (its fitness tests, each with its week of client
// menus, and the menu catalogue). Each method's whole reply through its handler as the server
// calls it (the registry's entry, a MethodContext with the member's number as his token gives
// it), for a test that has its week, so nothing is written, beside the bare statements the reply
// needs, prepared once and read to their end; interleaved iteration by iteration on both
// engines, the iterations walking over 1,000 tests of different members chosen with a fixed seed
// (so one cached test does not flatter either side). Goal: within 2x for each.
//
// Before the timing, for each method, the statements of one reply are counted for two tests
// with different weeks: the counts must be equal (no statement per line or per product beyond
// the fixed ones), and they are printed. On SQLite the plans of the statements of the week's
// choice (with its 70-day test), a day menu and the grocery list are read (EXPLAIN QUERY PLAN):
// a scan of clientmenus, Menu, menuList or mesures fails the program.
#include "bench/bench_support.h"

#include "agenda/client_menus.h"
#include "agenda/nutrition_tests.h"
#include "core/db/sql.h"
#include "online/method_registry.h"

#include <QRegularExpression>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr std::size_t kTests = 1000;
constexpr unsigned kSeed = 64;

// A test of a member whose week the chain holds.
struct Pick {
    int member = 0;
    int testNo = 0;  // TESTID: the request's weekno
    int testId = 0;  // mesures.ID
    int calGroup = 0;
};

struct Club : BenchClub {
    std::vector<Pick> picks;
    // The requests of the two methods, one per pick, made once.
    std::vector<std::unique_ptr<online::JsonRequest>> menuRequests, groceryRequests;
    online::MethodRegistry registry = online::StandardMethods();
    QDateTime now;
};

const QString kOkTail = QStringLiteral("},\"error\" : \"0\",\"id\" : \"1\"}");

std::unique_ptr<online::JsonRequest> requestOf(const Pick& p) {
    return std::make_unique<online::JsonRequest>(online::JsonRequest::fromValues(
        {{QStringLiteral("unique_id"), QString::number(p.member)}, {QStringLiteral("weekno"), QString::number(p.testNo)},
         {QStringLiteral("id"), QStringLiteral("1")}}));
}

const online::MethodHandler& handlerOf(const Club& c, const char* method) {
    const online::MethodEntry* entry = c.registry.find(online::PathFamily::Menues, QString::fromLatin1(method));
    if (!entry || !entry->handler) throw std::runtime_error(std::string("the registry has no nutrition method ") + method);
    return entry->handler;
}

// The reply to one request, as the server's worker gets it; a refusal (error other than "0") stops
// the program: a figure of refusals would measure nothing.
QString replyOf(Club& c, const online::MethodHandler& handler, const online::JsonRequest& request, int member) {
    online::MethodContext context{*c.data, request, member, c.now, {}};
    QString reply = handler(context);
    if (!reply.endsWith(kOkTail)) throw std::runtime_error("a refused reply: " + reply.right(120).toStdString());
    return reply;
}

// The statements of one call, with their values.
struct Seen {
    QString sql;
    QVariantList params;
};
std::vector<Seen> statementsOf(const std::function<void()>& run) {
    std::vector<Seen> seen;
    setStatementObserver([&](const QSqlDatabase&, const QString& sql, const QVariantList& params) { seen.push_back({sql, params}); });
    try {
        run();
    } catch (...) {
        setStatementObserver({});
        throw;
    }
    setStatementObserver({});
    return seen;
}

// SQLite's plan lines of the statements that walk a whole nutrition table (also along an index):
// by name or by the aliases the statements give them (clientmenus c, Menu m, menuList ml, mesures
// t), and any index SQLite would build for one statement, which reads the whole table first.
QStringList scansOf(const QSqlDatabase& db, const std::vector<Seen>& statements, bool print) {
    static const QRegularExpression scan(QStringLiteral("^SCAN (clientmenus|Menu|menuList|mesures|c|m|ml|t)\\b|AUTOMATIC"));
    QStringList out;
    for (const Seen& s : statements) {
        QSqlQuery q = execSql(db, QStringLiteral("EXPLAIN QUERY PLAN ") + s.sql, s.params);
        if (print) std::fprintf(stderr, "  %s\n", qPrintable(s.sql.left(160)));
        while (q.next()) {
            const QString line = q.value(3).toString();
            if (print) std::fprintf(stderr, "      %s\n", qPrintable(line));
            if (scan.match(line).hasMatch()) out << s.sql + QStringLiteral("  ->  ") + line;
        }
    }
    return out;
}

void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    const qint64 weeks = scalar(db, QStringLiteral("SELECT COUNT(*) FROM clientmenus")).toLongLong();
    if (weeks == 0)
        throw std::runtime_error("the chain has no nutrition data: generate it with veldesk_generate_chain --nutrition "
                                 "(scripts/bench does so)");
    c.now = QDateTime(QDate::currentDate(), QTime(10, 0));
    // Every test whose week is stored, in key order, then 1,000 of them drawn with a fixed seed.
    std::vector<Pick> all;
    QSqlQuery q = execSql(db, QStringLiteral("SELECT t.CLIID, t.TESTID, t.ID, t.KCALGROUP FROM mesures t "
                                             "WHERE EXISTS (SELECT 1 FROM clientmenus w WHERE w.TestID = t.ID) ORDER BY t.ID"));
    while (q.next()) all.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt()});
    if (all.size() < 2) throw std::runtime_error("the chain has fewer than two tests with a week");
    std::mt19937 random(kSeed);
    std::shuffle(all.begin(), all.end(), random);
    // One test per member, so that the walk does not come back to a member's rows.
    std::vector<Pick> distinct;
    std::set<int> seenMembers;
    for (const Pick& p : all)
        if (distinct.size() < kTests && seenMembers.insert(p.member).second) distinct.push_back(p);
    c.picks = distinct;
    for (const Pick& p : c.picks) {
        c.menuRequests.push_back(requestOf(p));
        c.groceryRequests.push_back(requestOf(p));
    }

    // Two tests with different weeks: the first pick and the first of another calorie group.
    const Pick& a = c.picks.front();
    const Pick* b = nullptr;
    for (const Pick& p : c.picks)
        if (p.calGroup != a.calGroup) {
            b = &p;
            break;
        }
    if (!b) throw std::runtime_error("the picked tests are all of one calorie group");
    for (const char* method : {"get_menue", "get_grocery_list"}) {
        const online::MethodHandler& handler = handlerOf(c, method);
        const auto one = statementsOf([&] { replyOf(c, handler, *requestOf(a), a.member); });
        const auto other = statementsOf([&] { replyOf(c, handler, *requestOf(*b), b->member); });
        std::fprintf(stderr, "%s: %s: %zu statements for the test %d of member %d (group %d), %zu for the test %d of member %d (group %d)\n",
                     qPrintable(c.engine), method, one.size(), a.testNo, a.member, a.calGroup, other.size(), b->testNo, b->member,
                     b->calGroup);
        if (one.size() != other.size()) throw std::runtime_error(std::string(method) + ": the statements of a reply differ between weeks");
    }

    if (!c.data->dialect().isPostgres()) {
        // The week's choice as a test without its week would make it (its 70 days before today),
        // the day menu and the grocery list as the replies read them.
        std::vector<Seen> reads = statementsOf([&] {
            const std::optional<WeekMenuFilter> filter = WeekFilterOfTest(*c.data, a.testId, CompositionStored::AsMenuType);
            if (!filter) throw std::runtime_error("the picked test has no row");
            benchmark::DoNotOptimize(SelectWeekMenus(*c.data, *filter, a.member, c.now.date()));
        });
        const auto menu = statementsOf([&] { replyOf(c, handlerOf(c, "get_menue"), *requestOf(a), a.member); });
        const auto grocery = statementsOf([&] { replyOf(c, handlerOf(c, "get_grocery_list"), *requestOf(a), a.member); });
        reads.insert(reads.end(), menu.begin(), menu.end());
        reads.insert(reads.end(), grocery.begin(), grocery.end());
        // A statement that comes again (the seven day menus) is read once.
        std::vector<Seen> unique;
        for (const Seen& s : reads)
            if (std::none_of(unique.begin(), unique.end(), [&](const Seen& u) { return u.sql == s.sql; })) unique.push_back(s);
        const bool trace = qEnvironmentVariableIntValue("VELDESK_BENCH_TRACE") == 1;
        const QStringList scans = scansOf(db, unique, trace);
        for (const QString& s : scans) std::fprintf(stderr, "a scan: %s\n", qPrintable(s));
        if (!scans.isEmpty()) throw std::runtime_error("a nutrition statement scans its table");
        std::fprintf(stderr, "%s: the plans of %zu statements searched by index\n", qPrintable(c.engine), unique.size());
    }
    const qint64 tests = scalar(db, QStringLiteral("SELECT COUNT(*) FROM mesures")).toLongLong();
    const qint64 members = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Members")).toLongLong();
    c.size = QStringLiteral("%1 members, %2 tests").arg(members).arg(tests);
}

StepMaker methodJob(const char* method, std::vector<std::unique_ptr<online::JsonRequest>> Club::*requests) {
    return stepAs<Club>([method, requests](Club& c) -> Step {
        const online::MethodHandler handler = handlerOf(c, method);
        return [&c, handler, requests](Iteration& it) {
            const std::size_t k = std::size_t(it.index()) % c.picks.size();
            benchmark::DoNotOptimize(replyOf(c, handler, *(c.*requests)[k], c.picks[k].member).size());
        };
    });
}

// The bare side of get_menue, the fewest statements that give the reply's rows: the week's rows
// with the member's test chosen by its number in the same statement (the member's own tests only,
// by the test index), and the lines of its seven day menus with their food names in one join
// (each day's menu by its calorie group, taken from its name, and its ID).
const QString kWeekBare = QStringLiteral(
    "SELECT ID, Weekday, Menu, MenuID, \"date\", TestNo FROM clientmenus "
    "WHERE TestID = (SELECT t.ID FROM mesures t WHERE t.CLIID = ? AND t.TESTID = ?) ORDER BY Weekday, ID");
QString linesBare() {
    QStringList days;
    for (int d = 0; d < 7; ++d) days << QStringLiteral("(m.CalGroup = ? AND m.ID = ?)");
    return QStringLiteral("SELECT m.CalGroup, m.ID, m.IDN, m.Meal, m.ProdID, f.DescriptionEnglish, m.Qty, m.Unit, m.Prot, m.Carb, m.Cal, m.Fatt "
                          "FROM Menu m LEFT JOIN foods f ON f.ID = m.ProdID WHERE %1 ORDER BY m.CalGroup, m.ID, m.IDN")
        .arg(days.join(QStringLiteral(" OR ")));
}

Step menuBare(Club& c) {
    auto bare = std::make_shared<Bare>(c.data->database());
    const QString lines = linesBare();
    return [&c, bare, lines](Iteration& it) {
        const Pick& p = c.picks[std::size_t(it.index()) % c.picks.size()];
        QSqlQuery& week = bare->run(kWeekBare, {p.member, p.testNo});
        QVariantList menus;
        int weekday = 0;
        while (week.next()) {
            if (week.value(1).toInt() == weekday) continue;  // the oldest row of a weekday
            weekday = week.value(1).toInt();
            menus << GetIntegerPart(week.value(2).toString()) << week.value(3).toInt();
            benchmark::DoNotOptimize(week.value(4));
        }
        week.finish();
        if (menus.size() != 14) throw std::runtime_error("a week of other than seven days");
        benchmark::DoNotOptimize(drainRows(bare->run(lines, menus)));
    };
}

// The bare side of get_grocery_list: its one grouped statement, the test chosen by its number
// inside it, the group and product names joined.
const QString kGroceryBare = QStringLiteral(
    "SELECT SUM(m.Qty), p.MasterID, m.Unit, p.GroupID, fg.English, COALESCE(g.English, f.DescriptionEnglish) "
    "FROM clientmenus c "
    "JOIN menuList ml ON ml.Name = c.Menu "
    "JOIN Menu m ON m.CalGroup = ml.CalGroup AND m.ID = ml.ID "
    "JOIN Masters p ON p.ID = m.ProdID "
    "JOIN Foodsgroups fg ON fg.ID = p.GroupID "
    "LEFT JOIN MasterGroupFood g ON g.MasterID = p.MasterID AND p.MasterID > 1000000 "
    "LEFT JOIN foods f ON f.ID = p.MasterID AND p.MasterID <= 1000000 "
    "WHERE c.TestID = (SELECT t.ID FROM mesures t WHERE t.CLIID = ? AND t.TESTID = ?) "
    "GROUP BY p.MasterID, p.GroupID, fg.English, m.Unit, g.English, f.DescriptionEnglish "
    "ORDER BY p.GroupID, p.MasterID, m.Unit");

Step groceryBare(Club& c) {
    auto bare = std::make_shared<Bare>(c.data->database());
    return [&c, bare](Iteration& it) {
        const Pick& p = c.picks[std::size_t(it.index()) % c.picks.size()];
        benchmark::DoNotOptimize(drainRows(bare->run(kGroceryBare, {p.member, p.testNo})));
    };
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("veldesk_nutrition_bench");
    plan.data = ClubData::Chain;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    JobAgainstBare menu{"get_menue (a stored week)"};
    menu.jobStep = methodJob("get_menue", &Club::menuRequests);
    menu.bareStep = stepAs<Club>(menuBare);
    menu.goal = 2;
    plan.runs.push_back(menu);
    JobAgainstBare grocery{"get_grocery_list"};
    grocery.jobStep = methodJob("get_grocery_list", &Club::groceryRequests);
    grocery.bareStep = stepAs<Club>(groceryBare);
    grocery.goal = 2;
    plan.runs.push_back(grocery);
    return runJobsAgainstBare(argc, argv, plan);
}
