// The members behind a count handed on: into a mail group once each, in one transaction, and
// into a workbook of their addresses sorted by e-mail, read back from the file.
#include "agenda/mail_groups.h"
#include "statistics/member_list_handoff.h"

#include "core/db/sql.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class MemberListHandOffTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const QString member =
            "INSERT INTO Members (Number, IDMethod, Name, Interjection, Lastname, Address, ZipCode, City, Phone, Phone1, EMail) "
            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)";
        const QVariant n;
        execSql(d(), member, {1, 101, "Ann", "", "Peeters", "Main 1", "2000", "Antwerp", "03 1", "0470", "zed@club.be"});
        execSql(d(), member, {2, 102, "Bob", "van", "Dam", "Dyke 2", "3000", "Leuven", "016", n, "Bob@club.be"});
        execSql(d(), member, {3, n, "Carl", "", "Jones", n, n, n, n, n, n});
        execSql(d(), member, {4, 104, "Dora", "", "Zed", n, n, n, n, n, "bob@club.be"});
        execSql(d(), "INSERT INTO mailgroups (ID, Name) VALUES (7, 'Seven')");
        execSql(d(), "INSERT INTO mailgrmembers (\"group\", ClientID) VALUES (7, 4)");
    }
    int rows(int group, int member) {
        return scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = ? AND ClientID = ?", {group, member}).toInt();
    }
};

TEST_P(MemberListHandOffTest, EachMemberEntersTheGroupOnce) {
    EXPECT_EQ(AddMembersToMailGroup(*data_, 7, {1, 2, 1, 4, 2}), 2);  // 4 was there, 1 and 2 named twice
    for (const int m : {1, 2, 4}) EXPECT_EQ(rows(7, m), 1) << m;
    EXPECT_EQ(AddMembersToMailGroup(*data_, 7, {1, 2}), 0);
    EXPECT_EQ(AddMembersToMailGroup(*data_, 99, {1, 2}), 0);  // no such group
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = 99").toInt(), 0);
    EXPECT_EQ(AddMembersToMailGroup(*data_, 7, {}), 0);
}

TEST_P(MemberListHandOffTest, AFailedAddLeavesNoneOfTheMembers) {
    // The members go in one transaction: a caller's transaction that rolls back takes them all.
    {
        Transaction tx(d());
        EXPECT_EQ(AddMembersToMailGroup(*data_, 7, {1, 2, 3}), 3);
    }
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM mailgrmembers WHERE \"group\" = 7").toInt(), 1);
}

TEST_P(MemberListHandOffTest, TwoDesksAddingAtOnceGiveOneRowEach) {
    QString failures[2];
    int added[2] = {-1, -1};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) { added[desk] = AddMembersToMailGroup(data, 7, {1, 2, 3}); });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(added[0] + added[1], 3);
    for (const int m : {1, 2, 3, 4}) EXPECT_EQ(rows(7, m), 1) << m;
}

TEST_P(MemberListHandOffTest, TheWorkbookListsEachMemberOnceByEmail) {
    QTemporaryDir dir;
    const QString path = dir.filePath("members.xlsx");
    QString error;
    ASSERT_TRUE(WriteMemberListWorkbook(*data_, {4, 1, 2, 3, 1, 99}, path, &error)) << error.toStdString();
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& r = sheets[0].rows;
    ASSERT_EQ(r.size(), 5u);  // the titles and members 3, 2, 4, 1 (99 is nobody)
    QStringList titles;
    for (const XlsxCell& c : r[0]) titles << c.value;
    EXPECT_EQ(titles, QStringList({"Number", "First name", "Interjection", "Last name", "Address", "Post code", "City", "Phone",
                                   "Mobile phone", "Email"}));
    auto cell = [&](std::size_t row, std::size_t col) { return col < r[row].size() ? r[row][col].value : QString(); };
    // No address first, then "Bob@" and "bob@" (one address in two cases, member order), "zed@".
    EXPECT_EQ(cell(1, 1), "Carl");
    EXPECT_EQ(cell(1, 0), "");
    EXPECT_EQ(cell(2, 1), "Bob");
    EXPECT_EQ(cell(3, 1), "Dora");
    EXPECT_EQ(cell(4, 1), "Ann");
    const QStringList bob = {"102", "Bob", "van", "Dam", "Dyke 2", "3000", "Leuven", "016", "", "Bob@club.be"};
    for (int c = 0; c < bob.size(); ++c) EXPECT_EQ(cell(2, c), bob[c]) << c;
}

TEST_P(MemberListHandOffTest, AnUnwritableFileSaysSo) {
    QString error;
    EXPECT_FALSE(WriteMemberListWorkbook(*data_, {1}, "/nonexistent-folder/x/members.xlsx", &error));
    EXPECT_FALSE(error.isEmpty());
}

VELDESK_INSTANTIATE_ENGINES(MemberListHandOffTest);

}  // namespace
