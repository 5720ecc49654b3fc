#pragma once
// The payment row of a membership with payment choice 0: one row in MonthlyPayments (Type 3)
// for the sale or the renewal, and the membership's amounts that the row fixes.
#include "memberships/membership_records.h"

namespace vd {

class TData;

enum class MembershipPaymentVariant {
    Sale,     // due today
    Renewal,  // due on the start of payment, on the club's payment day; DateAfter False
};

// Writes the row of the membership and rewrites its price, second amount and total (also when
// the amounts are zero and no row is written). A membership that has a payment row already
// gets no second one; its amounts are left as they are. True when a row was written.
bool CreateMshipsMonthlyPayment(TData& data, int membershipId, MembershipPaymentVariant variant,
                                const QDate& today = QDate::currentDate(),
                                const std::function<QDate(const QDate&)>& alignDueDate = {});

// Whether the membership has a payment row (booked or not).
bool HasMembershipPaymentRow(const TData& data, int membershipId);

}  // namespace vd
