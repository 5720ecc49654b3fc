#pragma once
// The agenda rows of the agenda-mode planner (table ResAgenda): one booking span of one
// resource on one date, drawn as one planner item and linked to the time slots (Reservations)
// it covers, one per slot length (the booking group's Tick); its booking lines hang on those
// slots. The one write path of the table: a planner item saved into its row (plain, moved,
// resized), the rows and slots of the group-activities view's schedule entries, the free
// places of a row, and the item keys and planner rows the page works with.
//
// Rows are found by their ID, which an item knows once it is saved; the item key (DBkey) is
// only what the planner shows, and two items can share it.
//
// Claims. Each action is one transaction, nothing of it left behind when it fails. What two
// desks can take at once is a slot, (resource, day, start): every slot of a span is taken for
// the row by one statement that succeeds only while the slot belongs to no row or to this row
// already (ClaimAtomForAgenda), its row then locked until the commit; a missing slot is made on
// its unique key first (EnsureAtom, which waits for another desk making the same slot). So of
// two desks saving spans over one slot, the second waits for the first's commit and is refused
// (kMsgAgendaSpanTaken) with nothing written. A row being changed is locked before it is read,
// and its stored resource, date and start must still be the ones the item was selected at.
// The group-activities view's rows have no slot yet to claim when they are made: the making
// holds the claim of the schedule rows (claimInTransaction), re-reads and then inserts, so two
// desks building one day make each row once.
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

inline constexpr int kMsgAgendaSpanTaken = 7160;  // another booking span holds a slot of this time
inline constexpr int kMsgAgendaRowGone = 7161;    // the span was moved or removed at another desk
inline constexpr int kMsgAgendaRowInUse = 7200;   // the span holds bookings or is blocked: it is not deleted

// --- The page's arithmetic ------------------------------------------------------------------

// The planner row of a time with rows of `rowMinutes` (a divisor of an hour, 1 to 60): with P
// rows an hour, hours × P + minutes / 60 × P rounded, halves to the even neighbour, seconds
// ignored. At 30 minutes 08:00 and 08:15 give 16, 08:45 gives 18, 22:00 gives 44.
int AgendaResRowOfTime(const QTime& time, int rowMinutes);
// The rows the page shows between the earliest start and the latest end: from the row of
// `earliest` up to the row before that of `latest`, at least two rows.
struct AgendaResRowRange {
    int first = 0;
    int last = 0;
};
AgendaResRowRange AgendaResDisplayedRows(const QTime& earliest, const QTime& latest, int rowMinutes);

// The slot lengths a span covers: (end − start) / tick rounded, halves to even (90 minutes at
// 60 give 2, 150 give 2). Nothing for a tick of zero: the stored count stays.
std::optional<int> AgendaCellsOf(const QTime& start, const QTime& end, const QTime& tick);

// The key of a new planner item made at `now` (ClockItemKey as decimal text).
QString NewAgendaItemKey(const QDateTime& now);

// --- Free places ----------------------------------------------------------------------------

struct AgendaFreePlaces {
    int freePlaces = 0;
    int booked = 0;       // places taken on the first slot (CountBookedPlaces)
    bool noLines = true;  // the first slot has no line that is neither cancelled nor replaced
    QString firstClient;  // Cliname of its first such line (by booking moment)
    int firstSlot = 0;    // the row's first slot (earliest); 0 without one
};
// The free places of the agenda row for a column of `capacity`, from the lines of its first
// slot: the capacity without lines (also when the row is blocked); with lines, the capacity
// less the places taken, not below 0, and 0 when the row is blocked.
AgendaFreePlaces GetAgendaItemFreePlaces(const TData& data, int agendaId, int capacity);
// The rule itself, for readers that have the first slot's lines already.
int AgendaFreePlacesOf(int capacity, bool noLines, bool blocked, int booked);

// --- Saving a planner item ------------------------------------------------------------------

enum class AgendaSaveMode { Plain, Move, Resize };

// A planner item as the page saves it.
struct AgendaResItem {
    int id = 0;        // ResAgenda.ID once saved; 0: a new item (plain mode only)
    int resId = 0;     // the resource of the item's column
    int capacity = 0;  // that resource's MaxQty
    QDate date;        // the planner date
    QTime start, end;
    int color = 0xA7FEC1, fontColor = 0, trackColor = 0, captionFontColor = 0;  // 0x00BBGGRR
    QString caption;      // the caption string the planner shows
    QString description;  // the item's text lines
    QString dbKey;        // the item key, written when the row is made
    // The selection record: the resource and start the item had when it was last selected.
    // When given (selResId above 0) the stored row must still stand there on the planner date.
    int selResId = 0;
    QTime selStart;
};

struct AgendaSaveOutcome {
    int id = 0;       // the row written
    int message = 0;  // refused: kMsgAgendaRowGone or kMsgAgendaSpanTaken, nothing written
    int cells = 0;    // Cells as stored
    bool saved() const { return message == 0 && id > 0; }
};

// Writes the item into its row and links the row's slots, in one transaction: a new item
// (id 0) gets a new row (GroupID 0, Created and CreatedBy, its key, NotModifyDuration false);
// a move or resize, and a plain save of a saved item, find the row by its ID and refuse
// (kMsgAgendaRowGone) when it is gone or stands elsewhere than the selection record says. The
// row takes the item's times, colours, caption and text, LastModified and ModifiedBy, its
// resource and date, and Cells from `tick` (a zero tick leaves Cells); then
// LinkResAgendaAtoms over the new span. `user` is the logged-in user's number.
AgendaSaveOutcome SaveAgendaResItem(TData& data, const AgendaResItem& item, AgendaSaveMode mode, const QTime& tick, int user,
                                    const QDateTime& now);

// In one transaction (the caller's when one is open): links the row to one slot per tick of
// its span, `cells` slots from `start` on the resource and date (a missing slot made, QtyMax the
// capacity when it is above 0), and releases every other slot of the row (an earlier or later
// start, another resource or another date). A zero tick links and releases nothing. False when
// another row holds one of the slots: the transaction is then rolled back.
bool LinkResAgendaAtoms(TData& data, int agendaId, const QTime& start, int resId, int capacity, const QDate& date,
                        const QTime& tick, int cells);
// The slot of one tick at `start` for the row, made when missing and taken for it; its ID, 0
// when another row holds it.
int SaveAgendaItemAtom(TData& data, int agendaId, int resId, const QDate& date, const QTime& start, const QTime& tick,
                       int capacity);

// --- Deleting a planner item -----------------------------------------------------------------

struct AgendaDeleteOutcome {
    int message = 0;  // refused: kMsgAgendaRowGone, kMsgAgendaRowInUse or a product line's message; nothing written
    bool deleted() const { return message == 0; }
};
// Deletes the row of a planner item with what hangs on it, in one transaction: the row is locked
// and must still stand where the item was selected (`selResId` above 0: that resource, `date` and
// `selStart`), then its slots are locked and the delete refused while the row is blocked or a
// slot holds a line that is neither cancelled nor replaced. Its slots are released (they stay,
// AgendaID emptied), its products removed with their units given back to stock, its coach and
// participant rows and the row itself deleted. A desk that books on the row holds the row
// first, so a booking and a delete racing end in one of the two.
AgendaDeleteOutcome DeleteAgendaResItem(TData& data, int agendaId, int selResId = 0, const QDate& date = {}, const QTime& selStart = {});

// The lock every writer of a row's span and lines takes first, inside its open transaction: the
// row is held until the commit, so a delete, move or resize at another desk waits for it (or is
// waited for). False when the row is gone. A desk booking on the row re-reads its slots after it.
bool LockAgendaRow(TData& data, int agendaId);

// --- Rows of the group-activities view ------------------------------------------------------

// A weekly schedule entry of an activity on a day, as the view shows it.
struct GroupActivityItem {
    int resId = 0;
    QDate day;
    QTime start, end;
    std::optional<int> maxQty;  // the resource's MaxQty (empty: none)
    int color = 0xA7FEC1, fontColor = 0, trackColor = 0, captionFontColor = 0xFF0000;
    QString caption;
    QString dbKey;  // empty for schedule entries
};

struct GroupActivityRow {
    int id = 0;      // ResAgenda.ID
    int atomId = 0;  // its slot; -1 when another row holds the slot of its time
};

// The row and slot of each entry, found by (resource, day, start) or made once: a row that
// stands linked is only read, so a second rebuild writes nothing. The missing ones are made in
// one transaction under the claim of the schedule rows: the row (GroupID 0, Created,
// LastModified, CreatedBy and ModifiedBy, the item's times, colours and caption) with its slot
// (the one it holds, else the one of its time, else a new one; EndTime the entry's end and
// QtyMax the MaxQty when above 0; an existing slot keeps its places, status and blocks) and
// AtomID that slot. In the order of `items`.
std::vector<GroupActivityRow> EnsureGroupActivityRows(TData& data, const std::vector<GroupActivityItem>& items, int user,
                                                      const QDateTime& now);
GroupActivityRow EnsureGroupActivityRow(TData& data, const GroupActivityItem& item, int user, const QDateTime& now);

// --- What the slot editor writes on its row ----------------------------------------------

// The row's block box, description and fixed duration (NotModifyDuration) as the editor's save
// stores them, with LastModified and ModifiedBy, in one transaction with the row locked. False
// when the row is gone.
bool SaveAgendaItemBlock(TData& data, int agendaId, bool blocked, const QString& description, bool notModifyDuration, int user,
                         const QDateTime& now);

// A coach of the row (ResAgendaCoach, PartType 4, the staff user's Number): one row per coach,
// with the row's date and times. The row is locked before its coaches are read, so two desks
// adding the same coach at once make one row.
enum class AgendaCoachAdd { Added, AlreadyThere, RowGone };
AgendaCoachAdd AddAgendaItemCoach(TData& data, int agendaId, int coachNumber);
// Takes the coach off the row; false when he was not on it.
bool RemoveAgendaItemCoach(TData& data, int agendaId, int coachNumber);
struct AgendaItemCoach {
    int number = 0;
    QString name;  // the user's Name; empty when the user is gone
};
// The row's coaches by name (dbgpart).
std::vector<AgendaItemCoach> ReadAgendaItemCoaches(const TData& data, int agendaId);

}  // namespace vd
