#pragma once
// The restaurant tables of a point of sale: the one write path of `tables`, `TableList`,
// `TableClients` and the deleted-line log `DelProd`. Every change of a table locks its row
// (the first statement of its transaction), so that two desks, a handheld and the payment
// screen changing one table queue up instead of losing a line, and every change keeps the
// table's `OpenedAmount` equal to the sum of its unpaid lines' `PriceInclVAT` (a line carrying
// a member's `ClientID` is a member's round, paid on his card as it went onto the table). A
// change of one line locks the table the line is on when the lock is had (a line another desk
// moved meanwhile is followed). Each function opens a
// Transaction guard, which joins the caller's transaction when one is open.
#include "core/base/money.h"
#include "ledger/orders.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Refusals and questions of the table screen.
inline constexpr int kMsgTableOtherWaiter = 54;        // the table is locked to its first waiter
inline constexpr int kMsgClientHasTable = 147;         // the client has a table of his own
inline constexpr int kMsgPutClientOnTable = 148;       // the table has lines: give it the client?
inline constexpr int kMsgTableOfOtherClient = 232;     // the table belongs to another client
inline constexpr int kMsgMoveOntoTableWithLines = 149; // a whole table onto one with lines
inline constexpr int kMsgCompressTable = 252;          // merge equal lines?

// A row of `tables`.
struct RestaurantTable {
    int id = 0;
    int pos = 0;
    QString name;
    int number = 0;
    bool lockFirst = false;
    std::optional<Money> openedAmount;  // empty: no open bill
    QDate startDate;
    QTime startTime;
    bool ticket = false;        // the bill has been printed
    int cliNum = 0;             // member or day-visitor number; 0 none
    bool takeAway = false;
    double takeAwayVat = 0;
    int floor = 0;
    bool guest = false;
    int lighting = 0;           // TCPIPRelay ID switched with the clock
    int minuteProduct = 0;      // 0: no table clock
    int memberNo = 0;           // a guest table's member
    bool clockRunning = false;  // MEMBER
};

// A row of `TableList`.
struct TableLine {
    int id = 0;
    int pos = 0;
    int tableNo = 0;
    int productsNo = 0;         // product; the booking line for PType 5
    QString productName;
    double amount = 0;
    Money priceExclVat;
    double vatPercent = 0;
    Money vat;
    Money priceInclVat;         // line total
    Money price;                // unit price incl. VAT
    int waiterId = 0;
    bool printed = false;       // on a kitchen ticket
    bool dish = false;
    bool printed1 = false;      // on a table-order ticket
    int kitchenGroup = 0;
    int pType = 0;
    QDateTime stamp;
    int clientId = 0;           // Members.IDMethod: a member's round, paid on his card (member tables)
};

// One row of the table list: the table with its lines' count and sum.
struct TableListEntry {
    RestaurantTable table;
    int lineCount = 0;
    Money linesTotal;
};

// ---- reading ------------------------------------------------------------------------------

std::optional<RestaurantTable> ReadTable(const TData& data, int tableId);
// The table's lines in the order they were written (ID).
std::vector<TableLine> ReadTableLines(const TData& data, int tableId);
// The lines of these IDs that still exist, in ID order.
std::vector<TableLine> ReadTableLinesById(const TData& data, const std::vector<int>& lineIds);
// The tables of a point of sale, by number, each with its lines' count and sum: a fixed number
// of statements however many tables there are.
std::vector<TableListEntry> ReadTableList(const TData& data, int pos);
// The table of a client on a point of sale (CliNum, else MEMBERNO); `byCliNum` tells which.
std::optional<int> FindClientTable(const TData& data, int pos, int clientNo, bool* byCliNum = nullptr);

// ---- the hand-over of a sale ----------------------------------------------------------------

// A sale handed over to a table: its lines as the register charged them (`PriceOrderLines`:
// the discount line left out and spread over the lines so that they add up to the sale's
// total). The catalogue gives the add-on group flag: an add-on-group product takes the kitchen
// group of the line before it.
struct TableHandOver {
    int tableId = 0;
    int waiterNo = 0;           // WaiterID of the lines
    int waiterLevel = 0;        // the waiter's AccessLevel (the waiter lock: 3 and above add)
    int clientNo = 0;           // the table's client when the table had no lines
    bool takeClient = false;    // the table takes `clientNo` even though it has lines (asked first)
    std::vector<OrderLineInput> lines;
    QDateTime stamp;            // empty: now
};

struct TableHandOverResult {
    int message = 0;            // 0 done; kMsgTableOtherWaiter refused (nothing written)
    std::vector<int> lineIds;   // the lines written, in order
    Money total;                // their sum
    QDateTime stamp;
    bool ok() const { return message == 0; }
};

// Writes the lines onto the table in one transaction with one Stamp: the table row is locked
// first and the waiter lock checked under it; each line is stored as charged (a take-away
// table's lines at its TakeAwayVAT, the VAT split by the one split), `OpenedAmount` raised by
// their sum; a table that had no lines gets its start (unless its clock runs), its client
// (unless a guest table without a running clock) and its `Ticket` cleared. Throws DbError
// (nothing written) when a statement fails. The tickets are printed after it returns.
TableHandOverResult MoveSaleLinesToTable(TData& data, const TableHandOver& handOver);

// ---- single lines -------------------------------------------------------------------------

// One line written onto a table outside a hand-over (the clock's time line, a guest line).
struct NewTableLine {
    int productsNo = 0;
    QString productName;
    double amount = 1;
    Money priceInclVat;         // line total
    Money price;                // unit price; empty: the line total over the quantity
    double vatPercent = 0;
    std::optional<Money> priceExclVat;  // the product's own part without VAT; empty: split
    int waiterId = 0;
    bool dish = false;
    int kitchenGroup = 0;
    int pType = 0;
    int clientId = 0;           // a member's paid round (IDMethod): not in the table's bill
    QDateTime stamp;            // empty: now
};
// Adds the line, raising `OpenedAmount` (an empty one becomes the line's total), inside the
// caller's transaction when one is open. The line's ID.
int AddTableLine(TData& data, int tableId, const NewTableLine& line);

// Deletes the line from its table, logged in `DelProd` (Moment = the table's Ticket flag,
// WaiterName = who works the screen); `OpenedAmount` drops by it; a guest table left without
// lines goes. False when the line no longer exists.
bool DeleteTableLine(TData& data, int lineId, const QString& waiterName);

// What claiming the paid lines did.
struct ClaimedTableLines {
    int claimed = 0;            // rows deleted
    Money total;                // their PriceInclVAT
    bool tableFreed = false;    // no lines left: the table is free (a guest table deleted)
};
// For a payment, inside the caller's (the booking's) transaction: deletes the given lines of
// the table that are still there (rows affected), lowers `OpenedAmount` to the remaining lines'
// sum, frees a table with no lines left and deletes a guest table. The caller compares
// `claimed` with what it books and rolls back when another desk took a line first.
ClaimedTableLines ClaimTableLinesForPayment(TData& data, int tableId, const std::vector<int>& lineIds);

// A part of a line paid: its quantity drops by `paidQty` and its amounts by their share (the
// rest keeps the line's unit price and VAT rate); `OpenedAmount` follows. The line must still
// hold at least `paidQty` (a conditional update): false, nothing written, when it does not.
// A line left below 0.01 is deleted.
bool ReduceTableLineQuantity(TData& data, int lineId, double paidQty);

// Moves one line to another table of the point of sale; its amount goes with it (both tables'
// `OpenedAmount` follow; the target's bill opens when it had none). False when the line or the
// target is gone.
bool MoveTableLine(TData& data, int lineId, int targetTableId);
// Moves every line of a table onto a table without lines, with its start, client and
// `OpenedAmount`; the source is freed (a guest source deleted). kMsgMoveOntoTableWithLines
// (nothing moved) when the target has lines; 0 when done or when the source had no lines.
int MoveWholeTable(TData& data, int sourceTableId, int targetTableId);
// Merges the lines of equal product and unit price into the first of them (quantities and
// amounts added; its waiter, stamp, dish, print flags and course kept). The lines removed.
int CompressTableLines(TData& data, int tableId);

// Marks lines as printed on the kitchen ticket (`Printed`) or the table-order ticket
// (`Printed1`), once the printer took the job.
void MarkTableLinesPrinted(TData& data, const std::vector<int>& lineIds, bool kitchenTicket);
// The table bill was printed (`Ticket`).
void MarkTableBillPrinted(TData& data, int tableId);

// ---- the table row ------------------------------------------------------------------------

// The table's client (CliNum), as the table screen sets it before a hand-over.
void SetTableClient(TData& data, int tableId, int clientNo);
// The clock: `MEMBER` := running, StartTime / Startdate := `at`. The time line is written
// before by AddTableLine.
void SetTableClock(TData& data, int tableId, bool running, const QDateTime& at);
// Frees the table after its bill was paid: OpenedAmount, start and client emptied, the clock
// stopped; a guest table is deleted when it has no lines left, and a table that still has lines
// keeps OpenedAmount at their sum.
void FreeTable(TData& data, int tableId);

// A guest table of the point of sale (LockFirst and TakeAway off, Guest on). Its ID.
struct NewGuestTable {
    int pos = 0;
    int floor = 0;
    QString name;
    int cliNum = 0;
    int memberNo = 0;
};
int CreateGuestTable(TData& data, const NewGuestTable& table);

// The members seated at a table (member tables screen).
void AddTableClient(TData& data, int tableId, int clientId);
void RemoveTableClients(TData& data, int tableId);

// ---- the deleted-line log ----------------------------------------------------------------

struct DeletedTableLine {
    int id = 0;
    int pos = 0;
    int table = 0;
    int tableNumber = 0;        // 0 when the table no longer exists
    int waiterId = 0;
    QString waiterName;
    QDate date;
    QTime time;
    QString productName;
    int amount = 0;
    Money price;
    bool moment = false;        // the bill had been printed
};
// The lines deleted on `day`, newest first; `waiterNo` > 0: only that waiter's lines.
std::vector<DeletedTableLine> ReadDeletedTableLines(const TData& data, const QDate& day, int waiterNo);

// ---- the tables of a point of sale, as the list of tables edits them ---------------------------

inline constexpr int kMsgDeleteTable = 49;
inline constexpr int kMsgTableNeedsName = 50;
inline constexpr int kMsgTableHasOpenLines = 6400;

struct TableSettings {
    int id = 0;                 // 0: a new table
    int pos = 0;
    QString name;
    int number = 0;
    bool lockFirst = false;
    bool takeAway = false;
    double takeAwayVat = 0;
    int floor = 0;
    int minuteProduct = 0;      // 0 none
    int lighting = 0;           // 0 none
};
TableSettings SettingsOf(const RestaurantTable& t);
// Stores the table (a new one with Guest off); its floor plan's shapes move to its floor. The
// table's ID, or 0 with kMsgTableNeedsName when the name is empty (nothing stored).
int SaveTableSettings(TData& data, const TableSettings& table, int* message = nullptr);
// The tables of these IDs stand on the floor from now on (a floor plan saved with them on it),
// inside the caller's transaction.
void SetTablesFloor(TData& data, const std::vector<int>& tableIds, int floorId);
// Deletes a table that has no lines (its plan shapes stay, without a table); kMsgTableHasOpenLines
// when it has lines (nothing deleted), 0 when done or already gone.
int DeleteTable(TData& data, int tableId);

// Choices of the table forms: ID and text.
struct TableChoice {
    int id = 0;
    QString text;
};
std::vector<TableChoice> ReadFloorChoices(const TData& data, int pos);      // Floors of the point of sale (all when pos 0)
std::vector<TableChoice> ReadMinuteProductChoices(const TData& data);       // products sold by the minute
std::vector<TableChoice> ReadLightRelayChoices(const TData& data);          // network relays: address and name

}  // namespace vd

// --- member tables and member guest tables ---------------------------------------------------
// (the member tables screen's rounds, paid on the club card at once, and a member's guest
// table; each inside the caller's transaction when one is open)
namespace vd {

// Locks the table's row until the commit. False when the table is gone.
bool LockTableRow(TData& data, int tableId);
// The waiter lock under the table's row lock: kMsgTableOtherWaiter when the table keeps to its
// first waiter (LockFirst), its first line is another waiter's and `waiterLevel` is below 3;
// else 0.
int CheckTableWaiterLock(TData& data, int tableId, int waiterNo, int waiterLevel);
// A round paid on the member's card put on the table as charged, every line marked with the
// member's IDMethod (a ClientID above 0 marks a line paid with its round), one Stamp. The
// table's open bill is not raised (the lines are paid); when the member had no lines there yet
// the table gets its start (unless its clock runs), its client `clientNo` (unless a guest table)
// and its Ticket cleared. The lines' IDs.
std::vector<int> AddPaidRoundLines(TData& data, int tableId, int clientId, int clientNo, int waiterNo,
                                   const std::vector<OrderLineInput>& lines);
// The member's lines on the table deleted, each logged in DelProd in `waiterName`'s name; the
// open bill stays as it was (they were paid with their round). The lines removed.
int DeleteClientTableLines(TData& data, int tableId, int clientId, const QString& waiterName);
// The member's seat at the table removed.
void RemoveTableClient(TData& data, int tableId, int clientId);
// Every line left on the table deleted and logged, and its bill and start cleared (unless its
// clock runs: then both stay, the time is still to be charged). The lines removed.
int EmptyTableLogged(TData& data, int tableId, const QString& waiterName);
// A member's guest table opened on `startDate` in the cash session's `salesDay` (LIGHT). Its ID.
int CreateMemberGuestTable(TData& data, const NewGuestTable& table, const QDate& startDate, int salesDay);

// --- the print marks of the kitchen and table-order tickets ----------------------------------

// Claims lines `lineIds` for a ticket before it prints: each line whose mark (`Printed` for the
// kitchen ticket, else `Printed1`) is still unset is marked by an update that succeeds only while
// it is unset, all in one transaction. The lines won, in the order given; a line another desk
// claimed first is left to that desk's ticket.
std::vector<int> ClaimTableLinesToPrint(TData& data, const std::vector<int>& lineIds, bool kitchenTicket);
// Gives back lines claimed for a ticket that its printer did not take (or only a preview
// showed): their mark is cleared, so the next ticket carries them.
void ReleaseTableLinesToPrint(TData& data, const std::vector<int>& lineIds, bool kitchenTicket);

// A line's quantity and unit price set anew (a booking's new price on its guest-table line): its
// total is their product, split at the line's VAT rate; the table the line is on is locked first
// and its OpenedAmount stays the sum of its unpaid lines. False when the line is gone.
bool SetTableLineAmount(TData& data, int lineId, double quantity, Money unitPrice);

}  // namespace vd

// --- a member moved to another table, and two tables merged (the handhelds' moves) -----------
namespace vd {

// The member's seat and his lines (ClientID = clientId) go from one table to another, both
// tables locked in the order of their IDs: both `OpenedAmount`s follow, a target that had no
// lines opens its bill now (unless its clock runs), and a source left without lines and seats is
// freed (a guest table deleted). Nothing moves onto a table that does not exist. The lines moved.
int MoveClientToTable(TData& data, int fromTableId, int toTableId, int clientId);
// Every seat and line of `fromTableId` goes onto `toTableId`, also when that table has lines
// (the two merge; a member seated at both keeps one seat). A target without lines takes the
// source's start, client and printed bill; one with lines has its printed bill cleared. The
// source is freed (a guest table deleted). Nothing moves onto a table that does not exist. The
// lines moved.
int MergeTableInto(TData& data, int fromTableId, int toTableId);
}  // namespace vd

// --- table lines paid as an order's lines
namespace vd {
struct ParkedLine;  // ledger/table_orders.h
// A table line as the order of its payment books it: its own amounts, as it was charged; a line
// without a product (0 or empty) stands for none (-1).
ParkedLine ParkedLineOf(const TableLine& line);
}  // namespace vd

// --- units struck off a line (a waiter's correction, logged like a deleted line)
namespace vd {
// `units` of the line struck off: logged in `DelProd` (the units and their share of the line's
// total, Moment = the table's Ticket flag, WaiterName = who struck them), then the line lowered
// as ReduceTableLineQuantity lowers it (deleted when nothing is left). False, nothing written,
// when the line is gone or holds fewer units.
bool StrikeTableLineUnits(TData& data, int lineId, int units, const QString& waiterName);
}  // namespace vd
