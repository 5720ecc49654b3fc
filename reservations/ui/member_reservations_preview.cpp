/*
 * Builds the report table of one member's reservations as of the current moment, then hands the
 * finished table to the print preview.
 */
#include "reservations/ui/member_reservations_preview.h"

#include "core/ui/error_boundary.h"

#include <QDateTime>
#include <QLoggingCategory>

namespace vd {

namespace {
Q_LOGGING_CATEGORY(lcMemberReservations, "veldesk.reservations.memberlist")
}  // namespace

void PreviewMemberReservations(TData& data, int member, const MemberReservationsOptions& options, QWidget* parent) {
    TableReport report;
    if (!guarded([&] { report = BuildMemberReservationsReport(data, member, options, QDateTime::currentDateTime()); }, kMsgReadFailed,
                 lcMemberReservations()))
        return;
    // Stands outside the guard, whose message is meant for the read alone.
    PreviewTableReport(report, QStringLiteral("TQROverRes"), parent);
}

}  // namespace vd
