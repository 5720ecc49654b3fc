#pragma once
// Finding members: the one member search of the program. A quick search scrolls the result to the
// first member whose field matches what is typed; a criteria search turns the filled-in filters
// and the chosen population (tab) into one parameterised statement on the members table. The
// result is kept in memory in the order the search-by item gives, so that the quick search can
// seek in it without going back to the database.
//
// Every value the user types or picks reaches the statement as a bound value; operators come
// from a fixed list and column names from the fixed search-by items.
#include <QDate>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QVariant>
#include <functional>
#include <optional>
#include <vector>

class QSqlQuery;

namespace vd {

class Dialect;
class TData;

// The search-by list (cbSearch), by item index.
enum class SearchBy {
    LastName = 0, Name = 1, IDMethod = 2, ZipCode = 3, City = 4, Address = 5, Phone = 6,
    AccountNo = 7, IncassoNo = 8, NickName = 9, EMail = 10,
};
constexpr int kSearchByCount = 11;
// The populations of the tabs (tc), by position.
enum class SearchTab {
    All = 0, ActiveInscription = 1, Debtors = 2, ToRestart = 3, OnHold = 4,
    WithoutActiveInscription = 5, ActiveMembership = 6, WithoutMembership = 7, InStopPeriod = 8,
};
constexpr int kSearchTabCount = 9;

// The comparison chosen in an operator list (cbAge, cbVisits, cbPoints, cbBrought).
enum class CompareOp { None, Equal, AtLeast, AtMost, Above, Below };
// The operator of a list item text ("=", ">=", "<=", ">", "<"); None for the empty item.
CompareOp compareOpFromText(const QString& text);
// The operator's text in a statement; empty for None.
QString compareOpText(CompareOp op);
// A number compared with the operator; used only when both are given.
struct NumberFilter {
    CompareOp op = CompareOp::None;
    std::optional<int> value;
    bool active() const { return op != CompareOp::None && value.has_value(); }
};

struct DateRange {
    QDate from;
    QDate to;
};

// An additional-field filter: the field definition (<= 0: none) and the text.
struct AddFieldFilter {
    int field = -1;
    QString text;
};

// A piece of SQL with the values of its '?' placeholders in order.
struct SqlCondition {
    QString text;
    QVariantList params;
};
// The condition an additional-field filter puts on an AddFields row (alias A) over its slots
// 1..`slotCount`: field and text, some slot holds that field with that value (any letter case); text
// only, some slot holds that value; field only, some slot holds that field. The text counts when
// something is left after its left end is trimmed. Nothing when the filter holds neither.
std::optional<SqlCondition> addFieldCondition(const AddFieldFilter& filter, int slotCount);
// The dates of an inscription (alias `alias`) cover a day: started on or before it and it is not
// after EndDate + BonusDays (missing = 0). Two '?' that both take the day.
QString inscriptionCoversDaySql(const Dialect& dialect, const QString& alias);

// The pieces of a member condition that the other member selections (the mailing's) share with
// this search, each on the member alias m, with its '?' values.
//
// The birthday falls in the window from `range.from` to `range.to`, day and month only (years
// ignored): every day in between counts, also the whole months between two months and a window
// that runs over the new year (28 December to 3 January).
SqlCondition birthdayCondition(const Dialect& dialect, const DateRange& range);
// The age in years, the difference of the year numbers as the database counts it, compared.
SqlCondition ageCondition(const Dialect& dialect, const NumberFilter& filter, const QDate& today);
// No visit on a day from `range.from` to `range.to`.
SqlCondition noVisitsCondition(const DateRange& range);
// The number of members the member brought (AcquiredBy), compared.
SqlCondition broughtCondition(const NumberFilter& filter);
// Something due: a past booking line with a price that counts, an open booked payment, an open
// instalment due by today, a club-card debt, a membership not paid up.
SqlCondition debtorCondition(const QDate& today, const QTime& now);

struct MemberSearchCriteria {
    SearchTab tab = SearchTab::All;

    // The top criteria: evaluated on every run, also on a tab or search-by change.
    int inscriptionType = 0;   // dbcbInsType; 0 = none
    int inscriptionType1 = 0;  // dbcbInsType1
    int paymentPeriod = -1;    // cbPayment item = PaymentPeriods; -1 = none
    int inscriptionGroup = -1; // cbGroups item = InscrTypes.GroupID; -1 = none
    int membershipType = 0;    // dbcbMembShip; <= 0 = none
    bool monthlyWithoutBankAccount = false;  // cbMowithNoBA
    int activityGroup = -1;    // dblcActiv1; -1 = none
    int activityResource = -1; // dblcActiv2; -1 = none
    DateRange activityDates;   // dtpBetw1, dtpBetw2
    QTime activityFrom, activityTo;  // tebetw1, tebetw2
    bool federation = false;          // cbKRB
    bool federationCommerce = false;  // cbCommerce: commercial use not allowed
    bool federationNews = false;      // cbnews: no news letter
    bool federationCard = false;      // cbKRBCard
    bool federationNoCard = false;    // cbNoKRBCard
    bool centralLevel = false;        // the setting CentralLevel: the club's company id is selected
    bool groupMessage = false;        // cbGroupmess
    QDate groupMessageUntil;          // DTPGroupUntil
    bool knvb = false;                // cbKNVB
    bool mandateNotApproved = false;  // cbKIDIsNotApproved
    bool relationsNotDone = false;    // cbNotDone
    bool relationsDone = false;       // cbDone
    int relationsStaff = 0;           // DBLCBStaff; <= 0 = none

    // The detailed criteria: only when the search button runs the search.
    int sex = 0;                      // cbSex item: 0 none, 1 male, 2 female
    NumberFilter age1, age2;          // cbAge + EdAge1, cbAge1 + EdAge2
    NumberFilter points;              // cbPoints + nePoints
    bool noPicture = false;           // cbPic
    bool hasReduction = false;        // chbHasReduct
    bool hasEmail = false, hasNoEmail = false;    // chbHasEmail, chbHasNoEMail
    bool hasMobile = false, hasNoMobile = false;  // chbHasMobile, chbHasNoMobile
    bool clubCard = false;            // chbClubCard
    bool minuteCard = false;          // chbMinCard
    bool dataCarrier = false;         // chbDataCarrier
    bool blocked = false;             // cbBlock
    bool hasMessage = false;          // cbmess
    int multiClub = -1;               // DBCBClubs; <= 0 = none
    NumberFilter visits1, visits2;    // cbVisits + edVisits, cbVisits1 + edVisits1
    bool noVisits = false;            // chbNoVis
    DateRange noVisitsDates;
    bool stopStart = false;           // chbStopPeriod
    DateRange stopStartDates;
    bool stopEnd = false;             // chbStopPeriodEndDate
    DateRange stopEndDates;
    bool quit = false;                // chbQuit
    DateRange quitDates;
    QString company;                  // edCompany
    bool noCompany = false;           // cbNoCompanyEntered
    QString city;                     // edCity
    bool birthday = false;            // chbBirth
    DateRange birthdayDates;
    int stopReason = -1;              // DBLCStop; -1 = none
    int productId = 0;                // SelectedProductID; 0 = none
    int nativeLanguage = -1;          // dblcLang; -1 = none
    int status = -1;                  // DBLCBStatus; -1 = none
    std::optional<int> profession;    // dblcProfession
    int club = -1;                    // dblcClub (company); <= 0 = none
    std::optional<int> broughtBy;     // DBLCBBrought
    std::optional<int> salesPerson;   // dblcSalesPers
    std::optional<int> province;      // DBCBProvince1
    std::optional<int> motherClub;    // DBLookupCBClub1 (ClubTS)
    std::optional<int> coach;         // dbCbCoach
    QString profText;                 // edProf
    bool created = false;             // chbEnterBtw
    DateRange createdDates;
    bool inscriptionStart = false;    // cbStartDate
    DateRange inscriptionStartDates;
    bool membershipStart = false;     // cbMStart
    DateRange membershipStartDates;
    bool membershipEnd = false;       // cbMEnd
    DateRange membershipEndDates;
    bool expiry = false;              // cbExpbetw
    DateRange expiryDates;
    bool inscriptionEnd = false;      // cbEndBetw
    DateRange inscriptionEndDates;
    NumberFilter brought;             // cbBrought + neBrought
    AddFieldFilter addField1, addField2;  // DBLBAdd1 + edAF1, DBLBAdd2 + edAF2
    bool hasFingerprint = false, hasNoFingerprint = false;  // cbHasKelvo, cbHasNoKelvo

    // The defaults of a new search window: every from-date a month before `today` and every
    // to-date today, the birthday window three days on, the activity window a month on.
    static MemberSearchCriteria defaults(const QDate& today);
};

// What the statement needs to know beyond the criteria.
struct MemberSearchEnvironment {
    QDate today;
    QTime now;
    int ownClubId = 0;  // the setting ClubID: this installation's own club
};

// The built statement: '?' placeholders with their values in order.
struct MemberSearchStatement {
    QString sql;
    QVariantList params;
    bool criteriaUsed = false;   // any join or condition beyond all members
    bool distinct = false;
    bool federationColumns = false;  // the federation columns are selected (and shown)
};
MemberSearchStatement buildMemberSearch(const Dialect& dialect, const MemberSearchCriteria& criteria, bool detailed,
                                        const MemberSearchEnvironment& environment);

// The columns of a result row, in this order (the grid's columns by field name, then Number).
enum MemberSearchColumn {
    scIDMethod, scName, scInterjection, scLastname, scAddress, scAddress2, scZipCode, scCity, scPhone, scPhone1,
    scEMail, scCreationDate, scAccountNo, scIncassoNo, scNickName, scReduction, scAmount, scMinutes, scSex, scTitle,
    scBirthDate, scFedNo, scStartDate, scEndDate, scInsurStart, scInsurEnd, scCompet, scRanking, scTCompet, scTRanking,
    scCommercUse, scNews, scClubKRBID, scOpened, scPoints, scNumber,
    kMemberSearchColumnCount
};
// The stored field of a column ("IDMethod", "Lastname", ...).
QString memberSearchField(int column);
// The column that holds a search-by item's field.
int memberSearchColumnOf(SearchBy item);

// The order of a result: the keys compared in turn (case-insensitively for texts, numbers as
// numbers); the member number breaks ties.
struct SearchOrder {
    std::vector<int> keys;  // result columns
    bool operator==(const SearchOrder& o) const { return keys == o.keys; }
};
// The order of a search-by item's index ("ID_LASTNAME" ...); no keys for an item without one.
SearchOrder indexOrder(SearchBy item);
// The order a run gives its result: the item's index on the all-members tab without criteria,
// else the ORDER BY of the item (last name, first name, identification number and nickname only
// with criteria; post code, city, address and e-mail always), else by number.
SearchOrder resultOrder(SearchBy item, SearchTab tab, bool criteriaUsed);

// What a change of the search-by item does: re-sort the open result by the item's index, or run
// the search again without the detailed criteria.
bool searchByChangeReSorts(SearchBy item, SearchTab tab, bool criteriaUsed);
// The search-by item set by a click on the header of a grid column (by its field); nothing for
// a column that sets none.
std::optional<SearchBy> searchByForColumn(int column);

class MemberSearchResult {
public:
    using Row = std::vector<QVariant>;  // kMemberSearchColumnCount values
    MemberSearchResult() = default;
    MemberSearchResult(std::vector<Row> rows, bool criteriaUsed, bool federationColumns);

    int size() const { return int(rows_.size()); }
    bool criteriaUsed() const { return criteriaUsed_; }
    bool federationColumns() const { return federationColumns_; }
    const Row& row(int index) const { return rows_.at(size_t(index)); }
    QVariant value(int row, int column) const { return rows_.at(size_t(row)).at(size_t(column)); }
    int number(int row) const { return value(row, scNumber).toInt(); }
    // The row of a member; -1 when he is not in the result.
    int rowOfNumber(int number) const;

    const SearchOrder& order() const { return order_; }
    void sortBy(const SearchOrder& order);

    // The quick search. With an index order (no criteria), the items with an index seek the
    // nearest key of the current order; every other item locates the first row whose field
    // begins with the text, whatever the case. -1 when nothing is found (or the text is blank).
    int quickSearch(SearchBy item, const QString& text) const;
    // The first row whose first order key is not below the text (the last row when all are).
    int nearestKey(const QString& text) const;
    // The first row whose column begins with the text, whatever the case.
    int locate(int column, const QString& text) const;

    // ---- The exports: values stored since the search shown in the result ----
    // Sets `column` of every row to what `valueOf` gives for the row's member.
    void setColumn(int column, const std::function<QVariant(int number)>& valueOf);

private:
    std::vector<Row> rows_;
    bool criteriaUsed_ = false;
    bool federationColumns_ = false;
    SearchOrder order_;
};

// The member search's columns of the current row of a statement whose select list begins with
// them, in their order.
MemberSearchResult::Row readMemberSearchRow(const QSqlQuery& query);

// Runs a search: the statement, its rows, sorted in the order of the run.
MemberSearchResult runMemberSearch(TData& data, const MemberSearchCriteria& criteria, bool detailed, SearchBy item,
                                   const MemberSearchEnvironment& environment);

// The lists of the criteria panel, each item a stored key and its name.
struct SearchListItem {
    QVariant key;
    QString name;
};
using SearchList = std::vector<SearchListItem>;
struct MemberSearchLists {
    SearchList inscriptionTypes;  // of every club (ClubID 0 or none)
    SearchList membershipTypes;
    SearchList stopReasons;       // the stop reasons (group 2)
    SearchList statuses;
    SearchList languages;
    SearchList professions;
    SearchList companies;
    SearchList clubs;             // the clubs of a multi-club installation
    SearchList members;           // by full name, for "brought by"
    SearchList users;             // sales persons, staff of follow-ups
    SearchList coaches;
    SearchList provinces;
    SearchList motherClubs;       // rows of the registration table
    SearchList addFields;         // additional-field definitions
    SearchList activityGroups;
    SearchList analysisGroups;    // after the seven fixed inscription-type groups; key: the group's number
};
// `languageIndex` is 1-based (the column of the status and profession names).
MemberSearchLists loadMemberSearchLists(TData& data, int languageIndex);
// The resources of an activity group, by name.
SearchList activityResources(TData& data, int activityGroup);

}  // namespace vd
