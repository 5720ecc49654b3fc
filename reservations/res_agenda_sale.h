#pragma once
// The participants and products of a slot of the agenda-mode planner (ResAgendaParticipants,
// ResAgendaproducts): the product panel of the slot editor (products and services added within
// their availability, units taken from stock and given back, lines removed), the participants
// brought in line with the slot's booking lines before anything is sold, and a paid sale booked
// on them. This file is the one write path of ResAgendaproducts.
//
// Claims. Each action is one transaction. The slot's row (ResAgenda) is locked first, so two
// desks working on one slot take turns; a product that is limited is then locked before its
// availability is counted (the rentals and services of overlapping slots), so two desks adding
// the last unit of a rental to two slots at once give one line and one refusal. Goods are taken
// from stock by one conditional update (ClaimProductStock through the ledger's hooks, rows
// affected checked) and given back through the stock's owner.
#include "core/base/money.h"

#include <QString>
#include <QTime>
#include <optional>
#include <utility>
#include <vector>

namespace vd {

class TData;

// Before a sale, in one transaction: a member or day visitor taking part who has paid nothing
// and no longer has a booking line on the slot goes; a member's line (CliType 0, CliNum) and a
// day visitor's (CliType 2, DayVisNo) without their participant (PartType 0 and 1) get one.
// Client groups, companies, prospects and the participants of other kinds are left as they
// are: the two codings do not line up. Cancelled and replaced lines (Status 2, 6) count for
// nothing. The number of the slot's participants afterwards.
int SyncSlotParticipants(TData& data, int slotId);

// Inside the booking's transaction of a paid sale: each product line (ResAgendaproducts.ID)
// sells its units while QTySold + units <= Qty, and the participant's AmountPaid grows by
// `amount`. False when a claim failed or a row is gone: the caller rolls the sale back.
bool BookSlotSale(TData& data, int participantId, const std::vector<std::pair<int, int>>& lineUnits, Money amount);

// --- The product panel of a slot ---------------------------------------------------------

inline constexpr int kMsgSlotProductBusy = 343;  // the rental or service is not free at the slot's time
inline constexpr int kMsgSlotLineAllSold = 348;  // every unit of the line was sold: it stays as it is
inline constexpr int kMsgSlotLineSold = 7170;    // units of the line were sold: it is not removed
inline constexpr int kMsgSlotProductGone = 7171;  // the product or the line is no longer stored

// One line of the panel's grid (DBGridProd).
struct SlotProductLine {
    int id = 0;
    int productId = 0;
    QString name;  // the product's Name
    double qty = 0;
    int fromStock = 0;  // units of qty taken from the product's stock
    QTime serviceTime;  // the service time of all the units (a service)
    bool service = false;
    int timeblocks = 0;
    int sold = 0;                 // QTySold
    std::optional<Money> price;   // the product's PriceInclVAT; empty: an open price
    QString duration() const;     // the service time as "hh:mm", empty without one
};
// The slot's lines in the order they were made.
std::vector<SlotProductLine> ReadSlotProductLines(const TData& data, int agendaId);

// What an action of the panel did: `message` 0 when it was done, else the number of the refusal
// (kMsgAgendaRowGone for a slot no longer stored, kMsgSlotProductBusy, kMsgSlotLineAllSold,
// kMsgSlotLineSold, kMsgSlotProductGone) and nothing was written. The caller shows it.
struct SlotProductOutcome {
    int message = 0;
    int lineId = 0;  // the line written; 0 when it was removed
    bool done() const { return message == 0; }
};

// Whether one more unit of the product on the slot would be more than it has at the slot's time.
// Only a counted rental and a service with a ServiceCapacity above 0 are limited. A rental is
// rented for the slot's whole span: the units the overlapping slots hold beside those of this
// slot, one more, may not exceed its Stock. A service is counted at the slot's start: the other
// slots that hold it then, and this one, may not exceed its ServiceCapacity, and a UserPriority
// service is for one slot at a time. The slot itself is never counted as another. A read; the
// adding repeats it under the product's lock.
bool IsSlotProductUnavailable(const TData& data, int agendaId, int productId);

// One unit of the product on the slot (addprod1, addserv1, "+"), in one transaction: the slot's
// line of the product made or raised by one unit; a service's time grows by the product's
// ServiceTime unless it has NotAffectDuration; goods (counted, neither rental nor service) take
// one unit from stock while there is one (FromStock + 1), else the line grows without it. A
// limited product that is unavailable is refused (343) with the lines and the stock as they
// were.
SlotProductOutcome AddSlotProduct(TData& data, int agendaId, int productId);
// One more unit of the line's product ("+" on a line, AdvToolButton1).
SlotProductOutcome AddSlotProductUnit(TData& data, int lineId);
// One unit less (AdvToolButton2), in one transaction: refused (348) while every unit is sold; the
// last unit removes the line as DeleteSlotProductLine does; goods that took units from stock give
// one back (FromStock − 1); a service loses one unit's time unless it has NotAffectDuration.
SlotProductOutcome RemoveSlotProductUnit(TData& data, int lineId);
// Removes the line (btproddel) in one transaction, its units taken from stock given back;
// refused (7170) while units of it are sold.
SlotProductOutcome DeleteSlotProductLine(TData& data, int lineId);
// Removes every product line of the slot inside the caller's transaction (the slot held), each
// as DeleteSlotProductLine removes one, its units taken from stock given back. 0, or the message
// of a line that is not removed (kMsgSlotLineSold): the caller then rolls everything back.
int DeleteSlotProductsOfItem(TData& data, int agendaId);

// Whether the slot's sale can open (btSales): it has product lines and booking lines that are
// neither cancelled nor replaced.
bool CanSellSlotProducts(const TData& data, int agendaId);

}  // namespace vd
