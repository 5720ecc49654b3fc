#pragma once
// Filling a new inscription from the inscription type the desk chose, and the weekly entry
// windows of the inscription form. The type choice is a pure rule over values the caller
// gathered (the type, the row as it stands, the settings, the client's reduction, the season);
// the small readers below gather them with a fixed, small number of queries whatever the
// number of types, so the form and the callers that drive it unshown share one rule.
#include "memberships/inscription_records.h"
#include "memberships/inscriptions.h"
#include "memberships/week_cells.h"

#include <QDate>
#include <QTime>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace vd {

class TData;

// Messages of the type choice and the week grid.
inline constexpr int kMsgTypeHeldOnce = 300;       // the client already holds this once-only type
inline constexpr int kMsgNoValidInscription = 318;  // a kind-4 type needs a valid inscription
inline constexpr int kMsgFreePeriods = 317;         // the start moved back: leave k months unpaid?
inline constexpr int kMsgInvalidWindow = 3250;      // a week-grid cell holds no valid window

// Kind code of a type that may only be sold to a client who already holds a valid inscription.
inline constexpr int kKindNeedsValidInscription = 4;

// One weekly entry window: weekday 1 (Monday) to 7 (Sunday), window 1 (first) or 2 (second).
struct WeeklyWindow {
    int WeekDay = 0;
    int Visit = 0;
    QTime StartTime;
    QTime EndTime;
    bool operator==(const WeeklyWindow&) const = default;
};

// A season's first and last day, as the season rule gives it for a type and a date.
struct SeasonSpan {
    QDate start;
    QDate end;
};

// What asked for the type to be applied.
enum class TypeChoiceTrigger {
    Fresh,       // the type was picked (or set by a caller driving the form)
    StartDate,   // the start-date button: recompute for the start already set
    SeasonYear,  // the season-year choice: recompute for the chosen season
};

struct TypeChoiceInput {
    InscriptionTypeRecord type;
    InscriptionRecord inscription;  // the row as it stands before the choice
    TypeChoiceTrigger trigger = TypeChoiceTrigger::Fresh;
    bool isNew = true;
    bool forCompany = false;
    QDate today;
    bool plus1day = true;  // setting Plus1day: the period ends on the day after n months
    // The client's reduction percentage for this type (5 = 5 percent off); not applied to a
    // company's own inscription.
    double reductionPercent = 0;
    // The season of a season type (non-empty SeasonsList) for seasonLookupDate(input) and the
    // chosen season year; without it the type is priced as an ordinary one.
    std::optional<SeasonSpan> season;
    // Facts about the client, gathered by gatherTypeChoiceFacts.
    bool holdsValidInscription = false;  // an inscription valid today (checked for kind 4)
    bool alreadyHoldsType = false;       // another inscription of this type (checked for Once)
    // Whether the kind-4 entitlement and the once-only tests apply; the federation's own sales
    // (SaveFederationInscription) make neither.
    bool clientTests = true;
    // Whether a date button is recomputing: the user's payment choice then stays.
    bool keepPaymentChoice = false;
    int paymentChoice = -1;  // the payment choice shown before (-1 none)
    std::vector<WeeklyWindow> typeWindows;  // the type's default windows
    // The due date of the first payment row for a start (fixed payment days); identity when empty.
    std::function<QDate(const QDate&)> alignToPaymentDay;
    // The end pushed out by the client's stop periods in start..end; identity when empty.
    std::function<QDate(const QDate& start, const QDate& end)> extendByStopPeriods;
};

struct TypeChoiceResult {
    bool applied = false;
    int message = 0;         // why nothing was applied (300, 318); 0 when applied
    bool clearType = false;  // the choice is emptied (SubscrID 0)
    InscriptionRecord inscription;
    std::vector<WeeklyWindow> windows;  // the week grid after the choice
    int paymentChoice = -1;
    double reductionPercent = 0;  // as applied (0 for a company)
    Money seasonDeduction;        // positive amount taken off a season sold late; 0 otherwise
    bool showSeasonYear = false;
    std::vector<int> seasonYears;  // the season-year items, the middle one selected
    bool showCompanyShare = false;
};

// The date the season of a season type is looked up for: the start already set when the start
// date button asks, else today (every other choice starts the inscription today).
QDate seasonLookupDate(const TypeChoiceInput& input);

// Applies the type to the inscription: dates, first partial month, season, prices after
// reduction, VAT parts, visit limits, services, payment choice, expiry date and windows.
TypeChoiceResult chooseInscriptionType(const TypeChoiceInput& input);

// The new inscription of a client as the form opens it, before any type is chosen.
struct NewInscriptionOrigin {
    int clientId = 0;  // member number, or company client number
    int clubTS = 0;
    int province = 0;
};
InscriptionRecord newInscription(const NewInscriptionOrigin& origin, const QDate& today,
                                 const std::function<QDate(const QDate&)>& alignToPaymentDay = {});

// The months to leave unpaid when the start-date button moved a new inscription's start back
// into an earlier month: the one-month steps back from the old start until the month number of
// the new one. 0 when no question is due (another kind of type, a start not moved back).
int freePeriodsAfterStartMovedBack(const InscriptionTypeRecord& type, bool isNew, const QDate& oldStart,
                                   const QDate& newStart);

// The week grid: 7 weekday columns (Monday first), row 0 the day titles, rows 1 and 2 the first
// and second window. A window cell reads "hh:mm  ..  hh:mm".
inline constexpr int kWeekGridColumns = 7;
inline constexpr int kWeekGridRows = 3;
using WeekGridCells = std::array<std::array<QString, kWeekGridRows>, kWeekGridColumns>;  // [column][row]

QString formatWindowCell(const QTime& from, const QTime& to);
// The grid with the windows written in; a window of another weekday or window number, or one
// whose times are not set, is left out. Row 0 cells keep the titles unless a window names it.
void putWindows(WeekGridCells& cells, const std::vector<WeeklyWindow>& windows);
void clearWindows(WeekGridCells& cells);  // rows 1 and 2
bool windowsEmpty(const WeekGridCells& cells);

// The inscrDetails rows the grid stands for, every cell read by ReadWeekCell
// (memberships/week_cells.h) before any row is given:
// either all rows, or the first cell that holds no valid window and nothing else.
struct InscriptionWindowRow {
    int SubscrID = 0;
    int ClientID = 0;
    WeeklyWindow window;
};
struct WeekGridRows {
    bool valid = true;
    int badColumn = -1;  // the first invalid cell
    int badRow = -1;
    int message = 0;  // kMsgInvalidWindow when invalid
    std::vector<InscriptionWindowRow> rows;  // column 0..6, within it window 1 then 2
};
WeekGridRows weekGridRows(const WeekGridCells& cells, int subscrId, int clientId);
// The row as the inscriptions' write path stores it (replaceInscriptionWindows).
InscriptionWindow toStoredWindow(const InscriptionWindowRow& row);

// --- Readers for the form and the callers that drive it unshown ---

// The types a form may offer, ordered by name; a deleted type never. A new inscription offers
// active types only, in multi-club mode those of this club (ClubID empty or 0). One query.
std::vector<InscriptionTypeRecord> readOfferedTypes(const TData& data, bool newInscription, bool multiClub);
std::optional<InscriptionTypeRecord> readInscriptionTypeById(const TData& data, int typeId);
// The default windows of a type and the windows of an inscription, one query each.
std::vector<WeeklyWindow> readTypeWindows(const TData& data, int typeId);
std::vector<WeeklyWindow> readInscriptionWeekWindows(const TData& data, int inscriptionId);
// Whether the client holds an inscription of the type other than `exceptInscriptionId`.
bool clientHoldsType(const TData& data, int clientId, int typeId, std::optional<int> exceptInscriptionId);
// The club and province a member's new inscription takes: the member's own with
// UseMotherClubForInscr, else the club registration's.
NewInscriptionOrigin readNewInscriptionOrigin(const TData& data, int memberNumber, bool forCompany,
                                              int companyNumber, bool useMotherClub);

// The client facts of a type choice, read only when the type needs them: the once-only check
// (one query, Once types, not for a start-date recomputation), the valid inscription (kind 4,
// through the desk's entitlement rule) and the type's windows (one query).
struct TypeChoiceFacts {
    bool holdsValidInscription = false;
    bool alreadyHoldsType = false;
    std::vector<WeeklyWindow> typeWindows;
};
// readWindows false: the caller has the type's windows (typeWindows stays empty).
TypeChoiceFacts gatherTypeChoiceFacts(const TData& data, const InscriptionTypeRecord& type,
                                      const InscriptionRecord& inscription, TypeChoiceTrigger trigger,
                                      bool readWindows = true);

// The rules of other parts of the engine that a type choice takes its values from: the
// client's reduction for the type, the season of a season type for a date and a season year
// (0 = the season the date falls in or the next), the fixed payment days, the stop periods.
// An empty rule gives no reduction, no season, the date itself, the end itself.
struct InscriptionRuleHooks {
    std::function<double(const InscriptionRecord&, const InscriptionTypeRecord&)> reductionPercent;
    std::function<std::optional<SeasonSpan>(const InscriptionTypeRecord&, const QDate&, int seasonYear)> seasonDates;
    std::function<QDate(const QDate&)> alignToPaymentDay;
    std::function<QDate(int clientId, const QDate& start, const QDate& end)> extendByStopPeriods;
    // The type's default windows; empty: read at each choice.
    std::function<std::vector<WeeklyWindow>(int typeId)> typeWindows;
};

// What a type gives every client alike (its default windows, its status reductions), kept by a
// caller that chooses the same types for client after client in one transaction (a member set's
// bookings), so that each is read once. Opaque; made by keptInscriptionTypeFacts.
struct InscriptionTypeFacts;
std::shared_ptr<InscriptionTypeFacts> keptInscriptionTypeFacts();

// The rules the program's type choices use: the one place where the reduction, season,
// payment-day and stop-period rules of the engine are plugged in.
// With `kept`, the type's windows and status reductions come from it (read into it once).
InscriptionRuleHooks standardInscriptionRuleHooks(const TData& data, std::shared_ptr<InscriptionTypeFacts> kept = nullptr);

// A type choice from start to end as the form and the callers driving it unshown make it: the
// client facts are read (gatherTypeChoiceFacts), the hooks give the reduction, the season and
// the dates, and chooseInscriptionType applies the type. `input` brings the type, the row, the
// trigger and the settings; `seasonYear` is the chosen season year (0 unless the season-year
// choice asked).
TypeChoiceResult applyInscriptionType(const TData& data, const InscriptionRuleHooks& hooks, TypeChoiceInput input,
                                      int seasonYear = 0);

}  // namespace vd
