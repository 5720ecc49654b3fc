#pragma once
// The kiosk's list of the identified member's bookings of today (dxDBGridReserv): one row per
// booking line with its time, activity, room, room state and session state, and up to three
// action cells. Drawing and acting come from reservations/kiosk_bookings.h; a touch on a cell (or
// Enter or Space on the focused one) runs its action, reloads the list and says changed().
#include "reservations/kiosk_bookings.h"

#include <QDateTime>
#include <QTableWidget>
#include <functional>
#include <vector>

namespace vd {

class TData;
struct KioskSession;

// The start ticket of a booking line the member confirmed or started at the kiosk: the
// kiosk's ticket of the line (`row`: its row of the list; the template with ConfTemplate on) on
// this workstation's ticket printer. The kiosk is unattended, so without a printer the ticket is
// only logged. False when nothing printed.
bool PrintStartTicket(const TData& data, int bookingLineId, const QDateTime& now, QWidget* parent = nullptr,
                      const KioskBookingRow* row = nullptr);

class TKioskGrid : public QTableWidget {
    Q_OBJECT
public:
    TKioskGrid(TData& data, KioskSession& session, QWidget* parent = nullptr);

    // The session member's lines of today, as of `now`; also sets the session's free-booking
    // values.
    void load(const QDateTime& now);
    // No member: no rows.
    void clear();

    // The moment a touch acts at; the current time unless set (tests set it).
    void setClock(std::function<QDateTime()> clock);
    // The actions the cells run; standardKioskLineActions() unless set. Actions without a start
    // ticket print it with PrintStartTicket.
    void setActions(KioskLineActions actions);
    // The settings the list works by; this workstation's unless set. The columns follow at once,
    // the cells at the next load.
    void setOptions(const KioskListOptions& options);
    const KioskListOptions& options() const { return options_; }

    const std::vector<KioskBookingRow>& rows() const { return rows_; }
    // The row of a booking line; -1 when the list does not hold it.
    int rowOfLine(int lineId) const;
    // The list's row of a booking line; null when the list does not hold it.
    const KioskBookingRow* rowOf(int lineId) const {
        const int r = rowOfLine(lineId);
        return r < 0 ? nullptr : &rows_[static_cast<std::size_t>(r)];
    }
    // Acts as a touch on the line's cell of `column` (the booking path confirms a new booking at
    // once this way); nothing when the list does not hold the line.
    KioskClickOutcome actOnLine(int lineId, KioskColumn column);
    // Acts as a touch on a cell of the list.
    KioskClickOutcome actOnCell(int row, int column);

signals:
    // An action changed a line; the list has been reloaded.
    void changed();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyColours();
    void applyColumns();
    void fill();

    TData& data_;
    KioskSession& session_;
    KioskListOptions options_;
    KioskLineActions actions_;
    std::function<QDateTime()> clock_;
    std::vector<KioskBookingRow> rows_;
    QDateTime loadedAt_;
};

}  // namespace vd
