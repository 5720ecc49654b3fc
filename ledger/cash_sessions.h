#pragma once
// The cash sessions (table cashreg): the corrections other subsystems make to a session's
// takings. The one write path of the table.
#include "core/base/money.h"

#include <QDate>
#include <QDateTime>
#include <QSqlDatabase>
#include <QString>
#include <functional>
#include <optional>

namespace vd {

class TData;

// The cash register's takings of a session grow by `amount` (negative lowers them), added by the
// database itself (Registered = Registered + amount) so that two desks booking at once both
// count. False when there is no session of that sales day.
bool AddToRegistered(TData& data, int salesDay, Money amount);

// Inside a booking's transaction: the session of `salesDay` is locked until the commit and still
// open. A close at another desk waits for the booking, or the booking finds the session closed
// (false: nothing may be booked on it).
bool HoldOpenCashSession(TData& data, int salesDay);

// The current cash session of this workstation: the newest row of its point of sale, or of the
// user when sessions are kept per user (CashOpening). A day added by a move of sales is no
// session anybody works in and is never the current one.
struct CashSession {
    int salesDay = 0;
    QDate dateIn;
    bool open = false;  // Status 1
    int pos = 0;
    Money cashIn;
    Money registered;   // cash taken in during the session (empty counts as 0)
    int zDay = 0;       // 0 while no Z was made of it
};
std::optional<CashSession> CurrentCashSession(const TData& data, int pos, int cashOpening, int userNumber);

// The open cash session of point of sale `pos` (its newest open row), locked until the caller's
// transaction ends, so that it stays open while the caller books into it: a close waits for the
// commit, and a close committed first is seen. Nothing when the point of sale has no open
// session. Only inside a transaction.
std::optional<CashSession> LockOpenCashSession(TData& data, int pos);

// Finds the open cash session of this point of sale (or user). With none open and `onlyIfOpen`
// off, `openSession` is asked to open one (the cash-count form: true when it wrote the session).
// The open session, with its opening date; nothing when none is or gets open.
std::optional<CashSession> EnsureCashSessionOpen(TData& data, bool onlyIfOpen,
                                                 const std::function<bool(const std::optional<CashSession>& current)>& openSession);
// The same for staff member `userNumber` (with sessions per user, his own), who need not be the
// program's login: the staff member logging on at the cash register.
std::optional<CashSession> EnsureCashSessionOpen(TData& data, int userNumber, bool onlyIfOpen,
                                                 const std::function<bool(const std::optional<CashSession>& current)>& openSession);

// What a session list shows of a session's Moved: caption 1192 for a session whose sales were
// moved away (1), else nothing.
inline constexpr int kCaptionSessionMoved = 1192;
QString CashSessionMovedText(int moved);

// Opens a session of the point of sale with the counted cash; its sales day. Writes the row
// whatever the point of sale has already (fixtures, moved days); the cash count opens through
// OpenCashSessionChecked.
int OpenCashSession(TData& data, int pos, int userNumber, Money cashIn, const QDate& day);

// The sessions a workstation serves: those of its point of sale, or with sessions per user
// (CashOpening not 0) those the user opened.
struct CashSessionScope {
    int pos = 0;
    int cashOpening = 0;
    int userNumber = 0;
    static CashSessionScope ofWorkstation();  // ws().Pos, ws().CashOpening, the current user
};
std::optional<CashSession> CurrentCashSession(const TData& data, const CashSessionScope& scope);
// No open session: the current one is closed, or there is none.
bool IsCashSessionClosed(const TData& data, const CashSessionScope& scope);
// The sales day that a payment or sale of the scope is booked on: its open session's, 0 when
// none is open. The one look-up of the sales day, so that a sale and its payment find the same
// session for the same user.
int OpenSalesDay(const TData& data, const CashSessionScope& scope);

// What opening or closing found when it looked at the current row again inside its transaction.
enum class CashSessionWrite {
    Done,
    AlreadyOpen,  // opening: another workstation opened the session meanwhile
    NotOpen,      // closing: the session counted is no longer the open current one
};

// Opening from the cash count: in one transaction that holds the scope's claim, the current
// session is read again; only when none is open is a row appended (Pos of the scope, DateIn and
// TimeIn of `now`, CashIn, UserIDOpen, Status 1). Two workstations counting at once open one
// session. `salesDay` is the new session's, or the open one's that was found.
struct OpenedCashSession {
    CashSessionWrite outcome = CashSessionWrite::Done;
    int salesDay = 0;
};
OpenedCashSession OpenCashSessionChecked(TData& data, const CashSessionScope& scope, Money cashIn, const QDateTime& now);

// The Z of a closed session: its sales days are those after the previous Z of its point of sale
// up to the session itself.
struct ZPeriod {
    int afterSalesDay = 0;  // the previous Z's sales day; 0 when the point of sale never had one
    int upToSalesDay = 0;   // the closed session
};

// Closing from the cash count: in one transaction that holds the scope's claim, the current
// session is read again and locked; when it is still `salesDay` and open it gets DateOut and
// TimeOut of `now`, CashOut, Accumulated = CashOut - CashIn, UserIDClose, Status 0, and ZDay =
// SalesDay unless it had a ZDay already. Two workstations closing at once close it once.
struct ClosedCashSession {
    CashSessionWrite outcome = CashSessionWrite::Done;
    CashSession session;  // as it was before the close
    ZPeriod zPeriod;
};
ClosedCashSession CloseCashSessionChecked(TData& data, const CashSessionScope& scope, int salesDay, Money cashOut,
                                          int userNumber, const QDateTime& now);

// A cash-register day of point of sale `pos` on `day` for sales moved to it, inside the
// caller's transaction: only when the point of sale has no session of that date, open or
// closed, a closed row (DateIn = DateOut = day, Status 0, Moved 2) is appended. The claim of the
// point of sale's sessions is held until the commit, so two workstations moving at once (or a
// cash count opening there) add one day. True when it was added.
inline constexpr int kCashSessionMadeByMove = 2;
bool AddMovedCashDay(const QSqlDatabase& db, int pos, const QDate& day);

// The previous Z of a point of sale before `upToSalesDay` (0: before any day).
int LastZDayBefore(const TData& data, int pos, int upToSalesDay);

}  // namespace vd

// --- the move of one cash session's sales (the points-of-sale screen)

namespace vd {

// Inside the caller's transaction: the session's sales were moved away (Moved 1); false when
// there is no such session or it is a day made by a move (which keeps Moved 2).
bool MarkCashSessionMoved(const QSqlDatabase& db, int salesDay);
// The first cash day of point of sale `pos` opened on `day` (0 when it has none): where sales
// moved to it on that date are reported.
int CashDayOfDate(const QSqlDatabase& db, int pos, const QDate& day);

}  // namespace vd
