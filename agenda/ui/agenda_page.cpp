/*
 * Runs the agenda page: a calendar, a planner and a tasks panel, with clicks and drags on them
 * turned into reads and saves of agenda rows. Navigation sets the date or the view mode and then
 * loads through RefreshAgenda, or through the host's reload calls when a host supplies the
 * planners. Item handlers work on ActivePlanner and share selIndex_ and selLoaded_, the index and
 * fields of the item selected last. Moves, resizes, text edits and colour changes start from that
 * snapshot, so a selection has to come before them. A change that can't be saved leads to a
 * reload, so the planner goes back to the stored rows.
 */
#include "agenda/ui/agenda_page.h"

#include "agenda/agenda_bookings.h"
#include "agenda/agenda_items.h"
#include "agenda/agenda_log.h"
#include "agenda/ui/agenda_planner.h"
#include "agenda/ui/agenda_search_form.h"
#include "agenda/ui/appointments_overview_form.h"
#include "agenda/ui/agenda_tasks_panel.h"
#include "agenda/ui/task_types_form.h"
#include "core/db/data_module.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"
#include "core/ui/users_list.h"
#include "core/users/current_user.h"
#include "core/frame/windows_colors.h"

#include <QCalendarWidget>
#include <QColorDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kMsgNotAvailable = 501;
constexpr int kCapAddParticipant = 5763;

// Passed as a plain int to changeColor, which tests the first three and treats whatever is left as
// the caption font colour. A new entry needs its own test there.
enum ColorEntry { ItemColor, FontColor, TrackColor, CaptionFontColor };

}  // namespace

// The tasks panel is handed the page while this constructor is still running. The calendar, the
// title label and Planner exist by then, but ActivePlanner and the menus are set up only
// afterwards, so the panel's own constructor can't count on those.
TAgendaPage::TAgendaPage(TData& data, AgendaPageHooks hooks, QWidget* parent)
    : QWidget(parent), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("AgendaPage"));
    // The dialogs sit behind function members, so the handlers don't depend on them directly.
    // QColorDialog::getColor gives an invalid colour when the user cancels, and changeColor takes
    // that as no choice.
    chooseColor = [](const QColor& current, QWidget* owner) { return QColorDialog::getColor(current, owner); };
    // The dialog's exit code is not looked at: the selected number alone decides, and
    // sbseluserClick accepts it only when it is above 0.
    chooseUser = [this](QWidget* owner, int scope) {
        TfrmUsers list(data_, owner, false, true, scope);
        list.exec();
        return list.selectedNumber();
    };

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    PlannerCalendarGroup = new QCalendarWidget(this);
    PlannerCalendarGroup->setObjectName(QStringLiteral("PlannerCalendarGroup"));
    PlannerCalendarGroup->setFirstDayOfWeek(Qt::Monday);
    PlannerCalendarGroup->setGridVisible(false);
    PlannerCalendarGroup->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    PlannerCalendarGroup->setMaximumWidth(280);
    auto* left = new QVBoxLayout;
    left->addWidget(PlannerCalendarGroup);
    left->addStretch(1);
    row->addLayout(left);

    auto* right = new QVBoxLayout;
    lbPlannerTitle = new QLabel(this);
    lbPlannerTitle->setObjectName(QStringLiteral("lbPlannerTitle"));
    QFont titleFont = lbPlannerTitle->font();
    titleFont.setBold(true);
    lbPlannerTitle->setFont(titleFont);
    right->addWidget(lbPlannerTitle);
    Planner = new TAgendaPlanner(this);
    Planner->setMinimumHeight(360);
    auto* Splitter1 = new QSplitter(Qt::Vertical, this);
    Splitter1->setObjectName(QStringLiteral("Splitter1"));
    Splitter1->addWidget(Planner);
    paneltasks = new TAgendaTasksPanel(data_, *this, Splitter1);
    Splitter1->addWidget(paneltasks);
    right->addWidget(Splitter1, 1);
    row->addLayout(right, 1);
    // Hidden until the first load.
    Planner->hide();
    lbPlannerTitle->hide();

    ActivePlanner = Planner;
    buildMenus();

    connect(PlannerCalendarGroup, &QCalendarWidget::selectionChanged, this, &TAgendaPage::calendarSelectionChanged);
    bindPlanner(Planner);
    // Enter and Delete (and a double click's open) only on the page's own planner.
    connect(Planner, &TAgendaPlanner::itemActivated, this, [this] { openItem(false); });
    connect(Planner, &TAgendaPlanner::slotsActivated, this, [this] { sbnewitemClick(); });
    connect(Planner, &TAgendaPlanner::deleteRequested, this, [this] { sbdelitemClick(); });
}

// Takes any planner, not just the page's own. The test runs when a signal arrives and not when it
// is connected, so switching ActivePlanner needs no reconnecting. Bind a planner once only: the
// slots are lambdas, and a second call would make each handler run twice per signal.
void TAgendaPage::bindPlanner(TAgendaPlanner* planner) {
    // Each acts only while its planner is the active one.
    const auto active = [this, planner] { return planner == ActivePlanner; };
    connect(planner, &TAgendaPlanner::itemSelected, this, [this, active](int index, int position, const QTime& start) {
        if (active()) itemSelected(index, position, start);
    });
    connect(planner, &TAgendaPlanner::itemMoved, this, [this, active](int index, int position, const QTime& start, const QTime& end) {
        if (active()) itemMoved(index, position, start, end);
    });
    connect(planner, &TAgendaPlanner::itemResized, this, [this, active](int index, const QTime& start, const QTime& end) {
        if (active()) itemResized(index, start, end);
    });
    connect(planner, &TAgendaPlanner::itemTextEdited, this, [this, active](int index, const QString& text) {
        if (active()) itemTextEdited(index, text);
    });
    connect(planner, &TAgendaPlanner::itemMenuRequested, this, [this, active](int index, const QPoint& at) {
        if (active()) itemMenuRequested(index, at);
    });
    connect(planner, &TAgendaPlanner::slotsMenuRequested, this, [this, active](const PlannerSelection& range, const QPoint& at) {
        if (active()) slotsMenuRequested(range, at);
    });
    connect(planner, &TAgendaPlanner::previousRequested, this, [this, active] {
        if (active()) plannerPrevClick();
    });
    connect(planner, &TAgendaPlanner::nextRequested, this, [this, active] {
        if (active()) plannerNextClick();
    });
}

// With a host no planner is active until setActivePlanner names one, and until then the item
// commands find nothing to act on. Passing null gives the page its own planner back.
void TAgendaPage::setPlannerHost(AgendaPlannerHost* host) {
    host_ = host;
    setActivePlanner(host ? nullptr : Planner);
}

// An item index means something only within one planner's list, so the selection is dropped on a
// switch. Naming the planner that is already active keeps it.
void TAgendaPage::setActivePlanner(TAgendaPlanner* planner) {
    if (planner == ActivePlanner) return;
    ActivePlanner = planner;
    selIndex_ = -1;
    selLoaded_.reset();
}

// The user whose rows are read and written. Without a host it is AgendaUser; with one, each
// planner can have its own user, and 0 stands for no active planner. Callers treat 0 as nothing to
// do.
int TAgendaPage::GetAgendaUserNumber() const {
    if (!host_) return AgendaUser;
    return ActivePlanner ? host_->plannerUser(ActivePlanner) : 0;
}

// The helper sets the caption by number, the object name and the handler in one go. Actions and
// separators kept in members are the ones other code can show or hide later.
void TAgendaPage::buildMenus() {
    const auto entry = [this](QMenu* menu, const char* name, int caption, auto handler) {
        QAction* a = menu->addAction(GetCaption(caption));
        a->setObjectName(QString::fromLatin1(name));
        connect(a, &QAction::triggered, this, handler);
        return a;
    };
    PopupItemColor = new QMenu(this);
    PopupItemColor->setObjectName(QStringLiteral("PopupItemColor"));
    openitem = entry(PopupItemColor, "openitem", 168, [this] { openItem(false); });
    shiftitem = entry(PopupItemColor, "shiftitem", 1191, [this] { openItem(true); });
    PopupItemColor->addSeparator();
    itemcolor = entry(PopupItemColor, "itemcolor", 2204, [this] { changeColor(ItemColor); });
    fontcolor = entry(PopupItemColor, "fontcolor", 1469, [this] { changeColor(FontColor); });
    trackcolor = entry(PopupItemColor, "trackcolor", 1785, [this] { changeColor(TrackColor); });
    captionfontcolor = entry(PopupItemColor, "captionfontcolor", 1786, [this] { changeColor(CaptionFontColor); });
    N11 = PopupItemColor->addSeparator();
    N11->setObjectName(QStringLiteral("N11"));
    QMenu* participants = PopupItemColor->addMenu(GetCaption(kCapAddParticipant));
    // This submenu is kept in no member: PopupItemColorPopup finds it by this object name. If the
    // two strings differ, the submenu stays visible in work-hours mode.
    participants->setObjectName(QStringLiteral("addparticipant"));
    addmember = entry(participants, "addmember", 1408, [this] { addParticipant(kPartMember); });
    addstaffmember = entry(participants, "addstaffmember", 372, [this] { addParticipant(kPartStaff); });
    addcompany = entry(participants, "addcompany", 860, [this] { addParticipant(kPartCompany); });
    addprospect = entry(participants, "addprospect", 1868, [this] { addParticipant(kPartProspect); });
    adddailyvisitor = entry(participants, "adddailyvisitor", 443, [] { ShowInfoMessage(kMsgNotAvailable); });
    QMenu* products = PopupItemColor->addMenu(GetCaption(145));
    products->setObjectName(QStringLiteral("addproductMenu"));
    // The submenu's own action is kept, so that hiding this one action hides the product and
    // service entries together.
    addproduct = products->menuAction();
    addproduct->setObjectName(QStringLiteral("addproduct"));
    addprod = entry(products, "addprod", 143, [this] { addProductLine(false); });
    addserv = entry(products, "addserv", 540, [this] { addProductLine(true); });
    PopupItemColor->addSeparator();
    deleteitem = entry(PopupItemColor, "deleteitem", 34, [this] { sbdelitemClick(); });
    buildWorkHoursEntries();

    popupItemDelete = new QMenu(this);
    popupItemDelete->setObjectName(QStringLiteral("popupItemDelete"));
    delFromPart = entry(popupItemDelete, "delFromPart", 5762, [this] { leaveSelected(); });
    // A coached slot is not left from here.
    connect(popupItemDelete, &QMenu::aboutToShow, this, [this] {
        // With nothing selected the entry stays visible, which does no harm, as leaveSelected then
        // returns at once.
        const int i = ActivePlanner ? ActivePlanner->selectedItem() : -1;
        delFromPart->setVisible(i < 0 || ActivePlanner->items()[i].image != kImageReservations);
    });
}

// --- Loading and navigation -----------------------------------------------------------------

void TAgendaPage::setLoggedInUser(int number) {
    AgendaUser = number;
    agendaViewMode = AgendaViewMode::Day;
    SelectAgendaTable(true);
    moveCalendar(QDate::currentDate());
    load_.reset();
    selIndex_ = -1;
    selLoaded_.reset();
    Planner->clearItems();
    Planner->hide();
    lbPlannerTitle->clear();
    lbPlannerTitle->hide();
    // The signal reports a change of state, so it is sent only when the agenda was showing.
    // RefreshAgenda sends the opposite one under the mirrored test.
    if (shown_) {
        shown_ = false;
        emit agendaShownChanged(false);
    }
}

QDate TAgendaPage::calendarDate() const { return PlannerCalendarGroup->selectedDate(); }

// The gate for item commands. Month view has no planner items to work on and counts as not loaded.
// A host's planner counts once it has a user and at least one column; the page's own planner
// counts once load_ holds a view.
bool TAgendaPage::loaded() const {
    if (agendaViewMode == AgendaViewMode::Month || !ActivePlanner) return false;
    return host_ ? GetAgendaUserNumber() != 0 && !ActivePlanner->view().columns.empty() : load_.has_value();
}

// The position is a planner column, and its date depends on the view's mode and start. The page's
// own fields could differ from what a host's planner was loaded with.
QDate TAgendaPage::itemDate(int position) const {
    // A host's planner carries the view it was loaded with.
    if (host_ && ActivePlanner) return AgendaItemDate(ActivePlanner->view().mode, ActivePlanner->view().start, position);
    return AgendaItemDate(agendaViewMode, AgendaViewStart, position);
}

// Loads into a local first: when the read fails or gives no view, the previous view, its items and
// the selection stay as they were. Only a successful load replaces them. The selection is cleared
// then, because its index belonged to the old item list.
void TAgendaPage::RefreshAgenda(const QDate& date) {
    std::optional<AgendaViewLoad> load;
    if (!guarded([&] { load = LoadAgendaView(data_, AgendaUser, agendaViewMode, date, !ShowAppointments, QDate::currentDate()); },
                 kMsgReadFailed, lcAgenda()))
        return;
    if (!load) return;
    load_ = std::move(load);
    AgendaViewStart = load_->view.start;
    selIndex_ = -1;
    selLoaded_.reset();
    // The view goes in before the items, whose positions are columns of that view.
    Planner->setView(load_->view, load_->scale);
    Planner->setItems(load_->items);
    lbPlannerTitle->setText(load_->view.title);
    Planner->show();
    lbPlannerTitle->show();
    if (!shown_) {
        shown_ = true;
        emit agendaShownChanged(true);
    }
    paneltasks->RefreshTasks();
}

// Reloads only the planner the user is working on, for use after a change to its items. A change
// of mode or table concerns all planners and goes through reloadView instead.
void TAgendaPage::reload() {
    if (!host_) {
        RefreshAgenda(calendarDate());
        return;
    }
    if (ActivePlanner) host_->reloadPlanner(ActivePlanner);
}

void TAgendaPage::reloadView() {
    if (host_) host_->reloadAll();
    else RefreshAgenda(calendarDate());
}

// QCalendarWidget emits selectionChanged from within setSelectedDate. The flag makes
// calendarSelectionChanged ignore it; otherwise GoToAgendaDate would load the same date twice,
// once from the signal and once from its own call.
void TAgendaPage::moveCalendar(const QDate& date) {
    calendarUpdating_ = true;
    PlannerCalendarGroup->setSelectedDate(date);
    calendarUpdating_ = false;
}

// The calendar moves before the reload because the load takes its date from there. Without an
// active planner nothing happens, and the calendar stays where it is.
void TAgendaPage::GoToAgendaDate(const QDate& date) {
    if (!ActivePlanner) return;
    moveCalendar(date);
    // The host's planners all move to the date, so that they keep showing the same days.
    if (host_) host_->reloadDates();
    else RefreshAgenda(calendarDate());
}

void TAgendaPage::calendarSelectionChanged() {
    if (calendarUpdating_ || AgendaUser == 0) return;
    RefreshAgenda(calendarDate());
    if (host_) host_->reloadAll();
}

void TAgendaPage::sb1dayClick() {
    if (GetAgendaUserNumber() == 0) return;
    agendaViewMode = AgendaViewMode::Day;
    reloadView();
}

void TAgendaPage::sb5daysClick() {
    agendaViewMode = AgendaViewMode::FiveDays;
    if (GetAgendaUserNumber() == 0) return;
    reloadView();
}

void TAgendaPage::sb7daysClick() {
    if (GetAgendaUserNumber() == 0) return;
    agendaViewMode = AgendaViewMode::SevenDays;
    reloadView();
}

void TAgendaPage::sb1monthClick() {
    if (AgendaUser == 0) return;
    agendaViewMode = AgendaViewMode::Month;
    reloadView();
}

void TAgendaPage::btTodayClick() {
    if (AgendaUser == 0) return;
    GoToAgendaDate(QDate::currentDate());
}

// The step is worked out from the calendar's selected date and the page's view mode, not from the
// first day shown.
void TAgendaPage::plannerPrevClick() { GoToAgendaDate(AgendaPreviousDate(agendaViewMode, calendarDate())); }

void TAgendaPage::plannerNextClick() { GoToAgendaDate(AgendaNextDate(agendaViewMode, calendarDate())); }

// --- Appointments and work hours ------------------------------------------------------------

void TAgendaPage::SelectAgendaTable(bool showAppointments) {
    if (ShowAppointments == showAppointments) return;
    ShowAppointments = showAppointments;
    selIndex_ = -1;
    selLoaded_.reset();
    emit workHoursModeChanged(!showAppointments);
}

void TAgendaPage::btWorkHoursClick(bool down) {
    SelectAgendaTable(!down);
    reloadView();
}

// The choice of users offered depends on the logged-in user, not on the one whose agenda is open.
// If the list fails or nobody is picked, chosen stays 0, AgendaUser is kept and the same agenda is
// loaded again.
void TAgendaPage::sbseluserClick() {
    UserRecord me;
    me.Number = CurrentUser().Number;
    me.AgendaAccess = CurrentUser().AgendaAccess;
    me.Department = CurrentUser().Department;
    int chosen = 0;
    guarded([&] { chosen = chooseUser(this, AgendaUserListScope(me)); }, kMsgReadFailed, lcAgenda());
    if (chosen > 0) AgendaUser = chosen;
    reload();
}

void TAgendaPage::sbAgTaskTypesClick() {
    TfrmAgTaskTypes form(data_, this);
    form.exec();
}

void TAgendaPage::sbsearchitemClick() {
    if (AgendaUser == 0) return;
    TfrmSearchAgItem form(data_, this, AgendaUser);
    if (form.exec() != QDialog::Accepted) return;
    const std::optional<AgendaFound> found = form.selected();
    if (!found) return;
    GoToAgendaDate(found->date);
    // The found appointment is selected on the planner (the first with its start and key).
    const std::vector<PlannerItem>& shown = Planner->items();
    for (size_t i = 0; i < shown.size(); ++i)
        if (shown[i].source == PlannerItemSource::Own && shown[i].start == found->start && shown[i].key == found->key) {
            Planner->selectItem(int(i));
            break;
        }
}

void TAgendaPage::btAppAnotherClick() {
    // The appointments of others in which the agenda user takes part as staff.
    if (AgendaUser == 0) return;
    TfrmOverApps form(data_, this, AgendaUser, kPartStaff);
    form.exec();
}

// --- Items ----------------------------------------------------------------------------------

AgendaItem TAgendaPage::agendaItemOf(int index) const {
    // The index must be a valid one of ActivePlanner; it is not checked here. The row id is not
    // copied, so callers that need it take rowId from the planner item themselves, as openItem and
    // addParticipant do.
    const PlannerItem& p = ActivePlanner->items()[index];
    AgendaItem a;
    a.key = p.key;
    a.date = itemDate(p.position);
    a.start = p.start;
    a.end = p.end;
    a.caption = p.captionText;
    a.description = p.body;
    a.color = p.color;
    a.fontColor = p.fontColor;
    a.captionFontColor = p.captionFontColor;
    a.trackColor = p.trackColor;
    return a;
}

// Gives an own item with a time caption and the item-colour menu. Images are not part of
// AgendaItem, so a caller that has one, such as sbnewitemClick, sets it afterwards.
PlannerItem TAgendaPage::plannerItemOf(const AgendaItem& item, int position) const {
    PlannerItem p;
    p.source = PlannerItemSource::Own;
    p.rowId = item.id;
    p.position = position;
    p.start = item.start;
    p.end = item.end;
    p.captionType = PlannerCaption::Time;
    p.captionText = item.caption;
    // Both ends of the gradient get the item colour. changeColor sets the pair together too; with
    // only one changed, the item would run from the new colour to the old.
    p.color = p.gradientTo = item.color;
    p.fontColor = item.fontColor;
    p.captionFontColor = item.captionFontColor;
    p.trackColor = item.trackColor;
    p.body = item.description;
    p.key = item.key;
    p.popup = PlannerPopup::ItemColor;
    return p;
}

// Returns the selected item's index when it may be changed here, otherwise -1. Opening, colouring,
// deleting, adding participants or products and the reservation flag all start with this check, so
// a new command that writes an item should as well.
int TAgendaPage::ownSelected() const {
    if (!loaded()) return -1;
    const int i = ActivePlanner->selectedItem();
    if (i < 0) return -1;
    const PlannerItem& it = ActivePlanner->items()[i];
    return it.source == PlannerItemSource::Own && !it.readOnly ? i : -1;
}

// Takes the snapshot later changes are built on and saved against. Date and start are set from the
// signal's own position and time, over the values read from the planner item.
void TAgendaPage::itemSelected(int index, int position, const QTime& start) {
    selDate_ = itemDate(position);
    selStart_ = start;
    selIndex_ = index;
    selLoaded_ = agendaItemOf(index);
    selLoaded_->date = selDate_;
    selLoaded_->start = start;
}

void TAgendaPage::showRefusal(const AgendaSaveResult& r) {
    MessageBoxPlan plan = planErrorMessage(r.message());
    // Only the first conflict is named. Column and stored value fill %1 and %2 in one call, so a
    // value that happens to contain %2 is not filled in again. A text without %1 is shown as it
    // is.
    if (!r.conflicts.empty() && plan.text.contains(QLatin1String("%1")))
        plan.text = plan.text.arg(r.conflicts.front().column, r.conflicts.front().stored.toString());
    ShowMessagePlan(plan);
}

// Sends the new fields together with those the change started from. A failed or refused save
// reloads and returns false, so the caller must not touch the planner item afterwards: its index
// may no longer fit.
bool TAgendaPage::saveChange(AgendaChange change, const AgendaItem& now, int allowResChange) {
    if (!selLoaded_) return false;
    AgendaSave save;
    save.layer = layer();
    save.user = GetAgendaUserNumber();
    save.change = change;
    save.item = now;
    save.loaded = *selLoaded_;
    save.allowResChange = allowResChange;
    AgendaSaveResult result;
    if (!guarded([&] { result = SaveAgendaItem(data_, save); }, kMsgSaveFailed, lcAgenda())) {
        reload();
        return false;
    }
    if (!result.saved()) {
        showRefusal(result);
        reload();
        return false;
    }
    // The item's place and fields now: the next change starts from them.
    selLoaded_ = now;
    selDate_ = now.date;
    selStart_ = now.start;
    return true;
}

void TAgendaPage::itemMoved(int index, int position, const QTime& start, const QTime& end) {
    // The snapshot describes the item at selIndex_ only. For another index, its fields would be
    // written over the wrong item, so such a signal is ignored. The resize and text handlers keep
    // the same rule.
    if (index != selIndex_ || !selLoaded_) return;
    AgendaItem now = *selLoaded_;
    now.date = itemDate(position);
    now.start = start;
    now.end = end;
    saveChange(AgendaChange::Move, now);
}

void TAgendaPage::itemResized(int index, const QTime& start, const QTime& end) {
    if (index != selIndex_ || !selLoaded_) return;
    AgendaItem now = *selLoaded_;
    now.start = start;
    now.end = end;
    saveChange(AgendaChange::Resize, now);
}

void TAgendaPage::itemTextEdited(int index, const QString& text) {
    if (index != selIndex_ || !selLoaded_) return;
    AgendaItem now = *selLoaded_;
    now.description = text;
    saveChange(AgendaChange::Edit, now);
}

// The item itself decides which menu it gets; one with any other popup value gets none.
void TAgendaPage::itemMenuRequested(int index, const QPoint& globalPos) {
    const PlannerItem& it = ActivePlanner->items()[index];
    if (it.popup == PlannerPopup::ItemColor) PopupItemColor->popup(globalPos);
    else if (it.popup == PlannerPopup::ItemDelete) popupItemDelete->popup(globalPos);
}

// No menu opens for free slots, and the mouse position is not used: the request itself creates and
// saves an item over the selected range.
void TAgendaPage::slotsMenuRequested(const PlannerSelection& range, const QPoint&) { newItemAtOnce(range); }

// Saves first and draws afterwards, so a failed or refused save leaves nothing to take off the
// planner. Only date, start and end are filled in; the other fields keep their defaults.
void TAgendaPage::newItemAtOnce(const PlannerSelection& range) {
    if (!loaded() || GetAgendaUserNumber() == 0) return;
    TAgendaPlanner* planner = ActivePlanner;
    const PlannerGeometry g = planner->geometry();
    AgendaSave save;
    save.layer = layer();
    save.user = GetAgendaUserNumber();
    save.change = AgendaChange::New;
    save.item.date = itemDate(range.column);
    save.item.start = g.timeOfSlot(range.firstSlot);
    // The last slot belongs to the range, so the item ends where the next slot begins. With slots
    // 4 to 5 selected it runs from the start of slot 4 to the start of slot 6; using lastSlot
    // itself would lose one slot, and a single-slot item would have no length.
    save.item.end = g.timeOfSlot(range.lastSlot + 1);
    AgendaSaveResult result;
    if (!guarded([&] { result = SaveAgendaItem(data_, save); }, kMsgSaveFailed, lcAgenda())) return;
    if (!result.saved()) {
        showRefusal(result);
        return;
    }
    AgendaItem made = save.item;
    made.id = result.id;
    made.key = result.key;
    planner->selectItem(planner->addItem(plannerItemOf(made, range.column)));
}

void TAgendaPage::sbnewitemClick() {
    if (!loaded() || GetAgendaUserNumber() == 0) return;
    // Held in a local so that adding, updating and removing hit the same planner, even if
    // ActivePlanner changes while the editor is open.
    TAgendaPlanner* planner = ActivePlanner;
    const PlannerSelection range = planner->selection();
    const PlannerGeometry g = planner->geometry();
    AgendaEditorRequest request;
    request.layer = layer();
    request.owner = GetAgendaUserNumber();
    request.item.date = itemDate(range.column);
    request.item.start = g.timeOfSlot(range.firstSlot);
    request.item.end = g.timeOfSlot(range.lastSlot + 1);
    request.isNew = true;
    request.allowPeriodic = true;
    // The planner shows the new item while the editor is open; it stays only when saved.
    const int index = planner->addItem(plannerItemOf(request.item, range.column));
    AgendaEditorResult result;
    if (hooks_.openEditor) result = hooks_.openEditor(this, request);
    if (!result.saved) {
        planner->removeItem(index);
        return;
    }
    // The editor can change the date. In a day view of Monday, an item saved for Tuesday has no
    // column, so the provisional item can't just be updated and the view is loaded again. The same
    // goes for a series, which may have rows on other shown days.
    const std::optional<int> column = planner->view().columnOf(result.item.date);
    if (result.groupId > 0 || !column) {
        reload();
        return;
    }
    // The row id and key exist only after the save and come from the result. Without them, later
    // commands on this item would work with the provisional values.
    AgendaItem saved = result.item;
    saved.id = result.id;
    saved.key = result.key;
    PlannerItem shown = plannerItemOf(saved, *column);
    shown.image = result.image;
    planner->updateItem(index, shown);
}

void TAgendaPage::openItem(bool shiftMode) {
    const int i = ownSelected();
    if (i < 0) return;
    AgendaEditorRequest request;
    request.layer = layer();
    request.owner = GetAgendaUserNumber();
    request.item = agendaItemOf(i);
    // agendaItemOf leaves the id out, so it is added here for the editor to know which row it has
    // open.
    request.item.id = ActivePlanner->items()[i].rowId;
    request.shiftMode = shiftMode;
    AgendaEditorResult result;
    if (hooks_.openEditor) result = hooks_.openEditor(this, request);
    // Reloaded also after a move the editor refused (the row gone or changed by another desk).
    if (result.saved || result.needsRefresh) reload();
}

// The selected item must also be the one the snapshot was taken from, since the whole snapshot is
// saved with one colour replaced.
void TAgendaPage::changeColor(int which) {
    const int i = ownSelected();
    if (i < 0 || i != selIndex_ || !selLoaded_) return;
    AgendaItem now = *selLoaded_;
    // Points into the local copy, so the chosen colour written through it ends up in the item that
    // is saved, while selLoaded_ keeps the old colour for the save.
    int* field = which == ItemColor ? &now.color : which == FontColor ? &now.fontColor
                                     : which == TrackColor ? &now.trackColor : &now.captionFontColor;
    const QColor chosen = chooseColor(colorFromWindows(*field), this);
    if (!chosen.isValid()) return;
    *field = colorToWindows(chosen);
    TAgendaPlanner* planner = ActivePlanner;
    // On failure saveChange has already reloaded. On success a reload isn't needed, and updating
    // the item in place keeps the selection.
    if (!saveChange(AgendaChange::Edit, now)) return;
    PlannerItem shown = planner->items()[i];
    shown.color = shown.gradientTo = now.color;
    shown.fontColor = now.fontColor;
    shown.trackColor = now.trackColor;
    shown.captionFontColor = now.captionFontColor;
    planner->updateItem(i, shown);
}

void TAgendaPage::sbdelitemClick() { deleteSelected(); }

void TAgendaPage::deleteSelected() {
    // Read-only items (a colleague's, a coached slot) are not deleted here.
    const int i = ownSelected();
    if (i < 0) return;
    TAgendaPlanner* planner = ActivePlanner;
    const int user = GetAgendaUserNumber();
    // A copy and not a reference, because the question below may run for a while and removeItem
    // changes the list.
    const PlannerItem item = planner->items()[i];
    std::optional<AgendaRow> row;
    // The row is read first to learn whether it belongs to a series. If it is no longer found,
    // nothing is deleted and no message is shown.
    if (!guarded([&] { row = FindAgendaItem(data_, layer(), user, itemDate(item.position), item.start, item.key); },
                 kMsgReadFailed, lcAgenda()))
        return;
    if (!row) return;
    AgendaDeleteScope scope = AgendaDeleteScope::Row;
    // Only a row with a group id brings up the question. Yes deletes the series, any other answer
    // just this row; a single row is deleted without a question here.
    if (row->groupId > 0 && ConfirmMessage(kMsgDeleteAgendaSeries) == mrYes) scope = AgendaDeleteScope::Series;
    AgendaDeleteResult result;
    if (!guarded([&] { result = DeleteAgendaItem(data_, layer(), user, item.key, scope); }, kMsgSaveFailed, lcAgenda()))
        return;
    if (result.status == AgendaDeleteStatus::UnitsSold) {
        ShowErrorMessage(kMsgAgendaUnitsSold);
        return;
    }
    if (result.status != AgendaDeleteStatus::Deleted) return;
    // Other rows of the series may be on the planner too, so all is loaded again. For a single
    // row, taking the one item off is enough.
    if (scope == AgendaDeleteScope::Series) {
        reload();
        return;
    }
    planner->removeItem(i);
    // Index and snapshot described the removed item. If they were kept, a later change at the same
    // index would be saved from the deleted item's fields.
    selIndex_ = -1;
    selLoaded_.reset();
}

// Doesn't go through ownSelected, which turns down exactly the items meant here: those of another
// owner in which the user takes part. An item without a participation id is left alone.
void TAgendaPage::leaveSelected() {
    TAgendaPlanner* planner = ActivePlanner;
    const int i = planner ? planner->selectedItem() : -1;
    if (i < 0) return;
    const PlannerItem item = planner->items()[i];
    if (item.source != PlannerItemSource::OtherOwner || item.participationId <= 0) return;
    bool left = false;
    const int user = GetAgendaUserNumber();
    if (!guarded([&] { left = LeaveAgendaItem(data_, item.participationId, user); }, kMsgSaveFailed, lcAgenda())) return;
    if (!left) return;
    planner->removeItem(i);
    selIndex_ = -1;
    selLoaded_.reset();
}

// Works on appointments only. The hook gets the owner, the row id and the item's fields, and the
// reload runs only when it returns true. An item without a row id is skipped, as there is no row
// to attach a participant to.
void TAgendaPage::addParticipant(int partType) {
    const int i = ownSelected();
    if (i < 0 || !ShowAppointments || !hooks_.addParticipant) return;
    AgendaBookingTarget target{layer(), GetAgendaUserNumber(), ActivePlanner->items()[i].rowId, agendaItemOf(i)};
    if (target.agendaId <= 0) return;
    // The item shows its participants' image (and a lengthened end) from the reload on.
    if (hooks_.addParticipant(this, target, partType)) reload();
}

// Follows the same path as addParticipant. The product entry passes false, the service entry true.
void TAgendaPage::addProductLine(bool serviceOnly) {
    const int i = ownSelected();
    if (i < 0 || !ShowAppointments || !hooks_.addProduct) return;
    AgendaBookingTarget target{layer(), GetAgendaUserNumber(), ActivePlanner->items()[i].rowId, agendaItemOf(i)};
    if (target.agendaId <= 0) return;
    if (hooks_.addProduct(this, target, serviceOnly)) reload();
}

}  // namespace vd

// --- Work hours: the reservation entries of the item menu -----------------------------------

namespace vd {

namespace {
constexpr int kCapOpenForReservations = 5800;
constexpr int kCapCloseForReservations = 5801;
}  // namespace

void TAgendaPage::buildWorkHoursEntries() {
    ressep = PopupItemColor->addSeparator();
    ressep->setObjectName(QStringLiteral("ressep"));
    enableRes1 = PopupItemColor->addAction(GetCaption(kCapOpenForReservations));
    enableRes1->setObjectName(QStringLiteral("enableRes1"));
    connect(enableRes1, &QAction::triggered, this, &TAgendaPage::enableRes1Click);
    DisableRes1 = PopupItemColor->addAction(GetCaption(kCapCloseForReservations));
    DisableRes1->setObjectName(QStringLiteral("DisableRes1"));
    connect(DisableRes1, &QAction::triggered, this, &TAgendaPage::DisableRes1Click);
    connect(PopupItemColor, &QMenu::aboutToShow, this, &TAgendaPage::PopupItemColorPopup);
    // Run once here so that the entries match the current mode before the menu is first opened;
    // after that aboutToShow repeats it at each opening.
    PopupItemColorPopup();
}

// Opening, colouring and deleting stay available in both modes. The reservation entries show only
// for work hours; shifting, participants and products only for appointments.
void TAgendaPage::PopupItemColorPopup() {
    const bool workHours = !ShowAppointments;
    for (QAction* a : {ressep, enableRes1, DisableRes1}) a->setVisible(workHours);
    for (QAction* a : {N11, addproduct, shiftitem}) a->setVisible(!workHours);
    if (auto* participants = PopupItemColor->findChild<QMenu*>(QStringLiteral("addparticipant")))
        participants->menuAction()->setVisible(!workHours);
}

void TAgendaPage::enableRes1Click() { setAllowRes(true); }

void TAgendaPage::DisableRes1Click() { setAllowRes(false); }

void TAgendaPage::setAllowRes(bool allow) {
    // The flag belongs to work-hours blocks only.
    if (ShowAppointments) return;
    const int i = ownSelected();
    if (i < 0 || i != selIndex_ || !selLoaded_) return;
    TAgendaPlanner* planner = ActivePlanner;
    // The fields are saved unchanged; just the flag differs, 1 for open and 2 for closed.
    // enableRes1 thus sends 1, and on success the item gets the reservations image below without a
    // reload.
    if (!saveChange(AgendaChange::Edit, *selLoaded_, allow ? 1 : 2)) return;
    PlannerItem shown = planner->items()[i];
    shown.image = allow ? kImageReservations : kImageNone;
    planner->updateItem(i, shown);
}

}  // namespace vd
