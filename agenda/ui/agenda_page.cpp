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

enum ColorEntry { ItemColor, FontColor, TrackColor, CaptionFontColor };

}  // namespace

TAgendaPage::TAgendaPage(TData& data, AgendaPageHooks hooks, QWidget* parent)
    : QWidget(parent), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("AgendaPage"));
    chooseColor = [](const QColor& current, QWidget* owner) { return QColorDialog::getColor(current, owner); };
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

    buildMenus();

    connect(PlannerCalendarGroup, &QCalendarWidget::selectionChanged, this, &TAgendaPage::calendarSelectionChanged);
    connect(Planner, &TAgendaPlanner::itemSelected, this, &TAgendaPage::itemSelected);
    connect(Planner, &TAgendaPlanner::itemMoved, this, &TAgendaPage::itemMoved);
    connect(Planner, &TAgendaPlanner::itemResized, this, &TAgendaPage::itemResized);
    connect(Planner, &TAgendaPlanner::itemTextEdited, this, &TAgendaPage::itemTextEdited);
    connect(Planner, &TAgendaPlanner::itemMenuRequested, this, &TAgendaPage::itemMenuRequested);
    connect(Planner, &TAgendaPlanner::slotsMenuRequested, this, &TAgendaPage::slotsMenuRequested);
    connect(Planner, &TAgendaPlanner::itemActivated, this, [this] { openItem(false); });
    connect(Planner, &TAgendaPlanner::slotsActivated, this, [this] { sbnewitemClick(); });
    connect(Planner, &TAgendaPlanner::deleteRequested, this, [this] { sbdelitemClick(); });
    connect(Planner, &TAgendaPlanner::previousRequested, this, &TAgendaPage::plannerPrevClick);
    connect(Planner, &TAgendaPlanner::nextRequested, this, &TAgendaPage::plannerNextClick);
}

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
    PopupItemColor->addSeparator();
    QMenu* participants = PopupItemColor->addMenu(GetCaption(kCapAddParticipant));
    participants->setObjectName(QStringLiteral("addparticipant"));
    addmember = entry(participants, "addmember", 1408, [this] { addParticipant(kPartMember); });
    addstaffmember = entry(participants, "addstaffmember", 372, [this] { addParticipant(kPartStaff); });
    addcompany = entry(participants, "addcompany", 860, [this] { addParticipant(kPartCompany); });
    addprospect = entry(participants, "addprospect", 1868, [this] { addParticipant(kPartProspect); });
    adddailyvisitor = entry(participants, "adddailyvisitor", 443, [] { ShowInfoMessage(kMsgNotAvailable); });
    QMenu* products = PopupItemColor->addMenu(GetCaption(145));
    products->setObjectName(QStringLiteral("addproductMenu"));
    addproduct = products->menuAction();
    addproduct->setObjectName(QStringLiteral("addproduct"));
    addprod = entry(products, "addprod", 143, [this] { addProductLine(false); });
    addserv = entry(products, "addserv", 540, [this] { addProductLine(true); });
    PopupItemColor->addSeparator();
    deleteitem = entry(PopupItemColor, "deleteitem", 34, [this] { sbdelitemClick(); });

    popupItemDelete = new QMenu(this);
    popupItemDelete->setObjectName(QStringLiteral("popupItemDelete"));
    delFromPart = entry(popupItemDelete, "delFromPart", 5762, [this] { leaveSelected(); });
    // A coached slot is not left from here.
    connect(popupItemDelete, &QMenu::aboutToShow, this, [this] {
        const int i = Planner->selectedItem();
        delFromPart->setVisible(i < 0 || Planner->items()[i].image != kImageReservations);
    });
}

// --- Loading and navigation -----------------------------------------------------------------

void TAgendaPage::setLoggedInUser(int number) {
    AgendaUser = number;
    agendaViewMode = AgendaViewMode::Day;
    ShowAppointments = true;
    moveCalendar(QDate::currentDate());
    load_.reset();
    selIndex_ = -1;
    selLoaded_.reset();
    Planner->clearItems();
    Planner->hide();
    lbPlannerTitle->clear();
    lbPlannerTitle->hide();
    if (shown_) {
        shown_ = false;
        emit agendaShownChanged(false);
    }
}

QDate TAgendaPage::calendarDate() const { return PlannerCalendarGroup->selectedDate(); }

bool TAgendaPage::loaded() const { return load_.has_value() && agendaViewMode != AgendaViewMode::Month; }

QDate TAgendaPage::itemDate(int position) const { return AgendaItemDate(agendaViewMode, AgendaViewStart, position); }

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

void TAgendaPage::reload() { RefreshAgenda(calendarDate()); }

void TAgendaPage::moveCalendar(const QDate& date) {
    calendarUpdating_ = true;
    PlannerCalendarGroup->setSelectedDate(date);
    calendarUpdating_ = false;
}

void TAgendaPage::GoToAgendaDate(const QDate& date) {
    moveCalendar(date);
    reload();
}

void TAgendaPage::calendarSelectionChanged() {
    if (calendarUpdating_ || AgendaUser == 0) return;
    RefreshAgenda(calendarDate());
}

void TAgendaPage::sb1dayClick() {
    if (AgendaUser == 0) return;
    agendaViewMode = AgendaViewMode::Day;
    reload();
}

void TAgendaPage::sb5daysClick() {
    agendaViewMode = AgendaViewMode::FiveDays;
    if (AgendaUser == 0) return;
    reload();
}

void TAgendaPage::sb7daysClick() {
    if (AgendaUser == 0) return;
    agendaViewMode = AgendaViewMode::SevenDays;
    reload();
}

void TAgendaPage::sb1monthClick() {
    if (AgendaUser == 0) return;
    agendaViewMode = AgendaViewMode::Month;
    reload();
}

void TAgendaPage::btTodayClick() {
    if (AgendaUser == 0) return;
    GoToAgendaDate(QDate::currentDate());
}

void TAgendaPage::plannerPrevClick() { GoToAgendaDate(AgendaPreviousDate(agendaViewMode, calendarDate())); }

void TAgendaPage::plannerNextClick() { GoToAgendaDate(AgendaNextDate(agendaViewMode, calendarDate())); }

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
    const PlannerItem& p = Planner->items()[index];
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

PlannerItem TAgendaPage::plannerItemOf(const AgendaItem& item, int position) const {
    PlannerItem p;
    p.source = PlannerItemSource::Own;
    p.rowId = item.id;
    p.position = position;
    p.start = item.start;
    p.end = item.end;
    p.captionType = PlannerCaption::Time;
    p.captionText = item.caption;
    p.color = p.gradientTo = item.color;
    p.fontColor = item.fontColor;
    p.captionFontColor = item.captionFontColor;
    p.trackColor = item.trackColor;
    p.body = item.description;
    p.key = item.key;
    p.popup = PlannerPopup::ItemColor;
    return p;
}

int TAgendaPage::ownSelected() const {
    const int i = Planner->selectedItem();
    if (i < 0 || !loaded()) return -1;
    const PlannerItem& it = Planner->items()[i];
    return it.source == PlannerItemSource::Own && !it.readOnly ? i : -1;
}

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
    if (!r.conflicts.empty() && plan.text.contains(QLatin1String("%1")))
        plan.text = plan.text.arg(r.conflicts.front().column, r.conflicts.front().stored.toString());
    ShowMessagePlan(plan);
}

bool TAgendaPage::saveChange(AgendaChange change, const AgendaItem& now) {
    if (!selLoaded_) return false;
    AgendaSave save;
    save.layer = layer();
    save.user = AgendaUser;
    save.change = change;
    save.item = now;
    save.loaded = *selLoaded_;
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

void TAgendaPage::itemMenuRequested(int index, const QPoint& globalPos) {
    const PlannerItem& it = Planner->items()[index];
    if (it.popup == PlannerPopup::ItemColor) PopupItemColor->popup(globalPos);
    else if (it.popup == PlannerPopup::ItemDelete) popupItemDelete->popup(globalPos);
}

void TAgendaPage::slotsMenuRequested(const PlannerSelection& range, const QPoint&) { newItemAtOnce(range); }

void TAgendaPage::newItemAtOnce(const PlannerSelection& range) {
    if (!loaded() || AgendaUser == 0) return;
    const PlannerGeometry g = Planner->geometry();
    AgendaSave save;
    save.layer = layer();
    save.user = AgendaUser;
    save.change = AgendaChange::New;
    save.item.date = itemDate(range.column);
    save.item.start = g.timeOfSlot(range.firstSlot);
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
    Planner->selectItem(Planner->addItem(plannerItemOf(made, range.column)));
}

void TAgendaPage::sbnewitemClick() {
    if (!loaded() || AgendaUser == 0) return;
    const PlannerSelection range = Planner->selection();
    const PlannerGeometry g = Planner->geometry();
    AgendaEditorRequest request;
    request.layer = layer();
    request.owner = AgendaUser;
    request.item.date = itemDate(range.column);
    request.item.start = g.timeOfSlot(range.firstSlot);
    request.item.end = g.timeOfSlot(range.lastSlot + 1);
    request.isNew = true;
    request.allowPeriodic = true;
    // The planner shows the new item while the editor is open; it stays only when saved.
    const int index = Planner->addItem(plannerItemOf(request.item, range.column));
    AgendaEditorResult result;
    if (hooks_.openEditor) result = hooks_.openEditor(this, request);
    if (!result.saved) {
        Planner->removeItem(index);
        return;
    }
    const std::optional<int> column = Planner->view().columnOf(result.item.date);
    if (result.groupId > 0 || !column) {
        reload();
        return;
    }
    AgendaItem saved = result.item;
    saved.id = result.id;
    saved.key = result.key;
    PlannerItem shown = plannerItemOf(saved, *column);
    shown.image = result.image;
    Planner->updateItem(index, shown);
}

void TAgendaPage::openItem(bool shiftMode) {
    const int i = ownSelected();
    if (i < 0) return;
    AgendaEditorRequest request;
    request.layer = layer();
    request.owner = AgendaUser;
    request.item = agendaItemOf(i);
    request.item.id = Planner->items()[i].rowId;
    request.shiftMode = shiftMode;
    AgendaEditorResult result;
    if (hooks_.openEditor) result = hooks_.openEditor(this, request);
    // Reloaded also after a move the editor refused (the row gone or changed by another desk).
    if (result.saved || result.needsRefresh) reload();
}

void TAgendaPage::changeColor(int which) {
    const int i = ownSelected();
    if (i < 0 || i != selIndex_ || !selLoaded_) return;
    AgendaItem now = *selLoaded_;
    int* field = which == ItemColor ? &now.color : which == FontColor ? &now.fontColor
                                     : which == TrackColor ? &now.trackColor : &now.captionFontColor;
    const QColor chosen = chooseColor(colorFromWindows(*field), this);
    if (!chosen.isValid()) return;
    *field = colorToWindows(chosen);
    if (!saveChange(AgendaChange::Edit, now)) return;
    PlannerItem shown = Planner->items()[i];
    shown.color = shown.gradientTo = now.color;
    shown.fontColor = now.fontColor;
    shown.trackColor = now.trackColor;
    shown.captionFontColor = now.captionFontColor;
    Planner->updateItem(i, shown);
}

void TAgendaPage::sbdelitemClick() { deleteSelected(); }

void TAgendaPage::deleteSelected() {
    // Read-only items (a colleague's, a coached slot) are not deleted here.
    const int i = ownSelected();
    if (i < 0) return;
    const PlannerItem item = Planner->items()[i];
    std::optional<AgendaRow> row;
    if (!guarded([&] { row = FindAgendaItem(data_, layer(), AgendaUser, itemDate(item.position), item.start, item.key); },
                 kMsgReadFailed, lcAgenda()))
        return;
    if (!row) return;
    AgendaDeleteScope scope = AgendaDeleteScope::Row;
    if (row->groupId > 0 && ConfirmMessage(kMsgDeleteAgendaSeries) == mrYes) scope = AgendaDeleteScope::Series;
    AgendaDeleteResult result;
    if (!guarded([&] { result = DeleteAgendaItem(data_, layer(), AgendaUser, item.key, scope); }, kMsgSaveFailed, lcAgenda()))
        return;
    if (result.status == AgendaDeleteStatus::UnitsSold) {
        ShowErrorMessage(kMsgAgendaUnitsSold);
        return;
    }
    if (result.status != AgendaDeleteStatus::Deleted) return;
    if (scope == AgendaDeleteScope::Series) {
        reload();
        return;
    }
    Planner->removeItem(i);
    selIndex_ = -1;
    selLoaded_.reset();
}

void TAgendaPage::leaveSelected() {
    const int i = Planner->selectedItem();
    if (i < 0) return;
    const PlannerItem item = Planner->items()[i];
    if (item.source != PlannerItemSource::OtherOwner || item.participationId <= 0) return;
    bool left = false;
    if (!guarded([&] { left = LeaveAgendaItem(data_, item.participationId, AgendaUser); }, kMsgSaveFailed, lcAgenda())) return;
    if (!left) return;
    Planner->removeItem(i);
    selIndex_ = -1;
    selLoaded_.reset();
}

void TAgendaPage::addParticipant(int partType) {
    const int i = ownSelected();
    if (i < 0 || !ShowAppointments || !hooks_.addParticipant) return;
    AgendaBookingTarget target{layer(), AgendaUser, Planner->items()[i].rowId, agendaItemOf(i)};
    if (target.agendaId <= 0) return;
    // The item shows its participants' image (and a lengthened end) from the reload on.
    if (hooks_.addParticipant(this, target, partType)) reload();
}

void TAgendaPage::addProductLine(bool serviceOnly) {
    const int i = ownSelected();
    if (i < 0 || !ShowAppointments || !hooks_.addProduct) return;
    AgendaBookingTarget target{layer(), AgendaUser, Planner->items()[i].rowId, agendaItemOf(i)};
    if (target.agendaId <= 0) return;
    if (hooks_.addProduct(this, target, serviceOnly)) reload();
}

}  // namespace vd
