// What the payment screen reads before it opens, on both engines: the point of sale's method
// rows and card layout, the payment methods, the paying member or company, and a key link's
// day visits with their VAT split from the gross.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "pos/payment_screen.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Fills the payment tables, builds a payment screen or a layout editor from them and checks what
// it shows or writes back. The reading cases go from settings to an environment of methods and
// button layout, join it with a paying client and create the screen from both. The editor cases
// change the same PmPos rows and then build a new screen to see the effect, and the last case
// closes a paid screen to see points written. In PmPos, State 0 means available and 1 switched
// off, and buttons count from 1 while the screen's card array counts from 0.
class PaymentScreenReadTest : public DataTest {};

Money M(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

}  // namespace

TEST_P(PaymentScreenReadTest, LayoutMethodsAndClientAsTheScreenOpensThem) {
    const QSqlDatabase db = d();
    // Changes four of the eleven fixed methods a new database already holds, so the total does not
    // grow.
    for (int id : {1, 2, 4, 9}) setFixedPayMethod(db, id, QStringLiteral("M%1").arg(id), {{"GivePoints", true}});
    execSql(db, "INSERT INTO PaymentMethods (ID, Name, Type, deleted) VALUES (40, 'Voucher', 5, ?)", {false});
    execSql(db, "INSERT INTO PaymentMethods (ID, Name, Type, deleted) VALUES (41, 'Old voucher', 5, ?)", {true});
    // Point of sale 3 places method 9 on button 2 and switches the club card off; point of sale
    // 4 has no rows.
    execSql(db, "INSERT INTO PmPos (POS, PM, State, BtnPos) VALUES (3, 9, 0, 2)");
    // State 1 on method 2 is what hides the club card at this point of sale.
    execSql(db, "INSERT INTO PmPos (POS, PM, State) VALUES (3, 2, 1)");
    execSql(db, "INSERT INTO Members (Number, Name, Lastname, Amount, Points, BirthDate, AccountNo) "
                "VALUES (21, 'Ann', 'Other', -24.99, 250, ?, '')",
            {QDate(2009, 1, 2)});
    execSql(db, "INSERT INTO Companies (Number, Company) VALUES (5, 'Acme')");

    WorkstationSettings s;
    s.Pos = 3;
    // The environment belongs to the point of sale in s at this moment; changing s.Pos later has
    // no effect until it is read again, as is done for 4 below.
    PayEnvironment env = ReadPayEnvironment(*data_, s, 4);
    ASSERT_EQ(env.methods.size(), 12u);  // the eleven fixed ones and the voucher; the deleted one left out
    const PaymentScreen at3 = PaymentScreen::CreatePayment(env, ReadPayClient(*data_, 21, false), "0.01", pkProducts,
                                                           QString(), false, false, 0);
    // BtnPos 2 is index 1. One placed card is enough to drop the default order, so button 1 stays
    // empty with method 0.
    EXPECT_EQ(at3.buttons.cards.cards[1].method, 9);
    EXPECT_EQ(at3.buttons.cards.cards[0].method, 0);
    EXPECT_FALSE(at3.buttons.clubCardVisible);
    EXPECT_TRUE(at3.buttons.dateVisible);
    // The live voucher takes the first special key; the deleted 41 takes none, and 0 marks a free
    // key.
    EXPECT_EQ(at3.SpecPayIDs[0], 40);
    EXPECT_EQ(at3.SpecPayIDs[1], 0);

    s.Pos = 4;
    env = ReadPayEnvironment(*data_, s, 0);
    const PayClient ann = ReadPayClient(*data_, 21, false);
    EXPECT_EQ(ann.name, "Ann Other");
    // A debt keeps its sign and its cents.
    EXPECT_EQ(ann.balance, M("-24.99"));
    EXPECT_EQ(ann.points, 250);
    EXPECT_FALSE(ann.mayPayMonthly);
    const PaymentScreen at4 = PaymentScreen::CreatePayment(env, ann, "0.01", pkProducts, QString(), false, false, 0);
    // Without rows of its own, point of sale 4 falls back on the default order, which starts with
    // card 4.
    EXPECT_EQ(at4.buttons.cards.cards[0].method, 4);
    EXPECT_TRUE(at4.buttons.cards.defaultOrder);
    // A missing row counts as available: the club card is off at 3 and still works here.
    EXPECT_TRUE(at4.buttons.clubCardEnabled);
    EXPECT_FALSE(at4.buttons.dateVisible);

    const PayClient acme = ReadPayClient(*data_, 5, true);
    EXPECT_TRUE(acme.company);
    EXPECT_EQ(acme.name, "Acme");
    // An unknown number gives a client with known false, not an error.
    EXPECT_FALSE(ReadPayClient(*data_, 99, false).known);
}

// While the screen is open a card code or the quick search picks who pays; the quick search
// counts only an identification number typed exactly.
TEST_P(PaymentScreenReadTest, CardCodeAndQuickSearchFindTheMemberWhoPays) {
    // Two different keys to the same member: FSNo 5021 answers the card code and IDMethod 101 the
    // quick search.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, FSNo, Amount, Points) VALUES (?, ?, ?, ?, ?, ?, ?)",
            {21, "Ann", "Other", 101, 5021, 12.5, 40});
    const std::optional<PayClient> byCard = PayClientByCardCode(*data_, 5021);
    ASSERT_TRUE(byCard);
    EXPECT_EQ(byCard->number, 21);
    EXPECT_EQ(byCard->name, "Ann Other");
    EXPECT_EQ(byCard->balance, M("12.50"));
    EXPECT_EQ(byCard->points, 40);
    EXPECT_FALSE(PayClientByCardCode(*data_, 4444));
    // Code 0 finds nobody, just as an unused code does.
    EXPECT_FALSE(PayClientByCardCode(*data_, 0));

    // Spaces around the number are dropped, but the rest must match as text: "0101" is refused
    // although its value is 101. "102" is well formed and simply belongs to no member.
    const struct {
        const char* typed;
        bool found;
    } cases[] = {{"101", true}, {" 101 ", true}, {"0101", false}, {"101a", false}, {"a101", false},
                 {"", false},   {"102", false},   {"Co 101", false}};
    for (const auto& c : cases) {
        const std::optional<PayClient> found = PayClientByQuickSearch(*data_, QString::fromLatin1(c.typed));
        EXPECT_EQ(found.has_value(), c.found) << c.typed;
        // The number is read only when there is a result, since a refused entry has nothing to
        // dereference.
        if (found) EXPECT_EQ(found->number, 21) << c.typed;
    }
}

TEST_P(PaymentScreenReadTest, KeyLinkDayVisitsPerType) {
    const QSqlDatabase db = d();
    execSql(db, "INSERT INTO InscrTypes (ID, Name, VATPercent, AmountInclVat2) VALUES (7, 'Day', 21, 50)");
    execSql(db, "INSERT INTO InscrTypes (ID, Name, VATPercent, AmountInclVat2) VALUES (8, 'Sauna', 6, 10.6)");
    // Link 10 gets two day visits and one sauna visit. The visit under link 11 has the same type
    // 7, so a query that ignored the link would count 3.
    for (const auto& [link, type] : std::vector<std::pair<int, int>>{{10, 7}, {10, 7}, {10, 8}, {11, 7}})
        execSql(db, "INSERT INTO TrLink (TrNo, Inscription, SubscrID, LinkedTo) VALUES ('K', 'Day', ?, ?)", {type, link});
    const std::vector<KeyLinkDailyLine> lines = OpenKeyLinkQueries(*data_, 10);
    // One line per type, not per visit.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].qty, 2);
    EXPECT_EQ(lines[0].inclVat, M("100.00"));
    // 2 x 50 = 100.00 gross, and 100.00 / 1.21 = 82.64 net.
    EXPECT_EQ(lines[0].exclVat, M("82.64"));
    // The two parts must add up to the gross: 100.00 - 82.64 = 17.36. Taking 21% of the rounded
    // net would give 17.35 and lose a cent.
    EXPECT_EQ(lines[0].vat, M("17.36"));
    EXPECT_EQ(lines[1].qty, 1);
    // 10.60 / 1.06 = 10.00, at this type's own rate of 6%.
    EXPECT_EQ(lines[1].exclVat, M("10.00"));
    EXPECT_EQ(lines[1].vat, M("0.60"));
}

// GoogleTest joins tests and instantiations when the program starts, so the test of this class
// further down is covered too.
VELDESK_INSTANTIATE_ENGINES(PaymentScreenReadTest);

namespace {

// Fixture with two points of sale, Bar 1 and Bar 2, for the editors that write PmPos. The row
// counts and availability lists in its tests follow from those two.
class PayMethodEditorsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        for (int pos : {1, 2}) execSql(d(), "INSERT INTO PointsOfSales (Pos, Name) VALUES (?, ?)", {pos, QStringLiteral("Bar %1").arg(pos)});
        for (int id : {1, 2, 4, 5, 6, 7, 8, 9, 10, 11}) setFixedPayMethod(d(), id, QStringLiteral("M%1").arg(id));
    }
    // The condition is pasted into the SQL, so pass fixed text and hand over values through
    // params.
    int rows(const char* where, const QVariantList& params = {}) {
        return scalar(d(), QStringLiteral("SELECT COUNT(*) FROM PmPos WHERE %1").arg(QLatin1String(where)), params).toInt();
    }
};

}  // namespace

// Follows one user-defined method through its life, with fixed method 4 beside it to show what the
// editor refuses.
TEST_P(PayMethodEditorsTest, OwnMethodIsAvailableEverywhereUntilDeleted) {
    PayMethodEdit edit;
    edit.name = QStringLiteral("Voucher");
    const int id = AddUserPayMethod(*data_, edit);
    // Adding a method also writes an available row for each of the two bars.
    EXPECT_EQ(rows("PM = ? AND State = 0", {id}), 2);
    // The edit above sets just a name, so GivePoints on is the default of PayMethodEdit.
    EXPECT_TRUE(scalar(d(), "SELECT GivePoints FROM PaymentMethods WHERE ID = ?", {id}).toBool());

    // Switched off at bar 2: its special key leaves that point of sale, the row stays.
    ToggleAvailability(*data_, id, 2);
    // Builds a new screen from the database on each call, so it shows the state after the latest
    // change.
    auto at = [&](int pos) {
        WorkstationSettings s;
        s.Pos = pos;
        return PaymentScreen::CreatePayment(ReadPayEnvironment(*data_, s, 0), PayClient(), "5.00", pkProducts,
                                            QString(), false, false, 0);
    };
    EXPECT_EQ(at(1).SpecPayIDs[0], id);
    EXPECT_EQ(at(2).SpecPayIDs[0], 0);
    EXPECT_EQ(rows("PM = ? AND POS = 2 AND State = 1", {id}), 1);
    const auto availability = EnsureAvailabilityRows(*data_, id);
    // One entry per point of sale in order of number, so index 1 is Bar 2.
    ASSERT_EQ(availability.size(), 2u);
    EXPECT_TRUE(availability[0].available);
    EXPECT_FALSE(availability[1].available);
    EXPECT_EQ(availability[1].name, "Bar 2");

    // A fixed method keeps its name; a user-defined one takes the new one.
    edit.name = QStringLiteral("Renamed");
    SavePayMethod(*data_, 4, edit);
    SavePayMethod(*data_, id, edit);
    EXPECT_EQ(scalar(d(), "SELECT Name FROM PaymentMethods WHERE ID = 4").toString(), "M4");
    EXPECT_EQ(scalar(d(), "SELECT Name FROM PaymentMethods WHERE ID = ?", {id}).toString(), "Renamed");

    // A fixed method cannot be deleted, and the call says so with false.
    EXPECT_FALSE(DeleteUserPayMethod(*data_, 4));
    EXPECT_TRUE(DeleteUserPayMethod(*data_, id));
    // Deleting removes the availability rows but keeps the method's own row, marked deleted, so
    // its ID can still be looked up.
    EXPECT_EQ(rows("PM = ?", {id}), 0);
    EXPECT_TRUE(scalar(d(), "SELECT deleted FROM PaymentMethods WHERE ID = ?", {id}).toBool());
    EXPECT_EQ(at(1).SpecPayIDs[0], 0);
}

// Goes through the editor's steps at one point of sale; each call returns the layout as it then
// stands, with button n at index n - 1.
TEST_P(PayMethodEditorsTest, CardLayoutEditorPlacesWhatThePaymentScreenShows) {
    execSql(d(), "INSERT INTO PmPos (POS, PM, State) VALUES (1, 11, 1)");
    // Opening with nothing placed makes the default layout; 11 is off here, so button 3 stays
    // empty and 11 is not offered.
    CardLayoutEditor e = OpenCardLayoutEditor(*data_, 1);
    EXPECT_EQ(e.buttons, (std::array<int, 8>{4, 6, 0, 8, 7, 5, 9, 10}));
    // Of the eight cards 4 to 11, seven are placed and 11 is off, so none is left to offer.
    EXPECT_TRUE(e.unplaced.empty());
    // The row for 11 was already there, so opening added the other ten.
    EXPECT_EQ(rows("POS = 1"), 11);  // every method has its row now

    e = ClearCardLayout(*data_, 1);
    EXPECT_EQ(e.buttons, (std::array<int, 8>{}));
    // Clearing hands back the seven placed cards; 11 is still off and stays out.
    ASSERT_EQ(e.unplaced.size(), 7u);
    EXPECT_EQ(e.unplaced[0], std::make_pair(4, QStringLiteral("M4")));
    // The arguments after the point of sale are the button and the chosen card. With 0 chosen, an
    // empty button stays empty.
    EXPECT_EQ(ClickLayoutButton(*data_, 1, 2, 0).buttons, (std::array<int, 8>{}));   // nothing chosen
    EXPECT_EQ(ClickLayoutButton(*data_, 1, 2, 11).buttons, (std::array<int, 8>{}));  // not offered
    e = ClickLayoutButton(*data_, 1, 2, 9);
    EXPECT_EQ(e.buttons, (std::array<int, 8>{0, 9, 0, 0, 0, 0, 0, 0}));
    // Card 9 leaves the list as it takes button 2: 7 - 1 = 6.
    EXPECT_EQ(e.unplaced.size(), 6u);

    WorkstationSettings s;
    s.Pos = 1;
    const PaymentScreen screen = PaymentScreen::CreatePayment(ReadPayEnvironment(*data_, s, 0), PayClient(), "5.00",
                                                              pkProducts, QString(), false, false, 0);
    EXPECT_EQ(screen.buttons.cards.cards[1].method, 9);
    // The screen must not fill the free buttons from the default order once a card has been
    // placed.
    for (size_t i : {0u, 2u, 3u, 4u, 5u, 6u, 7u}) EXPECT_EQ(screen.buttons.cards.cards[i].method, 0);

    // A click on the placed card takes it off again.
    EXPECT_EQ(ClickLayoutButton(*data_, 1, 2, 0).buttons, (std::array<int, 8>{}));
    // The default can be asked for again after clearing, and it still leaves button 3 empty for
    // the switched-off 11.
    EXPECT_EQ(DefaultCardLayout(*data_, 1).buttons, (std::array<int, 8>{4, 6, 0, 8, 7, 5, 9, 10}));
}

VELDESK_INSTANTIATE_ENGINES(PayMethodEditorsTest);

// Books nothing itself: the order lies ready in the tables, and the replaced booking hook only
// reports its number.
TEST_P(PaymentScreenReadTest, PointsOfTheBookedOrderAreWrittenAtClosing) {
    const QSqlDatabase db = d();
    execSql(db, "INSERT INTO Members (Number, Name, Lastname, Points) VALUES (21, 'Ann', 'Other', 0)");
    setFixedPayMethod(db, 1, "Cash", {{"GivePoints", true}});
    execSql(db, "INSERT INTO Products (ID, Points) VALUES (3, 4)");
    // PriceInclVAT is the total for the line's 3 units, since 15 + 30 makes the 45.00 to pay.
    execSql(db, "INSERT INTO OrdersList (OrderNo, ProductsNo, Amount, PriceInclVAT) VALUES (900, 3, 3, 15)");
    // ProductsNo -1 matches no product row, so this line has no product points and earns on its
    // amount.
    execSql(db, "INSERT INTO OrdersList (OrderNo, ProductsNo, Amount, PriceInclVAT) VALUES (900, -1, 1, 30)");
    WorkstationSettings s;
    // With the rate below, the 30.00 line earns 30 x 10 / 100 = 3, beside 3 x 4 = 12 product
    // points.
    s.pointsPurchase = 10;
    s.pointsRate = 100;
    PaymentScreen screen = PaymentScreen::CreatePayment(ReadPayEnvironment(*data_, s, 0), ReadPayClient(*data_, 21, false),
                                                        "45.00", pkProducts, QString(), false, false, 0);
    // Starts from the standard hooks and swaps one, so closing still writes to the real tables.
    PaymentScreenHooks hooks = standardPaymentScreenHooks(*data_);
    // The returned 900 has to match OrdersList, as closing finds the lines to reward by it.
    hooks.bookPayment = [](const PaymentHandOver&) { return HandOverOutcome{true, true, true, 900}; };
    screen.setHooks(hooks);
    ASSERT_TRUE(screen.fcSBCashClick().close);
    // Called by hand because no window closes here; it comes after the click, which supplies the
    // order number.
    screen.FormClose();
    // 3 units of 4 product points, and 30.00 of the 45.00 paid earns purchase points.
    EXPECT_EQ(scalar(db, "SELECT Points FROM Members WHERE Number = 21").toInt(), 15);
    // The 15 points are logged in two rows under the order's number, not as one sum.
    EXPECT_EQ(scalar(db, "SELECT COUNT(*) FROM Points WHERE ClientID = 21 AND Type = 0 AND Number = 900").toInt(), 2);
}
