// The shown fields of the agenda's lists as rules of the stored rows: a case table each.
#include "agenda/agenda_fields.h"
#include "memberships/follow_up_fields.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Stands in for the caption lookup: a number comes back as "#n", so the expectations below pin
// which caption is chosen without loading texts or depending on a language.
QString cap(int n) { return QStringLiteral("#%1").arg(n); }

TEST(AgendaFields, ParticipantKindsNameTheirCaptionAndRow) {
    // Fills each column the table below expects something from, so an empty expectation means the
    // kind ignores that column. Kind 1, for instance, leaves phone2 empty although Phone1 holds
    // 222.
    const QVariantMap person{{"Name", "Ann"}, {"Interjection", "de"}, {"Lastname", "Wit"}, {"Phone", "111"},
                             {"Phone1", "222"}, {"Company", "Acme"}};
    struct Case {
        int partType;
        QString typeStr, name, phone1, phone2;
    } cases[] = {
        {0, "#1408", "Ann de Wit", "111", "222"},
        {1, "#443", "Ann Wit", "111", ""},
        {2, "#860", "Acme", "111", ""},
        {3, "#1868", "Ann Wit", "111", "222"},
        {4, "#372", "Ann", "", ""},
        {5, "", "", "", ""},
        {-1, "", "", "", ""},
    };
    // Only kind 0 puts the Interjection in the name ("Ann de Wit"); kinds 1 and 3 give "Ann Wit".
    // Kinds 5 and -1 yield four empty texts even with a full row.
    for (const Case& c : cases) {
        const ParticipantFields f = ParticipantFieldsOf(c.partType, person, cap);
        EXPECT_EQ(f.partTypeStr, c.typeStr) << c.partType;
        EXPECT_EQ(f.PartName, c.name) << c.partType;
        EXPECT_EQ(f.Phone1, c.phone1) << c.partType;
        EXPECT_EQ(f.Phone2, c.phone2) << c.partType;
    }
    // A participant whose row is gone keeps its kind, nothing else.
    const ParticipantFields gone = ParticipantFieldsOf(0, {}, cap);
    EXPECT_EQ(gone.partTypeStr, "#1408");
    EXPECT_TRUE(gone.PartName.isEmpty() && gone.Phone1.isEmpty());
}

TEST(AgendaFields, RelationShowsTheCompanyCodeAndTheMembersIdentification) {
    // Company and member share Number 17, while ID 4711 and IDMethod 9001 differ from it and from
    // each other, so a wrong row or a wrong column shows up in cliID.
    const QVariantMap company{{"Number", 17}, {"ID", 4711}, {"Company", "Acme"}, {"Phone", "555"}};
    const QVariantMap member{{"Number", 17}, {"IDMethod", 9001}, {"Name", "Bo"}, {"Lastname", "Berg"}, {"Phone", "1"}, {"Phone1", "2"}};
    const QVariantMap item{{"ID", 3}, {"Date", QDate(2024, 3, 15)}, {"StartTime", QTime(10, 0)}};

    // The lookup rows go in by position: company, member, agenda item, user. Sheduled joins the
    // item's Date and StartTime.
    const RelationFields c = RelationFieldsOf({{"CliType", 0}, {"IDComp", 17}, {"InOut", 0}, {"bDone", true}, {"AgendaID", 3}},
                                              {company, {}, item, {{"Number", 2}, {"Name", "Anna"}, {"UserName", "anna1"}}}, cap);
    EXPECT_EQ(c.cliID.toInt(), 4711);  // the code, not the number 17
    EXPECT_EQ(c.TypeStr, "#860");
    EXPECT_EQ(c.cliname, "Acme");
    EXPECT_EQ(c.Phone1, "555");
    EXPECT_EQ(c.Flux, "#915");
    // Built from a QChar because QString reads a narrow literal as UTF-8, where a lone 0xFE byte
    // is invalid.
    EXPECT_EQ(c.DoneStr, QString(QChar(0xFE)));
    EXPECT_EQ(c.Sheduled, QDateTime(QDate(2024, 3, 15), QTime(10, 0)));
    EXPECT_EQ(c.userName, "Anna");  // the name shown, not the login

    const RelationFields m = RelationFieldsOf({{"CliType", 1}, {"IDComp", 17}, {"InOut", 1}, {"bDone", false}}, {{}, member, {}}, cap);
    EXPECT_EQ(m.cliID.toInt(), 9001);
    EXPECT_EQ(m.TypeStr, "#1408");
    EXPECT_EQ(m.cliname, "Bo Berg");
    EXPECT_EQ(m.Phone2, "2");
    EXPECT_EQ(m.Flux, "#916");
    EXPECT_EQ(m.DoneStr, "p");
    EXPECT_FALSE(m.Sheduled.isValid());

    // Unlike a participant, a relation whose row is gone loses its kind caption too.
    const RelationFields gone = RelationFieldsOf({{"CliType", 1}, {"IDComp", 99}}, {}, cap);
    EXPECT_TRUE(gone.cliname.isEmpty() && gone.cliID.isNull() && gone.TypeStr.isEmpty() && gone.userName.isEmpty());
}

TEST(AgendaFields, GeneratedTaskWithoutItsInscriptionShowsOnlyTheMember) {
    // CliType 0 still gives the member's name here, whereas RelationFieldsOf takes the company for
    // 0.
    const QVariantMap task{{"CliType", 0}, {"ClientID", 5}, {"InscrID", 8}, {"IType", 2}, {"FollowID", 1}, {"Done", false}};
    GeneratedTaskLookups found;
    found.member = {{"IDMethod", 77}, {"Name", "Cy"}, {"Lastname", "Dorn"}, {"Phone", "10"}, {"Phone1", "20"}};
    found.inscription = {{"ID", 8}, {"StartDate", QDate(2024, 1, 1)}};
    found.inscriptionType = {{"ID", 2}, {"Name", "Gold"}};
    found.step = {{"Nr", 1}, {"Descr", "Welcome call"}, {"TaskType", 1}};

    const GeneratedTaskFields all = GeneratedTaskFieldsOf(task, found, 3, cap);
    EXPECT_EQ(all.CliName, "Cy Dorn");
    EXPECT_EQ(all.Idmethod.toInt(), 77);
    EXPECT_EQ(all.InsTypeStr, "Gold");
    EXPECT_EQ(all.FollowStr, "Welcome call");
    EXPECT_EQ(all.TaskTypeStr, "#1885");
    EXPECT_EQ(all.StartDate, QDate(2024, 1, 1));
    EXPECT_EQ(all.DoneStr, "p");

    // Works on a copy, as the last case needs the full set again. Type and step rows stay filled,
    // so their empty texts come from the absent inscription alone.
    GeneratedTaskLookups noInscription = found;
    noInscription.inscription.clear();
    const GeneratedTaskFields f = GeneratedTaskFieldsOf(task, noInscription, 3, cap);
    EXPECT_EQ(f.CliName, "Cy Dorn");
    EXPECT_EQ(f.Phone1, "10");
    EXPECT_EQ(f.phone2, "20");
    EXPECT_TRUE(f.InsTypeStr.isEmpty() && f.FollowStr.isEmpty() && f.TaskTypeStr.isEmpty());
    EXPECT_FALSE(f.StartDate.isValid());

    // Without a staff user's agenda on the page nothing is computed.
    const GeneratedTaskFields off = GeneratedTaskFieldsOf(task, found, 0, cap);
    EXPECT_TRUE(off.CliName.isEmpty() && off.DoneStr.isEmpty() && off.InsTypeStr.isEmpty());
}

TEST(AgendaFields, FollowUpStepTexts) {
    struct Case {
        int taskType, userType;
        // An empty shift differs from a number: it gives no text at all, even with valid units.
        std::optional<int> shift;
        int units;
        QString action, userType_, shift_;
    } cases[] = {
        {0, 0, 1, 0, "#1884", "#506", "1 #1652"},
        {1, 1, 3, 0, "#1885", "#494", "3 #103"},
        {0, 1, 1, 1, "#1884", "#494", "1 #199"},
        {-1, -1, 6, 1, "", "", "6 #104"},
        {2, 2, 2, -1, "", "", ""},
        {0, 0, std::nullopt, 0, "#1884", "#506", ""},
    };
    for (const Case& c : cases) {
        // The shift picks a singular or plural caption per unit: with units 0, 1 gives "1 #1652"
        // and 3 gives "3 #103"; with units 1, 1 gives "1 #199" and 6 gives "6 #104". Units -1 drop
        // the number as well.
        const FollowUpDefinitionFields f = FollowUpDefinitionFieldsOf(c.taskType, c.userType, c.shift, c.units, cap);
        EXPECT_EQ(f.Action, c.action) << c.taskType;
        EXPECT_EQ(f.UserTypeStr, c.userType_) << c.userType;
        EXPECT_EQ(f.shiftstr, c.shift_) << c.units;
    }
}


}  // namespace
