#pragma once
// The rules that the inscription type editor and the type wizard share, without a window or a
// database: the defaults of a new type, the weekly grid and its cells, the season list text,
// the months of a period, the choice lists and their stored codes, the fields derived before a
// type is saved, and the wizard's page flow and payment check.
#include "core/texts/captions.h"  // IsOpenableHelpUrl
#include "memberships/inscription_records.h"
#include "memberships/renewal_period.h"  // WeeksToMonths
#include "memberships/week_cells.h"

#include <QString>
#include <QStringList>
#include <QTime>
#include <array>
#include <optional>
#include <vector>

namespace vd {

// The months of one period of a type: months as they are, days div 30 and weeks through
// WeeksToMonths (both at least 1), years x 12; 0 for a unit outside 0..3.
int TypePeriodMonths(int periodUnits, int maxPeriod);

// A new type as both screens make it: active, this club, the workstation's VAT, fitness
// activity visits counted, season prices recalculated, kind not chosen (-1); the rest empty.
InscriptionTypeRecord NewInscrTypeDefaults(double vatPercent);

// --- weekly entry windows -----------------------------------------------------------------

// A filled cell from the texts of two time edits: "09:00  ..  12:30" (memberships/week_cells.h).
QString WeekCellText(const QString& from, const QString& to);
// The two times of a cell as ReadWeekCell reads it; nothing when the cell holds no window.
std::optional<std::pair<QTime, QTime>> ParseWeekCell(const QString& cell);

struct WeekWindow {
    int WeekDay = 1;  // 1 Monday .. 7 Sunday
    int Visit = 1;    // 1 first window of the day, 2 second
    QTime StartTime;
    QTime EndTime;
};

// The grid of the screens: 7 weekdays by 2 windows (row 0 the first, row 1 the second).
struct WeekGrid {
    std::array<std::array<QString, 2>, 7> cells;  // [weekday - 1][visit - 1]
    QString& cell(int weekDay, int visit) { return cells.at(weekDay - 1).at(visit - 1); }
    const QString& cell(int weekDay, int visit) const { return cells.at(weekDay - 1).at(visit - 1); }
};

// The windows of a grid, weekday by weekday, first window before second. A cell that is not
// blank yet holds no window (ReadWeekCell) refuses the whole grid: `badCell` gets its weekday
// and visit and nothing is returned, so that nothing stored is replaced by half a grid.
std::optional<std::vector<WeekWindow>> WeekWindowsFromGrid(const WeekGrid& grid,
                                                           std::pair<int, int>* badCell = nullptr);
// The grid of stored windows; a window without a start or outside the grid is left out.
WeekGrid WeekGridFromWindows(const std::vector<WeekWindow>& windows);

// --- seasons --------------------------------------------------------------------------------

// SeasonsList: each ID right-aligned in three characters, joined; at most the first 30
// characters (ten seasons).
QString BuildSeasonsList(const std::vector<int>& seasonIds);
// The IDs of a SeasonsList: each full group of three characters as a number (0 when it is
// none); a trailing shorter group is ignored.
std::vector<int> SeasonIdsOfList(const QString& seasonsList);

struct SeasonItem {
    int ID = 0;
    QString Description;
};
// Adds a season to a type's list unless one with the same description (letter case aside) is
// listed already; whether it was added.
bool AddSeasonItem(std::vector<SeasonItem>& items, const SeasonItem& season);

// --- visit duration -------------------------------------------------------------------------

// Minutes from the hour and minute edits, each read as an integer (0 when empty or no number).
int VisitDurationFromEdits(const QString& hours, const QString& minutes);
// The hour and minute edits of a stored duration.
std::pair<int, int> SplitVisitDuration(int minutes);

// --- choice lists ---------------------------------------------------------------------------

// Caption numbers of the lists, in list order.
inline constexpr std::array<int, 5> kTypeKindCaptions{106, 107, 108, 442, 1767};
inline constexpr std::array<int, 4> kPeriodUnitCaptions{104, 102, 103, 105};
inline constexpr std::array<int, 7> kStatisticsGroupCaptions{1320, 1321, 1322, 1323, 1324, 1325, 1326};
// The payment list: an empty entry, captions 1140, 1141, 142, the literal "Comfort card" (the
// same in every language), and caption 1610 only in countries 3 and 13. A caption of 0 is the
// empty entry, -1 the literal.
std::vector<int> PaymentListCaptions(int countryCode);
inline const QString kComfortCard = QStringLiteral("Comfort card");

// An activity list row: a booking group (or the fitness row, group 0) with its four limits as
// the list shows them (empty text = no limit).
struct ActivityRight {
    int ResID = 0;
    QString Name;
    bool Ticked = false;
    QString Visits, VisitsPerMonth, VisitsPerWeek, VisitsPerDay;
};
// A limit text as stored: empty (no limit) for a blank text or one that is no number.
std::optional<int> ActivityLimit(const QString& text);

// What the screens hold beside the bound fields, written into the row before it is saved.
struct TypeChoices {
    int typePosition = -1;     // cbType; -1 nothing chosen
    int unitPosition = 0;      // cbUnits
    int expUnitPosition = 0;   // cbExpUnits
    bool restart = false;      // cbRestart
    bool fitnessTicked = true; // the fitness row of the activity list
    int paymentPosition = -1;  // cbPayment; -1 nothing chosen (stores 0)
    // cbGroups: the chosen entry's group number; none chosen (a stored number that names no
    // group any more) keeps the type's stored number.
    std::optional<int> groupId = 0;
    std::vector<int> seasonIds;
    std::optional<int> visitDuration;  // the editor's hour and minute edits
    std::optional<int> paymentPeriod;  // the wizard's months per payment
};
// The list choices and the derived fields: kind, duration, total price rounded to cents,
// units, renewal, fitness activity, payment method (position + 1), statistics group, upload
// mark of a type of this club, the months of a period, payment period and season list.
void ApplyDerivedFields(InscriptionTypeRecord& type, const TypeChoices& choices);

// --- the wizard -----------------------------------------------------------------------------

// The number of payments per period: 0 asks for a number (message 14), one that does not
// divide the period (months, or years x 12; only 1 for days and weeks) is refused with 339.
inline constexpr int kMsgFieldRequired = 14;
inline constexpr int kMsgPaymentsDontDivide = 339;
inline constexpr int kMsgNoSeasonChosen = 338;
int CheckNumberOfPayments(int payments, int maxPeriod, int periodUnits);  // 0 when accepted
// Months per payment row: the period in months (years x 12; 1 for days and weeks) div the
// number of payments.
int WizardPaymentPeriod(int maxPeriod, int periodUnits, int payments);

inline constexpr int kWizardPageCount = 31;
// The answers of earlier pages that decide where Next and Back go.
struct WizardAnswers {
    bool seasonType = false;          // cbSeasonIns
    int kind = -1;                    // cbType
    bool hasCompanies = false;        // the companies table has rows
    bool companyChosen = false;       // CompanyID set
    bool restart = false;             // cbRestart
    bool hasMaxVisits = false;        // MaxVisits not empty
    bool useMembership = false;       // setting Usemembership
    bool useWithReservations = false; // cbUseWithRes
    bool pointsOnPurchase = false;    // setting pointsPurchaseIns above 0
};
// The page after `page` (30 has none: the type is saved, -1).
int WizardNextPage(int page, const WizardAnswers& a);
// The page Next came from; -1 on page 0.
int WizardBackPage(int page, const WizardAnswers& a);
// Help text numbers and the help link number of a page.
std::vector<int> WizardHelpTexts(int page, bool hasMaxVisits);
int WizardHelpLink(int page);

// --- links and documents from the database --------------------------------------------------

// The path of a follow-up's document: only a plain file name (no folder part, no "..") in the
// mail-documents folder; empty otherwise.
QString FollowUpDocumentPath(const QString& mailDocsFolder, const QString& docname);

}  // namespace vd
