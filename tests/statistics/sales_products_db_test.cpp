// The products page and the per-person overview of the sales statistics: each payment of a
// sale carries its share of the sale's lines, so a sale paid in parts adds up to the sale once;
// basket payments count in neither the amounts nor the quantities; a company's client number
// names the company. Every figure is checked against the database's own arithmetic.
#include "core/base/money.h"
#include "core/db/data_module.h"
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "statistics/sales_products.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <ctime>

#include <QThread>
#include <QTime>
#include <map>

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2025, 3, 10);

class SalesProductsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, AccessLevel) VALUES (3, 'anna', 'Anna', 3), (4, 'bert', 'Bert', 3)");
        execSql(d(), "INSERT INTO Members (Number, IDMethod, Lastname, Name, ClubID, Sex, BirthDate) VALUES "
                     "(5, 505, 'Jansen', 'Piet', 0, 0, '1980-01-01')");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (123, 77, 'Acme BV')");
        execSql(d(), "INSERT INTO prodType (Type, Name) VALUES (1, 'Drinks'), (2, 'Apparel')");
        execSql(d(), "INSERT INTO Products (ID, Type, Name, PricePur, Stock, BkNr) VALUES "
                     "(1, 1, 'Cola', 0.80, 40, 8000), (2, 2, 'Shirt', NULL, 7, 8001), (3, 1, 'Gum', 0.10, 90, 8000)");
        setFixedPayMethod(d(), 2, "Club card", {{"BkNr", 8002}});
        setFixedPayMethod(d(), 11, "Minutes", {{"Type", 1}, {"BkNr", 8011}});
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name, BkNr) VALUES (1, 'Fitness', 8300)");
        execSql(d(), "INSERT INTO MemberShips (ID, MShipID, ClientID) VALUES (1, 1, 5)");

        // Sale 1: 20.00 on two lines, paid half cash and half club card.
        order(1, 5, 1, {{1, "Cola", 4, 6.94, 1.46, 8.40, 21}, {2, "Shirt", 1, 10.64, 0.96, 11.60, 9}});
        payment(5, 0, 1, kDay, {17.58, 2.42, 20}, 10, 1, 3, 1, "Sale");
        payment(5, 0, 1, kDay, {17.58, 2.42, 20}, 10, 2, 3, 1, "Sale");
        // Sale 2: on the basket only (Gum sold nowhere else, Cola elsewhere too).
        order(2, 5, 1, {{3, "Gum", 3, 2.75, 0.25, 3.00, 9}, {1, "Cola", 2, 3.31, 0.69, 4.00, 21}});
        payment(5, 0, 2, kDay.addDays(1), {6.06, 0.94, 7}, 7, 777, 3, 1, "Sale");
        // Sale 3: a company's, at another point of sale, by another user.
        order(3, 1000123, 2, {{1, "Cola", 1, 1.65, 0.35, 2.00, 21}});
        payment(1000123, 0, 3, kDay.addDays(2), {1.65, 0.35, 2}, 2, 1, 4, 2, "Sale");
        // Other bookings: half a membership, a club-card top-up, a minutes card, an inscription
        // without a price, one that paid nothing and one before the period.
        payment(5, 3, 1, kDay, {24.79, 5.21, 30}, 12, 1, 3, 1, "Fitness", 9999);
        payment(0, 2, 0, kDay, {50, 0, 50}, 50, 1, 3, 1, "Card", 9999);
        payment(5, 6, 0, kDay, {25, 0, 25}, 25, 1, 3, 1, "Minutes", 9999);
        payment(5, 1, 4, kDay, {0, 0, 0}, 5, 1, 3, 1, "Free", 7100);
        payment(5, 1, 4, kDay, {10, 0, 10}, 0, 1, 3, 1, "Unpaid", 7100);
        payment(5, 1, 4, kDay.addDays(-20), {10, 0, 10}, 10, 1, 3, 1, "Earlier", 7100);
    }

    struct LineData {
        int product;
        const char* name;
        double amount, excl, vat, incl, rate;
    };
    void order(int orderNo, int client, int pos, const std::vector<LineData>& lines) {
        execSql(d(), "INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT, POS) VALUES (?, ?, ?, ?, ?)", {orderNo, client, kDay, 0, pos});
        for (const LineData& l : lines)
            execSql(d(), "INSERT INTO OrdersList (OrderNo, PersNo, ProductsNo, ProductName, Amount, PriceExclVAT, VAT, PriceInclVAT, VATproc, Pos) "
                         "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?)",
                    {orderNo, client, l.product, QString::fromLatin1(l.name), l.amount, l.excl, l.vat, l.incl, l.rate, pos});
    }
    struct Stored {
        double excl, vat, incl;
    };
    void payment(int client, int type, int subsOrderNo, const QDate& date, Stored s, double paid, int method, int user, int pos,
                 const char* name, std::optional<int> bkNr = {}) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", BookTime, AmountExclVat, AmountVAT, AmountInclVat, "
                     "AmountPaid, PaymentStatus, PaymentMethod, UserID, Pos, Name, BkNr, Position) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, 1, ?, ?, ?, ?, ?, ?)",
                {client, type, subsOrderNo, date, QTime(14, 30, 5), s.excl, s.vat, s.incl, paid, method, user, pos, QString::fromLatin1(name),
                 bkNr ? QVariant(*bkNr) : QVariant(), client % 21});
    }
    SalesStatFilter period() const {
        SalesStatFilter f;
        f.singleDate = false;
        f.from = kDay;
        f.to = kDay.addDays(5);
        return f;
    }
    Money sqlMoney(const char* sql, const QVariantList& params = {}) { return Money::fromVariant(scalar(d(), QString::fromUtf8(sql), params)); }
};

struct ProductRow {
    QString name;
    double qty;
    QString total;
};

std::vector<ProductRow> productRows(const StatPage& page) {
    std::vector<ProductRow> out;
    for (size_t r = 0; r < page.rows.size(); ++r)
        out.push_back({std::get<QString>(page.value(r, "ProductName")), std::get<double>(page.value(r, "Qty")), FormatMoney(page.money(r, "Total"))});
    return out;
}

bool operator==(const ProductRow& a, const ProductRow& b) { return a.name == b.name && a.qty == b.qty && a.total == b.total; }
void PrintTo(const ProductRow& r, std::ostream* os) { *os << r.name.toStdString() << " x" << r.qty << " = " << r.total.toStdString(); }

}  // namespace

// The period: each payment's share of every line, the shares of a sale paid in two parts adding
// up to the sale once; the quantity over the same payments (the basket's Cola left out of both),
// the product sold only on the basket absent; purchase value and margin only with a purchase price.
TEST_P(SalesProductsTest, ProductTotalsOverThePaymentsThatPaid) {
    const StatPage page = OpenProductTotals(d(), period());
    ASSERT_EQ(productRows(page), (std::vector<ProductRow>{{"Cola", 5, "10.40"}, {"Shirt", 1, "11.60"}}));

    // Each row against the database's own pro-rating of the lines and count of the quantities.
    for (size_t r = 0; r < page.rows.size(); ++r) {
        const qint64 product = std::get<qint64>(page.value(r, "ProductsNo"));
        const QVariantList p{product, kDay, kDay.addDays(5)};
        const char* const share = "SELECT SUM(ROUND(L.%1 * b.AmountPaid / b.AmountInclVat, 2)) FROM BookedPayments b "
                                  "JOIN OrdersList L ON L.OrderNo = b.SubsOrderNo WHERE b.Type = 0 AND b.PaymentMethod <> 777 "
                                  "AND L.ProductsNo = ? AND b.\"date\" BETWEEN ? AND ?";
        for (const auto& [field, column] : std::map<QString, QString>{{"Total", "PriceInclVAT"}, {"VatTotal", "VAT"}, {"ExclTotal", "PriceExclVAT"}})
            EXPECT_EQ(page.money(r, field), Money::fromVariant(scalar(d(), QString::fromLatin1(share).arg(column), p))) << field.toStdString();
        const double qty = scalar(d(), "SELECT SUM(L.Amount) FROM OrdersList L WHERE L.ProductsNo = ? AND L.OrderNo IN (SELECT SubsOrderNo "
                                       "FROM BookedPayments WHERE Type = 0 AND PaymentMethod <> 777 AND \"date\" BETWEEN ? AND ?)", p).toDouble();
        EXPECT_EQ(std::get<double>(page.value(r, "Qty")), qty);
        const QVariant pur = scalar(d(), "SELECT PricePur FROM Products WHERE ID = ?", {product});
        if (pur.isNull()) {
            EXPECT_TRUE(std::holds_alternative<std::monostate>(page.value(r, "Purchase")));
            EXPECT_TRUE(std::holds_alternative<std::monostate>(page.value(r, "margin")));
        } else {
            const Money purchase = RoundToCents(Money::fromVariant(pur).times(qty));
            EXPECT_EQ(page.money(r, "Purchase"), purchase);
            EXPECT_EQ(page.money(r, "margin"), RoundToCents(page.money(r, "ExclTotal") - purchase));
        }
    }
    EXPECT_EQ(page.money(0, "Purchase"), Money::fromUnits(4));  // 5 x 0.80
    EXPECT_EQ(page.money(0, "ExclTotal"), Money::fromDouble(8.59));
    EXPECT_EQ(page.money(0, "margin"), Money::fromDouble(4.59));
    EXPECT_EQ(std::get<qint64>(page.value(0, "Stock")), 40);
    EXPECT_EQ(std::get<qint64>(page.value(1, "BkNr")), 8001);
    EXPECT_EQ(std::get<double>(page.value(1, "VatProc")), 9.0);
    EXPECT_EQ(page.total("Purchase"), Money::fromUnits(4));  // the shirt's empty purchase adds nothing

    // The day of the sale paid in two parts: the sale itself, its quantities once.
    SalesStatFilter day;
    day.date = kDay;
    const StatPage one = OpenProductTotals(d(), day);
    EXPECT_EQ(productRows(one), (std::vector<ProductRow>{{"Cola", 4, "8.40"}, {"Shirt", 1, "11.60"}}));
    EXPECT_EQ(one.total("Total"), sqlMoney("SELECT SUM(PriceInclVAT) FROM OrdersList WHERE OrderNo = 1"));
    EXPECT_EQ(one.total("ExclTotal") + one.total("VatTotal"), one.total("Total"));
}

// The filters of the page: the point of sale of the line, the user of the payment, the product
// type and the VAT box (blanks no condition, a number that rate, with a comma as well).
TEST_P(SalesProductsTest, ProductTotalsFilters) {
    struct Case {
        const char* what;
        std::function<void(SalesStatFilter&)> set;
        std::vector<ProductRow> rows;
    };
    const std::vector<Case> cases{
        {"blank VAT box", [](SalesStatFilter& f) { f.vatText = "   "; }, {{"Cola", 5, "10.40"}, {"Shirt", 1, "11.60"}}},
        {"VAT 21", [](SalesStatFilter& f) { f.vatText = "21"; }, {{"Cola", 5, "10.40"}}},
        {"VAT 9,0", [](SalesStatFilter& f) { f.vatText = " 9,0 "; }, {{"Shirt", 1, "11.60"}}},
        {"VAT 6", [](SalesStatFilter& f) { f.vatText = "6"; }, {}},
        {"product type 2", [](SalesStatFilter& f) { f.productType = 2; }, {{"Shirt", 1, "11.60"}}},
        {"point of sale 2", [](SalesStatFilter& f) { f.pos = 2; }, {{"Cola", 1, "2.00"}}},
        {"all but point of sale 2", [](SalesStatFilter& f) { f.pos = 2; f.excludePos = true; }, {{"Cola", 4, "8.40"}, {"Shirt", 1, "11.60"}}},
        {"user 4", [](SalesStatFilter& f) { f.user = 4; }, {{"Cola", 1, "2.00"}}},
        {"club card", [](SalesStatFilter& f) { f.paymentMethod = 2; }, {{"Cola", 4, "4.20"}, {"Shirt", 1, "5.80"}}},
        {"the basket", [](SalesStatFilter& f) { f.paymentMethod = 777; }, {}},
    };
    for (const Case& c : cases) {
        SalesStatFilter f = period();
        c.set(f);
        EXPECT_EQ(productRows(OpenProductTotals(d(), f)), c.rows) << c.what;
    }
}

// A VAT box holding text that is no number: its message, before anything is read.
TEST_P(SalesProductsTest, AVatTextThatIsNoNumberComputesNothing) {
    SalesStatFilter f = period();
    f.vatText = "21%";
    int message = 0;
    {
        StatementRecorder seen([](const QString&) { return true; });
        try {
            (void)OpenProductTotals(d(), f);
            ADD_FAILURE() << "no error";
        } catch (const SalesStatInputError& e) {
            message = e.message;
        }
        EXPECT_EQ(seen.size(), 0u);
    }
    EXPECT_EQ(message, 5860);
    EXPECT_FALSE(GetMessageText(message).isEmpty());
}

// The per-person rows: a sale's lines once for each payment, scaled by its share; other bookings
// one row each with their stored split scaled; the client, the booking user and the bookkeeping
// number each type books on.
TEST_P(SalesProductsTest, PerPersonRows) {
    const std::vector<PerPersonRow> rows = ComputePerPersonOverview(d(), period(), false);
    // One row per order line of each paid product payment, one per other paid booking.
    const int expected = scalar(d(), "SELECT (SELECT COUNT(*) FROM BookedPayments b JOIN OrdersList L ON L.OrderNo = b.SubsOrderNo "
                                     "WHERE b.Type = 0 AND b.AmountPaid <> 0 AND b.\"date\" BETWEEN ? AND ?) + (SELECT COUNT(*) FROM "
                                     "BookedPayments WHERE Type <> 0 AND AmountPaid <> 0 AND \"date\" BETWEEN ? AND ?)",
                                {kDay, kDay.addDays(5), kDay, kDay.addDays(5)})
                             .toInt();
    ASSERT_EQ(int(rows.size()), expected);
    ASSERT_EQ(rows.size(), 11u);

    // Every line row against the database's pro-rating of its line.
    Money sale1;
    for (const PerPersonRow& r : rows) {
        if (r.prodType != 0) continue;
        const QVariantList p{r.orderNo, *r.prodNo};
        EXPECT_EQ(r.priceInclVat, sqlMoney("SELECT MAX(ROUND(L.PriceInclVAT * b.AmountPaid / b.AmountInclVat, 2)) FROM BookedPayments b "
                                           "JOIN OrdersList L ON L.OrderNo = b.SubsOrderNo WHERE b.Type = 0 AND L.OrderNo = ? AND L.ProductsNo = ?", p));
        EXPECT_EQ(r.vat, sqlMoney("SELECT MAX(ROUND(L.VAT * b.AmountPaid / b.AmountInclVat, 2)) FROM BookedPayments b "
                                  "JOIN OrdersList L ON L.OrderNo = b.SubsOrderNo WHERE b.Type = 0 AND L.OrderNo = ? AND L.ProductsNo = ?", p));
        EXPECT_EQ(r.priceExclVat + r.vat, r.priceInclVat);
        EXPECT_EQ(*r.qty, scalar(d(), "SELECT Amount FROM OrdersList WHERE OrderNo = ? AND ProductsNo = ?", p).toLongLong());
        EXPECT_EQ(r.bkNr, scalar(d(), "SELECT BkNr FROM Products WHERE ID = ?", {*r.prodNo}).toLongLong());
        if (r.orderNo == 1) sale1 += r.priceInclVat;
    }
    // The two payments of sale 1 together: the sale.
    EXPECT_EQ(sale1, sqlMoney("SELECT SUM(PriceInclVAT) FROM OrdersList WHERE OrderNo = 1"));
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const PerPersonRow& r) { return r.orderNo == 1 && r.prodType == 0; }), 4);

    const auto find = [&](const QString& name) {
        const auto it = std::find_if(rows.begin(), rows.end(), [&](const PerPersonRow& r) { return r.prodName == name; });
        EXPECT_NE(it, rows.end()) << name.toStdString();
        return it == rows.end() ? PerPersonRow{} : *it;
    };
    const PerPersonRow cola = find("Cola");
    EXPECT_EQ(cola.clientId, 5);
    EXPECT_EQ(cola.idMethod, 505);
    EXPECT_EQ(cola.cliName, "Jansen Piet");
    EXPECT_EQ(cola.salesPerson, "Anna");
    EXPECT_EQ(cola.bookDate, QDateTime(kDay, QTime(14, 30, 5), Qt::UTC));

    // Half of a membership: its stored split scaled; the membership type's bookkeeping number.
    const PerPersonRow membership = find("Fitness");
    EXPECT_EQ(membership.prodType, 3);
    EXPECT_EQ(membership.priceInclVat, Money::fromUnits(12));
    EXPECT_EQ(membership.vat, sqlMoney("SELECT ROUND(AmountVAT * AmountPaid / AmountInclVat, 2) FROM BookedPayments WHERE Name = 'Fitness'"));
    EXPECT_EQ(membership.priceExclVat, Money::fromUnits(12) - membership.vat);
    EXPECT_EQ(membership.bkNr, 8300);
    EXPECT_FALSE(membership.prodNo.has_value());
    EXPECT_FALSE(membership.qty.has_value());

    // The card methods' bookkeeping numbers; no client: the caption.
    const PerPersonRow card = find("Card");
    EXPECT_EQ(card.bkNr, 8002);
    EXPECT_EQ(card.idMethod, 0);
    EXPECT_EQ(card.cliName, GetCaption(1516));
    EXPECT_EQ(card.priceInclVat, Money::fromUnits(50));
    EXPECT_EQ(card.priceExclVat, Money::fromUnits(50));
    EXPECT_EQ(find("Minutes").bkNr, 8011);

    // A booking priced at nothing: amounts 0, whatever it paid; its own bookkeeping number.
    const PerPersonRow free = find("Free");
    EXPECT_EQ(free.priceInclVat, Money());
    EXPECT_EQ(free.priceExclVat, Money());
    EXPECT_EQ(free.vat, Money());
    EXPECT_EQ(free.bkNr, 7100);

    // A company's client number: the company.
    const auto company = std::find_if(rows.begin(), rows.end(), [](const PerPersonRow& r) { return r.orderNo == 3 && r.prodType == 0; });
    ASSERT_NE(company, rows.end());
    EXPECT_EQ(company->clientId, 1000123);
    EXPECT_EQ(company->idMethod, 77);
    EXPECT_EQ(company->cliName, "Acme BV");
    EXPECT_EQ(company->salesPerson, "Bert");

    // Nothing paid, or paid before the period: not listed.
    EXPECT_TRUE(std::none_of(rows.begin(), rows.end(), [](const PerPersonRow& r) { return r.prodName == "Unpaid" || r.prodName == "Earlier"; }));

    // The detailed state of one day: that day whatever the period, and no user condition.
    SalesStatFilter state = period();
    state.date = kDay.addDays(2);
    state.user = 3;
    const std::vector<PerPersonRow> day = ComputePerPersonOverview(d(), state, true);
    ASSERT_EQ(day.size(), 1u);
    EXPECT_EQ(day[0].cliName, "Acme BV");

    // A cancel stops either page between rows.
    const SalesCancelCheck cancel = [] { return true; };
    EXPECT_THROW((void)ComputePerPersonOverview(d(), period(), false, cancel), SalesStatCancelled);
    EXPECT_THROW((void)OpenProductTotals(d(), period(), cancel), SalesStatCancelled);

    // A client that is not found keeps empty client columns.
    execSql(d(), "UPDATE BookedPayments SET PersNo = 1000999 WHERE Name = 'Minutes'");
    const std::vector<PerPersonRow> again = ComputePerPersonOverview(d(), period(), false);
    const auto minutes = std::find_if(again.begin(), again.end(), [](const PerPersonRow& r) { return r.prodName == "Minutes"; });
    ASSERT_NE(minutes, again.end());
    EXPECT_FALSE(minutes->idMethod.has_value());
    EXPECT_TRUE(minutes->cliName.isEmpty());
}

// The scratch table holds the last computation's rows, replaced as a whole; the page shows
// them by client name from Z to A, the order number column only when asked.
TEST_P(SalesProductsTest, PerPersonStoredAndShown) {
    const std::vector<PerPersonRow> rows = ComputePerPersonOverview(d(), period(), false);
    StorePerPersonOverview(*data_, rows);
    const QSqlDatabase s = data_->scratch();
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) FROM Overview").toInt(), int(rows.size()));
    Money incl;
    for (const PerPersonRow& r : rows) incl += r.priceInclVat;
    EXPECT_EQ(Money::fromVariant(scalar(s, "SELECT SUM(PriceInclVat) FROM Overview")), incl);
    EXPECT_EQ(scalar(s, "SELECT CliName FROM Overview WHERE ClientID = 1000123").toString(), "Acme BV");
    // Enough rows for several statements of the batched insert.
    std::vector<PerPersonRow> many(130, rows.front());
    StorePerPersonOverview(*data_, many);
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) FROM Overview").toInt(), 130);
    EXPECT_EQ(scalar(s, "SELECT MAX(ID) FROM Overview").toInt(), 130);
    // Cancelled on the way, the store keeps the rows stored before it.
    int checks = 0;
    const SalesCancelCheck cancelLater = [&checks] { return ++checks > 1; };
    EXPECT_THROW(StorePerPersonOverview(*data_, std::vector<PerPersonRow>(600, rows.front()), cancelLater), SalesStatCancelled);
    EXPECT_GT(checks, 1);
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) FROM Overview").toInt(), 130);
    // A client who is not found and a payment booked by no user keep NULL names, not empty texts.
    PerPersonRow unknown = rows.front();
    unknown.idMethod.reset();
    unknown.cliName = QString();
    unknown.salesPerson = QString();
    unknown.prodNo = 5;
    unknown.qty.reset();
    StorePerPersonOverview(*data_, {unknown});
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) FROM Overview WHERE CliName IS NULL AND SalesPerson IS NULL AND IDmethod IS NULL AND Qty IS NULL "
                        "AND ProdNo = 5").toInt(), 1);

    // Kept by a worker thread on its own connection: the window's connection finds the rows,
    // the time as a local date and time.
    std::vector<PerPersonRow> fromWorker(rows.begin(), rows.begin() + 1);
    fromWorker[0].bookDate = QDateTime(kDay, QTime(9, 5, 7, 250), Qt::UTC);
    std::exception_ptr failed;
    QThread* worker = QThread::create([&] {
        try {
            StorePerPersonOverview(*data_, fromWorker);
        } catch (...) {
            failed = std::current_exception();
        }
        const QString connection = data_->scratchForThread(QLatin1String(kPerPersonScratchConnection)).connectionName();
        forgetStatements(connection);
        QSqlDatabase::removeDatabase(connection);
    });
    worker->start();
    worker->wait();
    delete worker;
    ASSERT_FALSE(failed);
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) FROM Overview").toInt(), 1);
    EXPECT_EQ(scalar(s, "SELECT BookDate FROM Overview").toString(), kDay.toString(Qt::ISODate) + "T09:05:07.250");

    // Stored and made the page side by side.
    const StatPage shown = StorePerPersonPage(*data_, rows, true);
    EXPECT_EQ(scalar(s, "SELECT COUNT(*) FROM Overview").toInt(), int(rows.size()));
    ASSERT_EQ(shown.rows.size(), rows.size());
    for (size_t r = 1; r < shown.rows.size(); ++r)
        EXPECT_GE(QString::compare(std::get<QString>(shown.value(r - 1, "CliName")), std::get<QString>(shown.value(r, "CliName")), Qt::CaseInsensitive), 0);
    EXPECT_EQ(shown.total("PriceInclVat"), incl);
    EXPECT_TRUE(shown.columns[size_t(shown.column("OrderNo"))].visible);
    const StatPage hidden = PerPersonPage(rows, false);
    EXPECT_FALSE(hidden.columns[size_t(hidden.column("OrderNo"))].visible);
    EXPECT_EQ(StatPageLines(hidden).front().split('\t').size(), 10);
    EXPECT_EQ(StatPageLines(shown).front().split('\t').size(), 11);
}

// A payment booked in the hour a spring clock change skips (as a desk whose clock was not yet
// put forward books it) keeps the date and time it was booked with, shown and stored.
TEST_P(SalesProductsTest, ABookingTimeOnTheDayOfAClockChangeStaysAsBooked) {
    const QByteArray zone = qgetenv("TZ");
    qputenv("TZ", "Europe/Brussels");
    tzset();
    const QDate change(2026, 3, 29);
    payment(4, 5, 77, change, {10, 0, 10}, 10, 1, 3, 1, "Court");
    execSql(d(), "UPDATE BookedPayments SET BookTime = ? WHERE SubsOrderNo = 77", {QTime(2, 30)});
    SalesStatFilter f;
    f.date = change;
    const std::vector<PerPersonRow> rows = ComputePerPersonOverview(d(), f, false);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].bookDate.date(), change);
    EXPECT_EQ(rows[0].bookDate.time(), QTime(2, 30));
    EXPECT_TRUE(StatDisplayText(rows[0].bookDate).contains(QStringLiteral("2:30"))) << StatDisplayText(rows[0].bookDate).toStdString();
    StorePerPersonOverview(*data_, rows);
    EXPECT_EQ(scalar(data_->scratch(), "SELECT BookDate FROM Overview").toString(), "2026-03-29T02:30:00.000");
    if (zone.isNull()) qunsetenv("TZ");
    else qputenv("TZ", zone);
    tzset();
}

VELDESK_INSTANTIATE_ENGINES(SalesProductsTest);

namespace {

class SalesProductsPlanTest : public DataTest {};

}  // namespace

// On a club's years of sales, a month's pages are read along the indexes: no statement reads
// every booked payment or every order line.
TEST_P(SalesProductsPlanTest, NoStatementReadsAllPaymentsOrLines) {
    const bool postgres = GetParam() == Engine::PostgreSQL;
    // n(x) counts 1 .. N on both engines; the dates are spread over eight years.
    const auto fill = [&](const char* insert, int count, const char* select) {
        const QString series = postgres ? QStringLiteral("generate_series(1, %1) AS n(x)").arg(count)
                                        : QStringLiteral("(WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < %1) SELECT x FROM n) AS n").arg(count);
        QString s = QString::fromLatin1(select);
        s.replace("DAY(", postgres ? "(DATE '2018-01-01' + " : "date('2018-01-01', '+' || ");
        s.replace(" DAYS)", postgres ? ")" : " || ' days')");
        execSql(d(), QString::fromLatin1(insert) + QStringLiteral(" SELECT ") + s + QStringLiteral(" FROM ") + series);
    };
    execSql(d(), "DELETE FROM BookedPayments");
    execSql(d(), "DELETE FROM OrdersList");
    execSql(d(), "DELETE FROM Orders");
    fill("INSERT INTO Members (Number, IDMethod, Lastname, Name, ClubID, Sex, BirthDate)", 3000, "x + 10, x, 'M', 'N', 0, 0, '1980-01-01'");
    fill("INSERT INTO Products (ID, Type, Name, PricePur, BkNr)", 300, "x + 10, 1, 'P', 1, 8000");
    fill("INSERT INTO Orders (OrderNo, PersNo, SaleDate, AmountInclVAT)", 20000, "x + 10, x % 3000, DAY((x % 2900) DAYS), 10");
    fill("INSERT INTO OrdersList (OrderNo, ProductsNo, ProductName, Amount, PriceInclVAT, VAT, PriceExclVAT, VATproc, Pos)", 60000,
         "10 + 1 + x % 20000, 10 + x % 300, 'P', 1, 5, 1, 4, 21, 1");
    fill("INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, \"date\", AmountInclVat, AmountPaid, PaymentStatus, PaymentMethod, UserID, Position)",
         40000, "x % 3000, x % 7, 10 + 1 + x % 20000, DAY((x % 2900) DAYS), 10, 10, 1, 1, 3, 0");
    gatherPlannerStatistics(d(), data_->dialect());
    ASSERT_GT(scalar(d(), "SELECT COUNT(*) FROM BookedPayments WHERE \"date\" BETWEEN ? AND ?", {QDate(2021, 3, 1), QDate(2021, 3, 31)}).toInt(), 100);

    SalesStatFilter f;
    f.singleDate = false;
    f.from = QDate(2021, 3, 1);
    f.to = QDate(2021, 3, 31);
    StatementRecorder seen([](const QString& sql) {
        return sql.startsWith(QStringLiteral("SELECT"), Qt::CaseInsensitive) && !sql.contains(QStringLiteral("FROM Captions"));
    });
    const StatPage products = OpenProductTotals(d(), f);
    const std::vector<PerPersonRow> rows = ComputePerPersonOverview(d(), f, false);
    EXPECT_FALSE(products.rows.empty());
    EXPECT_FALSE(rows.empty());
    const std::vector<StatementPlan> plans = seen.plans(d(), postgres);
    ASSERT_EQ(plans.size(), 8u);  // the products page 3, the per-person overview 5 (names, clients, payments, products, lines)
    // SQLite names a table by its alias in a plan line.
    const QStringList scans = fullScans(plans, QStringLiteral("BookedPayments|OrdersList|b|L"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
}

VELDESK_INSTANTIATE_ENGINES(SalesProductsPlanTest);
