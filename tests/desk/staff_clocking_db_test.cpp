// Staff time on both engines: week schedules and departments saved whole or not at all, the
// clocking terminal's rules, the clocking writes claimed by two terminals at once, and the
// overview's list, corrections, spreadsheet and move-out.
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "desk/clocking_overview.h"
#include "desk/staff_clocking.h"
#include "desk/staff_schedule.h"
#include "platform/chip_card.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"
#include "tests/support/xlsx_reader.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <optional>

using namespace vd;
using namespace vd::test;

namespace {

class StaffClockingTest : public DataTest {
protected:
    void addUser(int number, const QString& name, int department = 0, const QString& code = QString(),
                 const QString& userName = QString(), const QString& password = QString()) {
        execSql(d(), "INSERT INTO Users (Number, Name, UserName, Password, Department, code) VALUES (?, ?, ?, ?, ?, ?)",
                {number, name, userName, password.isEmpty() ? QString() : hashPassword(password.toUpper()), department, code});
    }
    void addDepartment(int id, const QString& name) {
        execSql(d(), "INSERT INTO Departments (ID, Name) VALUES (?, ?)", {id, name});
    }
    int count(const QString& sql, const QVariantList& params = {}) { return scalar(d(), sql, params).toInt(); }

    ClockingTerminal terminal(QDateTime* now, std::vector<int>* messages, int* asked, int chosen = 0) {
        ClockingTerminal::Screens s;
        s.message = [messages](int m) { messages->push_back(m); };
        s.chooseDepartment = [asked, chosen] {
            ++*asked;
            return chosen;
        };
        s.now = [now] { return *now; };
        return ClockingTerminal(*data_, std::move(s));
    }
};

}  // namespace

TEST_P(StaffClockingTest, AWeekIsSavedWholeAndABadCellLeavesTheStoredWeek) {
    addUser(7, "Eva");
    const IsoWeek week{2025, 1};
    ScheduleTexts texts;
    texts[0] = {"08:00", "12:00", "13:00", "17:00"};
    texts[2] = {"__:__", "__:__", "18:00", "21:00"};  // only the second period
    ASSERT_EQ(SaveUserWeek(*data_, 7, week, texts), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UsShed WHERE UserID = 7"), 2);
    QSqlQuery q = execSql(d(), "SELECT WDate, WSDate, WEDate, P1Start, P2Start FROM UsShed WHERE UserID = 7 AND WDay = 3");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toDate(), QDate(2025, 1, 1));
    EXPECT_EQ(q.value(1).toDate(), QDate(2024, 12, 30));
    EXPECT_EQ(q.value(2).toDate(), QDate(2025, 1, 5));
    EXPECT_TRUE(q.value(3).isNull());
    const ScheduleWeek loaded = LoadUserWeek(*data_, 7, week);
    EXPECT_EQ(loaded[0][3], QTime(17, 0));
    EXPECT_FALSE(loaded[2][0].isValid());
    EXPECT_EQ(loaded[2][2], QTime(18, 0));

    // 25:00 refuses the save; the stored week stays as it was.
    ScheduleTexts bad = texts;
    bad[0][0] = "07:00";
    bad[5][1] = "25:00";
    EXPECT_EQ(SaveUserWeek(*data_, 7, week, bad), 76);
    EXPECT_EQ(LoadUserWeek(*data_, 7, week)[0][0], QTime(8, 0));
    EXPECT_EQ(count("SELECT COUNT(*) FROM UsShed WHERE UserID = 7"), 2);

    // A day emptied is removed; other weeks and users are left alone.
    ASSERT_EQ(SaveUserWeek(*data_, 7, {2025, 2}, texts), 0);
    texts[2] = {"", "", "", ""};
    ASSERT_EQ(SaveUserWeek(*data_, 7, week, texts), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UsShed WHERE UserID = 7 AND WeekNo = 1"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM UsShed WHERE UserID = 7 AND WeekNo = 2"), 2);
}

TEST_P(StaffClockingTest, DepartmentsAreSavedAsEditedWithNewNumbers) {
    // A deleted department's number is not given to a new one in the same save: rows that name
    // it would show the new name.
    addDepartment(1, "Bar");
    addDepartment(2, "Desk");
    const std::vector<DepartmentRow> loaded = ListDepartments(*data_);
    SaveDepartments(*data_, loaded, {{1, "Bar & kitchen"}, {0, "Pool"}, {0, " "}});
    const std::vector<DepartmentRow> rows = ListDepartments(*data_);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, "Bar & kitchen");
    EXPECT_EQ(rows[1].id, 3);
    EXPECT_EQ(rows[1].name, "Pool");
}

TEST_P(StaffClockingTest, DepartmentsSavedLeaveWhatAnotherDeskChangedAfterTheLoad) {
    addDepartment(1, "Bar");
    addDepartment(2, "Desk");
    addDepartment(3, "Gym");
    const std::vector<DepartmentRow> loaded = ListDepartments(*data_);
    // Meanwhile another desk adds one and renames one this editor leaves as it was.
    addDepartment(4, "Pool");
    execSql(d(), "UPDATE Departments SET Name = 'Front desk' WHERE ID = 2");
    // This editor deletes "Bar" and renames "Gym".
    SaveDepartments(*data_, loaded, {{2, "Desk"}, {3, "Fitness"}});
    const std::vector<DepartmentRow> rows = ListDepartments(*data_);
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].id, 2);
    EXPECT_EQ(rows[0].name, "Front desk");
    EXPECT_EQ(rows[1].name, "Fitness");
    EXPECT_EQ(rows[2].id, 4);
    EXPECT_EQ(rows[2].name, "Pool");
}

TEST_P(StaffClockingTest, TwoDesksSavingOneUsersWeekStoreItOnce) {
    addUser(7, "Eva");
    ScheduleTexts texts;
    texts[0] = {"08:00", "12:00", "", ""};
    texts[3] = {"09:00", "17:00", "", ""};
    // Several rounds, each on a week of its own: the desks overlap in some of them.
    for (int week = 1; week <= 12; ++week) {
        QString failures[2];
        int results[2] = {-1, -1};
        runOnDesks(db(), 2, failures, [&](TData& data, int desk) { results[desk] = SaveUserWeek(data, 7, {2025, week}, texts); });
        EXPECT_EQ(failures[0], "");
        EXPECT_EQ(failures[1], "");
        EXPECT_EQ(results[0], 0);
        EXPECT_EQ(results[1], 0);
        ASSERT_EQ(count("SELECT COUNT(*) FROM UsShed WHERE UserID = 7 AND WeekNo = ?", {week}), 2) << "week " << week;
    }
}

TEST_P(StaffClockingTest, TheTerminalIdentifiesAndClocksByItsRules) {
    addUser(5, "Eva", 0, "4711", "eva", "Secret");
    addUser(6, "Tom", 2, "$99");
    addDepartment(2, "Desk");
    QDateTime now(QDate(2024, 12, 31), QTime(22, 0));
    std::vector<int> messages;
    int asked = 0;
    ClockingTerminal t = terminal(&now, &messages, &asked, 2);

    // Codes: "$" is cut unless Use2BarCode, the codes themselves match exactly.
    t.scannedText("$4711");
    EXPECT_EQ(t.identifiedUser(), 5);
    t.resetToIdle();
    t.scannedText("$99");
    EXPECT_EQ(t.state(), ClockingTerminal::State::Idle);
    ws().Use2BarCode = true;
    t.scannedText("$99");
    EXPECT_EQ(t.identifiedUser(), 6);
    ws().Use2BarCode = false;
    t.resetToIdle();
    // A code that is only the user's number (his staff key's) is not enough when typed; from a
    // reader it names him.
    addUser(8, "Kim", 0, "8");
    t.scannedText("8");
    EXPECT_EQ(t.state(), ClockingTerminal::State::Idle);
    t.identifyByCode("8");
    EXPECT_EQ(t.identifiedUser(), 8);
    t.resetToIdle();
    // Name and password: case does not matter, the password is checked against its hash.
    t.loginByName("EVA", "secret");
    EXPECT_EQ(t.identifiedUser(), 5);
    t.resetToIdle();
    t.loginByName("eva", "wrong");
    EXPECT_EQ(t.state(), ClockingTerminal::State::Idle);
    EXPECT_FALSE(t.hello().isEmpty());

    // Department 0 asks at a normal clocking in; the row has the day's week and calendar year.
    t.identifyByCode("4711");
    ASSERT_TRUE(t.clockIn());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(t.state(), ClockingTerminal::State::Idle);
    QSqlQuery q = execSql(d(), "SELECT WeekNo, Weekday, Month, \"year\", Department, OvertIme, CheckoutDate FROM StaffClocking WHERE UserID = 5");
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 12);
    EXPECT_EQ(q.value(3).toInt(), 2024);
    EXPECT_EQ(q.value(4).toInt(), 2);
    EXPECT_FALSE(q.value(5).toBool());
    EXPECT_TRUE(q.value(6).isNull());
    q = QSqlQuery();
    // In twice: 311, nothing written.
    t.identifyByCode("4711");
    EXPECT_FALSE(t.clockIn());
    EXPECT_EQ(messages, std::vector<int>{311});
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking"), 1);

    // Out the next morning: 9.5 hours across midnight.
    now = QDateTime(QDate(2025, 1, 1), QTime(7, 30));
    ASSERT_TRUE(t.clockOut());
    const std::vector<ClockingListRow> rows = ListClocking(*data_, {false, QDate(2024, 12, 31), {}, {}, 0, -1});
    ASSERT_EQ(rows.size(), 1u);
    ASSERT_TRUE(rows[0].hours);
    EXPECT_DOUBLE_EQ(*rows[0].hours, 9.5);
    EXPECT_EQ(rows[0].departmentName, "Desk");
    // Out twice: 312.
    t.identifyByCode("4711");
    EXPECT_FALSE(t.clockOut());
    EXPECT_EQ(messages, (std::vector<int>{311, 312}));

    // A user with a department is not asked at a normal clocking in, always at overtime.
    asked = 0;
    ws().Use2BarCode = true;
    t.scannedText("$99");
    ASSERT_TRUE(t.clockIn());
    EXPECT_EQ(asked, 0);
    t.scannedText("$99");
    ASSERT_TRUE(t.clockOut());
    t.scannedText("$99");
    ASSERT_TRUE(t.clockInOvertime());
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking WHERE UserID = 6 AND OvertIme = true"), 1);
}

TEST_P(StaffClockingTest, AStaffCardIdentifiesOnceWhileItStays) {
    addUser(300, "Ann");
    SimulatedChipCardReader reader;
    QDateTime now = QDateTime::currentDateTime();
    std::vector<int> messages;
    int asked = 0;
    ClockingTerminal t = terminal(&now, &messages, &asked);
    QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
    memory.replace(kStaffCardOffset, kStaffCardLength, staffCardBytes(300));
    reader.insertCard(memory);
    t.cardTick(&reader);
    EXPECT_EQ(t.identifiedUser(), 300);
    const int reads = reader.reads();
    t.resetToIdle();
    // Still on the reader after an action: read again only once the window is back at idle
    // and the card was taken away and shown again.
    t.cardTick(&reader);
    EXPECT_EQ(reader.reads(), reads + 1);
    t.cardTick(&reader);
    EXPECT_EQ(reader.reads(), reads + 1);
    reader.removeCard();
    t.cardTick(&reader);
    EXPECT_EQ(t.state(), ClockingTerminal::State::Idle);

    // A card without the staff record, or of a number nobody has: not identified.
    for (const QByteArray& bytes : {QByteArray::fromHex("080502030100"), staffCardBytes(301)}) {
        QByteArray m(SimulatedChipCardReader::kCardSize, '\0');
        m.replace(kStaffCardOffset, kStaffCardLength, bytes);
        reader.insertCard(m);
        t.cardTick(&reader);
        EXPECT_EQ(t.state(), ClockingTerminal::State::Idle);
        reader.removeCard();
        t.cardTick(&reader);
    }
}

TEST_P(StaffClockingTest, TheDepartmentChoiceClocksInTheUserWhoPressedTheButton) {
    addUser(300, "Ann");
    addUser(301, "Bob");
    addDepartment(2, "Desk");
    SimulatedChipCardReader reader;
    const auto card = [](int number) {
        QByteArray memory(SimulatedChipCardReader::kCardSize, '\0');
        memory.replace(kStaffCardOffset, kStaffCardLength, staffCardBytes(quint16(number)));
        return memory;
    };
    QDateTime now(QDate(2025, 3, 3), QTime(8, 0));
    std::vector<int> messages;
    std::optional<ClockingTerminal> t;
    ClockingTerminal::Screens s;
    s.message = [&](int m) { messages.push_back(m); };
    s.now = [&] { return now; };
    // While the choice is open Ann takes her card away and Bob shows his; the reader's timer
    // keeps ticking.
    s.chooseDepartment = [&] {
        reader.removeCard();
        t->cardTick(&reader);
        reader.insertCard(card(301));
        t->cardTick(&reader);
        return 2;
    };
    t.emplace(*data_, std::move(s));
    reader.insertCard(card(300));
    t->cardTick(&reader);
    ASSERT_EQ(t->identifiedUser(), 300);
    ASSERT_TRUE(t->clockIn());
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking WHERE UserID = 300 AND Department = 2"), 1);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking WHERE UserID <> 300"), 0);
    EXPECT_TRUE(messages.empty());
    // Back at idle, the card on the reader is Bob's and is read at the next tick.
    EXPECT_EQ(t->state(), ClockingTerminal::State::Idle);
    t->cardTick(&reader);
    EXPECT_EQ(t->identifiedUser(), 301);
}

TEST_P(StaffClockingTest, ARowAddedInTheOverviewNeverHidesTheOpenOne) {
    addUser(5, "Eva");
    ASSERT_EQ(ClockInStaff(*data_, 5, false, 0, QDateTime(QDate(2025, 3, 3), QTime(8, 0))), 0);
    const int open = scalar(d(), "SELECT ID FROM StaffClocking").toInt();
    // The office adds a forgotten day afterwards: a newer row, closed.
    int added = 0;
    ASSERT_EQ(SaveClockingRow(*data_, {0, 5, QDate(2025, 3, 1), QDate(2025, 3, 1), QTime(9, 0), QTime(13, 0), 0, false}, &added), 0);
    ASSERT_GT(added, open);
    EXPECT_TRUE(HasOpenClocking(*data_, 5));
    EXPECT_EQ(ClockInStaff(*data_, 5, false, 0, QDateTime(QDate(2025, 3, 3), QTime(9, 0))), kMsgAlreadyClockedIn);
    ASSERT_EQ(ClockOutStaff(*data_, 5, QDateTime(QDate(2025, 3, 3), QTime(16, 0))), 0);
    QSqlQuery q = execSql(d(), "SELECT CheckoutTime FROM StaffClocking WHERE ID = ?", {open});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toTime(), QTime(16, 0));
    q = QSqlQuery();
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking WHERE CheckoutDate IS NULL"), 0);
    EXPECT_FALSE(HasOpenClocking(*data_, 5));
    EXPECT_EQ(ClockOutStaff(*data_, 5, QDateTime(QDate(2025, 3, 3), QTime(17, 0))), kMsgNotClockedIn);
}

TEST_P(StaffClockingTest, TwoTerminalsClockingOneUserLeaveOneOpenRowAndCloseItOnce) {
    addUser(5, "Eva", 1);
    QString failures[2];
    int results[2] = {-1, -1};
    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        results[desk] = ClockInStaff(data, 5, false, 1, QDateTime(QDate(2025, 2, 3), QTime(8, 0)));
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(results[0] + results[1], 311);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking WHERE UserID = 5"), 1);

    runOnDesks(db(), 2, failures, [&](TData& data, int desk) {
        results[desk] = ClockOutStaff(data, 5, QDateTime(QDate(2025, 2, 3), QTime(16, 0)));
    });
    EXPECT_EQ(failures[0], "");
    EXPECT_EQ(failures[1], "");
    EXPECT_EQ(results[0] + results[1], 312);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking WHERE CheckoutDate IS NULL"), 0);
}

TEST_P(StaffClockingTest, TheOverviewListsBothEndsOfThePeriodAndAnOpenRowWithoutHours) {
    addUser(5, "Eva");
    addUser(6, "Tom");
    addDepartment(1, "Bar");
    ASSERT_EQ(ClockInStaff(*data_, 5, false, 1, QDateTime(QDate(2025, 3, 1), QTime(8, 0))), 0);
    ASSERT_EQ(ClockOutStaff(*data_, 5, QDateTime(QDate(2025, 3, 1), QTime(12, 20))), 0);
    ASSERT_EQ(ClockInStaff(*data_, 5, true, 0, QDateTime(QDate(2025, 3, 31), QTime(18, 0))), 0);
    ASSERT_EQ(ClockInStaff(*data_, 6, false, 1, QDateTime(QDate(2025, 4, 1), QTime(9, 0))), 0);

    ClockingFilter f{true, {}, QDate(2025, 3, 1), QDate(2025, 3, 31), 0, -1};
    std::vector<ClockingListRow> rows = ListClocking(*data_, f);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].checkinDate, QDate(2025, 3, 1));
    ASSERT_TRUE(rows[0].hours);
    EXPECT_DOUBLE_EQ(*rows[0].hours, 4.3);
    EXPECT_FALSE(rows[1].hours);
    EXPECT_DOUBLE_EQ(ClockingHoursTotal(rows), 4.3);

    f.time = ClockingFilter::Time::OvertimeOnly;
    EXPECT_EQ(ListClocking(*data_, f).size(), 1u);
    f.time = ClockingFilter::Time::MainOnly;
    EXPECT_EQ(ListClocking(*data_, f).size(), 1u);
    f = {true, {}, QDate(2025, 3, 1), QDate(2025, 4, 1), 6, 1};
    ASSERT_EQ(ListClocking(*data_, f).size(), 1u);
    EXPECT_EQ(ListClocking(*data_, f)[0].name, "Tom");
}

TEST_P(StaffClockingTest, CorrectionsRefuseACheckoutBeforeTheCheckinAndKeepTheCalendarFields) {
    addUser(5, "Eva");
    ASSERT_EQ(ClockInStaff(*data_, 5, false, 0, QDateTime(QDate(2025, 3, 3), QTime(9, 0))), 0);
    const int open = scalar(d(), "SELECT ID FROM StaffClocking").toInt();
    // The open row in the editor: closed at 00:00 of its own day lies before its check-in.
    ClockingEdit edit{open, 5, QDate(2025, 3, 3), QDate(2025, 3, 3), QTime(9, 0), QTime(0, 0), 0, false};
    EXPECT_EQ(SaveClockingRow(*data_, edit), 7293);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking WHERE CheckoutDate IS NULL"), 1);
    edit.outTime = QTime(17, 30);
    ASSERT_EQ(SaveClockingRow(*data_, edit), 0);

    // A new row from the editor is found by week, month and year like a terminal's.
    int id = 0;
    ASSERT_EQ(SaveClockingRow(*data_, {0, 5, QDate(2024, 12, 31), QDate(2025, 1, 1), QTime(22, 0), QTime(7, 30), 0, true}, &id), 0);
    QSqlQuery q = execSql(d(), "SELECT WeekNo, Weekday, Month, \"year\", OvertIme, Department FROM StaffClocking WHERE ID = ?", {id});
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toInt(), 1);
    EXPECT_EQ(q.value(1).toInt(), 1);
    EXPECT_EQ(q.value(2).toInt(), 12);
    EXPECT_EQ(q.value(3).toInt(), 2024);
    EXPECT_TRUE(q.value(4).toBool());
    // No department is 0, as the terminal stores it, so a filter on "none" finds both.
    EXPECT_FALSE(q.value(5).isNull());
    EXPECT_EQ(q.value(5).toInt(), 0);
    q = QSqlQuery();
    const std::vector<ClockingListRow> rows = ListClocking(*data_, {false, QDate(2024, 12, 31), {}, {}, 0, -1});
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_DOUBLE_EQ(*rows[0].hours, 9.5);

    // A row deleted meanwhile is not brought back.
    DeleteClockingRow(*data_, open);
    EXPECT_EQ(SaveClockingRow(*data_, edit), 7296);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking"), 1);
}

TEST_P(StaffClockingTest, MovingOutCopiesTheListedRowsThenDeletesThemAndAFailedCopyKeepsAll) {
    addUser(5, "Eva");
    for (int day = 1; day <= 3; ++day) {
        ASSERT_EQ(ClockInStaff(*data_, 5, false, 0, QDateTime(QDate(2025, 3, day), QTime(8, 0))), 0);
        ASSERT_EQ(ClockOutStaff(*data_, 5, QDateTime(QDate(2025, 3, day), QTime(16, 0))), 0);
    }
    const std::vector<ClockingListRow> listed = ListClocking(*data_, {true, {}, QDate(2025, 3, 1), QDate(2025, 3, 2), 0, -1});
    ASSERT_EQ(listed.size(), 2u);
    std::vector<int> ids;
    for (const ClockingListRow& r : listed) ids.push_back(r.id);

    QTemporaryDir dir;
    // No such folder, and a name that is a folder: the copy fails, nothing is deleted, no file stays.
    EXPECT_EQ(MoveOutClockingRows(*data_, ids, dir.filePath("missing/out.db")), 7294);
    ASSERT_TRUE(QDir(dir.path()).mkdir("taken"));
    EXPECT_EQ(MoveOutClockingRows(*data_, ids, dir.filePath("taken")), 7294);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking"), 3);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 0);

    const QString path = dir.filePath("march.db");
    ASSERT_EQ(MoveOutClockingRows(*data_, ids, path), 0);
    EXPECT_EQ(count("SELECT COUNT(*) FROM StaffClocking"), 1);
    EXPECT_EQ(std::filesystem::status(path.toStdString()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"march.db"});
    {
        QSqlDatabase file = QSqlDatabase::addDatabase("QSQLITE", "moved-clocking");
        file.setDatabaseName(path);
        ASSERT_TRUE(file.open());
        QSqlQuery back(file);
        ASSERT_TRUE(back.exec("SELECT UserID, CheckinDate, CheckoutTime FROM StaffClocking ORDER BY ID"));
        ASSERT_TRUE(back.next());
        EXPECT_EQ(back.value(0).toInt(), 5);
        EXPECT_EQ(back.value(1).toDate(), QDate(2025, 3, 1));
        ASSERT_TRUE(back.next());
        EXPECT_EQ(back.value(1).toDate(), QDate(2025, 3, 2));
        EXPECT_FALSE(back.next());
    }
    QSqlDatabase::removeDatabase("moved-clocking");
}

TEST_P(StaffClockingTest, TheSpreadsheetHoldsTheOverviewsColumnsAndRows) {
    addUser(5, "Eva");
    ASSERT_EQ(ClockInStaff(*data_, 5, true, 0, QDateTime(QDate(2025, 3, 3), QTime(8, 0))), 0);
    ASSERT_EQ(ClockOutStaff(*data_, 5, QDateTime(QDate(2025, 3, 3), QTime(9, 30))), 0);
    ASSERT_EQ(ClockInStaff(*data_, 5, false, 0, QDateTime(QDate(2025, 3, 3), QTime(10, 0))), 0);
    QTemporaryDir dir;
    const QString path = dir.filePath("clocking.xlsx");
    ASSERT_TRUE(ExportClockingXlsx(ListClocking(*data_, {false, QDate(2025, 3, 3), {}, {}, 0, -1}), path));
    const std::vector<XlsxSheet> sheets = ReadXlsx(path);
    ASSERT_EQ(sheets.size(), 1u);
    ASSERT_EQ(sheets[0].rows.size(), 3u);
    ASSERT_EQ(sheets[0].rows[0].size(), 9u);
    EXPECT_EQ(sheets[0].rows[1][0].value, "Eva");
    EXPECT_EQ(sheets[0].rows[1][2].value, "08:00");
    EXPECT_EQ(sheets[0].rows[1][5].value, "1.5");
    EXPECT_EQ(sheets[0].rows[1][8].value, "Overtime");
    EXPECT_EQ(sheets[0].rows[2][5].value, "");
}

VELDESK_INSTANTIATE_ENGINES(StaffClockingTest);
