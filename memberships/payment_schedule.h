#pragma once
// The payment schedule of an inscription: its price turned into dated payment rows (advance
// payments, the first partial month, one row per payment period) and, for the part a company
// pays, into entries billed to the company. Building the schedule is a pure function of the
// inscription, its type and the choices of the sale; writing it is SaveNewInscriptionPayments
// (first_payment.h), which does everything in one transaction.
//
// Amounts add up exactly: where a division leaves a remainder (100.00 over 3 rows) the remainder
// goes on the last period row, and the inscription's new price is the sum of its rows as made.
#include "core/base/money.h"
#include "memberships/inscription_records.h"

#include <QDate>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vd {

// A schedule that cannot be made (its loops would never end); nothing is written.
class ScheduleError : public std::runtime_error {
public:
    ScheduleError(int messageNumber, const QString& detail);
    int messageNumber() const { return messageNumber_; }

private:
    int messageNumber_;
};

// Message numbers of the refusals.
inline constexpr int kMsgSeasonWithoutPaymentPeriod = 3100;  // season type, PaymentPeriod below 1
inline constexpr int kMsgSeasonWithoutPeriods = 3101;        // season type, MaxPeriod not positive
inline constexpr int kMsgSeasonDeductionUnbounded = 3102;    // period amount not positive, deduction left
inline constexpr int kMsgMonthReductionOver100 = 3103;       // a month reduction of the type above 100 %
inline constexpr int kMsgCompanyAdvanceOverAdvance = 3104;   // the company's advance above the advance

// Reduction percentage of the type's rows by calendar month (1..12), as InsMonthRed holds it.
using MonthReductions = std::map<int, double>;
// The fixed payment day rule: a plain due date in, the date the club collects on out.
using PaymentDayAlignment = std::function<QDate(const QDate&)>;

enum class ScheduleKind {
    NewInscription,  // the sale of a new inscription
    Renewal,         // the rows of a renewed inscription
};

struct ScheduleInput {
    InscriptionRecord inscription;
    InscriptionTypeRecord type;
    MonthReductions monthReductions;
    ScheduleKind kind = ScheduleKind::NewInscription;
    // This schedule is billed to a company: the company's share of a member's inscription, or
    // every entry of a company's own inscription.
    bool forCompany = false;
    // The inscription is a company's own (its ClientID is a company's number plus 1000000).
    bool companyOwn = false;
    // New inscriptions: leading period rows the client does not pay (start date moved back).
    int freePeriods = 0;
    // New season inscriptions with RecalcSeason: the deduction for the part of the season passed.
    Money seasonDeduction;
    // Renewals: the partial first period.
    Money firstPeriodAmount;
    // Registration.CountryCode: 15 keeps a zero row for period row 1.
    int countryCode = 0;
    // Renewals with fixed payment days: the rule that moves a plain date onto a payment day. The
    // pay start (StartPayDate) is on a payment day already and is never moved again; only the
    // partial first month's row of kind 1, due on the start date, is. Empty: no fixed days.
    PaymentDayAlignment alignToPaymentDay;
};

struct ScheduleEntry {
    int rowNo = 0;  // MonthlyPayments.PeriodVisit: 0 advance/first month, 1.. period rows
    int bkNr = 0;   // ledger number of the main part (0 = none)
    int bkNr2 = 0;  // ledger number of the second part (company documents only)
    Money amount;   // main part incl. VAT
    Money amount2;  // second part incl. VAT
    double vat = 0;
    double vat2 = 0;
    std::optional<QDate> dueDate;  // ActDate of the row, or the company document's date
    bool toCompany = false;        // billed to the company as an order and an invoice
    bool freePeriod = false;       // written with zero amounts
    // The payment row's amounts (zero for a free period).
    Money amountInclVat;
    Money amountExclVat;
    Money amountVat;
};

struct ScheduleTotals {
    bool update = false;  // the inscription's totals take the values below
    Money priceInclVat;   // sum of the main parts of the period entries
    Money amountInclVat1; // sum of their second parts
    Money amountInclVat2; // both
    std::optional<Money> origPrice;  // the price before the schedule, kept when periods are free
};

struct PaymentSchedule {
    std::vector<ScheduleEntry> entries;  // in the order they are written
    ScheduleTotals totals;
};

// Number of payment periods of a type: MaxPeriod in months over PaymentPeriod, halves to even;
// at least 1.
int SchedulePeriodCount(const InscriptionTypeRecord& type);

// The schedule of an inscription. Throws ScheduleError for a season type it cannot divide, a
// month reduction above 100 % on one of its rows, or a company's share of the advance above the
// advance: each would write rows below zero.
PaymentSchedule BuildPaymentSchedule(const ScheduleInput& input);

}  // namespace vd
