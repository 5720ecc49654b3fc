#pragma once
// The one write path of the member record (table Members) and of the member's detail rows that
// are edited, saved and deleted with him: the defaults of a new member, every check and duplicate
// test of a save with its message number, the fields completed on save, the edit-access log, and
// the delete that takes the member's own detail rows with him. Screens hold a MemberDraft while
// the user edits and hand it back to save; nothing is written before the save, and a save or a
// delete is one transaction. Rows of tables that other files own (his phone numbers, block message,
// portal row, body data, enrolled fingers, minutes card, inscription payments, the prospect he
// becomes) are written through their owners' write paths, inside that transaction.
//
// The member's portal password is kept as a one-way hash (hashPassword): nothing reads it back.
// A draft holds only a newly typed password (empty: the stored one stays); a first password the
// save draws is handed to the caller once, in the result.
#include "core/base/money.h"
#include "ledger/dues.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace vd {

class SecretStore;
class SeriesDraws;
class TData;
struct TableHandle;

// Where a refused save sends the user: the control to focus, on which tab of the page.
enum class MemberField {
    None, Name, LastName, Email, IncassoNo, AccountNo, Gender, TanningMinutes, TanningWeek, IDMethod, Password,
};
enum class MemberTab { None, Clients, PersInfo, Financial, Tanning, Internet };

// Refusals of a save when another workstation saved the same member since the edit began.
constexpr int kMsgMemberChangedElsewhere = 530;  // a field this edit changed was changed there too
constexpr int kMsgMemberDeletedElsewhere = 531;  // the member was deleted there
constexpr int kMsgMemberStillOpen = 5263;        // not deleted: %1 names what is open

// A member being edited: the row of Members and the rows of the member detail tables that are
// edited with him, each under its data-module component (tAddFields, tTanning, tMembContracts,
// tParvolo, tKRB, tBlockMess, tCodes, tImport), plus what the edit remembers from its start.
struct MemberDraft {
    QVariantMap member;                        // declared column names; Password: a newly typed one,
                                               // empty to keep the stored one
    QVariantMap loadedMember;                  // the member row as read when the edit began, as stored
                                               // (Password a hash); empty for a new member
    std::map<QString, QVariantMap> details;    // by component
    std::map<QString, QVariantMap> loaded;     // detail rows as read; absent for a row not yet stored
    std::optional<QVariantMap> knvb;           // the KNVB row, when the KNVB tab takes part
    bool knvbStored = false;

    bool isNew = false;                        // a new member, not stored yet (his numbers drawn by the save)
    int savedIDMethod = 0;                     // as stored; of a new member the hint shown (ModesVis9 off)
    QDate savedCreationDate;
    bool savedBlockMess = false;
    int savedClubTS = 0;
    int savedStatus = 0;
    double savedReduction = 0;
    bool federationDataChanged = false;        // the federation row is to be uploaded on save
    bool photoPending = false;                 // a photo on the page is to be written on save
    QString statusText;                        // the status as the page shows it, for the change log

    int number() const { return member.value(QStringLiteral("Number")).toInt(); }
    QVariant value(const QString& column) const { return member.value(column); }
    QString text(const QString& column) const { return member.value(column).toString(); }
    void set(const QString& column, const QVariant& v) { member.insert(column, v); }
    // The detail row of a component (an empty map when the component takes no part).
    QVariantMap& detail(const QString& component) { return details[component]; }
    bool hasDetail(const QString& component) const { return details.count(component) > 0; }
};

// What the screen tells the write path about itself.
struct MemberEditOptions {
    bool fromMainWindow = true;      // the active main window: gender required, every save logged
    bool tanningTabVisible = false;  // the tanning minutes are checked
    bool knvbTabVisible = false;     // the KNVB row is edited with the member
};

// A field that this edit changed and another workstation changed as well since the edit began.
struct MemberFieldConflict {
    QString component;  // empty: the member row; else the detail component (tAddFields, tTanning ...)
    QString column;     // the declared column name
    QVariant stored;    // the value the other workstation saved (of the portal password its hash)
};

// The result of a save: saved, or the first check that failed.
struct MemberDeleteResult {
    bool deleted = false;
    MemberOpenItems open;  // what kept him, when he was refused
    bool active = false;   // refused: he is no longer inactive (MemberDeleteOptions::onlyInactiveAfter)
    explicit operator bool() const { return deleted; }
};

// How a delete runs. `onlyInactiveAfter`: the member goes only while he is still inactive as of
// that day (no club-card money, no minutes, no inscription ending after it), tested inside the
// delete's transaction with his row locked; a bulk removal chose him by the same test before.
// `now`: the moment what is still open is judged at.
struct MemberDeleteOptions {
    std::optional<QDate> onlyInactiveAfter;
    QDateTime now = QDateTime::currentDateTime();
};

// What is open, as message kMsgMemberStillOpen names it in place of %1: the amount due and the
// count of open invoices, running inscriptions and coming bookings, each only when there is one.
QString MemberOpenItemsText(const MemberOpenItems& open);
// The refusal's message text.
QString MemberStillOpenMessage(const MemberOpenItems& open);

struct MemberSaveResult {
    bool saved = false;
    int message = 0;        // the message number shown for the refusal
    int caption = 0;        // a plain box with this caption's text instead (e-mail, bank account)
    bool duplicate = false; // message `message` in the question form with OK only, `messageArg` in it
    QString messageArg;
    MemberField focus = MemberField::None;
    int focusIndex = 0;     // the tanning minute edit (1..8)
    MemberTab tab = MemberTab::None;
    std::vector<MemberFieldConflict> conflicts;  // message kMsgMemberChangedElsewhere: every such field
    int notice = 0;         // saved, with a message to tell (the acquirer reward's setting is not usable)
    QString drawnPassword;  // a first portal password the save drew: given here once, stored as its hash
    bool refused() const { return !saved && (message != 0 || caption != 0); }
};

// The e-mail syntax rules: true when the address is not acceptable.
bool IsEmailAddressInvalid(const QString& address);

// The reward of a saved member's acquirer by length, a rule of the memberships installed at
// start (setMemberSaveAcquirerReward): called inside the save's transaction, after the member row
// is written, when the setting ProlFeature is not blank, Type2 is off and the member has an
// acquirer. It gives the reward once and returns a message number to tell, or 0. Empty: no reward.
using MemberSaveAcquirerReward = std::function<int(TData& data, int memberNumber)>;
void setMemberSaveAcquirerReward(MemberSaveAcquirerReward hook);
MemberSaveAcquirerReward& memberSaveAcquirerReward();

class MemberStore {
public:
    explicit MemberStore(TData& data);
    MemberStore(TData& data, SecretStore& secrets);

    // The stored row of a member, its portal password left empty; nothing when there is no such member.
    std::optional<QVariantMap> loadMember(int number) const;
    // A new member: the defaults of a new row, and his detail rows empty (nothing is read for
    // them). Nothing is drawn: the save draws the identification number and (unless the database
    // numbers members itself) the member number inside its transaction, so that an edit given up
    // takes no number. Where the identification number is not typed (ModesVis9 off), the draft
    // holds the number the next draw would give (NextIdMethodNumberHint) for the form to show;
    // the save replaces it with the drawn one, which differs when another workstation drew the
    // hint meanwhile.
    MemberDraft newMember(const MemberEditOptions& options = {});
    // The member's record and his detail rows (a missing one is edited empty, keyed to him; the
    // save makes it only when something is put in it).
    std::optional<MemberDraft> editMember(int number, const MemberEditOptions& options = {});
    // Runs the checks in their order; on success completes and writes the member and his detail
    // rows in one transaction and clears draft.isNew.
    //
    // Two desks, one member: an edit writes only the fields it changed (the draft against the rows
    // as loaded when the edit began), over the rows as stored now, read under a lock inside the
    // transaction; the fields another workstation changed meanwhile and this edit left alone keep
    // that workstation's values. When another workstation changed a field that this edit changed
    // too, to another value, the save is refused with kMsgMemberChangedElsewhere and `conflicts`,
    // nothing is written, and the draft is brought up to the stored rows: the fields it left alone
    // take the stored values, the typed ones stay, and the stored values count as seen, so that
    // saving again writes what is typed. A member deleted meanwhile is refused with
    // kMsgMemberDeletedElsewhere.
    //
    // The attempt works on a copy of the draft: a save that fails (a DbError) or is refused leaves
    // the draft as it was before it (the checks aside, which may set back a taken identification
    // number), so that a retry does not reuse the number of a rolled-back insert.
    MemberSaveResult save(MemberDraft& draft, const MemberEditOptions& options = {});
    // The checks alone, in the order a save runs them (some correct the draft: a taken
    // identification number is set back when the user does not type it himself).
    MemberSaveResult check(MemberDraft& draft, const MemberEditOptions& options = {}) const;
    // Deletes the member with his detail rows (whatever they hold), his fingerprint and
    // minutes-card rows and his photo files, after copying him into the prospects. A member who
    // still owes money, has an open invoice, a running inscription or a coming booking is not
    // deleted: the result names what is open (kMsgMemberStillOpen). The check runs inside the
    // delete's transaction with the member's row locked, which a booking or an inscription save
    // locks too, so nothing is added to him between the check and the delete. False (nothing
    // open, nothing deleted) when there is no such member.
    MemberDeleteResult deleteMember(int number, const MemberDeleteOptions& options = {});
    // The members who are inactive as of `lastEndDate`: without club-card money (Amount), without
    // minutes and without an inscription ending after that day, by number.
    std::vector<int> inactiveMembers(const QDate& lastEndDate) const;

    // The fields of a stored member that the page's buttons write on their own: HasCard (a chip
    // card carries his header), the card codes FSNo and Par2 (a null value removes one) and
    // AcquiredBy (null: nobody brought him). Other columns are refused.
    void setCardState(int number, const QString& column, const QVariant& value);
    // Links a card, tag or key code to the member as his first (FSNo) or second (Par2) card
    // code. A code names one person: when any member holds it already, in either field, or a
    // staff user holds it as his code, nothing is written (InUse); with `ownCodeLinked` a code the
    // member himself holds in that very field counts as linked (a key written again for him).
    // Claimed: the code is claimed inside the writing transaction before the check, so two desks
    // linking one code at once link it once. A code outside 1 to 2147483647 does not fit the
    // card-code fields and is refused before anything is read (OutOfRange).
    enum class CardCodeLink { Linked, InUse, NoMember, OutOfRange };
    CardCodeLink linkCardCode(int number, const QString& column, qint64 code, bool ownCodeLinked = false);
    // The same checks as linkCardCode, reading only and claiming nothing: Linked when the code
    // is free for the member now. A hint for work that must not wait inside a transaction (a
    // device written first); the link claims and checks it again.
    CardCodeLink cardCodeFree(int number, const QString& column, qint64 code, bool ownCodeLinked = false) const;
    // Takes `amount` off the member's club-card money (Amount, rounded to cents; it may go below
    // zero, the caller tests the credit), in one statement. False when the member is gone.
    bool chargeClubCard(int number, Money amount);
    // Claims `amount` of the member's club-card money within his credit: the balance goes down by
    // it (rounded to cents) only while it stays at or above minus `maxCredit`, in one statement,
    // so two desks charging one card never take it below the limit together. False (nothing
    // written) when the card cannot carry it or the member is gone. Inside the caller's
    // transaction. `refuseAtLimit`: a card already standing at (or below) minus `maxCredit`
    // carries nothing more, not even a sale of 0.00 (the handhelds' rule).
    bool claimClubCard(int number, Money amount, Money maxCredit, bool refuseAtLimit = false);

    // The duplicate tests of a save.
    bool IsEmailPasswordTaken(const MemberDraft& draft) const;
    // The identification number of another member with the same first name, last name and birth
    // date; nothing when there is none.
    std::optional<int> FindDuplicateMember(const MemberDraft& draft) const;
    bool IsIDMethodTaken(const MemberDraft& draft) const;

    // The components whose rows are edited with a member, in the data module's order.
    QStringList memberDetailComponents() const;
    // The member's stored row of a member detail component (tAddFields, tTanning, ...), the first
    // in the component's order; empty when he has none.
    QVariantMap storedDetail(int number, const QString& component) const;

    // The desk pop-up's two fields of a stored member: the personal message (Message) and its
    // block flag (BlockMess), each written only where `edited` differs from `loaded` (the values
    // the pop-up showed), so clearing the message leaves the flag as it is stored. A field another
    // desk changed meanwhile that this one changed too is refused with kMsgMemberChangedElsewhere
    // and `conflicts`, and nothing is written; a member gone meanwhile kMsgMemberDeletedElsewhere.
    MemberSaveResult saveDeskMessage(int number, const QVariantMap& loaded, const QVariantMap& edited);
    // The member's comments (Memo) as the personal-comments dialog leaves them: written only when
    // they differ from `loaded` (what the dialog started from), refused like saveDeskMessage when
    // another desk changed them meanwhile or the member is gone.
    MemberSaveResult saveComments(int number, const QString& loaded, const QString& edited);

    // The flags the card and photo actions post at once, without an edit of the member: a chip
    // card carries his header (HasCard), a photo file was written for him (Picture := 1). Only
    // that field is written; false when there is no such member.
    bool setHasCard(int number, bool hasCard);
    // The member's upload flag for the group's other clubs (ToUpload); only that field is written.
    bool setToUpload(int number, int flag);
    // Members.Picture: whether the member has a photo on file.
    bool setPhotoStored(int number, bool stored = true);
    // Loyalty points given to a member (his acquirer's reward), added in the database to what is
    // stored then, so that another desk's change of his points stays; false when there is no
    // such member.
    bool addPoints(int number, int points);
    // The member's accumulated days (or visits) of his inscriptions and the reduction they give;
    // only these two fields are written. False when there is no such member.
    bool setDaysAndReduction(int number, int days, double reduction);
    // Marks that the member's acquirer had his reward for him (Aqiured := 1); only that field is
    // written. False when there is no such member.
    bool markAcquirerRewarded(int number);
    // The inscription days a sale adds to the member (Days), added in the database to what is
    // stored then; his Days as they are now, nothing when there is no such member.
    std::optional<int> addInscriptionDays(int number, int days);
    // The member's reduction percentage (Reduction) as the inscription rules recompute it; only
    // that field is written. False when there is no such member.
    bool setReduction(int number, double reduction);
    // The member's minutes-card balance (Minutes) set to `minutes`; only that field is written.
    // False when there is no such member.
    bool setMinutes(int number, const QVariant& minutes);
    // The days of a new inscription added to the member's accumulated Days as stored now (the row
    // is locked until the commit, so another desk's change stays), and his Reduction set to what
    // `reductionFor` gives for the new total, in one transaction. False when there is no such
    // member.
    bool addInscriptionDays(int number, int days, const std::function<double(int totalDays)>& reductionFor);
    // The member's portal log-in completed, as a save completes it: with an e-mail address, an
    // empty user name gets one that no other member has and an empty password five random
    // digits, stored as their hash and given once in `drawnPassword` (empty when only the name
    // was missing). Only those two fields are written, in one transaction that holds the
    // user-name claim, so that desks filling names at once never give one twice. True when
    // something was written; false when nothing was missing or there is no such member.
    bool completeOnlineLogin(int number, QString* drawnPassword = nullptr);
    // The member's federation record takes a renewed federation period: the membership dates
    // (StartDate, EndDate), or with `insurance` the insurance dates (InsurStart, InsurEnd), and
    // UplStatus -1 so that the change is sent. False when he has no federation record.
    bool setFederationPeriod(int number, bool insurance, const QDate& start, const QDate& end);
    // A document filed with the member: a Docs row of `day`, whose fname is what `placeFile` gives
    // for the row's IDs once it has put the file in place. Nothing is kept when it gives an empty
    // name or throws. The new row's IDs, or 0. `groupId` is the document group of a document made
    // from a group's template (0: a file chosen by the user).
    int addDocument(int number, const QDate& day, const std::function<QString(int ids)>& placeFile, int groupId = 0);
    // Removes the member's document row (the file stays); false when there is no such row.
    bool deleteDocument(int number, int ids);
    // The club (company Number) the member is linked to (ClubID); 0 unlinks him. Only that field
    // is written; false when there is no such member.
    bool setClubID(int number, int companyNumber);
    // Every member not linked to a club (ClubID 0 or empty) gets `companyNumber`: the club's
    // number at the federation's central station, once it is known. The rows written.
    int linkUnlinkedMembersToClub(int companyNumber);

    // ---- The federation's member records ------------------------------------------------------
    // A member a club sent in its federation list, made at the central station inside the
    // caller's transaction: the defaults of a new member (status 1, no photo, no acquirer, the
    // title of his sex, the post code upper-cased, created and edited `today`), then `fields` (the
    // caller names what it takes; a column the table does not declare throws DbError), then his
    // federation record: an empty one keyed to him with `federation` put in. No check of a
    // member save runs: the club checked him. His Number, from the insert or from the series
    // (`numbers`, when given: the run of draws of a whole set).
    // `beforeRecord`, when given, runs once the member is stored and before his record is, and
    // may add to the record (the end dates of the inscriptions it books for him).
    int addFederationMember(const QVariantMap& fields, const QVariantMap& federation, const QDate& today,
                            SeriesDraws* numbers = nullptr,
                            const std::function<void(int number, QVariantMap& federation)>& beforeRecord = {});
    // The member's federation record takes `values` (KRB columns, PersNoKRB left alone); only
    // those are written. A member without a record gets one (an empty record keyed to him with
    // `values` put in) when `createMissing`, else nothing is written and the result is false.
    bool setFederationRecord(int number, const QVariantMap& values, bool createMissing = false);
    // The exchange state (UplStatus) of the federation records of exactly these members, in one
    // statement; a member without a record is passed over. The rows written.
    int setFederationUploadStatus(const std::vector<int>& members, int status);
    // Claims the member's federation record for an upload: its state goes from `from` to `to`
    // only while it still is `from` (one statement). False when another run took it first or it
    // changed meanwhile.
    bool claimFederationUploadStatus(int number, int from, int to);
    // The member's identification number (IDMethod); only that field is written. False when
    // there is no such member.
    bool setIDMethod(int number, int idMethod);

    // The member's number in a linked fitness-test program: APNo for the first (kind 0), FSLinkNo
    // for the second (kind 1; FSNo stays his card code). Claimed: written only while the stored
    // link is still `previous` (empty counting as 0), in one statement, so two desks linking him
    // at once link him once. Only that field is written; false when the link changed meanwhile or
    // there is no such member.
    bool setFitnessLink(int number, int kind, int externalNumber, int previous);

    // ---- The member list's exports ------------------------------------------------------------
    // Stores each member's open amount (Opened) as given, in one statement whatever the number of
    // members, inside the caller's transaction when one is open. The rows written.
    int storeOpenAmounts(const std::vector<std::pair<int, Money>>& amounts);
    // Marks the federation card (KRBCard) on the federation rows of exactly these members, in
    // one statement; a member without a federation row is passed over. The rows written.
    int setFederationCards(const std::vector<int>& members);

    // ---- Members the federation's lists change --------------------------------------------
    // A member's own fields as a federation list changes them: only columns of
    // FederationMemberColumns(), only those that differ from the stored row, with EditDate
    // `today` when any does; his row locked first. False when there is no such member.
    bool updateFederationMemberFields(int number, const QVariantMap& fields, const QDate& today);

    // ---- The federation page ------------------------------------------------------------------
    // A club registers the member with the federation: his federation record (made, keyed to him,
    // when he has none) takes StartDate `today`, with `insurance` InsurStart `today` too, and
    // UplStatus 1 (to be sent). One transaction; false when there is no such member.
    bool markFederationRegistration(int number, const QDate& today, bool insurance);
    // The members whose federation record has a start date: those the copy below changes.
    int federationCopyCount() const;
    // Every member whose federation record has a start date takes that date as his CreationDate
    // and his federation number (FedNo) as his identification number (IDMethod); the others stay
    // as they are. One transaction; `progress(done, total)` is asked after each member, and false
    // gives the run up with nothing written. The members changed; nothing when given up.
    std::optional<int> copyFederationDataIntoMembers(const std::function<bool(int done, int total)>& progress = {});

private:
    // A few fields of a stored member written where `fields` differs from `before` (the values the
    // screen started from), refused on another desk's change of one of them.
    MemberSaveResult saveOwnFields(int number, const QVariantMap& before, const QVariantMap& fields);
    void copyMemberToProspect(const QVariantMap& member);
    QVariantMap registration() const;
    void loadDetails(MemberDraft& draft);
    // The member row as the table stores it: a typed portal password as `newHash` (its hash);
    // none typed keeps the password of `reference` (a stored row; none for a new member).
    QVariantMap storedForm(const QVariantMap& member, const QVariantMap& reference, const QString& newHash) const;
    // The draft's member row from its stored form: the password box holds what was typed.
    QVariantMap clearForm(const QVariantMap& stored, const QString& typedPassword) const;
    // The detail fields a save derives from the member's: the skin type from the identification
    // number (where it is typed), the federation row's upload mark.
    void completeDetails(MemberDraft& draft) const;
    // The empty detail row of a component, keyed to the member, as an edit starts it.
    QVariantMap blankDetail(const TableHandle& h, int number) const;

    TData& data_;
    SecretStore* secrets_;
};

// The member fields that a federation list may change (updateFederationMemberFields): Name,
// Interjection, Lastname, BirthDate, Sex, Address, Address2, ZipCode, City, Phone, Phone1, EMail,
// ClubNumber, AccountNo, BankAcOwner, ClubID and IDMethod.
const QStringList& FederationMemberColumns();

// The additional-field row of a client number (a member's Number, or a company's client number),
// inside the caller's transaction: `row` inserted when `stored` is null, else only the columns
// that differ from `stored` (the row as stored now, read under the caller's lock) written.
void SaveClientAddFields(const TData& data, int clientNumber, const QVariantMap& row, const QVariantMap* stored);
// Deletes the additional-field rows of a client number; the number of rows.
int DeleteClientAddFields(const TData& data, int clientNumber);

// --- whether a club card carries an amount ---------------------------------------------------

// Whether the member's club-card money covers `amount` within his credit: the balance less the
// amount stays at or above minus `maxCredit`, as claimClubCard would charge it. A read only: the
// charge itself is claimClubCard's. False when there is no such member.
bool ClubCardCovers(const TData& data, int number, Money amount, Money maxCredit);

// The once-only titles of the members: every member without a title (empty or blank) gets
// caption 1006 when his Sex is 0 (or empty, as a member's save reads it), else caption 1007; a
// title somebody typed is kept. One statement inside the caller's transaction; the members
// given a title.
int FillEmptyMemberTitles(TData& data);

}  // namespace vd
