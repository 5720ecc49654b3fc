#include "reservations/kiosk_bookings.h"

#include "core/settings/workstation_settings.h"

namespace vd {

KioskListOptions kioskListOptions() {
    const WorkstationSettings& s = ws();
    KioskListOptions o;
    o.FreebookingAfter = s.FreebookingAfter;
    o.FreebookingAfterAlways = s.FreebookingAfterAlways;
    o.MinBeforeEnd = s.MinBeforeEnd;
    o.FreeBookkeepBefore = s.FreeBookkeepBefore;
    o.ConfInfront = s.ConfInfront;
    o.ConfirmOnCliRes = s.ConfirmOnCliRes;
    o.TicketResStart = s.TicketResStart;
    o.NotShowVisitsAndStatus = s.NotShowVisitsAndStatus;
    o.PanelColor = s.PanelColor;
    return o;
}

std::vector<KioskBookingRow> LoadClientReservations(const TData&, int, const QDateTime&, KioskSession& session,
                                                    const KioskListOptions&) {
    session.FreeBookingAfterTime = QTime();
    session.FreeBookingAfterDate = QDate();
    return {};
}

std::optional<KioskBookingRow> ReadKioskBookingRow(const TData&, int, int, const QDateTime&, const KioskListOptions&) {
    return std::nullopt;
}

FreeBookingAfter ComputeFreeBookingAfter(const std::vector<KioskBookingRow>&, const std::vector<KioskBookingRow>&,
                                         const KioskListOptions&) {
    return {};
}

int GetConfirmedQuantity(const TData&, int) { return 0; }

QTime KioskConfirmationLimit(const QTime& now, int) { return now; }

KioskCellLook DrawKioskCell(const KioskBookingRow&, KioskColumn, const KioskListOptions& options, const QDateTime&, int) {
    KioskCellLook look;
    look.background = options.PanelColor;
    return look;
}

KioskLineActions standardKioskLineActions() {
    KioskLineActions a;
    a.confirm = [](TData& data, int lineId, const QDateTime& now) { return ConfirmKioskLine(data, lineId, now); };
    a.start = [](TData& data, int lineId, bool giveBack, const QDateTime& now) {
        return StartKioskLine(data, lineId, giveBack, now);
    };
    a.stop = [](TData& data, int lineId, const QDateTime& now) { return StopKioskSession(data, lineId, now); };
    a.checkoutInTime = [](TData& data, int lineId, const QDateTime&) { return CheckoutKioskLineInTime(data, lineId); };
    return a;
}

KioskClickOutcome ClickKioskCell(TData&, KioskSession&, const KioskBookingRow&, KioskColumn, const QDateTime&,
                                 const KioskLineActions&, const KioskListOptions&) {
    return {};
}

}  // namespace vd
