#pragma once
// The questions every booking screen asks about the bookable things: which slot follows a slot
// of a resource, which slot lies a week later, what one place of a slot costs a client, whether
// the member belongs to several clubs and what a resource is called. The slot routines make the
// atom of the slot they find when it is missing, so that the caller can open it at once.
#include "core/base/money.h"
#include "resources/slot_places.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <QVariantMap>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Price categories of a booking.
inline constexpr int kPriceMember = 0;
inline constexpr int kPriceVIP = 1;
inline constexpr int kPriceNonMember = 2;
inline constexpr int kPriceStudent = 3;

// The slot length of the resource's booking group (its Tick); an invalid time when none is set.
QTime SlotTickOf(const TData& data, int resId);
// A booking group's Tick as stored, in seconds: a time of day, or minutes in an older database;
// 0 when empty.
int TickSecondsOf(const QVariant& tick);

// The slot that follows the slot at `start` on the same day, with its atom (made when missing).
// An activity: the next occurrence of its weekly schedule that day, ending at the schedule row's
// end. A court, room or sun bed: start + tick, unless that is not before the resource's EndTime,
// ending one tick later. Breaks, holidays, the period and the atom's Status are the caller's
// to check. Nothing when there is no following slot.
std::optional<AtomRow> GetNextSlotAtom(TData& data, int resId, const QDate& date, const QTime& start, const QTime& tick);
// The same slot seven days later, with its atom (made when missing). An activity: only when its
// period reaches that date and its schedule has the occurrence; a court: always.
std::optional<AtomRow> GetNextWeekSlotAtom(TData& data, int resId, const QDate& date, const QTime& start, const QTime& tick);

// The price of one place of the slot, VAT included, in the category kPrice...: the first
// time band of the resource (in order of its start) that covers the start (both ends
// inclusive) on the day of the week gives it, else the resource's own price; then the client's
// status reduction, for every category but the non-member one. `baseOnly` (the booking rides on
// an entitling inscription): the resource's list price, no band and no reduction. An unknown
// resource or category costs 0.
Money GetReservationPrice(const TData& data, int category, int resId, int clientNumber, const QTime& start,
                          const QDate& date, bool baseOnly);
// The client's status reduction of the resource, then his age band's reduction of what is
// left, rounded to cents. The price unchanged without a status or a reduction row.
Money ApplyStatusReduction(const TData& data, Money price, int resId, int clientNumber);

// The rows a resource's prices come from, read once for many prices of it (every line of a
// client group's booking): the resource, its time bands and its status reductions.
struct ReservationPriceRows {
    int resId = 0;
    std::optional<QVariantMap> resource;  // nothing: an unknown resource
    std::vector<QVariantMap> bands;       // in StartTime, ID order
    std::vector<QVariantMap> reductions;  // of every status
};
ReservationPriceRows ReadReservationPriceRows(const TData& data, int resId);
// GetReservationPrice from those rows; the status reduction on `memberRow`, the client's Members
// row as the caller holds it (nothing: read by his number).
Money GetReservationPrice(const TData& data, const ReservationPriceRows& rows, int category, int clientNumber, const QTime& start,
                          const QDate& date, bool baseOnly, const QVariantMap* memberRow = nullptr);

// A multi-club installation and the member is linked to at least one club.
bool IsMultiClubClient(const TData& data, int memberNumber);

// The resource's Name; empty when there is none.
QString GetResourceName(const TData& data, int resId);

}  // namespace vd
