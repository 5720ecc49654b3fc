#pragma once
// The reservation kiosk in the main window: its launch button (atbCliRes) and menu entry
// (Reservation1) open it modally, and a terminal start ("RES") opens it instead of the main
// window. While it is open the readers' codes reach it.
#include "core/frame/frame_module.h"

#include <QDateTime>
#include <functional>

class QWidget;

namespace vd {

class TData;
class TfrmMain;

class ReservationKioskModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

// Shows the kiosk modally over the whole screen of `owner` until staff leave it.
void OpenReservationKiosk(TData& data, QWidget* owner);

// The moment the kiosk opened from the main window takes as "now"; empty (the default): the
// system clock. A test sets a fixed moment so that what it books is early or late as it means.
void setReservationKioskClock(std::function<QDateTime()> clock);

}  // namespace vd
