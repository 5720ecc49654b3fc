// Document lines from products: a picked product and the components of a composite one, and the
// register's lines as charged; the credit-note sign, the other-country rule, purchase prices, and
// no line at all on a document the client may already hold or have paid.
#include "billing/product_lines.h"
#include "billing/payment_reminders.h"
#include "core/base/money.h"
#include "core/db/columns.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/orders.h"
#include "ledger/sales_documents.h"
#include "tests/support/test_db.h"

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 5, 4);
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class ProductLinesTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        setDecimalSeparator(QLatin1Char('.'));
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (?, 'Club', 0, 2)", {data_->registrationRowId()});
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (5, 55, 'Acme', 'Acme')");
        shirt_ = product("Shirt", "12.40", "15.00", 21, "4.00", 700);
        towel_ = product("Towel", "5.00", "6.05", 21, "2.00", 710);
        service_ = product("Service", "0", nullptr, 21, nullptr, 720);  // an open price
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, VATPercent, BkNr) VALUES (8, 'Fitness', 21, 730)");
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    int product(const char* name, const char* excl, const char* incl, double vat, const char* purchase, int bkNr) {
        execSql(d(), "INSERT INTO Products (Name, Price, PriceInclVAT, Vat, PricePur, BkNr, IsCounted, Stock, Deleted) "
                     "VALUES (?, ?, ?, ?, ?, ?, false, 0, false)",
                {name, m(excl).toVariant(), incl ? m(incl).toVariant() : QVariant(), vat,
                 purchase ? m(purchase).toVariant() : QVariant(), bkNr});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    int document(int docType, int country = 0) {
        CompanyDocumentRequest r;
        r.docType = docType;
        r.companyNumber = 5;
        const int id = CreateDocument(*data_, r, kDay).documentId;
        if (country) execSql(d(), "UPDATE Invoices SET InvCountryCode = ? WHERE ID = ?", {country, id});
        return id;
    }
    void component(int composite, int kind, int id, bool zeroPrice) {
        execSql(d(), "INSERT INTO Compositeproducts (prodNo, PType, productID, Qty, ZeroPrice, Name) VALUES (?, ?, ?, 3, ?, 'c')",
                {composite, kind, id, zeroPrice});
    }
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    Money lineValue(const char* column, int doc, int prodNo) const {
        return money(QStringLiteral("SELECT %1 FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?").arg(QLatin1String(column)),
                     {doc, prodNo});
    }
    double lineVat(int doc, int prodNo) const {
        return scalar(d(), "SELECT VatPercent FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?", {doc, prodNo}).toDouble();
    }
    OrderLineInput charged(int productId, double qty, const char* total, double vat) const {
        OrderLineInput l;
        l.ProductsNo = productId;
        l.Amount = qty;
        l.PriceInclVAT = m(total);
        l.VATproc = vat;
        return l;
    }

    int shirt_ = 0, towel_ = 0, service_ = 0;
};

}  // namespace

TEST_P(ProductLinesTest, APickedProductBySignAndCountry) {
    struct Case {
        const char* name;
        int docType;
        int country;
        const char* unit;
        double vat;
        const char* amount;  // the document's total
    };
    const Case cases[] = {
        {"invoice at home", dtInvoice, 0, "12.40", 21, "15.00"},
        {"credit note", dtCreditNote, 2, "-12.40", 21, "-15.00"},
        {"invoice abroad", dtInvoice, 13, "12.40", 0, "12.40"},
        {"credit note abroad", dtCreditNote, 13, "-12.40", 0, "-12.40"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int doc = document(c.docType, c.country);
        ASSERT_EQ(AddProductLines(*data_, doc, shirt_), 1);
        EXPECT_EQ(lineValue("PricePerUnitExcl", doc, shirt_), m(c.unit));
        EXPECT_EQ(count("SELECT Qty FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 1);
        EXPECT_EQ(lineVat(doc, shirt_), c.vat);
        EXPECT_EQ(count("SELECT BkNr FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 700);
        // The purchase price is what the unit cost, on a credit note too.
        EXPECT_EQ(lineValue("PurchasePrice", doc, shirt_), m("4.00"));
        // The document's totals follow at once.
        EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {doc}), m(c.amount));
        EXPECT_EQ(lineValue("PriceInclVatTot", doc, shirt_), m(c.amount));
    }
}

TEST_P(ProductLinesTest, AFreeLineAsTyped) {
    struct Case {
        const char* name;
        int docType;
        int country;  // the document's; the club's is 2
        FreeLineInput input;
        const char* unit;      // PricePerUnitExcl
        double vat;
        const char* total;     // PriceInclVatTot
        const char* purchase;  // nullptr: none
    };
    const Case cases[] = {
        {"invoice", dtInvoice, 0, {"Hire", "21", "100", "121", "", 700}, "100.00", 21, "121.00", nullptr},
        {"credit note: negative prices, the purchase price positive", dtCreditNote, 2, {"Refund", "21", "12.40", "", "4", {}},
         "-12.40", 21, "-15.00", "4.00"},
        {"abroad: no VAT whatever is typed", dtInvoice, 13, {"Export", "21", "10", "12.10", "", {}}, "10.00", 0, "10.00", nullptr},
        {"credit note abroad", dtCreditNote, 13, {"Export back", "6", "10", "", "", {}}, "-10.00", 0, "-10.00", nullptr},
        {"empty texts: nothing charged, no VAT", dtInvoice, 0, {"Note", "", "", "", "", {}}, "0.00", 0, "0.00", nullptr},
        {"blank VAT is none", dtInvoice, 0, {"Plain", "  ", "8", "", "", {}}, "8.00", 0, "8.00", nullptr},
        {"purchase price to four decimals", dtInvoice, 0, {"Bulk", "21", "1", "", "0.125", {}}, "1.00", 21, "1.21", "0.125"},
        {"the price rounded to cents", dtInvoice, 0, {"Odd", "0", "3.333", "", "", {}}, "3.33", 0, "3.33", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int doc = document(c.docType, c.country);
        const int id = AddFreeProductLine(*data_, doc, c.docType, c.input);
        ASSERT_GT(id, 0);
        const QVariantMap l = selectRows(*data_, tbl::InvoiceList::TABLE, "ID = ?", {id}).front();
        EXPECT_EQ(valueOf(l, "ProdNo").toInt(), -1);
        EXPECT_EQ(valueOf(l, "Qty").toInt(), 1);
        EXPECT_EQ(valueOf(l, "ProdName").toString(), c.input.name);
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PricePerUnitExcl")), m(c.unit));
        EXPECT_EQ(valueOf(l, "VatPercent").toDouble(), c.vat);
        EXPECT_EQ(Money::fromVariant(valueOf(l, "PriceInclVatTot")), m(c.total));
        EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {doc}), m(c.total));
        if (c.purchase)
            EXPECT_EQ(Money::fromVariant(valueOf(l, "PurchasePrice")), m(c.purchase));
        else
            EXPECT_TRUE(Money::fromVariant(valueOf(l, "PurchasePrice")).isZero());
        EXPECT_EQ(valueOf(l, "BkNr").toInt(), c.input.bkNr.isNull() ? 0 : c.input.bkNr.toInt());
    }
    // A text that is no number: the field named, the line refused, nothing written.
    struct Bad {
        FreeLineInput input;
        FreeLineField field;
    };
    const Bad bad[] = {
        {{"x", "21%", "1", "", "", {}}, FreeLineField::Vat},
        {{"x", "21", "ten", "", "", {}}, FreeLineField::Price},
        {{"x", "21", "1", "1.2.1", "", {}}, FreeLineField::PriceIncl},
        {{"x", "21", "1", "", "4,x", {}}, FreeLineField::Purchase},
        {{"x", "a", "b", "", "", {}}, FreeLineField::Vat},  // the first of several
    };
    const int doc = document(dtInvoice);
    for (const Bad& b : bad) {
        EXPECT_EQ(FirstBadFreeLineField(b.input), b.field);
        EXPECT_EQ(CheckFreeLine(b.input), kMsgFreeLineNotANumber);
        EXPECT_THROW(AddFreeProductLine(*data_, doc, dtInvoice, b.input), DbError);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 0);
    EXPECT_EQ(FirstBadFreeLineField({"x", "", "", "", "", {}}), FreeLineField::None);
}

TEST_P(ProductLinesTest, ACompositeProductIsInvoicedAsItsComponents) {
    const int box = product("Starter box", "30.00", "36.30", 21, nullptr, 740);
    const int gone = product("Gone", "1.00", "1.21", 21, nullptr, 750);
    const int deleted = product("Withdrawn", "1.00", "1.21", 21, nullptr, 760);
    execSql(d(), "UPDATE Products SET Deleted = true WHERE ID = ?", {deleted});
    component(box, 0, shirt_, false);
    component(box, 0, gone, false);
    component(box, 0, towel_, true);
    component(box, 1, 8, true);
    component(box, 0, deleted, false);
    component(box, 1, 99, true);  // an inscription type that is gone
    component(box, 3, 8, true);   // a membership type: no inscription type of that number
    execSql(d(), "DELETE FROM Products WHERE ID = ?", {gone});

    const int doc = document(dtInvoice);
    ASSERT_EQ(AddProductLines(*data_, doc, box), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 3);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE ProdNo = ?", {box}), 0);
    // Each component once, whatever its quantity.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ? AND Qty = 1", {doc}), 3);
    EXPECT_EQ(lineValue("PricePerUnitExcl", doc, shirt_), m("12.40"));
    // The component sold at no price keeps its VAT, bookkeeping number and purchase price.
    EXPECT_EQ(lineValue("PricePerUnitExcl", doc, towel_), Money());
    EXPECT_EQ(lineVat(doc, towel_), 21.0);
    EXPECT_EQ(count("SELECT BkNr FROM InvoiceList WHERE ProdNo = ?", {towel_}), 710);
    EXPECT_EQ(lineValue("PurchasePrice", doc, towel_), m("2.00"));
    // The inscription type: kind 1, at 0 without VAT, with its bookkeeping number.
    EXPECT_EQ(count("SELECT ProdType FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = 8", {doc}), kLineInscription);
    EXPECT_EQ(lineValue("PriceInclVatTot", doc, 8), Money());
    EXPECT_EQ(lineVat(doc, 8), 0.0);
    EXPECT_EQ(count("SELECT BkNr FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = 8", {doc}), 730);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {doc}), m("15.00"));
    // A product that is gone gives no line.
    EXPECT_EQ(AddProductLines(*data_, doc, gone), 0);
    EXPECT_EQ(AddProductLines(*data_, doc, deleted), 0);
}

TEST_P(ProductLinesTest, APrintedPaidOrBlockedDocumentTakesNoLine) {
    const char* locks[] = {"printdate = '2026-05-01'", "Status = 1", "Locked = true"};
    for (const char* lock : locks) {
        SCOPED_TRACE(lock);
        const int doc = document(dtInvoice);
        execSql(d(), QStringLiteral("UPDATE Invoices SET %1 WHERE ID = ?").arg(QLatin1String(lock)), {doc});
        EXPECT_EQ(AddProductLines(*data_, doc, shirt_), 0);
        EXPECT_EQ(AddCashRegisterLines(*data_, doc, 0, {charged(shirt_, 1, "15.00", 21)}), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 0);
        EXPECT_EQ(money("SELECT COALESCE(Amount, 0) FROM Invoices WHERE ID = ?", {doc}), Money());
    }
    // A month's collective document goes on taking the month's sales after its first print.
    const int month = document(dtInvoice);
    execSql(d(), "UPDATE Invoices SET printdate = '2026-05-01', InvYear = 2026, InvMonth = 5 WHERE ID = ?", {month});
    EXPECT_EQ(AddCashRegisterLines(*data_, month, 0, {charged(shirt_, 1, "15.00", 21)}), 1);
}

TEST_P(ProductLinesTest, TheRegistersLinesAsCharged) {
    struct Case {
        const char* name;
        int country;
        std::vector<OrderLineInput> basket;
        int lines;
        const char* amount;
        const char* purchase;
    };
    OrderLineInput discount = charged(-1, 1, "-2.00", 21);
    const Case cases[] = {
        // Three rows, one at 0, and the discount row: three lines, the document open.
        {"a sale with a discount", 0,
         {charged(shirt_, 1, "15.00", 21), charged(towel_, 1, "0.00", 21), charged(service_, 1, "12.10", 21), discount},
         3, "27.10", "6.00"},
        // Three units at a purchase price of 4.00.
        {"three units", 0, {charged(shirt_, 3, "45.00", 21)}, 1, "45.00", "12.00"},
        // Abroad every line goes without VAT: the charge's part without it, the typed price too.
        {"abroad", 13, {charged(shirt_, 1, "15.00", 21), charged(service_, 1, "12.10", 21)}, 2, "22.40", "4.00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int doc = document(dtInvoice, c.country);
        EXPECT_EQ(AddCashRegisterLines(*data_, doc, 321, c.basket), c.lines);
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), c.lines);
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ? AND OrderNo = 321", {doc}), c.lines);
        EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {doc}), 0);
        EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {doc}), m(c.amount));
        EXPECT_EQ(money("SELECT PurchasePrice FROM Invoices WHERE ID = ?", {doc}), m(c.purchase));
        if (c.country) {
            EXPECT_EQ(lineVat(doc, service_), 0.0);
            EXPECT_EQ(lineValue("PricePerUnitExcl", doc, service_), m("10.00"));
            EXPECT_EQ(lineValue("PriceInclVatTot", doc, service_), m("10.00"));
        } else {
            EXPECT_EQ(lineValue("PurchasePrice", doc, shirt_), m("4.00"));
            EXPECT_EQ(lineVat(doc, shirt_), 21.0);
        }
    }
    // An empty basket adds nothing.
    EXPECT_EQ(AddCashRegisterLines(*data_, document(dtInvoice), 0, {}), 0);
}

TEST_P(ProductLinesTest, ADeskPayingWhileAnotherAddsTheRegistersLinesPaysWhatTheDocumentHolds) {
    constexpr int kRounds = 4;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        const int doc = document(dtInvoice);
        ASSERT_EQ(AddCashRegisterLines(*data_, doc, 0, {charged(towel_, 1, "6.05", 21)}), 1);
        constexpr int kDesks = 2;
        QString failures[kDesks];
        runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
            if (desk == 1) {
                AddCashRegisterLines(data, doc, 0, {charged(shirt_, 1, "15.00", 21)});
                return;
            }
            // The pay desk pays what the document asks as it reads it under its lock.
            Transaction tx(data.database());
            const auto h = lockStoredRow(data, tbl::Invoices::TABLE, QStringLiteral("ID = ?"), {doc});
            SetDocumentPaidState(data, doc, Money::fromVariant(valueOf(*h, tbl::Invoices::Amount)), 1);
            tx.commit();
        });
        for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        // Either the line came first and was paid with the rest, or it was refused: never a paid
        // document asking more than was paid.
        EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {doc}), 1);
        EXPECT_EQ(money("SELECT AmountPaid FROM Invoices WHERE ID = ?", {doc}), money("SELECT Amount FROM Invoices WHERE ID = ?", {doc}));
    }
}

// A composite product's inscription type keeps a type's number where an inscription line keeps the
// inscription's: removing an inscription of that number never takes the company's paid invoice.
TEST_P(ProductLinesTest, AnInscriptionOfTheTypesNumberLeavesThePaidCompanyInvoice) {
    const int box = product("Starter box", "30.00", "36.30", 21, nullptr, 740);
    component(box, 0, shirt_, false);
    component(box, 1, 8, true);
    const int company = document(dtInvoice);
    ASSERT_EQ(AddProductLines(*data_, company, box), 2);
    execSql(d(), "UPDATE Invoices SET Status = 1, AmountPaid = Amount, printdate = '2026-05-04' WHERE ID = ?", {company});
    const int typeLine = count("SELECT ID FROM InvoiceList WHERE InvoiceNo = ? AND ProdType = 1", {company});
    ASSERT_GT(typeLine, 0);
    // A credit note made from it keeps the mark on its copy of the line.
    CompanyDocumentRequest credit;
    credit.docType = dtCreditNote;
    credit.companyNumber = 5;
    credit.sourceDocumentIds = {company};
    const int creditNote = CreateDocument(*data_, credit, kDay).documentId;
    EXPECT_EQ(count("SELECT ItemType FROM InvoiceList WHERE InvoiceNo = ? AND ProdType = 1", {creditNote}), kItemInscriptionType);

    // Inscription 8 has no invoice of its own: nothing goes.
    {
        Transaction tx(d());
        EXPECT_EQ(DeleteInscriptionInvoice(*data_, 8), 0);
        tx.commit();
    }
    // Inscription 8's contract invoice, made after the company's: that one goes, whole.
    const int contract = document(dtInvoice);
    const int line = InsertDocumentLine(*data_, {{"InvoiceNo", contract}, {"ProdType", kLineInscription}, {"ProdNo", 8}, {"Qty", 1},
                                                 {"PricePerUnitExcl", 100}, {"VatPercent", 21}});
    RecalcLineAndTotals(*data_, line, dtInvoice, false, false);
    AddProductLines(*data_, contract, towel_);
    {
        Transaction tx(d());
        EXPECT_EQ(DeleteInscriptionInvoice(*data_, 8), contract);
        tx.commit();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {contract}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ? AND ProdType = 1", {contract}), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {company}), 2);
    EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {company}), 1);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {company}), m("15.00"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices WHERE ID = ?", {creditNote}), 1);
    // Nor do reminders or the invoice's footer take the type for an inscription.
    EXPECT_EQ(GetInvoiceInscriptionNo(*data_, company), 0);
}

VELDESK_INSTANTIATE_ENGINES(ProductLinesTest);

// One test of a month's collective document, for the register's lines and the booking alike: a
// year set and not 0. A printed one keeps taking the register's sales until paid or blocked.
TEST(CollectiveDocument, AYearSetAndNotZeroMakesItCollective) {
    struct Case {
        const char* name;
        QVariant year;
        QVariant printed;
        int status;
        bool locked;
        bool collective, takesLines;
    };
    const Case cases[] = {
        {"unprinted, no year", QVariant(), QVariant(), 0, false, false, true},
        {"printed, no year", QVariant(), QDate(2026, 5, 4), 0, false, false, false},
        {"printed, year stored as 0", 0, QDate(2026, 5, 4), 0, false, false, false},
        {"printed month's invoice", 2026, QDate(2026, 5, 4), 0, false, true, true},
        {"paid month's invoice", 2026, QDate(2026, 5, 4), 1, false, true, false},
        {"blocked to close the month", 2026, QDate(2026, 5, 4), 0, true, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QVariantMap h{{QStringLiteral("InvYear"), c.year},
                            {QStringLiteral("printdate"), c.printed},
                            {QStringLiteral("Status"), c.status},
                            {QStringLiteral("Locked"), c.locked}};
        EXPECT_EQ(IsMonthlyCollectiveDocument(h), c.collective);
        EXPECT_EQ(DocumentTakesRegisterLines(h), c.takesLines);
    }
}
