// The main window's visibility rules: which command shows for which module switches, rights,
// access level and service login, and the navigation counter.
#include "core/frame/main_window_rules.h"
#include "core/users/rights.h"
#include "core/settings/workstation_settings.h"

#include <gtest/gtest.h>
#include "tests/support/gtest_qt.h"

using namespace vd;

namespace {

// Turns a list of right numbers into a rights string: it starts from the string without rights and
// sets each listed position to '1'. Rights count from 1 and characters from 0, so right 23 is
// character 22. A number must lie between 1 and the string's length, as the index is not checked
// here.
QString rightsWith(std::initializer_list<int> on) {
    QString s = NoRightsString();
    for (int n : on) s[n - 1] = QLatin1Char('1');
    return s;
}

// The base user of these tests: level 2, with both rights strings at full length so that their
// characters decide. The first list fills ManageItem and the second ManageItem1, so clerk({},
// {10}) holds management right 10 and no ordinary right.
TUser clerk(std::initializer_list<int> rights = {}, std::initializer_list<int> management = {}) {
    TUser u;
    u.AccessLevel = 2;
    u.ManageItem = rightsWith(rights);
    u.ManageItem1 = rightsWith(management);
    return u;
}

// Looks up what the rules finally say about one component. A component the rules never set is
// reported as a failure before it counts as false; otherwise a misspelt name would pass every case
// that expects "hidden". EXPECT is used because ASSERT cannot return from a function with a
// result.
bool visible(const UiSettings& s, const char* component, UiEffect effect = UiEffect::Visible) {
    const auto v = finalSetting(s, QString::fromLatin1(component), effect);
    EXPECT_TRUE(v.has_value()) << component << " is not set by the rules";
    return v.value_or(false);
}

}  // namespace

TEST(MainWindowRules, PagesToolbarsPanelsAndCommandsBelongTogether) {
    // ASSERT ends the test here if the count is off, before at() reads the list below.
    ASSERT_EQ(mainPages().size(), size_t(kMainPageCount));
    EXPECT_EQ(pageOfPanel("apCompanies"), pgCompanies);
    EXPECT_EQ(pageOfCommand("agenda2"), pgAgenda);
    EXPECT_EQ(pageOfCommand("Nutri1"), pgNutri);
    // A command that opens no page gives -1, which is no valid page index.
    EXPECT_EQ(pageOfCommand("sbNew"), -1);
    EXPECT_EQ(mainPages().at(pgInscriptions).toolbar, "tobInscr");
    ASSERT_EQ(hotScreenPanels().size(), 9u);
    EXPECT_EQ(hotScreenPanels().at(4).panel, "pnCheckin");
    // Tags run one ahead of the index here: the panel at index 4 carries tag 5.
    EXPECT_EQ(hotScreenPanels().at(4).tag, 5);
}

TEST(MainWindowRules, ModuleVisibilityByModuleSwitchesRightsAndLevel) {
    // One row changes the settings and the frame state through setUp, then names a component and
    // whether it must show.
    struct Case {
        const char* what;
        std::function<void(WorkstationSettings&, FrameState&)> setUp;
        const char* component;
        bool expected;
    };
    // Each row states only what differs from default settings and a clerk without rights;
    // everything it leaves out keeps its default. Many rows come in pairs that differ in one
    // condition, such as tanning with switch 6 on, once with right 23 and once without, so a
    // failure points at that condition.
    const Case cases[] = {
        {"switch 8 off hides the companies command", [](auto& w, auto&) { w.ModesVis8 = false; }, "Companies1", false},
        {"switch 8 off hides the companies panel", [](auto& w, auto&) { w.ModesVis8 = false; }, "apCompanies", false},
        {"switch 8 off hides the company settings page", [](auto& w, auto&) { w.ModesVis8 = false; }, "gsCompany", false},
        {"switch 8 on shows the companies command", [](auto& w, auto&) { w.ModesVis8 = true; }, "Companies1", true},
        {"switch 1 shows desk reservation", [](auto& w, auto&) { w.ModesVis1 = true; }, "Desktopreservation1", true},
        {"switch 1 off hides the reservation overview", [](auto& w, auto&) { w.ModesVis1 = false; }, "sbOverviewRes", false},
        {"the reservation panel needs its menu item checked",
         [](auto& w, auto& s) { w.ModesVis1 = true; s.checkedHotItems.clear(); }, "pnReserv", false},
        {"the reservation panel with its item checked",
         [](auto& w, auto& s) { w.ModesVis1 = true; s.checkedHotItems = {"Desktopreservation2"}; }, "pnReserv", true},
        {"tanning needs switch 6 and right 23", [](auto& w, auto& s) { w.ModesVis6 = true; s.user = clerk({23}); }, "tsTanning", true},
        {"tanning without right 23", [](auto& w, auto& s) { w.ModesVis6 = true; s.user = clerk({}); }, "tsTanning", false},
        {"coin reader needs management right 10",
         [](auto& w, auto& s) { w.ModesVis9 = true; s.user = clerk({}, {10}); }, "msCoinReader", true},
        {"the cash page key hides the cash register", [](auto& w, auto&) { w.CashPage = false; }, "CashRegistry1", false},
        {"manual check-in follows right 7", [](auto&, auto& s) { s.user = clerk({7}); }, "Manualaccess1", true},
        {"manual check-in without right 7", [](auto&, auto& s) { s.user = clerk({}); }, "Manualaccess2", false},
        {"pay control needs the key and management right 38",
         [](auto& w, auto& s) { w.PayControl = true; s.user = clerk({}, {38}); }, "msPayControl", true},
        {"pay control with the key off", [](auto& w, auto& s) { w.PayControl = false; s.user = clerk({}, {38}); }, "PayControl2", false},
        {"chip-card buttons follow the Chipcard key", [](auto& w, auto&) { w.Chipcard = true; }, "sbCdRead", true},
        {"magnetic encoding needs switch 3 and MagnCode", [](auto& w, auto&) { w.ModesVis3 = true; w.MagnCode = false; }, "sbEncode", false},
        {"federation page needs the module and right 25",
         [](auto&, auto& s) { s.federationModule = true; s.user = clerk({25}); }, "tsKRB", true},
        {"federation settings need the module only", [](auto&, auto& s) { s.federationModule = false; }, "gsKRB", false},
        {"KNVB page follows switch 10", [](auto& w, auto&) { w.ModesVis10 = true; }, "tsKNVB", true},
        {"layouts menu through the card editor rule",
         [](auto& w, auto& s) { w.ModesVis3 = true; s.user = clerk({}, {16}); }, "msDesign", true},
        {"layouts menu through the label editor right", [](auto& w, auto& s) { w.ModesVis3 = false; s.user = clerk({}, {32}); }, "msDesign", true},
        {"layouts menu without any of its rights", [](auto& w, auto& s) { w.ModesVis3 = true; s.user = clerk({}, {1, 2}); }, "msDesign", false},
        {"support command is never shown", [](auto&, auto& s) { s.user.AccessLevel = 7; }, "Support1", false},
        {"support menu for level 7", [](auto&, auto& s) { s.user.AccessLevel = 7; }, "showsupport", true},
        {"support menu not for level 4", [](auto&, auto& s) { s.user = clerk(); s.user.AccessLevel = 4; }, "showsupport", false},
        {"nutrition follows management right 55", [](auto&, auto& s) { s.user = clerk({}, {55}); }, "apNutri", true},
        {"agenda-mode page needs an agenda-mode group", [](auto&, auto& s) { s.agendaModeGroups = false; }, "reservations1", false},
        {"agenda panel is always shown", [](auto&, auto& s) { s.user = clerk(); }, "apagenda", true},
        {"members command follows PersData", [](auto& w, auto&) { w.PersData = false; }, "Clients1", false},
    };
    for (const Case& c : cases) {
        // Settings and state are new for each row, so no switch or right carries over from the row
        // before.
        WorkstationSettings w;
        FrameState s;
        // The clerk comes before setUp, so a row can replace the user altogether or change just
        // the level, as the support rows do.
        s.user = clerk();
        c.setUp(w, s);
        // The state holds a pointer, not a copy, so w has to live until the rules have run.
        s.settings = &w;
        EXPECT_EQ(visible(ApplyModuleVisibilitySettings(s), c.component), c.expected) << c.what;
    }
}

TEST(MainWindowRules, MasterSettingsOnlyForLevelSevenOrTheSecondServiceLogin) {
    WorkstationSettings w;
    struct Case {
        int level;
        int serviceLogin;
        bool expected;
    };
    // Each false row rules out a looser rule: logins 1 and 3 at level 4 show that not just any
    // service login will do, and level 6 without a login shows that a high level short of 7 is not
    // enough.
    const Case cases[] = {{7, 0, true}, {4, 2, true}, {4, 1, false}, {4, 3, false}, {6, 0, false}};
    for (const Case& c : cases) {
        FrameState s;
        s.settings = &w;
        s.user = clerk();
        // The table keeps the level as an int so that the failure message prints a number; a
        // quint8 would be streamed as a character.
        s.user.AccessLevel = quint8(c.level);
        s.user.ServiceLogin = c.serviceLogin;
        EXPECT_EQ(visible(ApplyModuleVisibilitySettings(s), "mAdmin"), c.expected) << c.level << "/" << c.serviceLogin;
    }
}

// Sets the module switch and the management right against each other: switch on without the right
// must hide the component, switch off with the right must show it.
TEST(MainWindowRules, ManagementRightsDecideOverTheModuleRules) {
    WorkstationSettings w;
    w.ModesVis4 = true;  // the light module is on
    FrameState s;
    s.settings = &w;
    s.user = clerk({}, {});
    EXPECT_FALSE(visible(ApplyModuleVisibilitySettings(s), "msLight"));
    s.user = clerk({}, {12});
    // Changing w is enough, as s.settings still points to it and the next call reads the new
    // value.
    w.ModesVis4 = false;
    EXPECT_TRUE(visible(ApplyModuleVisibilitySettings(s), "msLight"));
    // Paired entries share their right.
    s.user = clerk({}, {18});
    // One run of the rules serves all three checks: right 18 shows both paired entries, while
    // atbMShipTypes stays hidden.
    const UiSettings v = ApplyModuleVisibilitySettings(s);
    EXPECT_TRUE(visible(v, "msInsTypes"));
    EXPECT_TRUE(visible(v, "atbInscrTypes"));
    EXPECT_FALSE(visible(v, "atbMShipTypes"));
    // A management string of the wrong length: level 3 and above have every management right.
    s.user = clerk();
    s.user.ManageItem1 = QStringLiteral("1");
    // Both values override the clerk's: the one-character string cannot hold the rights, and the
    // level rises from 2 to 3, the lowest that then gets them all.
    s.user.AccessLevel = 3;
    EXPECT_TRUE(visible(ApplyModuleVisibilitySettings(s), "gsModules"));
}

// TablesPro stays on throughout, so the change in the result comes from switch 2 alone.
TEST(MainWindowRules, RestaurantTablesNeedModuleSwitchTwo) {
    WorkstationSettings w;
    FrameState s;
    s.settings = &w;
    w.TablesPro = true;
    w.ModesVis2 = false;
    EXPECT_FALSE(effectiveTablesPro(s));
    w.ModesVis2 = true;
    EXPECT_TRUE(effectiveTablesPro(s));
}

TEST(MainWindowRules, PageCommandsFollowTheUsersRights) {
    WorkstationSettings w;
    struct Case {
        std::vector<int> rights;
        const char* component;
        bool expected;
    };
    // Neighbouring rows keep similar commands apart: right 1 shows sbSave but not sbEdit, and
    // right 2 shows sbEdit. An empty list is a user without rights.
    const Case cases[] = {
        {{}, "sbSave", false},   {{}, "sbCancel", false}, {{1}, "sbSave", true}, {{2}, "sbCancel", true},
        {{1}, "sbEdit", false},  {{2}, "sbEdit", true},   {{1}, "sbClone", true}, {{3}, "sbDelete", true},
        {{4}, "sbSearch", true}, {{12}, "sbReserv", true}, {{12}, "sbOverviewRes", true},
        {{19}, "tbChipcard", true}, {{}, "tbChipcard", false}, {{21}, "tsImport", true}, {{29}, "sbDeleteSp", true},
        {{33}, "bbEdPrice", true}, {{41}, "bbPlusP", true}, {{40}, "bbPlusP", false},
    };
    for (const Case& c : cases) {
        FrameState s;
        s.settings = &w;
        s.user = clerk();
        // Built by hand because rightsWith takes an initializer_list, which cannot be made from a
        // vector at run time.
        QString r = NoRightsString();
        for (int n : c.rights) r[n - 1] = QLatin1Char('1');
        s.user.ManageItem = r;
        EXPECT_EQ(visible(LoadUserAccessSettings(s), c.component), c.expected) << c.component;
    }
    // Right 18 enables the reduction edit rather than showing it.
    FrameState s;
    s.settings = &w;
    s.user = clerk({18});
    EXPECT_TRUE(visible(LoadUserAccessSettings(s), "DBEditRed", UiEffect::Enabled));
    // Asks finalSetting directly, since visible() would report the absent setting as a failure,
    // and absence is what is expected here.
    EXPECT_FALSE(finalSetting(LoadUserAccessSettings(s), "DBEditRed").has_value());
}

TEST(MainWindowRules, AgendaButtonsFollowTheAgendaAccess) {
    WorkstationSettings w;
    struct Case {
        int access;
        int department;
        bool userChoice;
        bool departments;
        bool dropDown;
    };
    // With access 1 the department decides: 0 gives no department button, 2 gives one. Access 2
    // shows the button with its drop-down menu even for department 0, and takes the user choice
    // away.
    const Case cases[] = {{0, 0, true, false, false}, {1, 0, true, false, false}, {1, 2, true, true, false},
                          {2, 0, false, true, true}};
    for (const Case& c : cases) {
        FrameState s;
        s.settings = &w;
        s.user = clerk();
        s.user.AgendaAccess = c.access;
        s.user.Department = c.department;
        const UiSettings v = LoadUserAccessSettings(s);
        EXPECT_EQ(visible(v, "sbseluser"), c.userChoice) << c.access;
        EXPECT_EQ(visible(v, "btDep"), c.departments) << c.access << "/" << c.department;
        EXPECT_EQ(visible(v, "btDep", UiEffect::DropDownMenu), c.dropDown) << c.access;
    }
}

// Ten changes return false and bring the count to 10; the eleventh returns true and sets it back
// to 0. The twelfth then counts as 1, so a new round has begun.
TEST(MainWindowRules, TheEleventhNavigationChangeRunsTheReindexReminder) {
    NavigationCounter n;
    for (int i = 1; i <= 10; ++i) EXPECT_FALSE(n.countChange()) << i;
    EXPECT_EQ(n.value(), 10);
    EXPECT_TRUE(n.countChange());
    EXPECT_EQ(n.value(), 0);
    EXPECT_FALSE(n.countChange());
    EXPECT_EQ(n.value(), 1);
}
