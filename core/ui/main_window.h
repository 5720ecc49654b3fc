#pragma once
// The main window: one page control with the pages of the subsystems, a navigation bar that
// chooses the page, the page toolbars, the main menu with the settings, overview and screen
// commands, and the bar of large launch buttons for the full-screen screens. It is created once
// at start, shown by each login and hidden again when it closes; the login shows after it.
//
// Subsystems plug in through their frame modules (core/frame/frame_module.h), installed from
// one list by the program:
//   - setPageContent(page, widget) puts a subsystem's page into the page control;
//   - commands() is the table of every command (a menu entry, tool button or launcher, found by
//     its component name): the frame's own commands are in it from the start (pages, hot
//     screens, exit and change of user, the door menu, the follow-ups of the settings forms,
//     the point-of-sale check and the return to the members page of the launchers); modules set
//     the handlers of their screens and add their steps. A command without a handler says that
//     its screen is not available yet (message 501);
//   - setPageChangeGuard(function) lets a page refuse to be left (a record being edited).
// Which command is shown for which module switches and rights is decided by the rule tables of
// core/frame/main_window_rules.h; the texts come from core/frame/main_window_texts.h.
#include "core/frame/backup.h"
#include "core/frame/edit_state.h"
#include "core/frame/frame_commands.h"
#include "core/frame/main_window_rules.h"
#include "core/frame/main_window_texts.h"
#include "core/base/money.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>
#include <functional>

class QAction;
class QButtonGroup;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QToolBar;
class QToolButton;

namespace vd {

struct AppContext;
class FrameModule;
class LocalMessageServer;
class MemberContext;
class TData;

class TfrmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfrmMain(TData& data, QWidget* parent = nullptr);
    ~TfrmMain() override;

    // The program's main window (frmMain); nullptr before it is made.
    static TfrmMain* instance();

    TData& data() const { return data_; }

    // Pages
    QWidget* page(int number) const;
    int activePage() const;
    // Puts a page's content in place of its placeholder ("not available yet").
    void setPageContent(int page, QWidget* content);
    using PageChangeGuard = std::function<bool(int fromPage, int toPage)>;
    void setPageChangeGuard(PageChangeGuard guard) { pageGuard_ = std::move(guard); }
    // A page command: the page becomes active when the guard allows it. False when refused
    // (the previous page, toolbar and panel stay).
    bool showPage(int page);
    void ShowPageToolbar(int page);

    // The current member.
    MemberContext* memberContext() const { return memberContext_; }
    // Shows a member: moves the current member and refreshes the header (the member page
    // listens to memberRefreshRequested) and the page commands of the user's rights.
    void ShowMember(int number);
    // The record navigator of the member page.
    void navigateMember(RecordMove move);

    // Commands
    QAction* command(const QString& name) const;
    CommandTable& commands() { return commands_; }
    // Besides the components, three handlers are named for what the frame needs of other
    // subsystems: "closeCashSession" (the cash count form of an open session), "beforeExit"
    // (the pole display's idle text, the open child windows) and "choosePointOfSale" (a
    // workstation without a point of sale is told so and may choose one; the launchers that
    // need one run it).
    using CommandHandler = CommandTable::Handler;
    void setCommandHandler(const QString& name, CommandHandler handler);
    // A subsystem's frame module: its commands and login jobs, then its widget side.
    void installModule(FrameModule& module, AppContext& context);
    // The door menu's items open the door of their activity (the item's Tag).
    void setDoorHandler(std::function<void(int activity)> handler) { doorHandler_ = std::move(handler); }
    // Runs a command as its menu entry or button would (hidden commands are not run).
    void runCommand(const QString& name);

    // Each time the main window becomes active it minimises the windows that joined here (the
    // manual access desk, the planners) while they are shown and not minimised, shows the
    // settings menu to access levels above 2 and then emits `activated` for the subsystems' own
    // steps.
    void minimiseOnActivation(QWidget* window);
    void FormActivate();

    // Visibility and texts
    void ShowMainSections();
    void ApplyModuleVisibility();
    void LoadUserAccess();
    void TranslateMainForm();
    void FillRiskCombo();
    void FillDoorMenu();
    // What the rules look at now (settings, the current user, switches).
    FrameState frameState() const;

    // The browse and edit states of the member and company pages.
    void SetEditState();
    void SetBrowseState();
    bool editing() const { return editing_; }

    // Member-page commands of the frame.
    void bbEdPriceClick(Money amountPaid);
    void tanningClearClick(int slot);  // 1..8

    // Close
    void setTerminalLogin(bool on) { terminalLogin_ = on; }
    bool terminalLogin() const { return terminalLogin_; }
    bool closedBySupportTool() const { return remoteClose_; }
    // The exit and change-user commands (sbExit, mChangeUser).
    void exitCommand(bool changeUser);
    bool changeUser() const { return changeUser_; }
    // Where the daily backup finds its tools (tests point it at their own).
    void setBackupTools(const BackupTools& tools) { backupTools_ = tools; }

    // Starts listening for the support agent's messages in `runtimeFolder`.
    bool listenForLocalMessages(const QString& runtimeFolder);
    // The socket of those messages (null before listenForLocalMessages): the key numbers of the
    // key-reader program arrive there too.
    LocalMessageServer* localMessages() const { return localMessages_; }
    // The support agent's close message.
    void remoteClose();
    // Queues the workstation's support registration unless known already; a fault is logged.
    void queueComputerUpload();
    // Closes the hands-free check-in screen when it is open (set by its subsystem).
    void setCloseCheckinScreen(std::function<void()> close) { closeCheckinScreen_ = std::move(close); }

    // The visible components, for the navigation state and tests.
    int navigationCount() const { return navigation_.value(); }
    void navigationBarChanged(int page);

    QStackedWidget* pcMain = nullptr;
    QFrame* anb = nullptr;            // the navigation bar
    QFrame* anbHotScreens = nullptr;  // the launch panels
    QLabel* pnZagl = nullptr;         // the page title
    QLineEdit* edUser = nullptr;      // the user box
    QMenu* popupDoors = nullptr;
    QMenu* pmDepartments = nullptr;

signals:
    void pageChanged(int page);
    void translated();
    void memberRefreshRequested(int number);
    void editStateChanged(bool editing);
    void tanningCleared(int slot);
    // After the close handler: the login shows again.
    void mainWindowClosed();
    void remoteCloseRequested();
    void activated();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Shown by a login, the window takes the keyboard, so that its keys work at once.
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void FormCreate();
    void buildMenus();
    void buildToolbars();
    void buildNavigationBar();
    void buildHotScreens();
    QAction* addCommand(const QString& name, QMenu* menu = nullptr, QToolBar* bar = nullptr);
    QMenu* addMenu(QMenu* parent, const QString& name);
    void connectCommands();
    void applySettings(const UiSettings& settings);
    QList<QObject*> componentsNamed(const QString& name) const;
    void setComponentVisible(QObject* object, bool visible);
    void applyText(QObject* object, const ComponentText& text);
    void setState(bool editing);
    void registerFrameCommands();
    void onCommand(const QString& name);
    bool runHandler(const QString& name);
    void toggleHotScreen(const QString& item);
    void showDoorMenu();
    void startKeyReader();
    void updateTitle();

    TData& data_;
    MemberContext* memberContext_ = nullptr;
    LocalMessageServer* localMessages_ = nullptr;
    CommandTable commands_;
    PageChangeGuard pageGuard_;
    std::function<void()> closeCheckinScreen_;
    std::function<void(int)> doorHandler_;
    QButtonGroup* navigationButtons_ = nullptr;
    QHash<int, QToolBar*> pageToolbars_;
    QHash<int, QWidget*> pageContent_;
    BackupTools backupTools_;
    QList<QPointer<QWidget>> minimisedOnActivation_;
    NavigationCounter navigation_;
    int lastPage_ = pgClients;
    bool navigationLock_ = false;
    bool editing_ = false;
    bool terminalLogin_ = false;
    bool changeUser_ = false;
    bool remoteClose_ = false;
};

// The main window's translation, as the settings forms call it after a language change.
void TranslateMainForm();
// The overview screens open only when the number typed in the main window's user box is the
// overview access code (core/shared_checks.h).
bool CheckOverviewAccessCode();

}  // namespace vd
