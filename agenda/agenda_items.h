#pragma once
// The items of a staff user's agenda (tables Agenda and AgendaWorkHours): the one write path of
// their rows, their keys, the delete of an item or a series, and leaving another owner's item.
// A row is named by its owner, date, start time and key, as the planner shows it; the key is
// unique within the owner's table.
#include "agenda/agenda_view.h"
#include "core/base/date_routines.h"
#include "core/db/column_name.h"
#include "core/db/table_rows.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <optional>
#include <vector>

namespace vd {

class TData;

constexpr int kMsgDeleteAgendaSeries = 319;     // the item is one of a series: delete the whole series?
constexpr int kMsgAgendaUnitsSold = 349;        // products of the item were sold: it is not deleted
constexpr int kMsgAgendaItemGone = 6010;        // another desk moved or deleted the item: shown anew
constexpr int kMsgAgendaItemConflict = 6011;    // another desk changed a field of the item (%1 field, %2 value)
constexpr int kMsgAgendaEndBeforeStart = 6012;  // the end lies before the start

// Which of the two layers of the agenda a page edits.
enum class AgendaLayer { Appointments, WorkHours };
TableName AgendaTableOf(AgendaLayer layer);

// The date of an item in column `position` of a view that begins on `viewStart`.
QDate AgendaItemDate(AgendaViewMode view, const QDate& viewStart, int position);

// Item keys stay below this number: they fit the 32-bit key column.
constexpr qint64 kAgendaKeyModulus = kClockItemKeyModulus;

// The clock-made key of an item made at `at` (ClockItemKey, core/base/date_routines.h).
int AgendaClockKey(const QDateTime& at);
// The reminder time of an item that starts at `start`: 15, 30, 60 or 120 minutes before it for
// the choices 1 to 4 (over midnight it goes back into the evening); null for 0 or any other choice.
QTime AgendaRemindTime(const QTime& start, int remind);

// What a planner item holds of its row, and what the item editor adds to it.
struct AgendaItem {
    int id = 0;         // Agenda.ID when known (the editor's row); 0: found by owner, date, start and key
    QString key;        // DBkey as decimal text; empty for a new item: a clock-made one is given
    QDate date;
    QTime start, end;
    QString caption;
    QString description;
    int color = 0xFFFFFF, fontColor = 0, captionFontColor = 0, trackColor = 0;
    // Fields only the item editor sets; left alone when empty.
    std::optional<int> taskType;
    std::optional<int> remind;
    std::optional<bool> notModifyDuration;
};

// A row of either table, as stored.
struct AgendaRow {
    int id = 0;
    int user = 0;
    AgendaItem item;
    int groupId = 0;
    std::optional<QTime> remindTime;
    bool allowRes = false;  // work hours only
};

// The row of `user`'s item in the layer's table, by its date, start and key (a key that is no
// number finds nothing); the row with the ID.
std::optional<AgendaRow> FindAgendaItem(const TData& data, AgendaLayer layer, int user, const QDate& date,
                                        const QTime& start, const QString& key);
std::optional<AgendaRow> ReadAgendaItem(const TData& data, AgendaLayer layer, int id);

// How the item came to be saved.
enum class AgendaChange {
    New,     // a new row: a right click, the editor's first save of a new item, a periodic copy
    Edit,    // text, colours or the editor's fields; the row found by `loaded` (or the item's ID)
    Move,    // moved with the mouse: the row found by the date and start remembered at selection
    Resize,  // resized with the mouse: the same
};

struct AgendaSave {
    AgendaLayer layer = AgendaLayer::Appointments;
    int user = 0;              // the owner: the agenda user of the planner
    AgendaChange change = AgendaChange::New;
    AgendaItem item;           // the item as it is now
    // The item as it was selected or loaded (for Edit, Move and Resize): its date, start and key
    // find the row, and the fields that differ from `item` are the ones this change makes. When
    // absent an Edit finds the row by the item itself.
    std::optional<AgendaItem> loaded;
    int groupId = -1;          // a new row's series number (periodic copies); -1: 0
    int allowResChange = 0;    // work hours only: 1 allows reservations in the block, 2 stops them
};

enum class AgendaSaveStatus {
    Saved,
    Gone,            // no row under the remembered place: another desk moved or deleted it (6010)
    Conflict,        // another desk changed a field this change makes (6011): nothing written
    EndBeforeStart,  // refused (6012)
};

struct AgendaSaveResult {
    AgendaSaveStatus status = AgendaSaveStatus::Saved;
    int id = 0;       // the row's ID
    QString key;      // the row's key: a new item's clashing key moved on to the next free one
    std::vector<ColumnConflict> conflicts;
    bool saved() const { return status == AgendaSaveStatus::Saved; }
    int message() const;  // the message number for a refusal; 0 when saved
};

// The one write path of agenda rows. A new row takes its owner, date, the logged-in user as its
// creator, series 0 unless given, and its key (the item's when it is a number, else a clock-made
// one; a key the owner already has in this table moves on to the next free one, claimed in the
// transaction). The item editor writes a new item only when it is saved. An
// existing row is found as `change` says and gets only the fields this change made, unless
// another desk changed one of them since it was loaded. Every save sets the modification stamps
// and derives the reminder time. One transaction.
AgendaSaveResult SaveAgendaItem(TData& data, const AgendaSave& save);

// New rows of one item on each of the dates (a series: the item's own date is not used), as
// SaveAgendaItem writes a new one, each with its own key: the item's key or a clock-made one
// for the first, the next free one after the one before for each further row. One claim of the
// owner's keys and one transaction; an item that ends before it starts writes nothing.
std::vector<AgendaSaveResult> SaveNewAgendaItems(TData& data, const AgendaSave& save, const std::vector<QDate>& dates);

// Claims the reminder of an appointment for this desk: Reminded is set only while it is not, so
// that of several desks logged in as its owner exactly one shows it. True when this desk won.
bool ClaimAgendaReminder(TData& data, int id);

enum class AgendaDeleteScope { Row, Series };
enum class AgendaDeleteStatus { Deleted, Gone, UnitsSold };

struct AgendaDeleteResult {
    AgendaDeleteStatus status = AgendaDeleteStatus::Gone;
    int rows = 0;  // agenda rows deleted
};

// Deletes `user`'s item with the key (and with Series its whole series when it is one). An
// appointment takes its participants and product lines with it, gives back the units taken from
// stock and unlinks its tasks and follow-ups; it is refused while units of it are sold. Whether
// to delete the series is the caller's question (319) when the row's groupId is above 0. One
// transaction.
AgendaDeleteResult DeleteAgendaItem(TData& data, AgendaLayer layer, int user, const QString& key,
                                    AgendaDeleteScope scope = AgendaDeleteScope::Row);

}  // namespace vd
