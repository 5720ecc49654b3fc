#pragma once
// No-show penalties: a member who booked and never came (the line was never confirmed) is
// charged the club's penalty product (IDS.PenaltyProdID) on his basket once he has missed
// IDS.PenaltyCnt bookings that were not charged yet. A member with an unpaid penalty is refused
// new bookings (message kMsgNoShowPenaltyOpen).
#include <QDateTime>
#include <QString>
#include <QVariantList>
#include <functional>

namespace vd {

class TData;

inline constexpr int kMsgNoShowPenaltyOpen = 371;
// The name of the penalty's booked payment.
inline constexpr int kCaptionNoShowPenalty = 177;

// A line whose status says the client did not miss it, whatever its session state says: it was
// cancelled, or he checked in (srCAME, srCAMEINSCR). Every count of missed bookings leaves these
// out: the SQL condition on the status column `statusColumn` and its values, in that order.
QString MissedLineStatusCondition(const QString& statusColumn);
QVariantList MissedLineStatusValues();

struct NoShowPenaltyHooks {
    // Sells the penalty product to the member's basket for the line that completed the count,
    // dated `day`; the booked payment's ID, 0 when the product does not exist.
    std::function<int(TData&, int clientNumber, int productId, int bookingLineId, const QDate& day)> sellToBasket;
};
// The program's: the point of sale's basket sale (SellProductToBasket).
NoShowPenaltyHooks standardNoShowPenaltyHooks();

// Counts the member's missed bookings that are not charged yet: his own lines (client type
// member) dated up to today that are not cancelled, never confirmed (ExtStatus 0), never checked
// in (a line at srCAME or srCAMEINSCR came, whatever its session state says) and not dealt with
// at the no-shows window (Refunded); one of today only once its slot has ended (`now` after its
// EndTime). When PenaltyCnt of them are found, the penalty is sold, dated `now`, and they are
// marked with its booked payment (BasketID), in one transaction under a lock on the member's
// row taken before the count, so that two desks at once sell one penalty. True when the member
// has an unpaid penalty then: one just sold, or a penalty's booked payment (ResID above 0,
// amount above 0) that is not closed and not paid in full, a part-paid one too. False when no
// penalty is set up (product or count 0). A penalty product that no longer exists sells nothing
// and marks nothing: the rule is then off but for penalties still open; so is it for a number
// that is no stored member.
bool AddNoShowPenalties(TData& data, int clientNumber, const QDateTime& now = QDateTime::currentDateTime(),
                        const NoShowPenaltyHooks& hooks = standardNoShowPenaltyHooks());

}  // namespace vd
