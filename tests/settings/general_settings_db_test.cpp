// The general settings saved: every key of every page into the file and ws(), passwords
// protected and never in the support row's copy, the tables the pages edit (counter row,
// additional field names, address labels, federation types) through their write paths in one
// transaction, the number bases and their reset, the overview access code as a salted hash,
// the points flag, and nothing written when a field or the database fails.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/number_series.h"
#include "core/db/sql.h"
#include "core/frame/shared_checks.h"
#include "core/settings/workstation_settings.h"
#include "core/users/users.h"
#include "platform/secret_store.h"
#include "pos/points_of_sale.h"
#include "settings/general_settings.h"
#include "tests/support/test_db.h"

#include <QSqlQuery>

using namespace vd;
using namespace vd::test;

namespace {

// Tests go through save(), then look at three places that must agree: the ini file on disk, ws()
// in memory and the database tables.
class GeneralSettingsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        if (IsSkipped()) return;
        // Stays on for the length of the test; TearDown, which also runs after a skip, turns it
        // off again.
        setFastPasswordHashing(true);
        // ws() outlives a single test, so reading an empty file puts back the defaults and drops
        // what the previous test saved.
        ws().readFrom(IniFile(), SecretStore::installation(), programFolder(), {});  // as the program starts
        // The tests update and read IDS without a WHERE clause, which relies on there being
        // exactly one row.
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        // Set after readFrom so that it is not replaced by it. The support row in SuppComp is
        // later looked up under this number.
        ws().ComputerNumber = 4242;
    }
    void TearDown() override {
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    // Loads the file from disk on each call, so it shows what was really saved. The marker text
    // tells an absent key from one stored with an empty value.
    QString iniValue(const QString& key, const QString& section = QStringLiteral("Settings")) {
        return IniFile::load(iniFilePath()).value(section, key).value_or(QStringLiteral("<missing>"));
    }
    QString iniText() { return IniFile::load(iniFilePath()).toText(); }
    QVariant ids(const char* column) { return scalar(d(), QStringLiteral("SELECT %1 FROM IDS").arg(QLatin1String(column))); }
    // Runs check and write one after the other. A failed check is passed on as it is, and
    // SaveGeneralSettings then returns its message without writing.
    GeneralSettingsSaved save(const GeneralSettingsEdit& edit) {
        return SaveGeneralSettings(*data_, CheckGeneralSettings(edit, ws()));
    }
};

}  // namespace

TEST_P(GeneralSettingsTest, SaveWritesTheKeysOfEveryPageFromOnePage) {
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::BankFiles, false);
    // The field is typed in hexadecimal: "0A" is stored and kept in ws() as 10.
    edit.values["DoorAddress"] = "0A";            // Check-in page, not shown
    edit.values["CheckoutMessage"] = "Hello\nand welcome";
    edit.values["bankFileMap"] = " /srv/bank ";   // the page shown
    // The edit uses the key without the blank, the file has it with the blank; the iniValue calls
    // below therefore ask for " WarnAboutOpenedTables".
    edit.values["WarnAboutOpenedTables"] = "1";   // a key stored with a leading blank
    edit.values["maxstopperyear"] = "12";
    ASSERT_TRUE(save(edit).ok());

    // Goes over all registered fields, also the ones not edited here, because one save has to
    // write every key whichever page was loaded.
    for (const GeneralSettingField& f : generalSettingFields()) {
        const SettingKey* k = registryEntry(f);
        SCOPED_TRACE(f.key);
        EXPECT_NE(iniValue(QString::fromUtf8(k->key), QString::fromUtf8(k->section)), "<missing>");
    }
    EXPECT_EQ(iniValue("DoorAddress"), "10");
    // The line break becomes a blank, since an ini value has to fit on one line. This key lives in
    // its own section, not in Settings.
    EXPECT_EQ(iniValue("CheckoutMessage", "VelmMessages"), "Hello and welcome");
    EXPECT_EQ(ws().CheckoutMessage, "Hello and welcome");
    // The blanks around the folder are cut and a closing slash is added: " /srv/bank " becomes
    // "/srv/bank/".
    EXPECT_EQ(iniValue("bankFileMap"), "/srv/bank/");
    EXPECT_EQ(iniValue(" WarnAboutOpenedTables"), "1");
    EXPECT_EQ(iniValue(" maxstopperyear"), "12");
    EXPECT_EQ(ws().DoorAddress, 10);
    EXPECT_EQ(ws().bankFileMap, "/srv/bank/");

    // The file read back by the program's reader gives what was saved.
    WorkstationSettings again;
    again.readFrom(IniFile::load(iniFilePath()), SecretStore::installation(), programFolder(), {});
    for (const GeneralSettingField& f : generalSettingFields()) {
        SCOPED_TRACE(f.key);
        // Both sides are compared as field text, so one loop covers numbers, flags and strings
        // alike.
        EXPECT_EQ(fieldText(f, again), fieldText(f, ws()));
    }
    // An unchanged Save changes no value and no key.
    const QString before = iniText();
    ASSERT_TRUE(save(LoadGeneralSettings(*data_, GeneralSettingsPage::General, false)).ok());
    // The whole text is compared, so a key added, dropped or moved would show as well.
    EXPECT_EQ(iniText().toStdString(), before.toStdString());
}

TEST_P(GeneralSettingsTest, PasswordsAreStoredProtectedAndLeftOutOfTheSupportRow) {
    // An older file holds one in the clear.
    IniFile ini;
    ini.setValue("Settings", "ODBCPassword", "plainold");
    ini.setValue("Settings", "Polz", "ftpuser");
    ASSERT_TRUE(ini.save(iniFilePath()));
    ws().readFrom(IniFile::load(iniFilePath()), SecretStore::installation(), programFolder(), {});
    // Set again after readFrom, because the support row is looked up under 4242 further down.
    ws().ComputerNumber = 4242;
    EXPECT_EQ(ws().ODBCPassword, "plainold");

    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Multiclub, false);
    // ODBCPassword is left out of the edit on purpose: a save must protect the clear text it finds
    // even when nobody typed a new password.
    edit.values["Spr"] = "ftp-secret";
    edit.values["mailPassw"] = "mail-secret";
    ASSERT_TRUE(save(edit).ok());

    for (const char* key : {"Spr", "mailPassw", "ODBCPassword"}) {
        SCOPED_TRACE(key);
        EXPECT_TRUE(SecretStore::isProtected(iniValue(key)));
    }
    // Being protected is not enough; the old password must also come back unchanged.
    EXPECT_EQ(SecretStore::installation().unprotect(iniValue("ODBCPassword")), std::optional<QString>("plainold"));
    EXPECT_EQ(ws().Spr, "ftp-secret");
    const QString support = scalar(d(), "SELECT Ini FROM SuppComp WHERE IdVelm = ?", {4242}).toString();
    const IniFile copy = IniFile::fromText(support);
    // The user name has to be in the copy, which shows that the copy holds settings and that the
    // passwords below are missing because they were left out.
    EXPECT_EQ(copy.value("Settings", "Polz"), std::optional<QString>("ftpuser"));
    for (const char* key : {"Spr", "mailPassw", "ODBCPassword"}) EXPECT_FALSE(copy.value("Settings", key).has_value()) << key;
    // Looks at the raw text too, so the password would be found under any other key or section.
    EXPECT_FALSE(support.contains("ftp-secret"));
}

TEST_P(GeneralSettingsTest, AFieldThatIsNoNumberLeavesFileAndTablesUnchanged) {
    // Saves an empty file first, so there is a known text to compare with after the refused save.
    ASSERT_TRUE(IniFile().save(iniFilePath()));
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Checkin, false);
    edit.values["backup"] = "/srv/backup";  // a key that comes before the bad one
    // An empty number field is refused, not read as 0.
    edit.values["CheckinTimeout"] = "";
    edit.counterRow["InvBasNo"] = "500";
    edit.addFieldNames[1] = "Locker";
    const GeneralSettingsSaved saved = save(edit);
    EXPECT_EQ(saved.message, kMsgGeneralSettingNotANumber);
    // The good key before the bad one is not saved either: all fields are checked before the first
    // write.
    EXPECT_EQ(iniText(), IniFile().toText());
    EXPECT_TRUE(ws().backup.isEmpty());
    EXPECT_TRUE(ids("InvBasNo").isNull() || ids("InvBasNo").toInt() == 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AddFieldsNames").toInt(), 0);
}

TEST_P(GeneralSettingsTest, ADatabaseErrorLeavesFileAndTablesUnchanged) {
    IniFile ini;
    ini.setValue("Settings", "backup", "/old");
    ASSERT_TRUE(ini.save(iniFilePath()));
    const QString before = iniText();
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Federation, false);
    edit.values["backup"] = "/new";
    // A change that could be written by itself; it has to be rolled back together with the step
    // that fails.
    edit.counterRow["InvBasNo"] = "500";
    edit.federationInscr = 3;
    execSql(d(), "DROP TABLE KRBInscr");  // the federation types cannot be written
    const GeneralSettingsSaved saved = save(edit);
    EXPECT_EQ(saved.message, kMsgGeneralSettingsDatabase);
    EXPECT_EQ(iniText(), before);
    // Empty and not "/old", because the file above was only saved to disk and never read into
    // ws(). A value here would mean that memory was changed before the database accepted the save.
    EXPECT_TRUE(ws().backup.isEmpty());
    EXPECT_TRUE(ids("InvBasNo").isNull() || ids("InvBasNo").toInt() == 0);
}

TEST_P(GeneralSettingsTest, TheTablesOfThePagesAreWrittenAndReadBack) {
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Mailing, false);
    // The map key is the number of the additional field. 2 and 7 leave a gap, so names stored by
    // position instead of by number would be found out.
    edit.addFieldNames[2] = "Locker";
    edit.addFieldNames[7] = "Parking";
    edit.addressLabels["pageWidth"] = "210";
    edit.addressLabels["Rows"] = "8";
    edit.federationInscr = 4;
    edit.federationInsur = 5;
    edit.counterRow["SI"] = "INV";
    // The edit holds typed text; the save turns it into the column's type, so "7.5" reads back as
    // the number 7.5.
    edit.counterRow["ActPrice"] = "7.5";
    edit.counterRow["InvYear"] = "2026";
    ASSERT_TRUE(save(edit).ok());
    const GeneralSettingsEdit again = LoadGeneralSettings(*data_, GeneralSettingsPage::Mailing, false);
    EXPECT_EQ(again.addFieldNames.value(2), "Locker");
    EXPECT_EQ(again.addFieldNames.value(7), "Parking");
    EXPECT_EQ(again.addressLabels.value("pageWidth"), "210");
    EXPECT_EQ(again.addressLabels.value("Rows"), "8");
    EXPECT_EQ(again.federationInscr, 4);
    EXPECT_EQ(again.federationInsur, 5);
    EXPECT_EQ(ids("SI").toString(), "INV");
    EXPECT_EQ(ids("InvYear").toInt(), 2026);
    EXPECT_DOUBLE_EQ(ids("ActPrice").toDouble(), 7.5);
    // The prefix comes back with a blank after it, ready to be put before a number.
    EXPECT_EQ(GetDocumentPrefix(d(), dtInvoice), "INV ");
    // A second save of other values updates the one row.
    GeneralSettingsEdit next = again;
    next.addressLabels["Rows"] = "9";
    next.federationInscr = 6;
    ASSERT_TRUE(save(next).ok());
    // The first save made the row and the second must find it; a second row would leave it open
    // which values count.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM AddrLabels").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Rows FROM AddrLabels").toInt(), 9);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM KRBInscr").toInt(), 1);
    EXPECT_EQ(scalar(d(), "SELECT Inscr FROM KRBInscr").toInt(), 6);
}

TEST_P(GeneralSettingsTest, NumberBasesAndTheirReset) {
    // Invoices start with base 500 and highest number 617, offers with base 10 and highest number
    // 40. The base matters only on a reset.
    execSql(d(), "UPDATE IDS SET InvBasNo = ?, InvMaxNo = ?, OfferMaxNo = ?, OfferBasNo = ?", {500, 617, 40, 10});
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Company, false);
    EXPECT_EQ(edit.counterRow.value("InvBasNo"), "500");
    // A reset puts the highest number back to the base: 617 becomes 500, so the next invoice is
    // 501.
    edit.resetSeries.insert("InvBasNo");
    // With an empty base the reset goes to 0, so the credit note counter drops from 33 to 0.
    edit.counterRow["CrediNoBasNo"] = "";  // an empty base, reset
    edit.resetSeries.insert("CrediNoBasNo");
    execSql(d(), "UPDATE IDS SET CreditNoMaxNo = ?", {33});
    edit.counterRow["OfferBasNo"] = "900";  // changed without reset
    // Another desk draws an order number while the window is open: the save leaves its counter.
    execSql(d(), "UPDATE IDS SET OrderMaxNo = ?", {70});
    {
        // The second data module has its own connection and is closed at the end of the block,
        // before the save starts.
        auto other = db().openData();
        EXPECT_EQ(GetNextDocumentNumber(other->database(), dtOrder, 0), 71);
    }
    ASSERT_TRUE(save(edit).ok());
    // The edit was loaded before the counter moved to 71. A save that wrote back the whole loaded
    // row would undo the other desk's number and hand it out twice.
    EXPECT_EQ(ids("OrderMaxNo").toInt(), 71);
    EXPECT_EQ(ids("InvMaxNo").toInt(), 500);
    EXPECT_EQ(ids("CreditNoMaxNo").toInt(), 0);
    EXPECT_EQ(ids("OfferBasNo").toInt(), 900);
    EXPECT_EQ(ids("OfferMaxNo").toInt(), 40);
    EXPECT_EQ(GetNextDocumentNumber(d(), dtInvoice, 0), 501);
    // The base went from 10 to 900, but without a reset the highest number stays 40 and the next
    // offer is 41.
    EXPECT_EQ(GetNextDocumentNumber(d(), dtOffer, 0), 41);
}

TEST_P(GeneralSettingsTest, TheAccessCodeIsKeptAsASaltedHash) {
    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (?, ?)", {1, "Club"});
    // Puts the code into ANr in the older masked form, with no hash beside it.
    execSql(d(), "UPDATE IDS SET ANr = ?", {maskOverviewCode(1234)});
    // A masked code of older data still opens, and is stored as its hash at the next save.
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, IniFile(), "1234"));
    // Nothing is edited here; the save alone empties ANr and fills ANrHash, and the same code must
    // still open afterwards.
    ASSERT_TRUE(save(LoadGeneralSettings(*data_, GeneralSettingsPage::Cash, true)).ok());
    EXPECT_TRUE(ids("ANr").isNull());
    EXPECT_TRUE(isPasswordHash(ids("ANrHash").toString()));
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, IniFile(), "1234"));

    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Cash, true);
    EXPECT_TRUE(edit.accessCode.isEmpty());  // never shown
    edit.accessCode = "4711";
    // The code is never loaded into the edit, so an empty field cannot tell "untouched" from
    // "typed". This flag makes the difference.
    edit.accessCodeChanged = true;
    ASSERT_TRUE(save(edit).ok());
    const QString hash = ids("ANrHash").toString();
    EXPECT_FALSE(hash.contains("4711"));
    // Blanks around the typed code are ignored.
    EXPECT_TRUE(CheckOverviewAccessCode(*data_, IniFile(), " 4711 "));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, IniFile(), "1234"));
    EXPECT_FALSE(CheckOverviewAccessCode(*data_, IniFile(), ""));

    // 0 or text leaves the stored code.
    for (const char* typed : {"0", "abc"}) {
        edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Cash, true);
        edit.accessCode = QLatin1String(typed);
        edit.accessCodeChanged = true;
        ASSERT_TRUE(save(edit).ok());
        // The hash is salted, so even hashing the same code again would give another text. Equal
        // texts show that the column was not rewritten.
        EXPECT_EQ(ids("ANrHash").toString(), hash);
    }
}

TEST_P(GeneralSettingsTest, PointsByDurationOnlyWithPointsAtSomeDuration) {
    execSql(d(), "INSERT INTO DaysPoints (Months, Points) VALUES (3, 0), (6, 0)");
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Points, false);
    edit.values["pointsRate"] = "5";
    // A points rate alone does not switch on points by duration; both durations still stand at 0
    // points.
    GeneralSettingsSaved saved = save(edit);
    ASSERT_TRUE(saved.ok());
    EXPECT_FALSE(saved.pointsByDuration);
    execSql(d(), "UPDATE DaysPoints SET Points = 10 WHERE Months = 6");
    // The same edit saved again now gives true, so the flag follows the stored rows and not the
    // moment the edit was loaded.
    EXPECT_TRUE(save(edit).pointsByDuration);
    // Another page shown: the flag is not looked at.
    EXPECT_FALSE(save(LoadGeneralSettings(*data_, GeneralSettingsPage::General, false)).pointsByDuration);
}

TEST_P(GeneralSettingsTest, TheCashPageSetsThePointOfSaleOfTheWorkstation) {
    // Number 0 stands for a new one. SavePointOfSale puts the assigned number into the object, and
    // the checks below rely on it.
    PointOfSale shop{0, "Shop"}, bar{0, "Bar"};
    ASSERT_TRUE(SavePointOfSale(*data_, shop));
    ASSERT_TRUE(SavePointOfSale(*data_, bar));
    // Bar comes first although Shop was saved first: the list is ordered by name.
    EXPECT_EQ(lookupRows(*data_, LookupSource::PointsOfSale),
              (std::vector<std::pair<int, QString>>{{bar.Pos, "Bar"}, {shop.Pos, "Shop"}}));
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Cash, false);
    EXPECT_EQ(edit.values.value("Pos"), "0");
    edit.values["Pos"] = QString::number(shop.Pos);
    ASSERT_TRUE(save(edit).ok());
    EXPECT_EQ(ws().Pos, shop.Pos);
    EXPECT_EQ(iniValue("Pos"), QString::number(shop.Pos));
}

TEST_P(GeneralSettingsTest, ThePointsOfEachDurationAreStoredBySaveInItsTransaction) {
    execSql(d(), "INSERT INTO DaysPoints (Months, Points) VALUES (3, 0), (6, 0), (12, 7)");
    // Ordered by months, so each vector lists the points for 3, 6 and 12 in that order.
    auto points = [&] {
        std::vector<int> out;
        QSqlQuery q = execSql(d(), "SELECT Points FROM DaysPoints ORDER BY Months");
        while (q.next()) out.push_back(q.value(0).toInt());
        return out;
    };
    // One save: what is typed per number of months, the expected message and the months of the
    // refused cell, then the stored points and the flag.
    struct Case {
        QMap<int, QString> typed;
        int message;
        QString field;
        std::vector<int> stored;  // by months
        bool flag;
    };
    // The cases share the same rows and build on each other, so their order counts. The 0 for 12
    // months comes from the second case and stays. In the third, the valid 20 is not stored,
    // because the "x" beside it refuses the whole save.
    const Case cases[] = {
        {{{6, " 15 "}}, 0, "", {0, 15, 7}, true},
        {{{6, "15"}, {12, ""}}, 0, "", {0, 15, 0}, true},   // a blank cell gives nothing
        {{{3, "x"}, {6, "20"}}, kMsgDurationPointsNotANumber, "3", {0, 15, 0}, false},
        {{{6, "-1"}}, kMsgDurationPointsNotANumber, "6", {0, 15, 0}, false},
        {{{12, "2.5"}}, kMsgDurationPointsNotANumber, "12", {0, 15, 0}, false},
        {{{6, "0"}}, 0, "", {0, 0, 0}, false},  // every row at 0: no points by duration
    };
    for (const Case& c : cases) {
        GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Points, false);
        edit.values["pointsRate"] = "5";
        edit.daysPointsTyped = c.typed;
        // Checked apart from save(), because the field that was refused is only visible in the
        // check's result.
        const GeneralSettingsCheck checked = CheckGeneralSettings(edit, ws());
        EXPECT_EQ(checked.message, c.message) << c.typed.values().join(",").toStdString();
        EXPECT_EQ(checked.field, c.field);
        const GeneralSettingsSaved saved = SaveGeneralSettings(*data_, checked);
        EXPECT_EQ(saved.message, c.message);
        EXPECT_EQ(points(), c.stored) << c.typed.values().join(",").toStdString();
        // A refused save reports false even though 15 points are still stored for 6 months.
        EXPECT_EQ(saved.pointsByDuration, c.flag);
    }
    // An unchanged Save writes no row; the rows are the program's, none is made.
    GeneralSettingsEdit unchanged = LoadGeneralSettings(*data_, GeneralSettingsPage::Points, false);
    // The first three equal what is stored and 24 has no row, so no change is left over: an
    // unknown duration is passed by, not inserted.
    unchanged.daysPointsTyped = {{3, "0"}, {6, "0"}, {12, "0"}, {24, "9"}};
    EXPECT_TRUE(CheckGeneralSettings(unchanged, ws()).durationPoints.empty());
    EXPECT_TRUE(save(unchanged).ok());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM DaysPoints").toInt(), 3);

    // A step failing after the points were written takes them back with the rest.
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Points, false);
    edit.daysPointsTyped = {{6, "40"}};
    edit.counterRow["InvBasNo"] = "500";
    execSql(d(), "DROP TABLE SuppComp");  // this workstation's support row cannot be written
    EXPECT_EQ(save(edit).message, kMsgGeneralSettingsDatabase);
    // All zeros is the state left by the last case above; the 40 was written and taken back.
    EXPECT_EQ(points(), (std::vector<int>{0, 0, 0}));
    EXPECT_TRUE(ids("InvBasNo").isNull() || ids("InvBasNo").toInt() == 0);
}

TEST_P(GeneralSettingsTest, TheTerminalServerClubRestrictsTheDataModuleAtOnce) {
    execSql(d(), "INSERT INTO Registration (ID, Name) VALUES (1, 'North'), (2, 'South')");
    GeneralSettingsEdit edit = LoadGeneralSettings(*data_, GeneralSettingsPage::Multiclub, false);
    const auto rows = lookupRows(*data_, LookupSource::RegistrationRows);
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows.front().second, "North");
    // Both values are needed: the switch turns the restriction on, the club's ID says which
    // registration row the data module uses.
    edit.values["TSMulticlub"] = "1";
    edit.values["TSClubID_g"] = "2";
    ASSERT_TRUE(save(edit).ok());
    EXPECT_TRUE(data_->TSMultiClub);
    EXPECT_EQ(data_->registrationRowId(), 2);
    EXPECT_EQ(iniValue("TSMulticlub"), "1");
    // The switch is still "1" in this edit, yet -1 names no club, so the save turns it off in the
    // data module and stores "0" in the file.
    edit.values["TSClubID_g"] = "-1";
    ASSERT_TRUE(save(edit).ok());
    EXPECT_FALSE(data_->TSMultiClub);
    EXPECT_EQ(iniValue("TSMulticlub"), "0");
}

VELDESK_INSTANTIATE_ENGINES(GeneralSettingsTest);
