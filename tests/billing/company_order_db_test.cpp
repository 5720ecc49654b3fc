// A register sale to a company: an order and the month's invoice with the lines as the register
// charged them, the invoice booked, all in one transaction (an error after the order leaves
// nothing), and the company order ticket with its VAT breakdown.
#include "billing/company_order.h"
#include "billing/product_lines.h"
#include "core/base/shared_codes.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "ledger/sales_documents.h"
#include "pos/register_sale.h"
#include "pos/sale_lines.h"
#include "platform/ticket_printer.h"
#include "pos/ticket_receipts.h"
#include "tests/support/test_db.h"

namespace vd {
// Lets the test framework print amounts readably in its failures. It stands in the namespace of
// Money because it is looked up by the type of its argument.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

// A fixed day in May, so that sales of "the same month" never straddle a month's end and the
// invoice month is known to be 5.
const QDate kDay(2026, 5, 4);
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// Each test starts with company 5, an open cash session and two products. It rings products into
// one sale, places the sale and reads the tables; the sale can be placed again to stand for
// another one.
class CompanyOrderTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base set-up can leave no database; everything below would then use a null pointer.
        if (!data_) return;
        // Amounts are typed and compared as text with a point, whatever the machine's locale; the
        // tear-down puts the default back.
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = 2;
        CurrentUser().Number = 7;
        if (scalar(d(), "SELECT COUNT(*) FROM IDS").toInt() == 0) execSql(d(), "INSERT INTO IDS (maxNo) VALUES (0)");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (5, 55, 'Acme', 'Acme')");
        OpenCashSession(*data_, 2, 7, Money(), kDay);
        water_ = product("Water", "2.50", 21);
        soup_ = product("Soup", "4.24", 6);
        // Only the water gets a purchase price and a BkNr, which the first test looks for on the
        // document lines.
        execSql(d(), "UPDATE Products SET PricePur = 1.25, BkNr = 700 WHERE ID = ?", {water_});
    }
    // Also clears the statement observer, for a test that stops before it has done so itself. The
    // base comes last.
    void TearDown() override {
        setDecimalSeparator(QChar());
        setStatementObserver({});
        DataTest::TearDown();
    }
    // Adds a product and returns its id. A null price is stored as NULL, a product without a
    // price, which is not the same as a price of 0.
    int product(const char* name, const char* price, double vat) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted, Stock) VALUES (?, ?, ?, false, 0)",
                {name, price ? m(price).toVariant() : QVariant(), vat});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    // Rings one unit into the sale. The same product at the same price rung twice becomes one line
    // with quantity 2, so a line's index follows the products and not the number of calls.
    void ring(int id, const char* price, double vat) {
        ProductSlot s;
        s.ProductId = id;
        s.Name = QStringLiteral("x");
        s.UnitPrice = m(price);
        s.Vat = vat;
        lines_.addProduct(s, sale_.client);
        // The sale points at the fixture's lines, so changes made to them later, by hand or by a
        // discount, are part of the sale when it is placed.
        sale_.lines = &lines_;
        sale_.companyNo = 5;
        sale_.userNo = 7;
    }
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    // Counts whole tables, so it holds only in a test that has placed nothing before.
    bool nothingWritten() const {
        return count("SELECT COUNT(*) FROM Invoices") == 0 && count("SELECT COUNT(*) FROM InvoiceList") == 0 &&
               count("SELECT COUNT(*) FROM BookedPayments") == 0 && count("SELECT COUNT(*) FROM Orders") == 0;
    }

    SaleLines lines_;
    RegisterSale sale_;
    int water_ = 0, soup_ = 0;
};

}  // namespace

// Places the same sale twice: the first makes an order and a booked invoice, the second a new
// order, while the invoice and its booking grow.
TEST_P(CompanyOrderTest, TheSaleBecomesAnOrderAndTheMonthsInvoiceBooked) {
    ring(water_, "2.50", 21);
    ring(water_, "2.50", 21);
    ring(soup_, "4.24", 6);
    lines_.line(1).amount = QStringLiteral("4.00");  // the soup charged by hand
    lines_.line(1).handPriced = true;
    lines_.refresh();
    const CompanyOrderPlaced placed = PlaceCompanyOrder(*data_, sale_, kDay);
    ASSERT_GT(placed.orderDocumentId, 0);
    ASSERT_GT(placed.invoiceId, 0);
    EXPECT_EQ(count("SELECT InvType FROM Invoices WHERE ID = ?", {placed.orderDocumentId}), dtOrder);
    EXPECT_EQ(count("SELECT InvType FROM Invoices WHERE ID = ?", {placed.invoiceId}), dtInvoice);
    // The order and the invoice are separate documents with the same content, so each is checked
    // in the same way.
    for (int doc : {placed.orderDocumentId, placed.invoiceId}) {
        SCOPED_TRACE(doc);
        EXPECT_EQ(count("SELECT CliType FROM Invoices WHERE ID = ?", {doc}), kDocClientCompany);
        EXPECT_EQ(count("SELECT ClientID FROM Invoices WHERE ID = ?", {doc}), 5);
        // What the register charged: 5.00 of water and the soup at 4.00.
        EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {doc}), m("9.00"));
        // The line keeps the 4.00 typed at the register, not the product's price of 4.24.
        EXPECT_EQ(money("SELECT PriceInclVatTot FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?", {doc, soup_}), m("4.00"));
        EXPECT_EQ(count("SELECT Qty FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?", {doc, water_}), 2);
        // Purchase price and BkNr come from the product: the rung slot did not carry them.
        EXPECT_EQ(money("SELECT PurchasePrice FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?", {doc, water_}), m("1.25"));
        EXPECT_EQ(count("SELECT BkNr FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?", {doc, water_}), 700);
    }
    // The invoice is booked: its booked payment and its sales order.
    EXPECT_GT(placed.bookingId, 0);
    // The invoice holds the id of its booking, through which a later sale of the month can find
    // it.
    EXPECT_EQ(count("SELECT BookID FROM Invoices WHERE ID = ?", {placed.invoiceId}), placed.bookingId);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(placed.invoiceDue, m("9.00"));
    EXPECT_EQ(placed.offered, m("9.00"));
    // A second sale of the month goes onto the same invoice and a new order.
    const CompanyOrderPlaced second = PlaceCompanyOrder(*data_, sale_, kDay);
    // The sale still holds its lines, so placing it again adds another 9.00: 9.00 + 9.00 = 18.00
    // on the one invoice.
    EXPECT_EQ(second.invoiceId, placed.invoiceId);
    EXPECT_NE(second.orderDocumentId, placed.orderDocumentId);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {placed.invoiceId}), m("18.00"));
    // Its one booked payment grows with it: what the company owes is what the invoice charges.
    EXPECT_EQ(second.bookingId, 0);
    // A booking id of 0 says that this sale made no new booking; the one from the first sale is
    // still the only one.
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(money("SELECT AmountInclVat FROM BookedPayments WHERE ID = ?", {placed.bookingId}), m("18.00"));
    const Money vat = money("SELECT vat FROM Invoices WHERE ID = ?", {placed.invoiceId});
    // Makes the next comparisons mean something: two zeros would be equal as well.
    EXPECT_GT(vat, Money());
    EXPECT_EQ(money("SELECT AmountVAT FROM BookedPayments WHERE ID = ?", {placed.bookingId}), vat);
    // The three amounts of the booking have to agree: without VAT plus VAT gives the 18.00.
    EXPECT_EQ(money("SELECT AmountExclVat FROM BookedPayments WHERE ID = ?", {placed.bookingId}), m("18.00") - vat);
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE ID = ?", {placed.bookingId}), Money());
    // The booking is shared, but each sale has its own sales order.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 2);
}

// Unlike an unpaid booking, one that a payment has completed must not grow with the invoice, or it
// would show more than was paid.
TEST_P(CompanyOrderTest, ABookingAPaymentHasCompletedKeepsThatPaymentsAmounts) {
    ring(water_, "2.50", 21);
    const CompanyOrderPlaced first = PlaceCompanyOrder(*data_, sale_, kDay);
    // The register paid the first sale at once: the payment completed the unpaid booking.
    execSql(d(), "UPDATE BookedPayments SET AmountPaid = 2.50, PaymentMethod = 1, PaymentStatus = 1 WHERE ID = ?", {first.bookingId});
    // Only the amount paid is set and the status is left alone, so the invoice still counts as
    // open and takes the next sale.
    execSql(d(), "UPDATE Invoices SET AmountPaid = 2.50 WHERE ID = ?", {first.invoiceId});
    const CompanyOrderPlaced second = PlaceCompanyOrder(*data_, sale_, kDay);
    ASSERT_EQ(second.invoiceId, first.invoiceId);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {first.invoiceId}), m("5.00"));
    EXPECT_EQ(money("SELECT AmountInclVat FROM BookedPayments WHERE ID = ?", {first.bookingId}), m("2.50"));
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE ID = ?", {first.bookingId}), m("2.50"));
    // What is due is the invoice less what was paid: 5.00 - 2.50 = 2.50.
    EXPECT_EQ(second.invoiceDue, m("2.50"));
}

// When the invoice has a booking id but the row is gone, there is nothing to enlarge. The sale is
// refused as a whole rather than leaving an invoice that charges more than was booked.
TEST_P(CompanyOrderTest, AMonthsInvoiceWhoseBookingIsGoneRefusesTheSale) {
    ring(water_, "2.50", 21);
    const CompanyOrderPlaced placed = PlaceCompanyOrder(*data_, sale_, kDay);
    execSql(d(), "DELETE FROM BookedPayments WHERE ID = ?", {placed.bookingId});
    // Orders and invoices share this table, so an order left behind by the refused sale would show
    // in the count.
    const int orders = count("SELECT COUNT(*) FROM Invoices");
    EXPECT_THROW(PlaceCompanyOrder(*data_, sale_, kDay), DbError);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Invoices"), orders);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {placed.invoiceId}), m("2.50"));
}

// The discount is a line of its own at the register but not on the documents, where the product
// lines carry it.
TEST_P(CompanyOrderTest, ADiscountedSaleIsChargedAsTheRegisterChargedIt) {
    ring(water_, "2.50", 21);
    ring(soup_, "4.24", 6);
    lines_.addDiscountLine(QStringLiteral("Discount"));
    lines_.setDiscountPercent(10);
    // 0 means that the sale may be placed; any other value is the number of the message to show.
    EXPECT_EQ(CompanyOrderRefusal(sale_), 0);
    const Money total = lines_.total();
    ASSERT_EQ(total, m("6.07"));  // 6.74 less 10 %
    const CompanyOrderPlaced placed = PlaceCompanyOrder(*data_, sale_, kDay);
    for (int doc : {placed.orderDocumentId, placed.invoiceId}) {
        SCOPED_TRACE(doc);
        EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {doc}), total);
        // The lines have to add up to the total to the cent. Ten percent off gives 2.25 for the
        // water and 3.816 for the soup, which must be rounded so that the sum is 6.07.
        EXPECT_EQ(money("SELECT SUM(PriceInclVatTot) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), total);
        // Water and soup only; the discount did not become a line.
        EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {doc}), 2);
    }
    EXPECT_EQ(money("SELECT AmountInclVat FROM BookedPayments WHERE ID = ?", {placed.bookingId}), total);
    EXPECT_EQ(placed.offered, total);
}

// The refusal is asked before placing, but placing checks it too and throws, so a caller that does
// not ask still writes nothing.
TEST_P(CompanyOrderTest, ASaleOfAnInscriptionTypeIsRefusedAndWritesNothing) {
    ring(water_, "2.50", 21);
    CompositeComponent type;
    type.kind = CompositeComponent::InscriptionType;
    type.productId = 3;
    type.name = QStringLiteral("Course");
    // Adds the inscription type as row 1, below the water in row 0.
    lines_.addComposite(water_, {type}, sale_.client);
    EXPECT_EQ(CompanyOrderRefusal(sale_), kMsgCompanyOrderWithType);
    EXPECT_THROW(PlaceCompanyOrder(*data_, sale_, kDay), DbError);
    EXPECT_TRUE(nothingWritten());
    // A discount line is no type's: the discounted sale goes through.
    lines_.addDiscountLine(QStringLiteral("Discount"));
    EXPECT_EQ(CompanyOrderRefusal(sale_), kMsgCompanyOrderWithType);
    // The discount in row 2 goes first, so that the type is still in row 1 when it is removed
    // next.
    lines_.removeRow(2);
    // Without it the sale goes through.
    lines_.removeRow(1);
    EXPECT_EQ(CompanyOrderRefusal(sale_), 0);
    EXPECT_GT(PlaceCompanyOrder(*data_, sale_, kDay).invoiceId, 0);
}

// The order is written before the invoice is booked, so a failure at the booking shows whether the
// two share one transaction.
TEST_P(CompanyOrderTest, AnErrorAfterTheOrderLeavesNoOrderAndNoInvoice) {
    ring(water_, "2.50", 21);
    // The invoice's booking fails once the order is written.
    setStatementObserver([](const QSqlDatabase&, const QString& sql, const QVariantList&) {
        // The observer sees each statement before its effect is kept; throwing on the first insert
        // into the booked payments stands for a database error there. Upper and lower case are
        // ignored, as the SQL may use either.
        if (sql.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive) && sql.contains(QLatin1String("bookedpayments"), Qt::CaseInsensitive))
            throw DbError(QStringLiteral("disk full"));
    });
    EXPECT_THROW(PlaceCompanyOrder(*data_, sale_, kDay), DbError);
    // Taken off before the next attempts, so that these fail for their own reasons.
    setStatementObserver({});
    EXPECT_TRUE(nothingWritten());
    // A company that is gone and an empty sale write nothing either.
    sale_.companyNo = 99;
    // No company has number 99.
    EXPECT_THROW(PlaceCompanyOrder(*data_, sale_, kDay), DbError);
    lines_.clear();
    // The company is put back, so the empty sale is the only thing wrong this time.
    sale_.companyNo = 5;
    EXPECT_THROW(PlaceCompanyOrder(*data_, sale_, kDay), DbError);
    EXPECT_TRUE(nothingWritten());
}

// The soup is rung last but has the lower rate, so the order of the breakdown cannot come from the
// order of the lines.
TEST_P(CompanyOrderTest, TheOrderTicketBreaksTheVatDownLowestRateFirst) {
    ring(water_, "2.50", 21);
    ring(soup_, "4.24", 6);
    const CompanyOrderPlaced placed = PlaceCompanyOrder(*data_, sale_, kDay);
    const TicketLayout t = BuildCompanyOrderTicket(*data_, placed.orderDocumentId, QStringLiteral("Bob"));
    ASSERT_FALSE(t.isEmpty());
    EXPECT_TRUE(t.band("title")->lines.size() >= 4u);
    EXPECT_EQ(t.band("detail")->lines.size(), 2u);
    const TicketBand* vat = t.band("vat");
    ASSERT_NE(vat, nullptr);
    // A heading and one row for each of the two rates. The cells of a row are the amount without
    // VAT, the rate, the VAT and the amount with VAT.
    ASSERT_EQ(vat->lines.size(), 3u);
    EXPECT_EQ(vat->lines[1].cells[1].text, "6.00");
    EXPECT_EQ(vat->lines[1].cells[3].text, "4.24");
    EXPECT_EQ(vat->lines[2].cells[1].text, "21.00");
    // 2.50 / 1.21 = 2.066, shown as 2.07.
    EXPECT_EQ(vat->lines[2].cells[0].text, "2.07");
    EXPECT_NE(t.band("signature"), nullptr);
    EXPECT_TRUE(t.textLines().join('\n').contains("Bob"));
    // An unknown document gives an empty ticket and no error.
    EXPECT_TRUE(BuildCompanyOrderTicket(*data_, 9999, "Bob").isEmpty());
    // The lines' amounts right-aligned, left on a terminal server (as the sale ticket).
    for (const auto& line : t.band("detail")->lines) {
        EXPECT_EQ(line.cells[2].align, TicketAlign::Right);
        EXPECT_EQ(line.cells[3].align, TicketAlign::Right);
    }
    // The setting is read while the ticket is built, so it is on for that one call only and cannot
    // reach another test.
    ws().Terminalserver = true;
    const TicketLayout text = BuildCompanyOrderTicket(*data_, placed.orderDocumentId, QStringLiteral("Bob"));
    ws().Terminalserver = false;
    for (const auto& line : text.band("detail")->lines) {
        EXPECT_EQ(line.cells[2].align, TicketAlign::Left);
        EXPECT_EQ(line.cells[3].align, TicketAlign::Left);
    }
    // Only the alignment changes; the amount is printed as before.
    EXPECT_EQ(text.band("detail")->lines[1].cells[3].text, "4.24");
}

TEST_P(CompanyOrderTest, TheBreakdownShowsWhatTheDiscountedLinesChargeAndPrintsLowestRateFirst) {
    ring(water_, "2.50", 21);
    ring(soup_, "4.24", 6);
    const CompanyOrderPlaced placed = PlaceCompanyOrder(*data_, sale_, kDay);
    // 10 % off the water: 2.07 excl. becomes 1.86 after discount, 2.25 incl.
    const int water = count("SELECT ID FROM InvoiceList WHERE InvoiceNo = ? AND ProdNo = ?", {placed.orderDocumentId, water_});
    // The percentage alone changes no amount; the recalculation below brings the line and the
    // document up to date.
    execSql(d(), "UPDATE InvoiceList SET DiscountProc = 10 WHERE ID = ?", {water});
    RecalcLineAndTotals(*data_, water, dtOrder, false, false);
    const Money incl = money("SELECT PriceInclVatTot FROM InvoiceList WHERE ID = ?", {water});
    const Money vat = money("SELECT VatTot FROM InvoiceList WHERE ID = ?", {water});
    // Proves that the discount reached the line; without it the checks below would also pass on
    // the full price.
    ASSERT_LT(incl, m("2.50"));
    const TicketLayout t = BuildCompanyOrderTicket(*data_, placed.orderDocumentId, QStringLiteral("Bob"));
    const TicketBand* band = t.band("vat");
    ASSERT_NE(band, nullptr);
    ASSERT_EQ(band->lines.size(), 3u);
    const auto& row21 = band->lines[2].cells;
    EXPECT_EQ(row21[1].text, "21.00");
    // Every column after the discount, and they add up: excl. + VAT = incl.
    EXPECT_EQ(row21[3].text, FormatMoney(incl));
    EXPECT_EQ(row21[2].text, FormatMoney(vat));
    // Taken as the difference of the two stored amounts, so the row adds up even where rounding
    // the parts separately would be a cent off.
    EXPECT_EQ(row21[0].text, FormatMoney(incl - vat));

    // On the ticket printer: 6 % before 21 %, the percentage as money.
    RecordingTicketPrinter printer;
    EscPosTicketSink(printer)(t);
    ASSERT_EQ(printer.jobs.size(), 1);
    const QByteArray job = printer.jobs.front();
    // Looks at where each rate first stands in the bytes sent to the printer, which is the order
    // on paper.
    const qsizetype six = job.indexOf("6.00"), twentyOne = job.indexOf("21.00");
    // A text that is not found gives -1, which would pass the comparison below as "before".
    ASSERT_GE(six, 0);
    ASSERT_GE(twentyOne, 0);
    EXPECT_LT(six, twentyOne);
    EXPECT_TRUE(job.contains("Bob"));

    // A document without lines has no breakdown.
    CompanyDocumentRequest empty;
    empty.docType = dtOrder;
    empty.companyNumber = 5;
    const DocumentSession none = CreateDocument(*data_, empty, kDay);
    const TicketLayout bare = BuildCompanyOrderTicket(*data_, none.documentId, QStringLiteral("Bob"));
    EXPECT_FALSE(bare.isEmpty());
    // The whole VAT band is left out, heading included, while the signature stays.
    EXPECT_EQ(bare.band("vat"), nullptr);
    EXPECT_NE(bare.band("signature"), nullptr);
}

// Calls the pricing and the adding of lines itself instead of placing an order, so that the lines
// land on an invoice whose country was changed first.
TEST_P(CompanyOrderTest, AbroadEveryLineGoesWithoutVatTheTypedPriceToo) {
    // The club's country code and the one given to the invoice below differ, which is what makes
    // the company foreign.
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (?, 'Club', 0, 2)", {data_->registrationRowId()});
    const int open = product("Service", nullptr, 21);
    CompanyDocumentRequest r;
    r.docType = dtInvoice;
    r.companyNumber = 5;
    const DocumentSession doc = CreateDocument(*data_, r, kDay);
    execSql(d(), "UPDATE Invoices SET InvCountryCode = 13 WHERE ID = ?", {doc.documentId});
    ring(water_, "2.50", 21);
    ring(open, "0.00", 21);
    // The product has no price of its own and was rung at 0.00; the amount typed by hand is all it
    // has.
    lines_.line(1).amount = QStringLiteral("12.10");
    lines_.refresh();
    // The lines are priced as at the register, VAT included; it is only on the document that the
    // VAT comes off.
    const std::vector<OrderLineInput> charged = PriceOrderLines(lines_, RegisterOrderPricing(*data_, sale_, false));
    EXPECT_EQ(AddCashRegisterLines(*data_, doc.documentId, 0, charged), 2);
    EXPECT_EQ(scalar(d(), "SELECT VatPercent FROM InvoiceList WHERE ProdNo = ?", {water_}).toDouble(), 0.0);
    // With a rate of 0 the price is the one without VAT: 2.50 / 1.21 = 2.07.
    EXPECT_EQ(money("SELECT PriceInclVatTot FROM InvoiceList WHERE ProdNo = ?", {water_}), m("2.07"));
    EXPECT_EQ(scalar(d(), "SELECT VatPercent FROM InvoiceList WHERE ProdNo = ?", {open}).toDouble(), 0.0);
    // The typed price is taken to include VAT too: 12.10 / 1.21 = 10.00, and at a rate of 0 the
    // total is the same 10.00.
    EXPECT_EQ(money("SELECT PricePerUnitExcl FROM InvoiceList WHERE ProdNo = ?", {open}), m("10.00"));
    EXPECT_EQ(money("SELECT PriceInclVatTot FROM InvoiceList WHERE ProdNo = ?", {open}), m("10.00"));
    EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {doc.documentId}), 0);
}

// A paid invoice is closed to further sales, so the month can have more than one invoice and the
// sale has to find the open one.
TEST_P(CompanyOrderTest, AMonthsInvoicePaidAlreadyStaysAsPaidAndTheSaleStartsAnother) {
    ring(water_, "2.50", 21);
    const CompanyOrderPlaced first = PlaceCompanyOrder(*data_, sale_, kDay);
    // Here the status is set as well, and that is the difference from the payment test above,
    // where the next sale still joined the invoice.
    execSql(d(), "UPDATE Invoices SET Status = 1, AmountPaid = Amount WHERE ID = ?", {first.invoiceId});
    const CompanyOrderPlaced second = PlaceCompanyOrder(*data_, sale_, kDay);
    EXPECT_NE(second.invoiceId, first.invoiceId);
    EXPECT_EQ(count("SELECT Status FROM Invoices WHERE ID = ?", {first.invoiceId}), 1);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {first.invoiceId}), m("2.50"));
    // Still its one line: the second sale left nothing on the paid invoice.
    EXPECT_EQ(count("SELECT COUNT(*) FROM InvoiceList WHERE InvoiceNo = ?", {first.invoiceId}), 1);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {second.invoiceId}), m("2.50"));
    // The new invoice belongs to May as well, taken from the day of the sale.
    EXPECT_EQ(count("SELECT InvMonth FROM Invoices WHERE ID = ?", {second.invoiceId}), 5);
    // The month's sales after it go on the new one.
    const CompanyOrderPlaced third = PlaceCompanyOrder(*data_, sale_, kDay);
    // Of the two invoices of the month it takes the unpaid one, which grows to 2.50 + 2.50 = 5.00.
    EXPECT_EQ(third.invoiceId, second.invoiceId);
    EXPECT_EQ(money("SELECT Amount FROM Invoices WHERE ID = ?", {second.invoiceId}), m("5.00"));
}

// Runs every test above on each engine; the amounts expected are the same on all of them.
VELDESK_INSTANTIATE_ENGINES(CompanyOrderTest);
