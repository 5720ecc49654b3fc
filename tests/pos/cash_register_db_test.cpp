// The cash register without its window, on both engines: who a sale is for (quick search, card
// codes, chip cards) and who rings it up (a staff member always gives his password), the pages
// of product buttons, the tokens a sale costs, and the hand-over of a sale to the payment.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/users/users.h"
#include "pos/cash_register.h"
#include "pos/catalogue.h"
#include "tests/support/test_db.h"

#include <gtest/gtest.h>

using namespace vd;
using vd::test::DataTest;

namespace {

class CashRegisterTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        setFastPasswordHashing(true);
        ws().Pos = 1;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, IDMethod, BarCode, FSNo, Amount) VALUES (?, ?, ?, ?, ?, ?, ?)",
                {21, "Ann", "Other", 101, "B21", 5021, 12.5});
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (?, ?, ?)", {3, 12, "Acme"});
        execSql(d(), "INSERT INTO Users (Number, UserName, Name, Password, AccessLevel, code) VALUES (?, ?, ?, ?, ?, ?)",
                {7, "sam", "Sam", hashPassword("1234"), 2, "7777"});
        drinks_ = InsertProductType(*data_, "Drinks");
        execSql(d(), "INSERT INTO CashLayType (POS, Type, PosNo) VALUES (?, ?, ?)", {1, drinks_, 1});
        cola_ = product("Cola", 2.5, 2);
        water_ = product("Water", 1.5, 0);
        execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (?, ?, ?, ?), (?, ?, ?, ?)",
                {1, cola_, drinks_, 1, 1, water_, drinks_, 2});
        hooks_.askPassword = [this](const QString& name) -> std::optional<QString> {
            asked << name;
            return password;
        };
        hooks_.showMessage = [this](int m) { messages << m; };
        hooks_.paySale = [this](const RegisterSale& sale, bool quick) {
            paid.push_back(sale.lines ? sale.lines->lines().size() : 0);
            paidTotal = sale.lines ? sale.lines->total() : Money();
            paidMember = sale.memberNo;
            paidUser = sale.userNo;
            quickCash = quick;
            return RegisterPayResult{book, 1, Money(), invoiced};
        };
    }
    void TearDown() override {
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    int product(const char* name, double price, int getons) {
        return InsertProduct(*data_, {{"Type", drinks_}, {"Name", name}, {"PriceInclVAT", price}, {"Vat", 21.0}, {"Getons", getons}},
                             true);
    }
    std::unique_ptr<CashRegister> open(bool autoUsers = true) {
        CurrentUser().Number = 1;
        CurrentUser().Name = QStringLiteral("Desk");
        CashRegister::Options o = CashRegister::Options::workstation();
        o.autoUsersLoad = autoUsers;
        o.useTokens = true;
        return std::make_unique<CashRegister>(*data_, QDateTime(QDate(2026, 6, 15), QTime(0, 0)), o, hooks_);
    }

    int drinks_ = 0, cola_ = 0, water_ = 0;
    CashRegisterHooks hooks_;
    QStringList asked;
    QString password = QStringLiteral("1234");
    QList<int> messages;
    std::vector<size_t> paid;
    Money paidTotal;
    int paidMember = -1, paidUser = -1;
    bool quickCash = false, book = true, invoiced = false;
};

TEST_P(CashRegisterTest, IdentifiesTheClientByQuickSearchBarcodeAndCard) {
    struct Case {
        const char* what;
        bool use2BarCode;
        QString typed;
        RegisterClientView::Kind kind;
        int clientNo;
        int tableCaption;
        const char* name;
    };
    using K = RegisterClientView::Kind;
    const Case cases[] = {
        {"a company code", false, "Co 12", K::Company, 3, kCapRegisterCompanyOrder, "Acme"},
        {"an unknown company code leaves no client", false, "Co 99", K::None, -1, kCapRegisterTable, ""},
        {"an identification number", false, "101", K::Member, 21, kCapRegisterTable, "Ann Other"},
        {"an unknown identification number", false, "999", K::Invalid, -1, kCapRegisterTable, ""},
        {"a member bar code", true, "B21", K::Member, 21, kCapRegisterTable, "Ann Other"},
        {"an unknown bar code", true, "B99", K::Invalid, -1, kCapRegisterTable, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ws().Use2BarCode = c.use2BarCode;
        auto reg = open();
        if (c.typed.startsWith(QLatin1String("Co"))) {
            // Typed on the keypad: the separator starts a company code.
            reg->keypad().digit(QLatin1Char(','));
            for (QChar ch : c.typed.mid(3)) reg->keypad().digit(ch);
        } else {
            reg->keypad().setQuickSearch(c.typed);
        }
        EXPECT_EQ(reg->keypad().quickSearch(), c.typed);
        reg->quickSearch();
        const RegisterClientView& v = reg->client().view();
        EXPECT_EQ(v.kind, c.kind);
        EXPECT_EQ(v.clientNo, c.clientNo);
        EXPECT_EQ(v.tableCaption, c.tableCaption);
        EXPECT_EQ(v.name, QString::fromLatin1(c.name));
        EXPECT_TRUE(reg->keypad().quickSearch().isEmpty());
        if (c.kind == K::Invalid) {
            EXPECT_EQ(v.validText, QStringLiteral("INVALID"));
        }
        if (c.kind == K::Member) {
            EXPECT_EQ(v.onCard, FormatMoney(Money::fromCents(1250)));
            EXPECT_EQ(v.validText, GetCaption(kCapRegisterNotValid));  // no inscription
            EXPECT_TRUE(reg->saleClient().member);
        }
    }
}

// With CRCHECKIN1 a member is checked in when the register finds him, not when a card, a number
// or an empty search is ignored: he would otherwise pass (or check out) again.
TEST_P(CashRegisterTest, OnlyAMemberFoundIsCheckedInWithCRCHECKIN1) {
    ws().CRCHECKIN1 = true;
    auto reg = open();
    const auto visits = [&] { return scalar(d(), "SELECT COUNT(*) FROM Visits WHERE ClientID = 21").toInt(); };
    EXPECT_TRUE(reg->handleCardCode(5021));
    EXPECT_EQ(visits(), 1);
    reg->selectType(0);
    reg->productButton(0);  // a sale is open: cards and numbers are ignored
    EXPECT_FALSE(reg->handleCardCode(5021));
    EXPECT_FALSE(reg->selectClientByNumber(QStringLiteral("21")));
    reg->keypad().setQuickSearch(QStringLiteral("  "));
    EXPECT_FALSE(reg->quickSearch());
    EXPECT_FALSE(reg->handleCardCode(7777));  // staff: logs on
    EXPECT_EQ(reg->client().clientNo(), 21);
    EXPECT_EQ(visits(), 1);
    reg->keypad().clearSale();
    EXPECT_TRUE(reg->selectClientByNumber(QStringLiteral("21")));
}

TEST_P(CashRegisterTest, MemberCardsSelectOnlyOnAnEmptySaleAndLeaveWithTheCard) {
    auto reg = open();
    reg->selectType(0);
    reg->productButton(0);
    reg->handleCardCode(5021);
    EXPECT_FALSE(reg->client().memberSelected());  // lines in the grid: the card is ignored
    reg->keypad().clearSale();
    reg->handleCardCode(5021);
    EXPECT_EQ(reg->client().clientNo(), 21);
    reg->handleCardCode(4444);
    EXPECT_EQ(reg->client().view().kind, RegisterClientView::Kind::Invalid);

    // A member chip card selects him; taking it out clears him; a card out without one read
    // leaves a typed client alone.
    reg->chipCardPolled({true, true, std::nullopt, 21, 0});
    EXPECT_EQ(reg->client().clientNo(), 21);
    EXPECT_TRUE(reg->client().cardSeen());
    reg->chipCardPolled({true, false, std::nullopt, -1, 0});
    EXPECT_EQ(reg->client().clientNo(), 21);  // still in the reader
    reg->chipCardPolled({false, false, std::nullopt, -1, 0});
    EXPECT_EQ(reg->client().view().kind, RegisterClientView::Kind::None);
    reg->client().showClient(21);
    reg->chipCardPolled({false, false, std::nullopt, -1, 0});
    EXPECT_EQ(reg->client().clientNo(), 21);
}

TEST_P(CashRegisterTest, StaffLogOnAlwaysAsksForThePasswordAndKeepsTheProgramsLogin) {
    auto reg = open(false);
    EXPECT_FALSE(reg->user().loggedOn());
    reg->selectType(0);
    reg->productButton(0);
    EXPECT_TRUE(reg->lines().empty());  // nobody at the register sells nothing

    // By number, typed on the keypad: a wrong password leaves him off with message 500.
    password = QStringLiteral("wrong");
    for (QChar c : QStringLiteral("7")) reg->keypad().digit(c);
    reg->keypad().enter();
    EXPECT_FALSE(reg->user().loggedOn());
    EXPECT_EQ(messages, QList<int>{kMsgRegisterWrongPassword});
    EXPECT_TRUE(reg->keypad().userText().isEmpty());
    // An unknown number asks nothing.
    asked.clear();
    reg->keypad().digit(QLatin1Char('9'));
    reg->keypad().enter();
    EXPECT_TRUE(asked.isEmpty());

    // A staff card code and a staff chip card need his password too.
    reg->handleCardCode(7777);
    EXPECT_FALSE(reg->user().loggedOn());
    EXPECT_EQ(asked, QStringList{"Sam"});
    reg->chipCardPolled({true, true, 7, -1, 0});
    EXPECT_FALSE(reg->user().loggedOn());
    EXPECT_FALSE(reg->client().cardSeen());  // a staff card selects no client
    password = QStringLiteral("1234");
    reg->chipCardPolled({false, false, std::nullopt, -1, 0});
    reg->chipCardPolled({true, true, 7, -1, 0});
    ASSERT_TRUE(reg->user().loggedOn());
    EXPECT_EQ(reg->user().number, 7);
    EXPECT_EQ(reg->user().level, 2);
    EXPECT_EQ(reg->client().view().kind, RegisterClientView::Kind::None);
    // The program's own login is the one it was.
    EXPECT_EQ(CurrentUser().Number, 1);
    EXPECT_EQ(CurrentUser().Name, QStringLiteral("Desk"));

    reg->productButton(0);
    EXPECT_EQ(reg->lines().lines().size(), 1u);
    reg->clearUser();
    EXPECT_FALSE(reg->user().loggedOn());
}

// After his password the staff member's cash session is checked (or opened); without one he is
// logged off again and sells nothing.
TEST_P(CashRegisterTest, StaffLogOnNeedsHisCashSession) {
    QList<int> checked;
    bool sessionOpen = false;
    hooks_.ensureSession = [&](const RegisterUser& user) {
        checked << user.number;
        return sessionOpen;
    };
    auto reg = open(false);
    reg->keypad().digit(QLatin1Char('7'));
    reg->keypad().enter();
    EXPECT_EQ(checked, QList<int>{7});
    EXPECT_FALSE(reg->user().loggedOn());
    reg->selectType(0);
    reg->productButton(0);
    EXPECT_TRUE(reg->lines().empty());

    sessionOpen = true;
    reg->handleCardCode(7777);
    EXPECT_EQ(checked, (QList<int>{7, 7}));
    ASSERT_TRUE(reg->user().loggedOn());
    EXPECT_EQ(reg->user().number, 7);
    // A wrong password never reaches the session.
    reg->clearUser();
    password = QStringLiteral("wrong");
    reg->handleCardCode(7777);
    EXPECT_EQ(checked.size(), 2);
}

// The pages count the buttons laid out at this point of sale, not the catalogue behind them.
TEST_P(CashRegisterTest, ProductAndTypePagesFollowTheLayout) {
    for (int i = 3; i <= 40; ++i) {
        const int extra = product("Extra", 1.0, 0);
        execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (?, ?, ?, ?)", {1, extra, drinks_, i});
    }
    const int last = product("Last", 3.0, 0);
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (?, ?, ?, ?)", {1, last, drinks_, 41});  // 41 laid out
    for (int i = 0; i < 40; ++i) product("Not laid out", 1.0, 0);
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (?, ?, ?, ?)", {2, last, drinks_, 81});
    for (int i = 2; i <= 7; ++i) {
        const int t = InsertProductType(*data_, "Type");
        execSql(d(), "INSERT INTO CashLayType (POS, Type, PosNo) VALUES (?, ?, ?)", {1, t, i});
    }
    for (int i = 0; i < 6; ++i) InsertProductType(*data_, "Elsewhere");
    execSql(d(), "INSERT INTO CashLayType (POS, Type, PosNo) VALUES (?, ?, ?)", {2, drinks_, 11});
    auto reg = open();
    EXPECT_EQ(reg->typePageCount(), 2);
    EXPECT_EQ(reg->typeButtons()[0].name, QStringLiteral("Drinks"));
    EXPECT_EQ(reg->productPageCount(), 2);
    EXPECT_EQ(reg->productSlots()[0].Name, QStringLiteral("Cola"));
    EXPECT_EQ(reg->productSlots()[1].UnitPrice, Money::fromCents(150));
    reg->productPageUp();
    EXPECT_EQ(reg->productPage(), 0);
    reg->productPageDown();
    EXPECT_EQ(reg->productPage(), 1);
    EXPECT_EQ(reg->productSlots()[0].ProductId, last);
    EXPECT_EQ(reg->productSlots()[1].ProductId, 0);
    reg->productPageDown();
    EXPECT_EQ(reg->productPage(), 1);  // the last page stops

    reg->typePageRight();
    EXPECT_EQ(reg->typePage(), 1);
    EXPECT_NE(reg->typeButtons()[1].type, 0);  // 7 types: the second page holds 6 and 7
    EXPECT_EQ(reg->typeButtons()[2].type, 0);
    EXPECT_EQ(reg->productPage(), 0);
    reg->typePageRight();
    EXPECT_EQ(reg->typePage(), 1);
    reg->typePageLeft();
    reg->typePageLeft();
    EXPECT_EQ(reg->typePage(), 0);
    EXPECT_EQ(reg->productSlots()[0].ProductId, cola_);
}

TEST_P(CashRegisterTest, TokensForSaleCountsEveryLineOrNothing) {
    auto reg = open();
    reg->productButton(0);
    reg->productButton(0);  // 2 colas of 2 tokens
    EXPECT_EQ(reg->tokensForSale(), 4);
    reg->keypad().discountKey();
    reg->keypad().digit(QLatin1Char('5'));
    reg->keypad().enter();
    EXPECT_EQ(reg->tokensForSale(), 4);  // the discount line costs no tokens
    reg->keypad().clearSale();
    reg->productButton(0);
    reg->productButton(1);  // water has no token value
    EXPECT_EQ(reg->tokensForSale(), 0);
    EXPECT_EQ(TokensForSale(*data_, SaleLines{}), 0);
}

TEST_P(CashRegisterTest, PayHandsTheSaleOverAndABookedSaleClearsTheRegister) {
    auto reg = open();
    reg->client().showClient(21);
    reg->clientChanged();
    reg->productButton(0);
    reg->productButton(1);
    EXPECT_EQ(reg->gridTotal(), Money::fromUnits(4));

    book = false;
    EXPECT_FALSE(reg->pay(false));
    EXPECT_EQ(reg->lines().lines().size(), 2u);  // not booked: the sale stays
    EXPECT_EQ(reg->client().clientNo(), 21);
    EXPECT_FALSE(reg->bookedShown());

    // Put on an invoice by the payment screen's invoice key and left unpaid: the sale is sold
    // (its order and the open invoice exist), so it leaves the register and cannot be sold again.
    invoiced = true;
    EXPECT_TRUE(reg->pay(false));
    EXPECT_TRUE(reg->lines().empty());
    invoiced = false;
    reg->client().showClient(21);
    reg->clientChanged();
    reg->productButton(0);
    reg->productButton(1);
    paid.clear();

    book = true;
    EXPECT_TRUE(reg->pay(true));
    EXPECT_EQ(paid, (std::vector<size_t>{2}));
    EXPECT_EQ(paidTotal, Money::fromUnits(4));
    EXPECT_EQ(paidMember, 21);
    EXPECT_EQ(paidUser, 1);
    EXPECT_TRUE(quickCash);
    EXPECT_TRUE(reg->lines().empty());
    EXPECT_TRUE(reg->bookedShown());
    EXPECT_EQ(reg->client().view().kind, RegisterClientView::Kind::None);
    reg->productButton(0);
    EXPECT_FALSE(reg->bookedShown());  // the next line shows the grid again

    // An open price still being typed blocks the hand-over.
    const int lesson = InsertProduct(*data_, {{"Type", drinks_}, {"Name", "Lesson"}, {"Vat", 6.0}}, true);
    execSql(d(), "INSERT INTO cashlay (Pos, ID, Type, PosNo) VALUES (?, ?, ?, ?)", {1, lesson, drinks_, 3});
    reg->selectType(0);
    reg->productButton(2);
    EXPECT_TRUE(reg->lines().awaitingPrice);
    EXPECT_FALSE(reg->pay(false));
    EXPECT_EQ(paid.size(), 1u);
}

// A click on the card balance tops a selected member's card up and shows what it holds now; the
// top-up is never offered without a member.
TEST_P(CashRegisterTest, CardBalanceClickTopsUpTheMembersCardAndShowsTheNewBalance) {
    QList<int> toppedUp;
    hooks_.topUpClubCard = [this, &toppedUp](int memberNo) {
        toppedUp << memberNo;
        execSql(d(), "UPDATE Members SET Amount = Amount + ? WHERE Number = ?", {30.0, memberNo});
        return true;
    };
    auto reg = open();
    reg->cardBalanceClicked();
    reg->client().showCompany(3);
    reg->cardBalanceClicked();
    EXPECT_TRUE(toppedUp.isEmpty());

    reg->client().showClient(21);
    reg->clientChanged();
    EXPECT_EQ(reg->client().view().cardBalance, Money::fromCents(1250));
    reg->cardBalanceClicked();
    EXPECT_EQ(toppedUp, QList<int>{21});
    EXPECT_EQ(reg->client().view().cardBalance, Money::fromCents(4250));
    EXPECT_EQ(reg->client().view().onCard, FormatMoney(Money::fromCents(4250)));
    EXPECT_EQ(reg->client().clientNo(), 21);
}

// A double click on the open amount pays the basket only of a member who owes something; the
// amount due shown afterwards is the one left.
TEST_P(CashRegisterTest, OpenAmountPaysTheBasketOfAMemberWhoOwes) {
    QList<int> paid;
    hooks_.payBasket = [this, &paid](int memberNo) {
        paid << memberNo;
        execSql(d(), "UPDATE MonthlyPayments SET AmountPaid = AmountInclVAT, Booked = ?", {true});
        return true;
    };
    auto reg = open();
    reg->client().showClient(21);
    reg->clientChanged();
    reg->openAmountClicked();  // nothing due
    reg->client().showCompany(3);
    reg->openAmountClicked();
    EXPECT_TRUE(paid.isEmpty());

    execSql(d(), "INSERT INTO MonthlyPayments (Type, ClientID, ActDate, AmountInclVAT, AmountPaid, Booked) VALUES (1, 21, ?, 30, 0, ?)",
            {QDate::currentDate(), false});
    reg->client().showClient(21);
    reg->clientChanged();
    EXPECT_EQ(reg->client().view().amountDue, Money::fromCents(3000));
    reg->openAmountClicked();
    EXPECT_EQ(paid, QList<int>{21});
    EXPECT_EQ(reg->client().view().amountDue, Money());
}

VELDESK_INSTANTIATE_ENGINES(CashRegisterTest);

}  // namespace
