// The sale of an appointment's or a slot's products to its participants, on both engines: what
// the list's keys move, the member's status and age price, the list emptied by another
// participant, the payment that writes the order, the booked payment, the paid amount and the
// sold units in one booking (and nothing when the units went meanwhile), the last unit claimed
// by one of two desks, and a slot's participants brought in line with its booking lines.
#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/agenda_sale.h"

#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/payment_service.h"
#include "reservations/res_agenda_sale.h"
#include "tests/settings/desks_overlap.h"
#include "tests/support/test_db.h"

namespace vd {
// GoogleTest finds this printer by argument-dependent lookup, so it has to stand in Money's own
// namespace vd. With it a failed comparison shows the amount as text instead of the object's
// bytes.
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

// Amounts are written as decimal text, so an expected 16.60 is not first rounded to a binary
// double.
Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

// The tests share one saved appointment, item_, without products or participants. Each test adds
// the lines and participants it needs through the helpers below, and the order of adding matters:
// the tests address participants and products by their position in the sale.
class AgendaSaleTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp leaves just that function, so it is asked for here before
        // anything touches the database.
        if (IsSkipped()) return;
        // The payment tests open their cash session for desk 2 and user 7, so these two values
        // must stay equal to the arguments of OpenCashSession there.
        ws().Pos = 2;
        CurrentUser().Number = 7;
        setFixedPayMethod(d(), 1, "Cash");
        AgendaSave s;
        s.user = 3;
        s.item.date = QDate(2024, 3, 11);
        s.item.start = QTime(10, 0);
        s.item.end = QTime(11, 0);
        s.item.key = QStringLiteral("900");
        item_ = SaveAgendaItem(*data_, s).id;
        // The birth date is counted back from today, so Ann is 70 on whatever day the test runs.
        // Her birthday lies three days back, which keeps the age clear of the birthday itself.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Status, BirthDate) VALUES (10, 'Ann', 'Old', 4, ?)",
                {QDate::currentDate().addYears(-70).addDays(-3)});
        // Bo gets no birth date on purpose: he has the same status as Ann but no age, so an age
        // band cannot apply to him.
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Status) VALUES (11, 'Bo', 'Young', 4)");
    }
    // The workstation settings outlive the fixture, so the desk number is put back for the tests
    // that follow. GoogleTest calls TearDown after a skipped SetUp as well.
    void TearDown() override {
        ws().Pos = 0;
        DataTest::TearDown();
    }
    // A stock above zero also marks the product as counted; with the default of 0 it is a product
    // without stock keeping. The result is the new row's ID.
    int product(const char* name, const char* price, double vat, int stock = 0) {
        return insertRow(*data_, "Products", {{"Name", name}, {"PriceInclVAT", m(price).toVariant()}, {"Vat", vat},
                                              {"IsCounted", stock > 0}, {"Stock", stock}})
            .toInt();
    }
    // Books a product on an appointment and returns the line's ID, which is what the sold units
    // are read by. An agendaId of 0 stands for the fixture's own appointment.
    int line(int productId, int qty, int sold = 0, int agendaId = 0) {
        return insertRow(*data_, "AgendaProducts", {{"AgendaID", agendaId ? agendaId : item_}, {"ProductID", productId},
                                                    {"Qty", qty}, {"QTySold", sold}, {"FromStock", 0}, {"Service", false}})
            .toInt();
    }
    // Returns the ID of the participant row, not partId. The booking functions and the paid amount
    // go by this row ID, while the order's PersNo holds the member number.
    int participant(int partType, int partId, const char* paid = "0") {
        return insertRow(*data_, "AgendaParticipants", {{"AgendaID", item_}, {"PartType", partType}, {"PartID", partId},
                                                        {"AmountPaid", m(paid).toVariant()}})
            .toInt();
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    Money money(const char* sql, const QVariantList& params = {}) { return Money::fromVariant(scalar(d(), sql, params)); }
    int soldOf(int lineId) { return count("SELECT QTySold FROM AgendaProducts WHERE ID = ?", {lineId}); }
    // A row that is not there counts as 0, so a missing list row fails the expectation instead of
    // reading past the end of the vector.
    static int listQty(const AgendaSale& sale, size_t row = 0) { return row < sale.list().size() ? sale.list()[row].qty : 0; }

    // The cash key pressed on the payment screen for the list's total.
    bool payCash(const AgendaSaleToPay& pay) {
        // The customer number goes along for a member (type 0) and is 0 for other kinds. The
        // screen and the service come from one session object, which has to live until Booked has
        // been read.
        PaymentSession s = AgendaSalePayment(*data_, ReadPaymentSetUp(*data_, ws(), 4, pay.partType == 0 ? pay.partId : 0, false), pay, {});
        s.service->attach(&s.screen);
        s.screen.fcSBCashClick();
        return s.screen.Booked;
    }

    int item_ = 0;
};

// Staff is added first and is therefore participant 0, the one the sale starts on; the first two
// key presses rely on that. The prospect at position 1 then does the buying.
TEST_P(AgendaSaleTest, TheListTakesNoMoreThanTheItemHasUnsoldAndNothingForStaff) {
    const int towel = product("Towel", "8.33", 21);
    const int oil = product("Oil", "5.00", 6);
    line(towel, 5, 3);
    line(oil, 10);
    participant(kPartStaff, 3);
    participant(kPartProspect, 70);
    AgendaSale sale(*data_, false, item_, 1);
    ASSERT_EQ(sale.participants().size(), 2u);

    // A staff participant gets nothing.
    sale.btadditemClick();
    sale.btaddallClick();
    EXPECT_TRUE(sale.list().empty());

    sale.setCurrentParticipant(1);
    // Adding the item takes all that is unsold of the current product at once: 5 - 3 = 2. The
    // single add after it finds nothing left and leaves the row at 2.
    sale.btadditemClick();  // booked 5, sold 3
    EXPECT_EQ(listQty(sale), 2);
    sale.btadd1Click();
    EXPECT_EQ(listQty(sale), 2);
    sale.setCurrentProduct(1);
    // Three single presses stay well under the 10 unsold oils, so they count one by one: 3 x 5.00
    // = 15.00.
    for (int i = 0; i < 3; ++i) sale.btadd1Click();
    ASSERT_EQ(sale.list().size(), 2u);
    EXPECT_EQ(sale.list()[1].qty, 3);
    EXPECT_EQ(sale.list()[1].amount, m("15.00"));
    // "All" fills every product up to what is unsold, and ends on the first product.
    sale.btaddallClick();
    EXPECT_EQ(sale.list()[1].qty, 10);
    EXPECT_EQ(sale.currentProduct(), 0);
    EXPECT_EQ(sale.ListTotalText(), FormatMoney(m("66.66")));

    // Both subtract keys take a row of the list, not of the product grid. The first lowers row 1
    // from 10 to 9 and recomputes its amount; the second removes row 0 whole, after which the oil
    // moves up to position 0.
    sale.btSubstr1Click(1);
    EXPECT_EQ(sale.list()[1].qty, 9);
    EXPECT_EQ(sale.list()[1].amount, m("45.00"));
    sale.btSubstrItemClick(0);
    ASSERT_EQ(sale.list().size(), 1u);
    EXPECT_EQ(sale.list()[0].productId, oil);
    // Another participant: the list is emptied.
    sale.setCurrentParticipant(0);
    EXPECT_TRUE(sale.list().empty());
}

// The last constructor argument, 4, is the number to divide by, although one participant row
// exists. Big gives 10 / 4 = 2, cut to the 1 still unsold; Small gives 2 / 4 = 0, raised to 1.
TEST_P(AgendaSaleTest, PerParticipantDividesTheBookedQuantityAtLeastOneEach) {
    const int big = product("Big", "1.00", 21);
    const int small = product("Small", "1.00", 21);
    line(big, 10, 9);  // the booked quantity is divided; what is unsold still caps it
    line(small, 2);
    participant(kPartMember, 11);
    AgendaSale sale(*data_, false, item_, 4);
    sale.btAddperClientClick();
    ASSERT_EQ(sale.list().size(), 2u);
    EXPECT_EQ(sale.list()[0].qty, 1);
    EXPECT_EQ(sale.list()[1].qty, 1);
    // With nothing sold the cap no longer bites and Big reaches its share of 2. The sale holds
    // what it read before, so the changed rows count after reload(). The expected 2 and 1 also
    // show that the earlier 1 and 1 are not added to.
    execSql(d(), "UPDATE AgendaProducts SET QTySold = 0");
    sale.reload();
    sale.btAddperClientClick();
    EXPECT_EQ(sale.list()[0].qty, 2);
    EXPECT_EQ(sale.list()[1].qty, 1);
}

// The participants are added in the order of the expected prices: Ann, Bo, a company, Cy. The loop
// uses the same index for both, so a new participant needs a price at the same place.
TEST_P(AgendaSaleTest, AMemberPaysHisStatusAndAgeReductionOfThisProductOnly) {
    const int massage = product("Massage", "33.33", 21);
    const int other = product("Other", "10.00", 21);
    line(massage, 1);
    // For status 4 this product has 10 percent off, with a further 20 percent for ages 0 to 18 and
    // 50 percent for 65 to 99.
    insertRow(*data_, "StatRed", {{"ProdID", massage}, {"Status", 4}, {"Reduction", 10}, {"From1", 0}, {"To1", 18}, {"R1", 20},
                                  {"From2", 65}, {"To2", 99}, {"R2", 50}});
    // A row for a product that is not on the appointment, with the same status. If the lookup
    // ignored the product, its 90 percent could turn up in the prices below.
    insertRow(*data_, "StatRed", {{"ProdID", other}, {"Status", 4}, {"Reduction", 90}});
    const int ann = participant(kPartMember, 10);  // 70 years old
    participant(kPartMember, 11);                  // no birth date
    participant(kPartCompany, 40);
    execSql(d(), "INSERT INTO Members (Number, Name, Status) VALUES (12, 'Cy', 9)");
    participant(kPartMember, 12);  // a status without a row for the product
    AgendaSale sale(*data_, false, item_, 4);
    ASSERT_EQ(sale.participants().front().id, ann);
    // The two reductions are multiplied, not added, and rounded once at the end. Ann pays 33.33 x
    // 0.9 x 0.5 = 14.9985, so 15.00; Bo pays 33.33 x 0.9 = 29.997, so 30.00. The company and Cy
    // pay the full 33.33.
    const Money expected[] = {RoundToCents(m("33.33").times(0.9 * 0.5)), RoundToCents(m("33.33").times(0.9)), m("33.33"), m("33.33")};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        // Changing the participant empties the list, which is why it holds exactly one row after
        // the add in every round.
        sale.setCurrentParticipant(i);
        EXPECT_EQ(sale.ParticipantUnitPrice(), expected[i]);
        sale.btadd1Click();
        ASSERT_EQ(sale.list().size(), 1u);
        EXPECT_EQ(sale.list()[0].price, expected[i]);
    }
}

// Both lines start from different states, one unit already sold and none, and Ann has already paid
// 5.00. That way the checks can tell adding to the stored values from overwriting them.
TEST_P(AgendaSaleTest, PayingTheListBooksOrderPaymentPaidAmountAndSoldUnitsTogether) {
    const int towel = product("Towel", "8.30", 21, 20);
    const int oil = product("Oil", "4.00", 6);
    const int towels = line(towel, 5, 1);
    const int oils = line(oil, 2);
    const int ann = participant(kPartMember, 10, "5.00");
    // The sales day returned here is the one the order must carry, so the session is opened before
    // the payment.
    const int salesDay = OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    AgendaSale sale(*data_, false, item_, 1);
    sale.setCurrentProduct(0);
    // Two of the four unsold towels make 16.60 and both oils make 8.00, together the 24.60 to be
    // paid.
    sale.AddProductToList(2);
    sale.setCurrentProduct(1);
    sale.btadditemClick();
    const AgendaSaleToPay pay = sale.toPay();
    ASSERT_EQ(pay.amount, m("24.60"));
    ASSERT_TRUE(payCash(pay));

    // The order number is read without a condition; the count of 1 on the next line is what makes
    // that reading unambiguous.
    const int orderNo = count("SELECT OrderNo FROM Orders");
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT PersNo FROM Orders WHERE OrderNo = ?", {orderNo}), 10);
    EXPECT_EQ(count("SELECT SalesDay FROM Orders WHERE OrderNo = ?", {orderNo}), salesDay);
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders WHERE OrderNo = ?", {orderNo}), m("24.60"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList WHERE OrderNo = ?", {orderNo}), 2);
    // The order line stores the amount of the whole row, 2 x 8.30, not the unit price. Without 21
    // percent VAT that is 16.60 / 1.21 = 13.719, so 13.72.
    EXPECT_EQ(money("SELECT PriceInclVAT FROM OrdersList WHERE ProductsNo = ?", {towel}), m("16.60"));
    EXPECT_EQ(money("SELECT PriceExclVAT FROM OrdersList WHERE ProductsNo = ?", {towel}), m("13.72"));
    EXPECT_EQ(money("SELECT AmountPaid FROM BookedPayments WHERE Type = 0 AND SubsOrderNo = ?", {orderNo}), m("24.60"));
    // The payment is added to what she had paid before: 5.00 + 24.60 = 29.60. The towels go
    // likewise from 1 sold to 3.
    EXPECT_EQ(money("SELECT AmountPaid FROM AgendaParticipants WHERE ID = ?", {ann}), m("29.60"));
    EXPECT_EQ(soldOf(towels), 3);
    EXPECT_EQ(soldOf(oils), 2);
    // The appointment took its stock when the towels were booked: the sale takes none.
    EXPECT_EQ(count("SELECT Stock FROM Products WHERE ID = ?", {towel}), 20);
}

// The towels could still be sold in full; the oils alone are short. The towels staying at 0 sold
// therefore shows that the sale is taken back as a whole and not line by line.
TEST_P(AgendaSaleTest, UnitsSoldMeanwhileLeaveTheWholePaymentUnwritten) {
    const int towel = product("Towel", "8.30", 21);
    const int oil = product("Oil", "4.00", 6);
    const int towels = line(towel, 3);
    const int oils = line(oil, 2);
    const int ann = participant(kPartMember, 10);
    OpenCashSession(*data_, 2, 7, Money(), QDate::currentDate());
    AgendaSale sale(*data_, false, item_, 1);
    sale.btaddallClick();
    bool meanwhile = false;
    // The flag is filled in when the payment is booked, not by toPay() itself, so the variable has
    // to outlive the payment. The list asks for 2 oils, while the update that follows leaves 1.
    const AgendaSaleToPay pay = sale.toPay(&meanwhile);
    execSql(d(), "UPDATE AgendaProducts SET QTySold = 1 WHERE ID = ?", {oils});  // another desk sold an oil
    EXPECT_FALSE(payCash(pay));
    EXPECT_TRUE(meanwhile);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM OrdersList"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 0);
    EXPECT_EQ(money("SELECT Registered FROM cashreg"), Money());
    EXPECT_EQ(soldOf(towels), 0);
    EXPECT_EQ(money("SELECT AmountPaid FROM AgendaParticipants WHERE ID = ?", {ann}), Money());
}

// One of three towels is left and both desks ask for it. QTySold must end at 3 and not 4, and the
// paid amounts must add up to one towel.
TEST_P(AgendaSaleTest, OfTwoDesksSellingTheLastUnitOneSellsIt) {
    const int towels = line(product("Towel", "8.30", 21), 3, 2);
    const int ann = participant(kPartMember, 10);
    const int bo = participant(kPartMember, 11);
    // Each desk writes its own element, so the two bookings share no result. An empty failure text
    // with a false result means that the losing desk was turned down in the regular way, without a
    // database error.
    bool got[2] = {};
    QString failures[2];
    overlapOnDesks(db(), failures, [&](TData& data) { got[0] = BookAgendaSale(data, ann, {{towels, 1}}, m("8.30")); },
                   [&](TData& data) { got[1] = BookAgendaSale(data, bo, {{towels, 1}}, m("8.30")); });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_TRUE(got[0]);
    EXPECT_FALSE(got[1]);
    EXPECT_EQ(soldOf(towels), 3);
    EXPECT_EQ(money("SELECT SUM(AmountPaid) FROM AgendaParticipants"), m("8.30"));
}

// The sale aligns the slot's participant rows with its booking lines when it is opened. The five
// rows and four lines below each cover one case of staying, going or being added.
TEST_P(AgendaSaleTest, ASlotKeepsItsPaidAndBookedParticipantsAndGainsTheBookedOnes) {
    const int slot = insertRow(*data_, "ResAgenda", {{"ResID", 1}, {"Date", QDate(2024, 3, 11)}, {"StartTime", "10:00:00"},
                                                     {"EndTime", "11:00:00"}}).toInt();
    const int atom = insertRow(*data_, "Reservations", {{"ResID", 1}, {"AgendaID", slot}}).toInt();
    // The booking lines number their client kinds differently from the participants: a day visitor
    // is CliType 2 with his number in DayVisNo, but becomes PartType 1 with that number in PartID.
    const auto booking = [&](int cliType, int cliNum, int dayVisNo, int status = 0) {
        insertRow(*data_, "ReservDetails", {{"AtomID", atom}, {"CliType", cliType}, {"CliNum", cliNum}, {"DayVisNo", dayVisNo},
                                            {"Status", status}});
    };
    booking(0, 10, 0);     // a member's line
    booking(2, 0, 5);      // a day visitor's line
    booking(0, 14, 0, 2);  // cancelled: no line
    booking(1, 30, 0);     // a client group: not lined up
    const auto part = [&](int id, int type, int number, const char* paid) {
        // The row IDs are set by hand, because the checks at the end address member 10's row as ID
        // 1.
        insertRow(*data_, "ResAgendaParticipants", {{"ID", id}, {"AgendaID", slot}, {"PartType", type}, {"PartID", number},
                                                    {"AmountPaid", m(paid).toVariant()}});
    };
    part(1, 0, 10, "0");     // booked: stays
    part(2, 0, 12, "0");     // unpaid, no line: goes
    part(3, 0, 13, "5.00");  // paid: stays
    part(4, 2, 40, "0");     // a company: untouched
    part(5, 0, 14, "0");     // his line is cancelled: goes
    const int towels = insertRow(*data_, "ResAgendaproducts", {{"AgendaID", slot}, {"ProductID", product("Towel", "8.30", 21)},
                                                               {"Qty", 2}, {"QTySold", 0}}).toInt();

    // The sale is given 0 participants and arrives at 4 itself: members 10 and 13, company 40 and
    // the added day visitor 5, whose new row comes last.
    AgendaSale sale(*data_, true, slot, 0);
    EXPECT_EQ(sale.ParticipantCount, 4);
    std::vector<std::pair<int, int>> who;
    for (const AgendaSaleParticipant& p : sale.participants()) who.emplace_back(p.partType, p.partId);
    EXPECT_EQ(who, (std::vector<std::pair<int, int>>{{0, 10}, {0, 13}, {2, 40}, {1, 5}}));
    // Opened again, nothing changes.
    EXPECT_EQ(SyncSlotParticipants(*data_, slot), 4);

    // The slot's sale books on its own rows.
    sale.btaddallClick();
    const AgendaSaleToPay pay = sale.toPay();
    {
        // bookWithSale is called inside a transaction opened here, and its writes become final
        // with this commit, as they would together with an order.
        Transaction tx(d());
        ASSERT_TRUE(pay.bookWithSale(*data_));
        tx.commit();
    }
    EXPECT_EQ(count("SELECT QTySold FROM ResAgendaproducts WHERE ID = ?", {towels}), 2);
    EXPECT_EQ(money("SELECT AmountPaid FROM ResAgendaParticipants WHERE ID = 1"), m("16.60"));
    // Both units are sold by now, so one more is refused with false.
    EXPECT_FALSE(BookSlotSale(*data_, 1, {{towels, 1}}, m("8.30")));
}

// Staff alone gives 0, not 1. The member and the day visitor then count one each.
TEST_P(AgendaSaleTest, CountsTheParticipantsWhoAreNotStaff) {
    participant(kPartStaff, 3);
    EXPECT_EQ(CountSaleParticipants(*data_, item_), 0);
    participant(kPartMember, 10);
    participant(kPartDayVisitor, 2);
    EXPECT_EQ(CountSaleParticipants(*data_, item_), 2);
}

// The TEST_P bodies above run through this line, once for each engine; a new parameterized fixture
// needs a line of its own.
VELDESK_INSTANTIATE_ENGINES(AgendaSaleTest);

}  // namespace
