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
    // Sells the penalty product to the member's basket for the line that completed the count;
    // the booked payment's ID, 0 when the product does not exist.
    std::function<int(TData&, int clientNumber, int productId, int bookingLineId)> sellToBasket;
};
// The program's: the point of sale's basket sale (SellProductToBasket).
NoShowPenaltyHooks standardNoShowPenaltyHooks();

// Counts the member's missed bookings that are not charged yet: his own lines (client type
// member) dated up to today that are not cancelled, never confirmed (ExtStatus 0) and never
// checked in (a line at srCAME or srCAMEINSCR came, whatever its session state says); one of
// today only once its slot has ended (`now` after its EndTime). When PenaltyCnt of them are
// found, the penalty is sold and they are marked with its booked payment (BasketID), in one
// transaction. True when the member has an unpaid penalty then: one just sold, or an open
// basket row of a reservation (PaymentMethod pmBASKET, ResID above 0, amount above 0).
// False when no penalty is set up (product or count 0). A penalty product that no longer exists
// sells nothing and marks nothing: the rule is then off but for penalties still open.
bool AddNoShowPenalties(TData& data, int clientNumber, const QDateTime& now = QDateTime::currentDateTime(),
                        const NoShowPenaltyHooks& hooks = standardNoShowPenaltyHooks());

}  // namespace vd
