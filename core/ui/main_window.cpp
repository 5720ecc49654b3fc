#include "core/ui/main_window.h"

#include "core/base/app_paths.h"
#include "core/texts/captions.h"
#include "core/users/current_user.h"
#include "core/users/users.h"
#include "core/db/data_module.h"
#include "core/base/ini_file.h"
#include "core/base/languages.h"
#include "core/frame/frame_module.h"
#include "core/frame/main_window_texts.h"
#include "core/frame/shared_checks.h"
#include "core/db/sql.h"
#include "core/ui/form_fonts.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/ui_log.h"
#include "core/settings/workstation_settings.h"
#include "core/frame/member_context.h"
#include "platform/identity_card.h"
#include "platform/local_messages.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QProcess>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QSysInfo>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <exception>

namespace vd {

namespace {

TfrmMain* g_frmMain = nullptr;

constexpr int kMessageNotAvailable = 501;
// The height a window manager's title bar and frame take at most.
constexpr int kWindowFrameAllowance = 32;
constexpr int kMessageNoPointOfSale = 35;

QStringList split(const char* list) { return QString::fromLatin1(list).split(QLatin1Char(' '), Qt::SkipEmptyParts); }

// Screens that leave the main window for a full-screen kiosk.
const QStringList& kioskCommands() {
    static const QStringList items = split("atbCheckin Checkin1 atbCliRes Reservation1 atbSunbRes Sunbenchesreservation1");
    return items;
}

// A name that runs another command of the same screen: a launch button its menu entry, a menu
// entry its launch button.
const std::pair<const char*, const char*> kLaunchButtonCommands[] = {
    {"atbCashReg", "CashRegistry1"},
    {"atbCCheckin", "Ccheckin1"},
    {"Desktopreservation1", "atbReserv"},
    {"sbReserv", "atbReserv"},
    {"sbAddVisit", "atbManAccess"},
    {"Racketsport1", "atbRacket"},
};

EditControlKind kindOf(QWidget* w) {
    const bool data = !w->property("DataField").toString().isEmpty();
    if (qobject_cast<QAbstractItemView*>(w)) return EditControlKind::Grid;
    if (qobject_cast<QComboBox*>(w)) {
        if (!data) return EditControlKind::PlainCombo;
        return w->property("LookupField").toString().isEmpty() ? EditControlKind::DataCombo : EditControlKind::DataLookupCombo;
    }
    if (qobject_cast<QCheckBox*>(w)) return data ? EditControlKind::DataCheckBox : EditControlKind::PlainCheckBox;
    if (qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w))
        return data ? EditControlKind::DataMemo : EditControlKind::Other;
    if (qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w))
        return data ? EditControlKind::DataEdit : EditControlKind::PlainEdit;
    if (qobject_cast<QGroupBox*>(w) && data) return EditControlKind::DataRadioGroup;
    return EditControlKind::Other;
}

void setReadOnly(QWidget* w, bool readOnly) {
    if (auto* e = qobject_cast<QLineEdit*>(w)) e->setReadOnly(readOnly);
    else if (auto* s = qobject_cast<QAbstractSpinBox*>(w)) s->setReadOnly(readOnly);
    else if (auto* t = qobject_cast<QTextEdit*>(w)) t->setReadOnly(readOnly);
    else if (auto* p = qobject_cast<QPlainTextEdit*>(w)) p->setReadOnly(readOnly);
    else if (auto* v = qobject_cast<QAbstractItemView*>(w))
        v->setEditTriggers(readOnly ? QAbstractItemView::NoEditTriggers
                                    : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                          QAbstractItemView::AnyKeyPressed);
    else w->setEnabled(!readOnly);
}

void setBaseColour(QWidget* w, const QColor& colour) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, colour);
    w->setPalette(p);
}

QColor windowColour() { return QApplication::palette().color(QPalette::Base); }

QColor parentColour(QWidget* w) {
    return w->parentWidget() ? w->parentWidget()->palette().color(QPalette::Window) : QApplication::palette().color(QPalette::Window);
}

}  // namespace

TfrmMain::TfrmMain(TData& data, QWidget* parent) : QMainWindow(parent), data_(data) {
    setObjectName(QStringLiteral("frmMain"));
    setWindowTitle(QStringLiteral("Velmora"));
    // The designed size, or the screen's free area when that is smaller (1366x768, 1280x720);
    // a frame of a window manager's title bar is left over.
    QSize size(1366, 760);
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        const QSize free = screen->availableGeometry().size() - QSize(0, kWindowFrameAllowance);
        size = size.boundedTo(free);
    }
    resize(size);
    g_frmMain = this;

    memberContext_ = new MemberContext(this);
    memberContext_->setObjectName(QStringLiteral("memberContext"));
    localMessages_ = new LocalMessageServer(this);
    connect(localMessages_, &LocalMessageServer::messageReceived, this, [this](const QString& name) {
        if (name == QLatin1String(WM_CLOSE_VELM)) remoteClose();
    });

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("pnMain"));
    auto* row = new QHBoxLayout(central);
    row->setContentsMargins(2, 2, 2, 2);

    buildNavigationBar();
    row->addWidget(anb);

    auto* middle = new QWidget(central);
    auto* column = new QVBoxLayout(middle);
    column->setContentsMargins(0, 0, 0, 0);
    pnZagl = new QLabel(middle);
    pnZagl->setObjectName(QStringLiteral("pnZagl"));
    QFont titleFont = pnZagl->font();
    titleFont.setBold(true);
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.4);
    pnZagl->setFont(titleFont);
    column->addWidget(pnZagl);
    pcMain = new QStackedWidget(middle);
    pcMain->setObjectName(QStringLiteral("pcMain"));
    for (const MainPageInfo& info : mainPages()) {
        auto* p = new QWidget(pcMain);
        p->setObjectName(info.page);
        auto* layout = new QVBoxLayout(p);
        auto* placeholder = new QLabel(p);
        placeholder->setObjectName(QStringLiteral("lbNotBuilt"));
        placeholder->setAlignment(Qt::AlignCenter);
        layout->addWidget(placeholder);
        pcMain->addWidget(p);
    }
    column->addWidget(pcMain, 1);
    row->addWidget(middle, 1);

    buildHotScreens();
    row->addWidget(anbHotScreens);
    setCentralWidget(central);

    buildMenus();
    buildToolbars();
    connectCommands();
    registerFrameCommands();

    // The captions of the current member's own language follow the member shown.
    setCurrentMemberLanguageSource([this] {
        try {
            return memberNativeLanguage(data_, memberContext_->current());
        } catch (const DbError& e) {
            logError(e, lcUi(), QStringLiteral("the member's own language is not known; the workstation's is used"));
            return -1;
        }
    });

    FormCreate();
}

TfrmMain::~TfrmMain() {
    if (g_frmMain == this) {
        g_frmMain = nullptr;
        setCurrentMemberLanguageSource({});
    }
}

TfrmMain* TfrmMain::instance() { return g_frmMain; }

void TranslateMainForm() {
    if (TfrmMain* main = TfrmMain::instance()) main->TranslateMainForm();
}

bool CheckOverviewAccessCode() {
    TfrmMain* main = TfrmMain::instance();
    return main && CheckOverviewAccessCode(main->data(), main->edUser->text());
}

// ----------------------------------------------------------------------------------------------
// Building the window

QAction* TfrmMain::addCommand(const QString& name, QMenu* menu, QToolBar* bar) {
    auto* a = new QAction(this);
    a->setObjectName(name);
    if (menu) menu->addAction(a);
    if (bar) {
        bar->addAction(a);
        if (QWidget* button = bar->widgetForAction(a)) button->setObjectName(name + QStringLiteral("_button"));
    }
    return a;
}

QMenu* TfrmMain::addMenu(QMenu* parent, const QString& name) {
    auto* m = new QMenu(this);
    m->setObjectName(name);
    if (parent) parent->addMenu(m);
    else menuBar()->addMenu(m);
    return m;
}

void TfrmMain::buildMenus() {
    QMenu* mMain = addMenu(nullptr, QStringLiteral("mMain"));
    for (const QString& c : split("Clients1 Companies1 Inscriptions1 Visitors1 agenda2 reservations1 Nutri1"))
        addCommand(c, mMain);
    mMain->addSeparator();
    for (const QString& c : split("CashRegistry1 Desktopreservation1 Manualaccess1 Racketsport1 Checkin1 Reservation1 "
                                  "Sunbenchesreservation1 Ccheckin1 msPayControl agenda1"))
        addCommand(c, mMain);
    mMain->addSeparator();
    for (const QString& c : split("clockover1 msExecsummary msOverviewUpdates activities1 sbRooms genagendatasks1 msPrintdoc repres msKRB"))
        addCommand(c, mMain);

    QMenu* mHotScreen = addMenu(nullptr, QStringLiteral("mHotScreen"));
    for (const HotScreenPanel& p : hotScreenPanels()) {
        QAction* a = addCommand(p.menuItem, mHotScreen);
        a->setCheckable(true);
        a->setChecked(true);
        a->setProperty("Tag", p.tag);
    }
    mHotScreen->addSeparator();
    QAction* hotPanel = addCommand(QStringLiteral("HotButtonspanel1"), mHotScreen);
    hotPanel->setCheckable(true);
    hotPanel->setChecked(true);

    QMenu* mExport = addMenu(nullptr, QStringLiteral("mExport"));
    for (const QString& c : split("PS1 FS1 HS1 FC1 FL1")) addCommand(c, mExport);
    // The member page shows the export menu when a linked fitness program is set up.
    mExport->menuAction()->setVisible(false);

    QMenu* msSettings = addMenu(nullptr, QStringLiteral("msSettings"));
    QMenu* msSetup = addMenu(msSettings, QStringLiteral("msSetup"));
    QMenu* msGeneral = addMenu(msSetup, QStringLiteral("msGeneral"));
    int tag = 0;
    for (const QString& c : generalSettingsCommands()) addCommand(c, msGeneral)->setProperty("Tag", tag++);
    for (const QString& c : split("msUsers msLangs msClubInfo msRegForm sbEdCountries msHolidays msPostCodes msComments mstablesSet msMShip msIdentif gsPrinting "
                                  "gsModules gsOld ressettings1 Nutri2 mAdmin"))
        addCommand(c, msSetup);
    QMenu* msHardware = addMenu(msSettings, QStringLiteral("msHardware"));
    for (const QString& c : split("msCOMports msSounds msLight msLockers msKelvo msCoinReader msCheckinScreen msSunbenches"))
        addCommand(c, msHardware);
    QMenu* msDesign = addMenu(msSettings, QStringLiteral("msDesign"));
    for (const QString& c : split("msCardEditor msCRlayout msPDACRlayout msCRcolors msCheckinColors msPaycardlayout msLabelseditor"))
        addCommand(c, msDesign);
    QMenu* msInscriptions = addMenu(msSettings, QStringLiteral("msInscriptions"));
    for (const QString& c : split("msInsTypes msMemshipTypes msRenewInscr msRestartMemship msSeasons msAnalyt msRetention"))
        addCommand(c, msInscriptions);
    QMenu* msProducts = addMenu(msSettings, QStringLiteral("msProducts"));
    for (const QString& c : split("msSetProducts msTables")) addCommand(c, msProducts);
    QMenu* msFinancial = addMenu(msSettings, QStringLiteral("msFinancial"));
    for (const QString& c : split("msSales msBookkeeping msPOS msSpecPay msPayCont")) addCommand(c, msFinancial);
    QMenu* msCommunications = addMenu(msSettings, QStringLiteral("msCommunications"));
    for (const QString& c : split("msMailing msOnlinemailing")) addCommand(c, msCommunications);
    for (const QString& c : split("nextweek1 nextmonth1")) addCommand(c, msSettings);

    QMenu* mHelp = addMenu(nullptr, QStringLiteral("mHelp"));
    addCommand(QStringLiteral("showsupport"), mHelp);
    addCommand(QStringLiteral("Support1"), mHelp);
    addCommand(QStringLiteral("About1"), mHelp);
    addCommand(QStringLiteral("onlinesearch1"), mHelp);
    addCommand(QStringLiteral("Onlinemanual1"), mHelp);

    QAction* mChangeUser = addCommand(QStringLiteral("mChangeUser"));
    menuBar()->addAction(mChangeUser);

    popupDoors = new QMenu(this);
    popupDoors->setObjectName(QStringLiteral("popupDoors"));
    for (int i = 0; i < kDoorMenuItems; ++i) {
        QAction* a = popupDoors->addAction(QString());
        a->setObjectName(QStringLiteral("tgDoor%1").arg(i + 1));
        a->setVisible(false);
        connect(a, &QAction::triggered, this, [this, a] {
            // A door item pulses the relay of its activity (the desk's door layer).
            if (doorHandler_) doorHandler_(a->property("Tag").toInt());
            else ShowInfoMessage(kMessageNotAvailable);
        });
    }
    pmDepartments = new QMenu(this);
    pmDepartments->setObjectName(QStringLiteral("pmDepartments"));
}

void TfrmMain::buildToolbars() {
    auto* common = new QToolBar(this);
    common->setObjectName(QStringLiteral("tobMain"));
    common->setMovable(false);
    edUser = new QLineEdit(common);
    edUser->setObjectName(QStringLiteral("edUser"));
    edUser->setMaximumWidth(180);
    common->addWidget(edUser);
    addCommand(QStringLiteral("sbExit"), nullptr, common);
    addToolBar(Qt::TopToolBarArea, common);

    const char* commands[kMainPageCount] = {
        "sbNew sbClone sbEdit sbSave sbCancel sbDelete sbSearch sbPrint sbEncode sbCdRead sbCdCreate sbCdDelete "
        "sbGroupMess sbEdAccess sbReserv sbOverviewRes sbMinutesCard sbOverPay btnVisit sbAddVisit bbOpen sbTasks "
        "sbsbOverviewAppointments sbBodyData",
        "sbNewComp sbEditComp sbsaveComp sbCancelComp sbDelComp sbSearchComp",
        "atbInscr atbMShip atbInscrTypes atbMShipTypes bbCompMShip",
        "atbVisClients atbVisStatistics atbVisDenied atbVisDetails atbVisPrint atbVisExcel bShowTasks bShowCom",
        "sbnewitem sbdelitem sbsearchitem sb1day sb5days sb7days sb1month btToday sbseluser sbAgTaskTypes btTasks btfollowTasks "
        "btAddmailGroup btMailGroups btAppAnother btWorkHours",
        "",
        "",
    };
    for (const MainPageInfo& info : mainPages()) {
        auto* bar = new QToolBar(this);
        bar->setObjectName(info.toolbar);
        bar->setMovable(false);
        bar->setToolButtonStyle(Qt::ToolButtonTextOnly);
        for (const QString& c : split(commands[info.number])) addCommand(c, nullptr, bar);
        if (info.number == pgAgenda) {
            auto* dep = new QToolButton(bar);
            dep->setObjectName(QStringLiteral("btDep"));
            dep->setCheckable(true);
            bar->addWidget(dep);
        }
        addToolBar(Qt::TopToolBarArea, bar);
        pageToolbars_.insert(info.number, bar);
    }
}

void TfrmMain::buildNavigationBar() {
    anb = new QFrame(this);
    anb->setObjectName(QStringLiteral("anb"));
    anb->setFrameShape(QFrame::StyledPanel);
    anb->setMinimumWidth(130);
    auto* layout = new QVBoxLayout(anb);
    navigationButtons_ = new QButtonGroup(anb);
    navigationButtons_->setExclusive(true);
    for (const MainPageInfo& info : mainPages()) {
        auto* b = new QToolButton(anb);
        b->setObjectName(info.panel);
        b->setCheckable(true);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(36);
        layout->addWidget(b);
        navigationButtons_->addButton(b, info.number);
    }
    layout->addStretch(1);
    // Only the user's clicks count as a change of the navigation bar.
    connect(navigationButtons_, &QButtonGroup::idClicked, this, &TfrmMain::navigationBarChanged);
}

void TfrmMain::buildHotScreens() {
    anbHotScreens = new QFrame(this);
    anbHotScreens->setObjectName(QStringLiteral("anbHotScreens"));
    anbHotScreens->setFrameShape(QFrame::StyledPanel);
    anbHotScreens->setMinimumWidth(140);
    // The picture buttons turn pure blue under the mouse and white when it leaves.
    anbHotScreens->setStyleSheet(QStringLiteral("QToolButton { background: white; }"
                                                "QToolButton:hover { background: #0000ff; color: white; }"));
    auto* layout = new QVBoxLayout(anbHotScreens);
    const char* buttons[] = {"atbCashReg", "atbReserv", "atbManAccess", "atbRacket", "atbCheckin",
                             "atbCliRes", "atbSunbRes", "atbCCheckin", "atbPayControl"};
    int i = 0;
    for (const HotScreenPanel& p : hotScreenPanels()) {
        auto* panel = new QFrame(anbHotScreens);
        panel->setObjectName(p.panel);
        auto* pl = new QVBoxLayout(panel);
        pl->setContentsMargins(0, 0, 0, 0);
        auto* b = new QToolButton(panel);
        b->setObjectName(QString::fromLatin1(buttons[i++]));
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        b->setMinimumHeight(48);
        pl->addWidget(b);
        layout->addWidget(panel);
        const QString name = b->objectName();
        connect(b, &QToolButton::clicked, this, [this, name] { onCommand(name); });
    }
    layout->addStretch(1);
}

void TfrmMain::connectCommands() {
    for (QAction* a : findChildren<QAction*>()) {
        const QString name = a->objectName();
        if (name.isEmpty() || name.startsWith(QStringLiteral("tgDoor"))) continue;
        connect(a, &QAction::triggered, this, [this, name] { onCommand(name); });
    }
    if (auto* dep = findChild<QToolButton*>(QStringLiteral("btDep")))
        connect(dep, &QToolButton::clicked, this, [this] { onCommand(QStringLiteral("btDep")); });
}

// ----------------------------------------------------------------------------------------------
// Creation

void TfrmMain::FormCreate() {
    editing_ = false;
    terminalLogin_ = false;
    changeUser_ = false;
    remoteClose_ = false;
    navigation_.reset();
    navigationLock_ = false;

    // The language, re-read from the ini file; one that is not known keeps the current one.
    const QString language = IniReadString(QStringLiteral("Settings"), QStringLiteral("Language"), QStringLiteral("English"));
    if (LanguageNames().contains(language, Qt::CaseInsensitive)) data_.UILanguage = lookupLanguageColumn(language);

    ApplyLanguageCharset(this);
    try {
        TranslateMainForm();
        FillRiskCombo();
        FillDoorMenu();
    } catch (const std::exception& e) {
        // A missing text table leaves the designed texts; the window still opens.
        logError(e, lcUi(), QStringLiteral("the main window keeps its designed texts"));
    }

    pcMain->setCurrentIndex(pgClients);
    ShowPageToolbar(pgClients);
    if (QAbstractButton* b = navigationButtons_->button(pgClients)) b->setChecked(true);
    lastPage_ = pgClients;

    // The import page follows the import table until the user's rights decide.
    for (QObject* o : componentsNamed(QStringLiteral("tsImport"))) setComponentVisible(o, data_.ImportTablePresent);

    startKeyReader();
    ShowMainSections();
    updateTitle();
    queueComputerUpload();
}

void TfrmMain::queueComputerUpload() {
    // The support agent registers the workstation when it is not yet known at the support site;
    // the window works on without it.
    try {
        QueueComputerUpload(data_, false);
    } catch (const std::exception& e) {
        logError(e, lcUi(), QStringLiteral("the workstation's support registration was not queued"));
    }
}

void TfrmMain::startKeyReader() {
    const int port = ws().TechnogymPort2;
    if (port <= 0) return;
    for (const QString& name : {QStringLiteral("Tgs"), QStringLiteral("Tgs.exe")}) {
        const QString program = data_.AppDir.isEmpty() ? programFolder() + name : withSlash(data_.AppDir) + name;
        const QFileInfo info(program);
        if (info.isFile() && info.isExecutable()) {
            QProcess::startDetached(program, {QString::number(quintptr(winId())), QString::number(port)});
            return;
        }
    }
}

// ----------------------------------------------------------------------------------------------
// Pages

QWidget* TfrmMain::page(int number) const { return number >= 0 && number < pcMain->count() ? pcMain->widget(number) : nullptr; }

int TfrmMain::activePage() const { return pcMain->currentIndex(); }

void TfrmMain::setPageContent(int number, QWidget* content) {
    QWidget* p = page(number);
    if (!p || !content) return;
    for (QLabel* l : p->findChildren<QLabel*>(QStringLiteral("lbNotBuilt"), Qt::FindDirectChildrenOnly)) {
        l->hide();  // gone at once, not only when the event loop next runs
        l->deleteLater();
    }
    if (QWidget* old = pageContent_.value(number)) {
        // The old content goes with the scroll area that holds it.
        QWidget* holder = old;
        for (QWidget* w = old->parentWidget(); w && w != p; w = w->parentWidget())
            if (qobject_cast<QScrollArea*>(w)) holder = w;
        holder->deleteLater();
    }
    // A page taller than the screen (the Inscriptions page with its stop list on 1366x768)
    // scrolls inside the window instead of stretching the window past the screen's bottom.
    auto* scroll = new QScrollArea(p);
    scroll->setObjectName(QStringLiteral("sbPageScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(content);
    p->layout()->addWidget(scroll);
    pageContent_.insert(number, content);
}

void TfrmMain::ShowPageToolbar(int number) {
    for (auto it = pageToolbars_.cbegin(); it != pageToolbars_.cend(); ++it) it.value()->setVisible(it.key() == number);
}

bool TfrmMain::showPage(int number) {
    if (number < 0 || number >= kMainPageCount) return false;
    if (pageGuard_ && number != lastPage_ && !pageGuard_(lastPage_, number)) {
        pcMain->setCurrentIndex(lastPage_);
        if (QAbstractButton* b = navigationButtons_->button(lastPage_)) b->setChecked(true);
        return false;
    }
    pcMain->setCurrentIndex(number);
    ShowPageToolbar(number);
    if (QAbstractButton* b = navigationButtons_->button(number)) b->setChecked(true);
    lastPage_ = number;
    if (number == pgAgenda) {
        // The departments button drops its menu down for users who see every agenda.
        if (auto* dep = findChild<QToolButton*>(QStringLiteral("btDep"))) {
            const bool dropDown = CurrentUser().AgendaAccess == 2;
            pmDepartments->clear();
            if (dropDown) {
                try {
                    for (const MenuEntry& e : departmentMenuEntries(data_)) {
                        QAction* a = pmDepartments->addAction(e.caption);
                        a->setProperty("Tag", e.tag);
                    }
                } catch (const DbError& e) {
                    logError(e, lcUi(), QStringLiteral("the departments menu stays empty"));
                }
            }
            dep->setMenu(dropDown ? pmDepartments : nullptr);
            dep->setPopupMode(dropDown ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
        }
    }
    edUser->setText(CurrentUser().Name);
    updateTitle();
    queueComputerUpload();
    emit pageChanged(number);
    return true;
}

void TfrmMain::navigationBarChanged(int number) {
    if (navigationLock_) return;
    // A click on the panel that is already active changes nothing and is not counted.
    if (number == activePage()) return;
    if (navigation_.countChange()) {
        if (const int m = reindexReminderMessage(data_.LastReindexDate, QDateTime::currentDateTime())) ShowInfoMessage(m);
    }
    // The panel's page command runs even while the command itself is hidden from the menu
    // (apClients stays on the bar when "PersData" hides Clients1).
    const MainPageInfo& info = mainPages().at(number);
    onCommand(info.command);
    if (activePage() != number) {
        // The page command was refused or hidden: the bar returns to the page that is shown.
        if (QAbstractButton* b = navigationButtons_->button(activePage())) b->setChecked(true);
    }
}

void TfrmMain::updateTitle() {
    const int p = activePage();
    if (p < 0) return;
    if (QAction* a = command(mainPages().at(p).command)) pnZagl->setText(a->text());
}

// ----------------------------------------------------------------------------------------------
// The current member

void TfrmMain::ShowMember(int number) {
    memberContext_->setCurrent(number);
    emit memberRefreshRequested(number);
    LoadUserAccess();
}

void TfrmMain::navigateMember(RecordMove move) {
    try {
        if (const auto target = memberNavigationTarget(data_, memberContext_->current(), move)) ShowMember(*target);
    } catch (const DbError& e) {
        reportError(e, kMsgReadFailed, lcUi());
    }
}

// ----------------------------------------------------------------------------------------------
// Commands

QAction* TfrmMain::command(const QString& name) const {
    for (QAction* a : findChildren<QAction*>(name))
        if (a->parent() == this) return a;
    return nullptr;
}

void TfrmMain::setCommandHandler(const QString& name, CommandHandler handler) { commands_.setHandler(name, std::move(handler)); }

void TfrmMain::installModule(FrameModule& module, AppContext& context) {
    module.install(context);
    module.installWindow(*this, context);
}

void TfrmMain::runCommand(const QString& name) {
    if (QAction* a = command(name)) {
        if (!a->isVisible() || !a->isEnabled()) return;
        a->trigger();
        return;
    }
    for (QAbstractButton* b : findChildren<QAbstractButton*>(name)) {
        if (b->isVisibleTo(this) && b->isEnabled()) b->click();
        return;
    }
}

bool TfrmMain::runHandler(const QString& name) {
    const CommandTable::Outcome outcome = commands_.run(name);
    if (outcome == CommandTable::Outcome::NotAvailable) ShowInfoMessage(kMessageNotAvailable);
    return outcome == CommandTable::Outcome::Done;
}

void TfrmMain::onCommand(const QString& name) { runHandler(name); }

void TfrmMain::registerFrameCommands() {
    for (const MainPageInfo& info : mainPages()) {
        const int number = info.number;
        commands_.setHandler(info.command, [this, number] { showPage(number); });
    }
    for (const HotScreenPanel& hp : hotScreenPanels()) {
        const QString item = hp.menuItem;
        commands_.setHandler(item, [this, item] { toggleHotScreen(item); });
    }
    commands_.setHandler(QStringLiteral("HotButtonspanel1"), [this] { toggleHotScreen(QStringLiteral("HotButtonspanel1")); });
    commands_.setHandler(QStringLiteral("sbExit"), [this] { exitCommand(false); });
    commands_.setHandler(QStringLiteral("mChangeUser"), [this] { exitCommand(true); });
    for (const QString& door : split("bbOpen bbOpenDoor1 bbOpenDoor2 AdvToolButton12"))
        commands_.setHandler(door, [this] { showDoorMenu(); });
    commands_.setHandler(QStringLiteral("btDep"), [this] {
        if (auto* dep = findChild<QToolButton*>(QStringLiteral("btDep")); dep && dep->menu()) dep->showMenu();
    });

    // The launchers. The cash register and the sun-bed kiosk need a point of sale; back from a
    // kiosk the members page shows again with its header; back from the cash register the user
    // box shows who is logged in.
    for (const auto& [name, command] : kLaunchButtonCommands)
        commands_.setAlias(QString::fromLatin1(name), QString::fromLatin1(command));
    // Without a point of sale the point of sale's chooser (a named handler) says so and lets the
    // user choose this workstation's; without that handler message 35 alone.
    const auto needsPointOfSale = [this] {
        if (ws().Pos != 0) return true;
        if (const CommandHandler choose = commands_.handler(QStringLiteral("choosePointOfSale"))) choose();
        else ShowInfoMessage(kMessageNoPointOfSale);
        return ws().Pos != 0;
    };
    for (const QString& c : split("CashRegistry1 atbSunbRes Sunbenchesreservation1")) commands_.addBefore(c, needsPointOfSale);
    commands_.addAfter(QStringLiteral("CashRegistry1"), [this] {
        const TUser& u = CurrentUser();
        edUser->setText(u.DisplayName.isEmpty() ? u.Name : u.DisplayName);
    });
    for (const QString& kiosk : kioskCommands())
        commands_.addAfter(kiosk, [this] {
            showPage(pgClients);
            ShowMember(memberContext_->current());
        });

    // What follows a settings form that was shown.
    commands_.addAfter(QStringLiteral("gsModules"), [this] {
        navigationLock_ = true;
        ApplyModuleVisibility();
        navigationLock_ = false;
        if (QAbstractButton* b = navigationButtons_->button(pgClients)) b->setChecked(true);
    });
    commands_.addAfter(QStringLiteral("mAdmin"), [this] {
        ApplyModuleVisibility();
        for (QObject* o : componentsNamed(QStringLiteral("tsBody"))) setComponentVisible(o, true);
    });
    commands_.addAfter(QStringLiteral("msRegForm"), [this] { TranslateMainForm(); });
    // The older general settings change module switches and the member page's fields.
    commands_.addAfter(QStringLiteral("gsOld"), [this] {
        ApplyModuleVisibility();
        ShowMember(memberContext_->current());
    });
}

void TfrmMain::showDoorMenu() {
    FillDoorMenu();
    popupDoors->popup(QCursor::pos());
}

void TfrmMain::toggleHotScreen(const QString& item) {
    QAction* a = command(item);
    if (!a) return;
    // QAction toggles its check mark before triggered() arrives.
    const bool on = a->isChecked();
    if (item == QLatin1String("HotButtonspanel1")) {
        anbHotScreens->setVisible(on);
        return;
    }
    for (const HotScreenPanel& p : hotScreenPanels())
        if (p.menuItem == item)
            for (QObject* o : componentsNamed(p.panel)) setComponentVisible(o, on);
}

void TfrmMain::FillDoorMenu() {
    const QList<QAction*> items = popupDoors->actions();
    for (QAction* a : items) a->setVisible(false);
    std::vector<MenuEntry> doors;
    try {
        doors = doorMenuEntries(data_);
    } catch (const DbError& e) {
        logError(e, lcUi(), QStringLiteral("the door menu stays empty"));
        return;
    }
    for (size_t i = 0; i < doors.size() && int(i) < items.size(); ++i) {
        items[int(i)]->setText(doors[i].caption);
        items[int(i)]->setProperty("Tag", doors[i].tag);
        items[int(i)]->setVisible(true);
    }
}

void TfrmMain::FillRiskCombo() {
    for (QComboBox* cb : findChildren<QComboBox*>(QStringLiteral("cbRisk"))) {
        const int index = cb->currentIndex();
        cb->clear();
        cb->addItems(riskComboItems());
        cb->setCurrentIndex(index);
    }
}

void TfrmMain::bbEdPriceClick(Money amountPaid) {
    if (const int refusal = priceEditRefusal(amountPaid)) {
        ShowInfoMessage(refusal);
        return;
    }
    runHandler(QStringLiteral("bbEdPrice"));
}

void TfrmMain::tanningClearClick(int slot) {
    if (!editing_ || slot < 1 || slot > 8) return;
    for (QComboBox* cb : findChildren<QComboBox*>(QStringLiteral("dblcTan%1").arg(slot))) cb->setCurrentIndex(-1);
    emit tanningCleared(slot);
}

// ----------------------------------------------------------------------------------------------
// Visibility

FrameState TfrmMain::frameState() const {
    FrameState s;
    s.settings = &ws();
    s.user = CurrentUser();
    s.federationModule = data_.FederationModule;
    try {
        s.agendaModeGroups = hasAgendaModeGroups(data_);
    } catch (const DbError&) {
        s.agendaModeGroups = false;
    }
    for (const HotScreenPanel& p : hotScreenPanels())
        if (QAction* a = command(p.menuItem); a && a->isChecked()) s.checkedHotItems.insert(p.menuItem);
    return s;
}

QList<QObject*> TfrmMain::componentsNamed(const QString& name) const {
    QList<QObject*> out;
    if (name.isEmpty()) return out;
    for (QObject* o : findChildren<QObject*>(name)) out << o;
    return out;
}

void TfrmMain::setComponentVisible(QObject* o, bool visible) {
    if (auto* m = qobject_cast<QMenu*>(o)) {
        m->menuAction()->setVisible(visible);
        return;
    }
    if (auto* a = qobject_cast<QAction*>(o)) {
        a->setVisible(visible);
        return;
    }
    auto* w = qobject_cast<QWidget*>(o);
    if (!w) return;
    // A page of a tab control hides its tab.
    if (auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget())) {
        if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget())) {
            const int index = tabs->indexOf(w);
            if (index >= 0) {
                tabs->setTabVisible(index, visible);
                return;
            }
        }
        if (stack == pcMain) return;  // the main pages are chosen, not hidden
    }
    w->setVisible(visible);
}

void TfrmMain::applySettings(const UiSettings& settings) {
    for (const UiSetting& s : settings) {
        // A command of the frame is set on its action alone: a page may keep a button of the
        // same name for itself.
        QList<QObject*> targets;
        if (QAction* a = command(s.component)) targets << a;
        else targets = componentsNamed(s.component);
        for (QObject* o : targets) {
            switch (s.effect) {
            case UiEffect::Visible: setComponentVisible(o, s.value); break;
            case UiEffect::Enabled:
                if (auto* a = qobject_cast<QAction*>(o)) a->setEnabled(s.value);
                else if (auto* w = qobject_cast<QWidget*>(o)) w->setEnabled(s.value);
                break;
            case UiEffect::DropDownMenu:
                if (auto* b = qobject_cast<QToolButton*>(o)) {
                    b->setMenu(s.value ? pmDepartments : nullptr);
                    b->setPopupMode(s.value ? QToolButton::InstantPopup : QToolButton::DelayedPopup);
                }
                break;
            }
        }
    }
}

void TfrmMain::ShowMainSections() {
    try {
        if (QAbstractButton* b = navigationButtons_->button(pgClients)) b->setChecked(true);
        applySettings(ShowMainSectionsSettings(frameState()));
        onCommand(QStringLiteral("Clients1"));
    } catch (const std::exception& e) {
        // A failing panel does not stop the window from opening.
        logError(e, lcUi(), QStringLiteral("the main sections are shown as they were"));
    }
}

void TfrmMain::ApplyModuleVisibility() {
    const bool lock = navigationLock_;
    navigationLock_ = true;
    const FrameState state = frameState();
    applySettings(evaluateRules(moduleVisibilityRules(), state));
    ShowMainSections();
    applySettings(evaluateRules(managementMenuRules(), state));
    // The restaurant-tables mode needs module switch 2.
    ws().TablesPro = effectiveTablesPro(state);
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    navigationLock_ = lock;
}

void TfrmMain::LoadUserAccess() { applySettings(LoadUserAccessSettings(frameState())); }

// ----------------------------------------------------------------------------------------------
// Texts

void TfrmMain::applyText(QObject* o, const ComponentText& t) {
    switch (t.role) {
    case TextRole::Text:
        if (auto* m = qobject_cast<QMenu*>(o)) m->setTitle(t.text);
        else if (auto* a = qobject_cast<QAction*>(o)) a->setText(t.text);
        else if (auto* b = qobject_cast<QAbstractButton*>(o)) b->setText(t.text);
        else if (auto* l = qobject_cast<QLabel*>(o)) l->setText(t.text);
        else if (auto* g = qobject_cast<QGroupBox*>(o)) g->setTitle(t.text);
        else if (auto* w = qobject_cast<QWidget*>(o)) {
            auto* stack = qobject_cast<QStackedWidget*>(w->parentWidget());
            auto* tabs = stack ? qobject_cast<QTabWidget*>(stack->parentWidget()) : nullptr;
            if (tabs && tabs->indexOf(w) >= 0) tabs->setTabText(tabs->indexOf(w), t.text);
            else w->setWindowTitle(t.text);
        }
        break;
    case TextRole::ToolTip:
        if (auto* a = qobject_cast<QAction*>(o)) {
            a->setToolTip(t.text);
            // Without pictures the tool buttons show their hint as their face.
            if (a->text().isEmpty() || a->property("faceFromHint").toBool()) {
                a->setText(t.text);
                a->setProperty("faceFromHint", true);
            }
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            w->setToolTip(t.text);
            if (auto* b = qobject_cast<QAbstractButton*>(w); b && (b->text().isEmpty() || b->property("faceFromHint").toBool())) {
                b->setText(t.text);
                b->setProperty("faceFromHint", true);
            }
        }
        break;
    case TextRole::Items:
        if (auto* cb = qobject_cast<QComboBox*>(o)) {
            const QSignalBlocker block(cb);
            const int index = cb->currentIndex();
            cb->clear();
            cb->addItems(t.items);
            cb->setCurrentIndex(t.selectItem >= 0 ? t.selectItem : (index < cb->count() ? index : -1));
        } else if (auto* g = qobject_cast<QWidget*>(o)) {
            const QList<QAbstractButton*> buttons = g->findChildren<QAbstractButton*>();
            for (int i = 0; i < buttons.size() && i < t.items.size(); ++i) buttons[i]->setText(t.items[i]);
        }
        break;
    case TextRole::Item:
        if (auto* cb = qobject_cast<QComboBox*>(o)) {
            if (t.index < cb->count()) cb->setItemText(t.index, t.text);
        } else if (auto* w = qobject_cast<QWidget*>(o)) {
            const QList<QAbstractButton*> buttons = w->findChildren<QAbstractButton*>();
            if (t.index >= 0 && t.index < buttons.size()) buttons[t.index]->setText(t.text);
        }
        break;
    case TextRole::ColumnTitle:
        if (auto* tw = qobject_cast<QTableWidget*>(o)) {
            if (t.index < tw->columnCount()) {
                if (!tw->horizontalHeaderItem(t.index)) tw->setHorizontalHeaderItem(t.index, new QTableWidgetItem);
                tw->horizontalHeaderItem(t.index)->setText(t.text);
            }
        } else if (auto* v = qobject_cast<QAbstractItemView*>(o); v && v->model()) {
            if (t.index < v->model()->columnCount()) v->model()->setHeaderData(t.index, Qt::Horizontal, t.text);
        }
        break;
    case TextRole::SeriesTitle: o->setProperty("name", t.text); break;
    }
}

void TfrmMain::TranslateMainForm() {
    // The lookups follow the language's column; an unknown language fails here.
    lookupLanguageColumn(data_.UILanguage);
    TranslationInputs inputs;
    inputs.bankFile = ws().BankFile;
    try {
        inputs.countryCode = clubCountryCode(data_);
    } catch (const DbError&) {
        inputs.countryCode = 0;
    }
    for (const ComponentText& t : mainWindowTexts(inputs))
        for (QObject* o : componentsNamed(t.component)) applyText(o, t);
    updateTitle();
    emit translated();
}

// ----------------------------------------------------------------------------------------------
// Edit and browse states

void TfrmMain::SetEditState() { setState(true); }
void TfrmMain::SetBrowseState() { setState(false); }

void TfrmMain::setState(bool edit) {
    editing_ = edit;
    const QColor window = windowColour();
    for (QWidget* w : findChildren<QWidget*>()) {
        const EditControlKind kind = kindOf(w);
        const StateSwitch how = stateSwitchFor(kind, w->property("Tag").toInt());
        if (how == StateSwitch::LeaveAlone) continue;
        if (how == StateSwitch::ReadOnly) setReadOnly(w, !edit);
        else w->setEnabled(edit);
        setBaseColour(w, edit || keepsWindowColourInBrowse(kind) ? window : parentColour(w));
    }

    auto each = [this](const QString& name, const std::function<void(QWidget*)>& f) {
        for (QWidget* w : findChildren<QWidget*>(name)) f(w);
    };
    for (const QString& b : EditStateComponents::editButtons()) each(b, [edit](QWidget* w) { w->setEnabled(edit); });
    // The import grid opens for editing only when the data folder holds the import table.
    const bool importEditable = edit && data_.ImportTablePresent;
    each(EditStateComponents::importGrid(), [importEditable](QWidget* w) { setReadOnly(w, !importEditable); });
    each(EditStateComponents::coachNameEdit(), [edit](QWidget* w) { w->setVisible(!edit); });
    each(EditStateComponents::coachLookup(), [edit](QWidget* w) { w->setVisible(edit); });

    const TUser& user = CurrentUser();
    int countryCode = 0;
    try {
        countryCode = clubCountryCode(data_);
    } catch (const DbError& e) {
        // Without the club record the identity-card reader is not offered.
        logError(e, lcUi(), QStringLiteral("the club's country is not known"));
    }
    if (edit) {
        for (const QString& b : EditStateComponents::deleteButtons()) each(b, [](QWidget* w) { w->setVisible(true); });
        if (data_.TSMultiClub && HasManagementRight(user, 54)) {
            each(EditStateComponents::clubCombo(), [window](QWidget* w) {
                w->setEnabled(true);
                setBaseColour(w, window);
            });
            each(EditStateComponents::clubClearButton(), [](QWidget* w) { w->setVisible(true); });
        }
        // The service is asked only for a Belgian club on the members page.
        const bool visible = identityCardButtonVisible(countryCode, true, activePage() == pgClients) &&
                             identityCardReader()->available();
        each(EditStateComponents::identityCardButton(), [visible](QWidget* w) { w->setVisible(visible); });
        PortalButtons portal;
        try {
            portal = portalButtonsForMember(data_, memberContext_->current(), QDate::currentDate());
        } catch (const DbError& e) {
            logError(e, lcUi(), QStringLiteral("the portal buttons stay hidden"));
        }
        each(QStringLiteral("btMkStart"), [portal](QWidget* w) { w->setVisible(portal.mkStart); });
        each(QStringLiteral("btMKPlus"), [portal](QWidget* w) { w->setVisible(portal.mkPlus); });
    } else {
        const QColor blue = browseHighlightColour();
        each(EditStateComponents::creationDate(), [blue](QWidget* w) {
            setReadOnly(w, true);
            setBaseColour(w, blue);
        });
        each(EditStateComponents::clubCombo(), [blue](QWidget* w) {
            w->setEnabled(false);
            setBaseColour(w, blue);
        });
        each(EditStateComponents::identityCardButton(), [](QWidget* w) { w->setVisible(false); });
        for (const QString& b : EditStateComponents::deleteButtons()) each(b, [](QWidget* w) { w->setVisible(false); });
        each(EditStateComponents::clubClearButton(), [](QWidget* w) { w->setVisible(false); });
        for (const QString& b : EditStateComponents::portalButtons()) each(b, [](QWidget* w) { w->setVisible(false); });
    }
    emit editStateChanged(edit);
}

// ----------------------------------------------------------------------------------------------
// Closing

void TfrmMain::exitCommand(bool changeUser) {
    changeUser_ = changeUser;
    // The pole display's idle text and the open child windows belong to their subsystems.
    if (const CommandHandler h = commands_.handler(QStringLiteral("beforeExit"))) h();
    close();
}

bool TfrmMain::listenForLocalMessages(const QString& runtimeFolder) {
    return localMessages_->listen(runtimeFolder, QString::fromLatin1(kDeskEndpoint));
}

void TfrmMain::remoteClose() {
    remoteClose_ = true;
    if (closeCheckinScreen_) closeCheckinScreen_();
    close();
    emit remoteCloseRequested();
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    activateWindow();
}

void TfrmMain::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) FormActivate();
}

void TfrmMain::minimiseOnActivation(QWidget* window) {
    minimisedOnActivation_.removeAll(nullptr);
    if (window && !minimisedOnActivation_.contains(window)) minimisedOnActivation_.append(window);
}

void TfrmMain::FormActivate() {
    minimisedOnActivation_.removeAll(nullptr);
    for (const QPointer<QWidget>& w : std::as_const(minimisedOnActivation_))
        if (w->isVisible() && !w->isMinimized()) w->showMinimized();
    if (QMenu* settings = findChild<QMenu*>(QStringLiteral("msSettings")))
        settings->menuAction()->setVisible(CurrentUser().AccessLevel > 2);
    // Belgian clubs show the user box only to support users.
    int country = 0;
    try {
        country = clubCountryCode(data_);
    } catch (const std::exception& e) {
        logError(e, lcUi(), QStringLiteral("the club's country could not be read"));
    }
    edUser->setVisible(country != 1 || CurrentUser().ServiceUser);
    emit activated();
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    CloseContext c;
    const WorkstationSettings& s = ws();
    c.pos = s.Pos;
    c.warnAboutOpenedTables = s.WarnAboutOpenedTables;
    c.backup = BackupSettings::from(s);
    c.today = QDate::currentDate();
    c.localProgramFolder = IsLocalProgramFolder(data_.AppDir.isEmpty() ? programFolder() : data_.AppDir);
    c.iniPath = iniFilePath();
    c.computerName = QSysInfo::machineHostName();
    c.tools = backupTools_;

    CloseHooks hooks;
    hooks.confirm = [](int m) { return ConfirmMessage(m); };
    hooks.info = [](int m) { ShowInfoMessage(m); };
    if (CommandHandler h = commands_.handler(QStringLiteral("closeCashSession"))) hooks.closeOpenCashSession = std::move(h);
    hooks.storeBackupDate = [](const QDate& day) {
        ws().backupdate = day;
        storeSetting(QStringLiteral("backupdate"));
    };

    CloseFlags flags;
    flags.changeUser = changeUser_;
    flags.remoteClose = remoteClose_;
    flags.terminalLogin = terminalLogin_;
    CloseOutcome outcome;
    try {
        outcome = runCloseQuery(data_, c, flags, hooks);
    } catch (const std::exception& e) {
        // A check that cannot run does not keep the user in the program.
        logError(e, lcUi(), QStringLiteral("a close check could not run"));
    }
    // A refused close, and a daily backup that failed (message 21 said so), keep the window
    // open: the user sees the program is still there and can close again, which offers the
    // backup once more since its day was not recorded.
    if (!outcome.granted || !outcome.hideWindow) {
        event->ignore();
        changeUser_ = false;
        return;
    }
    // The close handler: the planner scale goes back to the ini file, the login shows again.
    storeSetting(QStringLiteral("AgendaResScale"));
    event->accept();
    emit mainWindowClosed();
}

}  // namespace vd
