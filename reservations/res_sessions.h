#pragma once
// The sessions of the timed slots (table ResSessions): one row per launched session of a slot,
// or of one sun-bed line. The one write path of the table: the session control, the booking
// dialog's check-in and the repair command write through here.
//
// Session states use the codes of the booking lines' ExtStatus: 0 not confirmed, 1 not started,
// 2 started, 3 ended by the client at the kiosk, 4 done, 5 not done. A session is open below 4.
#include <QDate>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kSessionNotConfirmed = 0;
constexpr int kSessionNotStarted = 1;
constexpr int kSessionStarted = 2;
constexpr int kSessionEndedAtKiosk = 3;
constexpr int kSessionDone = 4;
constexpr int kSessionNotDone = 5;

struct SessionRow {
    int id = 0;
    int atomId = 0;
    int resId = 0;
    QDate resDate;
    QTime toStart;
    QTime toFinish;
    QTime startTime;  // invalid while not started
    QTime endTime;    // invalid while open
    // The session's number within its slot (0 for the first); a sun-bed session holds the ID
    // of its booking line, so the column is a full 32-bit integer.
    int session = 0;
    int extStatus = 0;
    int qtyMax = 0;
    std::optional<int> reservee;  // empty for a sun-bed session
    int checkoutInTime = 0;
    bool tanning = false;
};

// Appends a session row; the new row's ID.
int InsertSession(TData& data, const SessionRow& row);

// The open sessions (state below 4) of the day; ordered by resource and planned end.
std::vector<SessionRow> OpenSessionsOfDay(const TData& data, const QDate& day);
// The open sessions of the day whose planned end is `now` or earlier; one planned to end at 00:00
// (midnight) is not due on its own day.
std::vector<SessionRow> SessionsDueToFinish(const TData& data, const QDate& day, const QTime& now);
// The open sessions of days before `day` (left open at midnight).
std::vector<SessionRow> OpenSessionsBefore(const TData& data, const QDate& day);
// The slot's session rows, first to last.
std::vector<SessionRow> SessionsOfAtom(const TData& data, int atomId);
int CountSessionsOfAtom(const TData& data, int atomId);
std::optional<SessionRow> ReadSession(const TData& data, int sessionId);

// Whether a started session of the resource begins on `day` at `toStart`; its slot's ID then.
std::optional<int> StartedSessionAt(const TData& data, int resId, const QDate& day, const QTime& toStart);

// Sets the reservee, state and check-out count of a session being launched, and its start when
// it has none and `startTime` is valid.
void SetSessionLaunchState(TData& data, int sessionId, int extStatus, std::optional<int> reservee, int checkoutInTime,
                           const QTime& startTime = QTime());
// A session started by hand: state 2, and the start time when it had none.
void StartSession(TData& data, int sessionId, const QTime& startTime);

// Ends an open session at `endTime`: a session never started takes its planned start as start
// and ends not done (5), any other ends done (4). In one conditional statement, so that of two
// workstations finishing one session only one does: false when it was no longer open (nothing
// is written then).
bool CloseSession(TData& data, int sessionId, const QTime& endTime);

// The member stopped the session at the kiosk: without `endTime` it is marked stopped (3) for
// the session control to finish; with it, it is done (4) at `endTime`, taking its planned start
// as start when it had none. In one conditional statement on an open session, so that of two
// workstations ending one session only one does: false when it was no longer open.
bool StopSessionAtKiosk(TData& data, int sessionId, const std::optional<QTime>& endTime);
// A member reported that he left the slot's session `session` in time. False when the slot has
// no such session row.
bool MarkSessionCheckoutInTime(TData& data, int atomId, int session);

// The repair of sessions that ended without a start: each takes its planned start as start.
// The number mended.
int MendSessionsWithoutStart(TData& data);

}  // namespace vd
