#pragma once
// The receipts of a Greek club (CountryCode 15): the values of one payment placed on a
// pre-printed form of 210 x 138 mm (no margins, Arial 9), one layout per kind of payment: a sale
// of products, a reservation, an inscription or membership, a club-card or minutes-card top-up.
// They print on the default printer and are plain forms: nothing on them claims a fiscal status.
#include "core/letters/ticket_layout.h"

#include <QDateTime>
#include <QString>

namespace vd {

class TData;

inline constexpr int kGreekCountryCode = 15;
inline constexpr double kGreekFormWidthMm = 210.0;
inline constexpr double kGreekFormHeightMm = 138.0;

// Who pays and when the receipt is made.
struct GreekReceiptContext {
    int memberNo = 0;           // the member whose name and address print; 0: empty fields
    QDateTime now;              // invalid: the current time
};

// A sale: the order's lines, its totals, its VAT by percentage (lowest first); number and date
// the order's. Empty when the order does not exist.
TicketLayout BuildGreekProductReceipt(const TData& data, int orderNo, const GreekReceiptContext& ctx);
// A reservation of resource `resId` for `amountText`: its VAT taken out at the resource's rate;
// the number is the booking line's. Empty when the resource does not exist.
TicketLayout BuildGreekReservationReceipt(const TData& data, int resId, const QString& amountText, int bookingLineId,
                                          const GreekReceiptContext& ctx);
// An inscription (`membership` false, its ID the number) or a membership (the membership's ID
// the number), the totals of booked payment `bookedPaymentId`, the type's VAT rate.
TicketLayout BuildGreekInscriptionReceipt(const TData& data, bool membership, int inscriptionId, int membershipId,
                                          const QString& amountText, int bookedPaymentId, const GreekReceiptContext& ctx);
// A top-up of the money card (`moneyCard`) or the minutes card: the loaded amount, no VAT; the
// number is the booked payment's.
TicketLayout BuildGreekClubReceipt(const TData& data, const QString& loadedText, bool moneyCard, int bookedPaymentId,
                                   const GreekReceiptContext& ctx);

}  // namespace vd
