#pragma once
// The handheld commands that put lines on a restaurant table: TABLEPLUS adds lines, TABLEUPDATE
// replaces the lines the connection last read (GETTABLE) by the list the waiter edited. Both
// write through the tables' one write path in one transaction, price guest lines from the
// catalogue (only an open price takes the amount sent) and member lines at the member price,
// and at a point of sale that identifies members (MemberIDForPDA) pay each member's new lines
// from his club card inside that transaction. The kitchen and table-order tickets print after
// the commit and the acceptance.
#include "core/base/money.h"
#include "online/handheld_protocol.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace vd {
struct TableLine;
}  // namespace vd

namespace vd::online {

// The answers of the two commands (sent with byte 03 after them).
inline constexpr const char* kTableUpdated = "TABLEUPDATED";
inline constexpr const char* kNoClientFound = "NOCLIENTFOUND";
inline constexpr const char* kNoMoney = "NOMONEY";

// The largest quantity a line may carry.
inline constexpr int kHandheldMaxLineQuantity = 9999;

// ---- the line list --------------------------------------------------------------------------

// One line as the handheld sent it.
struct HandheldTableLineInput {
    int productId = -1;    // Products.ID; -1 for a field that is no whole number
    int quantity = 0;      // whole units, 1 .. kHandheldMaxLineQuantity
    Money amount;          // the whole line including VAT, as sent (never negative)
    int memberIdent = 0;   // with four fields a line: the line's member (IDMethod), 0 none
};

struct HandheldTableLines {
    bool refused = false;  // the list is not what it counts: nothing of it may be stored
    QString why;           // for the log
    std::vector<HandheldTableLineInput> lines;
};

// Reads the line list of TABLEPLUS (three fields a line) or TABLEUPDATE (four at a point of
// sale that identifies members: `withMember`): fields separated by ";", the count N first, then
// N lines one after the other. A list that is only a count that is no whole number, or a count
// of 0 or less, is an empty list. Otherwise it gives exactly N lines or is refused: fewer fields
// than N lines need, a count that is no whole number with fields after it, a field left over
// after the N-th line (empty fields at the end are no fields), a quantity that is no whole
// number from 1 to kHandheldMaxLineQuantity, an amount that is no amount of at least 0 (point
// or comma, at most four decimals) or a member that is no whole number of at least 0.
HandheldTableLines ParseHandheldTableLines(const QString& lineList, bool withMember);

// ---- what an update changes -----------------------------------------------------------------

// A sent line with what the catalogue says of its product.
struct HandheldUpdateLine {
    int productId = 0;
    int quantity = 0;
    Money amount;
    int clientId = 0;      // the member whose line it is (IDMethod), 0 none
    bool openPrice = false;
};
// The table's lines the connection read (present and unchanged) against the list sent: a line
// sent as it was read stays as it is (its marks, stamp and waiter kept); one of the same product
// and member with another quantity is lowered (its marks kept) or stays with a new line for the
// units added; every other read line goes, every other sent line is new. An open-price line
// changes its quantity so only at the unit it was typed at; with another amount it goes and
// comes anew. A time or booking line (PType not 0) changes only at the desk: it stays, whether
// the list leaves it out or sends it changed.
struct TableUpdatePlan {
    std::vector<int> kept;                   // read lines left as they are (lowered ones too)
    std::vector<std::pair<int, int>> lower;  // line, units it gives up
    std::vector<int> removed;                // read lines deleted
    std::vector<HandheldUpdateLine> added;   // new lines, in the order sent
};
TableUpdatePlan PlanTableUpdate(const std::vector<TableLine>& readLines, const std::vector<HandheldUpdateLine>& sent);

// ---- the commands ---------------------------------------------------------------------------

// TABLEPLUS: fields table ID, member identification ("0" none) and the line list.
QString HandheldTablePlus(HandheldContext& context, HandheldClient& client, const QStringList& fields);
// TABLEUPDATE: fields table ID and the line list.
QString HandheldTableUpdate(HandheldContext& context, HandheldClient& client, const QStringList& fields);

}  // namespace vd::online
