// The member pushed into an external fitness-test program's tables through its ODBC data source:
// a test odbc.ini names "SPortDB" and "FitSys" over SQLite files through the SQLite ODBC driver.
// A new external member gets his two tests and his link, a linked one is updated with his
// external weight and height kept, the folder route is refused, and a failure part-way leaves
// neither an external member without link nor a half-written one.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "platform/database_aliases.h"
#include "platform/secret_store.h"
#include "core/base/ini_file.h"
#include "settings/fitness_test_link.h"
#include "tests/support/test_db.h"

#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>

using namespace vd;
using namespace vd::test;

namespace {

// The path fits one Linux layout. Where the file is absent, SetUpTestSuite writes nothing and
// SetUp skips each test.
const QString kDriver = QStringLiteral("/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so");
// Handed to the export as today's date, so the EditDate check on "2025-09-01" does not depend on
// the clock.
const QDate kToday(2025, 9, 1);

// The static is made on the first call and lives until the process ends, so the paths written once
// into odbc.ini stay valid for all tests of the suite.
QTemporaryDir& odbcFolder() {
    static QTemporaryDir dir;
    return dir;
}
// Kind 0 is the file behind SPortDB, any other kind the one behind FitSys. The odbc.ini takes its
// paths from here too, so the ODBC route and the direct SQLite route reach the same file.
QString externalFile(int kind) { return odbcFolder().path() + (kind == 0 ? "/ps.db" : "/fs.db"); }

// Each test has the club database of DataTest and two external SQLite files. The export reaches
// those files through ODBC, while the checks read them through Qt's own SQLite driver, so a fault
// in the ODBC route cannot hide itself in the check.
class FitnessTestLinkTest : public DataTest {
protected:
    static void SetUpTestSuite() {
        if (!QFile::exists(kDriver)) return;
        const QString dir = odbcFolder().path();
        QFile inst(dir + "/odbcinst.ini");
        inst.open(QIODevice::WriteOnly);
        inst.write(QStringLiteral("[SQLite3]\nDescription=SQLite3 ODBC\nDriver=%1\n").arg(kDriver).toUtf8());
        QFile ini(dir + "/odbc.ini");
        ini.open(QIODevice::WriteOnly);
        // The two-argument arg() fills both markers in one pass, so a "%2" inside the first path
        // would not be replaced. The timeout lets a connection wait for a lock held by another
        // one, which matters when two desks push at once.
        ini.write(QStringLiteral("[SPortDB]\nDriver=SQLite3\nDatabase=%1\nTimeout=10000\n\n[FitSys]\nDriver=SQLite3\nDatabase=%2\nTimeout=10000\n")
                      .arg(externalFile(0), externalFile(1))
                      .toUtf8());
        ini.close();
        // The ODBC driver manager looks for odbcinst.ini in the folder named by ODBCSYSINI and for
        // the data sources in the file named by ODBCINI. Both must be set before the first ODBC
        // connection.
        qputenv("ODBCSYSINI", dir.toUtf8());
        qputenv("ODBCINI", (dir + "/odbc.ini").toUtf8());
    }

    void SetUp() override {
        // Both skips come before the base set-up, so no club database is prepared for a test that
        // cannot run.
        if (!QFile::exists(kDriver)) GTEST_SKIP() << "the SQLite ODBC driver is missing";
        if (!QSqlDatabase::drivers().contains("QODBC")) GTEST_SKIP() << "Qt's ODBC driver is missing";
        DataTest::SetUp();
        // A skip inside DataTest::SetUp returns only from that function, so it has to be asked for
        // here before going on.
        if (IsSkipped()) return;
        for (int kind : {0, 1}) {
            // Removing the whole file, and not just the rows, also restarts AUTOINCREMENT at 1 and
            // brings back a table that an earlier test dropped.
            QFile::remove(externalFile(kind));
            // Cardio names the member Number, StrengthTest names him PersNumber. No foreign key
            // ties them to Members, so rows left behind by a failed push would stay and show up in
            // the counts.
            external(kind, {
                "CREATE TABLE Members (Number INTEGER PRIMARY KEY AUTOINCREMENT, Name TEXT, LastName TEXT, Interjection TEXT, "
                "BirthDate DATE, Weight REAL, Height INTEGER, Sex BOOLEAN, Address TEXT, City TEXT, Zip TEXT, Phone TEXT, "
                "Phone2 TEXT, Fax TEXT, Email TEXT, NativeLang INTEGER, Country INTEGER, MemberStatus INTEGER, "
                "CreationTime DATE, EditDate DATE)",
                "CREATE TABLE Cardio (Number INTEGER, TestNumber INTEGER, TestStatus INTEGER, WriteTocard BOOLEAN, "
                "ActiveProgram BOOLEAN, AddTrain INTEGER, Surface INTEGER, NumBIndex INTEGER)",
                "CREATE TABLE StrengthTest (PersNumber INTEGER, TestNumber INTEGER, Status INTEGER, WriteToCard BOOLEAN, "
                "ActiveProgram BOOLEAN)",
            });
        }
    }

    // Statements on an external file straight through SQLite; the rows of the last one.
    std::vector<QVariantList> external(int kind, const QStringList& statements) {
        std::vector<QVariantList> rows;
        {
            // The connection name is fixed, so calls must follow one another and not nest. The
            // inner block makes the handle and its queries go out of scope before removeDatabase,
            // which would otherwise find the connection still in use.
            QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "external-check");
            db.setDatabaseName(externalFile(kind));
            EXPECT_TRUE(db.open());
            for (const QString& sql : statements) {
                QSqlQuery q(db);
                EXPECT_TRUE(q.exec(sql)) << sql.toStdString();
                // Cleared for each statement, so a last statement without a result set gives an
                // empty vector.
                rows.clear();
                while (q.next()) {
                    QVariantList r;
                    for (int i = 0; i < q.record().count(); ++i) r << q.value(i);
                    rows.push_back(r);
                }
            }
            db.close();
        }
        QSqlDatabase::removeDatabase("external-check");
        return rows;
    }
    // The table must exist: a failed SELECT gives no row, and [0][0] would then have nothing to
    // index.
    int externalCount(int kind, const QString& table) { return external(kind, {"SELECT COUNT(*) FROM " + table})[0][0].toInt(); }

    // The given fields replace defaults of the same key. Map keys are case-sensitive and SQL
    // column names here are not, so a field must be spelled as in the defaults ("Lastname"), or
    // the column would be listed twice.
    void member(int number, const QVariantMap& fields = {}) {
        QVariantMap row = {{"Number", number}, {"Name", "Anna"}, {"Lastname", "Berg"}, {"Interjection", "van"},
                           {"Sex", 1}, {"City", "Delft"}, {"ZipCode", "1234 AB"}, {"BirthDate", QDate(1975, 3, 2)},
                           {"Weight", 61.5}, {"Height", 170}, {"CreationDate", QDate(2024, 1, 15)}, {"FSNo", 777}};
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) row.insert(it.key(), it.value());
        QStringList cols, marks;
        QVariantList values;
        // Columns, marks and values grow in the same pass, so each value is bound to its own
        // column.
        for (auto it = row.cbegin(); it != row.cend(); ++it) cols << it.key(), marks << "?", values << it.value();
        execSql(d(), QStringLiteral("INSERT INTO Members (%1) VALUES (%2)").arg(cols.join(", "), marks.join(", ")), values);
    }
    // The column name is pasted into the statement, so it has to be a literal of the test; only
    // the number is bound. A NULL column reads as 0 through toInt().
    QVariant club(int number, const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM Members WHERE Number = ?").arg(QLatin1String(column)), {number});
    }
    FitnessLinkOutcome push(int kind, int number) { return ExportMemberToFitnessTest(*data_, kind, number, ws(), kToday); }
};

}  // namespace

TEST_P(FitnessTestLinkTest, ANewExternalMemberGetsHisTestsAndTheLink) {
    // Two external members already there: the new one is number 3.
    external(0, {"INSERT INTO Members (Name, LastName) VALUES ('X', 'One')", "INSERT INTO Members (Name, LastName) VALUES ('Y', 'Two')"});
    member(1);
    const FitnessLinkOutcome r = push(0, 1);
    ASSERT_TRUE(r.ok()) << r.message << " " << r.arg1.toStdString() << r.arg2.toStdString();
    EXPECT_EQ(r.caption, kCaptionFitnessMemberAdded);
    EXPECT_EQ(r.externalNumber, 3);
    // For kind 0 the link is kept in APNo; for kind 1 it is FSLinkNo. FSNo is another column and
    // must not change with either.
    EXPECT_EQ(club(1, "APNo").toInt(), 3);
    EXPECT_EQ(club(1, "FSNo").toInt(), 777);  // the card code stays
    const auto m = external(0, {"SELECT Name, LastName, Interjection, BirthDate, Weight, Height, Sex, City, Zip, MemberStatus, "
                                "CreationTime, EditDate FROM Members WHERE Number = 3"});
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0][0].toString(), "Anna");
    EXPECT_EQ(m[0][1].toString(), "Berg");
    EXPECT_EQ(m[0][2].toString(), "van");
    EXPECT_EQ(m[0][3].toString(), "1975-03-02");
    EXPECT_DOUBLE_EQ(m[0][4].toDouble(), 61.5);
    EXPECT_EQ(m[0][5].toInt(), 170);
    EXPECT_EQ(m[0][6].toInt(), 0);  // female: false
    EXPECT_EQ(m[0][8].toString(), "1234 AB");
    EXPECT_EQ(m[0][9].toInt(), 6);
    EXPECT_EQ(m[0][10].toString(), "2024-01-15");
    // EditDate is the day of the push, while CreationTime above comes from the club's own
    // CreationDate.
    EXPECT_EQ(m[0][11].toString(), "2025-09-01");
    const auto cardio = external(0, {"SELECT Number, TestNumber, TestStatus, WriteTocard, ActiveProgram, AddTrain, Surface, NumBIndex FROM Cardio"});
    ASSERT_EQ(cardio.size(), 1u);
    // The values follow the column order of the SELECT. The last one is 3 * 65536 + 1 = 196609 for
    // external member 3, the same result FitnessCardioIndex(3) gives below.
    EXPECT_EQ(cardio[0], (QVariantList{3, 1, 0, 0, 1, 0, -1, 196609}));
    const auto strength = external(0, {"SELECT PersNumber, TestNumber, Status, WriteToCard, ActiveProgram FROM StrengthTest"});
    ASSERT_EQ(strength.size(), 1u);
    EXPECT_EQ(strength[0], (QVariantList{3, 1, 0, 0, 1}));
    EXPECT_EQ(FitnessCardioIndex(3), 196609);
}

TEST_P(FitnessTestLinkTest, ALinkedMemberIsUpdatedAndKeepsTheExternalWeight) {
    // The row has a weight but no height, so one push shows both rules: 80 stays against the
    // club's 61.5, and the NULL height becomes 170.
    external(1, {"INSERT INTO Members (Number, Name, LastName, Weight, Height) VALUES (5, 'Old', 'Name', 80, NULL)"});
    member(1, {{"FSLinkNo", 5}, {"Sex", 0}, {"Name", "Bart"}});
    const FitnessLinkOutcome r = push(1, 1);
    ASSERT_TRUE(r.ok()) << r.message << " " << r.arg1.toStdString();
    EXPECT_EQ(r.caption, kCaptionFitnessMemberUpdated);
    const auto m = external(1, {"SELECT Name, Weight, Height, Sex FROM Members WHERE Number = 5"});
    EXPECT_EQ(m[0][0].toString(), "Bart");
    EXPECT_DOUBLE_EQ(m[0][1].toDouble(), 80);  // the program's own weight stays
    EXPECT_EQ(m[0][2].toInt(), 170);            // an empty height takes the club's
    EXPECT_EQ(m[0][3].toInt(), 1);
    EXPECT_EQ(externalCount(1, "Cardio"), 0);   // no new tests for a linked member
    EXPECT_EQ(externalCount(1, "Members"), 1);

    // A link to a record the program no longer has makes a new one and replaces the link.
    external(1, {"DELETE FROM Members"});
    // The club still holds link 5 here, so the push must notice that the record is gone instead of
    // updating zero rows and reporting success.
    ASSERT_TRUE(push(1, 1).ok());
    EXPECT_EQ(externalCount(1, "Members"), 1);
    EXPECT_NE(club(1, "FSLinkNo").toInt(), 0);
    EXPECT_EQ(club(1, "FSNo").toInt(), 777);
}

TEST_P(FitnessTestLinkTest, ThePasswordIsKeptProtected) {
    QTemporaryDir dir;
    // The store gets a key path of its own in the temporary folder, apart from the installation's.
    SecretStore secrets(dir.path() + "/key");
    WorkstationSettings s;
    s.FitTestPassword = "abc123";
    IniFile ini;
    ASSERT_TRUE(s.writeSetting(ini, "FitTestPassword", secrets));
    const QString stored = ini.value("Settings", "FitTestPassword").value_or(QString());
    EXPECT_TRUE(SecretStore::isProtected(stored));
    EXPECT_FALSE(stored.contains("abc123"));
    // The copy without secrets must lack even the key name, not just the value.
    EXPECT_FALSE(iniTextWithoutSecrets(ini.toText()).contains("FitTestPassword"));
    WorkstationSettings back;
    back.readFrom(ini, secrets, dir.path(), {});
    EXPECT_EQ(back.FitTestPassword, "abc123");
}

TEST_P(FitnessTestLinkTest, SexGivesTheExternalFlag) {
    // Only 1 gives false; 0, an unknown 2 and a null all give true.
    const std::pair<QVariant, bool> cases[] = {{1, false}, {0, true}, {2, true}, {QVariant(), true}};
    for (const auto& [sex, flag] : cases) EXPECT_EQ(FitnessSexFlag(sex), flag) << sex.toString().toStdString();
}

TEST_P(FitnessTestLinkTest, AFolderIsRefusedAndBlanksTakeTheDataSource) {
    member(1);
    ws().DirLinkPC = "/some/folder/";
    // The refusal must come before any write, so both the external table and the club's link are
    // checked. The blank folder further down is then the only thing changed, and the same push
    // succeeds.
    EXPECT_EQ(push(0, 1).message, kMsgFitnessFolderRoute);
    EXPECT_EQ(externalCount(0, "Members"), 0);
    EXPECT_EQ(club(1, "APNo").toInt(), 0);
    ws().DirLinkPC = "   ";
    EXPECT_TRUE(push(0, 1).ok());
    EXPECT_EQ(externalCount(0, "Members"), 1);
}

TEST_P(FitnessTestLinkTest, AFailurePartWayLeavesNothingHalfWritten) {
    member(1);
    // The strength test cannot be written: the member and his cardio test go back with it.
    external(0, {"DROP TABLE StrengthTest"});
    FitnessLinkOutcome r = push(0, 1);
    EXPECT_EQ(r.message, kMsgFitnessMemberNotWritten);
    EXPECT_EQ(externalCount(0, "Members"), 0);
    EXPECT_EQ(externalCount(0, "Cardio"), 0);
    // NULL and 0 both count as not linked.
    EXPECT_TRUE(club(1, "APNo").isNull() || club(1, "APNo").toInt() == 0);

    // The club refuses the link: the new external rows are removed again.
    member(2);
    if (data_->dialect().isPostgres()) {
        // PostgreSQL needs a function behind the trigger. "UPDATE OF fslinkno" limits it to
        // statements that set the link, so other updates of the member still pass.
        execSql(d(), "CREATE FUNCTION refuse_link() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION 'refused'; END $$ LANGUAGE plpgsql");
        execSql(d(), "CREATE TRIGGER refuse_link BEFORE UPDATE OF fslinkno ON members FOR EACH ROW EXECUTE FUNCTION refuse_link()");
    } else {
        // SQLite raises the error in the trigger body itself; ABORT undoes the statement that
        // fired it.
        execSql(d(), "CREATE TRIGGER refuse_link BEFORE UPDATE OF FSLinkNo ON Members BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    // Kind 1 is used because its link column is the one the trigger guards, and because its
    // external file still has all three tables.
    r = push(1, 2);
    EXPECT_EQ(r.message, kMsgFitnessLinkNotStored);
    EXPECT_EQ(externalCount(1, "Members"), 0);
    EXPECT_EQ(externalCount(1, "Cardio"), 0);
    EXPECT_EQ(externalCount(1, "StrengthTest"), 0);
}

TEST_P(FitnessTestLinkTest, TwoDesksPushingOneMemberLinkHimOnce) {
    member(1);
    // How the two desks interleave differs from run to run, so the race is repeated from a clean
    // state.
    for (int round = 0; round < 3; ++round) {
        external(0, {"DELETE FROM Members", "DELETE FROM Cardio", "DELETE FROM StrengthTest"});
        // Without this the next round would start from the old link and no longer test a first
        // push.
        execSql(d(), "UPDATE Members SET APNo = NULL WHERE Number = 1");
        QString failures[2];
        FitnessLinkOutcome outcomes[2];
        // Each desk works with its own data module and writes only its own slot of outcomes, so
        // the array needs no lock.
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) { outcomes[desk] = ExportMemberToFitnessTest(data, 0, 1, ws(), kToday); });
        for (const QString& f : failures) EXPECT_TRUE(f.isEmpty()) << f.toStdString();
        // Whatever each desk met, the member is linked to the one external member there is.
        const int link = club(1, "APNo").toInt();
        const auto rows = external(0, {"SELECT Number FROM Members"});
        ASSERT_EQ(rows.size(), 1u) << outcomes[0].message << " " << outcomes[1].message;
        EXPECT_EQ(rows[0][0].toInt(), link);
        EXPECT_EQ(externalCount(0, "Cardio"), 1);
        EXPECT_EQ(externalCount(0, "StrengthTest"), 1);
        // One desk may lose the race and report a failure, but not both.
        EXPECT_TRUE(outcomes[0].ok() || outcomes[1].ok());
    }
}

TEST_P(FitnessTestLinkTest, TheStartFindsTheDataSourcesThatAreDefined) {
    EXPECT_EQ(systemDatabaseAliases().pathOf("SPortDB"), externalFile(0));
    // The alias is found in lower case although the ini section is spelled FitSys.
    EXPECT_EQ(systemDatabaseAliases().pathOf("fitsys"), externalFile(1));
    EXPECT_TRUE(systemDatabaseAliases().pathOf("Nowhere").isEmpty());
    // A data source that is not there is told by number, nothing written.
    member(1);
    ws().FitTestPassword = "secret";
    QFile::remove(externalFile(0));
    // A missing file would not do, since SQLite creates an empty database for it; a folder of that
    // name cannot be opened.
    QDir().mkpath(externalFile(0));  // a folder where the database file should be
    const FitnessLinkOutcome r = push(0, 1);
    // Removed before the checks: QFile::remove in the next SetUp does not delete a folder, and the
    // following test could not create its tables.
    QDir().rmdir(externalFile(0));
    EXPECT_EQ(r.message, kMsgFitnessDatabaseNotOpened);
    EXPECT_EQ(r.arg1, "SPortDB");
    // The second argument may carry text about the failed connection, and the password must not
    // appear in it.
    EXPECT_FALSE(r.arg2.contains("secret"));
}

// The TEST_P bodies above run only through an instantiation of the suite.
VELDESK_INSTANTIATE_ENGINES(FitnessTestLinkTest);
