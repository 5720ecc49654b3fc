// The debtor balance of a period: which inscriptions, memberships and sales it lists and with what
// account and amounts, the members whose account cannot be made, and a build that fails or is
// stopped leaving the balance before it.
#include "billing/debtor_balance.h"

#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Fills a test database with members, account numbers, inscriptions, memberships and booked
// payments, builds the debtor balance over the first half of 2024 and compares the stored lines
// with the expected ones. The fixture's helpers write rows straight through SQL, build() computes
// and stores the balance, and ReadDebtorBalance returns what is stored. A build that stops or
// fails is therefore judged by what the earlier build left behind. Source rows must be in place
// before build() runs. Joining a prefix and an identification number into an account is tested
// apart, without a database.
Money m(double v) { return Money::fromDouble(v); }

// Both ends belong to the period: rows dated kFrom or kUntil are listed, rows one day outside are
// not. kToday lies after the period, so a balance date taken from kUntil by mistake would show.
const QDate kFrom(2024, 1, 1), kUntil(2024, 6, 30), kToday(2024, 7, 2);

class DebtorBalanceTest : public DataTest {
protected:
    // The identification number goes behind the prefix to form the account: 12 with prefix 4 gives
    // 412. With inter left empty the name is expected with a single space, as in "Jan Jansen".
    void member(int number, const QVariant& idMethod, const QString& last, const QString& first = "Jan", const QString& inter = "") {
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, Interjection, IDMethod) VALUES (?, ?, ?, ?, ?)",
                {number, last, first, inter, idMethod});
    }
    // Nr 1 holds the prefix of the members' accounts, Nr 2 the complete account for sales without
    // a member. A test that writes no Nr 1 gets account 0 on its members' lines.
    void account(int nr, const QString& bkNr) { execSql(d(), "INSERT INTO BalanceBkNr (Nr, BkNr) VALUES (?, ?)", {nr, bkNr}); }
    // Adds a type of its own on each call, because the type's name becomes the line's description.
    // The end is the last day of a full year: a start on 2024-01-01 ends on 2024-12-31.
    int inscription(int client, const QDate& start, const QString& typeName = "Fitness") {
        execSql(d(), "INSERT INTO InscrTypes (Name) VALUES (?)", {typeName});
        const int type = scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate, EndDate) VALUES (?, ?, ?, ?)",
                {client, type, start, start.addYears(1).addDays(-1)});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // The instalments of an inscription add up to its debit. Type 1 marks them as an
    // inscription's; OrderNoSubscrID alone is not enough, since a membership's row can carry the
    // same number under type 3.
    void instalment(int inscriptionId, double incl, double vat, int type = 1) {
        execSql(d(), "INSERT INTO MonthlyPayments (Type, OrderNoSubscrID, AmountInclVAT, AmountVAT) VALUES (?, ?, ?, ?)",
                {type, inscriptionId, incl, vat});
    }
    // Dated three years before the period and booked on PersNo -1, so the row cannot turn up as a
    // sale of the period. It counts solely as money received for the object, whatever its date.
    void paid(int type, int object, int status, const QVariant& amount) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, SubsOrderNo, PaymentStatus, AmountInclVat, AmountPaid, \"date\") "
                     "VALUES (-1, ?, ?, ?, 0, ?, ?)",
                {type, object, status, amount, kFrom.addYears(-3)});
    }
    // The balance has to split the price itself: 121 at 21 percent becomes 100 without VAT and 21
    // VAT. Unlike an inscription, the end date here is exactly three months after the start, with
    // no day taken off.
    void membership(int client, const QDate& start, double price, double vatPercent, const QVariant& amountPaid) {
        execSql(d(), "INSERT INTO MShipsTypes (Name) VALUES ('Squash')");
        execSql(d(), "INSERT INTO MemberShips (ClientID, MShipID, StartDate, EndDate, PriceInclVat, VATPercent, Amountpaid) "
                     "VALUES (?, ?, ?, ?, ?, ?, ?)",
                {client, scalar(d(), "SELECT MAX(ID) FROM MShipsTypes"), start, start.addMonths(3), price, vatPercent, amountPaid});
    }
    // PaymentStatus is 1 for every sale, also for one with nothing paid, so the expected credit
    // can come from AmountPaid alone and not from the status.
    void sale(int persNo, int type, const QDate& day, const QString& name, double incl, double paidAmount, double excl, double vat) {
        execSql(d(), "INSERT INTO BookedPayments (PersNo, Type, \"date\", Name, AmountInclVat, AmountPaid, AmountExclVat, AmountVAT, "
                     "PaymentStatus) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 1)",
                {persNo, type, day, name, incl, paidAmount, excl, vat});
    }
    DebtorBalanceResult build() { return BuildDebtorBalance(*data_, kFrom, kUntil, kToday); }
};

struct Expected {
    int bkNr;
    QString client, description;
    QDate start, end;
    double exclVat, vat, debit, credit, difference;
};

// The trace names the line by its description, since the calls in a loop would otherwise fail at
// the same place in the source. Amounts are compared as Money, after both sides have left floating
// point.
void expectLine(const DebtorBalanceLine& l, const Expected& e) {
    SCOPED_TRACE(e.description.toStdString());
    EXPECT_EQ(l.bkNr, e.bkNr);
    EXPECT_EQ(l.client, e.client);
    EXPECT_EQ(l.description, e.description);
    EXPECT_EQ(l.startDate, e.start);
    EXPECT_EQ(l.endDate, e.end);
    EXPECT_EQ(l.exclVat, m(e.exclVat));
    EXPECT_EQ(l.vat, m(e.vat));
    EXPECT_EQ(l.debit, m(e.debit));
    EXPECT_EQ(l.credit, m(e.credit));
    EXPECT_EQ(l.difference, m(e.difference));
    EXPECT_EQ(l.balDate, kToday);
}

}  // namespace

// The digits are joined as text, not added. A missing prefix row gives account 0, while an empty
// prefix leaves the identification number by itself; when both parts are empty there is no
// account. Spaces around the prefix are dropped, so " 40 " and 7 give 407.
TEST(DebtorAccount, PrefixAndIdentificationNumberMakeOneInteger) {
    const struct {
        std::optional<QString> prefix;
        QVariant idMethod;
        std::optional<int> account;
    } cases[] = {
        {QString("4"), 12, 412},
        {std::nullopt, 12, 0},             // no prefix row
        {QString(""), 12, 12},
        {QString("4"), QVariant(), 4},     // no identification number
        {QString(" 40 "), 7, 407},
        {QString("4"), 999999999, std::nullopt},  // past 32 bits
        {QString("4"), -12, std::nullopt},
        {QString("A"), 12, std::nullopt},
        {QString(""), QVariant(), std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(MemberDebtorAccount(c.prefix, c.idMethod), c.account) << c.prefix.value_or("-").toStdString();
}

TEST_P(DebtorBalanceTest, ListsThePeriodsInscriptionsMembershipsAndSalesPerMemberThenTheAnonymousSales) {
    account(1, "4");
    account(2, "8000");
    member(5, 12, "Jansen", "Jan", "de");
    member(3, 7, "Bakker", "Piet");
    const int first = inscription(5, kFrom);
    // Two instalments of 60.50 with 10.50 VAT make a debit of 121, of which 21 is VAT and 100 is
    // not.
    instalment(first, 60.50, 10.50);
    instalment(first, 60.50, 10.50);
    instalment(first, 500, 50, 3);  // a membership's row of the same number
    // The closed payments of 20 and 10.004 are expected as a credit of 30.00, which leaves 121 -
    // 30 = 91 as the difference.
    paid(1, first, 1, 20);
    paid(1, first, 1, 10.004);
    paid(1, first, 0, 40);  // open: not paid
    inscription(5, kUntil, "Last day");
    inscription(5, kFrom.addDays(-1), "Day before");
    inscription(5, kUntil.addDays(1), "Day after");
    // No member has this number, so neither this inscription nor the sale booked on it further
    // down may produce a line.
    inscription(1000004, kFrom, "Company's");
    membership(5, kFrom.addDays(10), 121, 21, 50);
    membership(5, kUntil.addDays(1), 121, 21, 0);
    sale(5, 0, kFrom.addDays(3), "Drink", 2.50, 2.50, 2.29, 0.21);
    sale(5, 5, kUntil, "Court", 12, 0, 11.01, 0.99);
    // Type 2 is left out for members and for anonymous sales alike, although the date is in the
    // period; types 0 and 5 are listed.
    sale(5, 2, kFrom.addDays(3), "Card top-up", 50, 50, 50, 0);
    sale(5, 0, kUntil.addDays(1), "Too late", 3, 3, 3, 0);
    sale(3, 0, kFrom.addDays(5), "Towel", 4, 4, 3.67, 0.33);
    // PersNo 0 marks a sale without a member: it goes to the Nr 2 account, with a caption in place
    // of a name.
    sale(0, 0, kFrom.addDays(4), "Day ticket", 8, 8, 7.34, 0.66);
    sale(0, 2, kFrom.addDays(4), "Anonymous card", 20, 20, 20, 0);
    sale(0, 5, kFrom.addDays(-1), "Anonymous before", 9, 9, 9, 0);
    sale(1000004, 0, kFrom.addDays(4), "Company sale", 30, 30, 30, 0);

    ws().ShowDues = false;
    const DebtorBalanceResult result = build();
    EXPECT_FALSE(ws().ShowDues);  // neither looked at nor changed
    EXPECT_EQ(result.lines, 7);
    EXPECT_TRUE(result.skipped.empty());

    const DebtorBalance b = ReadDebtorBalance(*data_);
    const QString jan = "Jan de Jansen";
    // The order is part of the check. Member 3 comes before member 5 although he was inserted
    // later, and a member's inscriptions precede his memberships and sales. Sales have no end
    // date.
    const std::vector<Expected> expected = {
        {47, "Piet Bakker", "Towel", kFrom.addDays(5), {}, 3.67, 0.33, 4, 4, 0},
        {412, jan, "Fitness", kFrom, kFrom.addYears(1).addDays(-1), 100, 21, 121, 30, 91},
        {412, jan, "Last day", kUntil, kUntil.addYears(1).addDays(-1), 0, 0, 0, 0, 0},
        {412, jan, "Squash", kFrom.addDays(10), kFrom.addDays(10).addMonths(3), 100, 21, 121, 50, 71},
        {412, jan, "Drink", kFrom.addDays(3), {}, 2.29, 0.21, 2.50, 2.50, 0},
        {412, jan, "Court", kUntil, {}, 11.01, 0.99, 12, 0, 12},
        {8000, GetCaption(443), "Day ticket", kFrom.addDays(4), {}, 7.34, 0.66, 8, 8, 0},
    };
    ASSERT_EQ(b.lines.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) expectLine(b.lines[i], expected[i]);
    // The totals must agree with each other as well: 224.31 plus 44.19 VAT is the debit of 268.50,
    // and less the credit of 94.50 that leaves 174.
    EXPECT_EQ(b.exclVat, m(3.67 + 100 + 100 + 2.29 + 11.01 + 7.34));
    EXPECT_EQ(b.vat, m(0.33 + 21 + 21 + 0.21 + 0.99 + 0.66));
    EXPECT_EQ(b.debit, m(4 + 121 + 121 + 2.50 + 12 + 8));
    EXPECT_EQ(b.credit, m(4 + 30 + 50 + 2.50 + 8));
    EXPECT_EQ(b.difference, m(91 + 71 + 12));
}

TEST_P(DebtorBalanceTest, AnInscriptionPaidWithoutInstalmentsOwesNothingAndShowsWhatWasPaidAsDifference) {
    member(5, 12, "Jansen");
    paid(1, inscription(5, kFrom.addDays(1)), 1, 45);
    build();
    const DebtorBalance b = ReadDebtorBalance(*data_);
    ASSERT_EQ(b.lines.size(), 1u);
    // The account is 0 because no prefix row was written. The difference is debit less credit, 0 -
    // 45, and is kept negative.
    expectLine(b.lines[0], {0, "Jan Jansen", "Fitness", kFrom.addDays(1), kFrom.addDays(1).addYears(1).addDays(-1), 0, 0, 0, 45, -45});
}

// A closed inscription has paid its price, as every screen shows it, also with a few cents never
// collected; where the club prices by the inscription, that price is the inscription's own.
TEST_P(DebtorBalanceTest, AClosedInscriptionHasPaidItsWholePrice) {
    member(5, 12, "Jansen");
    const int closed = inscription(5, kFrom.addDays(1));
    instalment(closed, 60.50, 10.50);
    paid(1, closed, 1, 60.47);
    // Three cents short of 60.50, yet closed. The 70 in AmountInclVat2 must have no effect until
    // the registration row below exists.
    execSql(d(), "UPDATE Inscriptions SET PaymentStatus = 1, AmountInclVat2 = 70 WHERE ID = ?", {closed});
    build();
    DebtorBalance b = ReadDebtorBalance(*data_);
    ASSERT_EQ(b.lines.size(), 1u);
    expectLine(b.lines[0], {0, "Jan Jansen", "Fitness", kFrom.addDays(1), kFrom.addDays(1).addYears(1).addDays(-1), 50, 10.50, 60.50, 60.50, 0});

    // This row is all that changes between the two builds, and it moves the credit from 60.50 to
    // the inscription's own 70.
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (?, 'Club', 0, 13)", {data_->registrationRowId()});
    build();
    b = ReadDebtorBalance(*data_);
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_EQ(b.lines[0].credit, Money::fromUnits(70));
}

TEST_P(DebtorBalanceTest, AMemberWhoseDigitsMakeNoAccountIsSkippedAndNamedTheOthersListed) {
    account(1, "4");
    // Prefix 4 makes this 4999999999, above the 32-bit limit of 2147483647. The member has a sale
    // and an inscription in the period but must be reported once.
    member(5, 999999999, "Jansen");
    member(6, 3, "Vries", "Anna");
    member(7, 999999998, "Idle");  // nothing in the period: never looked at
    sale(5, 0, kFrom, "Drink", 2, 2, 2, 0);
    inscription(5, kFrom);
    sale(6, 0, kFrom, "Towel", 4, 4, 4, 0);
    const DebtorBalanceResult result = build();
    ASSERT_EQ(result.skipped.size(), 1u);
    EXPECT_EQ(result.skipped[0].memberNumber, 5);
    EXPECT_EQ(result.skipped[0].name, "Jan Jansen");
    EXPECT_EQ(result.skipped[0].account, "4999999999");
    const DebtorBalance b = ReadDebtorBalance(*data_);
    ASSERT_EQ(b.lines.size(), 1u);
    EXPECT_EQ(b.lines[0].bkNr, 43);
    EXPECT_EQ(b.lines[0].client, "Anna Vries");
}

TEST_P(DebtorBalanceTest, ANewBuildReplacesTheOldOneAndAFailedOrStoppedOneKeepsIt) {
    member(5, 12, "Jansen");
    sale(5, 0, kFrom, "Drink", 2, 2, 2, 0);
    sale(5, 0, kUntil, "Towel", 4, 4, 4, 0);
    build();
    ASSERT_EQ(ReadDebtorBalance(*data_).lines.size(), 2u);
    execSql(d(), "DELETE FROM BookedPayments WHERE Name = 'Towel'");
    EXPECT_EQ(build().lines, 1);
    ASSERT_EQ(ReadDebtorBalance(*data_).lines.size(), 1u);
    // Put back so that a completed build would now store two lines. Finding one afterwards proves
    // that the earlier balance is still there.
    sale(5, 0, kUntil, "Towel", 4, 4, 4, 0);

    // Stopped at any step, even after the rows were written: the balance before it stays.
    for (int stopAt = 1; stopAt <= 5; ++stopAt) {
        int calls = 0;
        const DebtorBalanceResult stopped =
            BuildDebtorBalance(*data_, kFrom, kUntil, kToday, [&](int done, int total) {
                ++calls;
                EXPECT_EQ(total, 5);
                // Returning false stops the build. The call count equals stopAt, so steps are
                // reported one at a time from 1 and none follows the refusal; at 5 of 5 the build
                // can still be undone.
                return done < stopAt;
            });
        EXPECT_TRUE(stopped.cancelled) << stopAt;
        EXPECT_EQ(calls, stopAt);
        EXPECT_EQ(ReadDebtorBalance(*data_).lines.size(), 1u) << stopAt;
    }

    // An account for the sales without a member that is no number: refused, nothing rebuilt.
    account(2, "80A");
    const DebtorBalanceResult refused = build();
    EXPECT_EQ(refused.refusedMessage, kMsgBalanceAnonymousAccount);
    EXPECT_EQ(refused.refusedArg, "80A");
    EXPECT_EQ(ReadDebtorBalance(*data_).lines.size(), 1u);
    // The bad Nr 2 account has to go first, or it could be the cause of the next refusal too.
    execSql(d(), "DELETE FROM BalanceBkNr");
    // So is a members' prefix that is no number, which would leave every member out.
    account(1, "4x");
    const DebtorBalanceResult badPrefix = build();
    EXPECT_EQ(badPrefix.refusedMessage, kMsgBalanceMemberPrefix);
    EXPECT_EQ(badPrefix.refusedArg, "4x");
    EXPECT_EQ(ReadDebtorBalance(*data_).lines.size(), 1u);
    // Without the bad prefix the build gets past its account checks and reaches the table dropped
    // below.
    execSql(d(), "DELETE FROM BalanceBkNr");

    // A source that cannot be read: the error reaches the caller, the balance stays.
    execSql(d(), "DROP TABLE MShipsTypes");
    EXPECT_THROW(build(), DbError);
    EXPECT_EQ(ReadDebtorBalance(*data_).lines.size(), 1u);
}

// A TEST_P suite has no runs until it is instantiated; the account test above is a plain TEST and
// does not depend on this.
VELDESK_INSTANTIATE_ENGINES(DebtorBalanceTest);
