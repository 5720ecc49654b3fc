#pragma once
// What a client or a company owes now. Every sum is computed by the database and combined here;
// nothing is written. The routines marked "gated" answer 0 while the workstation setting
// ShowDues is off.
#include "core/base/money.h"
#include "core/base/shared_codes.h"

#include <QDate>
#include <QDateTime>
#include <vector>

namespace vd {

class TData;


// Open booked payments of the client, memberships excluded (they count through their own table);
// for a company the rows already put on an invoice are left out. Rounded to cents. Gated.
Money GetOpenBookedPayments(const TData& data, int clientNumber);
// Memberships that are due (pay date reached) and not paid, each counted once: one paid through
// its payment row counts through that row (while the instalment is open it is among the open
// instalments; once booked, through the open booked payment it became), any other with its price
// less what is paid on it. Never below 0; not rounded.
Money GetMembershipsAmountDue(const TData& data, int clientNumber, const QDate& today = QDate::currentDate());
// The member's club-card money debt (a negative balance); with excludeToday and the setting
// ExcludeTodayCCFromCheckinDues, less what he paid by club card today.
Money GetClubCardAmountDue(const TData& data, int memberNumber, bool excludeToday,
                           const QDate& today = QDate::currentDate());
// The member's club-card credit debt (a negative minutes balance) less the money borrowed from it
// for bookings after today.
Money GetClubCardCreditDebt(const TData& data, int memberNumber, const QDate& today = QDate::currentDate());
// Everything the client owes now: open booked payments, open instalments, club-card debts,
// memberships due and bookings due; rounded to cents once. Gated.
Money GetClientAmountDue(const TData& data, int clientNumber, const QDateTime& now = QDateTime::currentDateTime());
// The same sum whatever the setting ShowDues says: what a client really owes, for the checks
// that must not depend on whether the desk shows it (a client who owes is never deleted).
Money ClientAmountDueNow(const TData& data, int clientNumber, const QDateTime& now = QDateTime::currentDateTime());
// GetClientAmountDue of many clients at once, each what GetClientAmountDue gives him: the same
// sums, each read for all the clients grouped by client, combined per client by the same rule,
// in one statement whatever the number of clients. Once per client, in the order given (a
// number given twice is answered once). Gated: all 0, with nothing read, while ShowDues is off.
struct ClientAmountDue {
    int client = 0;
    Money amount;
};
std::vector<ClientAmountDue> GetClientAmountsDue(const TData& data, const std::vector<int>& clientNumbers,
                                                 const QDateTime& now = QDateTime::currentDateTime());

// What keeps a member from being deleted: money he owes, sales invoices and credit notes not
// paid, inscriptions that still run (active or on hold, not ended before `now`'s day) and
// bookings from today on that are neither cancelled, attended nor replaced. Read with plain
// queries of their tables, inside the caller's transaction.
struct MemberOpenItems {
    Money amountDue;
    int openInvoices = 0;
    int runningInscriptions = 0;
    int comingBookings = 0;
    bool any() const { return amountDue > Money() || openInvoices > 0 || runningInscriptions > 0 || comingBookings > 0; }
};
MemberOpenItems OpenItemsOfMember(const TData& data, int memberNumber, const QDateTime& now = QDateTime::currentDateTime());

// Everything the company owes now: open instalments, open booked payments, memberships due and
// open sales invoices and credit notes. Gated.
Money GetCompanyAmountDue(const TData& data, int companyNumber, const QDate& today = QDate::currentDate());
// Open sales invoices and credit notes of the company, rounded to cents.
Money GetCompanyOpenInvoices(const TData& data, int companyNumber);
// What the company has paid on its booked payments, rounded to cents.
Money GetCompanyPaidAmount(const TData& data, int companyNumber);

// How an amount due is shown: green when nothing is due; otherwise red, or black and blinking
// when the setting BlinkDue is on.
struct DueDisplay {
    bool due = false;       // an amount above 0.001 is open
    bool blink = false;     // the blink timer runs
    int red = 0, green = 128, blue = 0;  // text colour
};
DueDisplay dueDisplayFor(Money amount, bool blinkDue);

// The open-amount fields blink every half second while an amount is open, between the window's
// colour and this red; not while the birth-date field is yellow (the member's birthday).
inline constexpr unsigned kDueBlinkRed = 0xFFA4A4;        // red 255, green 164, blue 164
inline constexpr unsigned kBirthdayYellow = 0xFFFF00;     // the birth-date field's yellow
inline bool dueBlinkStepRuns(bool dueBlink, unsigned birthdayColour) {
    return dueBlink && (birthdayColour & 0xFFFFFF) != kBirthdayYellow;
}
inline unsigned nextDueBlinkColour(unsigned current, unsigned windowColour) {
    return (current & 0xFFFFFF) == kDueBlinkRed ? windowColour : kDueBlinkRed;
}

}  // namespace vd
