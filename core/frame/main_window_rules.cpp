/*
 * Turns settings, user rights and table contents into plain values for the main window. Static
 * tables pair component names with conditions; evaluateRules runs the conditions against one
 * FrameState and returns a flat list, and ApplyModuleVisibilitySettings joins three such lists.
 * Order carries meaning, because a component may be set twice and the later value counts. The
 * tables hold conditions and no results, so a changed FrameState needs a new evaluation. The
 * routines at the end query the database through TData on each call.
 */
#include "core/frame/main_window_rules.h"

#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/settings/workstation_settings.h"
#include "core/users/support_options.h"

namespace vd {

namespace {

// Cuts a blank-separated list into component names, so "sbNew sbClone" gives two. Empty parts are
// skipped, because a doubled or trailing blank would otherwise add a component with no name.
QStringList names(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

VisibilityRule rule(const char* list, std::function<bool(const FrameState&)> condition,
                    UiEffect effect = UiEffect::Visible) {
    return VisibilityRule{names(list), std::move(condition), effect};
}

// A FrameState without settings is allowed: the conditions then read default-constructed settings
// instead of following a null pointer. The fallback is static because a reference to it is
// returned and must outlive the call.
const WorkstationSettings& settingsOf(const FrameState& s) {
    static const WorkstationSettings defaults;
    return s.settings ? *s.settings : defaults;
}

// Still yields a setting, so it shows a component again that an earlier pass had hidden.
bool always(const FrameState&) { return true; }

}  // namespace

// Goes through settingsOf, so a state without settings answers from the defaults.
bool FrameState::modes(int n) const { return settingsOf(*this).modesVis(n); }

const std::vector<MainPageInfo>& mainPages() {
    // A row's number equals its position here, 0 to 6; keep both in step when adding a page. The
    // names are matched as written and their spelling is uneven, as in apagenda beside
    // apAgendaModeRes.
    static const std::vector<MainPageInfo> pages = {
        {pgClients, "tbClients", "tobClients", "apClients", "Clients1"},
        {pgCompanies, "tsCompany", "tobCompanies", "apCompanies", "Companies1"},
        {pgInscriptions, "tbinscription", "tobInscr", "apInscriptions", "Inscriptions1"},
        {pgVisitors, "tsVisitors", "tobVisitors", "apVisitors", "Visitors1"},
        {pgAgenda, "tsAgenda", "tobAgenda", "apagenda", "agenda2"},
        {pgAgendaModeRes, "tsAgendaModeRes", "tobAgendaModeRes", "apAgendaModeRes", "reservations1"},
        {pgNutri, "tsNutri", "tobNutri", "apNutri", "Nutri1"},
    };
    return pages;
}

// Compares exactly, case included: "apagenda" gives 4 and "apAgenda" gives -1. Test for -1 before
// using the result as an index.
int pageOfPanel(const QString& panel) {
    for (const MainPageInfo& p : mainPages())
        if (p.panel == panel) return p.number;
    return -1;
}

// Searches the command column only, so "agenda2" gives 4 while the panel name "apagenda" gives -1.
int pageOfCommand(const QString& command) {
    for (const MainPageInfo& p : mainPages())
        if (p.command == command) return p.number;
    return -1;
}

const QStringList& generalSettingsCommands() {
    // The position is the value that counts: gsGeneral is 0, gsCompany 6 and Inetmod1 14. A name
    // put in the middle shifts those after it. The blank that ends the first literal keeps
    // gsMulticlub and gsLockers apart.
    static const QStringList items = names(
        "gsGeneral gsMembers gsCheckin gsBankFile gsInscr gsCash gsCompany gsKRB gsProducts gsMailing gsMulticlub "
        "gsLockers gsExports gsPoints Inetmod1");
    return items;
}

// Tags start at 1, so tag 1 sits at index 0. The item names also occur in moduleVisibilityRules:
// pnReserv is shown there only while Desktopreservation2 is in checkedHotItems, so a renamed item
// must change in both places.
const std::vector<HotScreenPanel>& hotScreenPanels() {
    static const std::vector<HotScreenPanel> panels = {
        {1, "pnCashReg", "CashRegistry2"},
        {2, "pnReserv", "Desktopreservation2"},
        {3, "pnmanualCheckin", "Manualaccess2"},
        {4, "pnRacket", "Racketsport2"},
        {5, "pnCheckin", "Checkin2"},
        {6, "pnCliRes", "ClientReservation2"},
        {7, "pnSunbRes", "Sunbenchesreservation2"},
        {8, "pnCCheckin", "Ccheckin2"},
        {9, "pnPayControl", "PayControl2"},
    };
    return panels;
}

// A command and its navigation panel may follow different conditions: without PersData the
// Clients1 command is hidden while apClients stays.
const std::vector<VisibilityRule>& mainSectionRules() {
    static const std::vector<VisibilityRule> rules = {
        rule("Clients1", [](const FrameState& s) { return settingsOf(s).PersData; }),
        rule("Companies1", [](const FrameState& s) { return s.modes(8); }),
        rule("Inscriptions1", [](const FrameState& s) { return settingsOf(s).Inscriptions; }),
        rule("Visitors1", [](const FrameState& s) { return settingsOf(s).Visitors; }),
        rule("apClients", always),
        rule("apCompanies", [](const FrameState& s) { return s.modes(8); }),
        rule("apInscriptions", [](const FrameState& s) { return settingsOf(s).Inscriptions; }),
        rule("apVisitors", [](const FrameState& s) { return settingsOf(s).Visitors; }),
        rule("apagenda", always),
        rule("apAgendaModeRes reservations1", [](const FrameState& s) { return s.agendaModeGroups; }),
        rule("apNutri Nutri1 Nutri2", [](const FrameState& s) { return s.management(55); }),
    };
    return rules;
}

// A launch panel that depends on a tick repeats the condition of its menu item and adds the tick.
// With switch 1 on and Desktopreservation2 unticked, the menu items show and pnReserv does not;
// with switch 1 off, a remaining tick does not bring the panel back.
const std::vector<VisibilityRule>& moduleVisibilityRules() {
    static const std::vector<VisibilityRule> rules = {
        rule("Desktopreservation1 Desktopreservation2 sbOverviewRes sbMinutesCard",
             [](const FrameState& s) { return s.modes(1); }),
        rule("pnReserv", [](const FrameState& s) { return s.modes(1) && s.checked(QStringLiteral("Desktopreservation2")); }),
        rule("tsTanning", [](const FrameState& s) { return s.modes(6) && s.right(23); }),
        rule("msMailing", [](const FrameState& s) { return s.modes(7); }),
        rule("msCoinReader", [](const FrameState& s) { return s.modes(9) && s.management(10); }),
        rule("msLight", [](const FrameState& s) { return s.modes(4); }),
        // The member page's body-data command, where the club keeps body data.
        rule("sbBodyData", [](const FrameState& s) { return settingsOf(s).Bodygegevens; }),
        rule("CashRegistry1 CashRegistry2", [](const FrameState& s) { return settingsOf(s).CashPage; }),
        rule("pnCashReg", [](const FrameState& s) { return settingsOf(s).CashPage && s.checked(QStringLiteral("CashRegistry2")); }),
        rule("Checkin1 Checkin2", [](const FrameState& s) { return settingsOf(s).CheckinPage; }),
        rule("pnCheckin", [](const FrameState& s) { return settingsOf(s).CheckinPage && s.checked(QStringLiteral("Checkin2")); }),
        rule("Sunbenchesreservation1 Sunbenchesreservation2", [](const FrameState& s) { return settingsOf(s).SunbCheckin; }),
        rule("pnSunbRes", [](const FrameState& s) {
            return settingsOf(s).SunbCheckin && s.checked(QStringLiteral("Sunbenchesreservation2"));
        }),
        rule("Racketsport1 Racketsport2", [](const FrameState& s) { return s.modes(11); }),
        rule("pnRacket", [](const FrameState& s) { return s.modes(11) && s.checked(QStringLiteral("Racketsport2")); }),
        rule("Manualaccess1 Manualaccess2", [](const FrameState& s) { return s.right(7); }),
        rule("pnmanualCheckin", [](const FrameState& s) { return s.right(7) && s.checked(QStringLiteral("Manualaccess2")); }),
        rule("msPayControl PayControl2", [](const FrameState& s) { return s.management(38) && settingsOf(s).PayControl; }),
        rule("pnPayControl", [](const FrameState& s) {
            // The msPayControl condition plus the tick; change the two rows together.
            return s.management(38) && s.checked(QStringLiteral("PayControl2")) && settingsOf(s).PayControl;
        }),
        // Right 19 decides at the next refresh of the member header.
        rule("tbChipcard", always),
        rule("sbCdCreate sbCdDelete sbCdRead", [](const FrameState& s) { return settingsOf(s).Chipcard; }),
        rule("sbPrint", [](const FrameState& s) { return s.modes(3); }),
        rule("sbEncode", [](const FrameState& s) { return s.modes(3) && settingsOf(s).MagnCode; }),
        rule("tsKRB msKRB", [](const FrameState& s) { return s.federationModule && s.right(25); }),
        rule("tsKNVB", [](const FrameState& s) { return s.modes(10); }),
        rule("gsKRB", [](const FrameState& s) { return s.federationModule; }),
        rule("gsCompany", [](const FrameState& s) { return s.modes(8); }),
        rule("msSunbenches", [](const FrameState& s) { return s.modes(6) && s.management(13); }),
        rule("msCardEditor", [](const FrameState& s) { return s.modes(3) && s.management(16); }),
        rule("msDesign", [](const FrameState& s) {
            // One right is enough. Several are the rights of single commands in
            // managementMenuRules, such as 7 for msCheckinScreen and 29 for msCRlayout. Right 16
            // counts only with switch 3, the same pair that shows msCardEditor.
            return s.management(46) || s.management(7) || s.management(47) || (s.modes(3) && s.management(16)) ||
                   s.management(29) || s.management(31) || s.management(49) || s.management(32);
        }),
        // The master settings: full access, or the second service login.
        rule("mAdmin", [](const FrameState& s) {
            // Either side is enough: ServiceLogin 2 shows the entry at a lower access level too,
            // while ServiceLogin 1 alone does not.
            return s.user.AccessLevel == kFullAccessLevel || s.user.ServiceLogin == 2;
        }),
        // No test buttons reach the card-access check: only the agent's log window is shown.
        rule("showsupport DBTextID", [](const FrameState& s) { return SeesSupportOptions(s.user); }),
        rule("activities1", [](const FrameState& s) { return s.right(40); }),
        rule("Support1", [](const FrameState&) { return false; }),
        rule("gsMulticlub gsMailing agenda2 pnCliRes Ccheckin1 pnCCheckin msOnlinemailing msPrintdoc "
             "genagendatasks1 pnbtOrderInv pnbbCompInscr",
             always),
    };
    return rules;
}

// Each of these commands depends on one numbered management right, so a plain table of names and
// numbers is enough and the conditions are generated from it.
const std::vector<VisibilityRule>& managementMenuRules() {
    struct Row {
        const char* components;
        int right;
    };
    static const Row rows[] = {
        {"msSetup", 1},         {"msLangs", 2},          {"msUsers", 3},           {"msGeneral", 4},
        {"msClubInfo", 5},      {"msCheckinScreen", 7},  {"msHardware", 8},        {"msCOMports", 9},
        {"msKelvo", 11},        {"msLight", 12},         {"msSounds", 14},         {"msLockers", 15},
        {"msInscriptions", 17}, {"msInsTypes atbInscrTypes", 18},                  {"msSeasons", 19},
        {"msAnalyt", 20},       {"msRetention", 21},     {"msMemshipTypes atbMShipTypes", 22},
        {"msRenewInscr", 24},   {"msRestartMemship", 26}, {"msProducts", 27},      {"msSetProducts", 28},
        {"msCRlayout", 29},     {"msTables", 30},        {"msCRcolors", 31},       {"msLabelseditor", 32},
        {"msFinancial", 33},    {"msSales", 34},         {"msBookkeeping", 35},    {"msPOS", 36},
        {"msSpecPay", 37},      {"msPayCont", 38},       {"msCommunications", 39}, {"msRegForm", 42},
        {"gsBankFile", 43},     {"msPostCodes", 44},     {"gsPrinting", 45},       {"msCheckinColors", 47},
        {"msPDACRlayout", 48},  {"msPaycardlayout", 49}, {"gsModules", 50},        {"msExecsummary", 51},
        {"clockover1", 52},     {"msOverviewUpdates", 53},
    };
    // The lambda is called on the spot, so the rules are built once, on the first call, and shared
    // afterwards.
    static const std::vector<VisibilityRule> rules = [] {
        std::vector<VisibilityRule> r;
        for (const Row& row : rows) {
            // The number is copied into the condition, which lives on after this loop pass; a
            // reference to n would dangle.
            const int n = row.right;
            r.push_back(rule(row.components, [n](const FrameState& s) { return s.management(n); }));
        }
        return r;
    }();
    return rules;
}

// Like managementMenuRules, but by user right and with an effect in each row. DBEditRed is the row
// that uses Enabled: without right 18 it is disabled, and this table does not touch its
// visibility.
const std::vector<VisibilityRule>& userAccessRules() {
    struct Row {
        const char* components;
        int right;
        UiEffect effect;
    };
    static const Row rows[] = {
        {"sbNew sbClone", 1, UiEffect::Visible},
        {"sbEdit", 2, UiEffect::Visible},
        {"sbDelete", 3, UiEffect::Visible},
        {"sbSearch", 4, UiEffect::Visible},
        {"bbOpen", 6, UiEffect::Visible},
        {"btnVisit", 8, UiEffect::Visible},
        {"sbOverPay", 9, UiEffect::Visible},
        {"sbEdAccess msOverviewUpdates", 10, UiEffect::Visible},
        {"sbGroupMess", 11, UiEffect::Visible},
        {"sbReserv sbOverviewRes", 12, UiEffect::Visible},
        {"tsPersInfo", 13, UiEffect::Visible},
        {"tbFinanc", 17, UiEffect::Visible},
        {"DBEditRed", 18, UiEffect::Enabled},
        {"tbChipcard", 19, UiEffect::Visible},
        {"tsAddFields", 20, UiEffect::Visible},
        {"tsImport", 21, UiEffect::Visible},
        {"tsAcquir", 22, UiEffect::Visible},
        {"tsDocs", 24, UiEffect::Visible},
        {"btnNewAbo", 26, UiEffect::Visible},
        {"btnVerval", 27, UiEffect::Visible},
        {"btnDelAbo", 28, UiEffect::Visible},
        {"sbNewSP sbDeleteSp", 29, UiEffect::Visible},
        {"shbHold", 30, UiEffect::Visible},
        {"shbRelease", 31, UiEffect::Visible},
        {"fcbClose", 32, UiEffect::Visible},
        {"bbEdPrice", 33, UiEffect::Visible},
        {"bbAct", 37, UiEffect::Visible},
        {"bbPlusP", 41, UiEffect::Visible},
    };
    static const std::vector<VisibilityRule> rules = [] {
        std::vector<VisibilityRule> r;
        for (const Row& row : rows) {
            const int n = row.right;
            r.push_back(rule(row.components, [n](const FrameState& s) { return s.right(n); }, row.effect));
            // True for one row, so the rule is added once. A user with right 2 but not 1 gets
            // sbEdit, sbSave and sbCancel, without sbNew.
            if (n == 1)  // save and cancel belong to both new (1) and edit (2)
                r.push_back(rule("sbSave sbCancel", [](const FrameState& s) { return s.right(1) || s.right(2); }));
        }
        r.push_back(rule("sbseluser", [](const FrameState& s) { return s.user.AgendaAccess < 2; }));
        // With AgendaAccess 1, Department 3 shows the button and Department 0 hides it; with
        // AgendaAccess 2 the department does not matter.
        r.push_back(rule("btDep", [](const FrameState& s) {
            return s.user.AgendaAccess == 2 || (s.user.AgendaAccess == 1 && s.user.Department >= 1);
        }));
        // A second setting for btDep that does not override the first, because its effect differs.
        // AgendaAccess 1 with a department gives a visible button without the drop-down.
        r.push_back(rule("btDep", [](const FrameState& s) { return s.user.AgendaAccess == 2; }, UiEffect::DropDownMenu));
        return r;
    }();
    return rules;
}

// Calls each condition once and gives its value to all components of the rule. Duplicates are kept
// in table order, since the later one has to win when the list is applied.
UiSettings evaluateRules(const std::vector<VisibilityRule>& rules, const FrameState& state) {
    UiSettings out;
    for (const VisibilityRule& r : rules) {
        const bool value = r.condition(state);
        // Without management right 55, "apNutri Nutri1 Nutri2" becomes three settings, each false.
        for (const QString& c : r.components) out.push_back(UiSetting{c, value, r.effect});
    }
    return out;
}

UiSettings ShowMainSectionsSettings(const FrameState& state) { return evaluateRules(mainSectionRules(), state); }

// The order of the three parts decides for a name that stands in more than one: msLight is set by
// a module row and again by a management row, and the management value comes last.
UiSettings ApplyModuleVisibilitySettings(const FrameState& state) {
    UiSettings out = evaluateRules(moduleVisibilityRules(), state);
    const UiSettings sections = ShowMainSectionsSettings(state);
    out.insert(out.end(), sections.begin(), sections.end());
    const UiSettings management = evaluateRules(managementMenuRules(), state);
    out.insert(out.end(), management.begin(), management.end());
    return out;
}

// A list of its own, separate from ApplyModuleVisibilitySettings. Names such as tbChipcard and
// sbOverviewRes are in both, so their final state depends on which list is applied last.
UiSettings LoadUserAccessSettings(const FrameState& state) { return evaluateRules(userAccessRules(), state); }

// Reads to the end instead of stopping at the first match, because the last match counts. The
// effect must match too: asking for btDep with Visible ignores its DropDownMenu setting.
std::optional<bool> finalSetting(const UiSettings& settings, const QString& component, UiEffect effect) {
    std::optional<bool> v;
    for (const UiSetting& s : settings)
        if (s.component == component && s.effect == effect) v = s.value;
    return v;
}

// The stored TablesPro setting has no effect by itself while switch 2 is off.
bool effectiveTablesPro(const FrameState& state) { return settingsOf(state).TablesPro && state.modes(2); }

// Calls 1 to 10 raise the count to 10 and return false; call 11 finds 10, sets 0 and returns true.
// The next true comes at call 22, unless reset is called between.
bool NavigationCounter::countChange() {
    if (count_ >= 10) {
        count_ = 0;
        return true;
    }
    ++count_;
    return false;
}

// The limit is applied while reading, so rows past the twentieth are dropped. No relay in use
// gives an empty list.
std::vector<MenuEntry> doorMenuEntries(TData& data) {
    std::vector<MenuEntry> out;
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, IDAct FROM TCPIPRelay WHERE Turngate > 0 ORDER BY ID"));
    while (q.next() && out.size() < kDoorMenuItems) out.push_back(MenuEntry{q.value(0).toString(), q.value(1).toInt()});
    return out;
}

std::vector<MenuEntry> departmentMenuEntries(TData& data) {
    std::vector<MenuEntry> out;
    // ID settles the order of departments with equal names, so the menu looks the same each time.
    QSqlQuery q = execSql(data.database(), QStringLiteral("SELECT Name, ID FROM Departments ORDER BY Name, ID"));
    while (q.next() && out.size() < kDepartmentMenuItems)
        out.push_back(MenuEntry{q.value(0).toString(), q.value(1).toInt()});
    return out;
}

// Only the presence of a row matters, so one row is enough and the ID itself is not read.
bool hasAgendaModeGroups(TData& data) {
    const QVariant v = scalar(data.database(),
                              data.dialect().limit(QStringLiteral("SELECT ID FROM BookGroupNames WHERE AgendaMode = true"), 1));
    return v.isValid();
}

int clubCountryCode(TData& data) {
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT CountryCode FROM Registration WHERE ID = ?"),
                              {data.registrationRowId()});
    // Both tests are needed to tell the cases apart, since a QVariant can be valid and still hold
    // a database NULL.
    return v.isValid() && !v.isNull() ? v.toInt() : 0;
}

int memberNativeLanguage(TData& data, int memberNumber) {
    // Zero and negative numbers are answered without a query.
    if (memberNumber <= 0) return -1;
    const QVariant v = scalar(data.database(), QStringLiteral("SELECT NativeLang FROM Members WHERE Number = ?"), {memberNumber});
    // Unknown has to be -1 here: a NULL passed to toInt would give 0, which is itself a possible
    // language index.
    return v.isValid() && !v.isNull() ? v.toInt() : -1;
}

// Works on numbers, not on row positions, so gaps do no harm and current need not exist. With
// members 3, 7 and 9, current 5 gives 3 for Prior and 7 for Next; current 9 gives nothing for
// Next.
std::optional<int> memberNavigationTarget(TData& data, int current, RecordMove move) {
    QString sql;
    QVariantList params;
    switch (move) {
    case RecordMove::First: sql = QStringLiteral("SELECT MIN(Number) FROM Members"); break;
    case RecordMove::Last: sql = QStringLiteral("SELECT MAX(Number) FROM Members"); break;
    case RecordMove::Prior:
        sql = QStringLiteral("SELECT MAX(Number) FROM Members WHERE Number < ?");
        params = {current};
        break;
    case RecordMove::Next:
        sql = QStringLiteral("SELECT MIN(Number) FROM Members WHERE Number > ?");
        params = {current};
        break;
    }
    const QVariant v = scalar(data.database(), sql, params);
    // MIN and MAX over no rows still return one row, holding NULL. The null test is therefore what
    // detects the end of the list; without it the answer would be member 0.
    if (!v.isValid() || v.isNull()) return std::nullopt;
    return v.toInt();
}

}  // namespace vd
