// The products and services of a slot of the agenda-mode planner: a rental within the units the
// overlapping slots leave, a service within its capacity (the slot itself never counted as
// another), goods claimed from stock and given back by "-" and by the delete, sold units kept, a
// failure leaving nothing, and two desks taking the last rental unit at once.
#include "core/db/sql.h"
#include "core/db/stored_values.h"
#include "core/db/table_rows.h"
#include "reservations/agenda_rows.h"
#include "reservations/res_agenda_sale.h"
#include "resources/slot_places.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class SlotProductsTest : public DataTest {
protected:
    int slot(const QTime& start, const QTime& end, const QDate& date = QDate(2024, 3, 12)) {
        return insertRow(*data_, "ResAgenda",
                         {{"ResID", 1}, {"Date", date}, {"StartTime", slotTimeValue(start)}, {"EndTime", slotTimeValue(end)}})
            .toInt();
    }
    int product(const QVariantMap& fields) {
        QVariantMap row{{"Name", "P"}, {"PriceInclVAT", 5}};
        row.insert(fields);
        return insertRow(*data_, "Products", row).toInt();
    }
    int line(int agendaId, int productId, double qty, int fromStock = 0, int sold = 0) {
        return insertRow(*data_, "ResAgendaproducts",
                         {{"AgendaID", agendaId}, {"ProductID", productId}, {"Qty", qty}, {"FromStock", fromStock}, {"QTySold", sold}})
            .toInt();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    int stock(int productId) { return count("SELECT Stock FROM Products WHERE ID = ?", {productId}); }
    // Every line as "agenda:product:qty:fromStock", in ID order: what "unchanged" compares.
    QStringList lines() {
        QStringList out;
        QSqlQuery q = execSql(d(), "SELECT AgendaID, ProductID, Qty, FromStock FROM ResAgendaproducts ORDER BY ID");
        while (q.next())
            out << QStringLiteral("%1:%2:%3:%4").arg(q.value(0).toInt()).arg(q.value(1).toInt()).arg(q.value(2).toDouble()).arg(q.value(3).toInt());
        return out;
    }
};

// One more unit of a limited product on the 10:00–11:00 slot, beside other slots that hold it.
TEST_P(SlotProductsTest, ALimitedProductIsAddedOnlyWithinWhatTheOverlappingSlotsLeave) {
    const QVariantMap rental2{{"IsCounted", true}, {"Rental", true}, {"Stock", 2}};
    const QVariantMap service1{{"Service", true}, {"ServiceCapacity", 1}};
    struct Other {
        QTime start, end;
        double qty;
        QDate date = QDate(2024, 3, 12);
    };
    struct Case {
        const char* what;
        QVariantMap product;
        std::vector<Other> others;
        double own;  // units the slot holds already
        int message;
    } cases[] = {
        {"rental Stock 2 on two overlapping slots", rental2, {{QTime(9, 0), QTime(10, 30), 1}, {QTime(10, 30), QTime(12, 0), 1}}, 0, 343},
        {"rental: the slot's own unit counts as a unit", rental2, {{QTime(9, 0), QTime(11, 0), 1}}, 1, 343},
        {"rental: slots just before and after do not overlap", rental2, {{QTime(9, 0), QTime(10, 0), 2}, {QTime(11, 0), QTime(12, 0), 2}}, 0, 0},
        {"rental: another day", rental2, {{QTime(10, 0), QTime(11, 0), 2, QDate(2024, 3, 13)}}, 1, 0},
        {"service capacity 1 on another slot at the start", service1, {{QTime(9, 30), QTime(10, 30), 1}}, 0, 343},
        {"service capacity 1: a slot that ended at the start", service1, {{QTime(9, 0), QTime(10, 0), 1}}, 0, 0},
        {"service capacity 1: only later in the slot", service1, {{QTime(10, 30), QTime(11, 0), 1}}, 0, 0},
        {"service capacity 2 with one other", {{"Service", true}, {"ServiceCapacity", 2}}, {{QTime(10, 0), QTime(11, 0), 1}}, 0, 0},
        {"a lone UserPriority service", {{"Service", true}, {"ServiceCapacity", 1}, {"UserPriority", true}}, {}, 1, 0},
        {"UserPriority beside another slot", {{"Service", true}, {"ServiceCapacity", 3}, {"UserPriority", true}},
         {{QTime(10, 0), QTime(11, 0), 1}}, 0, 343},
        {"a service without capacity is never refused", {{"Service", true}, {"ServiceCapacity", 0}, {"UserPriority", true}},
         {{QTime(10, 0), QTime(11, 0), 1}}, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ResAgendaproducts");
        const int p = product(c.product);
        const int own = slot(QTime(10, 0), QTime(11, 0));
        for (const Other& o : c.others) line(slot(o.start, o.end, o.date), p, o.qty);
        if (c.own > 0) line(own, p, c.own);
        const QStringList before = lines();
        EXPECT_EQ(IsSlotProductUnavailable(*data_, own, p), c.message != 0);
        const SlotProductOutcome o = AddSlotProduct(*data_, own, p);
        EXPECT_EQ(o.message, c.message);
        if (c.message != 0) {
            EXPECT_EQ(lines(), before);
        } else {
            EXPECT_EQ(count("SELECT Qty FROM ResAgendaproducts WHERE ID = ?", {o.lineId}), int(c.own) + 1);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaproducts WHERE AgendaID = ?", {own}), 1);
        }
        EXPECT_EQ(stock(p), valueOf(c.product, "Stock").toInt());  // a rental is never taken from stock
    }
}

// Goods come out of stock by "+", go back by "-" and by the delete; without stock the line grows
// alone. Each step: the line's Qty and FromStock and the product's stock afterwards.
TEST_P(SlotProductsTest, GoodsAreTakenFromStockAndGivenBack) {
    const int own = slot(QTime(10, 0), QTime(11, 0));
    const int towel = product({{"IsCounted", true}, {"Stock", 2}});
    enum Step { Plus, Minus, Delete };
    struct Expect {
        Step step;
        int qty, fromStock, stock;
    } steps[] = {
        {Plus, 1, 1, 1}, {Plus, 2, 2, 0},
        {Plus, 3, 2, 0},   // none left: the unit is added without stock
        {Minus, 2, 1, 1},  // FromStock 2: one back to stock, FromStock 1
        {Minus, 1, 0, 2},  // the last unit from stock goes back
        {Plus, 2, 1, 1},
        {Delete, 0, 0, 2},  // the delete gives back what the line took
        {Plus, 1, 1, 1},
        {Minus, 0, 0, 2},  // "-" on the last unit removes the line and gives back its unit
    };
    int lineId = 0;
    for (size_t i = 0; i < std::size(steps); ++i) {
        SCOPED_TRACE(i);
        const Expect& e = steps[i];
        const SlotProductOutcome o = e.step == Plus    ? (lineId ? AddSlotProductUnit(*data_, lineId) : AddSlotProduct(*data_, own, towel))
                                     : e.step == Minus ? RemoveSlotProductUnit(*data_, lineId)
                                                       : DeleteSlotProductLine(*data_, lineId);
        ASSERT_TRUE(o.done()) << o.message;
        lineId = o.lineId;
        EXPECT_EQ(stock(towel), e.stock);
        if (e.qty == 0) {
            EXPECT_EQ(lineId, 0);
            EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaproducts"), 0);
            continue;
        }
        const std::vector<SlotProductLine> shown = ReadSlotProductLines(*data_, own);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].id, lineId);
        EXPECT_EQ(shown[0].qty, e.qty);
        EXPECT_EQ(shown[0].fromStock, e.fromStock);
        EXPECT_EQ(shown[0].price, Money::fromUnits(5));
    }
}

TEST_P(SlotProductsTest, AServiceLineCarriesTheTimeOfItsUnits) {
    struct Case {
        bool notAffect;
        QString afterTwo, afterMinus;
    } cases[] = {{false, "00:30", "00:15"}, {true, "00:00", "00:00"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.notAffect);
        const int own = slot(QTime(10, 0), QTime(11, 0));
        const int massage = product({{"Service", true}, {"ServiceTime", "00:15:00"}, {"NotAffectDuration", c.notAffect}});
        const int lineId = AddSlotProduct(*data_, own, massage).lineId;
        ASSERT_TRUE(AddSlotProductUnit(*data_, lineId).done());
        std::vector<SlotProductLine> shown = ReadSlotProductLines(*data_, own);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].qty, 2);
        EXPECT_TRUE(shown[0].service);
        EXPECT_EQ(shown[0].duration(), c.afterTwo);
        ASSERT_TRUE(RemoveSlotProductUnit(*data_, lineId).done());
        shown = ReadSlotProductLines(*data_, own);
        EXPECT_EQ(shown[0].qty, 1);
        EXPECT_EQ(shown[0].duration(), c.afterMinus);
    }
}

// Sold units stay: neither "-" nor the delete takes them, and nothing goes back to stock.
TEST_P(SlotProductsTest, SoldUnitsAreNeitherTakenOffNorGivenBack) {
    const int own = slot(QTime(10, 0), QTime(11, 0));
    const int towel = product({{"IsCounted", true}, {"Stock", 4}});
    struct Case {
        double qty;
        int sold;
        bool remove;  // the delete, else "-"
        int message;
    } cases[] = {{3, 3, false, 348}, {1, 1, false, 348}, {3, 1, true, 7170}, {1, 1, true, 7170}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.qty << " sold " << c.sold << (c.remove ? " delete" : " minus"));
        execSql(d(), "DELETE FROM ResAgendaproducts");
        const int l = line(own, towel, c.qty, int(c.qty), c.sold);
        const QStringList before = lines();
        const SlotProductOutcome o = c.remove ? DeleteSlotProductLine(*data_, l) : RemoveSlotProductUnit(*data_, l);
        EXPECT_EQ(o.message, c.message);
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(stock(towel), 4);
    }
    // Units left unsold on a partly sold line can still be taken off, one back to stock.
    execSql(d(), "DELETE FROM ResAgendaproducts");
    const int l = line(own, towel, 3, 3, 1);
    EXPECT_TRUE(RemoveSlotProductUnit(*data_, l).done());
    EXPECT_EQ(stock(towel), 5);
    EXPECT_EQ(count("SELECT FromStock FROM ResAgendaproducts WHERE ID = ?", {l}), 2);
}

TEST_P(SlotProductsTest, AGoneSlotProductOrLineIsToldAndNothingWritten) {
    const int own = slot(QTime(10, 0), QTime(11, 0));
    const int towel = product({{"IsCounted", true}, {"Stock", 4}});
    EXPECT_EQ(AddSlotProduct(*data_, own + 100, towel).message, kMsgAgendaRowGone);
    EXPECT_EQ(AddSlotProduct(*data_, own, towel + 100).message, kMsgSlotProductGone);
    EXPECT_EQ(RemoveSlotProductUnit(*data_, 999).message, kMsgSlotProductGone);
    EXPECT_EQ(DeleteSlotProductLine(*data_, 999).message, kMsgSlotProductGone);
    EXPECT_EQ(AddSlotProductUnit(*data_, 999).message, kMsgSlotProductGone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaproducts"), 0);
    EXPECT_EQ(stock(towel), 4);
}

// A line that cannot be written after its unit was claimed from stock, and a delete that cannot
// remove its line after the stock took its units back: the stock stays as it was.
TEST_P(SlotProductsTest, AFailureMidWayLeavesStockAndLinesAsTheyWere) {
    const int own = slot(QTime(10, 0), QTime(11, 0));
    const int towel = product({{"IsCounted", true}, {"Stock", 3}});
    const int taken = line(own, towel, 2, 2);
    const bool pg = GetParam() == Engine::PostgreSQL;
    if (pg) execSql(d(), "CREATE FUNCTION refuse_row() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$");
    for (const char* event : {"INSERT", "UPDATE", "DELETE"}) {
        SCOPED_TRACE(event);
        if (pg)
            execSql(d(), QStringLiteral("CREATE TRIGGER refuse_line BEFORE %1 ON resagendaproducts FOR EACH ROW EXECUTE FUNCTION refuse_row()")
                             .arg(QLatin1String(event)));
        else
            execSql(d(), QStringLiteral("CREATE TRIGGER refuse_line BEFORE %1 ON ResAgendaproducts BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(QLatin1String(event)));
        const QStringList before = lines();
        if (QLatin1String(event) == QLatin1String("INSERT")) {
            const int other = slot(QTime(12, 0), QTime(13, 0));
            EXPECT_THROW(AddSlotProduct(*data_, other, towel), DbError);
        }
        if (QLatin1String(event) == QLatin1String("UPDATE")) {
            EXPECT_THROW(AddSlotProductUnit(*data_, taken), DbError);
            EXPECT_THROW(RemoveSlotProductUnit(*data_, taken), DbError);
        }
        if (QLatin1String(event) == QLatin1String("DELETE")) {
            EXPECT_THROW(DeleteSlotProductLine(*data_, taken), DbError);
        }
        EXPECT_EQ(lines(), before);
        EXPECT_EQ(stock(towel), 3);
        execSql(d(), pg ? "DROP TRIGGER refuse_line ON resagendaproducts" : "DROP TRIGGER refuse_line");
    }
}

// Two desks add the last unit of a rental to two overlapping slots at once: one line, one 343.
TEST_P(SlotProductsTest, OfTwoDesksTakingTheLastRentalUnitOneIsRefused) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        execSql(d(), "DELETE FROM ResAgendaproducts");
        const int bike = product({{"IsCounted", true}, {"Rental", true}, {"Stock", 1}});
        const int a = slot(QTime(10, 0), QTime(11, 0));
        const int b = slot(QTime(10, 30), QTime(11, 30));
        int got[2] = {-1, -1};
        QString failures[2];
        overlapOnDesks(db(), failures, [&](TData& data) { got[0] = AddSlotProduct(data, a, bike).message; },
                       [&](TData& data) { got[1] = AddSlotProduct(data, b, bike).message; });
        EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
        EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
        EXPECT_EQ(got[0], 0);
        EXPECT_EQ(got[1], kMsgSlotProductBusy);
        EXPECT_EQ(count("SELECT COUNT(*) FROM ResAgendaproducts"), 1);
    }
}

// Two desks take the last unit of goods from stock at once: it leaves the stock once.
TEST_P(SlotProductsTest, OfTwoDesksTakingTheLastUnitFromStockOneTakesIt) {
    const int towel = product({{"IsCounted", true}, {"Stock", 1}});
    const int a = slot(QTime(10, 0), QTime(11, 0));
    const int b = slot(QTime(10, 0), QTime(11, 0));
    QString failures[2];
    overlapOnDesks(db(), failures, [&](TData& data) { EXPECT_TRUE(AddSlotProduct(data, a, towel).done()); },
                   [&](TData& data) { EXPECT_TRUE(AddSlotProduct(data, b, towel).done()); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_EQ(stock(towel), 0);
    EXPECT_EQ(count("SELECT SUM(FromStock) FROM ResAgendaproducts"), 1);
    EXPECT_EQ(count("SELECT SUM(Qty) FROM ResAgendaproducts"), 2);
}

TEST_P(SlotProductsTest, TheSaleOpensOnlyWithLinesAndBookedClients) {
    const int own = slot(QTime(10, 0), QTime(11, 0));
    const int towel = product({{"IsCounted", true}, {"Stock", 1}});
    const int atom = EnsureAtom(*data_, {1, QDate(2024, 3, 12), QTime(10, 0)}, QTime(11, 0), 12);
    execSql(d(), "UPDATE Reservations SET AgendaID = ? WHERE ID = ?", {own, atom});
    EXPECT_FALSE(CanSellSlotProducts(*data_, own));
    line(own, towel, 1);
    EXPECT_FALSE(CanSellSlotProducts(*data_, own));
    const int booked = insertRow(*data_, "ReservDetails", {{"AtomID", atom}, {"QtyBooked", 1}, {"Status", 2}, {"CliNum", 5}}).toInt();
    EXPECT_FALSE(CanSellSlotProducts(*data_, own));  // a cancelled line is nobody to sell to
    execSql(d(), "UPDATE ReservDetails SET Status = 0 WHERE ID = ?", {booked});
    EXPECT_TRUE(CanSellSlotProducts(*data_, own));
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(SlotProductsTest);
