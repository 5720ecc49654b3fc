#pragma once
// Moving a period's sales to the point of sale of their bookkeeping number. A sale is booked on
// the register that rang it up; a bookkeeping number may name the register whose figures its
// sales belong to. The move gives the order lines of the period (by their product's number) and
// the booked payments of every other kind (by their inscription type, membership type or
// resource, else their own number) that point of sale, and adds the target a closed cash day on
// the sale's date when it has none.
//
// What a Z already printed stays as printed: a row of a sales day in a Z of its register, or
// that would fall into a Z already made by the target, is not moved; nor is a row whose target
// is no point of sale. Both are counted. The run is one transaction: a failure or a cancel
// moves nothing.
#include <QDate>
#include <QSqlDatabase>
#include <functional>
#include <optional>

namespace vd {

struct SalesMoveRequest {
    QDate from, to;                // the period, both days included (one date: from = to)
    std::optional<int> salesDay;   // the payments of this sales day only (the orders have no such condition)
    bool quikfit = false;          // a reservation payment names its booking line, not its resource
    int user = 0;                  // who moves, for the log
};

struct SalesMoveCounts {
    int lines = 0;            // order lines moved (or that would move)
    int payments = 0;         // booked payments moved
    int cashDays = 0;         // cash days added to the targets
    int keptInZ = 0;          // rows left where they are: their sales day is in a Z
    int keptNoRegister = 0;   // rows left where they are: the target is no point of sale
    bool operator==(const SalesMoveCounts&) const = default;
};

// What a move of the request would do now. Reads only.
SalesMoveCounts CountSalesMove(const QSqlDatabase& db, const SalesMoveRequest& request);

// The move itself, in one transaction on `db` (the caller's when one is open). `cancelled` is
// asked between the statements; once it says so, SalesMoveCancelled is thrown and nothing is
// moved. Two workstations moving at once move each row once and add one cash day per target
// and date. What was moved, added and kept.
struct SalesMoveCancelled {};
SalesMoveCounts MoveSalesToBookkeepingPos(const QSqlDatabase& db, const SalesMoveRequest& request,
                                          const std::function<bool()>& cancelled = {});

}  // namespace vd

// --- the move of one cash session's sales (the points-of-sale screen)

namespace vd {

// Moves the sales of the cash session `salesDay` to the points of sale of their bookkeeping
// numbers: the order lines of its orders (by their product's number) and its booked payments of
// every other kind (as the move of a period finds their number). A row keeps its Pos and
// SalesDay, so the session's Z and its drawer stay as counted; the target and the target's cash
// day of the session's date (added once, closed, Moved 2, when it has none) are written beside
// it, where the A4 report by day places it. A target that is the session's own point of sale,
// or no point of sale, is none. The session is marked Moved 1. A row moved before stays where
// it was moved to: moving a session again moves only what is still there. A cash day that a
// move made (Moved 2) holds no sales of its own and is not moved (MadeByMove, nothing written).
// One transaction: a failure or a cancel (SalesMoveCancelled) leaves nothing. Nothing for a
// session that does not exist (NoSession).
enum class SessionMoveOutcome { Done, NoSession, MadeByMove };
struct SessionMoveCounts {
    int lines = 0;
    int payments = 0;
    int cashDays = 0;  // target cash days added
    SessionMoveOutcome outcome = SessionMoveOutcome::Done;
    bool operator==(const SessionMoveCounts&) const = default;
};
SessionMoveCounts MoveCashSessionSales(const QSqlDatabase& db, int salesDay, bool quikfit, int user,
                                       const std::function<bool()>& cancelled = {});

}  // namespace vd
