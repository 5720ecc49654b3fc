// The reservation settings: every field is checked before anything is written, every key is
// saved to the ini file and the program-wide values, the penalty product and count live in the
// counter row, and the two maintenance jobs are kept to users who reach the settings menu.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/current_user.h"
#include "members/member_store.h"
#include "reservations/reservation_settings.h"
#include "platform/password_hash.h"
#include "tests/support/test_db.h"

#include <QSet>

using namespace vd;
using namespace vd::test;

namespace {

// These tests run the chain load, edit, check, save for the reservation settings against a test
// database, then look at each place a save reaches: the ini file, the program-wide values from
// ws(), the IDS row and the SuppComp row. LoadReservationSettings yields editable text,
// CheckReservationSettings turns it into typed values or an error, and SaveReservationSettings
// takes only that checked result. The last two tests run the maintenance jobs directly on
// hand-made rows. ws() and CurrentUser() are shared by the whole program, so SetUp gives them
// known values before each test, and tests that lower the access level raise it again themselves.
class ReservationSettingsTest : public DataTest {
protected:
    // A skip in the base SetUp returns only from the base, so IsSkipped() has to be asked here, or
    // the inserts below would still run.
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // counter() reads IDS without a WHERE clause and so relies on a single row; one is added
        // only when the table is empty.
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        execSql(d(), "INSERT INTO Products (ID, Code, Name) VALUES (7, 'NOSHOW', 'No-show fee')");
        // This number is the key under which the support copy test finds its SuppComp row.
        ws().ComputerNumber = 4242;
        CurrentUser().AccessLevel = 3;
    }
    // The file is loaded anew on each call, so the result is what stands on disk. The marker tells
    // a key that was never written from one saved with an empty value.
    QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    // A column name cannot be a bound parameter, so it is put into the text; callers pass literals
    // only. The QVariant is returned as it is because toInt() would turn a null into 0.
    QVariant counter(const char* column) {
        return scalar(d(), QStringLiteral("SELECT %1 FROM IDS").arg(QLatin1String(column)));
    }
};

}  // namespace

TEST_P(ReservationSettingsTest, EveryKeyIsSavedAndTheHorizonIsCappedAt31) {
    ReservationSettingsEdit edit = LoadReservationSettings(*data_);
    EXPECT_EQ(edit.numbers.value("maxResDaysDesktop"), QString());  // 0 shows empty
    EXPECT_EQ(edit.numbers.value("MaxResDays"), QStringLiteral("21"));
    // Every switch turned over and every number changed.
    int n = 2;
    // Turning each switch and counting the numbers up from 2 moves values away from what was
    // loaded and gives each number field its own value, so a key that is skipped or mixed up with
    // another shows in the comparison below.
    for (auto it = edit.flags.begin(); it != edit.flags.end(); ++it) it.value() = !it.value();
    for (auto it = edit.numbers.begin(); it != edit.numbers.end(); ++it) it.value() = QString::number(n++);
    edit.numbers["MaxResDays"] = QStringLiteral("45");
    // The loop treats these two switches alike, though they exclude each other, so they are set by
    // hand to a state the window allows.
    edit.flags["FreebookingAfter"] = true;
    edit.flags["FreebookingAfterAlways"] = false;
    edit.penaltyProductId = 7;
    edit.penaltyCount = QStringLiteral("3");

    const ReservationSettingsCheck checked = CheckReservationSettings(edit);
    ASSERT_TRUE(checked.ok());
    // Too high a horizon is corrected, not refused: 45 becomes 31 and the check still passes.
    EXPECT_EQ(checked.numbers.value("MaxResDays"), 31);
    // Save returns 0 on success and a message number otherwise.
    ASSERT_EQ(SaveReservationSettings(*data_, checked), 0);

    QSet<QString> keys;
    for (const ReservationSettingField& f : reservationSettingFields()) {
        const QString key = QLatin1String(f.key);
        keys << key;
        SCOPED_TRACE(key.toStdString());
        // The expected text comes from the checked values, not from the edit, so MaxResDays is
        // compared with 31 and not 45. Switches are stored as 1 or 0.
        const QString expected = f.flag ? (checked.flags.value(key) ? "1" : "0") : QString::number(checked.numbers.value(key));
        EXPECT_EQ(iniValue(key), expected);
    }
    // The set drops duplicates, so a key listed twice lowers the count just as a lost key does.
    EXPECT_EQ(keys.size(), 72);  // every key of the window, each once
    EXPECT_EQ(ws().MaxResDays, 31);
    EXPECT_EQ(ws().FreebookingAfter, true);
    // ShowNow starts on and was turned off by the loop, so false here proves that the save also
    // reached the program-wide value.
    EXPECT_EQ(ws().ShowNow, false);
    EXPECT_EQ(counter("PenaltyProdID").toInt(), 7);
    EXPECT_EQ(counter("PenaltyCnt").toInt(), 3);
    // The window reads back what was saved.
    const ReservationSettingsEdit again = LoadReservationSettings(*data_);
    EXPECT_EQ(again.numbers.value("MaxResDays"), QStringLiteral("31"));
    EXPECT_EQ(again.penaltyCount, QStringLiteral("3"));
    EXPECT_EQ(again.penaltyProductId, 7);

    // Without a product the count goes too.
    edit.penaltyProductId = 0;
    // The edit still holds the count 3, yet choosing no product empties both columns, to null and
    // not to 0.
    ASSERT_EQ(SaveReservationSettings(*data_, CheckReservationSettings(edit)), 0);
    EXPECT_TRUE(counter("PenaltyProdID").isNull());
    EXPECT_TRUE(counter("PenaltyCnt").isNull());
}

TEST_P(ReservationSettingsTest, FallbacksApplyAndABadNumberWritesNothing) {
    ReservationSettingsEdit edit = LoadReservationSettings(*data_);
    // Empty and unreadable text both take the field's fallback: the empty MaxReservPerDay becomes
    // 1, x becomes 10 and many becomes 4. An empty maxResDaysDesktop means 0, the reverse of how
    // loading shows 0.
    edit.numbers["MaxReservPerDay"] = QString();
    edit.numbers["notShowInCliResWhenlating"] = QStringLiteral("x");
    edit.numbers["MaxPrecisionCount"] = QStringLiteral("many");
    edit.numbers["maxResDaysDesktop"] = QString();
    ReservationSettingsCheck checked = CheckReservationSettings(edit);
    ASSERT_TRUE(checked.ok());
    EXPECT_EQ(checked.numbers.value("MaxReservPerDay"), 1);
    EXPECT_EQ(checked.numbers.value("notShowInCliResWhenlating"), 10);
    EXPECT_EQ(checked.numbers.value("MaxPrecisionCount"), 4);
    EXPECT_EQ(checked.numbers.value("maxResDaysDesktop"), 0);

    // A field without a fallback, placed after others that changed: nothing is written at all.
    edit.flags["ShowNow"] = false;
    edit.numbers["MaxOpenedReserv"] = QStringLiteral("5");
    edit.numbers["ReservCheckoutInterval"] = QStringLiteral("soon");
    edit.penaltyProductId = 7;
    checked = CheckReservationSettings(edit);
    EXPECT_EQ(checked.message, kMsgSettingNotANumber);
    EXPECT_EQ(checked.field, QStringLiteral("ReservCheckoutInterval"));
    // Save hands back the message of a failed check instead of writing, so a caller that passes
    // the result straight on is covered too.
    EXPECT_EQ(SaveReservationSettings(*data_, checked), kMsgSettingNotANumber);
    // The valid changes made beside the bad one must be absent from the ini file, the program-wide
    // values and the counter row alike.
    EXPECT_EQ(iniValue("MaxOpenedReserv"), QStringLiteral("<missing>"));
    EXPECT_TRUE(ws().ShowNow);
    EXPECT_EQ(ws().MaxOpenedReserv, 1);
    EXPECT_TRUE(counter("PenaltyProdID").isNull());

    // The penalty count must be a number once a product is chosen.
    edit.numbers["ReservCheckoutInterval"] = QStringLiteral("5");
    edit.penaltyCount = QStringLiteral("two");
    EXPECT_EQ(CheckReservationSettings(edit).field, QStringLiteral("PenaltyCnt"));
}

TEST_P(ReservationSettingsTest, FreeBookingAfterBoxesExcludeEachOther) {
    ReservationSettingsEdit edit;
    edit.flags["FreebookingAfter"] = true;
    edit.flags["FreebookingAfterAlways"] = true;
    // The function is called after the switch has changed and is given the key of the box just
    // clicked: if that box is now on, the other is cleared. With both on, the key named last wins.
    TickFreeBookingAfter(edit, QStringLiteral("FreebookingAfterAlways"));
    EXPECT_FALSE(edit.flags.value("FreebookingAfter"));
    EXPECT_TRUE(edit.flags.value("FreebookingAfterAlways"));
    edit.flags["FreebookingAfter"] = true;
    TickFreeBookingAfter(edit, QStringLiteral("FreebookingAfter"));
    EXPECT_FALSE(edit.flags.value("FreebookingAfterAlways"));
    // Clearing a box leaves the other alone.
    edit.flags["FreebookingAfter"] = false;
    edit.flags["FreebookingAfterAlways"] = true;
    TickFreeBookingAfter(edit, QStringLiteral("FreebookingAfter"));
    EXPECT_TRUE(edit.flags.value("FreebookingAfterAlways"));
}

TEST_P(ReservationSettingsTest, SupportRowCopyLeavesOutSecrets) {
    IniFile ini = IniFile::load(iniFilePath());
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("mailPassw"), QStringLiteral("hunter2"));
    ini.setValue(QStringLiteral("Database"), QStringLiteral("Password"), QStringLiteral("dbsecret"));
    // An ordinary value goes in beside the passwords; without it an empty copy would pass the
    // checks for absent text.
    ini.setValue(QStringLiteral("Settings"), QStringLiteral("SMTP"), QStringLiteral("mail.club.be"));
    ASSERT_TRUE(ini.save(iniFilePath()));
    ASSERT_EQ(SaveReservationSettings(*data_, CheckReservationSettings(LoadReservationSettings(*data_))), 0);
    const QString copy = scalar(d(), "SELECT Ini FROM SuppComp WHERE IdVelm = 4242").toString();
    EXPECT_TRUE(copy.contains(QStringLiteral("mail.club.be")));
    EXPECT_TRUE(copy.contains(QStringLiteral("MaxResDays")));
    EXPECT_FALSE(copy.contains(QStringLiteral("hunter2")));
    EXPECT_FALSE(copy.contains(QStringLiteral("dbsecret")));
    // The key name is gone as well, so the line is left out and not merely blanked.
    EXPECT_FALSE(copy.contains(QStringLiteral("mailPassw")));
    // The file itself keeps them.
    EXPECT_EQ(iniValue("mailPassw"), QStringLiteral("hunter2"));
}

TEST_P(ReservationSettingsTest, CorrectionRemovesOnlyTodayAndLaterOfDeletedResources) {
    const QDate today(2026, 5, 10);
    execSql(d(), "INSERT INTO Resourses (ID, Name) VALUES (1, 'Court')");
    struct Row {
        int id, res, days;
    };
    // Resource 99 does not exist. Row 1 stays because its court exists and row 4 because it lies a
    // day back; rows 2 (today) and 3 (three days on) go, which gives the count of 2 for each
    // table.
    for (const Row& r : {Row{1, 1, 0}, Row{2, 99, 0}, Row{3, 99, 3}, Row{4, 99, -1}}) {
        execSql(d(), "INSERT INTO Reservations (ID, ResID, resDate) VALUES (?, ?, ?)", {r.id, r.res, today.addDays(r.days)});
        execSql(d(), "INSERT INTO ReservDetails (ID, AtomID, ResID, resDate) VALUES (?, ?, ?, ?)",
                {r.id, r.id, r.res, today.addDays(r.days)});
        // A waiting line is inserted without a resource or date, so only AtomID ties it to its
        // slot.
        execSql(d(), "INSERT INTO ReservWaitList (ID, AtomID, CliType, CliNum) VALUES (?, ?, 0, ?)", {r.id, r.id, 100 + r.id});
    }
    CurrentUser().AccessLevel = 2;
    // A refusal is an empty optional, which keeps it apart from a run that found nothing to
    // remove.
    EXPECT_FALSE(CorrectBookingsOfMissingResources(*data_, CurrentUser(), today).has_value());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Reservations").toInt(), 4);

    CurrentUser().AccessLevel = 3;
    const auto done = CorrectBookingsOfMissingResources(*data_, CurrentUser(), today);
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->timeSlots, 2);
    EXPECT_EQ(done->bookingLines, 2);
    EXPECT_EQ(done->waitingLines, 2);  // no waiting line is left pointing at a removed slot
    for (const char* table : {"Reservations", "ReservDetails", "ReservWaitList"}) {
        SCOPED_TRACE(table);
        QSqlQuery q = execSql(d(), QStringLiteral("SELECT ID FROM %1 ORDER BY ID").arg(QLatin1String(table)));
        std::vector<int> left;
        while (q.next()) left.push_back(q.value(0).toInt());
        EXPECT_EQ(left, (std::vector<int>{1, 4}));  // the existing court's and the past ones stay
    }
}

TEST_P(ReservationSettingsTest, MissingPortalLoginsAreFilledWithUniqueNamesAndTheWalkCanStop) {
    struct M {
        int number;
        const char* email;
        const char* user;
        const char* password;
    };
    MemberStore store(*data_);
    const QString cyHash = hashPassword(QStringLiteral("secret"));
    // Members 1 and 2 lack both name and password and member 3 only the password. Member 4 has no
    // usable address and member 5 is complete, so three are left to fill.
    for (const M& m : {M{1, "ann@club.be", "", ""}, M{2, "ann@other.be", "", ""}, M{3, "bob@club.be", "bobby", ""},
                       M{4, "no address", "", ""}, M{5, "cy@club.be", "cy1", "secret"}})
        execSql(d(), "INSERT INTO Members (Number, Name, EMail, UserName, Password) VALUES (?, 'X', ?, ?, ?)",
                {m.number, m.email, m.user, QString::fromUtf8(m.password).isEmpty() ? QString() : cyHash});

    CurrentUser().AccessLevel = 2;
    EXPECT_FALSE(AssignMissingOnlineLogins(*data_, store, CurrentUser(), {}).has_value());
    CurrentUser().AccessLevel = 3;
    // Stopped before the first member: nothing is written.
    const auto stopped = AssignMissingOnlineLogins(*data_, store, CurrentUser(), [](int, int) { return false; });
    ASSERT_TRUE(stopped.has_value());
    EXPECT_TRUE(stopped->cancelled);
    EXPECT_TRUE(scalar(d(), "SELECT UserName FROM Members WHERE Number = 1").toString().isEmpty());

    int asked = 0;
    const auto done = AssignMissingOnlineLogins(*data_, store, CurrentUser(), [&](int, int total) {
        // The total counts the members to be filled, not the five in the table.
        EXPECT_EQ(total, 3);
        ++asked;
        return true;
    });
    ASSERT_TRUE(done.has_value());
    EXPECT_EQ(done->members, 3);
    EXPECT_FALSE(done->cancelled);
    const QString ann1 = scalar(d(), "SELECT UserName FROM Members WHERE Number = 1").toString();
    const QString ann2 = scalar(d(), "SELECT UserName FROM Members WHERE Number = 2").toString();
    EXPECT_TRUE(ann1.startsWith(QStringLiteral("ann")));
    // Both addresses have the same part before the at sign, so a name built from that alone would
    // clash.
    EXPECT_NE(ann1, ann2);
    // An existing user name is kept; only the missing password is added.
    EXPECT_EQ(scalar(d(), "SELECT UserName FROM Members WHERE Number = 3").toString(), QStringLiteral("bobby"));
    const QString stored = scalar(d(), "SELECT Password FROM Members WHERE Number = 3").toString();
    EXPECT_TRUE(isPasswordHash(stored));  // only its hash is kept
    EXPECT_TRUE(scalar(d(), "SELECT UserName FROM Members WHERE Number = 4").toString().isEmpty());
    EXPECT_EQ(scalar(d(), "SELECT Password FROM Members WHERE Number = 5").toString(), cyHash);
}

VELDESK_INSTANTIATE_ENGINES(ReservationSettingsTest);
