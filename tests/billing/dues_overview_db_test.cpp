// The dues overview of a period: which instalments, memberships, basket purchases and bookings it
// lists, with what amounts, client and payment mark; its filter by mark; and a build that fails
// leaving the list before it.
#include "billing/dues_overview.h"

#include "core/db/sql.h"
#include "core/texts/captions.h"
#include "tests/support/test_db.h"

#include <map>

using namespace vd;
using namespace vd::test;

namespace {

Money m(double v) { return Money::fromDouble(v); }

const QDate kFrom(2024, 3, 1), kUntil(2024, 3, 31);

class DuesOverviewTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, IDMethod) VALUES (5, 'Jansen', 'Jan', 12), (6, 'Bakker', 'Piet', NULL)");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, Name) VALUES (4, 40, 'Acme BV', 'Acme')");
        execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (1, 'Court 1')");
        execSql(d(), "INSERT INTO MShipsTypes (ID, Name) VALUES (1, 'Squash')");
    }
    int inscription(int paymentPeriods) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, StartDate, PaymentPeriods) VALUES (5, ?, ?)", {kFrom, paymentPeriods});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    int booked(int persNo, const QDate& day, int status, int method, double incl, double paid, const QString& name = "Drink",
               int order = 0) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, \"date\", PaymentStatus, PaymentMethod, AmountInclVat, AmountPaid, Name, "
                     "SubsOrderNo, Type) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0)",
                {persNo, day, status, method, incl, paid, name, order});
        return scalar(d(), "SELECT MAX(ID) FROM BookedPayments").toInt();
    }
    void instalment(const QString& name, int client, int type, int inscriptionId, const QDate& due, double incl, double paid,
                    int bpid = 0) {
        execSql(d(), "INSERT INTO MonthlyPayments (Name, ClientID, Type, OrderNoSubscrID, ActDate, AmountInclVAT, AmountPaid, BPID) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?, ?)",
                {name, client, type, inscriptionId, due, incl, paid, bpid});
    }
    void membership(int client, const QDate& payDate, double total, const QVariant& paid) {
        execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartPayDate, AmountInclVat2, Amountpaid) VALUES (?, 1, ?, ?, ?)",
                {client, payDate, total, paid});
    }
    void booking(int cliType, int client, const QDate& day, double price, int qty, int status, int toPay = 0) {
        execSql(d(), "INSERT INTO ReservDetails (CliType, CliNum, ResID, resDate, Price, QtyBooked, Status, TopayAfterCancel) "
                     "VALUES (?, ?, 1, ?, ?, ?, ?, ?)",
                {cliType, client, day, price, qty, status, toPay});
    }
};

struct Expected {
    int prodType;
    int clientId;
    std::optional<int> idMethod;
    QString cliName;
    QDate date;
    double amount, paid;
    int pm;
};

}  // namespace

TEST_P(DuesOverviewTest, ListsEachSourcesOpenItemsOfThePeriodWithClientAndPaymentMark) {
    const int bank = inscription(1), cash = inscription(2), cash3 = inscription(3);
    instalment("On the from-date", 5, 1, bank, kFrom, 50, 0);
    instalment("Next day", 5, 1, bank, kFrom.addDays(1), 50, 10);
    instalment("On the until-date", 5, 1, cash, kUntil, 40, 0);
    instalment("Kind 4 paid in cash", 5, 4, cash3, kUntil, 30, 0);
    instalment("After the period", 5, 1, bank, kUntil.addDays(1), 50, 0);
    instalment("Membership row", 5, 3, bank, kFrom.addDays(2), 50, 0);
    instalment("Nothing due", 5, 1, bank, kFrom.addDays(2), 0, 0);
    instalment("Paid", 5, 1, bank, kFrom.addDays(2), 50, 50);
    const int openBooking = booked(-1, kFrom.addYears(-1), 0, 1, 50, 20);
    const int closedBooking = booked(-1, kFrom.addYears(-1), 1, 1, 50, 50);
    instalment("Moved, booking open", 5, 1, bank, kFrom.addDays(3), 50, 50, openBooking);
    instalment("Moved, booking closed", 5, 1, bank, kFrom.addDays(3), 50, 0, closedBooking);
    instalment("Not moved", 5, 1, bank, kFrom.addDays(4), 50, 0);
    instalment("Company's", 1000004, 0, 0, kFrom.addDays(5), 25, 0);
    instalment("Nobody's", 777, 0, 0, kFrom.addDays(5), 15, 0);
    membership(6, kFrom, 60, QVariant());
    membership(6, kUntil, 60, 60);  // paid
    membership(6, kUntil, 0, QVariant());
    membership(6, kFrom.addDays(-1), 60, 0);
    booked(5, kFrom, 0, 777, 9, 4, "Basket", 31);
    booked(5, kUntil, 1, 777, 9, 9, "Basket paid");
    booked(5, kUntil, 0, 1, 9, 0, "Cash open");
    booked(5, kUntil.addDays(1), 0, 777, 9, 0, "Basket later");
    booking(0, 5, kFrom, 12.50, 0, 0);
    booking(0, 5, kUntil, 8, 2, 3);
    booking(0, 6, kFrom.addDays(1), 7, 1, 6);
    booking(0, 6, kFrom.addDays(1), 6, 1, 2, 1);  // cancelled late, the fee to pay
    booking(0, 6, kFrom.addDays(1), 6, 1, 2, 2);  // its fee paid
    booking(0, 6, kFrom.addDays(1), 0.01, 1, 0);
    booking(0, 6, kFrom.addDays(1), 5, 1, 1);     // reserved on an inscription
    booking(3, 4, kFrom.addDays(1), 5, 1, 0);     // a company's
    booking(0, 6, kUntil.addDays(1), 5, 1, 0);

    EXPECT_EQ(BuildDuesOverview(*data_, kFrom, kUntil), 13);
    std::map<QString, DuesRow> byName;
    for (const DuesRow& r : ReadDuesOverview(*data_)) byName[r.prodName + "/" + FormatMoney(r.amount)] = r;
    const QString jan = "Jansen Jan", piet = "Bakker Piet";
    const std::map<QString, Expected> expected = {
        {"Next day/" + FormatMoney(50), {1, 5, 12, jan, kFrom.addDays(1), 50, 10, 1}},
        {"On the until-date/" + FormatMoney(40), {1, 5, 12, jan, kUntil, 40, 0, 0}},
        {"Kind 4 paid in cash/" + FormatMoney(30), {4, 5, 12, jan, kUntil, 30, 0, 0}},
        {"Moved, booking open/" + FormatMoney(50), {1, 5, 12, jan, kFrom.addDays(3), 50, 20, 1}},
        {"Not moved/" + FormatMoney(50), {1, 5, 12, jan, kFrom.addDays(4), 50, 0, 1}},
        {"Company's/" + FormatMoney(25), {0, 1000004, std::nullopt, "Acme BV", kFrom.addDays(5), 25, 0, 1}},
        {"Nobody's/" + FormatMoney(15), {0, 777, std::nullopt, "", kFrom.addDays(5), 15, 0, 1}},
        {"Squash/" + FormatMoney(60), {3, 6, std::nullopt, piet, kFrom, 60, 0, 1}},
        {"Basket/" + FormatMoney(9), {0, 5, 12, jan, kFrom, 9, 4, 0}},
        {"Court 1/" + FormatMoney(12.50), {5, 5, 12, jan, kFrom, 12.50, 0, 0}},
        {"Court 1/" + FormatMoney(16), {5, 5, 12, jan, kUntil, 16, 0, 0}},
        {"Court 1/" + FormatMoney(7), {5, 6, std::nullopt, piet, kFrom.addDays(1), 7, 0, 0}},
        {"Court 1/" + FormatMoney(6), {5, 6, std::nullopt, piet, kFrom.addDays(1), 6, 0, 0}},
    };
    EXPECT_EQ(byName.size(), expected.size());
    for (const auto& [key, e] : expected) {
        SCOPED_TRACE(key.toStdString());
        const auto it = byName.find(key);
        ASSERT_NE(it, byName.end());
        const DuesRow& r = it->second;
        EXPECT_EQ(r.prodType, e.prodType);
        EXPECT_EQ(r.clientId, e.clientId);
        EXPECT_EQ(r.idMethod, e.idMethod);
        EXPECT_EQ(r.cliName, e.cliName);
        EXPECT_EQ(r.date, e.date);
        EXPECT_EQ(r.amount, m(e.amount));
        EXPECT_EQ(r.amountPaid, m(e.paid));
        EXPECT_EQ(r.pm, e.pm);
        EXPECT_EQ(r.paymentMethod, GetCaption(e.pm == 1 ? 54 : 142));
    }
    EXPECT_EQ(byName["Basket/" + FormatMoney(9)].orderNo, 31);
}

TEST_P(DuesOverviewTest, TheListIsByClientNameItsFilterKeepsOneMarkAndARebuildReplacesIt) {
    membership(6, kFrom, 50, 20);
    booked(5, kFrom, 0, 777, 9, 0, "Basket");
    instalment("Instalment", 1000004, 0, 0, kUntil, 25, 0);
    ASSERT_EQ(BuildDuesOverview(*data_, kFrom, kUntil), 3);

    std::vector<DuesRow> all = ReadDuesOverview(*data_);
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].cliName, "Acme BV");
    EXPECT_EQ(all[1].cliName, "Bakker Piet");
    EXPECT_EQ(all[1].amountDue(), m(30));
    EXPECT_EQ(all[2].cliName, "Jansen Jan");
    const DuesTotals totals = DuesOverviewTotals(all);
    EXPECT_EQ(totals.amount, m(84));
    EXPECT_EQ(totals.amountPaid, m(20));
    EXPECT_EQ(totals.amountDue, m(64));

    const std::vector<DuesRow> cash = ReadDuesOverview(*data_, 0);
    ASSERT_EQ(cash.size(), 1u);
    EXPECT_EQ(cash[0].prodName, "Basket");
    EXPECT_EQ(ReadDuesOverview(*data_, 1).size(), 2u);

    execSql(d(), "DELETE FROM MemberShips");
    EXPECT_EQ(BuildDuesOverview(*data_, kFrom, kUntil), 2);
    EXPECT_EQ(ReadDuesOverview(*data_).size(), 2u);

    // Names as people read them, not in the order of their bytes.
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name) VALUES (7, 'de Vries', 'Eva'), (8, 'Özdemir', 'Ali'), (9, 'Zwart', 'Kim')");
    for (const int member : {7, 8, 9}) booked(member, kFrom, 0, 777, 1, 0, "Basket");
    BuildDuesOverview(*data_, kFrom, kUntil);
    QStringList names;
    for (const DuesRow& r : ReadDuesOverview(*data_)) names << r.cliName;
    EXPECT_EQ(names, (QStringList{"Acme BV", "de Vries Eva", "Jansen Jan", "Özdemir Ali", "Zwart Kim"}));
}

TEST_P(DuesOverviewTest, ASourceThatCannotBeReadFailsTheBuildAndKeepsTheListBeforeIt) {
    booked(5, kFrom, 0, 777, 9, 0, "Basket");
    ASSERT_EQ(BuildDuesOverview(*data_, kFrom, kUntil), 1);
    membership(6, kFrom, 50, 0);
    execSql(d(), "DROP TABLE Resourses");  // the last source
    EXPECT_THROW(BuildDuesOverview(*data_, kFrom, kUntil), DbError);
    const std::vector<DuesRow> kept = ReadDuesOverview(*data_);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0].prodName, "Basket");
}

VELDESK_INSTANTIATE_ENGINES(DuesOverviewTest);
