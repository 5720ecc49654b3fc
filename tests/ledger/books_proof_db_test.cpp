// The club's books under several desks at once: desks ring up random sequences of register work
// through the payment screens and the ledger (sales, returns, part and split payments, a card paid
// above the amount, the club card, the basket, the monthly debit, instalments, memberships, the
// session closed and a new one opened), and after every round the books are checked with sums
// of their own, straight from the tables:
// - each session's Z, per payment method, is the sum of the session's booked payments, and the
//   till's takings are its cash rows (the change given back and the card's overpayment included);
// - no instalment, membership or sale is paid above its amount, nor twice;
// - a closed session's figures never change afterwards;
// - every order's total is the sum of its lines.
// VELDESK_LEDGER_SEED fixes the run (default below), VELDESK_LEDGER_SECONDS bounds it; a failure
// prints the seed and what every desk did in the round that broke the books.
#include "core/base/shared_codes.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "ledger/cash_sessions.h"
#include "pos/basket.h"
#include "pos/payment_service.h"
#include "pos/register_sale.h"
#include "pos/sale_lines.h"
#include "pos/xz_data.h"
#include "pos/z_report.h"
#include "tests/support/desk_rounds.h"
#include "tests/support/test_db.h"

#include <QDateTime>
#include <chrono>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace vd;
using namespace vd::test;

namespace {

constexpr int kCard = 10;  // a club payment method (a card button)
constexpr int kPos = 2;
constexpr int kUser = 7;
constexpr int kMembers[] = {21, 22, 23, 24};
constexpr quint32 kDefaultSeed = 20260504;
constexpr int kDefaultSeconds = 3;
// Rounds of work and checks at the least, whatever the time bound.
constexpr int kMinRounds = 4;
// The rounds a failure report shows: the one that broke the books and those before it.
constexpr size_t kRoundsReported = 6;

quint32 seedOfRun() {
    bool ok = false;
    const uint seed = qEnvironmentVariable("VELDESK_LEDGER_SEED").toUInt(&ok);
    return ok ? quint32(seed) : kDefaultSeed;
}

int secondsOfRun() {
    bool ok = false;
    const int seconds = qEnvironmentVariable("VELDESK_LEDGER_SECONDS").toInt(&ok);
    return ok && seconds > 0 ? seconds : kDefaultSeconds;
}

Money m(const char* text) { return Money::fromString(QString::fromLatin1(text)); }
std::string text(Money v) { return v.toString().toStdString(); }

// A closed session's figures as plain sums from the tables: its takings and, per method, the
// amounts taken (an open basket sale took nothing yet; it is paid in the session open then).
std::string sessionFigures(const TData& data, int salesDay) {
    std::ostringstream out;
    out << "registered " << text(Money::fromVariant(scalar(data.database(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {salesDay})));
    QSqlQuery q = execSql(data.database(),
                          "SELECT PaymentMethod, COUNT(*), SUM(AmountPaid) FROM BookedPayments WHERE Salesday = ? "
                          "AND AmountPaid <> 0 GROUP BY PaymentMethod ORDER BY PaymentMethod",
                          {salesDay});
    while (q.next()) out << "; method " << q.value(0).toInt() << ": " << q.value(1).toInt() << " rows " << text(Money::fromVariant(q.value(2)));
    return out.str();
}

// What the desks share: the fixture's keys and the closed sessions' figures as they were at the
// close.
struct Club {
    int water = 0;
    int coffee = 0;
    int shirt = 0;
    std::vector<int> instalments;
    std::vector<int> memberships;
    std::mutex closedMutex;
    std::map<int, std::string> closed;  // sales day -> its figures at the close
};

// The cash count closes the current session with what the drawer holds; its figures are kept as
// they were at the close. What happened, for the log.
std::string CloseCurrentSession(TData& data, Club& club) {
    const CashSessionScope scope{kPos, 0, kUser};
    const auto current = CurrentCashSession(data, scope);
    if (!current || !current->open) return "no session open";
    const ClosedCashSession closed = CloseCashSessionChecked(data, scope, current->salesDay, current->cashIn + current->registered, kUser,
                                                             QDateTime::currentDateTime());
    if (closed.outcome != CashSessionWrite::Done) return "session " + std::to_string(current->salesDay) + " closed meanwhile";
    const std::string figures = sessionFigures(data, current->salesDay);
    {
        std::lock_guard<std::mutex> lock(club.closedMutex);
        club.closed[current->salesDay] = figures;
    }
    return "session " + std::to_string(current->salesDay) + " closed: " + figures;
}

// One desk: its connection, its random numbers and what it did.
class Desk {
public:
    Desk(TData& data, Club& club, quint32 seed, std::vector<std::string>& log) : data_(data), club_(club), rng_(seed), log_(log) {}

    void work(int operations) {
        for (int i = 0; i < operations; ++i) one();
    }

private:
    using Op = void (Desk::*)();
    struct Operation {
        const char* name;
        Op run;
    };

    void one() {
        // Left out of the mix: the credit note (it is made in the document editor from an
        // invoice, not at the register's keys, and needs the invoice set-up of a company).
        static const std::vector<Operation> ops = [] {
            std::vector<Operation> v = {
                {"cash sale", &Desk::cashSale},
                {"split payment cash + card", &Desk::splitPayment},
                {"club card", &Desk::clubCardSale},
                {"put to basket", &Desk::putToBasket},
                {"basket paid", &Desk::payBasket},
                {"monthly debit", &Desk::monthlyDebit},
                {"instalment", &Desk::instalment},
                {"membership", &Desk::membership},
                {"session close", &Desk::closeSession},
                {"return", &Desk::returnSale},
                {"card overpaid", &Desk::cardOverpaid},
                {"part payment + debit", &Desk::partPaymentAndDebit},
            };
            return v;
        }();
        const Operation& op = ops[pick(ops.size())];
        current_ = op.name;
        if (!ensureSession()) {
            note("no session open");
            return;
        }
        (this->*op.run)();
    }

    size_t pick(size_t n) { return std::uniform_int_distribution<size_t>(0, n - 1)(rng_); }
    int member() { return kMembers[pick(std::size(kMembers))]; }
    void note(const std::string& what) { log_.push_back(current_ + ": " + what); }

    // The register opens a session when none is open, as its cash count does.
    bool ensureSession() {
        const CashSessionScope scope{kPos, 0, kUser};
        return bool(EnsureCashSessionOpen(data_, false, [&](const std::optional<CashSession>&) {
            const OpenedCashSession opened = OpenCashSessionChecked(data_, scope, Money(), QDateTime::currentDateTime());
            if (opened.outcome == CashSessionWrite::Done) note("opened session " + std::to_string(opened.salesDay));
            return true;
        }));
    }

    // Rings up one to three random lines for `memberNo` (0: a walk-in).
    void ringUp(SaleLines& lines, RegisterSale& sale, int memberNo, bool returnMode) {
        const QDate today = QDate::currentDate();
        if (memberNo) sale.client = ReadSaleClient(data_, memberNo, today);
        lines.returnMode = returnMode;
        const struct { int id; const char* name; const char* price; double vat; } products[] = {
            {club_.water, "Water", "1.50", 21}, {club_.coffee, "Coffee", "2.35", 6}, {club_.shirt, "Shirt", "24.99", 21}};
        const size_t n = 1 + pick(3);
        for (size_t i = 0; i < n; ++i) {
            const auto& p = products[pick(std::size(products))];
            ProductSlot s;
            s.ProductId = p.id;
            s.Name = QString::fromLatin1(p.name);
            s.UnitPrice = m(p.price);
            s.Vat = p.vat;
            lines.addProduct(s, sale.client);
        }
        sale.lines = &lines;
        sale.memberNo = memberNo;
        sale.userNo = kUser;
        sale.returnMode = returnMode;
        sale.sessionDate = QDateTime::currentDateTime();
    }

    PaymentSession registerScreen(const RegisterSale& sale) {
        PaymentContext context;
        context.confirmCashBack = [](Money, int) { return true; };
        PaymentSession s = RegisterSalePayment(data_, ReadPaymentSetUp(data_, ws(), 4, sale.memberNo, false), sale, std::move(context));
        s.service->attach(&s.screen);
        return s;
    }

    std::string outcome(const PaymentSession& s) const {
        return std::string(s.screen.Booked ? "booked" : "not booked") + " order " + std::to_string(s.screen.OrderNo);
    }

    void cashSale() {
        SaleLines lines;
        RegisterSale sale;
        ringUp(lines, sale, pick(2) ? member() : 0, false);
        PaymentSession s = registerScreen(sale);
        const Money total = lines.total();
        const Money given = total + Money::fromUnits(int(pick(3)) * 5);
        s.screen.receivedText = FormatMoney(given);
        s.screen.fcSBCashClick();
        s.screen.sbCloseClick();
        note(text(total) + " given " + text(given) + ": " + outcome(s));
    }

    void returnSale() {
        SaleLines lines;
        RegisterSale sale;
        ringUp(lines, sale, 0, true);
        PaymentSession s = registerScreen(sale);
        const Money total = lines.total();
        s.screen.fcSBCashClick();
        s.screen.sbCloseClick();
        note(text(total) + ": " + outcome(s));
    }

    // Part in cash, then `rest` for the remainder.
    void cashThen(const std::function<void(PaymentSession&)>& rest, const std::string& restName) {
        SaleLines lines;
        RegisterSale sale;
        const int memberNo = member();
        ringUp(lines, sale, memberNo, false);
        PaymentSession s = registerScreen(sale);
        const Money total = lines.total();
        const Money part = RoundToCents(total.times(0.4));
        s.screen.receivedText = FormatMoney(part);
        s.screen.fcSBCashClick();
        rest(s);
        s.screen.sbCloseClick();
        note(text(total) + " member " + std::to_string(memberNo) + ", cash " + text(part) + " then " + restName + ": " + outcome(s));
    }

    void splitPayment() {
        cashThen([](PaymentSession& s) { s.screen.pmClick(kCard); }, "card");
    }

    void partPaymentAndDebit() {
        cashThen([](PaymentSession& s) { s.screen.fcSBMonthlyClick(); }, "monthly debit");
    }

    void cardOverpaid() {
        SaleLines lines;
        RegisterSale sale;
        ringUp(lines, sale, pick(2) ? member() : 0, false);
        PaymentSession s = registerScreen(sale);
        const Money total = lines.total();
        const Money given = total + m("10.00");
        s.screen.receivedText = FormatMoney(given);
        s.screen.pmClick(kCard);
        s.screen.sbCloseClick();
        note(text(total) + " by card " + text(given) + ": " + outcome(s));
    }

    void clubCardSale() {
        SaleLines lines;
        RegisterSale sale;
        const int memberNo = member();
        ringUp(lines, sale, memberNo, false);
        PaymentSession s = registerScreen(sale);
        s.screen.fcSBClubcardClick();
        s.screen.sbCloseClick();
        note(text(lines.total()) + " member " + std::to_string(memberNo) + ": " + outcome(s));
    }

    void putToBasket() {
        SaleLines lines;
        RegisterSale sale;
        const int memberNo = member();
        ringUp(lines, sale, memberNo, false);
        PaymentSession s = registerScreen(sale);
        s.screen.pmClick(pmBASKET);
        note(text(lines.total()) + " member " + std::to_string(memberNo) + ": order " + std::to_string(s.screen.OrderNo));
    }

    // The member's whole basket (sales put to it, instalments and memberships due) paid in cash.
    void payBasket() {
        const int memberNo = member();
        const int trans = NewTransactionNumber(data_);
        CollectOpenItemsIntoBasket(data_, StandardBasketRequest(memberNo, trans));
        const std::vector<Money> taken = TakeAllBasketLines(data_);
        if (taken.empty()) {
            note("member " + std::to_string(memberNo) + ": nothing in the basket");
            return;
        }
        Money total;
        for (Money line : taken) total += line;
        PaymentContext context;
        context.transactionNo = trans;
        PaymentSession s = BasketPayment(data_, ReadPaymentSetUp(data_, ws(), 4, memberNo, false), taken, std::move(context));
        s.service->attach(&s.screen);
        s.screen.receivedText = FormatMoney(total);
        s.screen.fcSBCashClick();
        s.screen.sbCloseClick();
        note("member " + std::to_string(memberNo) + ", " + std::to_string(taken.size()) + " lines " + text(total) + ": " +
             (s.screen.Booked ? "booked" : "not booked"));
    }

    void monthlyDebit() {
        SaleLines lines;
        RegisterSale sale;
        const int memberNo = member();
        ringUp(lines, sale, memberNo, false);
        PaymentSession s = registerScreen(sale);
        s.screen.fcSBMonthlyClick();
        note(text(lines.total()) + " member " + std::to_string(memberNo) + ": " + outcome(s));
    }

    // An instalment paid at the desk, its open part as the pay control shows it.
    void instalment() {
        const int id = club_.instalments[pick(club_.instalments.size())];
        QSqlQuery q = execSql(data_.database(), "SELECT ClientID, AmountInclVAT, AmountPaid, Booked FROM MonthlyPayments WHERE ID = ?", {id});
        if (!q.next()) return;
        const int memberNo = q.value(0).toInt();
        const Money open = RoundToCents(Money::fromVariant(q.value(1)) - Money::fromVariant(q.value(2)));
        if (q.value(3).toBool() || open <= Money()) {
            note("instalment " + std::to_string(id) + " already paid");
            return;
        }
        PaymentContext context;
        context.monthlyPaymentIds = {id};
        PaymentSession s = InstalmentPayment(data_, ReadPaymentSetUp(data_, ws(), 4, memberNo, false), open, std::move(context));
        s.service->attach(&s.screen);
        const bool card = pick(2);
        card ? (void)s.screen.pmClick(kCard) : (void)s.screen.fcSBCashClick();
        s.screen.sbCloseClick();
        note("instalment " + std::to_string(id) + " open " + text(open) + (card ? " by card" : " in cash") + ": " +
             (s.screen.Booked ? "booked" : "not booked"));
    }

    void membership() {
        const int id = club_.memberships[pick(club_.memberships.size())];
        QSqlQuery q = execSql(data_.database(), "SELECT ClientID, PriceInclVat, Amountpaid FROM MemberShips WHERE ID = ?", {id});
        if (!q.next()) return;
        const int memberNo = q.value(0).toInt();
        const Money open = RoundToCents(Money::fromVariant(q.value(1)) - Money::fromVariant(q.value(2)));
        if (open <= Money()) {
            note("membership " + std::to_string(id) + " already paid");
            return;
        }
        PaymentSession s = MembershipPayment(data_, ReadPaymentSetUp(data_, ws(), 4, memberNo, false), open, id, {});
        s.service->attach(&s.screen);
        s.screen.fcSBCashClick();
        s.screen.sbCloseClick();
        note("membership " + std::to_string(id) + " open " + text(open) + ": " + (s.screen.Booked ? "booked" : "not booked"));
    }

    void closeSession() { note(CloseCurrentSession(data_, club_)); }

    TData& data_;
    Club& club_;
    std::mt19937 rng_;
    std::vector<std::string>& log_;
    std::string current_;
};

class BooksProofTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        preloadTexts();  // the desks' threads read the texts the program's data module loaded
        setDecimalSeparator(QLatin1Char('.'));
        ws().Pos = kPos;
        ws().CRLocation = 3;
        CurrentUser().Number = kUser;
        const QDate today = QDate::currentDate();
        setFixedPayMethod(d(), kCard, "Card");
        club_.water = product("Water", "1.50", 21);
        club_.coffee = product("Coffee", "2.35", 6);
        club_.shirt = product("Shirt", "24.99", 21);
        for (const int member : kMembers) {
            execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount) VALUES (?, 'Ann', 'Other', 5000)", {member});
            for (int period = 1; period <= 3; ++period) {
                execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, Name, PeriodVisit, ActDate, AmountExclvat, "
                             "AmountVAT, AmountInclVAT, AmountPaid, Booked) VALUES (1, 40, ?, 'Fitness', ?, ?, 24.79, 5.21, 30, 0, ?)",
                        {member, period, today.addDays(-period), false});
                club_.instalments.push_back(scalar(d(), "SELECT MAX(ID) FROM MonthlyPayments").toInt());
            }
            execSql(d(), "INSERT INTO MemberShips (ClientID, PriceInclVat, Amountpaid, VATPercent, PaymentPeriods) VALUES (?, 120, 0, 21, 0)",
                    {member});
            const int ms = scalar(d(), "SELECT MAX(ID) FROM MemberShips").toInt();
            club_.memberships.push_back(ms);
            execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, ClientID, PeriodVisit, ActDate, AmountInclVAT, AmountPaid, Booked) "
                         "VALUES (3, ?, ?, 1, ?, 120, 0, ?)",
                    {ms, member, today, false});
        }
        OpenCashSession(*data_, kPos, kUser, Money(), today);
    }
    void TearDown() override {
        setDecimalSeparator(QChar());
        DataTest::TearDown();
    }
    int product(const char* name, const char* price, double vat) {
        execSql(d(), "INSERT INTO Products (Name, PriceInclVAT, Vat, IsCounted, Stock) VALUES (?, ?, ?, ?, 0)",
                {name, m(price).toVariant(), vat, false});
        return scalar(d(), "SELECT MAX(ID) FROM Products").toInt();
    }

    // The books checked with sums of their own; each broken rule is one line.
    std::vector<std::string> brokenRules() const {
        std::vector<std::string> broken;
        const auto fail = [&](const std::string& rule) { broken.push_back(rule); };

        // Each session: the Z per method equals its booked payments; the till its cash rows.
        std::vector<int> days;
        {
            QSqlQuery q = execSql(d(), "SELECT SalesDay FROM cashreg ORDER BY SalesDay");
            while (q.next()) days.push_back(q.value(0).toInt());
        }
        for (const int day : days) {
            std::map<int, Money> booked;
            {
                QSqlQuery q = execSql(d(), "SELECT PaymentMethod, SUM(AmountPaid) FROM BookedPayments WHERE Salesday = ? GROUP BY PaymentMethod",
                                      {day});
                while (q.next()) booked[q.value(0).toInt()] = RoundToCents(Money::fromVariant(q.value(1)));
            }
            std::map<int, Money> z;
            for (const XZMethodTotal& t : SumXZByMethod(BuildXReportDataByPos(*data_, XZSalesDays::salesDay(day)), 0))
                z[t.payMethod] += t.incl;
            for (auto& [method, sum] : z) sum = RoundToCents(sum);
            std::set<int> methods;
            for (const auto* side : {&booked, &z})
                for (const auto& entry : *side) methods.insert(entry.first);
            for (const int method : methods) {
                const Money b = booked.count(method) ? booked.at(method) : Money();
                const Money x = z.count(method) ? z.at(method) : Money();
                if (b != x)
                    fail("session " + std::to_string(day) + " method " + std::to_string(method) + ": Z " + text(x) + ", booked payments " + text(b));
            }
            const Money registered = Money::fromVariant(scalar(d(), "SELECT Registered FROM cashreg WHERE SalesDay = ?", {day}));
            const Money cash = booked.count(pmCash) ? booked.at(pmCash) : Money();
            if (RoundToCents(registered) != cash)
                fail("session " + std::to_string(day) + ": the till registered " + text(registered) + ", its cash rows " + text(cash));
        }

        // Every amount taken lies in a session, so some Z counts it.
        {
            QSqlQuery q = execSql(d(), "SELECT b.ID, b.Type, b.PaymentMethod, b.AmountPaid, b.Salesday FROM BookedPayments b "
                                       "WHERE b.AmountPaid <> 0 AND NOT EXISTS (SELECT 1 FROM cashreg c WHERE c.SalesDay = b.Salesday)");
            while (q.next())
                fail("booked payment " + q.value(0).toString().toStdString() + " (type " + q.value(1).toString().toStdString() + ", method " +
                     q.value(2).toString().toStdString() + ", " + text(Money::fromVariant(q.value(3))) + ") in no session: sales day " +
                     q.value(4).toString().toStdString());
        }
        // Instalments and memberships: never paid above their amount; what they record as paid
        // is what was booked on them.
        const struct { const char* item; const char* sql; } items[] = {
            {"instalment", "SELECT mp.ID, mp.AmountInclVAT, mp.AmountPaid, (SELECT SUM(b.AmountPaid) FROM BookedPayments b "
                           "WHERE b.MonthlyID = mp.ID AND b.Type = 1) FROM MonthlyPayments mp WHERE mp.Type = 1"},
            {"membership", "SELECT ms.ID, ms.PriceInclVat, ms.Amountpaid, (SELECT SUM(b.AmountPaid) FROM BookedPayments b "
                           "WHERE b.SubsOrderNo = ms.ID AND b.Type = 3) FROM MemberShips ms"},
        };
        for (const auto& item : items) {
            QSqlQuery q = execSql(d(), item.sql);
            while (q.next()) {
                const Money amount = Money::fromVariant(q.value(1));
                const Money paid = Money::fromVariant(q.value(2));
                const Money bookedOn = Money::fromVariant(q.value(3));
                if (paid > amount || bookedOn > amount || bookedOn != paid)
                    fail(std::string(item.item) + " " + q.value(0).toString().toStdString() + " of " + text(amount) + ": paid " + text(paid) +
                         ", booked payments " + text(bookedOn));
            }
        }
        // Orders: their lines add up to them, and what paid them (the booked product rows, a
        // basket sale closed included, and what the debits they were put on have still to
        // collect) never passes their total.
        {
            QSqlQuery q = execSql(d(), "SELECT o.OrderNo, o.AmountInclVAT, (SELECT SUM(l.PriceInclVAT) FROM OrdersList l WHERE l.OrderNo = o.OrderNo), "
                                       "(SELECT SUM(b.AmountPaid) FROM BookedPayments b WHERE b.SubsOrderNo = o.OrderNo AND b.Type = 0), "
                                       "(SELECT SUM(p.AmountInclVAT - p.AmountPaid) FROM MonthlyPayments p WHERE p.OrderNoSubscrID = o.OrderNo AND p.Type = 0) "
                                       "FROM Orders o");
            while (q.next()) {
                const std::string order = "order " + q.value(0).toString().toStdString();
                const Money total = Money::fromVariant(q.value(1));
                const Money lines = Money::fromVariant(q.value(2));
                const Money paid = RoundToCents(Money::fromVariant(q.value(3)) + Money::fromVariant(q.value(4)));
                if (total != lines) fail(order + ": total " + text(total) + ", its lines " + text(lines));
                const bool above = total >= Money() ? paid > total : paid < total;
                if (above) fail(order + " of " + text(total) + ": paid " + text(paid) + " (booked payments and debits)");
            }
        }
        // Closed sessions are as they were at their close.
        for (const auto& [day, figures] : club_.closed) {
            const std::string now = sessionFigures(*data_, day);
            if (now != figures) fail("closed session " + std::to_string(day) + " changed: at the close " + figures + ", now " + now);
        }
        return broken;
    }

    Club club_;
};

TEST_P(BooksProofTest, RandomDeskWorkKeepsTheBooks) {
    const quint32 seed = seedOfRun();
    const int seconds = secondsOfRun();
    // Desks really at once on PostgreSQL; SQLite's write lock makes them take turns.
    const int desks = 2 + int(seed % 3);
    const size_t deskCount = size_t(desks);
    std::mt19937 runRng(seed);
    DeskRounds rounds(kRoundsReported);
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
    int round = 0;
    for (; round < kMinRounds || std::chrono::steady_clock::now() < until; ++round) {
        std::vector<quint32> deskSeeds(deskCount);
        for (quint32& s : deskSeeds) s = runRng();
        const int operations = 1 + int(runRng() % 3);
        const bool deskFailed = rounds.run(db(), round, desks, [&](TData& data, int desk, std::vector<std::string>& log) {
            Desk(data, club_, deskSeeds[size_t(desk)], log).work(operations);
        });
        const std::vector<std::string> broken = brokenRules();
        if (deskFailed || !broken.empty()) {
            ADD_FAILURE() << rounds.report("seed " + std::to_string(seed) + " (VELDESK_LEDGER_SEED), " + std::to_string(desks) +
                                               " desks, books broken after round " + std::to_string(round),
                                           broken);
            return;
        }
    }
    std::printf("seed %u: %d desks, %d rounds, books kept\n", seed, desks, round);
}

}  // namespace

VELDESK_INSTANTIATE_ENGINES(BooksProofTest);
