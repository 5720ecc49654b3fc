#pragma once
// The desk, the planner and the court grids step aside for one another: the window being worked
// on minimises the others that are shown. They are found by their object names, so a lower
// subsystem can name a higher one's window without including it.
#include <QStringList>

namespace vd {

inline constexpr const char* kManualDeskWindow = "frmManAccess";
inline constexpr const char* kPlannerWindow = "frmReserv";
inline constexpr const char* kCourtGridWindow = "frmResSquash";

// Every window with one of these object names that is shown and not minimised is minimised.
void minimiseShownWindows(const QStringList& objectNames);

}  // namespace vd
