// The sales statistics' pages and VAT breakdown, each computed over the last year and over the
// ten years of a club chain generated with what they read (50,000 members, VELDESK_BENCH_MEMBERS
// for a smaller one: bookkeeping numbers, sales of three catalogue lines, split and basket
// payments, returns, linked payments of every kind; ChainSize::salesData). Each page is set
// beside one GROUP BY of the rows it reads; the VAT breakdown beside one grouped query of its
// six sources. On SQLite and PostgreSQL, interleaved iteration by iteration; the goal is at most
// 2. With VELDESK_BENCH_SALES_CHAIN=1 it runs on the chain CHAIN_DIR and CHAIN_PG_DATABASE name
// instead, one generated with `veldesk_generate_chain --sales`.
#include "bench/bench_support.h"
#include "bench/chain_data.h"

#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "statistics/sales_bookkeeping.h"
#include "ledger/sales_move.h"
#include "statistics/sales_pages.h"
#include "statistics/sales_products.h"
#include "statistics/sales_vat.h"

#include <QElapsedTimer>
#include <benchmark/benchmark.h>
#include <atomic>
#include <optional>

#include <cstdio>

using namespace vd;
using namespace vd::bench;

namespace {

const qint64 g_members = sizeFromEnvironment("VELDESK_BENCH_MEMBERS", 50000);
const bool g_onChain = qEnvironmentVariableIntValue("VELDESK_BENCH_SALES_CHAIN") == 1;

// The two spans every page is computed over.
enum class Span { LastYear, TenYears };

struct Club : BenchClub {
    QDate today;
    SalesStatFilter lastYear, tenYears;
    const SalesStatFilter& filter(Span s) const { return s == Span::LastYear ? lastYear : tenYears; }
};

SalesStatFilter period(const QDate& from, const QDate& to) {
    SalesStatFilter f;
    f.singleDate = false;
    f.date = to;
    f.from = from;
    f.to = to;
    return f;
}

void givePointsOfSale(const QSqlDatabase& db);  // the move's, below

void fill(Club& c) {
    c.today = QDate::currentDate();
    if (!g_onChain) {
        ChainSize size;
        size.members = int(g_members);
        size.salesData = true;
        generateChain(*c.data, size, c.today, {});
    }
    c.lastYear = period(c.today.addYears(-1).addDays(1), c.today);
    c.tenYears = period(c.today.addYears(-10), c.today);
    givePointsOfSale(c.data->database());  // the move's; no page reads them
    GetCaption(1);  // the texts are read once, before any timing
    const qint64 members = scalar(c.data->database(), QStringLiteral("SELECT COUNT(*) FROM Members")).toLongLong();
    c.size = QStringLiteral("%1 members, ten years").arg(members);
}

// ---- The jobs: the page functions as the screen's compute calls them ----

enum class Page { Returns, Reservations, ClubCards, MinutesCards, DaySales, Memberships, Inscriptions, Products, PerPerson, PerPersonKept, Allocation, Vat };

void compute(Club& c, Page page, const SalesStatFilter& f) {
    const QSqlDatabase db = c.data->database();
    const SalesStatRead read(db);
    switch (page) {
    case Page::Returns: benchmark::DoNotOptimize(OpenReturns(db, f, false)); break;
    case Page::Reservations: benchmark::DoNotOptimize(OpenReservations(db, f, false)); break;
    case Page::ClubCards: benchmark::DoNotOptimize(OpenClubCards(db, f, false)); break;
    case Page::MinutesCards: benchmark::DoNotOptimize(OpenMinutesCards(db, f, false)); break;
    case Page::DaySales: benchmark::DoNotOptimize(OpenDaySales(db, f, false)); break;
    case Page::Memberships: benchmark::DoNotOptimize(OpenMembershipSales(db, f, false)); break;
    case Page::Inscriptions: benchmark::DoNotOptimize(OpenInscriptionSales(db, f, false)); break;
    case Page::Products: benchmark::DoNotOptimize(OpenProductTotals(db, f)); break;
    case Page::PerPerson:  // timed by its step
    case Page::PerPersonKept: {
        // As the screen runs it: the rows computed, then kept in the scratch table while they
        // are made a page; to the end of the store.
        const std::vector<PerPersonRow> rows = ComputePerPersonOverview(db, f, false);
        benchmark::DoNotOptimize(StorePerPersonPage(*c.data, rows, false));
        break;
    }
    case Page::Allocation: {
        const std::vector<AllocationRow> rows = FillAllocation(db, f);
        StoreAllocation(*c.data, rows);
        benchmark::DoNotOptimize(AllocationPage(rows));
        break;
    }
    case Page::Vat: benchmark::DoNotOptimize(FillVatBreakdown(db, f)); break;
    }
}

// The per-person page as the screen shows it: timed until the page is made and handed over,
// while the rows are still being kept in the scratch table (the step waits for that untimed, so
// that no iteration overlaps the next).
void perPersonShown(Club& c, const SalesStatFilter& f, Iteration& it) {
    QElapsedTimer clock;
    clock.start();
    const QSqlDatabase db = c.data->database();
    const SalesStatRead read(db);
    const std::vector<PerPersonRow> rows = ComputePerPersonOverview(db, f, false);
    std::atomic<qint64> shownAfter{0};
    StorePerPersonPage(*c.data, rows, false, {}, [&clock, &shownAfter](StatPage&& page) {
        benchmark::DoNotOptimize(page);
        shownAfter = clock.nsecsElapsed();
    });
    it.setTime(double(shownAfter.load()) / 1e9);
}

StepMaker pageJob(Page page, Span span) {
    return stepAs<Club>([page, span](Club& c) -> Step {
        if (page == Page::PerPerson) return [&c, span](Iteration& it) { perPersonShown(c, c.filter(span), it); };
        return [&c, page, span](Iteration&) { compute(c, page, c.filter(span)); };
    });
}

// ---- The bare side: one GROUP BY of the rows a page reads ----

// The span's payments of booked payment b.
QString paidIn(const SalesStatFilter& f, QVariantList& params) {
    params << f.from << f.to;
    return QStringLiteral("b.\"date\" >= ? AND b.\"date\" <= ?");
}

QString returnsBare(const SalesStatFilter& f, QVariantList& params) {
    params << ptPRODUCT << 0;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT o.\"return\", COUNT(*), SUM(b.AmountPaid) FROM BookedPayments b JOIN Orders o ON o.OrderNo = b.SubsOrderNo "
                          "WHERE b.Type = ? AND o.\"return\" > ? AND %1 GROUP BY o.\"return\"")
        .arg(when);
}

QString reservationsBare(const SalesStatFilter& f, QVariantList& params) {
    params << ptRESERVATION;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT b.SubsOrderNo, b.Name, COUNT(*), SUM(b.AmountPaid) FROM BookedPayments b WHERE b.Type = ? AND %1 "
                          "GROUP BY b.SubsOrderNo, b.Name")
        .arg(when);
}

// The names a payment page shows, joined as the page joins them: the booking user, and the
// member or company of the client `client` with their salespersons. A page that lists every
// payment with its names reads these rows; its bare grouping reads them too.
QString namesJoined(const QString& client, QVariantList& params) {
    params << 1000000;
    return QStringLiteral(" LEFT JOIN Users bu ON bu.Number = b.UserID LEFT JOIN Members mem ON mem.Number = %1"
                          " LEFT JOIN Users msp ON msp.Number = mem.SalesPerson LEFT JOIN Companies co ON co.Number = %1 - ?"
                          " LEFT JOIN Users csp ON csp.Number = co.SalesPers ")
        .arg(client);
}
const QString kNamesGrouped = QStringLiteral("MAX(bu.Name), MAX(mem.LastName), MAX(msp.Name), MAX(co.Company), MAX(csp.Name)");

QString cardsBare(int type, const SalesStatFilter& f, QVariantList& params) {
    const QString names = namesJoined(QStringLiteral("b.PersNo"), params);
    params << type;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT b.UserID, COUNT(*), SUM(b.AmountPaid), %1 FROM BookedPayments b%2 WHERE b.Type = ? AND %3 GROUP BY b.UserID")
        .arg(kNamesGrouped, names, when);
}
QString clubCardsBare(const SalesStatFilter& f, QVariantList& params) { return cardsBare(cCARD, f, params); }
QString minutesCardsBare(const SalesStatFilter& f, QVariantList& params) { return cardsBare(cMINCARD, f, params); }

QString daySalesBare(const SalesStatFilter& f, QVariantList& params) {
    params << 4 << 0;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT b.Name, SUM(b.AmountPaid * 1.0 / it.AmountInclVat2), SUM(b.AmountPaid) FROM BookedPayments b "
                          "JOIN InscrTypes it ON it.ID = b.SubsOrderNo WHERE b.Type = ? AND it.AmountInclVat2 > ? AND %1 GROUP BY b.Name")
        .arg(when);
}

QString membershipsBare(const SalesStatFilter& f, QVariantList& params) {
    const QString names = namesJoined(QStringLiteral("m.ClientID"), params);
    params << ptMEMBERSHIP << 0;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT m.MShipID, COUNT(*), COUNT(DISTINCT m.ClientID), SUM(b.AmountPaid), %1 FROM BookedPayments b "
                          "JOIN MemberShips m ON m.ID = b.SubsOrderNo%2 WHERE b.Type = ? AND b.AmountPaid <> ? AND %3 GROUP BY m.MShipID")
        .arg(kNamesGrouped, names, when);
}

QString inscriptionsBare(const SalesStatFilter& f, QVariantList& params) {
    const QString names = namesJoined(QStringLiteral("i.ClientID"), params);
    params << ptINSCRIPTION;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT i.SubscrID, COUNT(*), COUNT(DISTINCT i.ClientID), SUM(b.AmountPaid), %1 FROM BookedPayments b "
                          "JOIN Inscriptions i ON i.ID = b.SubsOrderNo%2 WHERE b.Type = ? AND %3 GROUP BY i.SubscrID")
        .arg(kNamesGrouped, names, when);
}

// The lines of the span's product payments not on the basket, each at its payment's share.
QString productsBare(const SalesStatFilter& f, QVariantList& params) {
    params << ptPRODUCT << pmBASKET;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT l.ProductsNo, SUM(l.Amount), SUM(l.PriceInclVAT * b.AmountPaid / b.AmountInclVat), COUNT(DISTINCT b.SubsOrderNo) "
                          "FROM BookedPayments b JOIN OrdersList l ON l.OrderNo = b.SubsOrderNo "
                          "WHERE b.Type = ? AND b.PaymentMethod <> ? AND b.AmountInclVat <> 0 AND %1 GROUP BY l.ProductsNo")
        .arg(when);
}

// Every payment of the span, a product payment as its lines.
QString perPersonBare(const SalesStatFilter& f, QVariantList& params) {
    params << ptPRODUCT << 0;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT b.PersNo, COUNT(*), SUM(COALESCE(l.PriceInclVAT, b.AmountPaid)) FROM BookedPayments b "
                          "LEFT JOIN OrdersList l ON b.Type = ? AND l.OrderNo = b.SubsOrderNo WHERE b.AmountPaid <> ? AND %1 GROUP BY b.PersNo")
        .arg(when);
}

// Every payment of the inscriptions that run in the span (whenever it was paid), per type.
QString allocationBare(const SalesStatFilter& f, QVariantList& params) {
    params << ptINSCRIPTION << 0 << f.to << f.from;
    return QStringLiteral("SELECT i.SubscrID, COUNT(*), SUM(b.AmountPaid * 1.0 / it.Months) FROM Inscriptions i "
                          "JOIN InscrTypes it ON it.ID = i.SubscrID JOIN BookedPayments b ON b.SubsOrderNo = i.ID "
                          "WHERE b.Type = ? AND it.Months > ? AND i.StartDate <= ? AND i.EndDate >= ? GROUP BY i.SubscrID");
}

// The six sources of the breakdown in one grouped query: product lines at their payment's share,
// memberships, inscriptions, day sales and bookings with their methods' bookkeeping numbers,
// and the card top-ups.
QString vatBare(const SalesStatFilter& f, QVariantList& params) {
    const QString methods = QStringLiteral(" JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod JOIN BookedKeepNo bn ON bn.ID = pm.BkNrBy ");
    QStringList parts;
    auto part = [&](const QString& select, const QString& joins, const QString& where, const QVariantList& values, bool withNumbers = true) {
        params << values;
        const QString when = paidIn(f, params);
        parts << QStringLiteral("SELECT b.PaymentMethod AS m, %1 FROM BookedPayments b%2%3 WHERE %4 AND %5")
                     .arg(select, withNumbers ? methods : QStringLiteral(" JOIN PaymentMethods pm ON pm.ID = b.PaymentMethod "), joins, where, when);
    };
    part(QStringLiteral("l.VATproc AS r, l.PriceInclVAT * b.AmountPaid / b.AmountInclVat AS x"),
         QStringLiteral("JOIN Orders o ON o.OrderNo = b.SubsOrderNo JOIN OrdersList l ON l.OrderNo = o.OrderNo "
                        "JOIN Products p ON p.ID = l.ProductsNo"),
         QStringLiteral("b.Type = ? AND p.BkNr > ? AND b.AmountInclVat <> 0"), {ptPRODUCT, 0});
    part(QStringLiteral("mt.VATPercent, b.AmountPaid"), QStringLiteral("JOIN MemberShips ms ON ms.ID = b.SubsOrderNo JOIN MShipsTypes mt ON mt.ID = ms.MShipID"),
         QStringLiteral("b.Type = ? AND b.AmountPaid <> ? AND mt.BkNr > ?"), {ptMEMBERSHIP, 0, 0});
    part(QStringLiteral("it.VATPercent, b.AmountPaid"), QStringLiteral("JOIN Inscriptions i ON i.ID = b.SubsOrderNo JOIN InscrTypes it ON it.ID = i.SubscrID"),
         QStringLiteral("b.Type = ? AND b.AmountPaid <> ? AND it.BkNr > ?"), {ptINSCRIPTION, 0, 0});
    part(QStringLiteral("it.VATPercent, b.AmountPaid"), QStringLiteral("JOIN InscrTypes it ON it.ID = b.SubsOrderNo"),
         QStringLiteral("b.Type = ? AND b.AmountPaid <> ? AND it.BkNr > ?"), {4, 0, 0});
    part(QStringLiteral("re.VatPercent, b.AmountPaid"), QStringLiteral("JOIN Resourses re ON re.ID = b.SubsOrderNo"),
         QStringLiteral("b.Type = ? AND re.BookKeepNo > ?"), {ptRESERVATION, 0});
    part(QStringLiteral("0, b.AmountPaid"), QString(), QStringLiteral("b.Type IN (?, ?)"), {cCARD, cMINCARD}, false);
    return QStringLiteral("SELECT m, r, COUNT(*), SUM(x) FROM (%1) s GROUP BY m, r").arg(parts.join(QStringLiteral(" UNION ALL ")));
}

StepMaker bareQuery(QString (*make)(const SalesStatFilter&, QVariantList&), Span span) {
    return stepAs<Club>([make, span](Club& c) -> Step {
        QVariantList params;
        const QString sql = make(c.filter(span), params);
        return [&c, sql, params](Iteration&) { benchmark::DoNotOptimize(drain(execSql(c.data->database(), sql, params))); };
    });
}

// ---- The bookkeeping page: revenue, credit and the rows shown ----

// As the screen computes it: the card numbers, the two sides read at once, the numbers' rows
// shown.
void computeBookkeeping(Club& c, const SalesStatFilter& f) {
    const QSqlDatabase db = c.data->database();
    const SalesStatRead read(db);
    BkNrResults results;
    ReadBkNrCardNumbers(db, results);
    OpenBkNrPageQueries(db, f, results);
    benchmark::DoNotOptimize(BookkeepingPage(ShownBkNrRows(db, results)));
}

// The statements one compute runs, counted once before the timing (the same for every span).
StepMaker bookkeepingJob(Span span) {
    return stepAs<Club>([span](Club& c) -> Step {
        int statements = 0;
        // VELDESK_BENCH_SHOW_SQL=1 prints each statement with its values (for EXPLAIN by hand).
        const bool show = qEnvironmentVariableIntValue("VELDESK_BENCH_SHOW_SQL") == 1;
        setStatementObserver([&statements, show](const QSqlDatabase&, const QString& sql, const QVariantList& params) {
            ++statements;
            if (!show) return;
            QStringList values;
            for (const QVariant& v : params) values << v.toString();
            std::fprintf(stderr, "statement: %s\nvalues: %s\n", qPrintable(sql), qPrintable(values.join(QStringLiteral(", "))));
        });
        computeBookkeeping(c, c.filter(span));
        setStatementObserver({});
        std::fprintf(stderr, "sales statistics: bookkeeping page, %s: %d statements\n", span == Span::LastYear ? "last year" : "ten years",
                     statements);
        return [&c, span](Iteration&) { computeBookkeeping(c, c.filter(span)); };
    });
}

// One GROUP BY of the same payments by bookkeeping number: a product payment through its
// sale's lines at its share, on the lines' products' numbers; any other on its own number.
QString bookkeepingBare(const SalesStatFilter& f, QVariantList& params) {
    params << ptPRODUCT;
    const QString when = paidIn(f, params);
    return QStringLiteral("SELECT COALESCE(p.BkNr, b.BkNr), COUNT(*), SUM(COALESCE(l.PriceInclVAT * b.AmountPaid / NULLIF(b.AmountInclVat, 0), b.AmountPaid)) "
                          "FROM BookedPayments b LEFT JOIN OrdersList l ON b.Type = ? AND l.OrderNo = b.SubsOrderNo "
                          "LEFT JOIN Products p ON p.ID = l.ProductsNo WHERE %1 GROUP BY 1")
        .arg(when);
}

void addBookkeepingRuns(BenchPlan& plan) {
    for (const Span span : {Span::LastYear, Span::TenYears}) {
        JobAgainstBare run{std::string("sales statistics: bookkeeping page") + (span == Span::LastYear ? ", last year" : ", ten years")};
        run.jobStep = bookkeepingJob(span);
        run.bareStep = bareQuery(bookkeepingBare, span);
        run.goal = 2;
        run.unit = benchmark::kMillisecond;
        plan.runs.push_back(run);
    }
}

// ---- The move of a month's sales to the points of sale of their bookkeeping numbers ----
//
// The chain books every sale where it was rung up, its numbers name no point of sale and every
// session had its Z. The fill gives the numbers their points of sale (product types and
// inscriptions the bar's, memberships, day passes and court hire the desk's); each iteration
// (untimed) takes the Z off the last month's sessions, inside a transaction that is rolled back (untimed) after
// the timed part: every iteration moves the same rows, and the club stays as it was. The job is
// the move as the screen runs it (its counts, the claims, the cash days, the two UPDATEs, one
// transaction); the bare side the two set-based UPDATEs of the same rows to the same targets.

SalesMoveRequest lastMonth(const Club& c) {
    SalesMoveRequest r;
    const QDate thisMonth(c.today.year(), c.today.month(), 1);
    r.from = thisMonth.addMonths(-1);
    r.to = thisMonth.addDays(-1);
    return r;
}

// Once, in the fill: as a club sets them in its bookkeeping numbers, with the planner's
// statistics of the table gathered again as the database gathers them on its own.
void givePointsOfSale(const QSqlDatabase& db) {
    execSql(db, QStringLiteral("UPDATE BookedKeepNo SET Pos = CASE WHEN ID < ? THEN 2 WHEN ID IN (?, ?, ?) THEN 2 ELSE 1 END"),
            {7020, 7020, 7021, 7022});
    execSql(db, QStringLiteral("ANALYZE BookedKeepNo"));
}

void prepareMove(const QSqlDatabase& db, const SalesMoveRequest& r) {
    execSql(db, QStringLiteral("UPDATE cashreg SET ZDay = 0 WHERE SalesDay >= (SELECT MIN(SalesDay) FROM cashreg WHERE DateIn >= ?)"), {r.from});
}

// One iteration of a side: the preparation, the timed part, the take-back.
Step moveStep(Club& c, std::function<void(const QSqlDatabase&, const SalesMoveRequest&)> timed) {
    const SalesMoveRequest r = lastMonth(c);
    return [&c, r, timed](Iteration& it) {
        const QSqlDatabase db = c.data->database();
        it.pause();
        std::optional<Transaction> tx(std::in_place, db);
        prepareMove(db, r);
        it.resume();
        timed(db, r);
        it.pause();
        tx.reset();  // rolled back
        it.resume();
    };
}

StepMaker moveJob() {
    return stepAs<Club>([](Club& c) -> Step {
        return moveStep(c, [](const QSqlDatabase& db, const SalesMoveRequest& r) {
            benchmark::DoNotOptimize(MoveSalesToBookkeepingPos(db, r));
        });
    });
}

// The same targets without the screen's checks: a line takes its product's number's point of
// sale and its order's sales day, a payment (not a product payment) the point of sale of the
// number of its inscription's type, the day ticket's inscription type, membership's type, resource or its own.
StepMaker moveBare() {
    return stepAs<Club>([](Club& c) -> Step {
        return moveStep(c, [](const QSqlDatabase& db, const SalesMoveRequest& r) {
            execSql(db,
                    QStringLiteral("UPDATE OrdersList SET Pos = m.target, SalesDay = m.salesday FROM ("
                                   "SELECT l.IDN AS id, k.Pos AS target, o.SalesDay AS salesday FROM Orders o "
                                   "JOIN OrdersList l ON l.OrderNo = o.OrderNo JOIN Products p ON p.ID = l.ProductsNo "
                                   "JOIN BookedKeepNo k ON k.ID = p.BkNr WHERE o.SaleDate >= ? AND o.SaleDate <= ? AND k.Pos > 0 "
                                   "AND l.Pos <> k.Pos) m WHERE OrdersList.IDN = m.id"),
                    {r.from, r.to});
            execSql(db,
                    QStringLiteral("UPDATE BookedPayments SET Pos = m.target FROM ("
                                   "SELECT b.ID AS id, k.Pos AS target FROM BookedPayments b "
                                   "LEFT JOIN Inscriptions i ON b.Type = 1 AND i.ID = b.SubsOrderNo "
                                   "LEFT JOIN InscrTypes t1 ON t1.ID = i.SubscrID "
                                   "LEFT JOIN InscrTypes t4 ON b.Type = 4 AND t4.ID = b.SubsOrderNo "
                                   "LEFT JOIN MemberShips ms ON b.Type = 3 AND ms.ID = b.SubsOrderNo "
                                   "LEFT JOIN MShipsTypes mt ON mt.ID = ms.MShipID "
                                   "LEFT JOIN Resourses rs ON b.Type = 5 AND rs.ID = b.SubsOrderNo "
                                   "JOIN BookedKeepNo k ON k.ID = CASE b.Type WHEN 1 THEN COALESCE(NULLIF(t1.BkNr, 0), b.BkNr) "
                                   "WHEN 4 THEN COALESCE(NULLIF(t4.BkNr, 0), b.BkNr) WHEN 3 THEN COALESCE(NULLIF(mt.BkNr, 0), b.BkNr) "
                                   "WHEN 5 THEN COALESCE(NULLIF(rs.BookKeepNo, 0), b.BkNr) ELSE b.BkNr END "
                                   "WHERE b.\"date\" >= ? AND b.\"date\" <= ? AND b.Type <> 0 AND k.Pos > 0 AND b.Pos <> k.Pos) m "
                                   "WHERE BookedPayments.ID = m.id"),
                    {r.from, r.to});
        });
    });
}

void addMoveRun(BenchPlan& plan) {
    JobAgainstBare run{"sales statistics: move of a month to the bookkeeping numbers' points of sale"};
    run.jobStep = moveJob();
    run.bareStep = moveBare();
    run.goal = 2;
    run.unit = benchmark::kMillisecond;
    run.iterations = 5;  // the median of five: one iteration writes a month
    plan.runs.push_back(run);
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.postgresDatabase = QStringLiteral("salesbench");
    // The per-person page and the allocation keep their rows in the scratch tables; the move
    // writes (and rolls back), so it runs on a copy of the chain, never the chain itself.
    plan.data = g_onChain ? ClubData::ChainCopy : ClubData::OwnFill;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    const struct {
        const char* name;
        Page page;
        QString (*bare)(const SalesStatFilter&, QVariantList&);
    } pages[] = {
        {"reservations", Page::Reservations, reservationsBare},
        {"club cards", Page::ClubCards, clubCardsBare},
        {"minutes cards", Page::MinutesCards, minutesCardsBare},
        {"day sales", Page::DaySales, daySalesBare},
        {"memberships", Page::Memberships, membershipsBare},
        {"inscriptions", Page::Inscriptions, inscriptionsBare},
        {"returns", Page::Returns, returnsBare},
        {"products", Page::Products, productsBare},
        {"per person", Page::PerPerson, perPersonBare},
        {"per person, its rows kept", Page::PerPersonKept, perPersonBare},
        {"allocation", Page::Allocation, allocationBare},
        {"VAT breakdown", Page::Vat, vatBare},
    };
    for (const Span span : {Span::LastYear, Span::TenYears})
        for (const auto& p : pages) {
            JobAgainstBare run{std::string("sales statistics: ") + p.name + (span == Span::LastYear ? ", last year" : ", ten years")};
            run.jobStep = pageJob(p.page, span);
            run.bareStep = bareQuery(p.bare, span);
            run.goal = 2;
            run.unit = benchmark::kMillisecond;
            plan.runs.push_back(run);
        }
    addBookkeepingRuns(plan);
    addMoveRun(plan);
    return runJobsAgainstBare(argc, argv, plan);
}
