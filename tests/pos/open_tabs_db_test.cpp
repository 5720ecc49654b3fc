// Open tabs: the register's sale goes onto a key's tab as it was charged, the penalty line splits
// its VAT, the tab key finds its screen, a tab is paid through the booking with exactly its lines
// taken off it (a second desk is refused), a chosen line is deleted once, and a key goes back only
// for a member.
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "core/letters/ticket_escpos.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "desk/key_links.h"
#include "ledger/cash_sessions.h"
#include "ledger/payment_booking.h"
#include "pos/open_tabs.h"
#include "pos/register_sale.h"
#include "tests/support/test_db.h"

#include <chrono>
#include <thread>

namespace vd {
inline void PrintTo(Money v, std::ostream* os) { *os << v.toString().toStdString(); }
}  // namespace vd

using namespace vd;
using namespace vd::test;

namespace {

const QDate kDay(2026, 5, 4);
constexpr int kMember = 21;

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }

class OpenTabsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = 2;
        CurrentUser().Number = 7;
        execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Sex) VALUES (?, 'Ann', 'Other', 1)", {kMember});
        salesDay_ = OpenCashSession(*data_, 2, 7, Money(), kDay);
        cola_ = product("Cola", "2.50", 21);
        soup_ = product("Soup", "4.00", 6, true);
        open_ = product("Open", nullptr, 21);
        KeyLinkValues v;
        v.trNo = "77";
        v.clientId = kMember;
        v.name = "Ann Other";
        link_ = AddKeyLink(*data_, v);
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    int product(const char* name, const char* price, double vat, bool dish = false) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, Dish, IsCounted, Stock) VALUES (?, ?, ?, ?, false, 0)",
                {name, price ? m(price).toVariant() : QVariant(), vat, dish});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }
    void ring(int id, const char* name, const char* price, double vat) {
        ProductSlot s;
        s.ProductId = id;
        s.Name = QString::fromLatin1(name);
        s.UnitPrice = m(price);
        s.Vat = vat;
        lines_.addProduct(s, sale_.client);
        sale_.lines = &lines_;
        sale_.userNo = 7;
        sale_.sessionDate = QDateTime(kDay, QTime(8, 0));
    }
    int count(const QString& sql, const QVariantList& p = {}) const { return scalar(d(), sql, p).toInt(); }
    Money money(const QString& sql, const QVariantList& p = {}) const { return Money::fromVariant(scalar(d(), sql, p)); }
    PaymentSession pay(TData& data, const TabToPay& tab, std::vector<int>* messages = nullptr) {
        PaymentSession s = TabPaymentSession(data, ReadPaymentSetUp(data, ws(), 4, tab.link.values.clientId, false), tab);
        s.service->attach(&s.screen);
        s.screen.setHooks(s.service->hooks([messages](int n) {
            if (messages) messages->push_back(n);
        }));
        return s;
    }

    SaleLines lines_;
    RegisterSale sale_;
    int salesDay_ = 0;
    int cola_ = 0, soup_ = 0, open_ = 0;
    int link_ = 0;
};

}  // namespace

TEST_P(OpenTabsTest, TheSaleGoesOnTheTabAsChargedAndAddsUpToTheRegistersTotal) {
    struct Case {
        const char* what;
        std::function<void()> ring;
        std::vector<Money> lines;  // the tab's lines incl. VAT, in order
        std::vector<Money> units;  // their unit prices
    };
    const std::vector<Case> cases = {
        {"catalogue price times the quantity",
         [&] { for (int i = 0; i < 3; ++i) ring(cola_, "Cola", "2.50", 21); },
         {m("7.50")}, {m("2.50")}},
        {"a 2.50 product charged 2.00 by hand goes on at 2.00",
         [&] {
             ring(cola_, "Cola", "2.50", 21);
             lines_.line(0).amount = QStringLiteral("2.00");
             lines_.line(0).handPriced = true;
         },
         {m("2.00")}, {m("2.00")}},
        {"an open price keeps its amount",
         [&] {
             ring(open_, "Open", "0.00", 21);
             lines_.line(0).amount = QStringLiteral("4.35");
         },
         {m("4.35")}, {m("4.35")}},
        {"a discount is spread and its line is not written",
         [&] {
             ring(cola_, "Cola", "2.50", 21);
             ring(soup_, "Soup", "4.00", 6);
             ring(cola_, "Cola", "2.50", 21);
             lines_.addDiscountLine(QStringLiteral("Discount"));
             lines_.setDiscountPercent(15);
         },
         {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        execSql(d(), "DELETE FROM ClientList");
        lines_.clear();
        c.ring();
        lines_.refresh();
        const Money total = lines_.total();
        const std::vector<int> ids = MoveSaleLinesToTab(*data_, sale_, link_, 2);
        const std::vector<TabLine> tab = ReadTabLines(*data_, link_);
        ASSERT_EQ(ids.size(), tab.size());
        EXPECT_EQ(TabTotal(tab), total);
        for (const TabLine& l : tab) {
            EXPECT_NE(l.values.productsNo, -1);
            EXPECT_EQ(l.values.priceExclVat + l.values.vat, l.values.priceInclVat);
            EXPECT_EQ(l.values.pos, 2);
            EXPECT_EQ(l.values.waiterId, 7);
            EXPECT_EQ(l.idLink, link_);
        }
        if (!c.lines.empty()) {
            ASSERT_EQ(tab.size(), c.lines.size());
            for (size_t i = 0; i < tab.size(); ++i) {
                EXPECT_EQ(tab[i].values.priceInclVat, c.lines[i]);
                EXPECT_EQ(tab[i].values.price, c.units[i]);
            }
        } else {
            EXPECT_EQ(tab.size(), 3u);  // cola, soup, cola: the discount line stays off the tab
        }
    }
    // The tab is filed under the link as the register names it: its IDLink as text.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientList WHERE TrNo = ?", {QString::number(link_)}), count("SELECT COUNT(*) FROM ClientList"));
    // A key taken back meanwhile takes no line.
    execSql(d(), "DELETE FROM ClientList");
    ASSERT_EQ(DeleteKeyLink(*data_, link_), KeyLinkDeleted::Deleted);
    EXPECT_TRUE(MoveSaleLinesToTab(*data_, sale_, link_, 2).empty());
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientList"), 0);
}

TEST_P(OpenTabsTest, APenaltyOfTenAt21PercentSplitsIntoItsVat) {
    const int id = AddPenaltyLine(*data_, link_, m("10.00"), 21, 2, 7);
    ASSERT_GT(id, 0);
    const std::vector<TabLine> tab = ReadTabLines(*data_, link_);
    ASSERT_EQ(tab.size(), 1u);
    const TabLineValues& v = tab.front().values;
    EXPECT_EQ(v.amount, 1);
    EXPECT_EQ(v.priceExclVat, m("8.26"));
    EXPECT_EQ(v.vat, m("1.74"));
    EXPECT_EQ(v.priceInclVat, m("10.00"));
    EXPECT_EQ(v.price, m("10.00"));
    EXPECT_EQ(v.vatProc, 21);
    EXPECT_EQ(v.productsNo, 0);
    EXPECT_TRUE(scalar(d(), "SELECT ProductsNo FROM ClientList").isNull());
    EXPECT_EQ(AddPenaltyLine(*data_, 99999, m("10.00"), 21, 2, 7), 0);
}

TEST_P(OpenTabsTest, TheTabKeyFindsItsScreenOrSaysWhyNot) {
    EXPECT_EQ(ChooseTabScreen(*data_, false, 0, "").caption, kCapNoKeyRead);
    EXPECT_EQ(ChooseTabScreen(*data_, false, 0, "0").caption, kCapNoKeyRead);
    const TabKeyChoice unknown = ChooseTabScreen(*data_, false, 0, "12345");
    EXPECT_EQ(unknown.route, TabKeyRoute::NotLinked);
    EXPECT_EQ(unknown.caption, kCapKeyNotLinked);
    const TabKeyChoice known = ChooseTabScreen(*data_, false, 0, "77");
    EXPECT_EQ(known.route, TabKeyRoute::ClientTab);
    ASSERT_TRUE(known.link);
    EXPECT_EQ(known.link->idLink, link_);
    // With the check-in form: the key list, on the member's own link, else on the first key.
    KeyLinkValues other;
    other.trNo = "05";
    other.name = "Guest";
    const int first = AddKeyLink(*data_, other);
    EXPECT_EQ(ChooseTabScreen(*data_, true, kMember, "").link->idLink, link_);
    EXPECT_EQ(ChooseTabScreen(*data_, true, 0, "").link->idLink, first);
    EXPECT_EQ(ChooseTabScreen(*data_, true, 0, "").route, TabKeyRoute::KeyList);
}

TEST_P(OpenTabsTest, PayingTheTabBooksItsLinesOnceAndEmptiesIt) {
    for (int i = 0; i < 3; ++i) ring(cola_, "Cola", "2.50", 21);
    lines_.line(0).amount = QStringLiteral("6.00");  // 3 x 2.50 charged 6.00
    lines_.line(0).handPriced = true;
    lines_.refresh();
    MoveSaleLinesToTab(*data_, sale_, link_, 2);
    AddPenaltyLine(*data_, link_, m("10.00"), 21, 2, 7);
    const std::optional<TabToPay> tab = ReadTabToPay(*data_, link_, false);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->total, m("16.00"));
    PaymentSession s = pay(*data_, *tab);
    EXPECT_TRUE(s.screen.TabPayment);
    EXPECT_EQ(s.screen.clientName, "Ann Other");
    s.screen.fcSBCashClick();
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(money("SELECT AmountInclVAT FROM Orders"), m("16.00"));
    EXPECT_EQ(money("SELECT PriceInclVAT FROM OrdersList WHERE ProductsNo = ?", {cola_}), m("6.00"));
    EXPECT_EQ(count("SELECT PersNo FROM Orders"), kMember);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientList"), 0);
    // The ticket prints the lines as paid.
    const TicketLayout ticket = BuildTabTicket(*data_, TabTicketLines(tab->lines), 0, TicketPayStateOf(s.screen),
                                               StandardTicketContext(kMember));
    ASSERT_NE(ticket.band("vat"), nullptr);
    EXPECT_EQ(ticket.band("detail")->lines.size(), 2u);
    EXPECT_EQ(ticket.band("vat")->lines.size(), 2u);  // its header and the one rate, 21 %
}

TEST_P(OpenTabsTest, TheGroupViewPaysEveryLineOfTheGroup) {
    KeyLinkValues a, b;
    a.trNo = "31";
    a.name = "First";
    b.trNo = "32";
    b.name = "Second";
    const std::vector<int> group = AddKeyLinkGroup(*data_, {a, b});
    AddPenaltyLine(*data_, group[0], m("1.00"), 21, 2, 7);
    AddPenaltyLine(*data_, group[1], m("2.00"), 21, 2, 7);
    AddPenaltyLine(*data_, link_, m("4.00"), 21, 2, 7);  // another key's tab
    EXPECT_EQ(ReadTabToPay(*data_, group[1], false)->total, m("2.00"));
    const std::optional<TabToPay> tab = ReadTabToPay(*data_, group[1], true);
    ASSERT_TRUE(tab);
    EXPECT_EQ(tab->total, m("3.00"));
    PaymentSession s = pay(*data_, *tab);
    s.screen.fcSBCashClick();
    EXPECT_TRUE(s.screen.Booked);
    EXPECT_EQ(s.screen.clientName, "Second");
    EXPECT_TRUE(ReadTabLines(*data_, group[0]).empty());
    EXPECT_TRUE(ReadTabLines(*data_, group[1]).empty());
    EXPECT_EQ(ReadTabLines(*data_, link_).size(), 1u);
}

TEST_P(OpenTabsTest, ATabPaidAtOneDeskIsRefusedAtTheOther) {
    AddPenaltyLine(*data_, link_, m("5.00"), 21, 2, 7);
    std::unique_ptr<TData> other = db().openData();
    // Both desks open the payment on the same lines.
    const TabToPay here = *ReadTabToPay(*data_, link_, false);
    const TabToPay there = *ReadTabToPay(*other, link_, false);
    std::vector<int> messagesThere;
    PaymentSession second = pay(*other, there, &messagesThere);
    PaymentSession first = pay(*data_, here);
    first.screen.fcSBCashClick();
    ASSERT_TRUE(first.screen.Booked);
    second.screen.fcSBCashClick();
    EXPECT_FALSE(second.screen.Booked);
    EXPECT_EQ(messagesThere, std::vector<int>{kMsgPaidAtAnotherDesk});
    EXPECT_EQ(count("SELECT COUNT(*) FROM Orders"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments"), 1);
    EXPECT_EQ(money("SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay_}), m("5.00"));
    // A line put on the tab after the payment opened is not taken by it.
    AddPenaltyLine(*data_, link_, m("1.00"), 21, 2, 7);
    const TabToPay again = *ReadTabToPay(*data_, link_, false);
    AddPenaltyLine(*data_, link_, m("2.00"), 21, 2, 7);
    PaymentSession third = pay(*data_, again);
    third.screen.fcSBCashClick();
    EXPECT_TRUE(third.screen.Booked);
    ASSERT_EQ(ReadTabLines(*data_, link_).size(), 1u);
    EXPECT_EQ(ReadTabLines(*data_, link_).front().values.priceInclVat, m("2.00"));
}

TEST_P(OpenTabsTest, ALineIsDeletedOnceAndTheKeyGoesBackOnlyForAMember) {
    const int line = AddPenaltyLine(*data_, link_, m("5.00"), 21, 2, 7);
    EXPECT_EQ(TakeBackKey(*data_, link_), KeyLinkDeleted::KeptOpenTab);
    EXPECT_TRUE(DeleteTabLine(*data_, line, 7));
    EXPECT_FALSE(DeleteTabLine(*data_, line, 7));
    KeyLinkValues guest;
    guest.trNo = "88";
    guest.name = "Guest";
    const int guestLink = AddKeyLink(*data_, guest);
    EXPECT_EQ(TakeBackKey(*data_, guestLink), KeyLinkDeleted::NotFound);
    EXPECT_TRUE(FindKeyLink(*data_, guestLink));
    EXPECT_EQ(TakeBackKey(*data_, link_), KeyLinkDeleted::Deleted);
    EXPECT_FALSE(FindKeyLink(*data_, link_));
}

// Tab lines kept by an earlier version have no key: the upgrade gives each one its own, and the
// lines put on after it are numbered after them.
TEST_P(OpenTabsTest, TheUpgradeGivesEveryTabLineAKey) {
    const Dialect& dl = data_->dialect();
    execSql(d(), "DROP TABLE ClientList");
    execSql(d(), "CREATE TABLE ClientList (TrNo VARCHAR(20), LinkedTo INTEGER, Pos INTEGER, WaiterID INTEGER, ProductsNo INTEGER, "
                 "ProductName VARCHAR(48), Amount DOUBLE PRECISION, Price NUMERIC(19,4), PriceInclVat NUMERIC(19,4), "
                 "PriceExclVat NUMERIC(19,4), VatProc DOUBLE PRECISION, Vat NUMERIC(19,4), Dish BOOLEAN, Printed BOOLEAN, "
                 "KitchenGroup INTEGER, IDLink INTEGER)");
    execSql(d(), "INSERT INTO ClientList (TrNo, IDLink, ProductName, PriceInclVat) VALUES (?, ?, 'Old', 3), (?, ?, 'Older', 4)",
            {QString::number(link_), link_, QString::number(link_), link_});
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 5 WHERE %3 = 'data_step'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 29 WHERE %3 = 'catalogue_version'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    const SchemaReport r = ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps());
    EXPECT_EQ(r.stepsRun, int(clubDataSteps().size()) - 5);  // this step and those after it
    AddPenaltyLine(*data_, link_, m("1.00"), 21, 2, 7);
    const std::vector<TabLine> tab = ReadTabLines(*data_, link_);
    ASSERT_EQ(tab.size(), 3u);
    EXPECT_EQ(tab[0].values.productName, "Old");
    EXPECT_GT(tab[0].id, 0);
    EXPECT_NE(tab[0].id, tab[1].id);
    EXPECT_GT(tab[2].id, std::max(tab[0].id, tab[1].id));
    EXPECT_TRUE(ClaimTabLines(*data_, {tab[0].id}));
    EXPECT_EQ(ReadTabLines(*data_, link_).size(), 2u);
    EXPECT_EQ(ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps()).stepsRun, 0);
}

VELDESK_INSTANTIATE_ENGINES(OpenTabsTest);

// The dishes put on a tab go to the kitchen once: a ticket the printer took marks its lines, a
// preview (or a refused job) marks none, and the next ticket prints only what is new.
TEST_P(OpenTabsTest, TheTabsNewDishesReachTheKitchenOnce) {
    ring(soup_, "Soup", "4.00", 6);
    ring(cola_, "Cola", "2.50", 21);
    lines_.refresh();
    ASSERT_EQ(MoveSaleLinesToTab(*data_, sale_, link_, 2).size(), 2u);
    std::vector<TicketLayout> printed;
    bool takes = false;
    const TicketSink sink = [&](const TicketLayout& t) {
        printed.push_back(t);
        return takes;
    };
    // Not due without PrintDishes, or with no kitchen printer.
    EXPECT_EQ(PrintTabKitchenTicket(*data_, link_, false, 0, sink), 0);
    EXPECT_EQ(PrintTabKitchenTicket(*data_, link_, true, -1, sink), 0);
    EXPECT_TRUE(printed.empty());
    // Only previewed: the soup stays to be printed.
    EXPECT_EQ(PrintTabKitchenTicket(*data_, link_, true, 0, sink), 0);
    ASSERT_EQ(printed.size(), 1u);
    takes = true;
    EXPECT_EQ(PrintTabKitchenTicket(*data_, link_, true, 0, sink), 1);
    ASSERT_EQ(printed.size(), 2u);
    const QByteArray text = encodeEscPos(printed.back());
    EXPECT_TRUE(text.contains("Soup"));
    EXPECT_FALSE(text.contains("Cola"));
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientList WHERE Printed = ?", {true}), 1);
    // A second ticket has nothing left to print.
    EXPECT_EQ(PrintTabKitchenTicket(*data_, link_, true, 0, sink), 0);
    EXPECT_EQ(printed.size(), 2u);
}

// A key taken back at one desk while another desk puts the sale on its tab: whichever comes
// second sees the other's work, so the lines never lose their key.
TEST_P(OpenTabsTest, AKeyTakenBackWhileTheSaleGoesOnItsTabKeepsItsLink) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "SQLite lets one writer in at a time";
    KeyLinkDeleted there = KeyLinkDeleted::Deleted;
    {
        // This desk's hand-over holds the link and has not yet committed when the other desk
        // takes the key back.
        Transaction tx(d());
        ASSERT_EQ(AddTabLines(*data_, link_, {PenaltyLine(m("5.00"), 21, 2, 7)}).size(), 1u);
        std::thread other([&] {
            std::unique_ptr<TData> desk = db().openData();
            there = TakeBackKey(*desk, link_);
        });
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        tx.commit();
        other.join();
    }
    EXPECT_EQ(there, KeyLinkDeleted::KeptOpenTab);
    EXPECT_TRUE(FindKeyLink(*data_, link_));
    EXPECT_EQ(ReadTabLines(*data_, link_).size(), 1u);
}
