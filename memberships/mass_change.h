#pragma once
// Changing all inscriptions of one type whose start date lies in a chosen range, in one run: their
// visit limits, prices, VAT percentages, advance payments, weekly windows and the amounts of their
// payment rows that are not paid yet ("now"), or only the values kept for their next renewal
// ("at renewal", the Orig* fields that the renewal copies).
//
// A run is prepared first (the selection, read once: its size is the count shown before anything
// is written), then walked inscription by inscription, each in a transaction of its own, with a
// progress callback that may stop the run between two inscriptions. What was done stays done.
// An inscription that another desk changed since the selection was read (the same mass change
// running there as well) is left as it is and counted, so no inscription is changed twice.
#include "core/base/money.h"
#include "ledger/vat_split.h"
#include "memberships/inscription_records.h"
#include "memberships/inscriptions.h"
#include "memberships/payment_schedule.h"
#include "memberships/reductions.h"

#include <QDate>
#include <QString>
#include <QVariantMap>
#include <array>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// Operator of a start-date condition; the only operators that reach the query.
enum class StartDateOperator { None, AtLeast, AtMost };
// The operator of a choice-list text: ">=" and "<=", anything else None.
StartDateOperator startDateOperatorFromText(const QString& text);

struct StartDateCondition {
    StartDateOperator op = StartDateOperator::None;
    QDate date;  // an invalid date leaves the condition out
    bool used() const { return op != StartDateOperator::None && date.isValid(); }
};

// Which inscriptions a run changes.
struct MassChangeSelection {
    int typeId = 0;                      // SubscrID
    StartDateCondition first, second;
    std::optional<Money> havingTotal;    // only inscriptions of this AmountInclVat2
    bool onRenewal = false;              // only those to renew (Restart set, not yet renewed)
    // Nothing is selected unless at least one condition has an operator and a date.
    bool usable() const { return first.used() || second.used(); }
};

// The four runs.
enum class MassChangeKind { Now, OnRenewal, PercentNow, PercentOnRenewal };
MassChangeKind massChangeKind(bool byPercent, bool onRenewal);

// The new values; an empty one leaves the value it stands for unchanged.
struct MassChangeValues {
    std::optional<Money> price1, price2;        // new price of the main and of the second part
    std::optional<double> percent1, percent2;   // percentage change of the two parts
    std::optional<double> vatPrice1, vatPrice2; // VATPercent, VAT1
    std::optional<Money> advance1, advance2;    // AdvancedPayment, AdvancedPayment1
    std::optional<double> vatAdvance1, vatAdvance2;  // VAT3, VAT4
    std::optional<int> perWeek, perMonth, visits;    // MaxVisitsPerWeek, MaxVisitsperMonth, MaxVisits
    bool useMonthReductions = false;
    // Weekly windows by weekday (index 0 Monday) and window (0 morning, 1 evening); all empty
    // leaves the inscriptions' windows as they are.
    std::array<std::array<std::optional<std::pair<QTime, QTime>>, 2>, 7> week{};
    bool hasWeek() const;
};

// A week grid cell as ReadWeekCell (memberships/week_cells.h) reads it; nothing for a blank cell.
// A cell that is not blank and holds no window is refused with `ok` false.
std::optional<std::pair<QTime, QTime>> parseWeekCell(const QString& cell, bool* ok = nullptr);
QString formatWeekCell(const QTime& from, const QTime& to);

// Amount x (100 + P) / 100 to cents; a negative P lowers it.
Money RaiseByPercent(double percent, Money amount);

// The reduction a mass change takes off a new price: the type's row for the member's status
// decides first (its age band, else its Reduction, whatever the type's NoReduction); without such
// a row NoReduction gives 0, a fixed personal reduction its percentage, and the loyalty bands are
// tried with no accumulated days. No federation rule. A member who is not known gets 0.
double MassChangeReduction(const std::optional<MemberReductionValues>& member, const InscriptionTypeRecord& type,
                           const std::vector<StatusReductionRow>& statusRows, const LoyaltyBands& loyalty,
                           const QDate& today);

// --- Recalculation of the payment rows as a pure function ----------------------------------

struct RecalcRow {
    int ID = 0;
    int PeriodVisit = 0;
    Money AmountInclVAT;
    Money AmountPaid;
};
struct RecalcInput {
    std::vector<RecalcRow> rows;  // PeriodVisit 0 first, then by PeriodVisit
    int periods = 1;              // N: payment periods of the type
    Money price;                  // main part to divide
    Money second;                 // second part to divide
    Money advance1, advance2;
    double vat3 = 0, vat4 = 0;
    std::optional<Money> month1;
    double vatPercent = 0, vat1 = 0;
    QDate startPayDate;
    const MonthReductions* monthReductions = nullptr;  // applied when given and N > 1
};
struct RecalcRowChange {
    int ID = 0;
    Money oldAmount;
    InclVatSplit amounts;
};
struct RecalcResult {
    std::vector<RecalcRowChange> changes;
    Money difference;    // sum of new minus old amounts of the rows rewritten
    Money secondTotal;   // sum of the second part over the period steps
};
// Rows already paid (AmountPaid above 0) and credits (negative amounts) keep their amounts; the
// rows after the N-th are rewritten only when their amount is above the old amount of row 1. No
// row is made: a row the schedule lacks stays lacking.
RecalcResult RecalcPaymentRows(const RecalcInput& input);

// --- The run ---------------------------------------------------------------------------------

// One selected inscription as read when the run was prepared.
struct MassChangeItem {
    int id = 0;
    QVariantMap loaded;
};
struct MassChangePlan {
    MassChangeSelection selection;
    std::vector<MassChangeItem> items;
    int count() const { return int(items.size()); }
};
// Reads the selection (nothing when it is not usable). The plan's count is the preview.
MassChangePlan prepareMassChange(const TData& data, const MassChangeSelection& selection);

struct MassChangeResult {
    int selected = 0;
    int changed = 0;            // inscriptions written
    int changedElsewhere = 0;   // changed by another desk since the selection: left alone
    int gone = 0;               // deleted since the selection
    bool cancelled = false;     // stopped by the progress callback
    bool failed = false;        // stopped by a database error at one inscription (rolled back)
    bool connectionLost = false;  // ... because the connection to the server was lost
    QString error;
    int windowRefusal = 0;      // message number when the weekly windows could not be saved
};

// Called after each inscription with how many were walked and the total; false stops the run.
using MassChangeProgress = std::function<bool(int done, int total)>;

// Runs one of the four changes over the plan. `today` is the day of the reduction's age bands.
MassChangeResult runMassChange(TData& data, const MassChangePlan& plan, MassChangeKind kind,
                               const MassChangeValues& values, const WorkstationSettings& settings,
                               const MassChangeProgress& progress = {}, const QDate& today = QDate::currentDate());

// Message numbers.
inline constexpr int kMsgMassChangeStart = 122;      // information before a run "now"
inline constexpr int kMsgMassChangeConfirm = 123;    // confirmation before any run
inline constexpr int kMsgMassChangeStored = 121;     // the renewal values stored (%1 inscriptions)
inline constexpr int kMsgMassChangePreview = 3550;   // %1 inscriptions are selected
inline constexpr int kMsgMassChangeCancelled = 3551; // cancelled: %1 of %2 changed
inline constexpr int kMsgMassChangeFailed = 3552;    // stopped by an error after %1: %2
inline constexpr int kMsgMassChangeElsewhere = 3553; // %1 left: changed by another workstation
inline constexpr int kMsgMassChangeDone = 3554;      // %1 inscriptions changed
inline constexpr int kMsgMassChangeBadCell = 3555;   // a week cell that is not a window

}  // namespace vd
