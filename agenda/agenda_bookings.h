#pragma once
// Participants (table AgendaParticipants) and products or services (AgendaProducts) of an
// appointment: who takes part, with the check of the participant's other appointments at that
// time, and what is booked on it, with the stock, rental and capacity checks.
#include "agenda/agenda_fields.h"  // the kinds of participant (AgendaPartType)
#include "core/base/money.h"

#include <QDate>
#include <QTime>
#include <utility>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgAgendaParticipantBusy = 342;  // the participant has another appointment then: add all the same?
constexpr int kMsgAgendaProductBusy = 343;      // the product or service is not free at that time
constexpr int kMsgAgendaLineAllSold = 348;      // every unit of the line was sold: it stays as it is
constexpr int kMsgAgendaLineSold = 349;         // units of the line were sold: it is not removed

// An appointment's place in time.
struct AgendaSpan {
    int id = 0;  // Agenda.ID; the item never conflicts with itself
    QDate date;
    QTime start, end;
};

// Whether the participant has another appointment that overlaps the span: for staff one of his
// own, or for any kind one he takes part in.
bool HasAgendaConflict(const TData& data, const AgendaSpan& item, int partType, int partNumber);

enum class AgendaPartStatus {
    Added,
    AlreadyThere,  // the item has this participant: nothing added, nothing asked
    AskConflict,   // nothing added: ask 342, and on Yes add again with the conflict confirmed
    ItemGone,      // the appointment is no longer stored
};

// Adds the participant to the appointment with this ID. Every kind but a company is checked for
// another appointment at that time unless `conflictConfirmed`.
AgendaPartStatus AddAgendaParticipant(TData& data, int agendaId, int partType, int partNumber,
                                      bool conflictConfirmed = false);

// Whether the product is taken at the time: `units` more of a rental beside what overlapping
// appointments rent exceed its stock; a service beside the overlapping appointments that book it
// exceeds its capacity (or, with UserPriority, would not be the only one). The appointment `span`
// names does not count.
bool IsAgendaProductBusy(const TData& data, int productId, const AgendaSpan& span, int units = 1);

enum class AgendaProductStatus {
    Added,
    Busy,         // refused with 343: nothing changed
    ItemGone,     // the appointment is no longer stored
    ProductGone,  // no such product
};

struct AgendaProductResult {
    AgendaProductStatus status = AgendaProductStatus::ItemGone;
    int lineId = 0;
    QTime end;  // the appointment's end after the booking (a service lengthens it)
};

// Books one unit of the product on the appointment, in one transaction that holds the product
// while it checks and writes: a counted rental must be free for the item's time; a counted
// product takes a unit from stock while there is one (FromStock); a service adds its time to the
// line and, unless the item keeps its duration, lengthens the item to the service time of all
// its lines, and must be within its capacity for that time.
AgendaProductResult AddAgendaProduct(TData& data, int agendaId, int productId);

// Takes the participation with this ID off its appointment; false when it is gone.
bool RemoveAgendaParticipant(TData& data, int participationId);
// The client of a task or follow-up planned elsewhere leaves the appointment it was planned on
// before, unless he paid for products of it (what he paid stays on record there). False when he
// was not there or stays.
bool RemoveAgendaClient(TData& data, int agendaId, int partType, int partId);

enum class AgendaLineRemoval {
    Removed,
    AllSold,   // 348: nothing changed
    SomeSold,  // 349: nothing changed
    Gone,      // the line is no longer stored
};
struct AgendaLineRemoveResult {
    AgendaLineRemoval status = AgendaLineRemoval::Gone;
    QTime end;  // the appointment's end afterwards (a removed service shortens it)
};
// Removes a product line in one transaction: the units it took from stock go back, and a
// service's appointment ends at its start plus the service time of the lines left (unless it
// keeps its duration, or no service time is left). Refused while units of it are sold.
AgendaLineRemoveResult RemoveAgendaProductLine(TData& data, int lineId);

// One unit less of a line ("-"), in one transaction: refused (348) while every unit is sold; a
// line of one unit goes as RemoveAgendaProductLine removes it; otherwise a product line gives
// one unit back to stock when it took one, a service line loses one unit's time (unless its
// product does not lengthen appointments) and the appointment ends anew as after a removal.
AgendaLineRemoveResult ReduceAgendaProductLine(TData& data, int lineId);

// Inside the booking's transaction of a paid sale to a participant: each line (AgendaProducts.ID)
// sells its units, claimed only while QTySold + units <= Qty, and the participation's AmountPaid
// grows by `amount`. False when a claim found its units sold meanwhile, or a line or the
// participation gone: the caller rolls the sale back.
bool BookAgendaSale(TData& data, int participationId, const std::vector<std::pair<int, int>>& lineUnits, Money amount);

// `user` leaves another owner's appointment: the participation with this ID goes when it is
// `user`'s participation as staff; false when there is none such.
bool LeaveAgendaItem(TData& data, int participationId, int user);

// For the delete of appointments (agenda_items.cpp), inside its transaction: whether units of
// the item's lines were sold.
bool AgendaItemHasSoldUnits(const TData& data, int agendaId);
// Removes the item's participants and product lines, giving back to stock the units taken from it.
void RemoveAgendaItemBookings(TData& data, int agendaId);

}  // namespace vd
