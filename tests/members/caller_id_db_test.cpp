// The caller window's data on both engines: who the phone book knows under a caller's number
// (members and day visitors, exact digits only), the member's inscriptions beside him, and the
// missed calls kept until answered or deleted.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/texts/captions.h"
#include "members/caller_id.h"
#include "tests/support/query_plans.h"
#include "tests/support/test_db.h"

#include <QRegularExpression>

using namespace vd;
using namespace vd::test;

namespace {

class CallerIdTest : public DataTest {
protected:
    void addMember(int number, const char* name, const char* lastName) {
        insertRow(*data_, "Members", {{"Number", number}, {"Name", name}, {"Lastname", lastName}});
    }
    void addPhone(int client, const char* phone, bool isMember) {
        execSql(d(), "INSERT INTO Phones (ClientID, Phone, IsMember) VALUES (?, ?, ?)", {client, phone, isMember});
    }
    static QStringList shown(const std::vector<CallerMatch>& found) {
        QStringList out;
        for (const CallerMatch& c : found)
            out << QStringLiteral("%1%2:%3:%4").arg(c.isMember ? "m" : "v").arg(c.clientId).arg(c.name, c.status);
        return out;
    }
};

TEST_P(CallerIdTest, TheCallersNumberFindsEveryoneWithExactlyItsDigits) {
    addMember(10, "Ann", "Peeters");
    addMember(11, "Bob", "Peeters");
    addMember(12, "Carl", "Trunk");
    const int vera = insertRow(*data_, "DayVisitors", {{"Name", "Vera"}, {"LastName", "Visser"}, {"PhoneShort", "32091234567"}}).toInt();
    addPhone(11, "32091234567", true);
    addPhone(10, "32091234567", true);
    addPhone(12, "091234567", true);     // the same line with its trunk 0: another number
    addPhone(vera, "32091234567", false);
    addPhone(77, "32091234567", true);   // a member deleted since the book was made
    addPhone(vera + 50, "32091234567", false);  // a day visitor deleted since
    const QString member = GetCaption(1408), visitor = GetCaption(443);
    ASSERT_FALSE(member.isEmpty());
    ASSERT_FALSE(visitor.isEmpty());

    const std::vector<CallerMatch> found = FindCallers(*data_, "+32 (0)9.123.45.67");
    EXPECT_EQ(shown(found), (QStringList{"m10:Ann  Peeters:" + member, "m11:Bob  Peeters:" + member, "m77::" + member,
                                         QStringLiteral("v%1:Vera Visser:").arg(vera) + visitor,
                                         QStringLiteral("v%1::").arg(vera + 50) + visitor}));
    // The day visitor as a booking takes him; the deleted one is not known.
    ASSERT_EQ(found.size(), 5u);
    EXPECT_TRUE(found[3].visitorKnown);
    EXPECT_EQ(found[3].visitorName, "Visser Vera");
    EXPECT_EQ(found[3].visitorPhone, "32091234567");
    EXPECT_FALSE(found[4].visitorKnown);
    EXPECT_FALSE(found[0].visitorKnown);

    struct Case {
        const char* typed;
        QStringList expected;
    } cases[] = {
        {"09/123 45 67", {"m12:Carl  Trunk:" + member}},
        {"3209123456", {}},      // a digit short: no match by a part of the number
        {"320912345678", {}},
        {"", {}},
        {"anonymous", {}},
    };
    for (const Case& c : cases) EXPECT_EQ(shown(FindCallers(*data_, c.typed)), c.expected) << c.typed;
}

TEST_P(CallerIdTest, AMembersInscriptionsComeByStartWithTheirTypeAndCounts) {
    const int gold = insertRow(*data_, "InscrTypes", {{"Name", "Gold"}}).toInt();
    const int ten = insertRow(*data_, "InscrTypes", {{"Name", "Ten visits"}}).toInt();
    insertRow(*data_, "Inscriptions", {{"ClientID", 10}, {"SubscrID", gold}, {"StartDate", QDate(2026, 6, 1)},
                                       {"EndDate", QDate(2027, 5, 31)}, {"VisitsDone", 40}, {"Status", 1}});
    insertRow(*data_, "Inscriptions", {{"ClientID", 10}, {"SubscrID", ten}, {"StartDate", QDate(2025, 1, 1)},
                                       {"EndDate", QDate(2025, 12, 31)}, {"MaxVisits", 10}, {"VisitsDone", 10}, {"Status", 2}});
    insertRow(*data_, "Inscriptions", {{"ClientID", 11}, {"SubscrID", gold}, {"StartDate", QDate(2026, 1, 1)}});
    const std::vector<CallerInscription> rows = CallerInscriptions(*data_, 10);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].typeName, "Ten visits");
    EXPECT_EQ(rows[0].start, QDate(2025, 1, 1));
    EXPECT_EQ(rows[0].end, QDate(2025, 12, 31));
    EXPECT_EQ(rows[0].maxVisits, 10);
    EXPECT_EQ(rows[0].visitsDone, 10);
    EXPECT_EQ(rows[0].status, 2);
    EXPECT_EQ(rows[1].typeName, "Gold");
    EXPECT_FALSE(rows[1].maxVisits.has_value());  // unlimited
    EXPECT_EQ(rows[1].visitsDone, 40);
    EXPECT_TRUE(CallerInscriptions(*data_, 12).empty());
    EXPECT_TRUE(CallerInscriptions(*data_, 0).empty());
}

TEST_P(CallerIdTest, MissedCallsStayUntilAnsweredOrDeleted) {
    const QDateTime first(QDate(2027, 1, 1), QTime(9, 15, 30));
    const QDateTime second(QDate(2027, 1, 1), QTime(9, 20, 0));
    const int a = AddMissedCall(*data_, "+32 (0)9.123.45.67", first);
    const int b = AddMissedCall(*data_, "0470 11 22 33", second);
    ASSERT_GT(a, 0);
    ASSERT_GT(b, a);
    std::vector<MissedCall> calls = MissedCalls(*data_);
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].id, a);
    EXPECT_EQ(calls[0].phone, "+32 (0)9.123.45.67");  // kept as received
    EXPECT_EQ(calls[0].stamp, first);
    EXPECT_EQ(calls[1].phone, "0470 11 22 33");

    EXPECT_TRUE(DeleteMissedCall(*data_, a));   // answered
    EXPECT_FALSE(DeleteMissedCall(*data_, a));  // already gone
    EXPECT_FALSE(DeleteMissedCall(*data_, 0));
    calls = MissedCalls(*data_);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].id, b);

    AddMissedCall(*data_, "1", second);
    EXPECT_EQ(DeleteAllMissedCalls(*data_), 2);
    EXPECT_TRUE(MissedCalls(*data_).empty());
    EXPECT_EQ(DeleteAllMissedCalls(*data_), 0);
}

// A call comes in while the desk works: its look-up reads only the rows of that number, however
// many members, visitors and inscriptions the club has.
class CallerIdPlanTest : public SqlitePlanTest {
protected:
    std::vector<const char*> fills() const override {
        return {
            "INSERT INTO Members (Number, Name, Lastname) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 2000) "
            "SELECT x, 'N' || x, 'L' || (x % 70) FROM n",
            "INSERT INTO DayVisitors (Name, LastName, PhoneShort) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
            "WHERE x < 2000) SELECT 'V' || x, 'W', '0470' || x FROM n",
            "INSERT INTO Phones (ClientID, Phone, IsMember) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n WHERE x < 4000) "
            "SELECT (x - 1) % 2000 + 1, CASE WHEN x <= 2000 THEN '3209' || x ELSE '0470' || (x - 2000) END, x <= 2000 FROM n",
            "INSERT INTO Inscriptions (ClientID, SubscrID, StartDate) WITH RECURSIVE n(x) AS (SELECT 1 UNION ALL SELECT x + 1 FROM n "
            "WHERE x < 6000) SELECT (x - 1) % 2000 + 1, 1, date('2020-01-01', (x % 900) || ' days') FROM n",
        };
    }
    bool keep(const QString& sql) const override {
        return sql.contains(QRegularExpression(QStringLiteral("\\b(Phones|Inscriptions)\\b"), QRegularExpression::CaseInsensitiveOption));
    }
};

TEST_P(CallerIdPlanTest, ALookUpReadsOnlyTheRowsOfItsNumber) {
    ASSERT_EQ(FindCallers(*data_, "+32 (0)9 17").size(), 1u);
    ASSERT_EQ(FindCallers(*data_, "0470 17").size(), 1u);
    EXPECT_EQ(CallerInscriptions(*data_, 17).size(), 3u);
    EXPECT_EQ(seen_->fullScans(d(), QStringLiteral("Phones|p|Members|m|DayVisitors|v|Inscriptions|i|InscrTypes|t")), QStringList());
}

VELDESK_INSTANTIATE_ENGINES(CallerIdTest);
VELDESK_INSTANTIATE_ENGINES(CallerIdPlanTest);

}  // namespace
