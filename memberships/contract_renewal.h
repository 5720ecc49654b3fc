#pragma once
// The contract reservations of a renewed contract inscription: the weekly slots of the old
// inscription booked again over the new period, and the new inscription invoiced at once.
//
// It runs in two halves. The plan, before the renewal's transaction, reads the old inscription's
// weekly slots and asks about every slot no longer offered (message 372) while nothing is held;
// No stops the carrying over there: the slots after it are not booked and no invoice is made,
// but the inscription is still renewed. A slot still offered some of whose dates cannot be
// booked gets the series' own question (320, the waiting list) there too. A date the booking
// refuses inside the transaction is rolled back alone and recorded as not booked. The writing, inside the transaction that claims the old
// inscription, books each planned slot through the series booking (one series a weekly slot,
// holidays left out) with its contract rows on the new inscription, then the invoice: all of it
// or none of it together with the renewal.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgContractSlotNotOffered = 372;
inline constexpr int kMsgRenewalSeriesWaitingList = 320;  // the series booking's: put the dates that cannot be booked on the waiting list?  // %1 resource and period, %2 weekday, %3 time, %4 member, %5 new period

// One weekly slot of a contract: a resource, a weekday (0 the first day of the ISO week ..
// 6 Sunday) and a start.
struct ContractSlot {
    int resId = 0;
    int weekday = 0;
    QTime start;
    bool waitingList = false;  // the renewal's plan: its dates not booked go on the waiting list
    bool operator==(const ContractSlot&) const = default;
};

// The old inscription's weekly slots, each once, in the order of the first of its contract rows
// (booking group, date, start); rows whose resource is gone are passed over. No limit on their
// number.
std::vector<ContractSlot> ContractWeeklySlots(const TData& data, int inscriptionId);

// What the offer test reads of a resource and its booking group.
struct SlotResource {
    int id = 0;
    QString name;
    bool isActivity = false;
    bool groupFound = false;  // its booking group exists
    int tickSeconds = 0;      // the group's slot length
    QTime startTime, endTime;  // the slot grid of a bookable resource
    QDate startDate, endDate;  // the period an activity runs
    int madeFrom = 0;          // the resource this one was copied from
};
std::optional<SlotResource> ReadSlotResourceForRenewal(const TData& data, int resId);

// Whether `t` is a start of the grid: the first start, then every Tick while not after the end.
// A Tick of 0 or less has the first start only.
bool IsOnSlotGrid(const QTime& first, const QTime& last, int tickSeconds, const QTime& t);

// Whether two periods meet, both ends of each included.
bool PeriodsOverlap(const QDate& aStart, const QDate& aEnd, const QDate& bStart, const QDate& bEnd);

// The resource that offers the slot in the new period, 0 when none. A bookable resource: itself
// when its group exists and `t` is on its grid. An activity: itself when its period meets the new
// one (or, when not, the period of the resource it was made from does) and its weekly schedule
// has the weekday and start.
int SlotStillOffered(const TData& data, const SlotResource& res, const QDate& from, const QDate& to, int weekday, const QTime& t);

// The slots to book again, in order, and whether the invoice is made.
struct ContractRenewalPlan {
    QDate from, to;  // the new period the plan was made for
    std::vector<ContractSlot> weekly;
    bool invoice = true;
};
// The question of a slot not offered, with its five texts; Yes goes on. No hook: No.
using ContractRenewalAsk = std::function<bool(int message, const QStringList& args)>;
// The plan for renewing `oldInscriptionId` into the period from `from` to `to` for the member.
// Reads only; asks each slot no longer offered once, in the order of the slots, and of a slot
// still offered some of whose dates cannot be booked the series' question (320).
ContractRenewalPlan PlanContractRenewal(const TData& data, int oldInscriptionId, int memberNumber, const QDate& from, const QDate& to,
                                        const ContractRenewalAsk& ask);

// Books the plan on the new inscription and invoices it (through the hooks of the series booking
// and of the invoices). Inside the caller's transaction; throws DbError, and then the caller's
// transaction takes everything back. The number of booking lines made.
int WriteContractRenewal(TData& data, const ContractRenewalPlan& plan, int newInscriptionId, int memberNumber, const QDate& from,
                         const QDate& to, const QDate& today);

}  // namespace vd
