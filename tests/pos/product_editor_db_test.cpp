// A product being made is stored provisional: offered by no reader (chooser, type tree,
// barcode, layout editor) until its first save, and dropped with its detail rows as a whole, or
// not at all. The editor's sales documents of a product, read along the lines' product index.
#include "core/db/planner_statistics.h"
#include "core/db/sql.h"
#include "ledger/product_reads.h"
#include "ledger/sales_documents.h"
#include "pos/cash_layout.h"
#include "pos/catalogue.h"
#include "pos/product_editor.h"
#include "pos/product_picker.h"
#include "pos/sale_lines.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <stdexcept>

using namespace vd;
using namespace vd::test;

namespace {

class ProductEditorTest : public DataTest {
protected:
    // Gives the first column of the first row as a number, or -1 when the query returns no row, so
    // a missing row is never taken for a count of 0.
    int count(const char* sql, const QVariantList& params = {}) {
        QSqlQuery q = execSql(d(), QString::fromLatin1(sql), params);
        return q.next() ? q.value(0).toInt() : -1;
    }
    // Whether each reader that offers products offers `id`.
    std::vector<bool> offered(int id, int type) {
        // One hit among the products read is enough: == binds before |=, so a later mismatch
        // leaves the flag set.
        bool picker = false, tree = false;
        for (const PickerProduct& p : LoadPickerProducts(*data_, ProductSearchBy::Name)) picker |= p.id == id;
        for (const ProductTypeNode& t : ReadProductTree(*data_))
            for (const auto& [pid, name] : t.products) tree |= pid == id;
        // The last two answers do not look at `id`. They speak for it only while no other product
        // in the test carries barcode 871 or is of the given type.
        return {picker, tree, ReadProductByBarcode(*data_, "871").has_value(), ProductPageCount(*data_, type) > 0};
    }
    // The product's own row comes first, then its add-ons, components and reductions. {1, 1, 1, 1}
    // is a product with one of each; {0, 0, 0, 0} is one gone with no detail row left behind.
    std::vector<int> detailRows(int id) {
        return {count("SELECT COUNT(*) FROM Products WHERE ID = ?", {id}), count("SELECT COUNT(*) FROM Addons WHERE productID = ?", {id}),
                count("SELECT COUNT(*) FROM Compositeproducts WHERE prodNo = ?", {id}),
                count("SELECT COUNT(*) FROM StatRed WHERE ProdID = ?", {id})};
    }
    // Writes one row into each of the three detail tables, owned by `id`. `other` is only referred
    // to, and may be `id` itself, as it is for Water in the discard test.
    void addDetails(int id, int other) {
        AddProductAddon(*data_, id, other);
        AddCompositeComponent(*data_, id, kComponentProduct, other, "Water", false);
        execSql(d(), "INSERT INTO StatRed (ProdID, Status, Reduction) VALUES (?, 1, 10)", {id});
    }
};

}  // namespace

TEST_P(ProductEditorTest, AProductBeingMadeIsOfferedOnlyOnceSaved) {
    const int drinks = InsertProductType(*data_, "Drinks");
    const int id = InsertProvisionalProduct(*data_, {{"Type", drinks}, {"Name", "Cola"}, {"Barcode", "871"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    EXPECT_EQ(offered(id, drinks), (std::vector<bool>{false, false, false, false}));
    // The row read here stands for the state the edit began from. The name is the only change
    // handed over, so barcode, type and prices must come through from the provisional row.
    ASSERT_TRUE(SaveProductEdit(*data_, id, *ReadProduct(*data_, id), {{"Name", "Cola 33"}}, true).saved());
    EXPECT_EQ(offered(id, drinks), (std::vector<bool>{true, true, true, true}));
    QSqlQuery q = execSql(d(), "SELECT Name, Price, Deleted FROM Products WHERE ID = ?", {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), QStringLiteral("Cola 33"));
    // 2.50 including 21% VAT is 2.50 / 1.21 = 2.066, so 2.07 is stored although the test never
    // gives a Price.
    EXPECT_EQ(Money::fromVariant(q.value(1)), Money::fromDouble(2.07));
    EXPECT_FALSE(q.value(2).toBool());
    // Saved, it is no longer provisional: a discard leaves it.
    EXPECT_FALSE(DiscardProvisionalProduct(*data_, id));
    EXPECT_EQ(detailRows(id)[0], 1);
}

TEST_P(ProductEditorTest, DiscardDropsOnlyAProvisionalProductWithItsDetails) {
    const int water = InsertProduct(*data_, {{"Name", "Water"}, {"PriceInclVAT", 1.5}, {"Vat", 9.0}}, true);
    const int marked = InsertProduct(*data_, {{"Name", "Old"}}, true);
    // A soft-deleted product is marked but not provisional. Discard has to tell the two apart, or
    // it would erase a row that must stay.
    ASSERT_TRUE(SoftDeleteProduct(*data_, marked, 3));
    const int making = InsertProvisionalProduct(*data_, {{"Name", "Menu"}}, true);
    // Water is add-on and component of all three, itself included, so dropping Menu's details has
    // to go by their owner and not by the product they refer to.
    for (const int id : {water, marked, making}) addDetails(id, water);
    EXPECT_FALSE(DiscardProvisionalProduct(*data_, water));
    EXPECT_FALSE(DiscardProvisionalProduct(*data_, marked));
    EXPECT_EQ(detailRows(water), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_EQ(detailRows(marked), (std::vector<int>{1, 1, 1, 1}));
    EXPECT_TRUE(DiscardProvisionalProduct(*data_, making));
    EXPECT_EQ(detailRows(making), (std::vector<int>{0, 0, 0, 0}));
}

TEST_P(ProductEditorTest, AFailedDiscardLeavesEveryRow) {
    const int water = InsertProduct(*data_, {{"Name", "Water"}}, true);
    const int making = InsertProvisionalProduct(*data_, {{"Name", "Menu"}}, true);
    addDetails(making, water);
    // Each of the discard's statements in turn fails; none leaves a row gone.
    for (const char* table : {"Addons", "Compositeproducts", "StatRed", "Products"}) {
        // The third word of the statement is the table: DELETE FROM "Addons" WHERE ... gives
        // Addons once the quotes are removed. Only the table of this round throws; deletes on the
        // other tables go through, so what they removed must come back when the discard fails.
        setStatementObserver([table](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            if (sql.startsWith(QStringLiteral("DELETE FROM"), Qt::CaseInsensitive) &&
                sql.section(QLatin1Char(' '), 2, 2).remove(QLatin1Char('"')).compare(QLatin1String(table), Qt::CaseInsensitive) == 0)
                throw std::runtime_error("disk full");
        });
        EXPECT_THROW(DiscardProvisionalProduct(*data_, making), std::runtime_error) << table;
        // The observer stays set after the call it was meant for, so it is emptied here; left in
        // place it would throw in later deletes too.
        setStatementObserver({});
        EXPECT_EQ(detailRows(making), (std::vector<int>{1, 1, 1, 1})) << table;
    }
}

TEST_P(ProductEditorTest, ComponentsAndAddonsAsTheEditorListsThem) {
    const int cola = InsertProduct(*data_, {{"Name", "Cola"}, {"PriceInclVAT", 2.5}, {"Vat", 21.0}}, true);
    const int menu = InsertProduct(*data_, {{"Name", "Menu"}}, true);
    AddCompositeComponent(*data_, menu, kComponentProduct, cola, "Cola", false);
    // No membership type 4 is inserted in this test; the component row alone is enough for the
    // list.
    AddCompositeComponent(*data_, menu, kComponentMembershipType, 4, "Gold", true);
    const std::vector<ProductComponentRow> rows = ReadProductComponents(*data_, menu);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].kind, kComponentProduct);
    EXPECT_EQ(rows[0].quantity, 1);
    EXPECT_FALSE(rows[0].zeroPrice);
    EXPECT_EQ(rows[1].kind, kComponentMembershipType);
    EXPECT_TRUE(rows[1].zeroPrice);
    ASSERT_TRUE(RemoveCompositeComponent(*data_, rows[0].rowId));
    QSqlQuery q = execSql(d(), "SELECT PriceInclVAT FROM Products WHERE ID = ?", {menu});
    ASSERT_TRUE(q.next());
    // Cola at 2.50 was the only component that counted, Gold being zero-priced, so the price falls
    // to zero.
    EXPECT_EQ(Money::fromVariant(q.value(0)), Money()) << "the price is computed again on removal";
    AddProductAddon(*data_, menu, cola);
    ASSERT_EQ(ReadProductAddons(*data_, menu).size(), 1u);
    EXPECT_EQ(ReadProductAddons(*data_, menu)[0].name, QStringLiteral("Cola"));
    EXPECT_TRUE(RemoveProductAddon(*data_, menu, cola));
    // The result says whether there was a row to remove, so a repeat is answered with false and
    // not with an error.
    EXPECT_FALSE(RemoveProductAddon(*data_, menu, cola));
    EXPECT_TRUE(ReadProductAddons(*data_, menu).empty());
}

TEST_P(ProductEditorTest, SalesDocumentsOfAProductByTypeAndPeriod) {
    const QDate today(2026, 3, 15);
    const auto [from, to] = SalesDocumentsPeriod(today);
    // One calendar month back from 15 March is 15 February, which makes the document of 14
    // February below the nearest day outside.
    EXPECT_EQ(from, QDate(2026, 2, 15));
    // Returns the new document's ID as the highest one, which holds because nothing else writes
    // documents while the test runs.
    const auto document = [&](int type, const QDate& date, const char* number) {
        execSql(d(), "INSERT INTO Invoices (InvType, InvNoStr, InvCompany, RegDate, ClientID) VALUES (?, ?, 'Acme', ?, 7)",
                {type, QString::fromLatin1(number), date});
        return count("SELECT MAX(ID) FROM Invoices");
    };
    // `amount` is the total of the line, not the price of one piece: 2 pieces for 5.00.
    const auto line = [&](int doc, int prodType, int prodNo, int qty, double amount) {
        execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, Qty, PriceInclVatTot) VALUES (?, ?, ?, ?, ?)",
                {doc, prodType, prodNo, qty, amount});
    };
    const int invoice = document(2, QDate(2026, 3, 1), "F1");
    line(invoice, 0, 5, 2, 5.00);
    line(invoice, 0, 5, 1, 2.50);
    line(invoice, 0, 6, 1, 9.00);  // another product
    line(invoice, 1, 5, 1, 40.00);  // an inscription with the same number
    line(document(2, QDate(2026, 2, 14), "F0"), 0, 5, 1, 2.50);  // before the period
    line(document(1, QDate(2026, 3, 2), "O1"), 0, 5, 4, 10.00);  // an order
    const std::vector<ProductSalesDocument> invoices = ReadProductSalesDocuments(*data_, 5, 2, from, to);
    ASSERT_EQ(invoices.size(), 1u);
    EXPECT_EQ(invoices[0].documentId, invoice);
    EXPECT_EQ(invoices[0].number, QStringLiteral("F1"));
    EXPECT_EQ(invoices[0].company, QStringLiteral("Acme"));
    // The two matching lines of F1 fold into one row: 2 + 1 = 3 pieces and 5.00 + 2.50 = 7.50.
    // Taking in product 6 would give 4 pieces, and so would the inscription line.
    EXPECT_EQ(invoices[0].quantity, 3);
    EXPECT_EQ(invoices[0].amount, Money::fromDouble(7.50));
    EXPECT_EQ(ReadProductSalesDocuments(*data_, 5, 1, from, to).size(), 1u);
    EXPECT_TRUE(ReadProductSalesDocuments(*data_, 5, 3, from, to).empty());
}

// One product's sales documents on a club's worth of document lines are read along the lines'
// product index, never by reading every line.
TEST_P(ProductEditorTest, SalesDocumentsReadOnlyTheProductsLines) {
    const bool postgres = GetParam() == Engine::PostgreSQL;
    execSql(d(), "INSERT INTO Invoices (InvType, RegDate, ClientID) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 "
                 "FROM n WHERE x < 4000) SELECT x % 4, ?, x % 300 FROM n",
            {QDate(2026, 3, 1)});
    execSql(d(), "INSERT INTO InvoiceList (InvoiceNo, ProdType, ProdNo, Qty, PriceInclVatTot) WITH RECURSIVE n(x) AS "
                 "(SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 40000) SELECT 1 + x % 4000, x % 2, x % 3000, 1, 2 FROM n");
    // Has to come after the rows are in and before the read, since the planner weighs an index
    // against a full scan by these figures.
    gatherPlannerStatistics(d(), data_->dialect());
    // Keeps just the statement that reads the lines under alias L. What the read returns is
    // dropped; its plan is what is tested.
    StatementRecorder seen([](const QString& sql) { return sql.contains(QStringLiteral("InvoiceList L")); });
    (void)ReadProductSalesDocuments(*data_, 12, 2, QDate(2026, 2, 1), QDate(2026, 3, 31));
    const std::vector<StatementPlan> plans = seen.plans(d(), postgres);
    ASSERT_EQ(plans.size(), 1u);
    // A plan may name a table by its name or by its alias, so both are given for each table.
    const QStringList scans = fullScans(plans, QStringLiteral("InvoiceList|L|Invoices|I"));
    EXPECT_TRUE(scans.isEmpty()) << scans.join(QLatin1Char('\n')).toStdString();
    // Started from the product's lines, not from every document of the type.
    const QString plan = plans.front().lines.join(QLatin1Char('\n'));
    // The first alternative is SQLite's wording, with ProdNo as the leading column of the index;
    // the second is PostgreSQL's, which shows unquoted names in lower case.
    EXPECT_TRUE(plan.contains(QRegularExpression(QStringLiteral("INDEX \\S+ \\(ProdNo=|Index Cond: \\(.*prodno = "),
                                                 QRegularExpression::CaseInsensitiveOption)))
        << plan.toStdString();
}

VELDESK_INSTANTIATE_ENGINES(ProductEditorTest);
