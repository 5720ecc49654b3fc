#pragma once
// What the Departments page shows: the agendas of a department's staff side by side, one planner
// per user, all on the same view as the agenda page. Worked out here from plain values and read
// for all of the department's users at once, so that a department of 64 takes as many statements
// as a department of one.
#include "agenda/agenda_view.h"
#include "core/users/users.h"

#include <QDate>
#include <QTime>
#include <vector>

namespace vd {

class TData;

// The page shows at most this many planners: the users that come last by name.
constexpr int kDepartmentMaxPlanners = 64;

// Planner colours of the page (Windows colour values).
constexpr int kDepartmentHeaderColor = 0xFCE1CB;        // the header of every planner ...
constexpr int kDepartmentActiveHeaderColor = 0x0080FF;  // ... but the active one's

// The page's hour selection: when on, it narrows each user's day (never widens it).
struct DepartmentHours {
    bool on = false;
    QTime from{8, 0};
    QTime to{23, 0};
};

// A user's time scale on the page: his slot length and day (08:00 to 18:00 when not set), the
// start moved up to `from` and the end down to `to` when the selection is on; at least two slots.
AgendaTimeScale DepartmentTimeScale(const UserRecord& user, const DepartmentHours& hours);
// The planner's height in pixels: 24 for each shown slot and 80 for the header and title.
int DepartmentPlannerHeight(const AgendaTimeScale& scale);

// The users a department's page shows, in name order, and how many of its users it leaves out.
struct DepartmentUsers {
    std::vector<UserRecord> shown;  // the last kDepartmentMaxPlanners by name
    int notShown = 0;
};
DepartmentUsers ReadDepartmentUsers(TData& data, int department);

// The planner items of one user's view on the page: his own rows (appointments or, in work-hours
// mode, work hours; an appointment with participants marked, a work-hours row never), in both
// modes his work hours as background blocks and the items of others he takes part in as staff;
// no coached slots. The month view has none.
std::vector<PlannerItem> DepartmentPlannerItems(const AgendaView& view, AgendaViewRows rows, int minutesStep, bool workHoursMode);

// One planner of the page.
struct DepartmentPlannerLoad {
    UserRecord user;
    AgendaTimeScale scale;
    AgendaView view;
    std::vector<PlannerItem> items;
    int height = 0;
};

// The planners of `users` (in their order) for the view of `date` in `mode`: all of their rows
// in at most three statements, whatever the number of users.
std::vector<DepartmentPlannerLoad> LoadDepartmentPlanners(TData& data, const std::vector<UserRecord>& users, AgendaViewMode mode,
                                                          const QDate& date, bool workHoursMode, const QDate& today,
                                                          const DepartmentHours& hours);

}  // namespace vd
