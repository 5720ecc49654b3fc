#pragma once
// Saving an inscription from the inscription form, and the form's later changes (the end date,
// shifting by months). A save is one transaction: the inscription row, its weekly windows, the
// loyalty points, the minutes credit, the payment rows with the company's share and the closed
// booking of a free sale, the member's days and reduction, the acquirer's reward and points, the
// record of the reduction granted and the edit log. A refusal writes nothing, and so does a
// failure anywhere in between.
#include "core/base/money.h"
#include "core/db/table_rows.h"
#include "memberships/first_payment.h"
#include "memberships/inscription_records.h"
#include "memberships/inscriptions.h"
#include "memberships/reductions.h"

#include <QDate>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

inline constexpr int kMsgConfirmShift = 92;                 // shift the inscription by the months?
inline constexpr int kMsgInscriptionSoldLog = 207;          // edit log: a new inscription of %1
inline constexpr int kMsgInscriptionChangedLog = 208;       // edit log: inscription %1 changed
inline constexpr int kMsgNoPaymentChoice = 222;             // a member's inscription needs a payment choice
inline constexpr int kMsgFreeMinutesReason = 254;           // minutes credit of the type %1
inline constexpr int kMsgUnder18 = 345;                     // the type is meant for clients of 18 and over
inline constexpr int kMsgInscriptionChangedElsewhere = 3300; // another desk changed a field of this edit
inline constexpr int kMsgInscriptionDeletedElsewhere = 3301; // another desk deleted the inscription
inline constexpr int kMsgNoInscriptionType = 3302;          // a new inscription needs a type

// Which save runs. The federation's own sale (the online services booking a member's federation
// or insurance period, SaveFederationInscription) is the form's save without the company share
// (the schedule divides the full price, no company rows), the week grid (no InscrDetails), the
// minutes credit, the month reductions, the edit log, the age warning, the acquirer's reward and
// points and the take-over of open reservations.
enum class InscriptionSaveVariant { Form, Federation };

// What the form hands over to save.
struct InscriptionSaveInput {
    InscriptionSaveVariant variant = InscriptionSaveVariant::Form;
    InscriptionRecord loaded;  // an existing inscription as it was loaded; unused for a new one
    InscriptionRecord row;     // the inscription as the form holds it
    InscriptionTypeRecord type;  // the type of row.SubscrID; an edit needs none (a deleted type)
    bool isNew = true;
    bool forCompany = false;    // a company's own inscription
    int memberNumber = 0;       // the member (a company's own inscription: none)
    int paymentChoice = -1;     // index of the payment list, -1 none
    std::vector<InscriptionWindow> windows;  // the week grid's windows
    double reductionPercent = 0;  // the client's reduction as the type choice applied it
    int freePeriods = 0;
    Money seasonDeduction;
    QString shownTypeName;      // the type's name as the form shows it, for the edit log
    QStringList changedLabels;  // an existing inscription: the captions of the changed values
    int userNumber = 0;         // the user who sells it
    int salesDay = 0;           // the cash session's sales day, for a free sale's booking
    QDate today;
    // A new member inscription with RelinkRes on: asked (message 327 with the count) before
    // anything is written, when some of the member's open reservations of the period can be
    // taken over; Yes links them in the save's transaction. Empty: none is linked.
    std::function<bool(int count)> confirmLinkReservations;
    // What a caller booking many new inscriptions in one transaction read once for all of them:
    // the club's country, the type's month reductions and its status reductions (with `type` as
    // stored). Empty: the save reads them.
    std::optional<int> countryCode;
    std::optional<MonthReductions> monthReductions;
    std::optional<std::vector<StatusReductionRow>> statusReductions;
};

// What the save did.
struct InscriptionSaveResult {
    bool saved = false;
    int message = 0;  // the refusal's message; 0 when saved
    std::vector<ColumnConflict> conflicts;  // kMsgInscriptionChangedElsewhere: the fields
    int inscriptionId = 0;
    InscriptionRecord stored;   // the row as saved (before the schedule's totals)
    int points = 0;             // loyalty points given for the sale
    PaymentsWritten payments;   // a new inscription's schedule
    std::vector<int> notices;   // messages to tell once saved (the acquirer reward's setting)
    int reservationsLinked = 0; // open reservations the new inscription took over
};

// The checks a save makes before it writes: its refusal (a new inscription without a type, a
// member's inscription without a payment choice) and whether the
// warning that the member is under 18 is due (the save goes on after it).
struct InscriptionSaveCheck {
    int refusal = 0;
    bool warnUnder18 = false;
};
InscriptionSaveCheck checkInscriptionSave(const TData& data, const InscriptionSaveInput& in);

// Loyalty points for a sale: the type's Points when filled; else, with an amount per point
// above 0, the total over that amount cut to a whole number; else 0.
int InscriptionSalePoints(const InscriptionTypeRecord& type, Money amountInclVat2, double pointsPurchaseIns);

// The days a new member inscription adds to the member's Days: the visits of a kind-0 type
// (its MaxVisits, 0 when empty), else the days from start to end, both included, not below 0.
int InscriptionDaysAdded(const InscriptionTypeRecord& type, const InscriptionRecord& row);

// Facts of the member that complete the row.
struct SaveMemberFacts {
    bool stored = false;
    int clubId = 0;
    int clubNumber = 0;
    bool multiClubClient = false;  // multi-club mode and the member is linked to clubs
};
// The row as it is written: payment choice, total, sale day, upload marks, and for a new one the
// club, user, renewal prices and the empty first month of a season type.
InscriptionRecord CompletedInscriptionRow(const InscriptionSaveInput& in, const SaveMemberFacts& member,
                                          bool multiclub2);

// Saves the inscription (see the top of this file). Throws DbError or ScheduleError when a step
// fails; nothing is then written.
InscriptionSaveResult SaveInscription(TData& data, const InscriptionSaveInput& in, const WorkstationSettings& settings);

// The federation's sale of a new inscription of type `typeId` to a member, as the online
// services' federation method makes it, never shown: the type is applied to a new inscription
// starting `today` (any type of the table, active or not; no kind-4 or once-only test), the first
// payment choice is taken and the federation variant of the save runs. It runs on the connection
// of the thread that calls it (the online services' own, TData::database() on their thread), so
// nothing the desk has open is touched. The result carries the stored row (ID, StartDate, EndDate)
// for the caller to copy into the federation record; a type that does not exist is refused with
// kMsgNoInscriptionType. Throws DbError or ScheduleError; nothing is then written.
InscriptionSaveResult SaveFederationInscription(TData& onlineData, int memberNumber, int typeId, const QDate& today,
                                                const WorkstationSettings& settings);

// The four dates of an inscription moved by `months` calendar months (an empty date stays
// empty): start, end, warning date and payment start.
InscriptionRecord ShiftedInscriptionDates(const InscriptionRecord& row, int months);
struct InscriptionShiftResult {
    bool shifted = false;   // false: the inscription is gone
    InscriptionRecord row;  // the shown row with its dates moved
    int paymentRowsMoved = 0;
};
// Shifts a stored inscription as shown: its four dates, and the due dates of its payment rows
// not yet booked, in one transaction.
InscriptionShiftResult ShiftInscription(TData& data, const InscriptionRecord& shown, int months);

// The warning date for an end date the user picked: the end less the type's Expdays (1 when 0)
// in its ExpPeriodUnits; nothing for another unit (the warning date stays).
std::optional<QDate> ExpiryForPickedEnd(const InscriptionTypeRecord& type, const QDate& end);

}  // namespace vd
