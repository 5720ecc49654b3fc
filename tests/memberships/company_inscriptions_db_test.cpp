// A company's own inscriptions on a database: the ones its members may be linked to, the link
// written once (also by two desks at once), hold and release with the company's direct debits,
// and the payment rules' write path with its refusals.
#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "ledger/client_numbers.h"
#include "memberships/company_inscriptions.h"
#include "memberships/inscription_page.h"
#include "memberships/inscriptions.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

// SetUp leaves one company, one member who belongs to it and one inscription type, but no
// inscriptions; tests add those through inscription(), so their counts start from zero.
class CompanyInscriptionsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (!data_) return;
        // The company's Number and ID differ on purpose of the lookup: everything below uses 25,
        // and code that took 250 for the key would find nothing.
        execSql(d(), "INSERT INTO Companies (Number, ID, Company) VALUES (25, 250, 'Acme')");
        execSql(d(), "INSERT INTO Members (Number, Lastname, ClubID) VALUES (12, 'Meyer', 25)");
        execSql(d(), "INSERT INTO InscrTypes (ID, Name, Type) VALUES (3, 'Corporate', 1)");
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // Stores one inscription under the company's client number, which CompanyClientNumber derives
    // from the company number because companies and members share the ClientID column. The
    // defaults give an active one without a visit limit; an empty maxVisits means unlimited, not
    // zero. Returns the new ID.
    int inscription(const QDate& start, const QDate& end, std::optional<int> maxVisits = std::nullopt, int visitsDone = 0,
                    int status = kInscrActive, int company = 25) {
        InscriptionRecord r;
        r.Type = 1;
        r.TypeDef = 1;
        r.SubscrID = 3;
        r.ClientID = CompanyClientNumber(company);
        r.StartDate = start;
        r.EndDate = end;
        r.MaxVisits = maxVisits;
        r.VisitsDone = visitsDone;
        r.Status = status;
        return insertInscription(*data_, r);
    }
    // A fixed day that is handed to the functions under test, so the results do not depend on the
    // clock. It lies inside the 2026 periods used below.
    const QDate today_{2026, 6, 15};
};

}  // namespace

TEST_P(CompanyInscriptionsTest, OnlyTheCompanysInscriptionsValidTodayAreOffered) {
    const QDate jan(2026, 1, 1), dec(2026, 12, 31);
    // Of the seven inscriptions five break one condition each. With 100 of 100 visits used nothing
    // is left, while 99 of 100 below still leaves one and is offered.
    inscription(jan, dec, 100, 100);                                  // every visit used
    const int unlimited = inscription(jan, dec, std::nullopt, 250);   // no limit: offered whatever its visits
    const int visitsLeft = inscription(jan, dec, 100, 99);
    inscription(today_.addDays(1), dec);                              // starts tomorrow
    inscription(jan, today_.addDays(-1));                             // ended yesterday
    inscription(jan, dec, std::nullopt, 0, kInscrOnHold);             // on hold
    inscription(jan, dec, std::nullopt, 0, kInscrActive, 26);         // another company's
    std::vector<int> ids;
    // The comparison covers the order too: the unlimited one was stored first and is expected
    // first.
    for (const LinkableInscription& r : LinkableCompanyInscriptions(*data_, 25, today_)) ids.push_back(r.ID);
    EXPECT_EQ(ids, (std::vector<int>{unlimited, visitsLeft}));
    EXPECT_EQ(LinkableCompanyInscriptions(*data_, 25, today_).front().InsName, "Corporate");
}

TEST_P(CompanyInscriptionsTest, TheSamePairIsLinkedOnceAndAnInvalidInscriptionNever) {
    const int ins = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    // Active and of the right company, but its period begins a day after today_, so the date alone
    // makes it invalid.
    const int later = inscription(today_.addDays(1), QDate(2026, 12, 31));
    EXPECT_EQ(LinkMemberToCompanyInscription(*data_, 25, 12, ins, today_), LinkOutcome::Linked);
    // A repeated link is a result of its own, not an error, and adds no row, as the count below
    // shows.
    EXPECT_EQ(LinkMemberToCompanyInscription(*data_, 25, 12, ins, today_), LinkOutcome::AlreadyLinked);
    EXPECT_EQ(LinkMemberToCompanyInscription(*data_, 25, 12, later, today_), LinkOutcome::NotValid);
    EXPECT_EQ(LinkMemberToCompanyInscription(*data_, 26, 12, ins, today_), LinkOutcome::NotValid);  // not that company's
    EXPECT_EQ(LinkMemberToCompanyInscription(*data_, 25, 12, 0, today_), LinkOutcome::NotValid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientsLinkToCompInscr"), 1);
    // The link row also carries SubscrID 3, the type of the inscription. The caller never passes
    // it, so it has to be taken from the inscription.
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientsLinkToCompInscr WHERE CompID = 25 AND ClientID = 12 AND InscrID = ? AND SubscrID = 3",
                    {ins}),
              1);
}

TEST_P(CompanyInscriptionsTest, TwoDesksLinkingTheSamePairWriteOneRow) {
    const int ins = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    QString failures[4];
    // Four desks make the same link at once, each through its own TData. What each call returned
    // is not compared, because which desk comes first is open; what counts is that none failed and
    // that one row remains.
    runOnDesks(db(), 4, failures, [&](TData& data, int) { LinkMemberToCompanyInscription(data, 25, 12, ins, today_); });
    for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
    EXPECT_EQ(count("SELECT COUNT(*) FROM ClientsLinkToCompInscr"), 1);
}

TEST_P(CompanyInscriptionsTest, HoldAndReleaseMoveBothOpenDebitsAndLeaveTheRowsAlone) {
    const int ins = inscription(QDate(2026, 1, 1), QDate(2026, 12, 31));
    namespace bp = tbl::BookedPayments;
    namespace mp = tbl::MonthlyPayments;
    std::vector<int> debits;
    // Two open debits for the same inscription, each with its own BankExport line tied to it by
    // IDBP. With a single one, code that moved just the first debit would pass.
    for (int i = 0; i < 2; ++i) {
        debits.push_back(insertRow(*data_, bp::TABLE,
                                   {{bp::PersNo, CompanyClientNumber(25)}, {bp::Type, 1}, {bp::SubsOrderNo, ins},
                                    {bp::PaymentStatus, psOPENED}, {bp::PaymentMethod, pmMONTHLY}, {bp::BatchID, 7}})
                             .toInt());
        execSql(d(), "INSERT INTO BankExport (BatchID, IDBP, Status) VALUES (7, ?, 0)", {debits.back()});
    }
    insertRow(*data_, mp::TABLE,
              {{mp::Type, 1}, {mp::OrderNoSubscrID, ins}, {mp::ClientID, CompanyClientNumber(25)}, {mp::PeriodVisit, 1},
               {mp::ActDate, QDate(2026, 7, 1)}, {mp::AmountInclVAT, 100.0}});
    // Reads the monthly rows whole, so the comparisons with before catch a change in any column,
    // not just in the date or the amount.
    const auto rows = [&] { return selectRows(*data_, mp::TABLE, QStringLiteral("OrderNoSubscrID = ?"), {ins}); };
    const auto before = rows();
    // A copy taken before the hold, used to show that holding does not move the end date.
    const InscriptionRecord stored = *readInscriptionById(*data_, ins);

    ASSERT_TRUE(HoldInscription(*data_, ins));
    EXPECT_EQ(readInscriptionById(*data_, ins)->Status, kInscrOnHold);
    // While the inscription is on hold, the debit and its export line both carry status 8, so the
    // two tables have to change together.
    for (int id : debits) EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {id}), 8);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE Status = 8"), 2);
    EXPECT_EQ(rows(), before);
    EXPECT_EQ(readInscriptionById(*data_, ins)->EndDate, stored.EndDate);
    // The hold leaves one EditAccess entry under the company's client number. It is counted before
    // the release, which might add its own.
    EXPECT_EQ(count("SELECT COUNT(*) FROM EditAccess WHERE ClientNo = ?", {CompanyClientNumber(25)}), 1);

    ASSERT_TRUE(ReleaseInscription(*data_, ins));
    EXPECT_EQ(readInscriptionById(*data_, ins)->Status, kInscrActive);
    // Release puts both sides back where they started: the debits to psOPENED and the export lines
    // to 0.
    for (int id : debits) EXPECT_EQ(count("SELECT PaymentStatus FROM BookedPayments WHERE ID = ?", {id}), psOPENED);
    EXPECT_EQ(count("SELECT COUNT(*) FROM BankExport WHERE Status = 0"), 2);
    EXPECT_EQ(rows(), before);
}

TEST_P(CompanyInscriptionsTest, PaymentRulesAreCheckedSavedAndKeptWhileCompaniesUseThem) {
    // An empty first rule means that there is no loaded version, so this is a new rule. A name of
    // spaces counts as empty, and the count below shows that neither refusal wrote a row.
    EXPECT_EQ(SavePayRule(*data_, {}, {0, "   ", 30}).message, kMsgPayRuleNameEmpty);
    EXPECT_EQ(SavePayRule(*data_, {}, {0, "Net", -1}).message, kMsgPayRuleDaysInvalid);
    EXPECT_EQ(count("SELECT COUNT(*) FROM payRules"), 0);
    // Refused are empty text, letters, a fraction, a negative number and 3651, which is over the
    // upper limit. Spaces around a valid number are accepted, as the next check shows.
    for (const char* typed : {"", "x", "3.5", "-2", "3651"}) EXPECT_FALSE(parsePayRuleDays(typed)) << typed;
    EXPECT_EQ(parsePayRuleDays(" 30 "), 30);

    const PayRuleSave net = SavePayRule(*data_, {}, {0, "  Net thirty  ", 30});
    ASSERT_TRUE(net.saved);
    const PayRuleSave cash = SavePayRule(*data_, {}, {0, "Cash", 0});
    ASSERT_TRUE(cash.saved);
    const std::vector<PayRule> rules = readPayRules(*data_);
    ASSERT_EQ(rules.size(), 2u);
    // Cash was saved second but comes first, so the list is not in the order of saving. The other
    // name has lost the spaces typed around it.
    EXPECT_EQ(rules[0].Name, "Cash");
    EXPECT_EQ(rules[1].Name, "Net thirty");

    // An edit writes what it changed; another desk's change of the same field refuses it.
    const PayRule loaded = *readPayRule(*data_, net.id);
    execSql(d(), "UPDATE payRules SET days = 45 WHERE ID = ?", {net.id});
    // The save compares three versions. The typed 30 equals the loaded 30, so days is not an edit
    // and the 45 written meanwhile stays; the name differs from the loaded one and is written.
    EXPECT_TRUE(SavePayRule(*data_, loaded, {net.id, "Net", 30}).saved);  // days left alone: 45 stays
    EXPECT_EQ(readPayRule(*data_, net.id)->days, 45);
    EXPECT_EQ(readPayRule(*data_, net.id)->Name, "Net");
    // Now days is an edit, from the loaded 30 to 14, while the table holds 45. Writing it would
    // wipe out the other desk's change, so the save is refused and 45 remains.
    EXPECT_EQ(SavePayRule(*data_, loaded, {net.id, "Net", 14}).message, kMsgPayRuleChanged);
    EXPECT_EQ(readPayRule(*data_, net.id)->days, 45);

    execSql(d(), "UPDATE Companies SET PayRule = ? WHERE Number = 25", {net.id});
    EXPECT_EQ(DeletePayRule(*data_, net.id), kMsgPayRuleInUse);
    EXPECT_TRUE(readPayRule(*data_, net.id));
    {
        // Refused inside a caller's transaction, the delete leaves that transaction as it was.
        Transaction outer(d());
        execSql(d(), "INSERT INTO payRules (Name, days) VALUES ('Kept', 7)");
        // The row inserted just before must survive this refusal. If the delete rolled back more
        // than its own work, Kept would be missing after the commit.
        EXPECT_EQ(DeletePayRule(*data_, net.id), kMsgPayRuleInUse);
        outer.commit();
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM payRules WHERE Name = 'Kept'"), 1);
    // No company uses Cash, so it goes. DeletePayRule returns a message number, and 0 means
    // deleted.
    EXPECT_EQ(DeletePayRule(*data_, cash.id), 0);
    EXPECT_FALSE(readPayRule(*data_, cash.id));
    // The rule was deleted after it was loaded. Saving it does not create it again but gives the
    // same message as a change by another desk.
    EXPECT_EQ(SavePayRule(*data_, {cash.id, "Cash", 0}, {cash.id, "Cash", 1}).message, kMsgPayRuleChanged);
}

VELDESK_INSTANTIATE_ENGINES(CompanyInscriptionsTest);
