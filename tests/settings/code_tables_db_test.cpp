// The code tables' write paths on both engines: member statuses numbered from 10 by the insert
// (also for two desks at once), the program's own statuses kept, a holiday stored once (also
// when two desks add it at once), countries added and edited as two desks edit one row, and the
// clubs' rows of the registration table.
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "core/users/login.h"
#include "settings/code_tables.h"
#include "tests/settings/desks_overlap.h"

using namespace vd;
using namespace vd::test;

namespace {

class CodeTablesTest : public DataTest {
protected:
    void addStatuses(std::initializer_list<int> ids) {
        for (int id : ids) execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (?, ?)", {id, QStringLiteral("S%1").arg(id)});
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    void overlap(const std::function<void(TData&)>& first, const std::function<void(TData&)>& second) {
        QString failures[2];
        overlapOnDesks(db(), failures, first, second);
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
    }
};

TEST_P(CodeTablesTest, ANewStatusTakesTenOrTheNumberAfterTheHighest) {
    struct Case {
        std::initializer_list<int> stored;
        int expected;
    };
    const Case cases[] = {
        {{}, 10},
        {{1, 2, 3}, 10},
        {{1, 9}, 10},
        {{1, 10}, 11},
        {{1, 11}, 12},  // a deleted 10 is not given again while 11 exists
        {{4, 25}, 26},
    };
    for (const Case& c : cases) {
        execSql(d(), "DELETE FROM MembStatus");
        addStatuses(c.stored);
        const int id = AddMemberStatus(*data_, {"Student", "Schüler", "Student NL", "Étudiant"});
        EXPECT_EQ(id, c.expected);
        const std::vector<QVariantMap> rows =
            selectRows(*data_, QStringLiteral("MembStatus"), QStringLiteral("ID = ?"), {id});
        ASSERT_EQ(rows.size(), 1u);
        EXPECT_EQ(valueOf(rows[0], "English").toString(), "Student");
        EXPECT_EQ(valueOf(rows[0], "German").toString(), "Schüler");
        EXPECT_EQ(valueOf(rows[0], "French").toString(), "Étudiant");
    }
}

TEST_P(CodeTablesTest, TwoDesksAddingAStatusAtOnceGetTenAndEleven) {
    addStatuses({1, 2});
    int ids[2] = {0, 0};
    overlap([&](TData& data) { ids[0] = AddMemberStatus(data, {"First", "", "", ""}); },
            [&](TData& data) { ids[1] = AddMemberStatus(data, {"Second", "", "", ""}); });
    EXPECT_EQ(ids[0], 10);
    EXPECT_EQ(ids[1], 11);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembStatus WHERE ID >= 10"), 2);
    EXPECT_EQ(scalar(d(), "SELECT English FROM MembStatus WHERE ID = 11").toString(), "Second");
}

TEST_P(CodeTablesTest, TheProgramsOwnStatusesAreKept) {
    addStatuses({1, 9, 10});
    EXPECT_EQ(DeleteMemberStatus(*data_, 9), StatusDelete::BuiltIn);
    EXPECT_EQ(DeleteMemberStatus(*data_, 1), StatusDelete::BuiltIn);
    EXPECT_EQ(DeleteMemberStatus(*data_, 10), StatusDelete::Deleted);
    EXPECT_EQ(DeleteMemberStatus(*data_, 10), StatusDelete::Gone);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembStatus"), 2);
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembStatus WHERE ID = 9"), 1);
}

TEST_P(CodeTablesTest, StatusesAreListedByNumberInTheLanguageOrInEnglish) {
    execSql(d(), "INSERT INTO MembStatus (ID, English, Dutch) VALUES (12, 'Senior', 'Senior NL'), (3, 'Youth', NULL)");
    const std::vector<CodeTableRow> rows = MemberStatusRows(*data_, "Dutch");
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].id, 3);
    EXPECT_EQ(rows[0].name, "Youth");
    EXPECT_EQ(rows[1].name, "Senior NL");
}

TEST_P(CodeTablesTest, AHolidayIsStoredOnce) {
    const QDate christmas(2026, 12, 25);
    EXPECT_TRUE(AddHoliday(*data_, christmas));
    EXPECT_FALSE(AddHoliday(*data_, christmas));
    EXPECT_TRUE(AddHoliday(*data_, QDate(2026, 1, 1)));
    EXPECT_EQ(Holidays(*data_), (std::vector<QDate>{QDate(2026, 1, 1), christmas}));
    EXPECT_TRUE(DeleteHoliday(*data_, christmas));
    EXPECT_FALSE(DeleteHoliday(*data_, christmas));
    EXPECT_EQ(Holidays(*data_), (std::vector<QDate>{QDate(2026, 1, 1)}));
}

TEST_P(CodeTablesTest, AHolidayAddedInsideAnotherTransactionLeavesItWhole) {
    // Adding a date that is there already writes nothing and does not spoil the caller's work.
    const QDate day(2026, 5, 1);
    AddHoliday(*data_, day);
    Transaction tx(d());
    execSql(d(), "INSERT INTO MembStatus (ID, English) VALUES (30, 'Kept')");
    EXPECT_FALSE(AddHoliday(*data_, day));
    tx.commit();
    EXPECT_EQ(count("SELECT COUNT(*) FROM MembStatus WHERE ID = 30"), 1);
}

TEST_P(CodeTablesTest, TwoDesksAddingOneHolidayAtOnceStoreOneRow) {
    const QDate day(2026, 11, 1);
    bool added[2] = {false, false};
    overlap([&](TData& data) { added[0] = AddHoliday(data, day); }, [&](TData& data) { added[1] = AddHoliday(data, day); });
    EXPECT_TRUE(added[0]);
    EXPECT_FALSE(added[1]);
    EXPECT_EQ(Holidays(*data_), (std::vector<QDate>{day}));
}

TEST_P(CodeTablesTest, ANewCountryTakesTheNumberAfterTheHighest) {
    const int highest = scalar(d(), "SELECT COALESCE(MAX(ID), 0) FROM Countries").toInt();
    const int id = AddCountry(*data_, {"Atlantis", "Atlantis DE", "Atlantis NL", "Atlantide"});
    EXPECT_EQ(id, highest + 1);
    const CodeNames stored = LoadCountryNames(*data_, id);
    EXPECT_EQ(stored, (CodeNames{"Atlantis", "Atlantis DE", "Atlantis NL", "Atlantide"}));
    EXPECT_TRUE(DeleteCountry(*data_, id));
    EXPECT_EQ(count("SELECT COUNT(*) FROM Countries WHERE ID = ?", {id}), 0);
}

TEST_P(CodeTablesTest, TwoDesksAddingACountryAtOnceGetTwoNumbers) {
    const int highest = scalar(d(), "SELECT COALESCE(MAX(ID), 0) FROM Countries").toInt();
    int ids[2] = {0, 0};
    overlap([&](TData& data) { ids[0] = AddCountry(data, {"One", "", "", ""}); },
            [&](TData& data) { ids[1] = AddCountry(data, {"Two", "", "", ""}); });
    EXPECT_EQ(ids[0], highest + 1);
    EXPECT_EQ(ids[1], highest + 2);
}

TEST_P(CodeTablesTest, ACountryEditWritesWhatItChangedUnlessAnotherDeskChangedItToo) {
    const int id = AddCountry(*data_, {"Nowhere", "Nirgendwo", "Nergens", "Nulle part"});
    const CodeNames loaded = LoadCountryNames(*data_, id);
    // Another desk renames the French name meanwhile.
    execSql(d(), "UPDATE Countries SET French = 'Nulle-part' WHERE ID = ?", {id});

    CodeNames edited = loaded;
    edited.English = "Nowhere Land";
    CodeTableSave s = SaveCountryNames(*data_, id, loaded, edited);
    EXPECT_TRUE(s.saved());
    EXPECT_EQ(LoadCountryNames(*data_, id), (CodeNames{"Nowhere Land", "Nirgendwo", "Nergens", "Nulle-part"}));

    edited.French = "Nulle part du tout";
    s = SaveCountryNames(*data_, id, loaded, edited);
    EXPECT_FALSE(s.saved());
    EXPECT_EQ(s.conflicts, QStringList{"French"});
    EXPECT_EQ(LoadCountryNames(*data_, id).French, "Nulle-part");

    DeleteCountry(*data_, id);
    s = SaveCountryNames(*data_, id, loaded, edited);
    EXPECT_FALSE(s.found);
}

TEST_P(CodeTablesTest, ClubsAreAddedAsNonCentralRowsAndDeleted) {
    execSql(d(), "INSERT INTO Registration (ID, Name, Central) VALUES (1, 'Head office', ?), (4, 'North', ?)", {true, false});
    const int id = AddClubRegistration(*data_);
    EXPECT_EQ(id, 5);
    const std::vector<ClubRow> clubs = ClubRows(*data_);
    ASSERT_EQ(clubs.size(), 3u);
    EXPECT_EQ(clubs[0].name, "Head office");
    EXPECT_TRUE(clubs[0].central);
    EXPECT_EQ(clubs[2].id, 5);
    EXPECT_FALSE(clubs[2].central);
    EXPECT_EQ(count("SELECT COUNT(*) FROM Registration WHERE ID = 5 AND Central = ?", {false}), 1);
    EXPECT_TRUE(DeleteClubRegistration(*data_, 4));
    EXPECT_FALSE(DeleteClubRegistration(*data_, 4));
    EXPECT_EQ(ClubRows(*data_).size(), 2u);
}

VELDESK_INSTANTIATE_ENGINES(CodeTablesTest);

}  // namespace
