// Finding members by number, club number, card codes, bar code, identification number, and the
// self-service log-in; moving from member to member by number.
#include "core/db/schema_builder.h"
#include "core/db/sql.h"
#include "core/frame/main_window_rules.h"
#include "core/settings/workstation_settings.h"
#include "members/member_lookups.h"
#include "platform/password_hash.h"
#include "platform/secret_store.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

class MemberLookupsTest : public DataTest {
protected:
    QTemporaryDir keyDir_;
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        const QString ins = "INSERT INTO Members (Number, IDMethod, FSNo, Par2, BarCode, ClubID, ClubNumber, UserName, Password) "
                            "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?)";
        SecretStore& secrets = SecretStore::installation();
        execSql(d(), ins, {12, 1012, 5551, 7771, "$12", 0, 0, "ann", secrets.protect("abc")});
        execSql(d(), ins, {30, 1030, 5552, QVariant(), "A1B2", 3, 12, "bob", "PLAIN"});  // an older row in the clear
        execSql(d(), ins, {40, 1040, QVariant(), QVariant(), QVariant(), 0, 0, "eve", QVariant()});
    }
};

}  // namespace

TEST_P(MemberLookupsTest, ByNumberClubAndIdentification) {
    EXPECT_EQ(FindMemberByNumber(*data_, 12), 12);
    EXPECT_EQ(FindMemberByNumber(*data_, 12, 3), 30);  // the member of club 3 with club number 12
    EXPECT_EQ(FindMemberByNumber(*data_, 13), std::nullopt);
    EXPECT_EQ(FindMemberByIDMethod(*data_, 1030), 30);
    EXPECT_EQ(FindMemberByIDMethod(*data_, 9), std::nullopt);

    EXPECT_FALSE(QuickSearchByIDMethod(*data_, "no digits").searched);
    auto found = QuickSearchByIDMethod(*data_, " nr 1040 ");
    EXPECT_TRUE(found.searched);
    EXPECT_EQ(found.member, 40);
    EXPECT_EQ(QuickSearchByIDMethod(*data_, "77").member, std::nullopt);
}

TEST_P(MemberLookupsTest, ByCardCodeAndBarcode) {
    EXPECT_EQ(FindMemberByCardCode(*data_, 5552), 30);
    EXPECT_EQ(FindMemberByCardCode(*data_, 7771), std::nullopt);  // second codes only with Use2Swipe
    ws().Use2Swipe = true;
    EXPECT_EQ(FindMemberByCardCode(*data_, 7771), 12);

    EXPECT_EQ(FindMemberByBarcode(*data_, "12"), 12);    // stored with its "$" prefix
    EXPECT_EQ(FindMemberByBarcode(*data_, "$12"), 12);
    EXPECT_EQ(FindMemberByBarcode(*data_, "&é"), 12);    // a scanner on another keyboard layout
    EXPECT_EQ(FindMemberByBarcode(*data_, "A1B2"), 30);
    EXPECT_EQ(FindMemberByBarcode(*data_, "99"), std::nullopt);
    EXPECT_EQ(FindMemberByBarcode(*data_, ""), std::nullopt);
}

// Members saved without codes (a bar code of '' as older data has it, card codes and
// identification number 0): "no code" must never match them, and is answered without SQL.
TEST_P(MemberLookupsTest, NoCodeFindsNobodyAndNeverReachesTheDatabase) {
    execSql(d(), "INSERT INTO Members (Number, IDMethod, FSNo, Par2, BarCode) VALUES (50, 0, 0, 0, '')");
    ws().Use2Swipe = true;
    const StatementCounts before = statementCounts(d().connectionName());
    for (const char* code : {"", "   ", "\t", "$", " $ "}) EXPECT_EQ(FindMemberByBarcode(*data_, code), std::nullopt) << code;
    for (qint64 code : {qint64(0), qint64(-3)}) EXPECT_EQ(FindMemberByCardCode(*data_, code), std::nullopt) << code;
    EXPECT_EQ(FindMemberByIDMethod(*data_, 0), std::nullopt);
    EXPECT_EQ(FindMemberByNumber(*data_, 0), std::nullopt);
    EXPECT_EQ(FindMemberByNumber(*data_, 0, 3), std::nullopt);
    EXPECT_EQ(statementCounts(d().connectionName()).executed, before.executed);
    EXPECT_TRUE(IsNoBarcode(" $"));
    EXPECT_FALSE(IsNoBarcode("$0"));
}

// A database of an earlier version holds '' for members saved without a bar code: the upgrade's
// data step makes those none (NULL) and leaves real bar codes alone.
TEST_P(MemberLookupsTest, TheUpgradeTurnsStoredEmptyBarcodesIntoNone) {
    execSql(d(), "INSERT INTO Members (Number, BarCode) VALUES (51, ''), (52, '   ')");
    const Dialect& dl = data_->dialect();
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 0 WHERE %3 = 'data_step'")
                     .arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    const SchemaReport r = ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps());
    EXPECT_EQ(r.stepsRun, int(clubDataSteps().size()));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members WHERE Number IN (51, 52) AND BarCode IS NULL").toInt(), 2);
    EXPECT_EQ(scalar(d(), "SELECT BarCode FROM Members WHERE Number = 12").toString(), QStringLiteral("$12"));
}

TEST_P(MemberLookupsTest, NavigationByNumber) {
    EXPECT_EQ(memberNavigationTarget(*data_, 0, RecordMove::First), 12);
    EXPECT_EQ(memberNavigationTarget(*data_, 0, RecordMove::Last), 40);
    EXPECT_EQ(memberNavigationTarget(*data_, 12, RecordMove::Next), 30);
    EXPECT_EQ(memberNavigationTarget(*data_, 40, RecordMove::Next), std::nullopt);
    EXPECT_EQ(memberNavigationTarget(*data_, 30, RecordMove::Prior), 12);
    EXPECT_EQ(memberNavigationTarget(*data_, 12, RecordMove::Prior), std::nullopt);
}

// The upgrade turns every older password (in the clear, or protected by an earlier version)
// into its hash; the log-ins match before and after it, without regard to case.
TEST_P(MemberLookupsTest, KioskLoginBeforeAndAfterThePasswordsAreHashed) {
    setFastPasswordHashing(true);
    const Dialect& dl = data_->dialect();
    auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        EXPECT_TRUE(CheckMemberLogin(*data_, "ann", "ABC"));
        EXPECT_TRUE(CheckMemberLogin(*data_, "ann", "abc"));
        EXPECT_TRUE(CheckMemberLogin(*data_, "ANN", "ABC"));    // user names without regard to case, as the portal
        EXPECT_FALSE(CheckMemberLogin(*data_, "anna", "ABC"));
        EXPECT_TRUE(CheckMemberLogin(*data_, "bob", "plain"));
        EXPECT_FALSE(CheckMemberLogin(*data_, "bob", "WRONG"));
        EXPECT_FALSE(CheckMemberLogin(*data_, "nobody", ""));
        EXPECT_FALSE(CheckMemberLogin(*data_, "eve", ""));      // no password, no log-in
    };
    check("older rows");
    // A value protected with a key this installation does not have stays as it is and matches
    // nothing, its own text least of all.
    const QString foreign = SecretStore(QDir(keyDir_.path()).filePath("other.key")).protect("abc");
    execSql(d(), "INSERT INTO Members (Number, UserName, Password) VALUES (41, 'kai', ?)", {foreign});
    EXPECT_FALSE(CheckMemberLogin(*data_, "kai", "abc"));
    EXPECT_FALSE(CheckMemberLogin(*data_, "kai", foreign));
    execSql(d(), "INSERT INTO prospects (Number, Password) VALUES (77, 'kept-by-a-copy')");
    execSql(d(), QStringLiteral("UPDATE %1 SET %2 = 4 WHERE %3 = 'data_step'").arg(dl.ident("SchemaInfo"), dl.ident("Value"), dl.ident("Name")));
    EXPECT_EQ(ensureSchema(d(), dl, Catalogue::standard(), false, catalogueVersion(), clubDataSteps()).stepsRun,
              int(clubDataSteps().size()) - 4);  // this step and those after it
    QSqlQuery q = execSql(d(), "SELECT Number, Password FROM Members WHERE Number IN (12, 30, 40) ORDER BY Number");
    for (int expected : {12, 30, 40}) {
        ASSERT_TRUE(q.next());
        EXPECT_EQ(q.value(0).toInt(), expected);
        EXPECT_EQ(isPasswordHash(q.value(1).toString()), expected != 40) << expected;
    }
    q.finish();
    EXPECT_TRUE(scalar(d(), "SELECT Password FROM prospects WHERE Number = 77").isNull());
    EXPECT_EQ(scalar(d(), "SELECT Password FROM Members WHERE Number = 41").toString(), foreign);
    EXPECT_FALSE(CheckMemberLogin(*data_, "kai", "abc"));
    check("hashed");
    setFastPasswordHashing(false);
}

// The portal's log-in: a name holding "@" is an e-mail address and matches only that; any other
// the user name; both without regard to case, and the password as well.
TEST_P(MemberLookupsTest, PortalLoginByNameOrAddress) {
    setFastPasswordHashing(true);
    const QString ins = "INSERT INTO Members (Number, UserName, EMail, Password) VALUES (?, ?, ?, ?)";
    execSql(d(), ins, {42, "jan", "jan@club.be", hashPassword("secret")});
    execSql(d(), ins, {43, "kim@club.be", "kim@other.be", hashPassword("other")});  // a user name that looks like an address
    execSql(d(), ins, {44, "jan", "jan2@club.be", hashPassword("second")});       // the same name, another password
    struct Case {
        const char* name;
        const char* password;
        std::optional<int> member;
    } cases[] = {
        {"jan", "SECRET", 42}, {"JAN", "secret", 42}, {"jan", "second", 44}, {"Jan@Club.be", "Secret", 42},
        {"jan", "wrong", std::nullopt}, {"jan@club.be", "second", std::nullopt},
        {"kim@club.be", "other", std::nullopt},  // "@": the e-mail only, never the user name
        {"kim@other.be", "OTHER", 43}, {"", "secret", std::nullopt}, {"jan", "", std::nullopt},
        {"bob", "plain", 30},  // a row of older data in the clear
    };
    for (const Case& c : cases)
        EXPECT_EQ(FindMemberByPortalLogin(*data_, c.name, c.password), c.member) << c.name << " / " << c.password;
    setFastPasswordHashing(false);
}

VELDESK_INSTANTIATE_ENGINES(MemberLookupsTest);
