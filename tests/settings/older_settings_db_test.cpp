// The older general settings saved: its keys through the registry with this form's own
// conversions (a limit of 31 days, the time unit at once, strict numbers), only the keys whose
// value changed written in one write of the file, the keys it does not show left alone, and
// nothing written when a field does not convert.
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/users.h"
#include "platform/secret_store.h"
#include "settings/general_settings.h"
#include "tests/support/test_db.h"

#include <QSet>
#include <QStringList>

using namespace vd;
using namespace vd::test;

namespace {

// A workstation's file as an older installation leaves it: keys of both forms, values away from
// their defaults, a decimal points rate and the keys stored with a leading blank.
const char* kStoredIni =
    "[Settings]\n"
    "CompNo=4242\n"
    "MaxResDays=28\n"
    "TimeUnit=1\n"
    "ContractWPeriod=01:35\n"
    "pointsPurchase=2.5\n"
    "pointsPurchaseIns=1.5\n"
    "OpenDoorMin=0\n"
    "TicketFont=Courier New\n"
    "TicketFontSize=12\n"
    " DisplayLine1=  Welcome\n"
    "KRB=0\n"
    "`Quikfit=1\n"
    "ModesVis3=0\n"
    "PostCodes=5\n"
    "Pechka=1\n"
    "ListenPort=8080\n"
    "QuikfitLike=1\n"
    "OpenCheckoutMin=7\n"
    "DelayAgiro=33\n"
    "bankFileMap=/srv/bank/\n"
    "PointsOnBirthday=9\n"
    " WarnAboutOpenedTables=1\n"
    "stopPeriodsSorting=1\n"
    "SomeoneElsesKey=kept\n";

// Takes the older form's settings through load, check and save without opening a window.
// LoadOlderSettings gives an edit that holds the fields as text, CheckGeneralSettings converts it
// against ws() into the next settings and the keys to write, and SaveGeneralSettings carries the
// result to the file, ws(), the data module and the database. The fixture writes the same stored
// file before each test and reads it into ws(), so tests can compare the file before and after.
// The field tables themselves and the registry defaults are checked by two plain tests that need
// no database.
const GeneralSettingField* field(const char* key) {
    for (const GeneralSettingField& f : olderSettingFields())
        if (QLatin1String(f.key) == QLatin1String(key)) return &f;
    return nullptr;
}

class OlderSettingsTest : public DataTest {
protected:
    void SetUp() override {
        DataTest::SetUp();
        // A skip in the base SetUp only returns from that function, so it has to be asked for here
        // before the database is used.
        if (IsSkipped()) return;
        // Not tied to this object, so it would stay on for later tests; TearDown switches it off
        // again.
        setFastPasswordHashing(true);
        // Adds the row only to an empty table, so a database that already has one doesn't get a
        // second.
        if (!scalar(d(), "SELECT COUNT(*) FROM IDS").toInt()) execSql(d(), "INSERT INTO IDS (basNo) VALUES (1)");
        ASSERT_TRUE(IniFile::fromText(QString::fromUtf8(kStoredIni)).save(iniFilePath()));
        // ws() outlives a single test. It is reset before reading so that keys absent from the
        // stored file start at their defaults and not at what an earlier test saved.
        ws() = WorkstationSettings();
        ws().readFrom(IniFile::load(iniFilePath()), SecretStore::installation(), programFolder(), {});
        // The same number as CompNo in the stored file.
        ws().ComputerNumber = 4242;
    }
    // GoogleTest also calls this after a skipped SetUp, so it can't rely on anything set up after
    // the skip check.
    void TearDown() override {
        setFastPasswordHashing(false);
        DataTest::TearDown();
    }
    // Takes the key in its stored spelling, including a leading blank or backtick, and reads the
    // file afresh on each call.
    QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    // The file parsed and written out again as text; comparing two of these shows a change to any
    // key, also to those no test names.
    QString iniText() { return IniFile::load(iniFilePath()).toText(); }
    // Hands the check's result on without looking at it. A failed check therefore reaches
    // SaveGeneralSettings, which writes nothing and returns the message that the failure tests
    // expect.
    GeneralSettingsSaved save(const GeneralSettingsEdit& edit) { return SaveGeneralSettings(*data_, CheckGeneralSettings(edit, ws())); }
};

}  // namespace

TEST(OlderSettingsFields, EveryFieldIsARegistryKeyOnOneOfTheEighteenPages) {
    ASSERT_EQ(int(olderSettingsPages().size()), kOlderSettingsPageCount);
    QSet<QString> keys, controls;
    for (const GeneralSettingField& f : olderSettingFields()) {
        SCOPED_TRACE(f.key);
        const SettingKey* k = registryEntry(f);
        ASSERT_NE(k, nullptr) << "not in the settings registry";
        EXPECT_TRUE(conversionFits(f.conversion, k->kind));
        // Pages count from zero, so the highest index is one below the page count.
        EXPECT_LT(int(f.older), kOlderSettingsPageCount);
        EXPECT_FALSE(keys.contains(QLatin1String(f.key))) << "twice";
        keys.insert(QLatin1String(f.key));
        // Only a list's index and the name of its choice share a control.
        if (controls.contains(QLatin1String(f.control))) {
            EXPECT_TRUE(f.conversion == Conversion::PrinterName || f.conversion == Conversion::ItemText);
        }
        controls.insert(QLatin1String(f.control));
    }
    // The keys of the newer form it does not show, and leaves as they are.
    QStringList notShown;
    // The difference between the two tables: what the newer form has and this one lacks. Both
    // lists are sorted before comparing, so the order of the tables doesn't matter.
    for (const GeneralSettingField& f : generalSettingFields())
        if (!keys.contains(QLatin1String(f.key))) notShown << QLatin1String(f.key);
    notShown.sort();
    QStringList expected = {"ExternalIP", "ListenIP", "ListenPort", "InternetReservations", "InternetStatistics",
                            "DefaultInternetLogin", "TSClubID_g", "TSMulticlub", "UseMotherClubForInscr", "QuikfitLike",
                            "OpenCheckoutMin", "DelayAgiro", "ExcludeTodayCCFromCheckinDues", "NotUseBarcodeConversion",
                            "bNotShowAddVis", "NotReadBelgPhoto", "GivePointsOnRestart", "givePntperVisitOnceAday",
                            "pointsConfirmres", "PointsOnBirthday", "AutoUsersLoadInCash", "UseGetonsSystem",
                            "WarnAboutOpenedTables", "stopPeriodsSorting", "bankFileMap", "UseReadbackClieOP",
                            "bUnbookReadfileTrans"};
    expected.sort();
    // Guards the list above against an accidental edit; a key that is added to or removed from it
    // needs this number changed too.
    EXPECT_EQ(expected.size(), 27);
    EXPECT_EQ(notShown, expected);
    // Its own conversions and pages.
    EXPECT_EQ(field("OpenDoorMin")->conversion, Conversion::IntStrict);
    EXPECT_EQ(field("MaxResDays")->atMost, 31);
    EXPECT_EQ(field("MornFrom")->older, OlderSettingsPage::General);
    EXPECT_EQ(field("Penalty1")->older, OlderSettingsPage::Cash);
    EXPECT_EQ(field("pointsPurchase")->conversion, Conversion::DoubleOrZero);
}

TEST_P(OlderSettingsTest, KeysGoFromTheFileToTheirControlAndBackAsThisFormConvertsThem) {
    struct Case {
        const char* key;        // the field
        const char* shown;      // its control's text as loaded
        const char* typed;      // what is typed or chosen ("" keeps it)
        const char* storedKey;  // its stored spelling
        const char* stored;     // in the file after Save
    };
    // All cases go through one single save, so they may affect each other. The time unit does: 3
    // means 15 minutes, 02:40 is 160 minutes and holds ten whole units, so 150 minutes or 02:30 is
    // stored. The 40 days are cut to the limit of 31. NumPrints and ContractTarif are not in the
    // stored file and show their defaults.
    const std::vector<Case> cases = {
        {"MaxResDays", "28", "40", "MaxResDays", "31"},
        {"TimeUnit", "1", "3", "TimeUnit", "3"},
        {"ContractWPeriod", "01:35", "02:40", "ContractWPeriod", "02:30"},  // rounded to the new unit
        {"OpenDoorMin", "0", "", "OpenDoorMin", "0"},                      // shown also when 0
        {"pointsPurchase", "2.5", "", "pointsPurchase", "2.5"},            // not cut to a whole number
        {"TicketFont", "Courier New", "", "TicketFont", "Courier New"},
        {"TicketFontSize", "12", "9", "TicketFontSize", "9"},
        {"DisplayLine1", "Welcome", "Hello", " DisplayLine1", "Hello"},
        {"KRB", "0", "1", "KRB", "1"},
        {"`Quikfit", "1", "0", "`Quikfit", "0"},
        {"ModesVis3", "0", "1", "ModesVis3", "1"},
        {"PostCodes", "5", "", "PostCodes", "5"},
        {"Pechka", "1", "", "Pechka", "1"},
        {"NumPrints", "2", "3", "NumPrints", "3"},
        {"CardPrinter", "-1", "", "CardPrinter", "<missing>"},  // unchanged: not written
        {"ContractTarif", "7.50", "8.25", "ContractTarif", "8.25"},
    };
    GeneralSettingsEdit edit = LoadOlderSettings(*data_);
    EXPECT_EQ(edit.form, SettingsForm::Older);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        ASSERT_NE(field(c.key), nullptr);
        // value() gives an empty string for a missing key, so the key's presence is checked on its
        // own first.
        ASSERT_TRUE(edit.values.contains(QLatin1String(c.key)));
        EXPECT_EQ(edit.values.value(QLatin1String(c.key)), QLatin1String(c.shown));
        if (*c.typed) edit.values[QLatin1String(c.key)] = QLatin1String(c.typed);
    }
    // The check works on a copy: checked.next already holds the cut and rounded values, while ws()
    // and the file change only in the save that follows.
    const GeneralSettingsCheck checked = CheckGeneralSettings(edit, ws());
    ASSERT_TRUE(checked.ok()) << checked.field.toStdString();
    EXPECT_EQ(fieldText(*field("MaxResDays"), checked.next), "31");  // what the edit shows after Save
    ASSERT_TRUE(SaveGeneralSettings(*data_, checked).ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(iniValue(QLatin1String(c.storedKey)), QLatin1String(c.stored));
    }
    EXPECT_EQ(ws().MaxResDays, 31);
    EXPECT_EQ(ws().TimeUnit, 3);
    // Follows from TimeUnit and has to be renewed by the same save, or times would go on being
    // rounded to the old unit.
    EXPECT_EQ(ws().TimeUnitMinutes, 15);
    EXPECT_EQ(ws().ContractWPeriod, QTime(2, 30));
    EXPECT_TRUE(ws().KRB);
    EXPECT_FALSE(ws().Quikfit);
    EXPECT_EQ(ws().DisplayLine1, "Hello");
    // The keys it does not show keep their values, and a key no program reads stays.
    EXPECT_EQ(iniValue("ListenPort"), "8080");
    EXPECT_EQ(iniValue("OpenCheckoutMin"), "7");
    EXPECT_EQ(iniValue("DelayAgiro"), "33");
    EXPECT_EQ(iniValue("bankFileMap"), "/srv/bank/");
    EXPECT_EQ(iniValue(" WarnAboutOpenedTables"), "1");
    EXPECT_EQ(iniValue("stopPeriodsSorting"), "1");
    EXPECT_EQ(iniValue("PointsOnBirthday"), "9");
    EXPECT_EQ(iniValue("QuikfitLike"), "1");
    EXPECT_EQ(iniValue("SomeoneElsesKey"), "kept");
}

TEST_P(OlderSettingsTest, TheDataModulesCopiesFollowASaveAtOnce) {
    // Each flag starts opposite to what is expected. The stored file already has KRB=0, so that
    // field is no change at all, and still the federation flag must go off: the copies are taken
    // on every save, not just for changed keys.
    data_->UseCallerID = data_->MaintainPhonesDB = false;
    data_->FederationModule = true;
    GeneralSettingsEdit edit = LoadOlderSettings(*data_);
    edit.values[QStringLiteral("UseCallerID")] = QStringLiteral("1");
    // Spelled with a small first letter. Keys are matched by case, and the brackets would quietly
    // add a misspelled one as a new entry.
    edit.values[QStringLiteral("maintainPhonesDB")] = QStringLiteral("1");
    edit.values[QStringLiteral("KRB")] = QStringLiteral("0");
    ASSERT_TRUE(save(edit).ok());
    EXPECT_TRUE(data_->UseCallerID);
    EXPECT_TRUE(data_->MaintainPhonesDB);
    EXPECT_FALSE(data_->FederationModule);
}

TEST_P(OlderSettingsTest, AnUnchangedSaveChangesNothing) {
    const QString before = iniText();
    const GeneralSettingsCheck checked = CheckGeneralSettings(LoadOlderSettings(*data_), ws());
    ASSERT_TRUE(checked.ok());
    // Every field went to text and back here; one that didn't return to its exact value, such as
    // 2.5 coming back as 2, would count as changed and be listed.
    EXPECT_TRUE(checked.keysToWrite.empty());
    ASSERT_TRUE(SaveGeneralSettings(*data_, checked).ok());
    EXPECT_EQ(iniText().toStdString(), before.toStdString());
    EXPECT_DOUBLE_EQ(ws().pointsPurchase, 2.5);
    EXPECT_DOUBLE_EQ(ws().pointsPurchaseIns, 1.5);
}

TEST_P(OlderSettingsTest, AFieldThatDoesNotConvertStopsTheSaveBeforeAnythingIsWritten) {
    struct Case {
        const char* key;
        const char* typed;
        int message;
    };
    // OpenDoorMin converts strictly: 0 is a valid value, but an empty field is refused and not
    // read as 0. For the time, both 25 hours and 99 minutes are out of range.
    for (const Case& c : {Case{"NumPrints", "two", kMsgGeneralSettingNotANumber},
                          Case{"OpenDoorMin", "", kMsgGeneralSettingNotANumber},
                          Case{"PntPerVisit", "x", kMsgGeneralSettingNotANumber},
                          Case{"ContractWPeriod", "25:99", kMsgGeneralSettingNotATime}}) {
        SCOPED_TRACE(c.key);
        const QString before = iniText();
        // No reset is needed between the cases: a refused save leaves the file and ws() as they
        // were, so each load gives the stored values again.
        GeneralSettingsEdit edit = LoadOlderSettings(*data_);
        edit.values["MaxResDays"] = "30";   // a key before it in the table, and one after
        edit.values["ModesVis12"] = "1";
        edit.values[QLatin1String(c.key)] = QLatin1String(c.typed);
        const GeneralSettingsSaved saved = save(edit);
        EXPECT_EQ(saved.message, c.message);
        EXPECT_EQ(iniText().toStdString(), before.toStdString());
        // Still the 28 of the stored file: the valid 30 typed beside the bad field must not get
        // through either.
        EXPECT_EQ(ws().MaxResDays, 28);
        EXPECT_FALSE(ws().ModesVis12);
    }
}

TEST_P(OlderSettingsTest, UntickingPersonalDataUnticksInscriptionsAndVisitors) {
    GeneralSettingsEdit edit = LoadOlderSettings(*data_);
    edit.values["PersData"] = "0";
    // Works on the edit alone and reads the PersData value in it, so the new value has to be set
    // before the call. Nothing is stored until the save.
    TickPersonalData(edit);
    EXPECT_EQ(edit.values.value("Inscriptions"), "0");
    EXPECT_EQ(edit.values.value("Visitors"), "0");
    ASSERT_TRUE(save(edit).ok());
    for (const char* key : {"PersData", "Inscriptions", "Visitors"}) EXPECT_EQ(iniValue(QLatin1String(key)), "0") << key;
    EXPECT_FALSE(ws().PersData);
    EXPECT_FALSE(ws().Inscriptions);
    EXPECT_FALSE(ws().Visitors);
    // Ticked again, the others are the user's to tick.
    edit = LoadOlderSettings(*data_);
    edit.values["PersData"] = "1";
    TickPersonalData(edit);
    EXPECT_EQ(edit.values.value("Inscriptions"), "0");
}

TEST_P(OlderSettingsTest, OrderTicketsChangeTheRunningValueOnly) {
    GeneralSettingsEdit edit = LoadOlderSettings(*data_);
    edit.values["PrintOrderTicket"] = "1";
    // The save succeeds and ws() takes the new value, yet the file gets no such key, so the two
    // differ from here on.
    ASSERT_TRUE(save(edit).ok());
    EXPECT_TRUE(ws().PrintOrderTicket);
    EXPECT_EQ(iniValue("PrintOrderTicket"), "<missing>");  // the print settings write it
}

TEST_P(OlderSettingsTest, TheContractsCodeTaxIsStoredWithTheKeysAndNotWhenAFieldFails) {
    GeneralSettingsEdit edit = LoadOlderSettings(*data_);
    EXPECT_EQ(edit.codeTax, "");  // no row yet
    // The tax is kept beside the values and goes to the CodeTaxes table, not to the file. It is
    // valid here, but the bad NumPrints must hold it back as well.
    edit.codeTax = "21.5";
    edit.values["NumPrints"] = "x";
    EXPECT_EQ(save(edit).message, kMsgGeneralSettingNotANumber);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM CodeTaxes").toInt(), 0);
    edit.values["NumPrints"] = "4";
    // The same edit with the field corrected now inserts the first row; the save of 6 further down
    // must update that row, which is why the count stays at 1.
    ASSERT_TRUE(save(edit).ok());
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Taxe FROM CodeTaxes").toDouble(), 21.5);
    edit = LoadOlderSettings(*data_);
    EXPECT_EQ(edit.codeTax, "21.5");
    edit.codeTax = "6";
    ASSERT_TRUE(save(edit).ok());
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM CodeTaxes").toInt(), 1);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Taxe FROM CodeTaxes").toDouble(), 6.0);
    edit = LoadOlderSettings(*data_);
    // The reverse case: the fields are fine and the tax doesn't convert, so the save is refused
    // and the stored 6 remains.
    edit.codeTax = "six";
    EXPECT_EQ(save(edit).message, kMsgGeneralSettingNotANumber);
    EXPECT_DOUBLE_EQ(scalar(d(), "SELECT Taxe FROM CodeTaxes").toDouble(), 6.0);
}

TEST_P(OlderSettingsTest, APasswordInTheClearIsStoredProtectedByAnySave) {
    IniFile ini = IniFile::load(iniFilePath());
    ini.setValue("Settings", "ODBCPassword", "plainold");
    ASSERT_TRUE(ini.save(iniFilePath()));
    // ws() gets the same clear text as the file and nothing is edited, so the password is written
    // because of how it is stored and not because its value changed.
    ws().ODBCPassword = "plainold";
    ASSERT_TRUE(save(LoadOlderSettings(*data_)).ok());
    const QString stored = iniValue("ODBCPassword");
    EXPECT_NE(stored, "plainold");
    EXPECT_TRUE(SecretStore::isProtected(stored));
    // unprotect() returns an optional; comparing it with a filled one also fails the test when the
    // text can't be read back.
    EXPECT_EQ(SecretStore::installation().unprotect(stored), std::optional<QString>("plainold"));
    // Protected once, an unchanged Save leaves it as it is.
    const QString before = iniText();
    ASSERT_TRUE(save(LoadOlderSettings(*data_)).ok());
    EXPECT_EQ(iniText().toStdString(), before.toStdString());
}

TEST(OlderSettingsRegistry, TheFederationSwitchIsOnUnlessTheFileSaysOtherwise) {
    WorkstationSettings fresh;
    // An empty file stands for an installation that never stored the key, so what remains are the
    // registry's defaults.
    fresh.readFrom(IniFile(), SecretStore::installation(), programFolder(), {});
    EXPECT_TRUE(fresh.KRB);
    EXPECT_FALSE(fresh.Quikfit);
    WorkstationSettings off;
    off.readFrom(IniFile::fromText(QStringLiteral("[Settings]\nKRB=0\n")), SecretStore::installation(), programFolder(), {});
    EXPECT_FALSE(off.KRB);
}

// Runs the TEST_P cases once for each database engine; without an instantiation GoogleTest would
// have no parameters to run them with. The two plain TESTs don't depend on it.
VELDESK_INSTANTIATE_ENGINES(OlderSettingsTest);
