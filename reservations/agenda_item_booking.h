#pragma once
// The agenda-mode planner's slot editor without its window: one item (a ResAgenda row) stands
// for the time slots linked to it, and a client taking part is booked on every one of them.
//
// A booking of the item is one transaction over all its slots: each slot's line is written by
// BookClient (its claim of the places, its client rules, visits and credit), and a refusal on
// any slot rolls back every line and everything taken for them, so a client is on all the
// item's slots or on none. The questions (the no-show penalties, 168 once for the whole item)
// are settled before the transaction: no box is open while its rows are held. Taking a client
// off the item cancels his lines on every slot in one transaction, without a deadline.
#include "reservations/agenda_rows.h"
#include "reservations/member_booking.h"
#include "resources/slot_places.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace vd {

class TData;

// What the slot editor asks of the screens above this folder, filled into the data module's
// hooks at start by the agenda's frame module: the product chooser (a product's ID, services
// only when asked; nothing when none was chosen) and the sale of the slot's products to its
// participants. Empty: the key answers 501.
struct AgendaSlotEditorHooks {
    std::function<std::optional<int>(QWidget* parent, bool serviceOnly)> pickProduct;
    std::function<void(QWidget* parent, TData& data, int agendaId)> openSale;
};

// The item the planner opens the editor on.
struct AgendaItemRef {
    int agendaId = 0;         // ResAgenda.ID
    QDate date;               // the planner's date
    int resId = 0;            // the resource of the item's column
    QString resName;          // that column's caption
    bool groupActivities = false;  // the planner shows the group-activities view
    QStringList textLines;    // the planner item's text; empty: the row's description
};

// The item as stored: its span, block box, description and slots (earliest first).
struct AgendaItemState {
    bool exists = false;
    int resId = 0;
    QDate date;
    QTime start, end;
    bool blocked = false;
    QString description;
    bool notModifyDuration = false;
    std::vector<AtomRow> atoms;
};
AgendaItemState ReadAgendaItemState(const TData& data, int agendaId);

// The item's participants: the lines of its first slot that are neither cancelled nor replaced
// (the member lines of a group's members included), in booking order.
struct AgendaParticipant {
    int lineId = 0;
    int cliType = 0;
    int cliNum = 0;
    int groupId = 0;
    QString name;
    int places = 0;
    int status = 0;
    int extStatus = 0;
};
std::vector<AgendaParticipant> ReadAgendaItemParticipants(const TData& data, int agendaId);

// Whether the client (CliType, CliNum) has a line that is neither cancelled nor replaced on a
// slot of the item.
bool IsClientOnAgendaItem(const TData& data, int agendaId, int cliType, int cliNum);

struct AgendaItemBookingOutcome {
    int message = 0;          // the refusal, 0 when booked or when the user said No
    QStringList args;
    std::vector<int> lineIds;  // the new lines, one per slot (a group's: its group lines)
    int refusedSlot = 0;       // the slot (Reservations.ID) that refused, 0 before any
    // A client group's members left out on some slot (each member and message once).
    std::vector<SkippedGroupMember> skipped;
    bool booked() const { return !lineIds.empty() && message == 0; }
};

// Books the client on every slot of the item, the editor's block box `blocked` and the column's
// `capacity` (0: no limit) standing for the item. Before anything is held: 62 blocked, 316
// beyond maxResDaysDesktop, and for a member 371 (the no-show penalties, `hooks`), 242 his stop
// period, 77 and 75 (the item counts as one booking), 322 or the question 168 (asked once for all slots; No books nothing); for a member,
// company or prospect 63 when he is on the item already; 61 when a slot has no room; for a client
// group the question 168 once when any of its members would be asked it on any slot (No leaves
// those members out). Then one
// transaction: BookClient on each slot in turn; the first refusal (61 another desk took the last
// place, 103, 62, ...) leaves no line on any slot and nothing taken. The reservation ticket is
// printed once, for the first line, after the commit. No slot: kMsgAgendaRowGone; the same when,
// with the item's row held in the transaction, its slots are no longer those the checks were
// made for (deleted, moved or resized at another desk). Once 168 was answered Yes, a refusal
// 103 on a slot stops the booking without a message.
AgendaItemBookingOutcome BookClientOnAgendaItem(TData& data, int agendaId, const BookingClient& client, bool blocked, int capacity,
                                                const MemberBookingHooks& hooks, const QDateTime& now);

// Takes the client off the item (RemoveParticipant, bbdel1): each of his lines on its slots that
// is not cancelled is cancelled through CancelBookingLine, deleted, without a deadline (a client
// group's with its members' lines), all in one transaction. The number of lines removed. A day
// visitor has no client number: he is taken off by one of his lines (below), never by his type.
int RemoveAgendaParticipant(TData& data, int agendaId, int cliType, int cliNum, const QDateTime& now);
// The same for the client of the line `lineId` (a line of the item): a day visitor's lines are
// those with his visitor number, name and phone.
int RemoveAgendaParticipantOfLine(TData& data, int agendaId, int lineId, const QDateTime& now);

// The item's waiting list (the waiting lines of its first slot stand for it): a member or a day
// visitor put on the waiting list of every slot, in one transaction (a refusal on any slot, 64
// already waiting or the member's limits, leaves no waiting line). Client groups, companies and
// prospects do not wait (501). `lineIds` the new waiting lines.
AgendaItemBookingOutcome PutOnAgendaItemWaitingList(TData& data, int agendaId, const BookingClient& client, const QDateTime& now);
// The arrow from the item's waiting list into its participants (bbleft): the client of the
// waiting line `waitLineId` (a member, or a day visitor with his persons) booked on every slot as
// BookClientOnAgendaItem books him, without the no-show penalties, and his waiting lines on every
// slot deleted in the same transaction; a refusal leaves him waiting and writes nothing. Nothing
// when the waiting line is gone (also when another desk moved him meanwhile); other kinds 501.
AgendaItemBookingOutcome MoveAgendaItemWaitingLine(TData& data, int agendaId, int waitLineId, bool blocked, int capacity,
                                                   const MemberBookingHooks& hooks, const QDateTime& now);
// Takes the client of the waiting line `waitLineId` (a line of the item) off the waiting list of
// every slot, in one transaction; a day visitor by his visitor number, name and phone. The
// number of waiting lines removed.
int RemoveFromAgendaItemWaitingList(TData& data, int agendaId, int waitLineId);

// bbSave: the row's block box, description and fixed duration; `readOnly` is whether the planner item is then
// read-only (it has participants and the planner is not in the group-activities view).
struct AgendaItemSaveOutcome {
    bool saved = false;  // false: the row is gone (kMsgAgendaRowGone)
    bool readOnly = false;
};
AgendaItemSaveOutcome SaveAgendaItemEditor(TData& data, const AgendaItemRef& item, bool blocked, const QString& description,
                                           bool notModifyDuration, int user, const QDateTime& now);

}  // namespace vd
