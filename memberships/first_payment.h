#pragma once
// What the save of a new inscription (and a renewal) writes on the money side, in one
// transaction: the payment rows of its schedule, the orders and invoices of the part a company
// pays, the inscription's new totals and, for an inscription that costs nothing, one closed
// booking so that the sale is recorded. A failure anywhere leaves none of it.
#include "memberships/payment_schedule.h"

#include <QDate>
#include <functional>
#include <optional>

namespace vd {

class TData;

// The month reductions of a type (InsMonthRed).
MonthReductions ReadMonthReductions(const TData& data, int typeId);

// Writes the inscription's new totals through the inscriptions' write path, inside the
// transaction: PriceInclVat, AmountInclVat1 and AmountInclVat2 when `update` is set, OrigPrice
// when it is given. Called only when there is one of them to write.
using InscriptionTotalsWriter = std::function<void(const ScheduleTotals&)>;
// The writer of the stored inscription `inscriptionId` (memberships/inscriptions.h).
InscriptionTotalsWriter storedInscriptionTotals(TData& data, int inscriptionId);

struct NewInscriptionPayments {
    InscriptionRecord inscription;  // saved already: its ID is set
    InscriptionTypeRecord type;     // the type of its SubscrID
    MonthReductions monthReductions;
    bool companyOwn = false;        // the form sells a company's own inscription
    bool companyShare = true;       // a type's company is billed its share (not by the federation's sale)
    int freePeriods = 0;
    Money seasonDeduction;
    int countryCode = 0;            // Registration.CountryCode
    int salesDay = 0;               // the cash session's sales day, for the closed booking
    QDate today;
};

struct RenewalPayments {
    InscriptionRecord inscription;  // the new inscription, saved already
    InscriptionTypeRecord type;
    MonthReductions monthReductions;
    Money firstPeriodAmount;
    int countryCode = 0;
    PaymentDayAlignment alignToPaymentDay;  // empty: no fixed payment days
    QDate today;
};

struct PaymentsWritten {
    ScheduleTotals totals;      // of the client's own schedule
    int paymentRows = 0;
    int companyOrders = 0;
    int companyInvoices = 0;
    std::optional<int> closedBookingId;
};

// The schedule of a new inscription, its company share and its closed booking when free.
// Throws ScheduleError or DbError; nothing is then written.
PaymentsWritten SaveNewInscriptionPayments(TData& data, const NewInscriptionPayments& in,
                                           const InscriptionTotalsWriter& writeTotals);

// The payment rows of a renewed inscription and its company share (no closed booking).
PaymentsWritten SaveRenewalPayments(TData& data, const RenewalPayments& in, const InscriptionTotalsWriter& writeTotals);

// The same in two steps, for a renewal that gives the new row its totals before inserting it:
// the schedules, made before anything is written (throws ScheduleError), and then their rows
// for the saved inscription (`in.inscription` with its ID; the totals are left to the caller).
struct RenewalSchedules {
    PaymentSchedule own;                   // the client's own
    std::optional<PaymentSchedule> share;  // the part the member's company pays
};
RenewalSchedules BuildRenewalSchedules(const RenewalPayments& in);
PaymentsWritten WriteRenewalPayments(TData& data, const RenewalPayments& in, const RenewalSchedules& schedules);

}  // namespace vd
