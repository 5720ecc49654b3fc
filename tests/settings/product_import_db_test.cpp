// The product import of a supplier's list: what a known product keeps and takes, what a new one
// is made of, groups found without regard to case or made once, rows refused with their reason
// while the others go on, a row failing in its write leaving nothing of itself, the required
// columns, and a stop between two rows.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "pos/catalogue.h"
#include "settings/product_import.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

namespace p = tbl::Products;

// Differs from the supplier 12 of the known product, so the tests can tell a supplier that was
// kept from one that came with the import.
constexpr int kSupplier = 4711;

// Makes a plain cell; the test of percentages sets the flag on its cell afterwards.
SheetCell c(const QVariant& v) { return SheetCell{v, false}; }

// A sheet of the given header and rows; a null QVariant is an empty cell.
SheetGrid sheet(const QStringList& header, const std::vector<std::vector<QVariant>>& rows) {
    SheetGrid g;
    // Row 0 is the header. It is filled before further rows are added, because growing g.rows
    // could move its elements and leave the reference head dangling. A row may be shorter than the
    // header, and its last columns are then simply absent.
    auto& head = g.rows.emplace_back();
    for (const QString& h : header) head.push_back(c(h));
    for (const auto& r : rows) {
        auto& cells = g.rows.emplace_back();
        for (const QVariant& v : r) cells.push_back(c(v));
    }
    return g;
}

// The mixed case is deliberate: each test using this header also checks that columns are found
// whatever their case. VAT is at index 5, which the test of percentages relies on.
const QStringList kHeader{"product_id", "PRODUCT_DESCRIPTION", "Product_Group", "salesex", "PurchaseEX", "VAT", "STOCK", "barcode"};

// Runs on each engine of the instantiation at the end, with one group, Drinks, and one product,
// AB12, already in the database.
class ProductImportTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp() returns only from that function, so without this line the
        // inserts would go on in a test that is already skipped.
        if (IsSkipped()) return;
        // Given to the import by run() as the rate for new products whose VAT cell is empty.
        ws().VAT = 9;
        drinks_ = InsertProductType(*data_, QStringLiteral("Drinks"));
        // Sales and purchase VAT differ on purpose, 21 and 9, so that a price including VAT shows
        // which of the two rates was used: 2.00 at 9 % gives the 2.18 below.
        QVariantMap known = NewProductDefaults(*data_, drinks_, 21);
        known.insert(QString(p::Code), QStringLiteral("AB12"));
        known.insert(QString(p::Name), QStringLiteral("Cola"));
        known.insert(QString(p::Price), 5.0);
        known.insert(QString(p::PricePur), 2.0);
        known.insert(QString(p::PriceInclVatPur), 2.18);
        known.insert(QString(p::Vat), 21.0);
        known.insert(QString(p::VatPur), 9.0);
        known.insert(QString(p::Stock), 7);
        known.insert(QString(p::Barcode), QStringLiteral("8712345"));
        known.insert(QString(p::Supplier), 12);
        known_ = InsertProduct(*data_, known, false);
    }
    // Expects exactly one row for the code. With none it returns an empty map, so the checks that
    // follow fail without a crash.
    QVariantMap product(const QString& code) {
        const auto rows = selectRows(*data_, p::TABLE, data_->dialect().ident(p::Code) + QStringLiteral(" = ?"), {code});
        EXPECT_EQ(rows.size(), 1u) << code.toStdString();
        return rows.empty() ? QVariantMap() : rows.front();
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // With no progress function given, an empty std::function is passed on and the import runs
    // through to its end.
    ProductImportResult run(const SheetGrid& g, const std::function<bool(int)>& progress = {}) {
        return ImportProducts(*data_, g, {kSupplier, ws().VAT}, progress);
    }
    static Money money(const QVariant& v) { return Money::fromVariant(v); }
    int drinks_ = 0;
    int known_ = 0;
};

}  // namespace

TEST_P(ProductImportTest, KnownProductsTakeOnlyTheirPricesAndNewOnesAreMadeWhole) {
    const QVariant none;
    const SheetGrid g = sheet(kHeader, {
        {"ab12", "Other name", "Snacks", 10.0, "3.00", "6", "99", "000"},  // known, in lower case
        {"NEW1", "Chips", "drinks", "1,50", 0.8, none, 12.0, "123"},     // the group in another case
        {"new2", "Bar", "Sweets", none, none, 21.0},                    // a new group
        {"new3", "Bar 2", "SWEETS", "2.00", "1.00", "6"},               // the group just made
        {"AB12", "Again", none, none, none},                           // known, no prices: nothing
        {"AB12", "Again", none, none, "3.00"},                          // the same purchase price: nothing to write
        {none, none, none, none},                                      // a blank row
    });
    const ProductImportResult r = run(g);
    EXPECT_EQ(r.message, 0);
    // Three rows name AB12. One of the two later ones counts as updated although the prices stay
    // as the first row left them, so this is no count of changed products. The blank row is in
    // none of the counts: 2 + 1 + 3 makes six of the seven rows.
    EXPECT_EQ(r.updated, 2);
    EXPECT_EQ(r.unchanged, 1);
    EXPECT_EQ(r.inserted, 3);
    // Only "Sweets" is made: "SWEETS" finds it one row later, and "Snacks" stands on a known
    // product, which keeps its own group.
    EXPECT_EQ(r.groupsMade, 1);
    EXPECT_TRUE(r.refused.empty());
    EXPECT_FALSE(r.cancelled);

    const QVariantMap ab12 = product(QStringLiteral("AB12"));
    EXPECT_EQ(ab12.value(p::ID).toInt(), known_);
    EXPECT_EQ(ab12.value(p::Name).toString(), QStringLiteral("Cola"));
    EXPECT_EQ(ab12.value(p::Type).toInt(), drinks_);
    EXPECT_EQ(ab12.value(p::Vat).toDouble(), 21.0);
    EXPECT_EQ(ab12.value(p::VatPur).toDouble(), 9.0);
    EXPECT_EQ(ab12.value(p::Stock).toInt(), 7);
    EXPECT_EQ(ab12.value(p::Barcode).toString(), QStringLiteral("8712345"));
    EXPECT_EQ(ab12.value(p::Supplier).toInt(), 12);
    EXPECT_EQ(money(ab12.value(p::Price)), Money::fromUnits(10));
    // 10.00 at the product's own 21 % makes 12.10; the 6 in the row's VAT cell is not used for a
    // known product.
    EXPECT_EQ(money(ab12.value(p::PriceInclVAT)), Money::fromCents(1210));
    EXPECT_EQ(money(ab12.value(p::PricePur)), Money::fromUnits(3));
    EXPECT_EQ(money(ab12.value(p::PriceInclVatPur)), Money::fromCents(327));  // at its own purchase rate of 9 %

    const QVariantMap new1 = product(QStringLiteral("NEW1"));
    EXPECT_EQ(new1.value(p::Type).toInt(), drinks_);
    EXPECT_EQ(new1.value(p::Name).toString(), QStringLiteral("Chips"));
    EXPECT_EQ(new1.value(p::Vat).toDouble(), 9.0);  // empty VAT: the workstation's rate
    EXPECT_EQ(new1.value(p::VatPur).toDouble(), 9.0);
    // The cell reads "1,50": a decimal comma is taken as well as a point.
    EXPECT_EQ(money(new1.value(p::Price)), Money::fromCents(150));
    EXPECT_EQ(money(new1.value(p::PriceInclVAT)), Money::fromCents(164));  // 1.635 to the even cent
    EXPECT_EQ(money(new1.value(p::PricePur)), Money::fromCents(80));
    // 0.80 at 9 % is 0.872, rounded to 0.87. A new product has its one VAT rate on the purchase
    // side too.
    EXPECT_EQ(money(new1.value(p::PriceInclVatPur)), Money::fromCents(87));
    EXPECT_EQ(new1.value(p::Stock).toInt(), 12);
    EXPECT_EQ(new1.value(p::Barcode).toString(), QStringLiteral("123"));
    EXPECT_EQ(new1.value(p::Supplier).toInt(), kSupplier);
    EXPECT_TRUE(new1.value(p::IsCounted).toBool());
    for (const auto& flag : {p::Dish, p::Blocked, p::UseComments, p::AddOnGroup}) EXPECT_FALSE(new1.value(QString(flag)).toBool()) << QString(flag).toStdString();

    const QVariantMap new2 = product(QStringLiteral("new2"));  // stored as written
    EXPECT_EQ(new2.value(p::Vat).toDouble(), 21.0);
    // An empty price cell leaves the price null and not zero, and so there is no price including
    // VAT either.
    EXPECT_TRUE(new2.value(p::Price).isNull());
    EXPECT_TRUE(new2.value(p::PriceInclVAT).isNull());
    EXPECT_TRUE(new2.value(p::Stock).isNull() || new2.value(p::Stock).toInt() == 0);
    const QVariantMap new3 = product(QStringLiteral("new3"));
    EXPECT_EQ(new3.value(p::Type).toInt(), new2.value(p::Type).toInt());
    // 2.00 at the row's own 6 % makes 2.12; the workstation's 9 % would have made 2.18.
    EXPECT_EQ(money(new3.value(p::PriceInclVAT)), Money::fromCents(212));
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType WHERE Name = 'Sweets'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products"), 4);
}

// A VAT cell shown as "21%" holds 0.21: the product takes the percentage shown.
TEST_P(ProductImportTest, AVatShownAsAPercentageIsThatPercentage) {
    SheetGrid g = sheet(kHeader, {{"PCT1", "Juice", "Drinks", 10.0, QVariant(), 0.21}});
    // Row 1 is the first one below the header and column 5 is VAT. Without the flag, 0.21 would be
    // read as a rate of 0.21 %.
    g.rows[1][5].percent = true;
    const ProductImportResult r = run(g);
    ASSERT_EQ(r.inserted, 1);
    const QVariantMap juice = product(QStringLiteral("PCT1"));
    // Compared with a small tolerance, since turning 0.21 into 21 is floating-point work; the
    // price of 12.10 then confirms the rate.
    EXPECT_DOUBLE_EQ(juice.value(p::Vat).toDouble(), 21.0);
    EXPECT_EQ(money(juice.value(p::PriceInclVAT)), Money::fromCents(1210));
}

TEST_P(ProductImportTest, RowsThatDoNotConvertAreRefusedWithTheirReasonAndTheOthersGoOn) {
    const QVariant none;
    const SheetGrid g = sheet(kHeader, {
        {"BAD1", "x", "Junk", "ten euros"},
        {"BAD2", "x", "Junk", "1.00", none, none, "3.5"},
        {"BAD3", "x", "Junk", none, none, "high"},
        {none, "No id", "Junk"},
        {"ABCDEFGHIJKLMNOPQRSTU", "Too long an id"},
        {"AB12", "Known", none, "abc"},
        {"GOOD", "Fine", none, "1.00"},
    });
    const ProductImportResult r = run(g);
    // An ASSERT, because the loop below indexes refused by position and must not run past its end.
    ASSERT_EQ(r.refused.size(), 6u);
    // Sheet rows count from 1 with the header as row 1, so the first product is row 2. The id in
    // row 6 has 21 letters, one over the limit of 20.
    const std::vector<std::pair<int, const char*>> expected{{2, "no amount"}, {3, "no whole number"}, {4, "no percentage"},
                                                            {5, "no product id"}, {6, "longer than 20"}, {7, "no amount"}};
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(r.refused[i].sheetRow, expected[i].first);
        EXPECT_TRUE(r.refused[i].reason.contains(QLatin1String(expected[i].second))) << r.refused[i].reason.toStdString();
    }
    EXPECT_EQ(r.refused[0].productId, QStringLiteral("BAD1"));
    EXPECT_EQ(r.inserted, 1);
    // The three refused rows naming this group must not leave an empty group behind.
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType WHERE Name = 'Junk'"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products"), 2);
    // A bad price on a known product refuses the whole row, and the old 5.00 stays.
    EXPECT_EQ(money(product(QStringLiteral("AB12")).value(p::Price)), Money::fromUnits(5));
    EXPECT_TRUE(product(QStringLiteral("GOOD")).value(p::Type).toInt() == 0);  // no group name: no group
}

TEST_P(ProductImportTest, ARowFailingInItsWriteLeavesNothingOfItself) {
    // The database itself refuses the insert of BOOM, so the row fails only in its write, after
    // its cells have passed conversion. PostgreSQL needs a function for the trigger to call; the
    // other engine takes the condition and the RAISE in the trigger itself.
    if (data_->dialect().isPostgres()) {
        execSql(d(), "CREATE OR REPLACE FUNCTION refuse_boom() RETURNS trigger AS $$ BEGIN "
                     "IF NEW.code = 'BOOM' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_boom BEFORE INSERT ON products FOR EACH ROW EXECUTE FUNCTION refuse_boom()");
    } else {
        execSql(d(), "CREATE TRIGGER refuse_boom BEFORE INSERT ON Products WHEN NEW.Code = 'BOOM' "
                     "BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Both rows name the same group in different case. If the import still remembered the group of
    // the failed row, OK1 would be tied to a group that is no longer there.
    const SheetGrid g = sheet(kHeader, {
        {"BOOM", "Fails", "Fresh group", "1.00"},
        {"OK1", "Works", "fresh GROUP", "1.00"},
    });
    const ProductImportResult r = run(g);
    ASSERT_EQ(r.refused.size(), 1u);
    EXPECT_EQ(r.refused[0].productId, QStringLiteral("BOOM"));
    EXPECT_EQ(r.inserted, 1);
    EXPECT_EQ(r.groupsMade, 1);  // made by the second row: the first one's group went with it
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType WHERE Name <> 'Drinks'"), 1);
    // The spelling is that of the second row, which shows that the group was made anew and not
    // left over from the first.
    EXPECT_EQ(count("SELECT COUNT(*) FROM prodType WHERE Name = 'fresh GROUP'"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products WHERE Code = 'BOOM'"), 0);
}

TEST_P(ProductImportTest, ASheetWithoutTheRequiredColumnsImportsNothing) {
    struct Case {
        QStringList header;
        int message;
    };
    // Message 226 stands for a header without the product id and 227 for one without the
    // description. The id is checked first: the third header has neither and gives 226.
    const Case cases[] = {
        {{"Code", "PRODUCT_DESCRIPTION", "SalesEX"}, 226},
        {{"PRODUCT_ID", "Description", "SalesEX"}, 227},
        {{"Description", "SalesEX"}, 226},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.message);
        // AB12 is in the sheet at 9.00, so a wrongly accepted sheet would show in its price as
        // well as in the number of products.
        const ProductImportResult r = run(sheet(k.header, {{"NEW9", "x", "1.00"}, {"AB12", "x", "9.00"}}));
        EXPECT_EQ(r.message, k.message);
        EXPECT_EQ(r.imported(), 0);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products"), 1);
    EXPECT_EQ(money(product(QStringLiteral("AB12")).value(p::Price)), Money::fromUnits(5));
    // A sheet of the header alone, and an empty one, import nothing either.
    EXPECT_EQ(run(sheet(kHeader, {})).imported(), 0);
    // With no header row at all there is no id column, so this ends like a header without one.
    EXPECT_EQ(run(SheetGrid()).message, 226);
}

TEST_P(ProductImportTest, AStopBetweenTwoRowsKeepsWhatWasImported) {
    const SheetGrid g = sheet(kHeader, {{"N1", "a"}, {"N2", "b"}, {"N3", "c"}, {"N4", "d"}});
    // Progress is reported after each row as the percentage done, so four rows give steps of 25.
    // The second call finds two entries in seen and returns false, which stops the import at 50
    // with N1 and N2 kept.
    std::vector<int> seen;
    const ProductImportResult r = run(g, [&](int percent) {
        seen.push_back(percent);
        return seen.size() < 2;
    });
    EXPECT_TRUE(r.cancelled);
    EXPECT_EQ(r.inserted, 2);
    EXPECT_EQ(seen, (std::vector<int>{25, 50}));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Products"), 3);
    // Stopped after the last row is no stop.
    const ProductImportResult all = run(sheet(kHeader, {{"N9", "z"}}), [](int) { return false; });
    // The single row is already written when the function returns false, so there is nothing left
    // to cancel.
    EXPECT_FALSE(all.cancelled);
    EXPECT_EQ(all.inserted, 1);
}

TEST_P(ProductImportTest, ColumnValueFindsTheHeaderWithoutRegardToCase) {
    const SheetGrid g = sheet({"PRODUCT_ID", "SalesEX", "When"}, {{"ab12", 10.0, QDate(2024, 3, 5)}});
    EXPECT_EQ(ProductColumnValue(g, 1, QStringLiteral("product_id")), QStringLiteral("ab12"));
    // A whole number held as a double is given without decimals; the date in the next check comes
    // out in ISO form.
    EXPECT_EQ(ProductColumnValue(g, 1, QStringLiteral("SALESEX")), QStringLiteral("10"));
    EXPECT_EQ(ProductColumnValue(g, 1, QStringLiteral("when")), QStringLiteral("2024-03-05"));
    EXPECT_EQ(ProductColumnValue(g, 1, QStringLiteral("Stock")), QString());
    EXPECT_EQ(ProductColumnValue(g, 1, QString()), QString());
    // This sheet has only rows 0 and 1. A row past the end gives an empty string, just like an
    // unknown column or an empty column name.
    EXPECT_EQ(ProductColumnValue(g, 5, QStringLiteral("PRODUCT_ID")), QString());
}

// TEST_P bodies run only through an instantiation, so this line is what puts each of the tests
// above on the engines.
VELDESK_INSTANTIATE_ENGINES(ProductImportTest);
