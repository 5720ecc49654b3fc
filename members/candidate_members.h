#pragma once
// Prospects (possible members, table prospects): the one write path of the table, the list the
// prospects screen shows and its search, and the conversion of a prospect into a member.
#include "members/member_store.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <vector>

namespace vd {

class TData;
struct TableDef;

// The prospect is no longer there: another workstation converted or removed him meanwhile.
inline constexpr int kMsgProspectGone = 5430;

// Adds a prospect from the declared columns the row holds. He keeps his own Number when no
// prospect holds it, else takes the number after the highest. The number is claimed by the insert
// itself, so two workstations adding prospects at the same moment never share one; in a longer
// transaction of the caller, call it before the caller's first read on SQLite (see
// number_series.h). `db` is the workstation's connection (a thread's own, or the data module's).
// Returns the prospect's number.
int AddProspect(const TData& data, const QSqlDatabase& db, const QVariantMap& row);
int AddProspect(const TData& data, const QVariantMap& row);

// What a prospect's row gives a new member: each column of `members` that `prospects` declares
// under the same name (letter case aside) takes the prospect's value, a null as a null, except
// Days (a member's own count of inscription days starts from the member default) and Number (a
// member's number comes from the member series). A column only the prospects have is dropped;
// a member column without a prospect twin is not in the result and keeps its default.
QVariantMap MemberFieldsOfProspect(const TableDef& members, const TableDef& prospects, const QVariantMap& prospect);

// The result of a conversion: the member save's result (saved, or refused by one of its checks
// with its message), or kMsgProspectGone; the new member's number once saved.
struct ProspectConversion {
    MemberSaveResult result;
    int memberNumber = 0;
    bool converted() const { return result.saved; }
};

// Turns the prospect into a member: a new member with the prospect's fields
// (MemberFieldsOfProspect) over the defaults of a new member, saved through the member write
// path with every check of a save, and the prospect removed, in one transaction. The prospect's
// row is locked first, so that of two workstations converting him at once one makes the member
// and the other is told kMsgProspectGone with nothing written. Where the workstation draws the
// identification numbers (ModesVis9 off), a prospect without one, or whose one another member
// holds now, takes a drawn number; where they are typed, the checks refuse a missing or taken
// one. A refused save or an error keeps the prospect as he was.
ProspectConversion ConvertProspectToMember(TData& data, int prospectNumber);

// A prospect as the prospects screen lists him.
struct ProspectListRow {
    int number = 0;       // the prospect's own number (his key)
    QVariant idMethod;    // the number shown and searched by; may be empty
    QString lastname, interjection, name, address, city;
    QDate birthDate;
};

// The two search orders of the screen, as its search-by list names them.
enum class ProspectOrder { LastName = 0, Number = 1 };

// Every prospect in the order: by last name (letter case aside), or by identification number
// (empty ones first); ties by the prospect's number.
std::vector<ProspectListRow> ListProspects(const TData& data, ProspectOrder order);

// The row an incremental search moves to in a list in that order: the text trimmed; by last
// name the first row whose last name, upper-cased, is not below the text upper-cased; by number
// the first whose identification number is not below the text read as a whole number (0 when it
// is none). Past the end the last row. -1 for an empty text or an empty list (nothing moves).
int ProspectSearchRow(const std::vector<ProspectListRow>& rows, ProspectOrder order, const QString& text);

}  // namespace vd
