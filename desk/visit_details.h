#pragma once
// The events of a visit (VisitDetails): each pass, check-out or use of a resource during one
// visit, in the order they happened.
#include <QTime>

namespace vd {

class TData;

// Appends one event row of the visit `visitId`: the time of day, the event type, and the
// inscription and reservation only when they are above 0. The new row's ID, given by the
// insert. Throws DbError when the visit does not exist or the row cannot be written.
int AddVisitDetail(TData& data, int visitId, int subscrId, int vType, int resId,
                   const QTime& now = QTime::currentTime());

}  // namespace vd
