// An appointment's five products sold to its member and paid in cash as the sale form pays them
// (AgendaSale's list handed to the payment screen, opened on the workstation's and the member's
// facts read once, its cash key pressed: the order with its lines,
// the units sold and the paid amount claimed, the booked payment and the till, in one booking),
// beside the bare writes of the same rows (the order and its five lines inserted returning their
// keys, the five claims of the sold units, the member's paid amount, the booked payment and the
// takings: 2n + 4 statements for n lines, each prepared once, in one transaction). On a copy of the
// chain with its agenda (CHAIN_DIR, CHAIN_PG_DATABASE; `veldesk_generate_chain --agenda`), on
// SQLite and on PostgreSQL on the server VELDESK_BENCH_PG names. The goal is at most 2.
#include "bench/bench_support.h"

#include "agenda/agenda_fields.h"
#include "agenda/agenda_items.h"
#include "agenda/agenda_sale.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/payment_service.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

using namespace vd;
using namespace vd::bench;

namespace {

constexpr int kLines = 5;

struct Club : BenchClub {
    QDate today = QDate::currentDate();
    int salesDay = 0;
    int item = 0;
    int member = 0;
    int participation = 0;
    std::vector<int> lines, products;
    std::unique_ptr<AgendaSale> sale;
    PaymentSetUp setUp;  // the workstation and the member, as the screen reads them when it opens
};

// An appointment of the busiest staff user with five products booked many times over and a
// member taking part; the member's list holds one unit of each.
void fill(Club& c) {
    const QSqlDatabase db = c.data->database();
    ws().Pos = 1;
    CurrentUser().Number = 1;
    c.salesDay = OpenCashSession(*c.data, 1, 1, Money(), c.today);
    c.member = scalar(db, QStringLiteral("SELECT MIN(Number) FROM Members")).toInt();
    const int user = scalar(db, QStringLiteral("SELECT UserID FROM Agenda GROUP BY UserID ORDER BY COUNT(*) DESC, UserID")).toInt();
    AgendaSave s;
    s.user = user > 0 ? user : 1;
    s.item.date = c.today;
    s.item.start = QTime(7, 0);
    s.item.end = QTime(7, 30);
    s.item.key = QStringLiteral("424242");
    const AgendaSaveResult saved = SaveAgendaItem(*c.data, s);
    if (!saved.saved()) throw std::runtime_error("the appointment was not written");
    c.item = saved.id;
    for (int i = 0; i < kLines; ++i) {
        const int product = insertRow(*c.data, "Products", {{"Name", QStringLiteral("Agenda product %1").arg(i)},
                                                            {"PriceInclVAT", 4.98}, {"Vat", 21}}).toInt();
        c.products.push_back(product);
        c.lines.push_back(insertRow(*c.data, "AgendaProducts", {{"AgendaID", c.item}, {"ProductID", product}, {"Qty", 100000000},
                                                                {"QTySold", 0}, {"FromStock", 0}, {"Service", false}})
                              .toInt());
    }
    c.participation = insertRow(*c.data, "AgendaParticipants", {{"AgendaID", c.item}, {"PartType", kPartMember}, {"PartID", c.member},
                                                                {"AmountPaid", 0}})
                          .toInt();
    GetCaption(1);  // the texts are read once, before any timing
    c.sale = std::make_unique<AgendaSale>(*c.data, false, c.item, 1);
    for (int i = 0; i < kLines; ++i) {
        c.sale->setCurrentProduct(i);
        c.sale->btadd1Click();
    }
    if (c.sale->list().size() != size_t(kLines)) throw std::runtime_error("the list does not hold the five products");
    c.setUp = ReadPaymentSetUp(*c.data, ws(), 4, c.member, false);
    const qint64 items = scalar(db, QStringLiteral("SELECT COUNT(*) FROM Agenda")).toLongLong();
    c.size = QStringLiteral("%1 appointments").arg(items);
}

bool sellAndPay(Club& c) {
    const AgendaSaleToPay pay = c.sale->toPay();
    PaymentSession s = AgendaSalePayment(*c.data, c.setUp, pay, {});
    s.service->attach(&s.screen);
    s.screen.fcSBCashClick();
    return s.screen.Booked;
}

void job(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        for (int i = 0; i < 3; ++i) sellAndPay(c);  // the statements kept before the timing
        if (qEnvironmentVariableIsSet("VELDESK_BENCH_TRACE")) {
            // The statements of one sale, as the sql layer is asked for them.
            int n = 0;
            setStatementObserver([&n](const QSqlDatabase&, const QString& sql, const QVariantList&) {
                std::fprintf(stderr, "%3d %s\n", ++n, qPrintable(sql.left(300)));
            });
            sellAndPay(c);
            setStatementObserver({});
        }
        for (auto _ : state)
            if (!sellAndPay(c)) throw DbError(QStringLiteral("the agenda sale was not booked"));
    });
}

void bare(benchmark::State& state, Club& c) {
    guarded(state, [&] {
        const QSqlDatabase db = c.data->database();
        const Dialect& d = c.data->dialect();
        const bool pg = d.isPostgres();
        const auto returning = [pg](const char* key) { return pg ? QStringLiteral(" RETURNING ") + QLatin1String(key) : QString(); };
        PreparedStatement order(db, QStringLiteral("INSERT INTO Orders (PersNo, Position, SaleDate, AmountExclVAT, AmountVAT, AmountInclVAT, "
                                                   "Booked, UserID, POS, PaymentMethod, SalesDay, %1, TakeAway) "
                                                   "VALUES (?, 0, ?, 20.6, 4.3, 24.9, ?, 1, 1, 1, ?, 0, 0)")
                                        .arg(d.ident(QStringLiteral("Return"))) +
                                        returning("OrderNo"));
        PreparedStatement line(db, QStringLiteral("INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, "
                                                  "VATproc, VAT, PriceInclVAT, Price, Dish, KitchenGroup, Pos, SalesDay) "
                                                  "VALUES (?, ?, ?, ?, 1, 4.12, 21, 0.86, 4.98, 4.98, ?, 0, 1, ?)") +
                                       returning("IDN"));
        PreparedStatement sold(db, QStringLiteral("UPDATE AgendaProducts SET QTySold = COALESCE(QTySold, 0) + ? "
                                                  "WHERE ID = ? AND COALESCE(QTySold, 0) + ? <= Qty"));
        PreparedStatement paid(db, QStringLiteral("UPDATE AgendaParticipants SET AmountPaid = COALESCE(AmountPaid, 0) + ? WHERE ID = ?"));
        PreparedStatement payment(db, QStringLiteral("INSERT INTO BookedPayments (PersNo, Position, %1, %2, SubsOrderNo, Name, "
                                                     "PaymentStatus, Salesday, PaymentMethod, AmountExclVat, AmountVAT, AmountInclVat, "
                                                     "AmountPaid, UserID, Pos, Location, BookTime, TakeAway) "
                                                     "VALUES (?, 0, ?, 0, ?, 'Sale', 1, ?, 1, 20.6, 4.3, 24.9, 24.9, 1, 1, -1, ?, 0)")
                                          .arg(d.ident(QStringLiteral("Date")), d.ident(QStringLiteral("Type"))) +
                                          returning("ID"));
        PreparedStatement till(db, QStringLiteral("UPDATE cashreg SET Registered = COALESCE(Registered, 0) + ? WHERE SalesDay = ?"));
        for (auto _ : state) {
            Transaction tx(db);
            QSqlQuery& o = order.exec({c.member, c.today, true, c.salesDay});
            const int orderNo = pg && o.next() ? o.value(0).toInt() : o.lastInsertId().toInt();
            for (int i = 0; i < kLines; ++i) {
                QSqlQuery& l = line.exec({orderNo, c.member, c.products[size_t(i)], QStringLiteral("Agenda product"), false, c.salesDay});
                if (pg) l.next();
                sold.exec({1, c.lines[size_t(i)], 1});
            }
            paid.exec({24.9, c.participation});
            QSqlQuery& b = payment.exec({c.member, c.today, orderNo, c.salesDay, QTime::currentTime()});
            if (pg) b.next();
            till.exec({24.9, c.salesDay});
            tx.commit();
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    BenchPlan plan;
    plan.data = ClubData::ChainCopy;
    plan.make = makeClub<Club>;
    plan.fill = fillAs<Club>(fill);
    plan.runs.push_back({"agenda sale of 5 lines", runAs<Club>(job), runAs<Club>(bare), benchmark::kMicrosecond, 0, false, 2});
    return runJobsAgainstBare(argc, argv, plan);
}
