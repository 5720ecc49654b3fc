#pragma once
// The one write path of the inscriptions (table Inscriptions) and of their weekly entry windows
// (table inscrDetails), and the reads that give them back as plain records. Every screen, batch
// and rule that writes either table goes through here.
#include "core/db/table_rows.h"
#include "memberships/inscription_records.h"

#include <QTime>
#include <optional>
#include <map>
#include <vector>

namespace vd {

class TData;

// One weekly entry window of an inscription: on weekday WeekDay (1 Monday ... 7 Sunday) from
// StartTime to EndTime; Visit 1 is the first window of the day, 2 the second.
struct InscriptionWindow {
    std::optional<int> ID;  // row id
    int SubscrID = 0;       // the inscription
    int ClientID = 0;       // its client number
    int WeekDay = 0;
    QTime StartTime;
    QTime EndTime;
    int Visit = 1;
    bool operator==(const InscriptionWindow&) const = default;
};

// A new inscription as the record holds it (an empty ID lets the database number it), with
// TypeDef 1, the type of its payment rows; the new row's ID.
int insertInscription(TData& data, const InscriptionRecord& record);

// The inscription with that ID; nothing when there is none.
std::optional<InscriptionRecord> readInscriptionById(const TData& data, int inscriptionId);

// The client's inscriptions (a member's Number, or a company's Number + 1000000) in the order of
// the client's inscription list: by StartDate (index ID_CLIENTSUBSCR), then by ID.
std::vector<InscriptionRecord> readClientInscriptions(const TData& data, int clientId);
// readClientInscriptions of several clients in one statement: each client's rows in the same
// order; a client without any has no entry.
std::map<int, std::vector<InscriptionRecord>> readClientsInscriptions(const TData& data, const std::vector<int>& clientIds);

// Sets the given columns (declared names, constants of core/db/columns.h) of one inscription and
// leaves the others as stored; the key cannot be changed. False when the inscription is gone.
bool updateInscriptionFields(TData& data, int inscriptionId, const QVariantMap& values);

// Sets one date column (a declared name) of many inscriptions, each to its own date, in one
// statement: the (ID, date) pairs. The number of inscriptions changed.
int setInscriptionDates(TData& data, const char* column, const std::vector<std::pair<int, QDate>>& dates);

// The inscription as stored now, locked until the caller's transaction ends, so that of two
// desks changing it at once the second sees what the first wrote; nothing when it is gone.
// Throws DbError when no transaction is open.
std::optional<InscriptionRecord> lockInscriptionForChange(TData& data, int inscriptionId);

// Deletes the inscription row with its weekly windows (inside the caller's transaction); false
// when it is gone already. Its payment rows and the rows of other subsystems are the caller's.
bool deleteInscription(TData& data, int inscriptionId);
// Marks the client's inscriptions that carry no upload flag yet as to be copied to the group's
// other clubs (ToUpload 2), with him. The rows marked.
int FlagMemberInscriptionsForCopy(TData& data, int clientId);

// Marks the inscription's payment closed (PaymentStatus 1) unless it is closed already; true when
// this call closed it, so that of two desks showing the row only one does.
bool closeInscriptionPayment(TData& data, int inscriptionId);

// The inscription's payment open again (PaymentStatus 0): a debit of it was unbooked.
void openInscriptionPayment(TData& data, int inscriptionId);
// The inscriptions among `ids` whose PaymentStatus is not 1 marked paid (1), many a statement;
// the number changed.
int closeInscriptionPayments(TData& data, const std::vector<int>& ids);

// The claim of a renewal, inside the renewal's transaction: marks the inscription renewed
// (Restarted) only while it is still open for one (not marked yet, still active: another desk may
// have closed, held or stopped it since the run selected it; with `autoRenewing` also still set to
// renew by itself), and when `endDate` is given ends it on that day. True when this call marked
// it; of two workstations renewing at once only one does, and one that loses bills nothing.
bool markInscriptionRestarted(TData& data, int inscriptionId, const std::optional<QDate>& endDate = std::nullopt,
                              bool autoRenewing = false);

// Saves an edit of a loaded inscription: only the fields the edit changed are written, and a
// field another desk changed meanwhile is refused (nothing is written, `conflicts` says which).
struct InscriptionEditResult {
    bool found = false;                     // the inscription is still stored
    std::vector<ColumnConflict> conflicts;  // refused when not empty
    QStringList written;                    // the columns written
    bool saved() const { return found && conflicts.empty(); }
};
InscriptionEditResult saveInscriptionEdit(TData& data, const InscriptionRecord& loaded, const InscriptionRecord& edited);

// The weekly entry windows of an inscription, by weekday and window.
std::vector<InscriptionWindow> readInscriptionWindows(const TData& data, int inscriptionId);

// What a set of windows cannot be saved for; 0 when it can. A weekday outside 1 to 7, a window
// number other than 1 or 2, times that WeekWindowTimesValid refuses (memberships/week_cells.h: a
// window that ends before it starts or runs over midnight), or two windows with the same weekday
// and number.
int checkInscriptionWindows(const std::vector<InscriptionWindow>& windows);
inline constexpr int kMsgBadInscriptionWindow = 3000;

// Replaces the weekly windows of the inscription by `windows` in one transaction (their SubscrID
// and ClientID are set from the inscription). Returns the message number of a refusal
// (checkInscriptionWindows; kMsgInscriptionGone when the inscription does not exist), 0 when
// saved; a refusal writes nothing.
int replaceInscriptionWindows(TData& data, int inscriptionId, const std::vector<InscriptionWindow>& windows);
// The windows of an inscription the caller's transaction has just inserted, none given: only the
// rows that may wait under its ID from elsewhere go (nothing is read first, as it is there).
void clearNewInscriptionWindows(TData& data, int inscriptionId);
inline constexpr int kMsgInscriptionGone = 3001;


// Whether the inscription's weekly counter (WeekNr, VisitsLastWeek) counts the ISO week of
// `day`: WeekNr is that week and the last counted visit lies in it, of the same year. The
// monthly counter (LastMonth, VisitsperMonth) likewise for the calendar month of `day`.
bool weekCounterCurrent(const InscriptionRecord& inscription, const QDate& day);
bool monthCounterCurrent(const InscriptionRecord& inscription, const QDate& day);

// Counts a visit of `day` on the inscription, inside the caller's transaction (lock the row
// first with lockInscriptionForChange): VisitsDone grows by `visits` where it is stored, the
// weekly and monthly counters by 1 (starting again at 1 in a new week or month), and LastVisit
// moves to `day` when that is later. Two desks counting at once both count. The inscription as
// stored afterwards; nothing when it is gone.
std::optional<InscriptionRecord> addInscriptionVisit(TData& data, int inscriptionId, int visits, const QDate& day);
// Adds `visits` to VisitsDone alone, as stored (a negative number takes visits back, never
// below 0); the inscription afterwards, nothing when gone.
std::optional<InscriptionRecord> addInscriptionVisitsDone(TData& data, int inscriptionId, int visits);

}  // namespace vd
