// The modules form and the master settings under the offscreen platform: every key of both forms
// is the registry's, each key goes from ws() to its control and back through Save into the file,
// a port that is no number saves 12, unticking the mailing module hides its menu entry once the
// form closes, the master settings store their keys and the registration row's fields at Close
// and the body-data switch at its click, and the bulk removal with nobody to remove says so.
#include "app/desk_program.h"
#include "core/base/app_paths.h"
#include "core/base/ini_file.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/ui/main_window.h"
#include "core/users/current_user.h"
#include "core/users/login.h"
#include "settings/module_settings.h"
#include "settings/ui/module_settings_form.h"
#include "tests/support/desk_window_fixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

using namespace vd;
using namespace vd::test;

namespace {

// Drives the two settings forms through their controls and compares the live ws() with the
// workstation's file read again from disk and, for the master settings, with the database as well.
// The fixture adds a recorder for message boxes to the desk window setup, so a refusal, a question
// or a closing message shows up as an entry with its number and text. Most tests build the form
// directly and press its buttons. Two go through the main window's menu commands instead; there
// the form runs inside trigger(), so the code that works on it has to be queued first.
class ModuleSettingsScreenTest : public DeskWindowTest {
protected:
    void SetUp() override {
        DeskWindowTest::SetUp();
        recordBoxes(boxes_);
    }
    // Loads the file on every call, so a test sees what was really written and not a copy in
    // memory. The "<missing>" text tells an absent key from one stored empty.
    static QString iniValue(const QString& key) {
        return IniFile::load(iniFilePath()).value(QStringLiteral("Settings"), key).value_or(QStringLiteral("<missing>"));
    }
    // Finds a form that the program opened itself and to which the test holds no pointer. Hidden
    // windows are passed over; the result is null when no such form is showing, so callers check
    // it.
    template <class Form>
    static Form* openForm() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* form = qobject_cast<Form*>(w); form && form->isVisible()) return form;
        return nullptr;
    }
    std::vector<MessageBoxPlan> boxes_;
};

// Reaches the setting through the registry's pointer to member. The entry is dereferenced
// unchecked and its member must be a bool, so number fields have to be skipped before calling
// this.
bool& boolOf(WorkstationSettings& s, const ModuleSettingField& f) {
    return s.*std::get<bool WorkstationSettings::*>(moduleSettingEntry(f)->member);
}

}  // namespace

TEST_F(ModuleSettingsScreenTest, EveryKeyOfBothFormsIsARegistryEntryOfItsKind) {
    std::vector<ModuleSettingField> all = moduleSettingFields();
    // masterSettingFields() is called once for the begin and once for the end, which works only
    // while both calls refer to the same list.
    all.insert(all.end(), masterSettingFields().begin(), masterSettingFields().end());
    all.push_back(bodyDataSettingField());
    for (const ModuleSettingField& f : all) EXPECT_NE(moduleSettingEntry(f), nullptr) << f.key;
    // The registry's defaults the master settings start from.
    const WorkstationSettings fresh;
    EXPECT_TRUE(fresh.KRB);
    EXPECT_FALSE(fresh.Bodygegevens);
    EXPECT_EQ(fresh.PDAPOrt, 12);
}

// Each switch: loaded from ws() into its control, flipped, saved into the file and ws(); the
// switches without a control of their own carry their value.
TEST_F(ModuleSettingsScreenTest, EachSwitchGoesFromItsValueToItsControlAndBackThroughSave) {
    for (const ModuleSettingField& f : moduleSettingFields()) {
        // boolOf() can't take a number field; the port has a test of its own.
        if (f.isNumber()) continue;
        for (const bool stored : {false, true}) {
            SCOPED_TRACE(std::string(f.key) + (stored ? " on" : " off"));
            // Starts from the defaults each round, so a value saved in the round before can't
            // carry over. The form is built after the value is set because it fills its controls
            // on construction.
            ws() = WorkstationSettings();
            boolOf(ws(), f) = stored;
            TfrmGSModules form;
            QCheckBox* box = form.switchOf(QString::fromUtf8(f.key));
            ASSERT_NE(box, nullptr);
            EXPECT_EQ(box->objectName(), QString::fromUtf8(f.control));
            EXPECT_EQ(box->isChecked(), stored);
            EXPECT_EQ(box->isVisibleTo(&form), f.shown);
            // A shown switch is flipped, a hidden one must pass through Save unchanged: stored on,
            // a shown switch ends as "0" in the file and a hidden one as "1".
            const bool expected = f.shown ? !stored : stored;
            if (f.shown) box->setChecked(!stored);
            form.bbSaveClick();
            EXPECT_EQ(boolOf(ws(), f), expected);
            EXPECT_EQ(iniValue(QString::fromUtf8(f.key)), expected ? "1" : "0");
        }
    }
}

TEST_F(ModuleSettingsScreenTest, ThePortFieldSavesItsNumberOrTwelve) {
    const struct {
        const char* typed;
        int saved;
    } cases[] = {{"4100", 4100}, {"port", 12}, {"", 12}, {" 77 ", 77}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        // 300 is neither the fallback nor a result of the cases, so a saved 12 must come from the
        // conversion and not from a value left standing. The blanks around " 77 " are dropped.
        ws().PDAPOrt = 300;
        TfrmGSModules form;
        EXPECT_EQ(form.edPDAPort->text(), "300");
        form.edPDAPort->setText(QString::fromLatin1(c.typed));
        form.bbSaveClick();
        EXPECT_EQ(ws().PDAPOrt, c.saved);
        EXPECT_EQ(iniValue("PDAPOrt"), QString::number(c.saved));
    }
}

TEST_F(ModuleSettingsScreenTest, PersonalDataOffClearsAndLocksInscriptionsAndVisitors) {
    // Set before the form is built, because the form clears and locks both switches as it loads.
    // Save then stores the cleared state.
    ws().PersData = false;
    TfrmGSModules form;
    for (const char* key : {"Inscriptions", "Visitors"}) {
        EXPECT_FALSE(form.switchOf(key)->isChecked()) << key;
        EXPECT_FALSE(form.switchOf(key)->isEnabled()) << key;
    }
    form.bbSaveClick();
    EXPECT_FALSE(ws().Inscriptions);
    EXPECT_EQ(iniValue("Visitors"), "0");
}

TEST_F(ModuleSettingsScreenTest, UntickingTheMailingModuleHidesItsMenuOnClose) {
    startProgram();
    TfrmMain& main = program_->mainWindow();
    // Brings the menu in line with ws() first; if the entry were hidden already, the last check
    // would prove nothing.
    main.ApplyModuleVisibility();
    ASSERT_TRUE(main.command("msMailing")->isVisible());
    // Queued before trigger(), which returns only after the form has closed; the timer fires in
    // the event loop that runs while the form is open.
    QTimer::singleShot(0, [] {
        auto* form = openForm<TfrmGSModules>();
        if (!form) return;
        form->switchOf("ModesVis7")->setChecked(false);
        form->bbSave->click();
    });
    main.command("gsModules")->trigger();
    EXPECT_FALSE(ws().ModesVis7);
    EXPECT_EQ(iniValue("ModesVis7"), "0");
    EXPECT_FALSE(main.command("msMailing")->isVisible());
}

TEST_F(ModuleSettingsScreenTest, MasterSettingsStoreTheirKeysAndTheRegistrationFieldsOnClose) {
    // Gives the registration row a name that this test never edits, to see below whether Close
    // keeps it.
    StoreClubRegistration(*data_, ClubRegistration(), ClubRegistration{"Fit & Fun"});
    ws().Quikfit = true;
    TfrmMasterSet form(*data_);
    EXPECT_TRUE(form.chbKRB->isChecked());
    EXPECT_TRUE(form.chbQuikfit->isChecked());
    EXPECT_FALSE(form.chbS7->isChecked());
    // The body-data switch is in the file as soon as it is clicked.
    form.chbBodygegevens->click();
    EXPECT_TRUE(ws().Bodygegevens);
    EXPECT_EQ(iniValue("Bodygegevens"), "1");
    // The click wrote its own key only; the other switches wait for Close.
    EXPECT_EQ(iniValue("KRB"), "<missing>");

    form.chbKRB->setChecked(false);
    form.chbQuikfit->setChecked(false);
    form.chbMode10->setChecked(false);
    form.chbS7->setChecked(true);
    form.edL1->setText("1000");
    // These 24 digits exceed a 64-bit integer, which ends at 19, yet they come back unchanged
    // below, so the limit is kept as text.
    form.edL2->setText("999999999999999999999999");
    // Turned on by hand, so that finding it off afterwards can only be the work of Close.
    data_->FederationModule = true;
    form.bbClose->click();
    EXPECT_TRUE(boxes_.empty());
    EXPECT_FALSE(ws().KRB);
    EXPECT_FALSE(data_->FederationModule);
    EXPECT_FALSE(ws().Quikfit);
    EXPECT_FALSE(ws().ModesVis10);
    EXPECT_EQ(iniValue("KRB"), "0");
    EXPECT_EQ(iniValue("`Quikfit"), "0");
    EXPECT_EQ(iniValue("ModesVis10"), "0");
    const ClubRegistration stored = LoadClubRegistration(*data_);
    EXPECT_TRUE(stored.S7);
    EXPECT_EQ(stored.L1, "1000");
    EXPECT_EQ(stored.L2, "999999999999999999999999");
    EXPECT_EQ(stored.Name, "Fit & Fun");
    // The payments are stored as they were: the switch filters nothing.
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Registration").toInt(), 1);
}

TEST_F(ModuleSettingsScreenTest, ACardLimitThatIsNoNumberIsRefusedAndNothingIsStored) {
    StoreClubRegistration(*data_, ClubRegistration(), ClubRegistration{"Fit & Fun"});
    TfrmMasterSet form(*data_);
    // Changed along with the bad limit to show that the limits are checked before any switch is
    // stored: KRB stays on in ws() and never reaches the file.
    form.chbKRB->setChecked(false);
    form.edL1->setText("12a");
    form.bbClose->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 7263);
    EXPECT_TRUE(ws().KRB);
    EXPECT_EQ(iniValue("KRB"), "<missing>");
    EXPECT_EQ(LoadClubRegistration(*data_).L1, "");
}

TEST_F(ModuleSettingsScreenTest, TheRemovalWithNobodyToRemoveSaysZeroClientsCopiedOut) {
    // Ann's Amount of 5 keeps her out of the removal; the members of the next test have no amount
    // and are counted. With a count of zero the question 7260 is not asked.
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname, Amount) VALUES (1, 'Ann', 'Other', 5)");
    TfrmMasterSet form(*data_);
    form.btProspects->click();
    ASSERT_EQ(boxes_.size(), 1u);
    EXPECT_EQ(boxes_[0].number, 7261);
    EXPECT_EQ(boxes_[0].text, "0 clients copied out");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 1);
}

TEST_F(ModuleSettingsScreenTest, TheRemovalAsksWithTheCountFirst) {
    execSql(d(), "INSERT INTO Members (Number, Name, Lastname) VALUES (1, 'Ann', 'Other'), (2, 'Bo', 'Berg')");
    std::vector<MessageBoxPlan> asked;
    // Answers No to the question and OK to any other box, so the first click must leave both
    // members in place.
    recordBoxes(asked, [](const MessageBoxPlan& p) { return p.number == 7260 ? mrNo : mrOk; });
    TfrmMasterSet form(*data_);
    form.btProspects->click();
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].number, 7260);
    EXPECT_TRUE(asked[0].text.startsWith("2 clients"));
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 2);

    // Now every box is answered Yes. The two members leave Members and turn up in Prospects, and
    // the closing message is the last box recorded.
    recordBoxes(asked, [](const MessageBoxPlan&) { return mrYes; });
    form.btProspects->click();
    EXPECT_EQ(asked.back().text, "2 clients copied out");
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Members").toInt(), 0);
    EXPECT_EQ(scalar(d(), "SELECT COUNT(*) FROM Prospects").toInt(), 2);
}

TEST_F(ModuleSettingsScreenTest, TheMasterSettingsOfTheMenuSwitchTheFederationOffOnClose) {
    logIn(1, 7, true);
    startProgram();
    TfrmMain& main = program_->mainWindow();
    // The entry has to be visible at the start, or its disappearance after Close would show
    // nothing.
    data_->FederationModule = true;
    main.ApplyModuleVisibility();
    ASSERT_TRUE(main.command("gsKRB")->isVisible());
    QTimer::singleShot(0, [] {
        auto* form = openForm<TfrmMasterSet>();
        if (!form) return;
        form->chbKRB->setChecked(false);
        form->bbClose->click();
    });
    main.command("mAdmin")->trigger();
    EXPECT_EQ(iniValue("KRB"), "0");
    EXPECT_FALSE(main.command("gsKRB")->isVisible());
}
