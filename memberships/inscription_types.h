#pragma once
// The one write path of inscription types and their detail rows: the type row, its weekly
// windows, booking-group rights, month and status reductions, follow-ups and linked services,
// and the seasons a type can list. Every screen that writes these tables goes through here;
// each change is one transaction.
#include "core/db/table_rows.h"
#include "memberships/inscription_records.h"
#include "memberships/type_setup.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct TUser;

// The management right of the settings menu's inscription types (and of the seasons).
inline constexpr int kRightInscriptionTypes = 18;
inline constexpr int kRightSeasons = 19;
// "You have no right to manage the inscription types."
inline constexpr int kMsgNoTypeRight = 3150;
inline constexpr int kMsgBadWeekCell = 3151;       // a week-grid cell without two valid times
inline constexpr int kMsgTypeChangedElsewhere = 3152;
inline constexpr int kMsgOnlyWebLinks = 3153;
inline constexpr int kMsgDocumentNotOpened = 3154;
inline constexpr int kMsgNoSeasonRight = 3155;
bool MayManageInscriptionTypes(const TUser& user);
bool MayManageSeasons(const TUser& user);

// A multi-club installation: the data folder holds clubs and their clients.
bool IsMultiClub(const TData& data);

// --- the type row ---------------------------------------------------------------------------

// Inserts a new type with the defaults of both screens; its ID.
int AppendNewInscrType(TData& data, double vatPercent);
std::optional<InscriptionTypeRecord> loadInscriptionType(TData& data, int typeId);

struct InscrTypeSave {
    InscriptionTypeRecord loaded;  // as the screen read it
    InscriptionTypeRecord edited;  // with the derived fields applied
    WeekGrid weekGrid;
    std::vector<ActivityRight> rights;  // row 0 is the fitness row and is not stored
    bool flagLocalTypesForUpload = false;  // the editor on a multi-club installation
};
struct InscrTypeSaveResult {
    bool saved = false;
    std::optional<std::pair<int, int>> badWeekCell;  // weekday and visit of a cell without two times
    std::vector<ColumnConflict> conflicts;            // fields another desk changed meanwhile
};
// Writes the fields the screen changed, then replaces the weekly windows and the rights, in
// one transaction. Every cell of the grid is checked before anything is written; a field that
// another desk changed since the screen read it refuses the save.
InscrTypeSaveResult saveInscriptionType(TData& data, const InscrTypeSave& save);

// A new type left without saving: the row goes with every detail row made for it meanwhile.
void discardNewInscrType(TData& data, int typeId);
// A type is never removed: it is marked deleted and its inscriptions and details stay.
void markInscrTypeDeleted(TData& data, int typeId);
// Every type of this club (ClubID 0 or empty) is marked to be sent to the central club.
void FlagInscrTypesForUpload(TData& data);

// --- lists ----------------------------------------------------------------------------------

struct InscrTypeListRow {
    int ID = 0;
    QString Name;
    Money AmountInclVat2;
    QString CODE;
    QString ClubName;
    bool Active = false;
};
struct InscrTypeListFilter {
    bool activeOnly = false;        // cbshowactive
    std::optional<int> clubKey;     // the club list's key; empty when none is chosen
    int workstationClub = 0;        // ini ClubID
};
// The types of the list by name, with their club names, in one query. Deleted types never show.
std::vector<InscrTypeListRow> listInscriptionTypes(TData& data, const InscrTypeListFilter& filter);
// The active, not deleted types a picker offers (on a multi-club installation: this club's).
std::vector<InscrTypeListRow> pickableInscriptionTypes(TData& data);
// The membership types a picker offers.
std::vector<InscrTypeListRow> pickableMembershipTypes(TData& data);

struct IdName {
    int ID = 0;
    QString Name;
};
std::vector<IdName> listClubs(TData& data);
std::vector<IdName> listCompanies(TData& data);        // Number and Company
std::vector<IdName> listBookGroups(TData& data);       // by name
std::vector<IdName> listAnalyticGroups(TData& data);   // by ID
// The statistics group list of a type: the seven fixed groups 0 to 6 by their captions, then the
// analytic groups in ID order; each entry carries the number a type stores as its GroupID (the
// club's numbers may have gaps where a group was deleted).
std::vector<IdName> listStatisticsGroups(TData& data);
std::vector<IdName> listBookkeepingNumbers(TData& data, bool inscriptionKindsOnly);
std::vector<IdName> listMemberStatuses(TData& data);   // in the workstation's language
int registrationCountryCode(TData& data);
// The default activity price of visit-limited types (the number-series row).
Money defaultActivityPrice(TData& data);

// --- weekly windows and rights --------------------------------------------------------------

std::vector<WeekWindow> loadTypeWeekWindows(TData& data, int typeId);
// The activity list: the fitness row (ticked = fitnAct) and every booking group, ticked with
// its limits where the type has a right for it (never for a new type).
std::vector<ActivityRight> loadTypeActivityRights(TData& data, int typeId, bool isNew, bool fitnAct);

// --- seasons --------------------------------------------------------------------------------

struct SeasonRecord {
    std::optional<int> ID;
    QString Description;
    int StartMn = 1, EndMn = 1, StartDay = 1, EndDay = 1;
};
std::vector<SeasonRecord> listSeasons(TData& data);  // by description
// Inserts (no ID) or updates the season; its ID.
int saveSeason(TData& data, const SeasonRecord& season);
// Types that list the season keep its number.
void deleteSeason(TData& data, int seasonId);
// The listed seasons of a SeasonsList with their descriptions (one read of the seasons).
std::vector<SeasonItem> seasonItemsOfList(TData& data, const QString& seasonsList);

// --- status and age reductions --------------------------------------------------------------

struct StatusReduction {
    int InsID = 0;
    int Status = 0;
    std::optional<double> Reduction;
    std::array<std::optional<int>, 4> From{}, To{};
    std::array<std::optional<double>, 4> R{};
};
std::vector<StatusReduction> listStatusReductions(TData& data, int typeId);
// A row is known by its type and status: saving a status the type has already changes that
// row; `originalStatus` names the row an edit started from.
void saveStatusReduction(TData& data, const StatusReduction& row, std::optional<int> originalStatus);
void deleteStatusReduction(TData& data, int typeId, int status);

// --- month reductions -----------------------------------------------------------------------

struct MonthReduction {
    int InsType = 0;
    int Month = 0;
    double reduction = 0;
};
std::vector<MonthReduction> listMonthReductions(TData& data, int typeId);  // by month
// A month has one reduction per type: an existing row of the month is overwritten.
void saveMonthReduction(TData& data, const MonthReduction& row);
void deleteMonthReduction(TData& data, int typeId, int month);

// --- follow-ups -----------------------------------------------------------------------------

struct FollowUp {
    std::optional<int> ID;
    int IType = 0;
    int TaskType = -1;
    std::optional<int> Shift;
    int ShiftUnits = -1;
    int Nr = 0;
    int UserType = -1;
    QString Docname;
    QString Descr;
    QString MailBody;
    bool FirstRestartable = true;
    bool PrintBody = false;
    bool PrintAttachment = false;
};
std::vector<FollowUp> listFollowUps(TData& data, int typeId);
// Saves a follow-up. A new one gets the number after the highest of its type, so a number is
// never given twice within a type, deletions or not; a document name that begins with "_" gets
// the row's ID in front. The row as stored.
FollowUp saveFollowUp(TData& data, const FollowUp& row);
void deleteFollowUp(TData& data, int followUpId);
// Copies the chosen document into the mail-documents folder under `docname` unless a file of
// that name is there already; false when nothing was copied.
bool storeFollowUpDocument(const QString& mailDocsFolder, const QString& docname, const QString& sourceFile);

// --- linked services ------------------------------------------------------------------------

struct TypeService {
    int ID = 0;
    int ProductID = 0;
    QString Name;  // the product's name
};
std::vector<TypeService> listTypeServices(TData& data, int typeId);
int addTypeService(TData& data, int typeId, int productId);
void deleteTypeService(TData& data, int serviceId);

// Bookkeeping number `oldNo` renumbered to `newNo` in the inscription types (BkNr, BookNr1, BookNr2, BookNr3), inside the caller's
// transaction (the renumbering of a bookkeeping number). The number of rows changed.
int RenumberInscrTypesBkNr(TData& data, int oldNo, int newNo);

}  // namespace vd
