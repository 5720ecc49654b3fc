#pragma once
// The restaurant of a point of sale that works per member (MemberIDForPDA): members sit at a
// table, each round a member orders is booked at once on his club card, and the round's lines
// stay on the table, marked with the member's IDMethod (ClientID), for the kitchen and
// table-order tickets only. The table's open bill is not raised by them: they are paid.
#include "core/base/money.h"

#include <QString>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct RegisterSale;

inline constexpr int kMsgClubCardCreditExceeded = 346;  // the round would take the card below its credit
inline constexpr int kMsgEmptyAllMemberTables = 347;    // empty every table of the point of sale?
inline constexpr int kMsgRemoveMemberFromTable = 6480;  // remove the member and his lines?
inline constexpr int kMsgEmptyMemberTable = 6481;       // empty the table?
inline constexpr int kCaptionNotSeatedHere = 1924;

// The member whose identification number (IDMethod) it is: his Number, 0 when there is none.
int MemberNumberOfIdMethod(const TData& data, int idMethod);

// The access level of the staff member with that number (the register's waiter); 0 when unknown.
int WaiterAccessLevel(const TData& data, int waiterNo);

// Where the member (by IDMethod) sits at this point of sale: the table and his seat row
// (TableClients.ID). Nothing when he sits at none of its tables.
struct MemberSeat {
    int tableId = 0;
    int seatId = 0;
};
std::optional<MemberSeat> FindMemberSeat(const TData& data, int pos, int clientIdMethod);

// One member seated at a table, with his name for the list.
struct SeatedMember {
    int seatId = 0;
    int clientIdMethod = 0;
    QString name;
};
std::vector<SeatedMember> ReadSeatedMembers(const TData& data, int tableId);

// One table of the point of sale as the member tables screen lists it: the colour (a Windows
// colour value) of the waiter who wrote its first line, none for a table without lines or a
// waiter without colour.
struct MemberTableRow {
    int id = 0;
    int number = 0;
    QString name;
    int lineCount = 0;
    std::optional<int> waiterColor;
};
// The tables of the point of sale by number, in a fixed number of statements.
std::vector<MemberTableRow> ReadMemberTables(const TData& data, int pos);

// One of a member's lines on a table.
struct MemberLine {
    int id = 0;
    QString productName;
    double amount = 0;
    Money priceInclVat;
};
std::vector<MemberLine> ReadMemberLines(const TData& data, int tableId, int clientIdMethod);

// Seats the member at the table unless he sits there already. True when he was seated now.
bool SeatMemberAtTable(TData& data, int tableId, int clientIdMethod);

// A round of the register's sale for a seated member.
struct ClubRound {
    int tableId = 0;
    int memberNumber = 0;     // the member whose card pays (Number)
    int clientIdMethod = 0;   // his IDMethod, the lines' ClientID
    int waiterNo = 0;
    int waiterLevel = 0;      // the waiter lock: level 3 and above add to another waiter's table
    int salesDay = 0;         // the open cash session's sales day
    const RegisterSale* sale = nullptr;
};

struct ClubRoundResult {
    int message = 0;          // 0 booked; 54 another waiter's table, 346 over the card's credit
    int orderNo = 0;
    Money total;              // what the card was charged
    int bookedPaymentId = 0;
    std::vector<int> lineIds; // the round's lines on the table, for the tickets
    bool ok() const { return message == 0; }
};

// Books the round in one transaction: the table's waiter lock checked under its row lock, the
// card claimed for the round's total in one statement that holds only while the balance stays
// at or above minus MaxCredit (346 otherwise, nothing written), the register's order written as
// charged (club card, booked, this point of sale), one closed club-card payment of its total
// with the balance before and after, and the lines put on the table under the member's
// ClientID. The tickets are printed after it returns. A sale without lines books nothing (no
// message, `orderNo` 0).
ClubRoundResult BookClientRound(TData& data, const ClubRound& round);

// The member leaves the table: each of his lines on it deleted and logged (DelProd, in the name
// of `waiterName`), then his seat. The question (6480) is the caller's. The lines removed.
int RemoveMemberFromTable(TData& data, int tableId, int clientIdMethod, const QString& waiterName);
// The table is emptied: every member leaves it as above, the lines left are deleted and logged,
// and its bill and start are cleared; one transaction. The question (6481, 347 for all) is the
// caller's. The lines removed.
int EmptyMemberTable(TData& data, int tableId, const QString& waiterName);

}  // namespace vd
