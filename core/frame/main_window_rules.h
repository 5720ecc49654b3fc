#pragma once
// The rules of the main window's frame, kept apart from the widgets so that they are tested
// without a window: which page, toolbar, navigation panel and command belong together, which
// command is shown for which module switches, rights, access level and service login, the
// navigation counter of the reindex reminder, and the lists behind the door and department
// menus. The window (core/ui/main_window.h) applies what these routines return, in order.
#include "core/users/current_user.h"
#include "core/users/rights.h"

#include <QSet>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// The pages of the main page control, by number.
enum MainPage {
    pgClients = 0,
    pgCompanies = 1,
    pgInscriptions = 2,
    pgVisitors = 3,
    pgAgenda = 4,
    pgAgendaModeRes = 5,
    pgNutri = 6,
    kMainPageCount = 7
};

// One page with the toolbar shown with it, its navigation-bar panel and its menu command.
struct MainPageInfo {
    int number;
    QString page;
    QString toolbar;
    QString panel;
    QString command;
};
const std::vector<MainPageInfo>& mainPages();
// The page of a navigation panel or a page command; -1 when the name is neither.
int pageOfPanel(const QString& panel);
int pageOfCommand(const QString& command);

// The commands of the general settings menu, in the order of the settings form's pages: each
// opens the form on its page (the item's Tag is its index here).
const QStringList& generalSettingsCommands();

// One launch panel of the hot-screen bar and the checkable menu item (its Tag) that shows it.
struct HotScreenPanel {
    int tag;
    QString panel;
    QString menuItem;
};
const std::vector<HotScreenPanel>& hotScreenPanels();

// What the visibility rules look at.
struct FrameState {
    const WorkstationSettings* settings = nullptr;  // module switches and page keys
    TUser user;
    bool federationModule = false;   // TData::FederationModule
    bool agendaModeGroups = false;   // at least one booking group is in agenda mode
    QSet<QString> checkedHotItems;   // hot-screen menu items that carry their check mark

    bool modes(int n) const;         // module switch n (1..12)
    bool right(int n) const { return HasRight(user, n); }
    bool management(int n) const { return HasManagementRight(user, n); }
    bool checked(const QString& item) const { return checkedHotItems.contains(item); }
};

// What a rule sets on a component.
enum class UiEffect { Visible, Enabled, DropDownMenu };

struct UiSetting {
    QString component;
    bool value;
    UiEffect effect = UiEffect::Visible;
};
using UiSettings = std::vector<UiSetting>;

// One row of a rule table: the components and the condition that gives their value.
struct VisibilityRule {
    QStringList components;
    std::function<bool(const FrameState&)> condition;
    UiEffect effect = UiEffect::Visible;
};

// The tables themselves (for the window's documentation and for tests that walk them).
const std::vector<VisibilityRule>& mainSectionRules();
const std::vector<VisibilityRule>& moduleVisibilityRules();
const std::vector<VisibilityRule>& managementMenuRules();
const std::vector<VisibilityRule>& userAccessRules();

// The settings in the order the window applies them; when one component appears twice the
// later setting decides.
UiSettings evaluateRules(const std::vector<VisibilityRule>& rules, const FrameState& state);
// The main menu entries and navigation panels (ShowMainSections, without the final click).
UiSettings ShowMainSectionsSettings(const FrameState& state);
// ApplyModuleVisibility: the module rows, then the main sections, then the management rights.
UiSettings ApplyModuleVisibilitySettings(const FrameState& state);
// LoadUserAccess: the page commands by the user's rights.
UiSettings LoadUserAccessSettings(const FrameState& state);
// The value a list ends with for a component; nothing when the list does not set it.
std::optional<bool> finalSetting(const UiSettings& settings, const QString& component,
                                 UiEffect effect = UiEffect::Visible);

// The restaurant-tables mode needs module switch 2.
bool effectiveTablesPro(const FrameState& state);

// The navigation counter: every change of the navigation bar counts; the eleventh change
// runs the reindex reminder instead of counting further, and counting starts again at 0.
class NavigationCounter {
public:
    // True when this change is the one that runs the reindex reminder.
    bool countChange();
    int value() const { return count_; }
    void reset() { count_ = 0; }

private:
    int count_ = 0;
};

// One item of a menu filled from a table: its caption and its Tag.
struct MenuEntry {
    QString caption;
    int tag = 0;
};
constexpr int kDoorMenuItems = 20;
constexpr int kDepartmentMenuItems = 30;
// The door menu: the first 20 turnstile relays (TCPIPRelay rows with Turngate > 0, in the
// order of their ID): caption = Name, Tag = IDAct.
std::vector<MenuEntry> doorMenuEntries(TData& data);
// The departments drop-down: at most 30 departments ordered by name, Tag = ID.
std::vector<MenuEntry> departmentMenuEntries(TData& data);
// At least one booking group is shown on the agenda-mode planner.
bool hasAgendaModeGroups(TData& data);

// The club's country code (Registration.CountryCode of the registration row); 0 when the row
// or the code is missing.
int clubCountryCode(TData& data);
// The language a member reads (Members.NativeLang, an index of the languages); -1 when the
// member or his language is unknown.
int memberNativeLanguage(TData& data, int memberNumber);

// The record navigator of the member page: the member to move to from `current`.
enum class RecordMove { First, Prior, Next, Last };
// Nothing when there is no member in that direction (or no member at all).
std::optional<int> memberNavigationTarget(TData& data, int current, RecordMove move);

}  // namespace vd
