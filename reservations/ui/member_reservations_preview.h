#pragma once
// The member reservations report in the print preview (window TQROverRes), for the planner's
// overview of a member's reservations.
#include "reservations/member_reservations_report.h"

class QWidget;

namespace vd {

class TData;

// A read that fails is reported by number and shows nothing.
void PreviewMemberReservations(TData& data, int member, const MemberReservationsOptions& options, QWidget* parent = nullptr);

}  // namespace vd
