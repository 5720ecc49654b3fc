// What the member page shows that is computed: the name fields, the salutation, the
// additional-field lists, and the inputs of the inscription state label.
#include "core/texts/captions.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "memberships/entitlement.h"
#include "members/add_field_lists.h"
#include "ledger/sales_documents.h"
#include "members/member_fields.h"
#include "memberships/inscription_validity.h"
#include "tests/support/test_db.h"

using namespace vd;
using namespace vd::test;

namespace {

class MemberShownFieldsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        today_ = QDate::currentDate();
    }
    void TearDown() override {
        DataTest::TearDown();
    }
    int inscription(int client, const QDate& start, const QDate& end, const QVariant& maxVisits, int done, int status = 1,
                    int bonus = 0, int type = 1) {
        execSql(d(), "INSERT INTO Inscriptions (ClientID, SubscrID, Type, StartDate, EndDate, MaxVisits, VisitsDone, Status, BonusDays) "
                     "VALUES (?, 0, ?, ?, ?, ?, ?, ?, ?)",
                {client, type, start, end, maxVisits, done, status, bonus});
        return scalar(d(), "SELECT MAX(ID) FROM Inscriptions").toInt();
    }
    QDate today_;
};

}  // namespace

TEST_P(MemberShownFieldsTest, NameFieldsAndSalutation) {
    EXPECT_EQ(MemberFullNameField("Ann", "", "Peeters"), QStringLiteral("Ann  Peeters"));  // two blanks
    EXPECT_EQ(MemberFullNameField("Jan", "de", "Vries"), QStringLiteral("Jan de Vries"));
    EXPECT_EQ(MemberLNameNameField("Peeters", "Ann"), QStringLiteral("Peeters Ann"));

    const QDate today(2026, 6, 1);
    EXPECT_EQ(MemberTitleField(1, QDate(1990, 1, 1), today), GetCaption(1007));
    EXPECT_EQ(MemberTitleField(0, QDate(1990, 1, 1), today), GetCaption(1006));
    ws().JuniorsAge = 16;
    ws().GirlsTitle = "Miss";
    ws().BoysTitle = "Master";
    EXPECT_EQ(MemberTitleField(1, QDate(2010, 6, 1), today), QStringLiteral("Miss"));   // 16 today
    EXPECT_EQ(MemberTitleField(0, QDate(2010, 6, 1), today), QStringLiteral("Master"));
    EXPECT_EQ(MemberTitleField(1, QDate(2009, 6, 1), today), GetCaption(1007));         // 17
}

TEST_P(MemberShownFieldsTest, AdditionalFieldLists) {
    execSql(d(), "INSERT INTO AddFieldsNames (ID, Name) VALUES (7, 'A'), (3, 'B')");
    const AddFieldNameList list = LoadAddFieldNames(*data_);
    EXPECT_EQ(list.count(), 2);
    EXPECT_EQ(list.names.at(0), QString());
    EXPECT_EQ(list.names.at(IndexOfAddFieldName(list, 3)), QStringLiteral("B"));
    EXPECT_EQ(IndexOfAddFieldName(list, 99), 0);   // a deleted name: the empty item
    EXPECT_EQ(AddFieldIdAt(list, 0), 0);           // the empty item saves 0
    EXPECT_EQ(AddFieldIdAt(list, IndexOfAddFieldName(list, 7)), 7);

    for (int i = 0; i < 6; ++i) EXPECT_TRUE(CountMultiClubInit()) << i;
    EXPECT_FALSE(CountMultiClubInit());
    EXPECT_FALSE(CountMultiClubInit());
}

TEST_P(MemberShownFieldsTest, InscriptionStateOfTheMember) {
    EXPECT_FALSE(IsClientEntitledToday(*data_, 0, true));
    execSql(d(), "INSERT INTO Members (Number, ClubID) VALUES (5, 0), (6, 2)");
    EXPECT_FALSE(IsClientEntitledToday(*data_, 5, true));
    // Ended yesterday with three bonus days: still valid.
    const int a = inscription(5, today_.addDays(-30), today_.addDays(-1), QVariant(), 0, 1, 3);
    EXPECT_TRUE(IsClientEntitledToday(*data_, 5, true));
    EXPECT_EQ(HasValidInscription(*data_, 5), a);
    // An active stop period takes the strict entitlement away.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin) VALUES (5, ?, ?, false)",
            {today_.addDays(-2), today_.addDays(2)});
    EXPECT_TRUE(HasActiveStopPeriod(*data_, 5));
    EXPECT_FALSE(IsClientEntitledToday(*data_, 5, true));
    EXPECT_TRUE(IsClientEntitledToday(*data_, 5, false));
    // Open until check-in: active once started, whatever its end.
    execSql(d(), "INSERT INTO StopPeriods (ClientNo, DateFrom, DateUntil, OnCheckin) VALUES (6, ?, ?, true)",
            {today_.addDays(-20), today_.addDays(-10)});
    EXPECT_TRUE(HasActiveStopPeriod(*data_, 6));

    // Visits: with 10 allowed, 8 or 9 done is about to run out, 10 is not valid any more.
    const int v = inscription(7, today_.addDays(-5), today_.addDays(30), 10, 8);
    EXPECT_TRUE(IsInscriptionExpiring(*data_, v));
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 7 WHERE ID = ?", {v});
    EXPECT_FALSE(IsInscriptionExpiring(*data_, v));
    execSql(d(), "UPDATE Inscriptions SET VisitsDone = 10 WHERE ID = ?", {v});
    EXPECT_FALSE(IsInscriptionExpiring(*data_, v));
    EXPECT_EQ(HasValidInscription(*data_, 7), std::nullopt);
    // Closed or on hold never counts; kind 4 does not entitle.
    inscription(8, today_.addDays(-5), today_.addDays(30), QVariant(), 0, 2);
    inscription(8, today_.addDays(-5), today_.addDays(30), QVariant(), 0, 3);
    inscription(8, today_.addDays(-5), today_.addDays(30), QVariant(), 0, 1, 0, 4);
    EXPECT_FALSE(IsClientEntitledToday(*data_, 8, true));
    // A member is entitled by an inscription of his company.
    execSql(d(), "INSERT INTO Companies (Number) VALUES (2)");
    inscription(1000002, today_.addDays(-5), today_.addDays(30), QVariant(), 0);
    EXPECT_TRUE(IsClientEntitledToday(*data_, 6, false));
}

VELDESK_INSTANTIATE_ENGINES(MemberShownFieldsTest);
