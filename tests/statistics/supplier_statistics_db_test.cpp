// The supplier statistics on a small club with two suppliers: only the product lines of the
// supplier's products on invoices and credit notes of the period (both days) count; a credit
// note's quantity is negative and its amounts keep their sign; one product's lines on one
// document make one row; every figure against a count by hand.
#include "core/base/money.h"
#include "core/db/sql.h"
#include "statistics/supplier_statistics.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class SupplierStatisticsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (10, 10, 'Acme Supplies'), (11, 11, 'Other Supplier')");
        execSql(d(), "INSERT INTO Products (ID, Name, Supplier) VALUES (1, 'Racket', 10), (2, 'Balls', 10), (3, 'Shirt', 11), (4, 'Towel', NULL)");
        // The documents of March 2026 and around it.
        doc(100, 2, "2026/001", "Client A", QDate(2026, 3, 1));
        doc(101, 3, "CN/001", "Client B", QDate(2026, 3, 31));
        doc(102, 0, "OFF/1", "Offer client", QDate(2026, 3, 15));
        doc(103, 1, "ORD/1", "Order client", QDate(2026, 3, 15));
        doc(104, 2, "2026/000", "Too early", QDate(2026, 2, 28));
        doc(105, 2, "2026/009", "Too late", QDate(2026, 4, 1));
        doc(106, 2, "2026/002", "Client C", QDate(2026, 3, 15));
        doc(107, 9, "SLIP", "Slip client", QDate(2026, 3, 15));
        // Document 100: two lines of the racket (one row), the balls, an inscription line whose
        // number is the racket's, another supplier's shirt and a product of no supplier.
        line(100, 1, "Racket", 0, 2, "100.00", "21.00", "121.00");
        line(100, 1, "Racket", 0, 1, "50.00", "10.50", "60.50");
        line(100, 2, "Balls", 0, 4, "8.26", "1.74", "10.00");
        line(100, 1, "Yearly subscription", 1, 1, "100.00", "21.00", "121.00");
        line(100, 3, "Shirt", 0, 1, "20.00", "4.20", "24.20");
        line(100, 4, "Towel", 0, 1, "5.00", "1.05", "6.05");
        // The credit note takes one racket back, its amounts stored negative.
        line(101, 1, "Racket", 0, 1, "-50.00", "-10.50", "-60.50");
        line(101, 3, "Shirt", 0, 2, "-40.00", "-8.40", "-48.40");
        // Three lines of cents: as floating point they would not add up to 0.60 exactly.
        line(106, 1, "Racket", 0, 1, "0.10", "0.02", "0.12");
        line(106, 1, "Racket", 0, 1, "0.20", "0.04", "0.24");
        line(106, 1, "Racket", 0, 1, "0.30", "0.06", "0.36");
        for (int other : {102, 103, 104, 105, 107}) line(other, 1, "Racket", 0, 7, "350.00", "73.50", "423.50");
    }
    void doc(int id, int type, const char* number, const char* company, const QDate& day) {
        execSql(d(), "INSERT INTO Invoices (ID, InvType, InvNoStr, InvCompany, RegDate, ClientID) VALUES (?, ?, ?, ?, ?, ?)",
                {id, type, number, company, day, 500 + id});
    }
    void line(int doc, int product, const char* name, int kind, int qty, const char* excl, const char* vat, const char* incl) {
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdNo, ProdName, ProdType, Qty, PriceExclvatTot, VatTot, PriceInclVatTot) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {doc, product, name, kind, qty, Money::fromString(excl).toVariant(), Money::fromString(vat).toVariant(),
                 Money::fromString(incl).toVariant()});
    }
};

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

}  // namespace

TEST_P(SupplierStatisticsTest, TheSuppliersProductLinesOfThePeriodPerProductAndDocument) {
    const SupplierStatistics s = ReadSupplierStatistics(*data_, 10, QDate(2026, 3, 1), QDate(2026, 3, 31));
    EXPECT_EQ(s.supplierName, "Acme Supplies");
    ASSERT_EQ(s.products.size(), 2u);

    const SupplierStatProduct& racket = s.products[0];
    EXPECT_EQ(racket.prodNo, 1);
    EXPECT_EQ(racket.prodName, "Racket");
    struct Want {
        int doc;
        const char *number, *company;
        int invType;
        qint64 qty;
        const char *excl, *vat, *amount;
    };
    // By date: the invoice of the first day (two lines, one row), the one of the 15th (three
    // lines), the credit note of the last day.
    const Want want[] = {{100, "2026/001", "Client A", 2, 3, "150.00", "31.50", "181.50"},
                         {106, "2026/002", "Client C", 2, 3, "0.60", "0.12", "0.72"},
                         {101, "CN/001", "Client B", 3, -1, "-50.00", "-10.50", "-60.50"}};
    ASSERT_EQ(racket.rows.size(), std::size(want));
    for (size_t i = 0; i < std::size(want); ++i) {
        const SupplierStatRow& r = racket.rows[i];
        const Want& w = want[i];
        EXPECT_EQ(r.invoiceId, w.doc) << i;
        EXPECT_EQ(r.invNoStr, w.number) << i;
        EXPECT_EQ(r.invCompany, w.company) << i;
        EXPECT_EQ(r.invType, w.invType) << i;
        EXPECT_EQ(r.supplier, 10) << i;
        EXPECT_EQ(r.clientId, 500 + w.doc) << i;
        EXPECT_EQ(r.qtyShow, w.qty) << i;
        EXPECT_EQ(r.totQty, w.qty < 0 ? -w.qty : w.qty) << i;
        EXPECT_EQ(r.excl, m(w.excl)) << i;
        EXPECT_EQ(r.vat, m(w.vat)) << i;
        EXPECT_EQ(r.amount, m(w.amount)) << i;
    }
    // The product's sums: the net quantity, the amounts as stored.
    EXPECT_EQ(racket.qtyShow, 5);
    EXPECT_EQ(racket.excl, m("100.60"));
    EXPECT_EQ(racket.vat, m("21.12"));
    EXPECT_EQ(racket.amount, m("121.72"));

    const SupplierStatProduct& balls = s.products[1];
    EXPECT_EQ(balls.prodName, "Balls");
    ASSERT_EQ(balls.rows.size(), 1u);
    EXPECT_EQ(balls.rows[0].qtyShow, 4);
    EXPECT_EQ(balls.amount, m("10.00"));

    EXPECT_EQ(s.excl, m("108.86"));
    EXPECT_EQ(s.vat, m("22.86"));
    EXPECT_EQ(s.amount, m("131.72"));
}

TEST_P(SupplierStatisticsTest, ThePeriodAndTheSupplierChooseTheRows) {
    struct Case {
        int supplier;
        QDate from, until;
        std::vector<int> docs;  // the rows' documents, product by product
        const char* amount;
    } cases[] = {
        {10, {2026, 3, 1}, {2026, 3, 1}, {100, 100}, "191.50"},   // the first day alone
        {10, {2026, 3, 31}, {2026, 3, 31}, {101}, "-60.50"},      // the last day alone
        {10, {2026, 2, 28}, {2026, 2, 28}, {104}, "423.50"},      // an invoice before the period
        {10, {2026, 3, 2}, {2026, 3, 14}, {}, "0.00"},            // nothing sold
        {10, {2026, 3, 31}, {2026, 3, 1}, {}, "0.00"},            // until before from
        {11, {2026, 3, 1}, {2026, 3, 31}, {100, 101}, "-24.20"},  // the other supplier's shirt
        {12, {2026, 3, 1}, {2026, 3, 31}, {}, "0.00"},            // a company that supplies nothing
    };
    for (const Case& c : cases) {
        const SupplierStatistics s = ReadSupplierStatistics(*data_, c.supplier, c.from, c.until);
        std::vector<int> docs;
        for (const SupplierStatProduct& p : s.products)
            for (const SupplierStatRow& r : p.rows) docs.push_back(r.invoiceId);
        EXPECT_EQ(docs, c.docs) << c.supplier << " " << c.from.toString(Qt::ISODate).toStdString();
        EXPECT_EQ(s.amount, m(c.amount)) << c.supplier << " " << c.from.toString(Qt::ISODate).toStdString();
    }
}

VELDESK_INSTANTIATE_ENGINES(SupplierStatisticsTest);
