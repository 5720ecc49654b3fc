#pragma once
// The waiting lists of one day, each line with the places free on its slot, from which a waiting
// client is booked as the booking dialog's arrow books him.
#include "reservations/waiting_moves.h"

#include <QDate>
#include <QDialog>

class QPushButton;
class QTableWidget;

namespace vd {

class TfrmWaitList : public QDialog {
    Q_OBJECT
public:
    TfrmWaitList(TData& data, const QDate& day, QWidget* parent = nullptr);

    // Whether a booking was tried, so that the planner shows the day again.
    bool bookingAttempted() const { return attempted_; }
    void setBookingHooks(MemberBookingHooks hooks);
    void bbReservClick();
    void refresh();

private:
    TData& data_;
    QDate day_;
    MemberBookingHooks hooks_;
    std::vector<DayWaitingLine> lines_;
    bool attempted_ = false;
    QTableWidget* dbg = nullptr;
    QPushButton* bbReserv = nullptr;
    QPushButton* bbClose = nullptr;
};

}  // namespace vd
