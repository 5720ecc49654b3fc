// The member search's exports on both engines: the open amounts stored are what each listed member
// owes, written by one statement in one transaction before the file; the federation cards of
// exactly the listed members; right 5; the file in the export folder, mode 0600; a failure on the
// way leaves no row changed and no file; the printed list's columns.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/users/rights.h"
#include "ledger/dues.h"
#include "members/member_search_export.h"
#include "tests/support/due_rows.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>

using namespace vd;
using namespace vd::test;

namespace {

// Drives ExportMemberList against a real database on each engine and checks the stored rows, the
// statements sent and the file on disk. SetUp seeds debts, gives Opened the marker value 999 and
// logs in a user who holds just the output right. A test then picks members with listed(), exports
// them with run() and reads back with opened(), cardsMarked() or exportFolderFiles(). The current
// user and the statement observer are shared by the whole process, so TearDown resets both.
class MemberListExportTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip raised in the base class returns from the base SetUp alone. Without this check
        // the lines below would go on to use a database that was not set up.
        if (IsSkipped()) return;
        // The date is read once and kept. The seeded debts, the search and the export then agree
        // on the same day, even when a run passes midnight.
        today_ = QDate::currentDate();
        noon_ = QDateTime(today_, QTime(12, 0));
        owing_ = DueRows{d()}.clientsOwingEveryWay(today_);
        // Every member starts with an old stored amount, so that a member who owes nothing shows
        // that the export stored his 0.
        execSql(d(), "UPDATE Members SET Opened = 999");
        // Starting from a blank user drops whatever an earlier test left. Level 1 does not hold
        // the rights by itself, so they come from ManageItem, which has one character per right:
        // right n is at index n - 1, so right 5 is at index 4.
        CurrentUser() = TUser();
        CurrentUser().AccessLevel = 1;
        CurrentUser().ManageItem = NoRightsString();
        CurrentUser().ManageItem[kRightMemberListOutput - 1] = QLatin1Char('1');
        // The folder is only named here, not made. The export has to create it, which lets a test
        // tell a refused export by the folder's absence.
        folder_ = dir_.filePath("Export");
    }
    void TearDown() override {
        // Observers hold references to counters that are locals of a test. Clearing here covers a
        // test that ended before its own reset, so that no later statement writes to a counter
        // that is gone.
        setStatementObserver({});
        CurrentUser() = TUser();
        DataTest::TearDown();
    }
    // Every member, or those given, as the search lists them.
    MemberSearchResult listed(const std::vector<int>& only = {}) const {
        const MemberSearchResult all =
            runMemberSearch(*data_, MemberSearchCriteria::defaults(today_), false, SearchBy::LastName, {today_, QTime(12, 0), 0});
        std::vector<MemberSearchResult::Row> rows;
        // An empty list means no filter, so every row the search found is kept. Rows stay in the
        // order of the search, not that of the numbers given, and a number the search does not
        // find is dropped silently.
        for (int r = 0; r < all.size(); ++r)
            if (only.empty() || std::find(only.begin(), only.end(), all.number(r)) != only.end()) rows.push_back(all.row(r));
        return MemberSearchResult(std::move(rows), false, false);
    }
    static std::vector<MemberListColumn> columns() {
        // The tests address cells by position in this list: 1 is the last name, 2 the sex, 3 the
        // birth date and 4 the open amount. A change of order here must be followed there.
        return {{scIDMethod, "Id"}, {scLastname, "Last name"}, {scSex, "Sex"}, {scBirthDate, "Born"}, {scOpened, "Open"}};
    }
    // The result is taken by non-const reference because an export of open amounts also puts the
    // new amounts into its rows, which the tests read afterwards.
    MemberListExportResult run(MemberSearchResult& result, MemberListExportKind kind, const QString& name = "list") {
        return ExportMemberList(*data_, result, columns(), kind, folder_, name, noon_);
    }
    Money opened(int member) const {
        return Money::fromVariant(scalar(d(), "SELECT Opened FROM Members WHERE Number = ?", {member}));
    }
    // Hidden files are included so that a leftover temporary file with a leading dot is seen too.
    // A folder that does not exist gives an empty list.
    QStringList exportFolderFiles() const { return QDir(folder_).entryList(QDir::Files | QDir::Hidden); }
    // Counts the statements of a run that write the table.
    void countWrites(const QString& table, int& count) {
        // Both spellings of the table name are matched, plain and quoted in lower case, and only
        // at the start of the statement. The counter is captured by reference, so the observer
        // must be cleared before the counter goes out of scope.
        setStatementObserver([table, &count](const QSqlDatabase&, const QString& sql, const QVariantList&) {
            if (sql.startsWith(QStringLiteral("UPDATE ") + table, Qt::CaseInsensitive) ||
                sql.startsWith(QStringLiteral("UPDATE \"") + table.toLower(), Qt::CaseInsensitive))
                ++count;
        });
    }
    // Makes the database itself refuse the update of one row while the other rows are accepted, so
    // the failure strikes inside the export's own statement. The trigger has a fixed name, so it
    // must be dropped before the next call.
    void failUpdatesOf(const QString& table, const QString& keyColumn, int key) {
        if (GetParam() == Engine::SQLite) {
            execSql(d(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 WHEN NEW.%2 = %3 BEGIN SELECT RAISE(ABORT, 'refused'); END")
                             .arg(table, keyColumn)
                             .arg(key));
        } else {
            // PostgreSQL triggers need a function. RETURN NEW lets the other rows through
            // unchanged; a null returned from a BEFORE row trigger would skip their update without
            // an error.
            execSql(d(), QStringLiteral("CREATE FUNCTION refuse() RETURNS trigger AS $$ BEGIN IF NEW.%1 = %2 THEN RAISE EXCEPTION 'refused'; "
                                        "END IF; RETURN NEW; END $$ LANGUAGE plpgsql")
                             .arg(keyColumn.toLower())
                             .arg(key));
            execSql(d(), QStringLiteral("CREATE TRIGGER refuse BEFORE UPDATE ON %1 FOR EACH ROW EXECUTE FUNCTION refuse()").arg(table.toLower()));
        }
    }
    void federationRows(const std::vector<int>& members) {
        // Each card starts unmarked, so a marked one can only come from the export.
        for (const int m : members) execSql(d(), "INSERT INTO KRB (PersNoKRB, KRBCard) VALUES (?, ?)", {m, false});
    }
    std::vector<int> cardsMarked() const {
        std::vector<int> out;
        // This reads the marked cards of the whole table, not just those of the listed members, so
        // one marked too many shows up. The sort makes the outcome comparable with a fixed list.
        QSqlQuery q = execSql(d(), "SELECT PersNoKRB FROM KRB WHERE KRBCard = ? ORDER BY PersNoKRB", {true});
        while (q.next()) out.push_back(q.value(0).toInt());
        return out;
    }

    QTemporaryDir dir_;
    QString folder_;
    QDate today_;
    QDateTime noon_;
    // Member number and the amount expected for it. Some numbers have no member row, so a loop
    // over these pairs must first check that the member is listed.
    std::vector<std::pair<int, Money>> owing_;
};

bool isListed(const MemberSearchResult& r, int number) { return r.rowOfNumber(number) >= 0; }
Money m999() { return Money::fromUnits(999); }

}  // namespace

TEST_P(MemberListExportTest, OpenAmountsStoredAreWhatEachListedMemberOwes) {
    // This member stays off the list on purpose: his 999 must survive, which shows that the update
    // is limited to the listed rows.
    const int notListed = 35;
    std::vector<int> numbers;
    for (const auto& [member, due] : owing_)
        if (member != notListed) numbers.push_back(member);
    MemberSearchResult result = listed(numbers);  // the clients without a member row are not listed
    // A fixed size keeps the later loop from passing because it had nothing to compare.
    ASSERT_EQ(result.size(), 5);

    int updates = 0;
    countWrites("Members", updates);
    const MemberListExportResult done = run(result, MemberListExportKind::OpenAmounts);
    setStatementObserver({});
    ASSERT_TRUE(done.written) << done.reason.toStdString();
    // One UPDATE serves all five members, while rowsChanged counts the rows it touched, here 5.
    EXPECT_EQ(updates, 1);
    EXPECT_EQ(done.rowsChanged, result.size());

    int checked = 0;
    for (const auto& [member, due] : owing_) {
        if (!isListed(result, member)) continue;
        ++checked;
        // The amount is compared three ways: the stored row with the seeded debt, the stored row
        // with the ledger's own calculation at the same moment, and the row in memory with the
        // seeded debt.
        EXPECT_EQ(opened(member), due) << member;
        EXPECT_EQ(opened(member), GetClientAmountDue(*data_, member, noon_)) << member;
        EXPECT_EQ(Money::fromVariant(result.value(result.rowOfNumber(member), scOpened)), due) << member;
    }
    EXPECT_EQ(checked, 5);
    EXPECT_EQ(opened(40), Money());               // owes nothing: 0 stored
    EXPECT_EQ(opened(notListed), m999());         // not listed: left alone

    // The file holds the amounts stored, as money.
    const std::vector<XlsxSheet> sheets = ReadXlsx(done.path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& rows = sheets[0].rows;
    ASSERT_EQ(int(rows.size()), result.size() + 1);
    // Row 0 of the sheet holds the titles, so the member at result row r is at sheet row r + 1.
    const int row7 = result.rowOfNumber(7) + 1;
    EXPECT_EQ(rows[size_t(row7)][4].value, "165");
    EXPECT_EQ(rows[size_t(row7)][4].format, "0.00");
}

TEST_P(MemberListExportTest, TheStatementsAreTheSameForFewMembersAndForMany) {
    auto statementsFor = [this](const std::vector<int>& members) {
        MemberSearchResult result = listed(members);
        int statements = 0;
        // The observer is set after the search has run, so only the statements of the export are
        // counted.
        setStatementObserver([&statements](const QSqlDatabase&, const QString&, const QVariantList&) { ++statements; });
        EXPECT_TRUE(run(result, MemberListExportKind::OpenAmounts).written);
        setStatementObserver({});
        return statements;
    };
    (void)statementsFor({7});  // the texts the file takes are read once
    const int few = statementsFor({7, 40});
    // The empty list exports every member. An equal count shows that no statement is sent per
    // member.
    EXPECT_EQ(statementsFor({}), few);
    EXPECT_LE(few, 2);  // the grouped sums and the update
}

TEST_P(MemberListExportTest, FederationCardsOfExactlyTheListedMembers) {
    federationRows({7, 32, 33, 40});
    MemberSearchResult result = listed({7, 32, 40, 41});  // 41 has no federation row
    int updates = 0;
    countWrites("KRB", updates);
    const MemberListExportResult done = run(result, MemberListExportKind::FederationCards);
    setStatementObserver({});
    ASSERT_TRUE(done.written);
    EXPECT_EQ(updates, 1);
    // Four members are listed, but 41 has no row to update, so 3 rows change and none is added.
    // Member 33 has a row but is not listed, and stays unmarked.
    EXPECT_EQ(done.rowsChanged, 3);
    EXPECT_EQ(cardsMarked(), (std::vector<int>{7, 32, 40}));
    EXPECT_EQ(opened(7), m999());  // the federation export stores no amounts
}

TEST_P(MemberListExportTest, AFailureOnTheWayLeavesNoRowChangedAndNoFile) {
    federationRows({7, 32, 40});
    struct Case {
        const char* what;
        MemberListExportKind kind;
        const char* table;
        const char* key;
    };
    for (const Case& c : {Case{"open amounts", MemberListExportKind::OpenAmounts, "Members", "Number"},
                          Case{"federation cards", MemberListExportKind::FederationCards, "KRB", "PersNoKRB"}}) {
        SCOPED_TRACE(c.what);
        // Members 7 and 32 would be accepted on their own. Refusing 40 therefore shows that one
        // bad row takes the others back with it.
        failUpdatesOf(c.table, c.key, 40);
        MemberSearchResult result = listed({7, 32, 40});
        // A database failure leaves the export as an exception, unlike the folder that cannot be
        // made further down, which comes back as a result with a message and a reason.
        EXPECT_THROW(run(result, c.kind), DbError);
        EXPECT_EQ(opened(7), m999());
        EXPECT_EQ(opened(32), m999());
        EXPECT_TRUE(cardsMarked().empty());
        EXPECT_TRUE(exportFolderFiles().isEmpty()) << exportFolderFiles().join(' ').toStdString();
        // PostgreSQL wants the table named when a trigger is dropped, SQLite does not accept that.
        // The function goes after the trigger, which depends on it.
        execSql(d(), QStringLiteral("DROP TRIGGER refuse") + (GetParam() == Engine::PostgreSQL ? QStringLiteral(" ON ") + QString(c.table).toLower() : QString()));
        if (GetParam() == Engine::PostgreSQL) execSql(d(), "DROP FUNCTION refuse()");
    }

    // An export folder that cannot be made: told, nothing written.
    folder_ = dir_.filePath("blocked");
    // A plain file now occupies the folder's path, so the folder cannot be created, whatever
    // permissions the test runs with.
    QFile blocker(folder_);
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MemberSearchResult result = listed({7});
    const MemberListExportResult done = run(result, MemberListExportKind::OpenAmounts);
    EXPECT_FALSE(done.written);
    EXPECT_EQ(done.message, kMsgMemberListExportFailed);
    EXPECT_FALSE(done.reason.isEmpty());
    EXPECT_EQ(opened(7), m999());
}

TEST_P(MemberListExportTest, EveryOutputNeedsRightFive) {
    federationRows({7});
    CurrentUser().ManageItem = NoRightsString();
    for (const MemberListExportKind kind :
         {MemberListExportKind::Spreadsheet, MemberListExportKind::FederationCards, MemberListExportKind::OpenAmounts}) {
        MemberSearchResult result = listed({7, 40});
        const MemberListExportResult done = run(result, kind);
        EXPECT_FALSE(done.written);
        EXPECT_EQ(done.message, kMsgMemberListNoRight);
    }
    EXPECT_FALSE(MayOutputMemberList());
    // Member 40 owes nothing, so an export that went ahead would have stored 0 here.
    EXPECT_EQ(opened(40), m999());
    EXPECT_TRUE(cardsMarked().empty());
    // The right is checked before the folder is made, so a refusal leaves no trace on disk.
    EXPECT_FALSE(QDir(folder_).exists());

    CurrentUser().AccessLevel = kFullAccessLevel;  // level 7 holds every right
    EXPECT_TRUE(MayOutputMemberList());
}

TEST_P(MemberListExportTest, TheFileGoesIntoTheExportFolderPrivateAndWhole) {
    MemberSearchResult result = listed({7, 40, 41});
    // The name carries a folder of its own. Only its last part counts: "elsewhere/Members list"
    // becomes "Members list.xlsx" in the export folder.
    const MemberListExportResult done = run(result, MemberListExportKind::Spreadsheet, dir_.filePath("elsewhere/Members list"));
    ASSERT_TRUE(done.written);
    EXPECT_EQ(done.path, QDir(folder_).filePath("Members list.xlsx"));
    EXPECT_FALSE(QDir(dir_.filePath("elsewhere")).exists());
    namespace fs = std::filesystem;
    EXPECT_EQ(fs::status(done.path.toStdString()).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(exportFolderFiles(), QStringList{"Members list.xlsx"});  // no temporary file left
    EXPECT_EQ(opened(7), m999());  // the plain export writes no row

    // The columns given, in their order, each cell stored by its kind.
    const std::vector<XlsxSheet> sheets = ReadXlsx(done.path);
    ASSERT_EQ(sheets.size(), 1u);
    const auto& rows = sheets[0].rows;
    ASSERT_EQ(rows.size(), 4u);
    QStringList titles;
    for (const XlsxCell& c : rows[0]) titles << c.value;
    EXPECT_EQ(titles, (QStringList{"Id", "Last name", "Sex", "Born", "Open"}));
    execSql(d(), "UPDATE Members SET Sex = 1, BirthDate = ? WHERE Number = 41", {QDate(1990, 5, 6)});
    // The search is run again because a result holds the rows as they were read, and member 41 has
    // just been changed.
    result = listed({41});
    const MemberListExportResult again = run(result, MemberListExportKind::Spreadsheet, "one");
    const auto one = ReadXlsx(again.path);
    ASSERT_EQ(one.size(), 1u);
    ASSERT_EQ(one[0].rows.size(), 2u);
    EXPECT_EQ(one[0].rows[1][1].value, "Member 41");
    // The stored sex is 1, but the cell holds its caption, not the number.
    EXPECT_EQ(one[0].rows[1][2].value, GetCaption(11));
    EXPECT_EQ(one[0].rows[1][3].format, "yyyy-mm-dd");
    EXPECT_EQ(one[0].rows[1][4].value, "999");

    // An empty result writes nothing.
    MemberSearchResult none;
    EXPECT_FALSE(run(none, MemberListExportKind::OpenAmounts, "none").written);
    EXPECT_FALSE(QFile::exists(QDir(folder_).filePath("none.xlsx")));
}

TEST_P(MemberListExportTest, ThePrintedListHasTheTitleTheHeadersAndAMemberPerLine) {
    execSql(d(), "UPDATE Members SET IDMethod = 4100, Interjection = 'van', Address = 'Street 1', ZipCode = '9000', City = 'Gent', "
                 "Phone = '0470' WHERE Number = 41");
    const MemberListReport report = MemberListPrint(listed({41, 40}), "Federation", QDateTime(QDate(2024, 3, 15), QTime(9, 5)));
    EXPECT_EQ(report.title, "Federation");
    EXPECT_TRUE(report.printedAt.contains("2024")) << report.printedAt.toStdString();
    EXPECT_TRUE(report.printedAt.endsWith("09:05"));
    QStringList headers;
    for (const int caption : {334, 1, 335, 3, 48, 49, 50, 51}) headers << GetCaption(caption);
    EXPECT_EQ(report.headers, headers);
    ASSERT_EQ(report.rows.size(), 2u);
    // The order of the two lines is not assumed. The last name, at index 3, tells which one
    // belongs to member 41.
    const QStringList line = report.rows[0][3] == "Member 41" ? report.rows[0] : report.rows[1];
    EXPECT_EQ(line, (QStringList{"4100", "N", "van", "Member 41", "Street 1", "9000", "Gent", "0470"}));
}

// The TEST_P bodies above get their engine from here and see it as GetParam().
VELDESK_INSTANTIATE_ENGINES(MemberListExportTest);
