// A product's reductions by member status: one row per status with its age bands, the grid of
// every status that keeps the bands and stores the price the reduction gives, the re-pricing in
// the product's save, and the sale that reads what was written; on both engines.
#include "core/db/sql.h"
#include "pos/cash_layout.h"
#include "pos/catalogue.h"
#include "pos/sale_lines.h"
#include "pos/status_reductions.h"
#include "tests/support/test_db.h"

#include <array>

using namespace vd;
using namespace vd::test;

namespace {

class StatusReductionsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        for (const auto& [id, name] : {std::pair{1, "Adult"}, std::pair{2, "Student"}, std::pair{4, "Senior"}})
            execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (?, ?)", {id, name});
        drinks_ = InsertProductType(*data_, "Drinks");
        cola_ = InsertProduct(*data_, {{"Type", drinks_}, {"Name", "Cola"}, {"PriceInclVAT", 10.00}, {"Vat", 21.0}}, true);
    }
    static Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
    int count(const QString& where = QString(), const QVariantList& params = {}) {
        const QString sql = QStringLiteral("SELECT COUNT(*) FROM StatRed") + (where.isEmpty() ? QString() : " WHERE " + where);
        return scalar(d(), sql, params).toInt();
    }
    std::optional<Money> storedPrice(int status) {
        const QVariant v = scalar(d(), "SELECT Price FROM StatRed WHERE ProdID = ? AND Status = ?", {cola_, status});
        if (v.isNull()) return std::nullopt;
        return Money::fromVariant(v);
    }
    // A row with bands 1 (10-20, 50 %) and 2 (15-30, 20 %), as the dialog saves it.
    static ProductReduction banded(int status, double reduction) {
        ProductReduction r;
        r.status = status;
        r.reduction = reduction;
        r.from[0] = 10, r.to[0] = 20, r.r[0] = 50;
        r.from[1] = 15, r.to[1] = 30, r.r[1] = 20;
        return r;
    }
    // Makes every insert (or update) into StatRed fail from now on.
    void refuse(const char* what) {
        if (GetParam() == Engine::PostgreSQL) {
            execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
            execSql(d(), QStringLiteral("CREATE TRIGGER refuse_statred BEFORE %1 ON statred FOR EACH ROW EXECUTE FUNCTION refuse_row()")
                             .arg(QLatin1String(what)));
        } else {
            execSql(d(), QStringLiteral("CREATE TRIGGER refuse_statred BEFORE %1 ON StatRed BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(QLatin1String(what)));
        }
    }
    int drinks_ = 0, cola_ = 0;
};

}  // namespace

TEST_P(StatusReductionsTest, TheDialogKeepsOneRowPerStatusWithItsBandsAndThePriceItGives) {
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(2, 10)), 0);
    const std::optional<ProductReduction> row = ReadProductReduction(*data_, cola_, 2);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->reduction, 10.0);
    EXPECT_EQ(row->from[1], 15);
    EXPECT_EQ(row->to[1], 30);
    EXPECT_EQ(row->r[1], 20.0);
    EXPECT_FALSE(row->from[2]);
    EXPECT_EQ(row->price, m("9.00"));
    EXPECT_EQ(scalar(d(), "SELECT ProdType FROM StatRed WHERE ProdID = ?", {cola_}).toInt(), drinks_);

    // A second row of the status is refused and changes nothing.
    EXPECT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(2, 40)), kMsgReductionStatusTaken);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(ReadProductReduction(*data_, cola_, 2)->reduction, 10.0);

    // Editing the row keeps its status whatever the row says; its bands are what was typed.
    ProductReduction edit = banded(4, 25);
    edit.from[0].reset();
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, row, edit), 0);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(ReadProductReduction(*data_, cola_, 2)->reduction, 25.0);
    EXPECT_FALSE(ReadProductReduction(*data_, cola_, 2)->from[0]);
    EXPECT_EQ(storedPrice(2), m("7.50"));

    struct Refused {
        const char* what;
        std::optional<ProductReduction> loaded;
        ProductReduction row;
        int product;
        int message;
    };
    ProductReduction tooMuch = banded(1, 101), negativeBand = banded(1, 10), oldAge = banded(1, 10), noStatus = banded(0, 10);
    negativeBand.r[3] = -1;
    oldAge.to[2] = 151;
    for (const Refused& c : {Refused{"reduction over 100", std::nullopt, tooMuch, cola_, kMsgReductionPercent},
                             Refused{"negative band", std::nullopt, negativeBand, cola_, kMsgReductionPercent},
                             Refused{"age over 150", std::nullopt, oldAge, cola_, kMsgReductionAges},
                             Refused{"no status", std::nullopt, noStatus, cola_, kMsgReductionNoStatus},
                             Refused{"no product", std::nullopt, banded(1, 10), 999, kMsgReductionNoProduct},
                             Refused{"edited row gone", banded(1, 10), banded(1, 20), cola_, kMsgReductionGone}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(SaveProductReduction(*data_, c.product, drinks_, c.loaded, c.row), c.message);
        EXPECT_EQ(count(), 1);
    }

    EXPECT_TRUE(DeleteProductReduction(*data_, cola_, 2));
    EXPECT_FALSE(DeleteProductReduction(*data_, cola_, 2));
    EXPECT_EQ(count(), 0);

    // Dropping a product's rows takes all of them and only its own.
    const int tea = InsertProduct(*data_, {{"Type", drinks_}, {"Name", "Tea"}, {"PriceInclVAT", 3.00}, {"Vat", 9.0}}, true);
    for (int status : {1, 2}) ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(status, 10)), 0);
    ASSERT_EQ(SaveProductReduction(*data_, tea, drinks_, std::nullopt, banded(1, 10)), 0);
    EXPECT_EQ(DeleteProductReductions(*data_, cola_), 2);
    EXPECT_EQ(count(), 1);
    EXPECT_EQ(DeleteProductReductions(*data_, cola_), 0);
}

TEST_P(StatusReductionsTest, TwoDesksEditingOneRowNeverOverwriteAFieldTheOtherChanged) {
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(2, 10)), 0);
    const ProductReduction seenByA = *ReadProductReduction(*data_, cola_, 2);
    const ProductReduction seenByB = seenByA;

    ProductReduction a = seenByA;
    a.reduction = 20;
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, seenByA, a), 0);

    // B changed the reduction too: refused, A's value stays.
    ProductReduction b = seenByB;
    b.reduction = 30;
    EXPECT_EQ(SaveProductReduction(*data_, cola_, drinks_, seenByB, b), kMsgReductionChanged);
    EXPECT_EQ(ReadProductReduction(*data_, cola_, 2)->reduction, 20.0);

    // B changed only a band: saved, and A's reduction with its price stays.
    b = seenByB;
    b.to[1] = 40;
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, seenByB, b), 0);
    const ProductReduction now = *ReadProductReduction(*data_, cola_, 2);
    EXPECT_EQ(now.reduction, 20.0);
    EXPECT_EQ(now.price, m("8.00"));
    EXPECT_EQ(now.to[1], 40);
}

TEST_P(StatusReductionsTest, TheGridShowsEveryStatusAndItsSaveKeepsTheBandsWithThePriceTheReductionGives) {
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(2, 10)), 0);
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(4, 30)), 0);
    // A price typed into the table by another program is no price the sale charges.
    execSql(d(), "UPDATE StatRed SET Price = 1 WHERE ProdID = ? AND Status = 2", {cola_});

    std::optional<ReductionGrid> grid = LoadReductionGrid(*data_, cola_);
    ASSERT_TRUE(grid);
    EXPECT_EQ(grid->priceInclVat, m("10.00"));
    ASSERT_EQ(grid->lines.size(), 3u);
    EXPECT_EQ(grid->lines[0].status, 1);
    EXPECT_EQ(grid->lines[0].name, "Adult");
    EXPECT_TRUE(grid->lines[0].reduction.isEmpty());
    EXPECT_EQ(grid->lines[1].reduction, "10");
    EXPECT_EQ(grid->lines[1].price, "1.00");
    EXPECT_EQ(grid->lines[2].price, "7.00");
    EXPECT_FALSE(LoadReductionGrid(*data_, 999));

    grid->lines[0].reduction = "5";   // a new row
    grid->lines[1].reduction = "20";  // the row changes, its bands stay
    grid->lines[2].reduction = "";    // the row goes
    ASSERT_EQ(SaveReductionGrid(*data_, *grid), 0);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(storedPrice(1), m("9.50"));
    const std::optional<ProductReduction> kept = ReadProductReduction(*data_, cola_, 2);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->reduction, 20.0);
    EXPECT_EQ(kept->price, m("8.00"));
    EXPECT_EQ(kept->from[0], 10);
    EXPECT_EQ(kept->r[1], 20.0);
    EXPECT_FALSE(ReadProductReduction(*data_, cola_, 4));

    // A line the field would not take stops the save before anything changes.
    grid = LoadReductionGrid(*data_, cola_);
    grid->lines[0].reduction = "";
    grid->lines[2].reduction = "1a";
    EXPECT_EQ(SaveReductionGrid(*data_, *grid), kMsgReductionPercent);
    EXPECT_EQ(count(), 2);

    // Every line empty: the product has no reductions left.
    for (ReductionGridLine& line : grid->lines) line.reduction.clear();
    ASSERT_EQ(SaveReductionGrid(*data_, *grid), 0);
    EXPECT_EQ(count(), 0);
}

TEST_P(StatusReductionsTest, AGridSaveThatFailsHalfWayLeavesTheRowsAsTheyWere) {
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(1, 10)), 0);
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(4, 30)), 0);
    std::optional<ReductionGrid> grid = LoadReductionGrid(*data_, cola_);
    ASSERT_TRUE(grid);
    grid->lines[0].reduction = "20";  // updated first
    grid->lines[1].reduction = "5";   // then inserted: this fails
    grid->lines[2].reduction = "";    // would go last
    refuse("INSERT");
    EXPECT_THROW(SaveReductionGrid(*data_, *grid), DbError);
    EXPECT_EQ(count(), 2);
    EXPECT_EQ(ReadProductReduction(*data_, cola_, 1)->reduction, 10.0);
    EXPECT_EQ(storedPrice(1), m("9.00"));
    EXPECT_TRUE(ReadProductReduction(*data_, cola_, 4));
}

TEST_P(StatusReductionsTest, ANewPriceInclVatRepricesTheRowsInTheProductsSave) {
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(2, 10)), 0);
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(4, 15)), 0);
    const int tea = InsertProduct(*data_, {{"Type", drinks_}, {"Name", "Tea"}, {"PriceInclVAT", 3.00}, {"Vat", 9.0}}, true);
    ASSERT_EQ(SaveProductReduction(*data_, tea, drinks_, std::nullopt, banded(2, 50)), 0);

    // A save that leaves the price alone leaves the rows alone.
    execSql(d(), "UPDATE StatRed SET Price = 1 WHERE ProdID = ? AND Status = 4", {cola_});
    ASSERT_TRUE(UpdateProduct(*data_, cola_, {{"Name", "Cola zero"}, {"PriceInclVAT", 10.00}}, true));
    EXPECT_EQ(storedPrice(4), m("1.00"));

    ASSERT_TRUE(UpdateProduct(*data_, cola_, {{"PriceInclVAT", 20.00}}, true));
    EXPECT_EQ(storedPrice(2), m("18.00"));
    EXPECT_EQ(storedPrice(4), m("17.00"));
    EXPECT_EQ(ReadProductReduction(*data_, tea, 2)->price, m("1.50"));  // another product's rows stay

    // Prices entered excluding VAT: the price including VAT the save derives re-prices too.
    ASSERT_TRUE(UpdateProduct(*data_, cola_, {{"Price", 8.26}}, false));
    EXPECT_EQ(storedPrice(2), m("8.99"));  // 8.26 + 1.73 VAT = 9.99, less 10 %

    // An open price (empty, or the register's marker) gives no reduced price.
    for (const QVariant& open : {QVariant(), kOpenPriceMarker.toVariant()}) {
        ASSERT_TRUE(UpdateProduct(*data_, tea, {{"PriceInclVAT", open}}, true));
        EXPECT_FALSE(ReadProductReduction(*data_, tea, 2)->price);
    }

    // The re-pricing is part of the save: when it fails the product keeps its price.
    refuse("UPDATE");
    EXPECT_THROW(UpdateProduct(*data_, cola_, {{"PriceInclVAT", 30.00}}, true), DbError);
    EXPECT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVAT FROM Products WHERE ID = ?", {cola_})), m("9.99"));
    EXPECT_EQ(storedPrice(2), m("8.99"));
}

TEST_P(StatusReductionsTest, TheSaleChargesWhatTheStoredReductionAndBandsGive) {
    const QDate today(2026, 6, 15);
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, banded(2, 10)), 0);
    ProductReduction open = banded(4, 10);
    open.to[0].reset();  // band 1 has no upper bound: it never holds anybody
    open.r[1] = 50;
    ASSERT_EQ(SaveProductReduction(*data_, cola_, drinks_, std::nullopt, open), 0);
    struct Case {
        int number, status;
        QVariant birth;
        const char* price;
    };
    ProductSlot slot;
    slot.ProductId = cola_;
    slot.UnitPrice = m("10.00");
    for (const Case& c : {Case{1, 2, QDate(2009, 6, 15), "4.50"},   // 17: bands 1 and 2 hold him, band 1 wins
                          Case{2, 2, QDate(2000, 1, 1), "7.20"},    // 26: band 2
                          Case{3, 2, QVariant(), "9.00"},           // no birth date: the status reduction only
                          Case{4, 4, QDate(2009, 6, 15), "4.50"},   // band 1 open-ended, band 2 with R2 50
                          Case{5, 1, QDate(2009, 6, 15), "10.00"}}) // no row for his status
    {
        SCOPED_TRACE(c.number);
        execSql(d(), "INSERT INTO Members (Number, Status, BirthDate) VALUES (?, ?, ?)", {c.number, c.status, c.birth});
        EXPECT_EQ(SaleLines::ReducedPrice(slot, ReadSaleClient(*data_, c.number, today)), m(c.price));
    }
}

TEST_P(StatusReductionsTest, TwoDesksAddingOneStatusAtOnceMakeOneRow) {
    constexpr int kDesks = 2, kStatuses = 20;
    QString failures[kDesks];
    std::array<std::array<int, kStatuses>, kDesks> answers{};
    runOnDesks(db(), kDesks, failures, [&](TData& data, int desk) {
        for (int s = 0; s < kStatuses; ++s)
            answers[size_t(desk)][size_t(s)] = SaveProductReduction(data, cola_, drinks_, std::nullopt, banded(10 + s, 5.0 + desk));
    });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    for (int s = 0; s < kStatuses; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(count("Status = ?", {10 + s}), 1);
        const int saved = (answers[0][size_t(s)] == 0) + (answers[1][size_t(s)] == 0);
        EXPECT_EQ(saved, 1);
        EXPECT_EQ(answers[0][size_t(s)] + answers[1][size_t(s)], kMsgReductionStatusTaken);
    }
}

VELDESK_INSTANTIATE_ENGINES(StatusReductionsTest);

// A composite's price follows its components; its reductions by status follow that price in the
// same transaction, as they follow a price typed in the editor.
TEST_P(StatusReductionsTest, ACompositesNewPriceRepricesItsReductions) {
    const int menu = InsertProduct(*data_, {{"Type", drinks_}, {"Name", "Menu"}}, true);
    ASSERT_EQ(SaveProductReduction(*data_, menu, drinks_, std::nullopt, banded(2, 10)), 0);
    AddCompositeComponent(*data_, menu, kComponentProduct, cola_, "Cola", false);
    ASSERT_EQ(Money::fromVariant(scalar(d(), "SELECT PriceInclVAT FROM Products WHERE ID = ?", {menu})), m("10.00"));
    EXPECT_EQ(ReadProductReduction(*data_, menu, 2)->price, m("9.00"));
}
