// The readers of the inscription form: which types are offered, the once-only check, the
// windows of types and inscriptions, and the few statements a type choice costs among many types.
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/inscription_choice.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// Every helper writes through plain SQL on the test's own connection and hands back the new row's
// ID, so a test can build the rows it needs and then call the readers with real keys.
class InscriptionChoiceDbTest : public DataTest {
protected:
    // The defaults describe a plain type of kind 1, of club 0, with a period length of 1 and 30
    // for both amounts. clubId is a QVariant so that a test can store NULL as well as a number.
    // The ID is read back as the highest one in the table, which is right only while no other
    // insert into InscrTypes comes between the two statements.
    int addType(const QString& name, bool active, bool deleted, QVariant clubId = 0, bool once = false, int kind = 1) {
        execSql(d(), "INSERT INTO InscrTypes (Name, Active, Deleted, ClubID, Once, Type, PeriodUnits, MaxPeriod, "
                     "AmountInclVAT, AmountInclVat2) VALUES (?, ?, ?, ?, ?, ?, 0, 1, 30, 30)",
                {name, active, deleted, clubId, once, kind});
        return scalar(d(), "SELECT MAX(ID) FROM InscrTypes").toInt();
    }
    // Gives the client an inscription with status 1 for the whole of 2026, so a check made for
    // March 2026 falls inside its period.
    int addInscription(int client, int type) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Status, StartDate, EndDate) VALUES (?, ?, 1, ?, ?)",
                {client, type, QDate(2026, 1, 1), QDate(2026, 12, 31)});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    // Keeps the order of the records, so comparing the result with a list checks the sorting as
    // well as the selection.
    static QStringList names(const std::vector<InscriptionTypeRecord>& types) {
        QStringList out;
        for (const auto& t : types) out << t.Name;
        return out;
    }
};

}  // namespace

// The types are added out of alphabetical order and expected back sorted by name. Aqua is active
// but deleted, and no combination of the two flags brings it back.
TEST_P(InscriptionChoiceDbTest, DeletedTypesAreNeverOffered) {
    addType("Yoga", true, false);
    addType("Aqua", true, true);       // deleted
    addType("Boxing", false, false);   // inactive
    addType("Cycling", true, false, QVariant());  // no club
    addType("Dance", true, false, 4);  // another club's
    // With the first flag true, the inactive Boxing drops out; with it false, Boxing is offered.
    // The second flag drops Dance, which belongs to club 4, and keeps both club 0 (Yoga) and a
    // NULL club (Cycling).
    EXPECT_EQ(names(readOfferedTypes(*data_, true, false)), (QStringList{"Cycling", "Dance", "Yoga"}));
    EXPECT_EQ(names(readOfferedTypes(*data_, true, true)), (QStringList{"Cycling", "Yoga"}));
    EXPECT_EQ(names(readOfferedTypes(*data_, false, true)), (QStringList{"Boxing", "Cycling", "Dance", "Yoga"}));
}

TEST_P(InscriptionChoiceDbTest, OnceOnlyTypeHeldElsewhereIsRefused) {
    const int once = addType("Trial", true, false, 0, true);
    const int own = addInscription(12, once);
    // The last argument names an inscription to leave out of the search. Without it, a client who
    // edits his own Trial inscription would be refused because of that same row.
    EXPECT_FALSE(clientHoldsType(*data_, 12, once, own));  // its own row does not count
    EXPECT_TRUE(clientHoldsType(*data_, 12, once, std::nullopt));
    EXPECT_FALSE(clientHoldsType(*data_, 13, once, std::nullopt));

    TypeChoiceInput in;
    in.type = *readInscriptionTypeById(*data_, once);
    in.today = QDate(2026, 3, 15);
    in.inscription.ClientID = 12;
    in.inscription.SubscrID = once;
    // The hooks are empty here, so the refusal comes from the once-only check that
    // applyInscriptionType itself makes on the database. The refused type is also taken off the
    // returned row, where SubscrID falls from the type's ID to 0.
    const TypeChoiceResult r = applyInscriptionType(*data_, {}, in);
    EXPECT_EQ(r.message, kMsgTypeHeldOnce);
    EXPECT_EQ(r.inscription.SubscrID, 0);

    // A kind-4 type asks the desk's rule: a client without any inscription is refused.
    in.type = *readInscriptionTypeById(*data_, addType("Extra", true, false, 0, false, kKindNeedsValidInscription));
    // Extra is not a once-only type and client 13 has no rows at all, so the valid-inscription
    // rule is the one left to refuse him.
    in.inscription.ClientID = 13;
    EXPECT_EQ(applyInscriptionType(*data_, {}, in).message, kMsgNoValidInscription);
}

TEST_P(InscriptionChoiceDbTest, WindowsOfTypeAndInscriptionAreRead) {
    const int type = addType("Morning", true, false);
    // Weekday and visit are literals in the statement; the parameters fill ID, start and end for
    // the first row and then the same three for the second.
    execSql(d(), "INSERT INTO InsTypeWeekly (ID, WeekDay, Visit, StartTime, EndTime) VALUES (?, 2, 1, ?, ?), (?, 5, 2, ?, ?)",
            {type, QTime(9, 0), QTime(12, 30), type, QTime(16, 30), QTime(21, 30)});
    EXPECT_EQ(readTypeWindows(*data_, type), (std::vector<WeeklyWindow>{{2, 1, QTime(9, 0), QTime(12, 30)},
                                                                        {5, 2, QTime(16, 30), QTime(21, 30)}}));
    const int inscription = addInscription(12, type);
    execSql(d(), "INSERT INTO inscrDetails (SubscrID, ClientID, WeekDay, Visit, StartTime, EndTime) VALUES (?, 12, 7, 1, ?, ?)",
            {inscription, QTime(7, 0), QTime(8, 15)});
    EXPECT_EQ(readInscriptionWeekWindows(*data_, inscription), (std::vector<WeeklyWindow>{{7, 1, QTime(7, 0), QTime(8, 15)}}));

    // The rows the grid gives are rows the write path stores, in place of the old ones.
    WeekGridCells cells;
    // The grid counts columns from 0 and weekdays from 1, so column 1 is weekday 2. Row 0 is the
    // title row, so row 1 is visit 1. That is why the window read back at the end is {2, 1, 09:00,
    // 12:30}.
    cells[1][1] = formatWindowCell(QTime(9, 0), QTime(12, 30));
    const WeekGridRows rows = weekGridRows(cells, inscription, 12);
    ASSERT_EQ(rows.rows.size(), 1u);
    std::vector<InscriptionWindow> stored;
    for (const InscriptionWindowRow& r : rows.rows) stored.push_back(toStoredWindow(r));
    replaceInscriptionWindows(*data_, inscription, stored);
    // The window on weekday 7 from the insert above is gone: replacing swaps the whole set of an
    // inscription's windows and does not add to it.
    EXPECT_EQ(readInscriptionWeekWindows(*data_, inscription), (std::vector<WeeklyWindow>{{2, 1, QTime(9, 0), QTime(12, 30)}}));
}

TEST_P(InscriptionChoiceDbTest, TypeChoiceAmongManyTypesCostsAFewStatements) {
    int once = 0;
    // The number is padded to three digits, so sorting by name gives the order of insertion: Type
    // 000 comes first and Type 199 last. After the loop, once holds the ID of Type 199, the type
    // that gets the weekly window and comes back as offered.back().
    for (int i = 0; i < 200; ++i) once = addType(QStringLiteral("Type %1").arg(i, 3, 10, QLatin1Char('0')), true, false, 0, true);
    execSql(d(), "INSERT INTO InsTypeWeekly (ID, WeekDay, Visit, StartTime, EndTime) VALUES (?, 1, 1, ?, ?)",
            {once, QTime(9, 0), QTime(12, 0)});
    const std::vector<InscriptionTypeRecord> offered = readOfferedTypes(*data_, true, false);
    ASSERT_EQ(offered.size(), 200u);

    TypeChoiceInput in;
    in.type = offered.back();
    in.today = QDate(2026, 3, 15);
    in.inscription.ClientID = 12;
    // The form reads the client's own facts once; each choice after that stays within three.
    const InscriptionRuleHooks hooks = standardInscriptionRuleHooks(*data_);
    // Two choices run before the counting starts, through the same hooks object that the counted
    // choice uses, so what the hooks read once is already read.
    ASSERT_TRUE(applyInscriptionType(*data_, hooks, in).applied);
    in.type = offered.front();
    ASSERT_TRUE(applyInscriptionType(*data_, hooks, in).applied);
    in.type = offered.back();
    // The counters belong to a connection and keep running, so the cost of one choice is the
    // difference between two readings taken directly around it.
    const StatementCounts before = statementCounts(d().connectionName());
    const TypeChoiceResult r = applyInscriptionType(*data_, hooks, in);
    const StatementCounts after = statementCounts(d().connectionName());
    ASSERT_TRUE(r.applied);
    // Type 199 has one weekly window. Finding it in the result shows that the low count was not
    // reached by leaving the windows unread.
    EXPECT_EQ(r.windows.size(), 1u);
    EXPECT_LE(after.executed - before.executed, 3);
}

TEST_P(InscriptionChoiceDbTest, TheProgramsRulesGiveTheMembersReductionAndStops) {
    const int type = addType("Gym", true, false);
    execSql(d(), "INSERT INTO Members (Number, Name) VALUES (12, 'Smit')");
    execSql(d(), "INSERT INTO KNVB (Number, KNVBNr) VALUES (12, 'NL-4411')");
    // The stop runs from 20 to 29 March with both days counted, which makes 10 days. It lies
    // wholly inside a one-month period that starts on 15 March.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, Method) VALUES (12, ?, ?, 0)",
            {QDate(2026, 3, 20), QDate(2026, 3, 29)});
    TypeChoiceInput in;
    in.type = *readInscriptionTypeById(*data_, type);
    in.today = QDate(2026, 3, 15);
    in.inscription.ClientID = 12;
    in.inscription.StartDate = QDate(2026, 3, 15);
    const TypeChoiceResult r = applyInscriptionType(*data_, standardInscriptionRuleHooks(*data_), in);
    ASSERT_TRUE(r.applied);
    EXPECT_DOUBLE_EQ(r.reductionPercent, 5.0);  // a federation number
    // 30.00 less 5 percent is 28.50, or 2850 cents.
    EXPECT_EQ(r.inscription.PriceInclVat, Money::fromCents(2850));
    // A one-month period pushed out by the ten stopped days inside it.
    const TypeChoiceResult plain = applyInscriptionType(*data_, {}, in);
    // The same input without hooks gives the end date before any extension. Comparing the two
    // keeps the check independent of how the period's own last day is worked out.
    EXPECT_EQ(r.inscription.EndDate, plain.inscription.EndDate.addDays(10));
}

TEST_P(InscriptionChoiceDbTest, TheEnginesRulesFeedTheChoice) {
    const int type = addType("Season", true, false);
    execSql(d(), "UPDATE InscrTypes SET SeasonsList = '  1', MaxPeriod = 10, AmountInclVat2 = 400 WHERE ID = ?", {type});
    std::vector<std::pair<QDate, int>> asked;
    InscriptionRuleHooks hooks;
    hooks.reductionPercent = [](const InscriptionRecord&, const InscriptionTypeRecord&) { return 25.0; };
    // Notes the arguments of each call so that the test can check them at the end. A year of 0
    // means the year of the date passed in; any other year wins over the date. The vector is
    // captured by reference and must outlive the hooks.
    hooks.seasonDates = [&asked](const InscriptionTypeRecord&, const QDate& d, int year) {
        asked.emplace_back(d, year);
        const int y = year ? year : d.year();
        return std::optional<SeasonSpan>(SeasonSpan{QDate(y, 9, 1), QDate(y + 1, 6, 30)});
    };
    hooks.alignToPaymentDay = [](const QDate& d) { return d.addDays(3); };
    // Adds as many days as the client's number, so the expected end date also shows that the right
    // client was passed: client 2 gives 2 days.
    hooks.extendByStopPeriods = [](int client, const QDate&, const QDate& e) { return e.addDays(client); };

    TypeChoiceInput in;
    in.type = *readInscriptionTypeById(*data_, type);
    in.today = QDate(2026, 8, 1);
    in.inscription.ClientID = 2;
    in.inscription.StartDate = QDate(2026, 10, 5);
    // Today, 1 August, lies before the season, so the start becomes 1 September and the 5 October
    // on the row is not used. The price is 400 less 25 percent = 300.
    TypeChoiceResult r = applyInscriptionType(*data_, hooks, in);
    EXPECT_EQ(r.reductionPercent, 25.0);
    EXPECT_EQ(r.inscription.AmountInclVat2, Money::fromUnits(300));
    EXPECT_EQ(r.inscription.StartDate, QDate(2026, 9, 1));
    EXPECT_EQ(r.inscription.EndDate, QDate(2027, 7, 2));  // the season's end and the client's 2 stopped days
    EXPECT_EQ(r.inscription.StartPayDate, QDate(2026, 9, 1));  // a season pays from its first month

    in.trigger = TypeChoiceTrigger::StartDate;  // the season is looked up for the start the user set
    r = applyInscriptionType(*data_, hooks, in);
    in.trigger = TypeChoiceTrigger::SeasonYear;
    in.forCompany = true;
    // The explicit year 2027 moves the season to 1 September 2027. As the inscription is for a
    // company, the 25 percent from the hook is not applied.
    r = applyInscriptionType(*data_, hooks, in, 2027);
    EXPECT_EQ(r.reductionPercent, 0.0);
    EXPECT_EQ(r.inscription.StartDate, QDate(2027, 9, 1));
    // One look-up for each of the three choices: today with no year, the start on the row with no
    // year, then today with the year 2027.
    EXPECT_EQ(asked, (std::vector<std::pair<QDate, int>>{{QDate(2026, 8, 1), 0}, {QDate(2026, 10, 5), 0}, {QDate(2026, 8, 1), 2027}}));

    execSql(d(), "UPDATE InscrTypes SET SeasonsList = '' WHERE ID = ?", {type});
    // The type in the input is a copy read before the update, so it has to be read again for the
    // change to reach the choice.
    in.type = *readInscriptionTypeById(*data_, type);
    in.trigger = TypeChoiceTrigger::Fresh;
    // A fresh choice starts today, and the payment-day hook moves 1 August three days on to 4
    // August. In the season above, the hook left 1 September where it was.
    EXPECT_EQ(applyInscriptionType(*data_, hooks, in).inscription.StartPayDate, QDate(2026, 8, 4));
}

// TEST_P bodies run only for the parameters of an instantiation, so the tests above depend on this
// line.
VELDESK_INSTANTIATE_ENGINES(InscriptionChoiceDbTest);
