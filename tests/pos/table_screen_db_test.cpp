// The table screen's logic: the register's table key, the register's sale handed over as it was
// charged (a discount spread, the discount line left out), the client questions, the guest
// table, and the routing of the course tickets.
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "members/member_fields.h"
#include "pos/sale_lines.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "pos/table_screen.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Each row holds six flags. Read across the rows, they say: someone at the register, an entry
// pending, lines on the sale, an open price untyped, a restaurant that works per member, a company
// on the sale. The order of the checks matters: a missing waiter or an untyped price stops the key
// before it looks for a destination.
TEST(TableKey, DoesNothingWithoutStaffOrWithAnOpenPriceUntyped) {
    struct Case {
        const char* what;
        TableKeyState s;
        TableKeyAction want;
    };
    // The member restaurant row has the last flag set too, so it proves that the member tables win
    // over the company order when both could apply. A pending entry blocks the key on an empty
    // sale but not on one with lines.
    const Case cases[] = {
        {"nobody at the register", {false, false, true, false, false, false}, TableKeyAction::Nothing},
        {"an open price not typed", {true, true, true, true, false, false}, TableKeyAction::Nothing},
        {"an entry pending on an empty sale", {true, true, false, false, false, false}, TableKeyAction::Nothing},
        {"a quantity pending", {true, true, true, false, false, false}, TableKeyAction::TableScreen},
        {"the member restaurant", {true, false, true, false, true, true}, TableKeyAction::MemberTables},
        {"a company", {true, false, true, false, false, true}, TableKeyAction::CompanyOrder},
        {"an empty sale opens the tables", {true, false, false, false, false, false}, TableKeyAction::TableScreen},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ChooseTableKeyAction(c.s), c.want);
    }
}

// A ticket is wanted when its setting is on, its printer is not -1 and a line it would carry is
// still unprinted. Printer 0 counts as a printer here.
TEST(TableTickets, TheHandOversTicketsFollowTheSettingsAndWhatIsUnprinted) {
    TableLine drink, dish;
    dish.dish = true;
    EXPECT_TRUE(NeedsKitchenTicket({drink, dish}, true, 0));
    EXPECT_FALSE(NeedsKitchenTicket({drink, dish}, true, -1));
    EXPECT_FALSE(NeedsKitchenTicket({drink, dish}, false, 0));
    dish.printed = true;
    EXPECT_FALSE(NeedsKitchenTicket({drink, dish}, true, 0));  // a second kitchen ticket has nothing
    // The dish already has its kitchen mark, yet the table order still wants it: printed and
    // printed1 are separate marks, one for each ticket.
    EXPECT_TRUE(NeedsTableOrderTicket({dish}, true, 0, false));
    EXPECT_FALSE(NeedsTableOrderTicket({dish}, true, 0, true));  // dishes only to the kitchen
    EXPECT_TRUE(NeedsTableOrderTicket({drink, dish}, true, 0, true));
    // With the drink marked, the unmarked dish is all that is left, and the last argument keeps
    // dishes off this ticket, so nothing remains to print.
    drink.printed1 = true;
    EXPECT_FALSE(NeedsTableOrderTicket({drink, dish}, true, 0, true));
}

class TableScreenTest : public DataTest {
protected:
    // A skip raised in the base SetUp returns from that function alone, so it has to be asked for
    // here before the database is touched.
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        ws().Pos = 1;
        // The bound values run row by row, Dish and then AddOnGroup, so the steak is the dish and
        // the cola is not. The steak also has kitchen group 3, which a later test looks for on the
        // written line.
        execSql(d(), "INSERT INTO Products (ID, Name, PriceInclVAT, VAT, Dish, KitchenGroup, AddOnGroup) VALUES "
                     "(1, 'Cola', 2.50, 21, ?, 0, ?), (2, 'Steak', 18.00, 9, ?, 3, ?)",
                {false, false, true, false});
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod) VALUES (42, 'Ada', 'Smit', 4242), (43, 'Bob', 'Kok', 4343)");
        execSql(d(), "INSERT INTO tables (POS, Name, Number, LockFirst, TakeAway, Guest, MEMBER) VALUES "
                     "(1, 'Window', 1, ?, ?, ?, ?), (1, 'Door', 2, ?, ?, ?, ?)",
                {false, false, false, false, false, false, false, false});
        // The insert gives no ID, so the keys are read back by table number instead of being
        // assumed.
        window = scalar(d(), "SELECT ID FROM tables WHERE Number = 1").toInt();
        door = scalar(d(), "SELECT ID FROM tables WHERE Number = 2").toInt();
    }
    static ProductSlot slot(int id, const char* name, double price, double vat) {
        ProductSlot s;
        s.ProductId = id;
        s.Name = name;
        s.UnitPrice = Money::fromDouble(price);
        s.Vat = vat;
        return s;
    }
    // Zero stands for no client and for no table chosen. The pos of 1 must match the POS of the
    // tables inserted in SetUp.
    TableScreen::Args args(int client = 0, int table = 0) {
        TableScreen::Args a;
        a.showAddButton = true;
        a.waiterName = "Anna";
        a.waiterNo = 7;
        a.waiterLevel = 2;
        a.clientNo = client;
        a.tableId = table;
        a.pos = 1;
        return a;
    }
    // The sale keeps a pointer to the lines, not a copy, so the SaleLines must outlive every use
    // of the returned value.
    RegisterSale saleOf(const SaleLines& lines, int member = 0) {
        RegisterSale s;
        s.lines = &lines;
        s.memberNo = member;
        s.userNo = 7;
        return s;
    }
    int window = 0, door = 0;
};

// Worked through: the cola is charged 2.00 instead of 2.50, the steak 18.00, together 20.00. Ten
// percent off leaves 18.00, so the table must get 1.80 and 16.20. Had the product price been used
// again, the cola would come out at 2.25.
TEST_P(TableScreenTest, TheSaleGoesOnAsChargedWithItsDiscountSpread) {
    SaleLines lines;
    SaleClient walkIn;
    lines.addProduct(slot(1, "Cola", 2.50, 21), walkIn);
    lines.line(0).amount = "2.00";  // charged 2.00 at the register
    lines.refresh();
    lines.addProduct(slot(2, "Steak", 18.00, 9), walkIn);
    lines.addDiscountLine("Discount");
    lines.setDiscountPercent(10);
    lines.refresh();
    const Money saleTotal = lines.total();
    TableScreen screen(*data_, args(0, window));
    const TableScreen::AddResult r = screen.add(saleOf(lines), [](int) { return true; });
    ASSERT_TRUE(r.done);
    ASSERT_EQ(r.lineIds.size(), 2u);  // the discount line is not written
    const std::vector<TableLine> written = ReadTableLines(*data_, window);
    ASSERT_EQ(written.size(), 2u);
    EXPECT_EQ(written[0].productName, "Cola");
    EXPECT_EQ(written[0].priceInclVat, Money::fromDouble(1.80));
    // The slot built for the sale sets neither the kitchen group nor the dish mark; both values
    // match the Products row.
    EXPECT_EQ(written[1].kitchenGroup, 3);
    EXPECT_TRUE(written[1].dish);
    // The spread shares must add up to exactly what the register showed, with no cent lost to
    // rounding.
    EXPECT_EQ(written[0].priceInclVat + written[1].priceInclVat, saleTotal);
    EXPECT_EQ(ReadTable(*data_, window)->openedAmount, saleTotal);
    // Once the sale is taken the add key goes, so the same lines are not offered for a second
    // hand-over.
    EXPECT_TRUE(screen.linesTaken());
    EXPECT_FALSE(screen.addShown());
}

TEST_P(TableScreenTest, TheClientQuestionsComeBeforeAnythingIsWritten) {
    SaleLines lines;
    lines.addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
    std::vector<int> asked;
    // Builds a question callback that notes the message number and gives a fixed answer. The inner
    // lambda copies yes, because that parameter is gone once the outer call returns.
    auto answer = [&](bool yes) { return [&asked, yes](int m) { asked.push_back(m); return yes; }; };

    // A client whose own table is found: the table opens on it; another table then is refused.
    ASSERT_TRUE(TableScreen(*data_, args(42, door)).add(saleOf(lines, 42), answer(true)).done);
    {
        // No table is passed, so the screen has to find the door table through client 42, who was
        // put on it by the add just before.
        TableScreen screen(*data_, args(42));
        EXPECT_EQ(screen.currentTableId(), door);  // his table
        EXPECT_EQ(screen.tableClientNo(), 42);
        EXPECT_EQ(screen.tableClientName(), MemberFullNameOf(*data_, 42));
        EXPECT_TRUE(screen.tableClientName().startsWith("Ada"));
        screen.selectTable(window);
        const TableScreen::AddResult r = screen.add(saleOf(lines, 42), answer(true));
        // This is a refusal and not a question: the callback would have said yes, and still
        // nothing is written.
        EXPECT_EQ(r.message, kMsgClientHasTable);
        EXPECT_EQ(ReadTableLines(*data_, window).size(), 0u);
    }
    // Another client on a table that has one: asked (232); No writes nothing.
    {
        TableScreen screen(*data_, args(43, door));
        EXPECT_FALSE(screen.add(saleOf(lines, 43), answer(false)).done);
        // The list was not cleared before this block, so a single entry also proves that the two
        // adds for client 42 asked nothing.
        EXPECT_EQ(asked, std::vector<int>{kMsgTableOfOtherClient});
        EXPECT_EQ(ReadTableLines(*data_, door).size(), 1u);
    }
    // A table with lines and no client: asked (148) before it takes the register's client.
    asked.clear();
    // A sale without a client leaves one line on the window table and cliNum at 0, the state the
    // next question needs.
    ASSERT_TRUE(TableScreen(*data_, args(0, window)).add(saleOf(lines), answer(true)).done);
    {
        TableScreen screen(*data_, args(43, window));
        EXPECT_FALSE(screen.add(saleOf(lines, 43), answer(false)).done);
        EXPECT_EQ(ReadTable(*data_, window)->cliNum, 0);
        // The same screen can be tried again after a No. The question comes back, and Yes both
        // writes the line and puts client 43 on the table.
        EXPECT_TRUE(screen.add(saleOf(lines, 43), answer(true)).done);
        EXPECT_EQ(ReadTable(*data_, window)->cliNum, 43);
    }
    EXPECT_EQ(asked, (std::vector<int>{kMsgPutClientOnTable, kMsgPutClientOnTable}));
}

// Runs one screen through a chain of keys. Each step starts from the state the one before left, so
// the order of the steps matters. After each change the screen's own lists must agree with the
// database without being reopened.
TEST_P(TableScreenTest, ScreenKeysKeepTheListAndTheSelectionTrue) {
    SaleLines lines;
    lines.addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
    lines.addProduct(slot(2, "Steak", 18.00, 9), SaleClient{});
    TableScreen screen(*data_, args(0, window));
    // The callback may be empty here, as a sale without a client on a table without one raises no
    // question.
    ASSERT_TRUE(screen.add(saleOf(lines), {}).done);
    const int cola = screen.lines().at(0).id;
    screen.Selection[cola] = 1;
    screen.selectTable(door);
    EXPECT_TRUE(screen.Selection.empty());  // another table clears the selection
    screen.selectTable(window);
    ASSERT_TRUE(screen.moveLine(cola, door));
    EXPECT_EQ(screen.lines().size(), 1u);
    // The tables come in number order, so index 1 is the door. Its total must follow the moved
    // line at once.
    EXPECT_EQ(screen.tables().at(1).linesTotal, Money::fromDouble(2.50));
    // The door now holds the cola, so moving the whole window table onto it is refused with a
    // message.
    EXPECT_EQ(screen.moveTable(door), kMsgMoveOntoTableWithLines);
    ASSERT_TRUE(screen.deleteLine(screen.lines().at(0).id));
    // The window table is empty now but stays in the list, unlike the guest table further down.
    EXPECT_EQ(screen.tables().at(0).lineCount, 0);
    EXPECT_EQ(ReadDeletedTableLines(*data_, QDate::currentDate(), 0).at(0).waiterName, "Anna");

    // A guest table becomes current; its last line gone, it goes and another is current.
    const int guest = screen.createGuestTable("Jansen", 0);
    EXPECT_EQ(screen.currentTableId(), guest);
    EXPECT_EQ(screen.tables().size(), 3u);
    SaleLines one;
    one.addProduct(slot(1, "Cola", 2.50, 21), SaleClient{});
    ASSERT_TRUE(screen.add(saleOf(one), {}).done);
    ASSERT_TRUE(screen.deleteLine(screen.lines().at(0).id));
    EXPECT_FALSE(ReadTable(*data_, guest));
    EXPECT_NE(screen.currentTableId(), guest);
    EXPECT_EQ(screen.tables().size(), 2u);

    // The search finds the nearest number.
    EXPECT_TRUE(screen.search(" 2 ", true));
    // The blanks around the number are ignored. With false the text is matched against the name,
    // where "win" finds "Window" whatever the case.
    EXPECT_EQ(screen.currentTableId(), door);
    EXPECT_TRUE(screen.search("win", false));
    EXPECT_EQ(screen.currentTableId(), window);
}

// The printers are set after the screen is built and changed between calls, so courseCall has to
// read the settings at each press. A printer of -1 means none, and the call then gives no text.
TEST_P(TableScreenTest, ACourseKeyCallsOnlyWhereItsPrinterIsSet) {
    SaleLines lines;
    lines.addProduct(slot(2, "Steak", 18.00, 9), SaleClient{});
    TableScreen screen(*data_, args(0, window));
    ws().TablePrinter = 1;
    ws().KitchenPrinter = 2;
    EXPECT_FALSE(screen.courseCall(1));  // no lines yet
    ASSERT_TRUE(screen.add(saleOf(lines), {}).done);
    EXPECT_EQ(screen.currentTableText(), "1 Window");
    EXPECT_EQ(screen.courseCall(3), GetMessageText(kMsgCourseTicket).arg(CourseCaption(3)));
    // Key 6 has the caption for the next course in place of a numbered course caption.
    EXPECT_EQ(screen.courseCall(6), GetMessageText(kMsgCourseTicket).arg(GetCaption(kCapCourseNext)));
    ws().TablePrinter = -1;
    EXPECT_FALSE(screen.courseCall(1));  // the aperitif goes to the bar, which has no printer
    // Course 2 goes by the kitchen printer, so losing the table printer does not silence it.
    EXPECT_TRUE(screen.courseCall(2));
    ws().KitchenPrinter = -1;
    EXPECT_FALSE(screen.courseCall(2));
}

// Runs every TEST_P above once for each database engine; the two plain tests at the top need no
// database and run once.
VELDESK_INSTANTIATE_ENGINES(TableScreenTest);

}  // namespace
