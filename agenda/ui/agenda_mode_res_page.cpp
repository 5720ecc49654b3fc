/*
 * Shows reservations on a planner in one of two views: one day of a booking group with its
 * resources as columns, or a read-only schedule of group activities over one or more days. The
 * checkbox picks the view, and a change of date, group, days or scale ends in
 * RefreshAgendaResPlanner, which empties the planner and lets buildPerGroup or buildActivities
 * fill it from the database. The builder keeps what it read in perGroup_ or activities_ and
 * empties the other; the planner's signals carry only indexes and positions, which the handlers
 * translate back through these two. Moves, resizes and text edits run through saveItem and end in
 * a rebuild, so the planner shows what is stored. Database work runs inside guarded, and its false
 * result means the step failed and must not be continued.
 */
#include "agenda/ui/agenda_mode_res_page.h"

#include "agenda/agenda_log.h"
#include "agenda/ui/agenda_planner.h"
#include "core/settings/workstation_settings.h"
#include "core/texts/captions.h"
#include "core/ui/error_boundary.h"
#include "core/ui/message_boxes.h"

#include <QAction>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QResizeEvent>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <array>

namespace vd {

namespace {

constexpr int kCapGroupActivities = 1980;
constexpr int kCapToday = 239;
constexpr int kCapBookGroup = 566;
constexpr int kCapOpen = 1944;
constexpr int kCapDelete = 34;
constexpr int kCapNew = 27;
// Minutes per planner row, read at scaleIndex_ - 1, so scale 3 gives 15 minutes. Each value
// divides 60, which keeps the slots per hour in buildActivities a whole number.
constexpr std::array<int, 6> kScaleMinutes{5, 10, 15, 20, 30, 60};  // AgendaResScale 1 ... 6

QToolButton* button(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(text);
    b->setFocusPolicy(Qt::StrongFocus);
    return b;
}

// Used for the full build and for the single item redrawn after an edit, so both look the same.
// rowId carries the agenda id, by which perGroupItem finds the stored item again.
PlannerItem plannerItemOf(const AgendaResViewItem& it) {
    PlannerItem p;
    p.rowId = it.agendaId;
    p.position = it.position;
    p.start = it.start;
    p.end = it.end;
    p.captionType = PlannerCaption::Text;
    p.captionText = it.captionText;
    p.color = it.fill;
    p.gradientTo = it.fill;
    p.fontColor = it.fontColor;
    p.captionFontColor = it.captionFontColor;
    // A track that is not to be seen takes the fill colour and so merges with the item.
    p.trackColor = it.trackVisible ? it.trackColor : it.fill;
    p.body = it.textLines.join(QLatin1Char('\n'));
    p.key = it.dbKey;
    p.image = it.image;
    p.readOnly = it.readOnly;
    p.popup = PlannerPopup::None;  // the page's own menu
    return p;
}

}  // namespace

// Builds the controls and connections but reads no groups and fills no planner; that waits for
// reservations1Click or another rebuild. hooks_ has to be set before the body runs, because
// today() already asks it for the date.
TAgendaModeResPage::TAgendaModeResPage(TData& data, AgendaModeResHooks hooks, QWidget* parent)
    : QWidget(parent), data_(data), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("tsAgendaModeResContent"));
    plannerDate_ = today();
    // A setting outside the range is pulled to the nearest end (0 becomes 1, 9 becomes 6), because
    // the value later indexes kScaleMinutes.
    scaleIndex_ = std::clamp(ws().AgendaResScale, 1, 6);

    toolbar_ = new QWidget(this);
    toolbar_->setObjectName(QStringLiteral("AgendaModeResControls"));
    auto* bar = new QHBoxLayout(toolbar_);
    bar->setContentsMargins(0, 0, 0, 0);
    cbGroupActivities = new QCheckBox(toolbar_);
    cbGroupActivities->setObjectName(QStringLiteral("cbGroupActivities"));
    lbgroupActivities = new QLabel(GetCaption(kCapGroupActivities), toolbar_);
    lbgroupActivities->setObjectName(QStringLiteral("lbgroupActivities"));
    lbgroupActivities->setBuddy(cbGroupActivities);
    sbNewResItem = button(toolbar_, "sbNewResItem", GetCaption(kCapNew));
    btToday1 = button(toolbar_, "btToday1", GetCaption(kCapToday));
    sb1dayRes = button(toolbar_, "sb1dayRes", QStringLiteral("1"));
    sb5daysres = button(toolbar_, "sb5daysres", QStringLiteral("5"));
    sb7daysres = button(toolbar_, "sb7daysres", QStringLiteral("7"));
    // The signs look swapped but fit the effect: sbPlus raises the scale index, which makes a row
    // stand for more minutes and so shows less detail, hence the minus sign. sbMinus does the
    // reverse.
    sbPlus = button(toolbar_, "sbPlus", QStringLiteral("-"));
    sbMinus = button(toolbar_, "sbMinus", QStringLiteral("+"));
    lbBookGroup = new QLabel(GetCaption(kCapBookGroup), toolbar_);
    lbBookGroup->setObjectName(QStringLiteral("lbBookGroup"));
    DBLCGroup = new QComboBox(toolbar_);
    DBLCGroup->setObjectName(QStringLiteral("DBLCGroup"));
    DBLCGroup->setMinimumContentsLength(16);
    lbBookGroup->setBuddy(DBLCGroup);
    btALL = button(toolbar_, "btALL", QStringLiteral("All"));
    for (QWidget* w : std::initializer_list<QWidget*>{cbGroupActivities, lbgroupActivities, sbNewResItem, btToday1, sb1dayRes, sb5daysres,
                                                      sb7daysres, sbPlus, sbMinus, lbBookGroup, DBLCGroup, btALL})
        bar->addWidget(w);
    bar->addStretch(1);

    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(toolbar_);
    auto* row = new QHBoxLayout;
    PlannerCalendarGroupRes = new QCalendarWidget(this);
    PlannerCalendarGroupRes->setObjectName(QStringLiteral("PlannerCalendarGroupRes"));
    PlannerCalendarGroupRes->setFirstDayOfWeek(Qt::Monday);
    PlannerCalendarGroupRes->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    PlannerCalendarGroupRes->setMaximumWidth(280);
    // Done before selectionChanged is connected below, so setting the first date starts no
    // rebuild.
    PlannerCalendarGroupRes->setSelectedDate(plannerDate_);
    auto* side = new QVBoxLayout;
    side->addWidget(PlannerCalendarGroupRes);
    side->addStretch(1);
    row->addLayout(side);
    auto* right = new QVBoxLayout;
    lbPlannerTitle = new QLabel(this);
    lbPlannerTitle->setObjectName(QStringLiteral("lbPlannerTitle"));
    QFont bold = lbPlannerTitle->font();
    bold.setBold(true);
    lbPlannerTitle->setFont(bold);
    right->addWidget(lbPlannerTitle);
    PlannerAgendaRes = new TAgendaPlanner(this);
    PlannerAgendaRes->setObjectName(QStringLiteral("PlannerAgendaRes"));
    PlannerAgendaRes->setMinimumHeight(360);
    // A double click opens the item; its text is edited in place with F2.
    PlannerAgendaRes->doubleClickEdits = false;
    // Stays hidden until a builder has something to show; both builders call show() as their last
    // step.
    PlannerAgendaRes->hide();
    PlannerAgendaRes->installEventFilter(this);
    right->addWidget(PlannerAgendaRes, 1);
    row->addLayout(right, 1);
    outer->addLayout(row, 1);

    PopupAgendaRes = new QMenu(this);
    PopupAgendaRes->setObjectName(QStringLiteral("PopupAgendaRes"));
    openres1 = PopupAgendaRes->addAction(GetCaption(kCapOpen));
    openres1->setObjectName(QStringLiteral("openres1"));
    delcancelall1 = PopupAgendaRes->addAction(GetCaption(kCapDelete));
    delcancelall1->setObjectName(QStringLiteral("delcancelall1"));

    setTabOrder(cbGroupActivities, sbNewResItem);
    setTabOrder(sbNewResItem, btToday1);
    setTabOrder(btToday1, sb1dayRes);
    setTabOrder(sb1dayRes, sb5daysres);
    setTabOrder(sb5daysres, sb7daysres);
    setTabOrder(sb7daysres, sbPlus);
    setTabOrder(sbPlus, sbMinus);
    setTabOrder(sbMinus, DBLCGroup);
    setTabOrder(DBLCGroup, btALL);
    setTabOrder(btALL, PlannerCalendarGroupRes);
    setTabOrder(PlannerCalendarGroupRes, PlannerAgendaRes);

    connect(cbGroupActivities, &QCheckBox::clicked, this, [this] { cbGroupActivitiesClick(); });
    // activated comes only from a choice by the user, so fillGroupList and btALLClick can change
    // the index in code without ending up in DBLCGroupCloseUp.
    connect(DBLCGroup, QOverload<int>::of(&QComboBox::activated), this, [this](int) { DBLCGroupCloseUp(); });
    connect(btToday1, &QToolButton::clicked, this, [this] { btToday1Click(); });
    connect(sb1dayRes, &QToolButton::clicked, this, [this] { sb1dayResClick(); });
    connect(sb5daysres, &QToolButton::clicked, this, [this] { sb5daysresClick(); });
    connect(sb7daysres, &QToolButton::clicked, this, [this] { sb7daysresClick(); });
    connect(sbPlus, &QToolButton::clicked, this, [this] { sbPlusClick(); });
    connect(sbMinus, &QToolButton::clicked, this, [this] { sbMinusClick(); });
    connect(btALL, &QToolButton::clicked, this, [this] { btALLClick(); });
    connect(sbNewResItem, &QToolButton::clicked, this, [this] { sbNewResItemClick(); });
    connect(openres1, &QAction::triggered, this, [this] { openres1Click(); });
    connect(delcancelall1, &QAction::triggered, this, [this] { delcancelall1Click(); });
    // Reacts to a date picked in the calendar. SetAgendaResCalendarDate raises the same signal,
    // and busy_ keeps that case out because it does its own refresh.
    connect(PlannerCalendarGroupRes, &QCalendarWidget::selectionChanged, this, [this] {
        if (busy_) return;
        plannerDate_ = PlannerCalendarGroupRes->selectedDate();
        RefreshAgendaResPlanner();
    });
    connect(PlannerAgendaRes, &TAgendaPlanner::itemSelected, this, &TAgendaModeResPage::itemSelected);
    connect(PlannerAgendaRes, &TAgendaPlanner::itemDoubleClicked, this, &TAgendaModeResPage::openItem);
    connect(PlannerAgendaRes, &TAgendaPlanner::itemActivated, this, &TAgendaModeResPage::openItem);
    connect(PlannerAgendaRes, &TAgendaPlanner::itemMoved, this, &TAgendaModeResPage::itemMoved);
    connect(PlannerAgendaRes, &TAgendaPlanner::itemResized, this, &TAgendaModeResPage::itemResized);
    connect(PlannerAgendaRes, &TAgendaPlanner::itemTextEdited, this, &TAgendaModeResPage::itemTextEdited);
    connect(PlannerAgendaRes, &TAgendaPlanner::itemMenuRequested, this, &TAgendaModeResPage::itemMenu);
    connect(PlannerAgendaRes, &TAgendaPlanner::slotsMenuRequested, this,
            [this](const PlannerSelection& range, const QPoint&) { slotsMenu(range); });
    // The range in the signal is not used; sbNewResItemClick reads the planner's current selection
    // instead.
    connect(PlannerAgendaRes, &TAgendaPlanner::slotsActivated, this, [this](const PlannerSelection&) { sbNewResItemClick(); });
    connect(PlannerAgendaRes, &TAgendaPlanner::deleteRequested, this, [this](int index) {
        // delcancelall1Click works on the selected item, so the item named by the signal must be
        // selected first.
        PlannerAgendaRes->selectItem(index);
        delcancelall1Click();
    });
    connect(PlannerAgendaRes, &TAgendaPlanner::previousRequested, this, [this] { PlannerAgendaResPlannerPrev(); });
    connect(PlannerAgendaRes, &TAgendaPlanner::nextRequested, this, [this] { PlannerAgendaResPlannerNext(); });
}

// Without a hook the date and time come from the system clock, and user() gives 0.
QDate TAgendaModeResPage::today() const { return hooks_.today ? hooks_.today() : QDate::currentDate(); }
QDateTime TAgendaModeResPage::now() const { return hooks_.now ? hooks_.now() : QDateTime::currentDateTime(); }
int TAgendaModeResPage::user() const { return hooks_.user ? hooks_.user() : 0; }
bool TAgendaModeResPage::groupActivities() const { return cbGroupActivities->isChecked(); }

// Gives 0 when no single group applies: in the activities view while allGroups_ is set, whatever
// the box shows, and in both views when the box has no selection, for example after a failed read
// of the list.
int TAgendaModeResPage::chosenGroup() const {
    if (groupActivities() && allGroups_) return 0;
    return DBLCGroup->currentIndex() >= 0 ? DBLCGroup->currentData().toInt() : 0;
}

// The list depends on the checkbox, so it is read again on each change of view. The box is emptied
// first: after a failed read it stays empty and chosenGroup gives 0.
void TAgendaModeResPage::fillGroupList() {
    DBLCGroup->clear();
    std::vector<ActivityGroupEntry> groups;
    if (!guarded([&] { groups = AgendaModeGroupList(data_, groupActivities()); }, kMsgReadFailed, lcAgenda())) return;
    for (const ActivityGroupEntry& g : groups) DBLCGroup->addItem(g.name, g.id);
    // The per-group view starts on the first group, the group-activities view on none.
    DBLCGroup->setCurrentIndex(groupActivities() || groups.empty() ? -1 : 0);
}

// Brings the buttons, the group list and the planner in line with the checkbox, which the
// constructor leaves undone.
void TAgendaModeResPage::reservations1Click() {
    cbGroupActivitiesClick();
    RefreshAgendaResPlanner();
}

void TAgendaModeResPage::cbGroupActivitiesClick() {
    const bool activities = groupActivities();
    // Days, scale and All act only on the activities view, and a new reservation can be made only
    // in the per-group view, so each view shows just its own buttons.
    for (QWidget* w : std::initializer_list<QWidget*>{sb1dayRes, sb5daysres, sb7daysres, sbPlus, sbMinus, btALL}) w->setVisible(activities);
    sbNewResItem->setVisible(!activities);
    // The activities view starts on all groups, and leaving it clears the flag. It has to be set
    // before the refresh below, because chosenGroup reads it.
    allGroups_ = activities;
    fillGroupList();
    RefreshAgendaResPlanner();
}

void TAgendaModeResPage::DBLCGroupCloseUp() {
    // Picking a group ends the All state; with the flag still set, chosenGroup would go on giving
    // 0 in the activities view.
    allGroups_ = false;
    RefreshAgendaResPlanner();
}

void TAgendaModeResPage::btToday1Click() {
    if (busy_) return;
    SetAgendaResCalendarDate(today());
}

// Moves the calendar and the planner to a date. It refreshes even when that date is already
// selected, so the Today key also rereads the current day.
void TAgendaModeResPage::SetAgendaResCalendarDate(const QDate& date) {
    // setSelectedDate raises selectionChanged; with busy_ set its handler returns, and the planner
    // is built once instead of twice.
    busy_ = true;
    PlannerCalendarGroupRes->setCurrentPage(date.year(), date.month());
    PlannerCalendarGroupRes->setSelectedDate(date);
    // Must be cleared before the refresh below, which returns at once while busy_ is set.
    busy_ = false;
    // Read back from the calendar rather than taken from the argument, so page and calendar agree
    // even if the calendar did not accept the date.
    plannerDate_ = PlannerCalendarGroupRes->selectedDate();
    RefreshAgendaResPlanner();
}

// Steps the calendar by a day or a week, with direction 1 or -1. Five-day mode also steps seven
// days: going forward from the 10th gives the 17th, while one-day mode gives the 11th.
void TAgendaModeResPage::navigate(int direction) {
    // The per-group view shows one day whatever days mode the group-activities view left, so
    // it always steps one day.
    const int step = groupActivities() && daysMode_ != AgendaDaysMode::OneDay ? 7 : 1;
    SetAgendaResCalendarDate(PlannerCalendarGroupRes->selectedDate().addDays(direction * step));
}
void TAgendaModeResPage::PlannerAgendaResPlannerNext() { navigate(1); }
void TAgendaModeResPage::PlannerAgendaResPlannerPrev() { navigate(-1); }

void TAgendaModeResPage::showDays(AgendaDaysMode mode) {
    daysMode_ = mode;
    RefreshAgendaResPlanner();
}
void TAgendaModeResPage::sb1dayResClick() { showDays(AgendaDaysMode::OneDay); }
void TAgendaModeResPage::sb5daysresClick() { showDays(AgendaDaysMode::FiveDays); }
void TAgendaModeResPage::sb7daysresClick() { showDays(AgendaDaysMode::SevenDays); }

// Moves one place through kScaleMinutes: from index 3 a step of 1 goes from 15 to 20 minutes, and
// at index 6 it stays at 60. Only the activities view uses it; the per-group view takes its row
// length from the view it reads.
void TAgendaModeResPage::changeScale(int step) {
    scaleIndex_ = std::clamp(scaleIndex_ + step, 1, 6);
    ws().AgendaResScale = scaleIndex_;  // written back when the program ends
    RefreshAgendaResPlanner();
}
void TAgendaModeResPage::sbPlusClick() { changeScale(1); }
void TAgendaModeResPage::sbMinusClick() { changeScale(-1); }

void TAgendaModeResPage::btALLClick() {
    // Set along with clearing the box: the flag makes chosenGroup give 0, and the empty box shows
    // the user that no group is picked.
    allGroups_ = true;
    DBLCGroup->setCurrentIndex(-1);
    RefreshAgendaResPlanner();
}

// Hiding and emptying come before the read, so a builder that returns early, on an error or a day
// without hours, leaves no items of the former date or group on screen.
void TAgendaModeResPage::RefreshAgendaResPlanner() {
    if (busy_) return;
    PlannerAgendaRes->hide();
    PlannerAgendaRes->clearItems();
    if (groupActivities()) buildActivities();
    else buildPerGroup();
}

// Gives coach columns a fixed width and divides what is left evenly among the day columns. The
// result is empty when there are only day columns or only coach columns, as there is then nothing
// to divide between two kinds. If the coach width were 50, a 760 wide planner with five columns of
// each kind would give each day (760 - 60 - 250) / 5 = 90.
std::vector<int> AgendaResColumnWidths(int plannerWidth, const std::vector<bool>& coachColumns) {
    const int days = int(std::count(coachColumns.begin(), coachColumns.end(), false));
    if (days == 0 || days == int(coachColumns.size())) return {};
    const int coaches = int(coachColumns.size()) - days;
    // On a narrow planner the subtraction can go below zero, so a day column keeps at least 1. The
    // division drops the remainder, which leaves a few pixels unused.
    const int day = std::max(1, (plannerWidth - 60 - kAgendaResCoachColumnWidth * coaches) / days);
    std::vector<int> out;
    for (bool coach : coachColumns) out.push_back(coach ? kAgendaResCoachColumnWidth : day);
    return out;
}

// Reads the columns from activities_, so that must already hold the new view when a builder calls
// this. Without coach columns it sets no widths.
void TAgendaModeResPage::setActivityColumnWidths(int plannerWidth) {
    if (!groupActivities() || !activities_.coachColumnsShown) return;
    std::vector<bool> coach;
    for (const AgendaDayColumn& c : activities_.columns) coach.push_back(c.coach);
    PlannerAgendaRes->setColumnWidths(AgendaResColumnWidths(plannerWidth, coach));
}

bool TAgendaModeResPage::eventFilter(QObject* watched, QEvent* event) {
    // The widths follow the planner's width; its own resize lays the items out afterwards.
    if (watched == PlannerAgendaRes && event->type() == QEvent::Resize)
        setActivityColumnWidths(static_cast<QResizeEvent*>(event)->size().width());
    // The event is not consumed, so the planner still handles its own resize after the widths are
    // set.
    return QWidget::eventFilter(watched, event);
}

// Reads into a local first, so a failed read leaves perGroup_ unchanged. The view is kept even
// when it is not to be shown, because newItem checks its shown flag.
void TAgendaModeResPage::buildPerGroup() {
    AgendaResView view;
    if (!guarded([&] { view = BuildAgendaResView(data_, {plannerDate_, chosenGroup()}); }, kMsgReadFailed, lcAgenda())) return;
    perGroup_ = view;
    activities_ = {};
    // A holiday, no group or no hours end the rebuild before the title: it stays as it was.
    if (!view.shown) return;
    lbPlannerTitle->setText(view.title);
    AgendaView v;
    v.mode = AgendaViewMode::SevenDays;  // two header rows: the resource over its places
    v.start = v.last = plannerDate_;
    // All columns carry the same day, since they differ by resource place. Their order must stay
    // that of view.columns.columns, because itemSelected, openItem and saveItem use a planner
    // position as an index into it.
    for (const AgendaResColumn& c : view.columns.columns) v.columns.push_back({plannerDate_, c.caption, c.groupCaption, kAgendaResOtherDay});
    AgendaTimeScale scale;
    scale.unitMinutes = view.rowMinutes;
    // Rows of 15 minutes give 4 slots an hour. rowMinutes has to be a nonzero divisor of 60 for
    // this to come out whole.
    scale.slotsPerHour = 60 / view.rowMinutes;
    scale.firstSlot = view.rows.first;
    scale.lastSlot = view.rows.last;
    PlannerAgendaRes->setView(v, scale);
    std::vector<PlannerItem> items;
    // The shades go in ahead of the reservations, so a planner index is not an index into
    // perGroup_.items; perGroupItem bridges the two. Being background and read-only, they count as
    // no item there.
    for (const AgendaResShade& s : view.shades) {
        PlannerItem p;
        p.source = PlannerItemSource::WorkHourBlock;
        p.position = s.position;
        p.start = s.start;
        p.end = s.end;
        p.captionType = PlannerCaption::None;
        p.color = p.gradientTo = p.fontColor = p.captionFontColor = p.trackColor = kAgendaResClosed;
        p.readOnly = true;
        p.background = true;
        p.popup = PlannerPopup::None;
        items.push_back(p);
    }
    for (const AgendaResViewItem& it : view.items) items.push_back(plannerItemOf(it));
    PlannerAgendaRes->setItems(std::move(items));
    PlannerAgendaRes->show();
}

// Builds the schedule from the date, days mode and group. Nothing in it can be changed in place:
// its items are read-only, and perGroupItem gives null in this view, so a move, resize or text
// signal would have no effect.
void TAgendaModeResPage::buildActivities() {
    GroupActivitiesRequest r;
    r.plannerDate = plannerDate_;
    r.mode = daysMode_;
    r.groupId = chosenGroup();
    r.usersInResAgenda = ws().UsersInResAgenda;
    r.today = today();
    r.user = user();
    r.now = now();
    GroupActivitiesView view;
    if (!guarded([&] { view = BuildGroupActivitiesView(data_, r); }, kMsgReadFailed, lcAgenda())) return;
    activities_ = view;
    perGroup_ = {};
    // earliest and latest are dereferenced further down, so a view without hours has to leave
    // here.
    if (!view.hasHours()) return;  // the title stays as it was
    lbPlannerTitle->setText(view.title);
    // scaleIndex_ counts from 1: index 4 gives 20 minutes a row and so 3 slots an hour.
    const int unit = kScaleMinutes[size_t(scaleIndex_ - 1)];
    AgendaView v;
    v.mode = AgendaViewMode::SevenDays;
    v.start = view.range.start;
    v.last = view.range.end;
    for (const AgendaDayColumn& c : view.columns) v.columns.push_back({c.day, c.caption, c.groupCaption, c.activeColor});
    const AgendaResRowRange rows = AgendaResDisplayedRows(*view.earliest, *view.latest, unit);
    AgendaTimeScale scale;
    scale.unitMinutes = unit;
    scale.slotsPerHour = 60 / unit;
    scale.firstSlot = rows.first;
    scale.lastSlot = rows.last;
    PlannerAgendaRes->setView(v, scale);
    // Called here as well as on a resize, because a new set of columns can arrive while the
    // planner keeps its size and no resize event follows.
    setActivityColumnWidths(PlannerAgendaRes->width());
    std::vector<PlannerItem> items;
    // Activities go in first and in the order of activities_.items, so a planner index below that
    // count is also the index into it. itemSelected and openItem depend on this; the coach runs
    // must stay behind them.
    for (const GroupActivityViewItem& it : view.items) {
        PlannerItem p;
        p.rowId = it.agendaId;
        p.position = it.position;
        p.start = it.start;
        p.end = it.end;
        p.captionType = PlannerCaption::Text;
        p.captionText = it.captionText;
        p.color = p.gradientTo = it.fill;
        p.captionFontColor = it.captionColor;
        p.trackColor = it.trackVisible ? it.trackColor : it.fill;
        p.body = it.textLines.join(QLatin1Char('\n'));
        p.readOnly = true;
        p.popup = PlannerPopup::None;
        items.push_back(p);
    }
    for (const CoachFreeItem& c : view.coachItems) {
        PlannerItem p;
        // A coach run carries its name as body text and no row id. It is not marked as background,
        // so it can still get the menu; openItem turns it away by its index.
        p.source = PlannerItemSource::WorkHourBlock;
        p.position = c.position;
        p.start = c.start;
        p.end = c.end;
        p.captionType = PlannerCaption::None;
        p.body = c.name;
        p.color = p.gradientTo = p.trackColor = c.color;
        p.readOnly = true;
        p.popup = PlannerPopup::None;
        items.push_back(p);
    }
    PlannerAgendaRes->setItems(std::move(items));
    PlannerAgendaRes->show();
}

// Finds the stored reservation behind a planner index by agenda id: with two shades in front,
// planner index 3 is the second reservation. Gives null in the activities view, for a shade, for
// an index out of range and when no id matches. The pointer leads into perGroup_.items and does
// not outlive a rebuild, so callers copy the item before anything that may refresh.
const AgendaResViewItem* TAgendaModeResPage::perGroupItem(int index) const {
    const std::vector<PlannerItem>& items = PlannerAgendaRes->items();
    if (groupActivities() || index < 0 || index >= int(items.size()) || items[size_t(index)].background) return nullptr;
    for (const AgendaResViewItem& it : perGroup_.items)
        if (it.agendaId == items[size_t(index)].rowId) return &it;
    return nullptr;
}

// Remembers resource, day and start of the selection. The per-group view takes the resource from
// the column, not from the item; in the activities view it comes from the item, and a coach run
// leaves the former resource in place.
void TAgendaModeResPage::itemSelected(int index, int position, const QTime& start) {
    selStart_ = start;
    selDate_ = plannerDate_;
    if (groupActivities()) {
        if (index >= 0 && index < int(activities_.items.size())) {
            selResId_ = activities_.items[size_t(index)].dbTag;
            // Coach columns take up positions too, so the day cannot be had by simply adding the
            // position to the first day.
            selDate_ = AgendaResDayOfPosition(activities_.range, position, activities_.coachColumnsShown);
        }
    } else if (position >= 0 && position < int(perGroup_.columns.columns.size())) {
        selResId_ = perGroup_.columns.columns[size_t(position)].resId;
    }
}

void TAgendaModeResPage::sbNewResItemClick() {
    // The button is hidden in the activities view, but slotsActivated leads here as well, so the
    // check is still needed.
    if (groupActivities()) return;
    newItem(PlannerAgendaRes->selection());
}

// A right click on slots opens no menu but makes a reservation for the range at once.
void TAgendaModeResPage::slotsMenu(const PlannerSelection& range) {
    // A right click in the group-activities view makes nothing.
    if (!groupActivities()) newItem(range);
}

// Makes a reservation in the column and slots of the range, and only while the per-group view has
// a day on show, since column and slots are read against perGroup_.
void TAgendaModeResPage::newItem(const PlannerSelection& range) {
    if (!perGroup_.shown) return;
    std::optional<AgendaSaveOutcome> o;
    if (!guarded([&] { o = CreateAgendaResItem(data_, perGroup_, range.column, range.firstSlot, range.lastSlot, user(), now()); },
                 kMsgSaveFailed, lcAgenda()))
        return;
    // No outcome means there is nothing to report or redraw. With an outcome the planner is
    // rebuilt, also after a refused save, whose message is shown first.
    if (!o) return;
    if (!o->saved()) ShowInfoMessage(o->message);
    RefreshAgendaResPlanner();
}

void TAgendaModeResPage::openres1Click() { openItem(PlannerAgendaRes->selectedItem()); }

// Opens the item through the hook and then redraws just that item where possible. A full rebuild
// follows when the hook asks for one, the item is no longer at its index or the later read or save
// fails.
void TAgendaModeResPage::openItem(int index) {
    if (!hooks_.openItem || index < 0 || index >= int(PlannerAgendaRes->items().size())) return;
    // Filled by the branches below. openEditor holds it by reference, so the hook gets the values
    // set by the time it is called.
    AgendaItemOpenRequest request;
    // Whatever the editor does, and also when it ends by an error (shown as any failed action,
    // never let out of the slot), the item is refreshed afterwards.
    const auto openEditor = [&] {
        bool rebuild = false;
        if (!guarded([&] { rebuild = hooks_.openItem(request); }, kMsgActionFailed, lcAgenda())) return false;
        return rebuild;
    };
    // The item still at its index (nothing rebuilt the planner meanwhile).
    const auto itemStill = [&](int agendaId) {
        return index < int(PlannerAgendaRes->items().size()) && PlannerAgendaRes->items()[size_t(index)].rowId == agendaId;
    };
    if (groupActivities()) {
        if (index >= int(activities_.items.size())) return;  // a coach column's run
        // A copy, because a refresh while the editor is open replaces activities_ and would leave
        // a reference dangling.
        const GroupActivityViewItem it = activities_.items[size_t(index)];
        if (it.agendaId <= 0) return;
        request.view = AgendaResViewKind::GroupActivities;
        request.agendaId = it.agendaId;
        request.atomId = it.atomId;
        request.date = it.day;
        request.resId = it.dbTag;
        request.resName = it.activityName;
        const bool rebuild = openEditor();
        GroupActivityText t;
        // The order matters: the text is read only when no rebuild is due and the item is still in
        // place, since otherwise the refresh reads everything anyway.
        if (rebuild || !itemStill(it.agendaId) ||
            !guarded([&] { t = ReadGroupActivityItemText(data_, it.dbTag, it.agendaId, it.atomId); }, kMsgReadFailed, lcAgenda())) {
            RefreshAgendaResPlanner();
            return;
        }
        PlannerItem p = PlannerAgendaRes->items()[size_t(index)];
        p.body = t.lines.join(QLatin1Char('\n'));
        p.color = p.gradientTo = t.fill;
        p.trackColor = t.trackVisible ? t.trackColor : t.fill;
        PlannerAgendaRes->updateItem(index, p);
        return;
    }
    const AgendaResViewItem* found = perGroupItem(index);
    if (!found) return;
    // Item, column and tick are copied before the editor runs, for a refresh meanwhile replaces
    // perGroup_ and everything in it.
    const AgendaResViewItem it = *found;
    const AgendaResColumn column = perGroup_.columns.columns[size_t(it.position)];
    const QTime tick = perGroup_.tick;
    request.view = AgendaResViewKind::PerGroup;
    request.agendaId = it.agendaId;
    request.date = plannerDate_;
    request.resId = column.resId;
    request.resName = column.groupCaption;
    const bool rebuild = openEditor();
    // The row takes the colour and caption the item now shows.
    std::optional<AgendaResViewItem> again;
    // Stands first in the condition so that the save runs even when the editor asked for a
    // rebuild; the rebuild then reads the saved row. Tested the other way round, the save would be
    // skipped.
    if (!guarded([&] { again = SaveAgendaResItemAfterEdit(data_, it.agendaId, it.position, column.capacity, tick, user(), now()); },
                 kMsgSaveFailed, lcAgenda()) ||
        rebuild || !again || !itemStill(it.agendaId)) {
        RefreshAgendaResPlanner();
        return;
    }
    // The stored item has to change along with the planner: saveItem takes colours, caption and
    // text from it, and a later move would otherwise write back the values from before the edit.
    for (AgendaResViewItem& stored : perGroup_.items)
        if (stored.agendaId == again->agendaId) stored = *again;
    PlannerAgendaRes->updateItem(index, plannerItemOf(*again));
}

// Common path of move, resize and text edit. Once the item is found, each way out rebuilds the
// planner, so a refused or failed change puts the item back as stored. A null text keeps the
// present lines.
void TAgendaModeResPage::saveItem(int index, AgendaSaveMode mode, int position, const QTime& start, const QTime& end,
                                  const QString* text) {
    const AgendaResViewItem* found = perGroupItem(index);
    if (!found) return;
    const AgendaResViewItem it = *found;
    // A read-only item snaps back.
    if (it.readOnly || position < 0 || position >= int(perGroup_.columns.columns.size())) {
        RefreshAgendaResPlanner();
        return;
    }
    const AgendaResColumn& column = perGroup_.columns.columns[size_t(position)];
    AgendaResItem item;
    item.id = it.agendaId;
    // Resource and capacity come from the target column, while selResId and selStart below tell
    // where the item was. Dragged from column 0 at 9:00 to column 2 at 10:00, it gets resId of
    // column 2 and start 10:00, with selResId of column 0 and selStart 9:00.
    item.resId = column.resId;
    item.capacity = column.capacity;
    item.date = plannerDate_;
    item.start = start;
    item.end = end;
    item.color = it.fill;
    item.fontColor = it.fontColor;
    item.trackColor = it.trackColor;
    item.captionFontColor = it.captionFontColor;
    item.caption = it.captionText;
    item.description = text ? *text : it.textLines.join(QLatin1Char('\n'));
    item.dbKey = it.dbKey;
    item.selResId = perGroup_.columns.columns[size_t(it.position)].resId;
    item.selStart = it.start;
    AgendaSaveOutcome o;
    if (!guarded([&] { o = SaveAgendaResItem(data_, item, mode, perGroup_.tick, user(), now()); }, kMsgSaveFailed, lcAgenda())) {
        RefreshAgendaResPlanner();
        return;
    }
    if (!o.saved()) ShowInfoMessage(o.message);
    RefreshAgendaResPlanner();
}

void TAgendaModeResPage::itemMoved(int index, int position, const QTime& start, const QTime& end) {
    saveItem(index, AgendaSaveMode::Move, position, start, end, nullptr);
}

void TAgendaModeResPage::itemResized(int index, const QTime& start, const QTime& end) {
    const AgendaResViewItem* it = perGroupItem(index);
    if (it) saveItem(index, AgendaSaveMode::Resize, it->position, start, end, nullptr);
}

// Position and times are those already stored, so only the text differs in what is saved.
void TAgendaModeResPage::itemTextEdited(int index, const QString& text) {
    const AgendaResViewItem* it = perGroupItem(index);
    if (it) saveItem(index, AgendaSaveMode::Plain, it->position, it->start, it->end, &text);
}

void TAgendaModeResPage::itemMenu(int index, const QPoint& at) {
    if (index < 0 || index >= int(PlannerAgendaRes->items().size()) || PlannerAgendaRes->items()[size_t(index)].background) return;
    // Open and Delete both act on the planner's selected item, and popup returns before one is
    // chosen, so the clicked item must be the selected one.
    PlannerAgendaRes->selectItem(index);
    // Delete only for a span that holds no booking and is not blocked; every schedule item is read-only.
    const AgendaResViewItem* it = perGroupItem(index);
    delcancelall1->setVisible(it && !it->readOnly);
    PopupAgendaRes->popup(at);
}

// Repeats the read-only check of itemMenu, because the planner's deleteRequested signal gets here
// without the menu. A failed delete leaves the planner as it is; a refused one shows its message
// and rebuilds.
void TAgendaModeResPage::delcancelall1Click() {
    const AgendaResViewItem* found = perGroupItem(PlannerAgendaRes->selectedItem());
    if (!found || found->readOnly) return;
    const AgendaResViewItem it = *found;
    AgendaDeleteOutcome o;
    const int resId = perGroup_.columns.columns[size_t(it.position)].resId;
    if (!guarded([&] { o = DeleteAgendaResItem(data_, it.agendaId, resId, plannerDate_, it.start); }, kMsgSaveFailed, lcAgenda())) return;
    if (!o.deleted()) ShowInfoMessage(o.message);
    RefreshAgendaResPlanner();
}

}  // namespace vd
