// The federation's member records: a club's member set applied at the central station (the
// fields a new member takes and never the others, his federation number and start, his
// inscriptions' end dates, a member known already, a set of the wrong club, a row that fails
// midway), the answer applied at the club, the club's upload, and the direct registration of a
// member at the central station, also by two desks at once. The inscription booking is a
// recording stand-in here; the real one (the inscription form's unshown save) is tested in
// federation_members_gui_test.cpp.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/messages.h"
#include "members/members_hooks.h"
#include "settings/federation_members.h"
#include "tests/support/test_db.h"

#include <QSqlRecord>
#include <set>

using namespace vd;
using namespace vd::test;

namespace {

// The club has two numbers: this one is its key in Companies and the ClubID of its rows, while
// kKrbNo is what the head of a set carries. An import needs both to belong to one company.
constexpr int kClub = 12;       // the club's company Number at the central station
constexpr int kKrbNo = 4711;    // the club's federation number
constexpr int kFedType = 31;    // KRBInscr.Inscr
constexpr int kInsurType = 32;  // KRBInscr.Insur

struct Booking {
    int member = 0;
    int type = 0;
    QDate start;
};

// The fixture sets up the central station, with an empty member table and two companies. Tests of
// the club's side turn CentralLevel off and add a Registration row themselves.
class FederationMembersTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        // SmaxNo holds the last federation number handed out, so the first one drawn in a test is
        // 5001.
        execSql(d(), "UPDATE IDS SET SmaxNo = 5000");
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, KRBNo) VALUES (?, ?, 'Club', ?)", {kClub, kKrbNo, kKrbNo});
        // A second club, with Number 13 and federation number 4712, for the rows and sets that
        // must not mix with the first one's.
        execSql(d(), "INSERT INTO Companies (Number, ID, Company, KRBNo) VALUES (13, 4712, 'Other club', 4712)");
        execSql(d(), "INSERT INTO KRBInscr (Inscr, Insur) VALUES (?, ?)", {kFedType, kInsurType});
        installBooking(data_->hooks());
        ws().CentralLevel = true;
    }

    // The stand-in books a year from the start, or refuses a type of `refused`.
    // The bookings are recorded unless several desks book at once.
    void installBooking(HookRegistry& hooks, bool record = true) {
        hooks.get<FederationMembersHooks>().bookInscription = [this, record](TData&, int member, int type, QDate start,
                                                                             QString* error) -> std::optional<InscriptionRecord> {
            // bookings_ is a plain vector without a lock. Tests with several desks pass false,
            // because adding to it from two threads at once would corrupt it.
            if (record) bookings_.push_back({member, type, start});
            if (refused_.count(type)) {
                // The caller may pass no place for the reason, so the pointer is checked first.
                if (error) *error = GetMessageText(300);
                return std::nullopt;
            }
            InscriptionRecord r;
            r.ID = 1;
            r.SubscrID = type;
            r.ClientID = member;
            r.StartDate = start;
            r.EndDate = start.addYears(1).addDays(-1);
            return r;
        };
    }

    static FederationSetHead head(int club = kKrbNo) {
        FederationSetHead h;
        h.id = 9;
        h.stype = 1;
        // The head names the club by its federation number, unlike the ClubID in the rows, which
        // is the company Number.
        h.clubId = club;
        return h;
    }
    // A club's set: the columns given, one row per list of values.
    static FederationSetData set(const QStringList& columns, const std::vector<QVariantList>& rows) {
        FederationSetData s;
        s.columns = columns;
        s.rows = rows;
        return s;
    }
    // A member at the central station with an optional federation record.
    void addMember(int number, int clubNumber, int club, std::optional<int> uplStatus) {
        // Number is the key at the central station, and ClubNumber is the member's number at his
        // club. A set finds a known member by the second together with the club.
        execSql(d(), "INSERT INTO Members (Number, Lastname, Name, ClubNumber, ClubID) VALUES (?, 'Known', 'K', ?, ?)",
                {number, clubNumber, club});
        // The federation number is 100 plus the member's number, so member 40 holds 140. Without a
        // status no record is made.
        if (uplStatus)
            execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, UplStatus, ClubID, Valid) VALUES (?, ?, ?, ?, true)",
                    {number, 100 + number, *uplStatus, club});
    }
    QVariantMap memberByClubNumber(int clubNumber) {
        // The club is part of the search because two clubs can use the same number. An empty map
        // means there is no such member.
        QSqlQuery q = execSql(d(), "SELECT * FROM Members WHERE ClubNumber = ? AND ClubID = ?", {clubNumber, kClub});
        QVariantMap row;
        // Field names are put in lower case, since engines differ in the case they give back; the
        // checks use lower-case keys throughout.
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) row.insert(q.record().fieldName(i).toLower(), q.value(i));
        return row;
    }
    QVariantMap record(int number) {
        // Gives the federation record by the member's own number, or an empty map when he has
        // none.
        QSqlQuery q = execSql(d(), "SELECT * FROM KRB WHERE PersNoKRB = ?", {number});
        QVariantMap row;
        if (q.next())
            for (int i = 0; i < q.record().count(); ++i) row.insert(q.record().fieldName(i).toLower(), q.value(i));
        return row;
    }
    int count(const char* sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }
    // A date column may come back as a date or as text, depending on the engine. Of a text the
    // first ten characters are read, so "2024-03-01 00:00:00" gives 1 March 2024.
    static QDate date(const QVariant& v) { return v.typeId() == QMetaType::QDate ? v.toDate() : QDate::fromString(v.toString().left(10), Qt::ISODate); }

    // The last day of a year, passed in as the day of work. A year booked from it ends on 30
    // December 2027.
    const QDate today_{2026, 12, 31};
    std::vector<Booking> bookings_;
    std::set<int> refused_;
};

}  // namespace

TEST_P(FederationMembersTest, ANewMemberTakesOnlyThePersonalFieldsAndGetsHisRecordAndInscriptions) {
    // Every kind of column a club's query sends, the forbidden ones filled too.
    const QStringList columns{"Number", "ClubID", "Name", "Interjection", "Lastname", "BirthDate", "Sex", "Address",
                              "Address2", "ZipCode", "City", "Phone", "Phone1", "EMail", "AccountNo", "BankAcOwner",
                              "Reduction", "FixedReduction", "SalesPerson", "Amount", "Minutes", "IDMethod", "Status",
                              "Password", "Memo", "PersNoKRB", "FedNo", "StartDate", "EndDate", "Insurance", "InsurStart",
                              "InsurEnd", "CommercUse", "news", "KRBCard", "Compet", "UplStatus", "OrigNo"};
    // The values stand in the order of the columns. Many of them are there to be ignored: the
    // reduction, the password, the status 9, the identification number 1234 and both end dates in
    // 2030.
    const FederationSetData s = set(columns, {{5, kClub, "Anna", "van", "Dijk", "1980-02-29", 1, "Main 1", "Flat 2", "1234 ab",
                                               "Town", "0101", "0606", "anna@example.org", "NL91ABNA0417164300", "A. van Dijk",
                                               50.0, true, 7, 99.5, 30, 1234, 9, "secret", "club memo", 5, 777,
                                               "2024-03-01", "2030-01-01", true, "2024-04-01", "2030-01-01", true, false,
                                               QVariant(), 3, 1, 5}});
    // A member of another club holds the number the club sent: the new one gets his own.
    addMember(5, 5, 13, std::nullopt);

    const FederationMemberListResult r = ImportFederationMemberList(*data_, head(), s, today_);
    ASSERT_TRUE(r.applied);

    // He is found by the 5 that the club sent, which is now his club number.
    const QVariantMap m = memberByClubNumber(5);
    ASSERT_FALSE(m.isEmpty());
    const int number = m.value("number").toInt();
    // Member 5 already exists for the other club, so the new member has been given a number of the
    // central station's own.
    EXPECT_NE(number, 5);
    EXPECT_EQ(m.value("name").toString(), "Anna");
    EXPECT_EQ(m.value("interjection").toString(), "van");
    EXPECT_EQ(m.value("lastname").toString(), "Dijk");
    EXPECT_EQ(date(m.value("birthdate")), QDate(1980, 2, 29));
    EXPECT_EQ(m.value("sex").toInt(), 1);
    EXPECT_EQ(m.value("address").toString(), "Main 1");
    EXPECT_EQ(m.value("address2").toString(), "Flat 2");
    EXPECT_EQ(m.value("zipcode").toString(), "1234 AB");
    EXPECT_EQ(m.value("city").toString(), "Town");
    EXPECT_EQ(m.value("phone").toString(), "0101");
    EXPECT_EQ(m.value("phone1").toString(), "0606");
    EXPECT_EQ(m.value("email").toString(), "anna@example.org");
    EXPECT_EQ(m.value("accountno").toString(), "NL91ABNA0417164300");
    EXPECT_EQ(m.value("bankacowner").toString(), "A. van Dijk");
    EXPECT_EQ(m.value("clubid").toInt(), kClub);
    EXPECT_EQ(date(m.value("creationdate")), today_);
    // Never the club's reductions, salesperson, balances, status, password or notes.
    for (const char* f : {"reduction", "salesperson", "amount", "minutes", "password", "memo"})
        EXPECT_TRUE(m.value(f).isNull() || m.value(f).toDouble() == 0) << f;
    EXPECT_FALSE(m.value("fixedreduction").toBool());
    // The club sent status 9; a new member starts with 1.
    EXPECT_EQ(m.value("status").toInt(), 1);
    // His identification number is his federation number.
    EXPECT_EQ(m.value("idmethod").toInt(), 777);

    const QVariantMap k = record(number);
    EXPECT_EQ(k.value("fedno").toInt(), 777);
    EXPECT_EQ(date(k.value("startdate")), QDate(2024, 3, 1));
    // -1 marks a record that still has to go back to the club. The answer is gathered by this
    // mark, and sending it moves the record to 2.
    EXPECT_EQ(k.value("uplstatus").toInt(), -1);
    // The member's number at his own club. The club uses it to find him when the answer comes
    // back.
    EXPECT_EQ(k.value("origno").toInt(), 5);
    EXPECT_EQ(k.value("clubid").toInt(), kClub);
    EXPECT_TRUE(k.value("valid").toBool());
    // The club sent an empty value here, which is stored as false.
    EXPECT_FALSE(k.value("krbcard").toBool());
    EXPECT_TRUE(k.value("commercuse").toBool());
    EXPECT_EQ(k.value("compet").toInt(), 3);
    // The end dates are those of the inscriptions booked here, not the club's.
    ASSERT_EQ(bookings_.size(), 2u);
    EXPECT_EQ(bookings_[0].member, number);
    EXPECT_EQ(bookings_[0].type, kFedType);
    // The federation inscription starts on the membership's start, and the insurance on its own
    // InsurStart, a month later in this set.
    EXPECT_EQ(bookings_[0].start, QDate(2024, 3, 1));
    EXPECT_EQ(bookings_[1].type, kInsurType);
    EXPECT_EQ(bookings_[1].start, QDate(2024, 4, 1));
    // One year less a day from 1 March 2024. The 2030 date that the club sent has been replaced.
    EXPECT_EQ(date(k.value("enddate")), QDate(2025, 2, 28));
    EXPECT_EQ(date(k.value("insurstart")), QDate(2024, 4, 1));
    EXPECT_EQ(date(k.value("insurend")), QDate(2025, 3, 31));

    // The answer is the club's record waiting at -1.
    ASSERT_EQ(r.answer.rows.size(), 1u);
    EXPECT_EQ(r.answer.value(0, "PersNoKRB").toInt(), number);
    EXPECT_EQ(r.answer.value(0, "FedNo").toInt(), 777);
    EXPECT_EQ(r.answer.value(0, "OrigNo").toInt(), 5);
}

TEST_P(FederationMembersTest, FederationNumberAndStartDateRules) {
    // Each case gives the number and start date as a club might send them, and what should be
    // stored.
    struct Case {
        QVariant fedNo;
        QVariant start;
        int expectedFedNo;  // 0: the next of the series
        QDate expectedStart;
    };
    const std::vector<Case> cases{
        {QVariant(), "1999-12-31", 0, today_},           // before 2000: today
        {0, QVariant(), 0, today_},                       // no start: today
        {"", "garbage", 0, today_},                       // no date: today
        {900, "2000-01-01", 900, QDate(2000, 1, 1)},      // the first valid day stays
        {"901", QDate(2025, 6, 1), 901, QDate(2025, 6, 1)},
    };
    std::vector<QVariantList> rows;
    // The club numbers run from 20 up, so case i is found again as member 20 + i.
    for (size_t i = 0; i < cases.size(); ++i)
        rows.push_back({int(20 + i), kClub, "N", "L" + QString::number(i), cases[i].fedNo, cases[i].start});
    ASSERT_TRUE(ImportFederationMemberList(*data_, head(), set({"Number", "ClubID", "Name", "Lastname", "FedNo", "StartDate"}, rows), today_).applied);

    std::set<int> drawn;
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        const int number = memberByClubNumber(int(20 + i)).value("number").toInt();
        const QVariantMap k = record(number);
        const int fedNo = k.value("fedno").toInt();
        // A number that was given has to be kept. The drawn ones are gathered in a set, because
        // the test doesn't fix which row gets which.
        if (cases[i].expectedFedNo) EXPECT_EQ(fedNo, cases[i].expectedFedNo);
        else drawn.insert(fedNo);
        EXPECT_EQ(date(k.value("startdate")), cases[i].expectedStart);
        EXPECT_EQ(memberByClubNumber(int(20 + i)).value("idmethod").toInt(), fedNo);
        // The inscription starts with the federation membership; no insurance asked.
        EXPECT_EQ(bookings_[i].start, cases[i].expectedStart);
    }
    // The set has no insurance column, so there is one booking per row, and bookings_[i] above
    // belongs to row i.
    EXPECT_EQ(bookings_.size(), cases.size());
    // Three rows had no usable number: empty, 0 and an empty text. With the counter at 5000 they
    // take 5001 to 5003; the given 900 and 901 use up none of the series.
    EXPECT_EQ(drawn, (std::set<int>{5001, 5002, 5003}));
}

// A number a club sends that another record holds, and a number of the series that a record
// already holds (given earlier by hand or by a sheet), are never given a second time.
TEST_P(FederationMembersTest, ANumberHeldByAnotherRecordIsNeverGivenTwice) {
    addMember(1, 77, kClub, 2);  // holds 101
    addMember(2, 78, kClub, 2);
    execSql(d(), "UPDATE KRB SET FedNo = 5001 WHERE PersNoKRB = 2");  // the series' next number
    // The first row asks for 101, which member 1 holds, so it has to draw. The series offers 5001,
    // which member 2 holds, and goes on to 5002. The second row gives no number and gets 5003.
    const std::vector<QVariantList> rows{{30, kClub, "N", "A", 101}, {31, kClub, "N", "B", QVariant()}};
    ASSERT_TRUE(ImportFederationMemberList(*data_, head(), set({"Number", "ClubID", "Name", "Lastname", "FedNo"}, rows), today_).applied);
    EXPECT_EQ(record(memberByClubNumber(30).value("number").toInt()).value("fedno").toInt(), 5002);
    EXPECT_EQ(record(memberByClubNumber(31).value("number").toInt()).value("fedno").toInt(), 5003);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE FedNo = 101"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE FedNo = 5001"), 1);
}

TEST_P(FederationMembersTest, AKnownMemberStaysAsHeIsAndHisRecordIsAnsweredAgain) {
    addMember(40, 7, kClub, 2);             // known, answered before: back to -1
    addMember(41, 8, kClub, std::nullopt);  // known without a record: ignored
    addMember(42, 9, kClub, -1);            // left over from an earlier set: answered too
    addMember(43, 9, 13, -1);               // the other club's: not in this answer
    addMember(44, 10, kClub, 3);            // registered at the central station: never sent
    const int before = count("SELECT COUNT(*) FROM Members");

    // The rows carry club numbers 7 and 8, which match members 40 and 41. Their new names, numbers
    // and reductions are there to show that nothing of them is taken over.
    const FederationSetData s = set({"Number", "ClubID", "Name", "Lastname", "FedNo", "Reduction"},
                                    {{7, kClub, "Changed", "Changed", 1, 50.0}, {8, kClub, "Changed", "Changed", 2, 50.0}});
    const FederationMemberListResult r = ImportFederationMemberList(*data_, head(), s, today_);
    ASSERT_TRUE(r.applied);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), before);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Lastname = 'Known' AND Reduction IS NULL"), before);
    // No new inscription is booked for someone who is already known.
    EXPECT_TRUE(bookings_.empty());
    EXPECT_EQ(record(40).value("uplstatus").toInt(), -1);
    // Still his own 140, and not the 1 that the set carried.
    EXPECT_EQ(record(40).value("fedno").toInt(), 140);
    EXPECT_TRUE(record(41).isEmpty());
    std::set<int> answered;
    for (int i = 0; i < int(r.answer.rows.size()); ++i) answered.insert(r.answer.value(i, "PersNoKRB").toInt());
    // Member 40 was put back to -1 by this set and 42 was still waiting from before. 43 belongs to
    // the other club, 44 stands at 3, and 41 has no record.
    EXPECT_EQ(answered, (std::set<int>{40, 42}));
}

TEST_P(FederationMembersTest, ASetOfTheWrongClubIsNotApplied) {
    const QStringList columns{"Number", "ClubID", "Name", "Lastname"};
    struct Case {
        const char* what;
        int headerClub;
        int dataClub;
    };
    // The head's club and the rows' club have to lead to the same company. In the third case both
    // exist, but company 12 has federation number 4711 and the head says 4712.
    for (const Case& c : {Case{"club 0", 0, kClub}, Case{"no such company", kKrbNo, 99},
                          Case{"the company's KRBNo is another", 4712, kClub}, Case{"data club 0", kKrbNo, 0}}) {
        SCOPED_TRACE(c.what);
        const FederationMemberListResult r =
            ImportFederationMemberList(*data_, head(c.headerClub), set(columns, {{5, c.dataClub, "A", "B"}}), today_);
        EXPECT_FALSE(r.applied);
        EXPECT_TRUE(r.answer.rows.empty());
        EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 0);
        EXPECT_EQ(count("SELECT COUNT(*) FROM KRB"), 0);
    }
    // A set without rows has no club to compare with the head, and isn't applied either.
    EXPECT_FALSE(ImportFederationMemberList(*data_, head(), set(columns, {}), today_).applied);
    // A row of another club in a set of this one is passed over; the club's own row is taken.
    const FederationMemberListResult mixed =
        ImportFederationMemberList(*data_, head(), set(columns, {{5, kClub, "A", "Own"}, {6, 13, "B", "Other"}}), today_);
    EXPECT_TRUE(mixed.applied);
    // The mixed set counts as applied, yet just one of its two rows is stored. A foreign row
    // doesn't refuse the set.
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members WHERE Lastname = 'Own' AND ClubID = ?", {kClub}), 1);
}

TEST_P(FederationMembersTest, ARefusedBookingLeavesTheMemberWithoutItsDates) {
    // Both inscription types are refused, so neither period gets an end date.
    refused_ = {kFedType, kInsurType};
    const FederationSetData s = set({"Number", "ClubID", "Name", "Lastname", "FedNo", "StartDate", "EndDate", "Insurance", "InsurEnd"},
                                    {{5, kClub, "A", "B", 600, "2024-03-01", "2031-01-01", true, "2031-01-01"}});
    ASSERT_TRUE(ImportFederationMemberList(*data_, head(), s, today_).applied);
    const int number = memberByClubNumber(5).value("number").toInt();
    const QVariantMap k = record(number);
    EXPECT_EQ(k.value("fedno").toInt(), 600);
    // Insurance is still tried after the federation booking was refused.
    EXPECT_EQ(bookings_.size(), 2u);
    // Empty, and not the 2031 dates from the set: an end date comes from a booking here or not at
    // all.
    EXPECT_TRUE(k.value("enddate").isNull());
    EXPECT_TRUE(k.value("insurend").isNull());
    // The record still waits to be answered, so the club gets the number even without the dates.
    EXPECT_EQ(k.value("uplstatus").toInt(), -1);
}

TEST_P(FederationMembersTest, ARowFailingMidwayLeavesNothingOfTheSet) {
    const int counter = count("SELECT SmaxNo FROM IDS");
    // The second name contains a zero character, which makes storing it fail. By then the first
    // row has been written, and the third hasn't been reached.
    const FederationSetData s = set({"Number", "ClubID", "Name", "Lastname"},
                                    {{5, kClub, "A", "Good"}, {6, kClub, "B", QStringLiteral("Bad\u0000name")}, {7, kClub, "C", "Late"}});
    {
        // It is not committed, so leaving the block rolls it back. The checks below stand outside
        // the block because they need the state after that.
        Transaction tx(d());  // the exchange's transaction of the set
        EXPECT_THROW(ImportFederationMemberList(*data_, head(), s, today_), DbError);
    }
    EXPECT_EQ(count("SELECT COUNT(*) FROM Members"), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB"), 0);
    // The number drawn for the first row is given back too, so a failed set leaves no gap in the
    // series.
    EXPECT_EQ(count("SELECT SmaxNo FROM IDS"), counter);
}

TEST_P(FederationMembersTest, TheAnswerGivesTheClubsMembersTheirFederationData) {
    ws().CentralLevel = false;
    // At the club, ClubGroupNr holds its federation number and ClubID its company Number at the
    // central station. An answer is compared with these.
    execSql(d(), "INSERT INTO Registration (ID, Name, ClubGroupNr, ClubID) VALUES (1, 'Club', ?, ?)", {kKrbNo, kClub});
    execSql(d(), "INSERT INTO Members (Number, Lastname, ClubID) VALUES (1, 'Own', ?), (2, 'Other club', 99), (3, 'No record', ?)",
            {kClub, kClub});
    // Compet is 4 here and 9 in the answer, so a field that isn't meant to be taken over would
    // show.
    execSql(d(), "INSERT INTO KRB (PersNoKRB, UplStatus, Valid, Compet) VALUES (1, 2, false, 4), (2, 2, false, 4)");
    const QStringList columns{"PersNoKRB", "FedNo", "StartDate", "EndDate", "InsurStart", "InsurEnd", "Valid", "ClubID", "OrigNo", "Compet"};
    auto row = [&](int orig) {
        // With orig 1 this gives central number 901 and federation number 7001. The club finds its
        // member by OrigNo; PersNoKRB is a number of the central station.
        return QVariantList{900 + orig, 7000 + orig, "2026-01-01", "2026-12-31", "2026-02-01", "2027-01-31", true, kClub, orig, 9};
    };
    // Four rows: the club's own member, one whose club is another, one without a federation
    // record, and 44, who doesn't exist here. Just the first is filled in.
    const FederationSetData answer = set(columns, {row(1), row(2), row(3), row(44)});

    EXPECT_FALSE(ImportFederationMemberAnswer(*data_, head(0), answer));
    EXPECT_FALSE(ImportFederationMemberAnswer(*data_, head(4712), answer));  // another club's answer
    // Neither refused answer has written anything, so the next import starts from an empty number.
    EXPECT_TRUE(record(1).value("fedno").isNull());

    ASSERT_TRUE(ImportFederationMemberAnswer(*data_, head(), answer));
    const QVariantMap own = record(1);
    EXPECT_EQ(own.value("fedno").toInt(), 7001);
    EXPECT_EQ(date(own.value("startdate")), QDate(2026, 1, 1));
    EXPECT_EQ(date(own.value("enddate")), QDate(2026, 12, 31));
    EXPECT_EQ(date(own.value("insurstart")), QDate(2026, 2, 1));
    EXPECT_EQ(date(own.value("insurend")), QDate(2027, 1, 31));
    EXPECT_TRUE(own.value("valid").toBool());
    EXPECT_EQ(own.value("compet").toInt(), 4);     // only the answered fields
    EXPECT_EQ(own.value("uplstatus").toInt(), 2);
    EXPECT_TRUE(record(2).value("fedno").isNull());  // his club is another
    EXPECT_TRUE(record(3).isEmpty());                 // no record: none made
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB"), 2);
}

TEST_P(FederationMembersTest, TheClubUploadsItsWaitingMembersOnce) {
    ws().CentralLevel = false;
    execSql(d(), "INSERT INTO Members (Number, Lastname, Name, ClubID, Reduction, Password) VALUES "
                 "(1, 'Waits', 'A', ?, 10, 'hash'), (2, 'Sent', 'B', ?, 0, NULL), (3, 'Waits too', 'C', ?, 0, NULL)",
            {kClub, kClub, kClub});
    // Status 1 is waiting and 2 is already sent, so members 1 and 3 have to go up.
    execSql(d(), "INSERT INTO KRB (PersNoKRB, UplStatus, StartDate, Valid) VALUES (1, 1, ?, false), (2, 2, ?, false), (3, 1, ?, false)",
            {today_, today_, today_});

    const FederationSetData rows = FederationMembersToUpload(*data_);
    ASSERT_EQ(rows.rows.size(), 2u);
    EXPECT_EQ(rows.value(0, "Number").toInt(), 1);
    EXPECT_EQ(rows.value(1, "Number").toInt(), 3);
    EXPECT_EQ(rows.value(0, "ClubID").toInt(), kClub);
    EXPECT_EQ(rows.value(0, "Lastname").toString(), "Waits");
    EXPECT_EQ(rows.value(0, "StartDate").toDate(), today_);
    // Only what the central station takes leaves the club.
    for (const char* never : {"Password", "Reduction", "Amount", "Memo"}) EXPECT_FALSE(rows.columns.contains(never, Qt::CaseInsensitive)) << never;
    // Members and KRB both have a ClubID. The set may carry it once, or a lookup by name would be
    // ambiguous.
    EXPECT_EQ(rows.columns.filter("ClubID", Qt::CaseInsensitive).size(), 1);

    // The first function asks whether to send and the second writes the set. A no to the question
    // stops before anything is written or marked.
    int asked = 0;
    EXPECT_FALSE(UploadFederationMembers(*data_, [&] { ++asked; return false; }, [](const FederationSetData&) { return true; }));
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE UplStatus = 1"), 2);
    // A set that could not be written leaves them waiting.
    EXPECT_FALSE(UploadFederationMembers(*data_, [] { return true; }, [](const FederationSetData&) { return false; }));
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE UplStatus = 1"), 2);
    size_t written = 0;
    EXPECT_TRUE(UploadFederationMembers(*data_, [] { return true; }, [&](const FederationSetData& s) { written = s.rows.size(); return true; }));
    EXPECT_EQ(written, 2u);
    // The two sent now and the one sent before. The marks change after the set was written, so a
    // failed write can be tried again.
    EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE UplStatus = 2"), 3);
    // Nothing waits: no question.
    EXPECT_FALSE(UploadFederationMembers(*data_, [&] { ++asked; return true; }, [](const FederationSetData&) { return true; }));
    // The count stays at 1, because the last call found nothing to send and didn't ask.
    EXPECT_EQ(asked, 1);
}

TEST_P(FederationMembersTest, AClubsMembersGoToTheCentralStationAndTheirNumbersComeBack) {
    // The club's own database beside the central station's.
    TestDatabase clubDb(GetParam());
    std::unique_ptr<TData> club = clubDb.openData();
    const QSqlDatabase c = club->database();
    // The same club seen from its own side: the numbers here have to match the company at the
    // central station, or both imports would be turned down.
    execSql(c, "INSERT INTO Registration (ID, Name, ClubGroupNr, ClubID) VALUES (1, 'Club', ?, ?)", {kKrbNo, kClub});
    execSql(c, "INSERT INTO Members (Number, Lastname, Name, ClubID, BirthDate) VALUES (31, 'Berg', 'Bo', ?, '1990-05-06'), "
               "(32, 'Stays', 'Home', ?, NULL)", {kClub, kClub});
    // Member 32 has status 0, so he wasn't put forward and should stay at home.
    execSql(c, "INSERT INTO KRB (PersNoKRB, UplStatus, StartDate, Valid, Insurance) VALUES (31, 1, '2026-03-01', false, false), "
               "(32, 0, NULL, false, false)");

    FederationSetData sent;
    // Instead of writing a file, the function keeps the set in `sent`, which goes straight into
    // the import below.
    ASSERT_TRUE(UploadFederationMembers(*club, [] { return true; }, [&](const FederationSetData& s) { sent = s; return true; }));
    EXPECT_EQ(scalar(c, "SELECT UplStatus FROM KRB WHERE PersNoKRB = 31").toInt(), 2);

    FederationMemberListResult central;
    {
        // The import and the marking belong to one transaction. Without the commit both would be
        // undone, and the checks below would find no member.
        Transaction tx(d());
        central = ImportFederationMemberList(*data_, head(), sent, today_);
        ASSERT_TRUE(central.applied);
        MarkFederationRecordsSent(*data_, central.answer);  // the answer written
        tx.commit();
    }
    const QVariantMap m = memberByClubNumber(31);
    EXPECT_EQ(m.value("lastname").toString(), "Berg");
    EXPECT_EQ(date(m.value("birthdate")), QDate(1990, 5, 6));
    // The imported record stood at -1; marking the answer as sent has moved it to 2.
    EXPECT_EQ(record(m.value("number").toInt()).value("uplstatus").toInt(), 2);
    ASSERT_EQ(central.answer.rows.size(), 1u);

    // The answer carries 31 in OrigNo, which leads back to the club's own member, whatever number
    // he got at the central station.
    ASSERT_TRUE(ImportFederationMemberAnswer(*club, head(), central.answer));
    EXPECT_EQ(scalar(c, "SELECT FedNo FROM KRB WHERE PersNoKRB = 31").toInt(), 5001);
    // The year booked at the central station from 1 March 2026, now in the club's own record.
    EXPECT_EQ(date(scalar(c, "SELECT EndDate FROM KRB WHERE PersNoKRB = 31")), QDate(2027, 2, 28));
    EXPECT_TRUE(scalar(c, "SELECT Valid FROM KRB WHERE PersNoKRB = 31").toBool());
    EXPECT_TRUE(scalar(c, "SELECT FedNo FROM KRB WHERE PersNoKRB = 32").isNull());
}

TEST_P(FederationMembersTest, TheCentralStationRegistersAMemberDirectly) {
    // Three starting points: 50 has no federation record, 51 has one with a number and insurance,
    // and 52 has insurance but no number and no club.
    execSql(d(), "INSERT INTO Members (Number, Lastname, ClubNumber, ClubID, IDMethod) VALUES (50, 'New', 8, ?, 1), "
                 "(51, 'Numbered', 9, ?, 2), (52, 'Refused', 0, 0, 3)", {kClub, kClub});
    execSql(d(), "INSERT INTO KRB (PersNoKRB, FedNo, Insurance, KRBCard, UplStatus) VALUES (51, 4242, true, true, 1), (52, NULL, true, false, 0)");

    QString error;
    ASSERT_TRUE(AddMemberToFederation(*data_, 50, today_, &error));
    QVariantMap k = record(50);
    EXPECT_EQ(k.value("fedno").toInt(), 5001);
    EXPECT_TRUE(k.value("valid").toBool());
    // 3 marks a member registered at the central station itself. Such a record isn't gathered into
    // an answer to a club.
    EXPECT_EQ(k.value("uplstatus").toInt(), 3);
    EXPECT_EQ(k.value("origno").toInt(), 8);
    EXPECT_EQ(k.value("clubid").toInt(), kClub);
    EXPECT_FALSE(k.value("krbcard").toBool());
    EXPECT_EQ(date(k.value("startdate")), today_);
    EXPECT_EQ(date(k.value("enddate")), today_.addYears(1).addDays(-1));
    EXPECT_TRUE(k.value("insurend").isNull());  // no insurance taken
    // At the central station the identification number follows the federation number, so the 1 is
    // replaced.
    EXPECT_EQ(scalar(d(), "SELECT IDMethod FROM Members WHERE Number = 50").toInt(), 5001);

    // A number he has stays; his insurance is booked too.
    ASSERT_TRUE(AddMemberToFederation(*data_, 51, today_, &error));
    k = record(51);
    EXPECT_EQ(k.value("fedno").toInt(), 4242);
    // The card mark was true before and is cleared by the registration, while the number 4242 is
    // kept.
    EXPECT_FALSE(k.value("krbcard").toBool());
    EXPECT_EQ(date(k.value("insurstart")), today_);
    EXPECT_EQ(date(k.value("insurend")), today_.addYears(1).addDays(-1));
    EXPECT_EQ(bookings_.back().type, kInsurType);

    // A refused booking keeps the registration without that period's dates, the reason told.
    refused_ = {kFedType};
    error.clear();
    // The result is true although a booking was refused: the registration stands, and the reason
    // is handed over through `error` all the same. A caller has to look at both.
    ASSERT_TRUE(AddMemberToFederation(*data_, 52, today_, &error));
    EXPECT_EQ(error, GetMessageText(300));
    k = record(52);
    EXPECT_EQ(k.value("uplstatus").toInt(), 3);
    // With the booking refused even the start date stays empty, but the insurance, a separate
    // booking, does get its dates.
    EXPECT_TRUE(k.value("startdate").isNull());
    EXPECT_TRUE(k.value("enddate").isNull());
    EXPECT_EQ(date(k.value("insurend")), today_.addYears(1).addDays(-1));

    // Away from the central station the identification number stays.
    ws().CentralLevel = false;
    execSql(d(), "INSERT INTO Members (Number, Lastname, IDMethod) VALUES (53, 'Club', 77)");
    ASSERT_TRUE(AddMemberToFederation(*data_, 53, today_, &error));
    // He is registered and keeps 77, because the number is just replaced at the central station.
    EXPECT_EQ(scalar(d(), "SELECT IDMethod FROM Members WHERE Number = 53").toInt(), 77);

    // There is no member 99, so this is a real failure: the result is false and the reason says
    // why.
    EXPECT_FALSE(AddMemberToFederation(*data_, 99, today_, &error));
    EXPECT_EQ(error, GetMessageText(531));
    // The member page's button reaches it through its hook.
    ASSERT_TRUE(bool(data_->hooks().get<MembersHooks>().addMemberToFederation));
    // The same unknown member refused through the hook shows that the hook leads to this
    // registration. It takes no date from the caller.
    EXPECT_FALSE(data_->hooks().get<MembersHooks>().addMemberToFederation(*data_, 99, &error));
}

TEST_P(FederationMembersTest, TwoDesksRegisteringOneMemberMakeOneRecordAndDrawOneNumber) {
    if (GetParam() != Engine::PostgreSQL) GTEST_SKIP() << "writers run at once on PostgreSQL";
    execSql(d(), "INSERT INTO Members (Number, Lastname, ClubID) VALUES (60, 'Twice', ?)", {kClub});
    QString failures[2];
    // Whether the desks really overlap is up to chance, so several rounds are run. Each one starts
    // without a record and with the counter back at 5000.
    for (int round = 0; round < 5; ++round) {
        execSql(d(), "DELETE FROM KRB");
        execSql(d(), "UPDATE IDS SET SmaxNo = 5000");
        runOnDesks(db(), 2, failures, [&](TData& desk, int i) {
            installBooking(desk.hooks(), false);
            QString error;
            // Each desk writes to its own place, so the array needs no lock. Both registrations
            // have to succeed, including that of the desk that comes second.
            if (!AddMemberToFederation(desk, 60, today_, &error)) failures[i] = error;
        });
        for (const QString& f : failures) ASSERT_TRUE(f.isEmpty()) << f.toStdString();
        EXPECT_EQ(count("SELECT COUNT(*) FROM KRB WHERE PersNoKRB = 60"), 1);
        EXPECT_EQ(count("SELECT FedNo FROM KRB WHERE PersNoKRB = 60"), 5001);
        // A counter at 5002 would mean that the second desk drew a number and dropped it. It has
        // to find the first desk's record and draw none.
        EXPECT_EQ(count("SELECT SmaxNo FROM IDS"), 5001);
    }
}

VELDESK_INSTANTIATE_ENGINES(FederationMembersTest);
