#pragma once
// Two lists of the reservation kiosk's identified member, without their windows: his bookings
// from today on, with what he may do with each (cancel it before its resource's deadline, or move
// it to another day through the kiosk's calendar), and his booking history (the sessions he was
// confirmed for, with their real start and end, whether he came and who played with him on a
// court booked whole). Each list is one read however many lines it holds.
#include "reservations/booking_cancel.h"
#include "reservations/kiosk_session.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgKioskCancelQuestion = 101;  // %1 the resource
inline constexpr int kMsgKioskCancelTooLate = 194;
inline constexpr int kCapKioskSecondPlayer = 725;
inline constexpr int kCapKioskVisitDone = 697;
inline constexpr int kCapKioskVisitNotCome = 698;
// The kiosk's cancels are written with this CancelType (the desk's are 0).
inline constexpr int kKioskCancelType = 1;

// ---- the bookings from today on ---------------------------------------------------------

struct ClientScheduleRow {
    int id = 0;
    int atomId = 0;
    int resId = 0;
    QDate resDate;
    QTime startTime;
    int status = 0;
    int extStatus = 0;
    bool joinee = false;
    bool secondPlayer = false;
    bool resourceFound = false;
    QString resName;    // empty when the resource is gone
    QString statusStr;  // caption 725 for a second player's booking
};

// The member's own member lines dated `today` or later, neither cancelled nor replaced, by date
// and start. Captions in `language` (-1 the workstation's).
std::vector<ClientScheduleRow> LoadClientSchedule(const TData& data, int memberNumber, const QDate& today, int language = -1);

// What the screen's buttons allow on a row at `now`: a cancel while the session is not confirmed
// and the slot has not begun; a move of a booking after today that is not a joinee's.
struct ClientScheduleButtons {
    bool cancel = false;
    bool shift = false;
};
ClientScheduleButtons ClientScheduleButtonStates(const ClientScheduleRow& row, const QDateTime& now);

// What the cancel asks and tells the member (each in his own language); no hook: the question is
// answered No, the message is not shown, nothing is reloaded.
struct ClientScheduleHooks {
    std::function<bool(int message, const QStringList& args)> askYesNo;
    std::function<void(int message)> tell;
    std::function<void()> reloadKioskList;  // the kiosk's list of the member's bookings of today
    GiveBackHooks giveBack = standardGiveBackHooks();
};

enum class ScheduleCancelOutcome {
    Nothing,    // the line is gone, not the member's, or no longer to be cancelled here
    TooLate,    // past the resource's deadline: message 194, nothing changed
    Declined,   // No to message 101
    Cancelled,  // cancelled in time, what it borrowed given back
};

// The screen's cancel of `lineId`: past the deadline (the resource's CancelPeriod, late strictly
// after it) message 194 and nothing else; otherwise message 101 with the resource's name, and on
// Yes the one cancel path with CancelType 1 (what the line borrowed given back, BorrVisits,
// BorrMoney and Price emptied, its second player freed), never a late-cancel charge: a member who
// answers after the deadline passed is refused as well. `clock` gives now, read when the button
// is pressed and again after the answer.
ScheduleCancelOutcome CancelClientScheduleLine(TData& data, int memberNumber, int lineId, const ClientScheduleHooks& hooks,
                                               const std::function<QDateTime()>& clock);

// The move of a booking to another day: the kiosk goes into move mode (no join or now mode, its
// step counter at 0, the line to move noted) and its calendar offers the days from today to
// today + MaxResDays - 1. The setting itself is never changed.
struct ScheduleMoveStart {
    QDate lastDay;
    QDate markedDay;  // the booking's own day
};
ScheduleMoveStart BeginScheduleMove(KioskSession& session, const ClientScheduleRow& row, const QDate& today, int maxResDays);
// The calendar is closed again: the kiosk leaves move mode.
void EndScheduleMove(KioskSession& session);

// ---- the history ------------------------------------------------------------------------

struct ClientHistoryRow {
    int id = 0;
    int resId = 0;
    QDate resDate;
    QTime startTime;
    int status = 0;
    int extStatus = 0;
    bool resourceFound = false;
    // Empty when the resource is gone; the session's fields also when its session is.
    QString resName;
    QString statusStr;    // caption 725 for a second player's booking
    QString player2name;  // a court booked whole: the other line of the same session
    QTime started;
    QTime finished;
    QString visit;        // caption 698 (not come) or 697
};

// The member's own member lines whose session was at least confirmed (ExtStatus 1 or more),
// whatever their status, newest first (by date, then start). Captions in `language`.
std::vector<ClientHistoryRow> LoadClientHistory(const TData& data, int memberNumber, int language = -1);

}  // namespace vd
