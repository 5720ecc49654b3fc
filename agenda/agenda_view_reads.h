#pragma once
// The reads behind the agenda page: the rows of one view of a staff user's agenda, in a fixed
// number of statements whatever the view holds (one per kind of row, each through an index), and
// the staff the logged-in user may choose as agenda user.
#include "agenda/agenda_view.h"
#include "core/users/users.h"

#include <optional>
#include <vector>

class QSqlQuery;

namespace vd {

class TData;

// The columns of Agenda and AgendaWorkHours (as A) that AgendaItemRowAt reads, in this order,
// and how many they are: a read of items selects them first.
extern const char* const kAgendaItemColumns;
constexpr int kAgendaItemColumnCount = 14;
AgendaItemRow AgendaItemRowAt(const QSqlQuery& q);
// A stored time of day (a time, or its text as an engine gives it back); null stays null.
QTime AgendaStoredTime(const QVariant& v);

// The rows of the agenda user's view from `from` to `to` (both included): his own rows of
// Agenda (AgendaWorkHours in work-hours mode), and in appointments mode his work hours, the
// items of other owners that have him as staff participant, and, when `coach`, the slots of the
// agenda-mode reservation planner he coaches with their resource's name (found by the coach
// rows' ResDate, which their writer keeps equal to the slot's Date). At most four statements.
AgendaViewRows ReadAgendaViewRows(TData& data, int agendaUser, const QDate& from, const QDate& to, bool workHoursMode, bool coach);

// One load of the agenda page.
struct AgendaViewLoad {
    UserRecord user;  // the agenda user
    AgendaTimeScale scale;
    AgendaView view;
    AgendaViewRows rows;
    std::vector<PlannerItem> items;
};

// The agenda user's view of `date` in `mode`: nothing when that user does not exist (0 included),
// so that the page stays as it was. The month view reads no rows.
std::optional<AgendaViewLoad> LoadAgendaView(TData& data, int agendaUser, AgendaViewMode mode, const QDate& date, bool workHoursMode,
                                             const QDate& today);

// The staff `loggedIn` may choose as agenda user (`sbseluser`), by name: his own department's
// when his AgendaAccess is 1, else everyone.
std::vector<UserRecord> AgendaUserChoices(TData& data, const UserRecord& loggedIn);

}  // namespace vd
