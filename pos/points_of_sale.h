#pragma once
// The points of sale of the club (PointsOfSales): this is the table's write path. Every
// layout, cash session and booked payment refers to a point of sale by its Pos.
#include "core/base/money.h"
#include "core/base/spreadsheet.h"
#include "core/letters/ticket_layout.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

struct PointOfSale {
    int Pos = 0;  // 0 for one not stored yet
    QString Name;
    QString Comments;
    bool Maingate = true;         // a new point of sale is a main gate
    bool MemberIDForPDA = false;  // its restaurant works per member
};

// The points of sale by number.
std::vector<PointOfSale> ReadPointsOfSale(const TData& data);
std::optional<PointOfSale> ReadPointOfSale(const TData& data, int pos);
// Stores a new point of sale (Pos 0: its new number, given by the insert) or the fields of an
// existing one; false when that one no longer exists.
bool SavePointOfSale(TData& data, PointOfSale& pos);

// Point of sale 1 is the club's first and stays; so does the last one left.
enum class PosDelete { Deleted, IsFirst, IsLast, NotFound };
// Whether `pos` may be deleted now (the delete key's rule; asked again inside the delete).
PosDelete CanDeletePointOfSale(const TData& data, int pos);
// Deletes the point of sale with its button layout (cashlay) and its payment-method rows
// (PmPos), in one transaction; its cash sessions and everything booked on it stay.
PosDelete DeletePointOfSale(TData& data, int pos);

// This workstation's point of sale: into the program-wide settings and the workstation's ini
// file (section Settings, key Pos) at once. False, the program-wide setting unchanged, when
// the file could not be written.
bool SetWorkstationPointOfSale(int pos);

// One cash session of a point of sale as its list shows it.
struct PosCashSession {
    int salesDay = 0;
    int pos = 0;
    QDate dateIn, dateOut;
    QTime timeIn, timeOut;
    int userIdOpen = 0;
    QString openPerson, closePerson;  // the names of UserIDOpen and UserIDClose
    std::optional<Money> cashIn, cashOut, accumulated, registered;
    std::optional<Money> amountCR;    // CashIn + Registered (the cash due in the drawer) when Registered is set
    int moved = 0;
    QString movedStr;                 // caption 1192 when the session's sales were moved away
};
// The sessions of point of sale `pos`, in their order (SalesDay).
std::vector<PosCashSession> ReadPosCashSessions(const TData& data, int pos);
// The session list as a sheet: the shown columns under their captions.
Sheet PosCashSessionsSheet(const std::vector<PosCashSession>& sessions, bool showRegistered);

// The reprint of a past session's Z.
struct SessionReprint {
    int pos = 0;
    int salesDay = 0;
    QDate dateIn;
    int userIdOpen = 0;
    int cashOpening = 0;          // 0 sessions per point of sale, else per user
    bool prodTypeInState = false;
    int moved = 0;                // the session's Moved (2: a day made by a move)
};
SessionReprint ReprintOf(const PosCashSession& session, int cashOpening, bool prodTypeInState);
// On the ticket printer: per point of sale the per-POS ticket (titled Z-State with the session's
// times) over the session's Z period, then the payment-method ticket, the product-type ticket
// (prodTypeInState) and the take-away ticket; per user the per-user ticket of the session's
// opener. The tickets that have something to print, in print order. A day made by a move has
// no Z of its own: its tickets are of that sales day alone (what its till took: nothing), never
// of the target's other sessions; the screen refuses that reprint (ZReprintRefused).
bool ZReprintRefused(const SessionReprint& r);
std::vector<TicketLayout> BuildSessionZTickets(const TData& data, const SessionReprint& r);
// On paper: the session's sales day by day (moved sales at their target point of sale, and on a
// target's day the sales moved to it), the report per point of sale (or per user) of every one,
// then the totals. One layout.
TicketLayout BuildSessionA4Report(const TData& data, const SessionReprint& r);

}  // namespace vd
