#pragma once
// Two screens of the reservation kiosk over its identified member, each modal to the kiosk
// window alone: his bookings from today on (TfrmCliShedule: cancel one in time, move one to
// another day through the kiosk's calendar) and his booking history (TfrmCliStat). Both speak
// the member's language and use the client screens' colours; the lists come from
// reservations/client_booking_lists.h.
#include "reservations/client_booking_lists.h"

#include <QDateTime>
#include <QDialog>
#include <functional>
#include <vector>

class QFrame;
class QLabel;
class QPushButton;
class QTableWidget;

namespace vd {

class TData;
struct KioskSession;

class TfrmCliShedule : public QDialog {
    Q_OBJECT
public:
    // `clock` gives now (the tests' moment); empty: the system clock.
    TfrmCliShedule(TData& data, KioskSession& session, QWidget* kiosk, std::function<QDateTime()> clock = {});
    ~TfrmCliShedule() override;

    // The open screen; null when none is open.
    static TfrmCliShedule* instance();

    const std::vector<ClientScheduleRow>& rows() const { return rows_; }
    // The row the grid stands on; null when the list is empty.
    const ClientScheduleRow* currentRow() const;
    // The list read again (after a move).
    void reload();

    void shbCancelClick();
    void fcSBShiftClick();

    QFrame* Panel1 = nullptr;
    QLabel* DBText1 = nullptr;
    QTableWidget* dxShedule = nullptr;
    QPushButton* shbCancel = nullptr;
    QPushButton* fcSBShift = nullptr;
    QPushButton* bbClose = nullptr;

protected:
    void keyPressEvent(QKeyEvent* e) override;

private:
    void updateButtons();
    QDateTime now() const { return clock_ ? clock_() : QDateTime::currentDateTime(); }

    TData& data_;
    KioskSession& session_;
    std::function<QDateTime()> clock_;
    std::vector<ClientScheduleRow> rows_;
};

class TfrmCliStat : public QDialog {
    Q_OBJECT
public:
    TfrmCliStat(TData& data, const KioskSession& session, QWidget* kiosk);
    ~TfrmCliStat() override;

    static TfrmCliStat* instance();
    const std::vector<ClientHistoryRow>& rows() const { return rows_; }

    QFrame* Panel1 = nullptr;
    QLabel* DBText1 = nullptr;
    QTableWidget* dxStat = nullptr;
    QPushButton* bbClose = nullptr;

private:
    std::vector<ClientHistoryRow> rows_;
};

// The kiosk's time-out and log-off close whichever of the two is open.
void CloseKioskBookingListScreens();

}  // namespace vd
