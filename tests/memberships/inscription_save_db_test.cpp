// Saving an inscription from the form: a new one writes its row, windows, payment rows, the
// member's days and reduction, points, minutes credit, acquirer points and edit log in one
// transaction; a refusal or a failure anywhere writes none of it. An edit writes what changed
// and logs it; the shift moves the dates and the open payment rows.
#include "core/base/date_routines.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "core/users/current_user.h"
#include "memberships/inscription_save.h"
#include "members/member_store.h"
#include "ledger/monthly_payments.h"
#include "ledger/loyalty_points.h"
#include "ledger/minute_credit.h"
#include "tests/support/test_db.h"
#include "ledger/client_numbers.h"

#include <QMutex>
#include <QThread>
#include <latch>

using namespace vd;
using namespace vd::test;

namespace {

// Starts a test from one club, an acquirer (5) and the member he brought in (12), so a sale to 12
// also has someone to credit for it. The numbers asserted further down are worked from the
// starting values set here.
class InscriptionSaveTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // The base set-up can leave data_ empty; the inserts below need a database, so the rest is
        // skipped then.
        if (!data_) return;
        // The current user is shared state outside the fixture, so it is set here again and not
        // left to what an earlier test put there.
        CurrentUser().Number = 3;
        CurrentUser().Name = QStringLiteral("Desk");
        CurrentUser().AccessLevel = 7;
        execSql(d(), "INSERT INTO Registration (ID, Name, ClubID, CountryCode) VALUES (1, 'Club', 0, 2)");
        execSql(d(), "INSERT INTO Members (Number, Lastname, Days, Points, BirthDate) VALUES (5, 'Acquirer', 0, 0, ?)",
                {QDate(1980, 1, 1)});
        // Member 12 starts with 10 days and 4 points, neither of them zero, so an assertion can
        // tell adding to the stored value from overwriting it. Minutes is not given and stays NULL
        // until a first credit.
        execSql(d(), "INSERT INTO Members (Number, Lastname, Days, Points, AcquiredBy, BirthDate) VALUES (12, 'Meyer', 10, 4, 5, ?)",
                {QDate(1990, 6, 1)});
        // A point for each full 25 of the sale price, 10 percent of that price in points for the
        // acquirer, and a 7.5 reduction once a member has 300 days. Member 12 is below that band
        // before a sale and above it after one.
        settings_.pointsPurchaseIns = 25;
        settings_.PntPerAcqClient = 10;
        settings_.RDay1 = 300;
        settings_.RPer1 = 7.5;
    }

    // Stores a monthly type running 12 months and hands back the same record with its new ID. With
    // points left unset the sale works them out from the price; a value, even 0, takes the place
    // of that sum.
    InscriptionTypeRecord storedType(const char* price, std::optional<int> points = std::nullopt) {
        InscriptionTypeRecord t;
        t.Name = QStringLiteral("Gym");
        t.Type = 1;
        t.Active = true;
        t.PeriodUnits = kUnitMonths;
        t.MaxPeriod = 12;
        t.PaymentPeriod = 1;
        t.AmountInclVAT = Money::fromString(QString::fromLatin1(price));
        t.AmountInclVat2 = t.AmountInclVAT;
        t.VATPercent = 21;
        t.FreeMinutes = Money::fromUnits(30);
        t.Points = points;
        // The ID has to go back into the record: newSale copies it into SubscrID, and a type
        // without an ID is refused by the save.
        t.ID = insertRow(*data_, tbl::InscrTypes::TABLE, columnValues(t)).toInt();
        return t;
    }

    // A new inscription of member 12 as the form holds it after the type choice.
    InscriptionSaveInput newSale(const InscriptionTypeRecord& type) {
        InscriptionSaveInput in;
        in.type = type;
        in.isNew = true;
        in.memberNumber = 12;
        in.paymentChoice = 1;
        // The day of the sale is passed in and not read from the clock, so sell dates and ages
        // come out the same on whatever day the test runs.
        in.today = QDate(2026, 3, 2);
        in.userNumber = 3;
        in.shownTypeName = type.Name;
        InscriptionRecord& r = in.row;
        r.Type = type.Type;
        r.SubscrID = type.ID.value_or(0);
        r.ClientID = 12;
        r.Status = kInscrActive;
        r.TypeDef = 1;
        // 1 March 2026 to 1 March 2027 is 365 days apart; both ends count, so a sale adds 366 days
        // to the member.
        r.StartDate = QDate(2026, 3, 1);
        r.EndDate = QDate(2027, 3, 1);
        r.StartPayDate = r.StartDate;
        r.PriceInclVat = type.AmountInclVAT;
        r.VATPercent = 21;
        // One window on weekday 2, 9:00 to 12:30, as visit 1. It has no ID and its owner numbers
        // are 0: the save fills them in, which the tests see when the stored window comes back
        // with the client's number.
        in.windows = {InscriptionWindow{std::nullopt, 0, 0, 2, QTime(9, 0), QTime(12, 30), 1}};
        return in;
    }

    // Reads a single number of whatever kind, not just a COUNT; a NULL or missing value comes out
    // as 0.
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // The column name is put into the SQL text because a bound parameter can stand for a value but
    // not for a column. Pass fixed names from the test here.
    QVariant member(const char* column, int number = 12) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(QLatin1String(column)), {number});
    }
    // Everything a new sale writes, counted.
    std::vector<int> written() {
        // Comparing two of these vectors shows in one assertion whether anything was left behind.
        // Before a sale it reads seven zeros, then 10 days, 4 points and the acquirer's 0 points.
        // The Minutes column is not among them and has to be checked apart.
        return {count("SELECT COUNT(*) FROM Inscriptions"), count("SELECT COUNT(*) FROM inscrDetails"),
                count("SELECT COUNT(*) FROM MonthlyPayments"), count("SELECT COUNT(*) FROM Points"),
                count("SELECT COUNT(*) FROM MinuteCard"), count("SELECT COUNT(*) FROM EditAccess"),
                count("SELECT COUNT(*) FROM Reductions"), member("Days").toInt(), member("Points").toInt(),
                member("Points", 5).toInt()};
    }

    // GoogleTest builds a new fixture object for each test, so a test may change a setting without
    // affecting the next one.
    WorkstationSettings settings_;
};

}  // namespace

// Follows one sale through the tables it touches, then sells a second time to show which part is
// not repeated.
TEST_P(InscriptionSaveTest, NewMemberInscriptionWritesEverythingItOwes) {
    const InscriptionTypeRecord type = storedType("99.99");
    InscriptionSaveInput in = newSale(type);
    // The reduction given on this sale gets its own Reductions row. It is kept apart from the
    // member's standing Reduction, which comes out at 7.5 and not at 5, and it does not lower the
    // 99.99 stored as the original price.
    in.reductionPercent = 5;
    const InscriptionSaveResult r = SaveInscription(*data_, in, settings_);
    ASSERT_TRUE(r.saved) << r.message;

    const auto stored = readInscriptionById(*data_, r.inscriptionId);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->SellDate, in.today);
    // PaymentPeriods holds the payment choice of the form, here 1, and not a number of periods.
    EXPECT_EQ(stored->PaymentPeriods, 1);
    EXPECT_EQ(stored->UserID, 3);
    // The renewal price is the price less the Month1 amount. Month1 is unset here, so the full
    // 99.99 stays.
    EXPECT_EQ(stored->OrigPrice, Money::fromString("99.99"));

    const auto windows = readInscriptionWindows(*data_, r.inscriptionId);
    ASSERT_EQ(windows.size(), 1u);
    EXPECT_EQ(windows[0].WeekDay, 2);
    EXPECT_EQ(windows[0].Visit, 1);
    EXPECT_EQ(windows[0].StartTime, QTime(9, 0));
    EXPECT_EQ(windows[0].EndTime, QTime(12, 30));
    EXPECT_EQ(windows[0].ClientID, 12);

    // Twelve rows fit a type of 12 months paid by the month. The row's own dates do not set this
    // number: the shift test sells a three-month term and still finds twelve.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE OrderNoSubscrID = ? AND Type = 1", {r.inscriptionId}), 12);
    EXPECT_EQ(r.points, 3);  // 99.99 / 25, cut
    EXPECT_EQ(member("Points").toInt(), 7);
    // The history row must agree with the member's balance: 4 before, 3 added, 7 after. Number
    // ties the row to the inscription that earned the points.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Points WHERE ClientID = 12 AND Type = 1 AND Number = ? AND before = 4 AND after = 7",
                    {r.inscriptionId}),
              1);
    // The 366 days are added to the 10 already there, giving 376, which is past the 300 of the
    // first reduction band.
    EXPECT_EQ(member("Days").toInt(), 10 + 366);
    EXPECT_DOUBLE_EQ(member("Reduction").toDouble(), 7.5);  // the loyalty band the new days reach
    EXPECT_EQ(Money::fromVariant(member("Minutes")), Money::fromUnits(30));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = 12"), 1);
    // The sum is 9.999, and it is cut like the member's own points, so the acquirer gets 9 and not
    // 10.
    EXPECT_EQ(member("Points", 5).toInt(), 9);  // the acquirer: 99.99 x 10 / 100
    EXPECT_EQ(scalar(d(), "SELECT Operation FROM EditAccess WHERE ClientNo = 12").toString(),
              GetMessageText(kMsgInscriptionSoldLog).arg(QStringLiteral("Gym")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Reductions WHERE SubsOrderNo = ?", {r.inscriptionId}), 1);

    // A second sale of the same type: the member has had his minutes credit.
    ASSERT_TRUE(SaveInscription(*data_, newSale(type), settings_).saved);
    // The count stays at 1 after two sales, so the credit depends on what the member already
    // received and not on the sale being new.
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = 12"), 1);
}

// Covers the two ways a save ends without a result: a refusal, returned as a message number, and a
// database error, thrown to the caller.
TEST_P(InscriptionSaveTest, RefusalsAndFailuresWriteNothing) {
    const InscriptionTypeRecord type = storedType("99.99");
    // Taken after the type is stored and before the first attempt, so it is the state each failed
    // save must leave as it was.
    const std::vector<int> before = written();
    struct Case {
        const char* what;
        std::function<void(InscriptionSaveInput&)> change;
        int message;
    };
    const std::vector<Case> cases = {
        {"no payment choice", [](InscriptionSaveInput& in) { in.paymentChoice = -1; }, kMsgNoPaymentChoice},
        {"no type", [](InscriptionSaveInput& in) { in.type.ID.reset(); }, kMsgNoInscriptionType},
        {"a window ending before it starts",
         [](InscriptionSaveInput& in) { in.windows.push_back({std::nullopt, 0, 0, 3, QTime(12, 0), QTime(9, 0), 1}); },
         kMsgBadInscriptionWindow},
    };
    for (const Case& c : cases) {
        // A fresh input for each case, so a change made by one case cannot cause the refusal
        // expected of the next.
        InscriptionSaveInput in = newSale(type);
        c.change(in);
        const InscriptionSaveResult r = SaveInscription(*data_, in, settings_);
        EXPECT_FALSE(r.saved) << c.what;
        EXPECT_EQ(r.message, c.message) << c.what;
        // Checked inside the loop, so a row left behind is reported under the case that wrote it.
        EXPECT_EQ(written(), before) << c.what;
    }

    // A type for clients of 18 and over sold to a younger member: warned, and the save goes on.
    InscriptionSaveInput young = newSale(type);
    // Age18 is set on the type in the input alone; the stored type stays without it. The check
    // therefore goes by the record it is handed.
    young.type.Age18 = true;
    // Born on 1 June 1990, the member is 35 on the sale date, so there is no warning yet.
    EXPECT_FALSE(checkInscriptionSave(*data_, young).warnUnder18);
    // The birth date is counted back from the input's own date: 2 March 2026 less 17 years makes
    // him exactly 17 on the day of the sale.
    execSql(d(), "UPDATE Members SET BirthDate = ? WHERE Number = 12", {young.today.addYears(-17)});
    const InscriptionSaveCheck check = checkInscriptionSave(*data_, young);
    EXPECT_TRUE(check.warnUnder18);
    // A refusal of 0 means the save may go on. The warning travels in its own flag, so the caller
    // can ask the desk without the sale being blocked.
    EXPECT_EQ(check.refusal, 0);

    // The edit log is written late in the save: when it fails, every write before it goes too.
    execSql(d(), "DROP TABLE EditAccess");
    // With the log table gone the insert fails in the database and the error reaches the caller as
    // an exception, not as an unsaved result.
    EXPECT_THROW(SaveInscription(*data_, newSale(type), settings_), DbError);
    // The table has to exist again before written() runs, since that counts its rows as well.
    execSql(d(), "CREATE TABLE EditAccess (ID INTEGER, ClientNo INTEGER, EditDate TIMESTAMP, UserID INTEGER, UserName TEXT, Operation TEXT)");
    EXPECT_EQ(written(), before);
    // Minutes is not part of written(), so the rollback of the credit is checked here. NULL, and
    // not 0, shows that the column was never touched.
    EXPECT_TRUE(member("Minutes").isNull());
}

// The same input with the member taken out: a payment choice of -1, which is refused for a member,
// passes when forCompany is set.
TEST_P(InscriptionSaveTest, CompanyInscriptionNeedsNoPaymentChoiceAndLeavesTheMemberAlone) {
    const InscriptionTypeRecord type = storedType("600.00");
    execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (40, 40, 'Acme')");
    InscriptionSaveInput in = newSale(type);
    in.forCompany = true;
    in.memberNumber = 0;
    in.paymentChoice = -1;
    // Companies share the ClientID column with members by way of an offset: company 40 becomes
    // 1000040, so the two ranges do not meet.
    in.row.ClientID = CompanyClientNumber(40);
    const InscriptionSaveResult r = SaveInscription(*data_, in, settings_);
    ASSERT_TRUE(r.saved) << r.message;
    // The missing choice is stored as -1, as it came in.
    EXPECT_EQ(readInscriptionById(*data_, r.inscriptionId)->PaymentPeriods, -1);
    // The windows take the client number of the inscription row, not memberNumber, which is 0
    // here.
    EXPECT_EQ(readInscriptionWindows(*data_, r.inscriptionId).at(0).ClientID, 1000040);
    // Member 12 still exists and is named nowhere in this sale, so his 10 days must stand, and no
    // points or edit log may appear.
    EXPECT_EQ(member("Days").toInt(), 10);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Points"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), 0);
}

// With nothing to pay, the sale gets a BookedPayments row that already has status 1, under the
// member's number. Zero divided by 25 gives no points.
TEST_P(InscriptionSaveTest, FreeSaleIsBookedClosed) {
    InscriptionSaveInput in = newSale(storedType("0.00"));
    const InscriptionSaveResult r = SaveInscription(*data_, in, settings_);
    ASSERT_TRUE(r.saved) << r.message;
    EXPECT_EQ(count("SELECT COUNT(*) FROM BookedPayments WHERE SubsOrderNo = ? AND Type = 1 AND PaymentStatus = 1 AND PersNo = 12",
                    {r.inscriptionId}),
              1);
    EXPECT_EQ(r.points, 0);
}

TEST_P(InscriptionSaveTest, EditWritesWhatChangedAndLogsIt) {
    const InscriptionTypeRecord type = storedType("99.99");
    const InscriptionSaveResult sold = SaveInscription(*data_, newSale(type), settings_);
    ASSERT_TRUE(sold.saved);
    // Payments and points as the sale left them; an edit must not charge or reward the member a
    // second time.
    const int payments = count("SELECT COUNT(*) FROM MonthlyPayments");
    const int points = member("Points").toInt();
    // The log line of the sale is cleared so that the queries further down, which have no WHERE,
    // read the line of the edit.
    execSql(d(), "DELETE FROM EditAccess");

    InscriptionSaveInput edit;
    // loaded is the row as the form opened it and row is the copy the desk worked on. The save
    // compares the two to find what changed, so both must start from the same stored record.
    edit.loaded = *readInscriptionById(*data_, sold.inscriptionId);
    edit.row = edit.loaded;
    edit.row.MaxVisits = 8;
    edit.row.AmountInclVat1 = Money::fromUnits(10);
    edit.type = type;
    edit.isNew = false;
    edit.memberNumber = 12;
    edit.paymentChoice = 2;
    edit.today = QDate(2026, 4, 1);
    edit.shownTypeName = QStringLiteral("Gym");
    // The labels come from the form, and the save appends them to the log text after a colon. It
    // does not derive them from the fields: the extra amount changed above is not in the logged
    // line.
    edit.changedLabels = {QStringLiteral("Max. visits")};
    const InscriptionSaveResult r = SaveInscription(*data_, edit, settings_);
    ASSERT_TRUE(r.saved) << r.message;
    const InscriptionRecord now = *readInscriptionById(*data_, sold.inscriptionId);
    EXPECT_EQ(now.MaxVisits, 8);
    // An edit moves the sell date to the day of the edit, here from 2 March to 1 April.
    EXPECT_EQ(now.SellDate, QDate(2026, 4, 1));
    EXPECT_EQ(now.PaymentPeriods, 2);
    // The total is worked out again from its parts, 99.99 + 10.00 = 109.99, although the input
    // still carried the old total.
    EXPECT_EQ(now.AmountInclVat2, now.PriceInclVat + Money::fromUnits(10));
    // edit.windows was never filled. An empty list means no windows, not windows left as they are,
    // so a caller who wants to keep them must pass them again.
    EXPECT_TRUE(readInscriptionWindows(*data_, sold.inscriptionId).empty());  // the grid was emptied
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), payments);
    EXPECT_EQ(member("Points").toInt(), points);
    EXPECT_EQ(scalar(d(), "SELECT Operation FROM EditAccess").toString(),
              GetMessageText(kMsgInscriptionChangedLog).arg(QStringLiteral("Gym")) + QStringLiteral(" : Max. visits"));

    // Another desk changed the same field meanwhile: refused, nothing written.
    updateInscriptionFields(*data_, sold.inscriptionId, {{tbl::Inscriptions::MaxVisits, 20}});
    // The form's picture is from before the other desk's write: it loaded 8 and wants 9, while the
    // table now holds 20. Since the stored value no longer matches the loaded one, saving would
    // silently undo the 20.
    edit.loaded = now;
    edit.row = now;
    edit.row.MaxVisits = 9;
    const InscriptionSaveResult clash = SaveInscription(*data_, edit, settings_);
    EXPECT_EQ(clash.message, kMsgInscriptionChangedElsewhere);
    EXPECT_EQ(readInscriptionById(*data_, sold.inscriptionId)->MaxVisits, 20);
    // The one line is from the first edit; the refused one leaves no trace in the log.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess"), 1);
}

// Dates at the end of a month are used because that is where adding months can go wrong.
TEST_P(InscriptionSaveTest, ShiftMovesTheDatesAndTheOpenPaymentRows) {
    const InscriptionTypeRecord type = storedType("120.00");
    InscriptionSaveInput in = newSale(type);
    in.row.StartDate = QDate(2026, 1, 31);
    in.row.EndDate = QDate(2026, 4, 30);
    in.row.StartPayDate = QDate(2026, 1, 31);
    const InscriptionSaveResult sold = SaveInscription(*data_, in, settings_);
    ASSERT_TRUE(sold.saved);
    // Gives all payment rows of the sale one date and opens them, so that after the shift a row
    // that moved can be told from one that did not by its date alone.
    execSql(d(), "UPDATE MonthlyPayments SET ActDate = ?, Booked = false WHERE OrderNoSubscrID = ?",
            {QDate(2026, 1, 31), sold.inscriptionId});
    // This is the sole sale in the database, so the lowest ID is one of its rows. Booking it makes
    // one paid row among eleven open ones.
    const int booked = scalar(d(), "SELECT MIN(ID) FROM MonthlyPayments").toInt();
    execSql(d(), "UPDATE MonthlyPayments SET Booked = true WHERE ID = ?", {booked});

    const InscriptionShiftResult r = ShiftInscription(*data_, *readInscriptionById(*data_, sold.inscriptionId), 2);
    ASSERT_TRUE(r.shifted);
    const InscriptionRecord now = *readInscriptionById(*data_, sold.inscriptionId);
    // Two months on, 31 January becomes 31 March and 30 April becomes 30 June.
    EXPECT_EQ(now.StartDate, QDate(2026, 3, 31));
    EXPECT_EQ(now.EndDate, QDate(2026, 6, 30));
    EXPECT_EQ(now.StartPayDate, QDate(2026, 3, 31));
    EXPECT_EQ(r.paymentRowsMoved, 11);
    // A booked row records a payment already made, so it keeps its date while the eleven open ones
    // follow the inscription.
    EXPECT_EQ(scalar(d(), "SELECT ActDate FROM MonthlyPayments WHERE ID = ?", {booked}).toDate(), QDate(2026, 1, 31));
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments WHERE ActDate = ?", {QDate(2026, 3, 31)}), 11);
}

// Calls the ledger functions directly, without a sale around them, to pin down the rules the save
// relies on.
TEST_P(InscriptionSaveTest, PointsAndMinutesKeepTheirLogsInStep) {
    // The history's before and after chain over changes.
    ASSERT_TRUE(AddPointsHistory(*data_, 5, 14, 10, 0, QStringLiteral("by hand")));
    // Member 5 starts at 0: the first call takes him from 0 to 10, this one from 10 to 7. The
    // before value is thus the after value of the previous row.
    ASSERT_TRUE(AddPointsHistory(*data_, 5, 14, -3, 0, QStringLiteral("by hand")));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Points WHERE ClientID = 5 AND before = 10 AND after = 7"), 1);
    // A member who is not stored gives false and no exception, so callers have to look at the
    // result.
    EXPECT_FALSE(AddPointsHistory(*data_, 999, 14, 1, 0, QString()));

    // Duration points: 365 days are 12 months; the last threshold reached is given, once.
    settings_.pointsRate = 1;
    // At 12 months the thresholds of 6 and 12 are both behind him, yet he gets the 20 of the last
    // one and not 25 for the two together.
    execSql(d(), "INSERT INTO DaysPoints (Months, Points) VALUES (6, 5), (12, 20), (24, 50), (13, 0)");
    execSql(d(), "UPDATE Members SET Days = 365 WHERE Number = 5");
    EXPECT_EQ(AwardMembershipDurationPoints(*data_, 5, settings_), 20);
    // The same days again give 0: the threshold of 12 months has been paid out and the history row
    // with days = 12 stands for it.
    EXPECT_EQ(AwardMembershipDurationPoints(*data_, 5, settings_), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Points WHERE ClientID = 5 AND Type = 16 AND days = 12"), 1);
    settings_.pointsRate = 0;
    // 800 days are past the 24-month threshold worth 50 points, so the 0 below is due to the rate
    // of 0, which switches the award off.
    execSql(d(), "UPDATE Members SET Days = 800 WHERE Number = 5");
    EXPECT_EQ(AwardMembershipDurationPoints(*data_, 5, settings_), 0);

    // Minutes: a change below 0.001 writes nothing; a reservation date of 1 January 2001 is none.
    EXPECT_FALSE(ChangeMinuteCredit(*data_, 12, 0, QStringLiteral("tiny"), Money::fromRaw(5)));
    // The balance was NULL and counts as zero. It is kept to two decimals, and 12.345 ends up as
    // 12.34, not 12.35.
    ASSERT_TRUE(ChangeMinuteCredit(*data_, 12, 0, QStringLiteral("credit"), Money::fromString("12.345"), QDate(2001, 1, 1)));
    EXPECT_EQ(Money::fromVariant(member("Minutes")), Money::fromString("12.34"));
    EXPECT_TRUE(scalar(d(), "SELECT ResDate FROM MinuteCard WHERE ClientID = 12").isNull());
    EXPECT_FALSE(ChangeMinuteCredit(*data_, 999, 0, QStringLiteral("nobody"), Money::fromUnits(1)));

    // Refused for a member who is not stored, inside a caller's transaction: the caller's own
    // writes still commit.
    {
        // The refusal must not roll back or spoil the transaction it is called in. The update
        // before it stands for the caller's own work, and the 801 read after the commit shows that
        // it survived.
        Transaction tx(d());
        execSql(d(), "UPDATE Members SET Days = 801 WHERE Number = 5");
        EXPECT_FALSE(ChangeMinuteCredit(*data_, 999, 0, QStringLiteral("nobody"), Money::fromUnits(1)));
        EXPECT_NO_THROW(tx.commit());
    }
    EXPECT_EQ(scalar(d(), "SELECT Days FROM Members WHERE Number = 5").toInt(), 801);
}

// Desks selling the member an inscription at once: every sale adds its days and points, the
// history chains, and the first minutes credit is given once.
TEST_P(InscriptionSaveTest, DesksSellingAtOnceLoseNothingAndGiveTheFirstCreditOnce) {
    // Type and settings are shared by the desks and merely read; each desk builds its own input
    // and reports into its own slot of failure, so the threads need no lock among themselves.
    const InscriptionTypeRecord type = storedType("99.99");
    constexpr int kDesks = 6;
    QString failure[kDesks];
    runOnDesks(db(), kDesks, failure, [&](TData& data, int w) {
        if (!SaveInscription(data, newSale(type), settings_).saved) failure[w] = QStringLiteral("refused");
    });
    // Looked at first, because the sums below mean nothing if one of the desks was refused.
    for (const QString& f : failure) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions"), kDesks);
    EXPECT_EQ(member("Days").toInt(), 10 + kDesks * 366);
    EXPECT_EQ(member("Points").toInt(), 4 + kDesks * 3);
    // Six different before values (4, 7, 10, 13, 16, 19) show that the sales took turns on the
    // member's row. Two desks reading the same balance would give a value twice and lose 3 points.
    EXPECT_EQ(count("SELECT COUNT(DISTINCT before) FROM Points WHERE ClientID = 12"), kDesks);
    EXPECT_EQ(member("Points", 5).toInt(), kDesks * 9);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MinuteCard WHERE ClientID = 12"), 1);
}

// The sale must look at the member again once it has his row, because what it read before waiting
// may be gone by then.
TEST_P(InscriptionSaveTest, AMemberRemovedWhileTheSaleWaitsForHisRowIsNotSoldAnything) {
    const InscriptionTypeRecord type = storedType("30.00");
    QString failures[2];
    InscriptionSaveResult sale;
    // Both desks stop at the latch, and the removing desk gets there with the row lock already in
    // hand. The sale therefore cannot start until the row is held.
    std::latch held(2);
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        if (desk == 0) {
            // Another desk's removal to the prospects: his row held, then gone.
            Transaction tx(data.database());
            lockStoredRow(data, tbl::Members::TABLE, "Number = ?", {12});
            held.arrive_and_wait();
            // Leaves the other desk time to run into the lock before the row is deleted and the
            // lock given up.
            QThread::msleep(300);
            execSql(data.database(), "DELETE FROM Members WHERE Number = 12");
            tx.commit();
        } else {
            held.arrive_and_wait();
            sale = SaveInscription(data, newSale(type), settings_);
        }
    });
    EXPECT_TRUE(failures[0].isEmpty()) << failures[0].toStdString();
    EXPECT_TRUE(failures[1].isEmpty()) << failures[1].toStdString();
    EXPECT_FALSE(sale.saved);
    // A refusal with its own message, not a database error: failures[1] stays empty.
    EXPECT_EQ(sale.message, kMsgMemberDeletedElsewhere);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Inscriptions WHERE ClientID = 12"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MonthlyPayments"), 0);
}

// The TEST_P bodies above run only through this line, which instantiates them for the database
// engines.
VELDESK_INSTANTIATE_ENGINES(InscriptionSaveTest);
