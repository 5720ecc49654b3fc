/*
 * Shows a department's users side by side, each with a planner of their own in a scrolling row.
 * ReloadDepartment rebuilds the row from scratch, while reloadPlanner and reloadDates put new
 * contents into the existing planners. A slot number ties together the frame, title, planner and
 * user arrays, of which the first DepartmentPlannerCount entries are in use. The page registers
 * itself as the agenda's planner host while it is open and tells the agenda which planner is
 * active; openDepartment begins that state and leave ends it.
 */
#include "agenda/ui/departments_page.h"

#include "agenda/agenda_log.h"
#include "agenda/ui/agenda_planner.h"
#include "core/texts/captions.h"
#include "core/texts/messages.h"
#include "core/ui/error_boundary.h"

#include <QCheckBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTimeEdit>
#include <QToolButton>
#include <QVBoxLayout>

namespace vd {

namespace {

constexpr int kCapHourSelection = 5802;  // "Only the hours"
constexpr int kCapRefresh = 410;
constexpr int kMsgUsersNotShown = 6060;  // %1 users of the department are not shown

// A planner's width: the side bar and its day columns.
int plannerWidth(AgendaViewMode mode) {
    // Five days give 40 + 600 = 640 pixels and seven days 40 + 735 = 775; other modes share one
    // fixed width.
    switch (mode) {
    case AgendaViewMode::FiveDays: return 40 + 5 * 120;
    case AgendaViewMode::SevenDays: return 40 + 7 * 105;
    default: return 260;
    }
}

}  // namespace

TDepartmentsPage::TDepartmentsPage(TData& data, TAgendaPage& agenda, QWidget* parent)
    : QWidget(parent), data_(data), agenda_(agenda) {
    setObjectName(QStringLiteral("tsDepartment"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);

    pnDep = new QWidget(this);
    pnDep->setObjectName(QStringLiteral("pnDep"));
    auto* top = new QHBoxLayout(pnDep);
    top->setContentsMargins(4, 2, 4, 2);
    cbSelHours = new QCheckBox(GetCaption(kCapHourSelection), pnDep);
    cbSelHours->setObjectName(QStringLiteral("cbSelHours"));
    dxTimeEditFrom = new QTimeEdit(QTime(8, 0), pnDep);
    dxTimeEditFrom->setObjectName(QStringLiteral("dxTimeEditFrom"));
    dxTimeEditFrom->setDisplayFormat(QStringLiteral("HH:mm"));
    dxTimeEditTo = new QTimeEdit(QTime(23, 0), pnDep);
    dxTimeEditTo->setObjectName(QStringLiteral("dxTimeEditTo"));
    dxTimeEditTo->setDisplayFormat(QStringLiteral("HH:mm"));
    btRefr = new QPushButton(GetCaption(kCapRefresh), pnDep);
    btRefr->setObjectName(QStringLiteral("btRefr"));
    lbNotShown = new QLabel(pnDep);
    lbNotShown->setObjectName(QStringLiteral("lbNotShown"));
    lbNotShown->hide();
    top->addWidget(cbSelHours);
    top->addWidget(dxTimeEditFrom);
    top->addWidget(new QLabel(QStringLiteral("-"), pnDep));
    top->addWidget(dxTimeEditTo);
    top->addWidget(btRefr);
    top->addSpacing(16);
    top->addWidget(lbNotShown);
    top->addStretch(1);
    column->addWidget(pnDep);

    sboxDep = new QScrollArea(this);
    sboxDep->setObjectName(QStringLiteral("sboxDep"));
    sboxDep->setWidgetResizable(true);
    box_ = new QWidget;
    box_->setObjectName(QStringLiteral("sboxDepPlanners"));
    auto* row = new QHBoxLayout(box_);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    // The stretch stays behind the planners, because ReloadDepartment inserts each frame at its
    // slot index, and so keeps them to the left.
    row->addStretch(1);
    // box_ was made without a parent; the scroll area takes ownership of it here.
    sboxDep->setWidget(box_);
    column->addWidget(sboxDep, 1);

    connect(cbSelHours, &QCheckBox::clicked, this, &TDepartmentsPage::cbSelHoursClick);
    connect(btRefr, &QPushButton::clicked, this, &TDepartmentsPage::btRefrClick);
}

TDepartmentsPage::~TDepartmentsPage() {
    // Another host may have been set in the meantime, and that one must stay.
    if (agenda_.plannerHost() == this) agenda_.setPlannerHost(nullptr);
}

DepartmentHours TDepartmentsPage::hours() const { return {cbSelHours->isChecked(), dxTimeEditFrom->time(), dxTimeEditTo->time()}; }

void TDepartmentsPage::openDepartment(int department) {
    open_ = true;
    // The host is set before the planners are made, since ReloadDepartment binds them to the
    // agenda and activates the first.
    agenda_.setPlannerHost(this);
    ReloadDepartment(department);
    pnDep->setEnabled(true);
    cbSelHours->setEnabled(true);
}

void TDepartmentsPage::leave() {
    // A second call does nothing, so it cannot take away a host that was set after this page was
    // left.
    if (!open_) return;
    open_ = false;
    FreeDepartmentPlanners();
    lbNotShown->hide();
    agenda_.setPlannerHost(nullptr);
}

void TDepartmentsPage::FreeDepartmentPlanners() {
    // Later: a reload may come from a signal of one of them.
    for (int i = 0; i < kDepartmentMaxPlanners; ++i) {
        if (frames_[size_t(i)]) {
            // deleteLater removes the frame only once control is back in the event loop, so it is
            // hidden now to vanish at once.
            frames_[size_t(i)]->hide();
            frames_[size_t(i)]->deleteLater();
        }
        // Cleared although the objects still exist for a moment: from here on slotOf no longer
        // finds them, and late signals from an old planner are ignored.
        frames_[size_t(i)] = nullptr;
        titles_[size_t(i)] = nullptr;
        DepartmentPlanners[size_t(i)] = nullptr;
        DepartmentPlannerUsers[size_t(i)] = 0;
    }
    DepartmentPlannerCount = 0;
    // Keeps the agenda from holding on to a planner that is about to be deleted.
    agenda_.setActivePlanner(nullptr);
}

void TDepartmentsPage::ReloadDepartment(int department) {
    // Hidden during the rebuild, so the row is not seen half finished; the last line shows it
    // again.
    sboxDep->hide();
    FreeDepartmentPlanners();
    CurrentDepartment = department;
    // Without an agenda user the mode falls back to a single day, for the agenda as a whole and
    // not just for this page.
    if (agenda_.AgendaUser == 0) agenda_.agendaViewMode = AgendaViewMode::Day;
    DepartmentUsers users;
    std::vector<DepartmentPlannerLoad> loads;
    // If either read fails, loads stays empty: the page then shows no planners and no count of
    // users left out.
    const bool read = guarded(
            [&] {
                users = ReadDepartmentUsers(data_, department);
                loads = LoadDepartmentPlanners(data_, users.shown, agenda_.agendaViewMode, agenda_.calendarDate(), !agenda_.ShowAppointments,
                                               QDate::currentDate(), hours());
            },
            kMsgReadFailed, lcAgenda());
    notShown_ = read ? users.notShown : 0;
    auto* row = static_cast<QHBoxLayout*>(box_->layout());
    // i is also the slot number, so this relies on loads holding no more than
    // kDepartmentMaxPlanners entries.
    for (size_t i = 0; i < loads.size(); ++i) {
        auto* frame = new QWidget(box_);
        frame->setObjectName(QStringLiteral("pnDepPlanner"));
        auto* inside = new QVBoxLayout(frame);
        inside->setContentsMargins(0, 0, 0, 0);
        inside->setSpacing(0);
        auto* title = new QLabel(frame);
        title->setObjectName(QStringLiteral("lbDepPlannerTitle"));
        QFont f = title->font();
        f.setBold(true);
        title->setFont(f);
        inside->addWidget(title);
        auto* planner = new TAgendaPlanner(frame);
        inside->addWidget(planner, 1);
        // Before the planner's own press: the press acts on the planner it lands on.
        planner->viewport()->installEventFilter(this);
        planner->btPrev->installEventFilter(this);
        planner->btNext->installEventFilter(this);
        agenda_.bindPlanner(planner);
        // Frames of the previous load may still be in the layout awaiting deletion. Inserting at i
        // puts the new ones in front of them, and hidden widgets take up no room.
        row->insertWidget(int(i), frame, 0, Qt::AlignTop);  // planners of shorter days stand at the top too
        frames_[i] = frame;
        titles_[i] = title;
        DepartmentPlanners[i] = planner;
        DepartmentPlannerUsers[i] = loads[i].user.Number;
        // The slot is filled and counted before showPlanner, which finds the planner, frame and
        // title through the slot number.
        DepartmentPlannerCount = int(i) + 1;
        showPlanner(int(i), loads[i]);
    }
    showNotShown();
    if (DepartmentPlannerCount > 0) activatePlanner(DepartmentPlanners[0]);
    sboxDep->show();
}

// Puts one load into an existing slot. It creates nothing and leaves the active planner alone,
// which is why the in-place reloads can use it too.
void TDepartmentsPage::showPlanner(int slot, const DepartmentPlannerLoad& load) {
    TAgendaPlanner* planner = DepartmentPlanners[size_t(slot)];
    QWidget* frame = frames_[size_t(slot)];
    planner->setView(load.view, load.scale);
    planner->setItems(load.items);
    titles_[size_t(slot)]->setText(load.view.title);
    // The month view carries the titles only.
    planner->setVisible(load.view.mode != AgendaViewMode::Month);
    frame->setFixedWidth(plannerWidth(load.view.mode));
    // In the month view the frame shrinks to its title line, so the title text has to be set
    // before its size hint is read.
    frame->setFixedHeight(load.view.mode == AgendaViewMode::Month ? titles_[size_t(slot)]->sizeHint().height() : load.height);
}

void TDepartmentsPage::showNotShown() {
    lbNotShown->setVisible(notShown_ > 0);
    // The first arg fills the lowest-numbered place in the text with the number of users left out,
    // the second the next place with the maximum shown.
    if (notShown_ > 0) lbNotShown->setText(GetMessageText(kMsgUsersNotShown).arg(notShown_).arg(kDepartmentMaxPlanners));
}

// Compares pointers without dereferencing them, so a planner that has already been released simply
// gives -1, as null does.
int TDepartmentsPage::slotOf(const TAgendaPlanner* planner) const {
    if (!planner) return -1;
    for (int i = 0; i < DepartmentPlannerCount; ++i)
        if (DepartmentPlanners[size_t(i)] == planner) return i;
    return -1;
}

int TDepartmentsPage::plannerUser(const TAgendaPlanner* planner) const {
    const int slot = slotOf(planner);
    // 0 stands for no user, the same value an empty slot holds.
    return slot < 0 ? 0 : DepartmentPlannerUsers[size_t(slot)];
}

void TDepartmentsPage::activatePlanner(TAgendaPlanner* planner) {
    // Planners that do not belong to this page are ignored and the active one stays as it is.
    if (slotOf(planner) < 0) return;
    agenda_.setActivePlanner(planner);
    for (int i = 0; i < DepartmentPlannerCount; ++i) {
        TAgendaPlanner* p = DepartmentPlanners[size_t(i)];
        p->setHeaderColor(p == planner ? kDepartmentActiveHeaderColor : kDepartmentHeaderColor);
    }
}

// Reads one user's planner again in its own slot, so the other planners and the active one are
// untouched.
void TDepartmentsPage::reloadPlanner(TAgendaPlanner* planner) {
    const int slot = slotOf(planner);
    if (slot < 0) return;
    std::vector<DepartmentPlannerLoad> loads;
    guarded(
            [&] {
                // A user who is gone leaves his planner as it was.
                const std::optional<UserRecord> user = findUserByNumber(data_, DepartmentPlannerUsers[size_t(slot)]);
                // Leaves only the lambda. loads is then empty, just as after a failed read, and
                // the size check at the end skips the update.
                if (!user) return;
                loads = LoadDepartmentPlanners(data_, {*user}, agenda_.agendaViewMode, agenda_.calendarDate(), !agenda_.ShowAppointments,
                                               QDate::currentDate(), hours());
            },
            kMsgReadFailed, lcAgenda());
    if (loads.size() == 1) showPlanner(slot, loads.front());
}

// Rebuilds the planners, after which the first one is active again; reloadDates keeps the active
// one.
void TDepartmentsPage::reloadAll() {
    if (open_) ReloadDepartment(CurrentDepartment);
}

void TDepartmentsPage::reloadDates() {
    if (!open_) return;
    // In place, so that the active planner stays the active one; all of them in one read.
    std::vector<UserRecord> users;
    // places[k] is the slot of users[k]. If the user of slot 1 out of three is gone, users holds
    // those of slots 0 and 2, places is {0, 2}, and loads[1] goes to slot 2. This needs the loads
    // to come back in the order of the users.
    std::vector<int> places;
    std::vector<DepartmentPlannerLoad> loads;
    guarded(
            [&] {
                const DepartmentUsers now = ReadDepartmentUsers(data_, CurrentDepartment);
                for (int i = 0; i < DepartmentPlannerCount; ++i) {
                    const int number = DepartmentPlannerUsers[size_t(i)];
                    const auto it = std::find_if(now.shown.begin(), now.shown.end(), [number](const UserRecord& u) { return u.Number == number; });
                    // Someone who is no longer in the department's shown list but still exists is
                    // looked up on their own, so their planner gets the new dates too.
                    std::optional<UserRecord> user = it != now.shown.end() ? std::optional<UserRecord>(*it) : findUserByNumber(data_, number);
                    if (!user) continue;
                    users.push_back(*user);
                    places.push_back(i);
                }
                loads = LoadDepartmentPlanners(data_, users, agenda_.agendaViewMode, agenda_.calendarDate(), !agenda_.ShowAppointments,
                                               QDate::currentDate(), hours());
            },
            kMsgReadFailed, lcAgenda());
    // After a failed read loads is empty and the planners keep their former contents.
    for (size_t k = 0; k < loads.size() && k < places.size(); ++k) showPlanner(places[k], loads[k]);
}

void TDepartmentsPage::cbSelHoursClick() { ReloadDepartment(CurrentDepartment); }

void TDepartmentsPage::btRefrClick() {
    // Acts only with the hour selection on and an end later than the start: 08:00 to 23:00
    // reloads, 10:00 to 10:00 does nothing.
    if (cbSelHours->isChecked() && dxTimeEditTo->time() > dxTimeEditFrom->time()) ReloadDepartment(CurrentDepartment);
}

// Makes a planner active when it is pressed or its context menu is asked for. The watched object
// is a viewport or a button, so the loop climbs the parents to the planner around it.
bool TDepartmentsPage::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::ContextMenu) {
        for (QObject* o = watched; o; o = o->parent()) {
            if (auto* planner = qobject_cast<TAgendaPlanner*>(o)) {
                if (planner != agenda_.ActivePlanner) activatePlanner(planner);
                break;
            }
        }
    }
    // The base class returns false, so the event goes on to the watched widget and the same click
    // also does its normal work.
    return QWidget::eventFilter(watched, event);
}

}  // namespace vd
