#pragma once
// The repair of contract reservations, the one-off run of a "cf" start: it brings the booking
// lines of contract clients and the contract rows (ContractReserv) of their inscriptions back
// into line. It runs only for a user with its management right who confirmed it. A contract
// client's second line on one slot is removed with what it took given back and the slot's places
// counted again, his active line kept; the contract rows missing for lines on contract
// inscriptions are added. Duplicate contract rows cannot exist: the table's key (inscription,
// booking group, date, start) holds one row per slot date.
#include "reservations/cancel_giveback.h"

#include <QDate>
#include <QDateTime>
#include <QLoggingCategory>
#include <QTime>
#include <functional>
#include <vector>

namespace vd {

class TData;
struct TUser;

Q_DECLARE_LOGGING_CATEGORY(lcContractRepair)

// The management right the repair asks: inscriptions and memberships, whose contract rows and
// booking lines it changes.
inline constexpr int kRightContractRepair = 17;
inline constexpr int kMsgConfirmContractRepair = 7150;
inline constexpr int kMsgContractRepairNoRight = 7151;
inline constexpr int kMsgContractRepairDone = 7152;     // %1 lines removed, %2 rows added
inline constexpr int kMsgContractRepairStopped = 7153;  // %1 lines removed

enum class ContractRepairOutcome {
    Done,          // both passes ran to their end
    NoRight,       // refused: the user lacks kRightContractRepair; nothing was read or written
    NotConfirmed,  // the user said No (or nobody could be asked); nothing written
    Stopped,       // stopped between two slots; what was removed until then stays
};

struct ContractRepairHooks {
    // The question (kMsgConfirmContractRepair), asked once the right is known; true goes on.
    // Empty: never confirmed.
    std::function<bool()> confirm;
    // After each slot of the duplicate lines: slots done, slots in all; false stops the run
    // there. Empty: runs to the end.
    std::function<bool(int done, int total)> progress;
    GiveBackHooks giveBack = standardGiveBackHooks();
};

struct ContractRepairResult {
    ContractRepairOutcome outcome = ContractRepairOutcome::NotConfirmed;
    int slotsRepaired = 0;  // slots where a duplicate line went
    int linesRemoved = 0;
    int rowsAdded = 0;      // contract rows added
};

// A slot where a contract client (the client of an inscription that has a contract row on the
// slot's resource, date and start) has more than one booking line.
struct DuplicateContractSlot {
    int client = 0;
    int resId = 0;
    QDate date;
    QTime start;
};
// Every such slot, by client, resource, date and start; one read.
std::vector<DuplicateContractSlot> FindDuplicateContractLines(const TData& data);

// Removes the client's other lines on the slot and keeps one active line (not cancelled or
// replaced): the one a contract row names, else the first by ID. Each line goes through
// CancelSecondPlayers (what it borrowed given back, the slot's places counted again; a second
// player beside the kept line stays) and is logged; a contract row that named it names the kept
// line. When every line is cancelled or replaced
// nothing is removed: none of them takes a place. One transaction, the lines locked in ID order
// first, so a line another desk changed meanwhile is judged as it is now. The lines removed.
int RemoveDuplicateContractLines(TData& data, const DuplicateContractSlot& slot, const GiveBackHooks& hooks,
                                 const QDateTime& now);

// The whole run for `user` at `now`: the right, the question, the duplicate lines slot by slot,
// then the missing contract rows (AddMissingContractReservations, one statement). A database
// error ends the run with the exception; slots finished before stay repaired.
ContractRepairResult RepairContractReservations(TData& data, const TUser& user, const ContractRepairHooks& hooks,
                                                const QDateTime& now);

// The program's exit status after a "cf" start that ended with `outcome` (login.h's codes).
int ContractRepairExitStatus(ContractRepairOutcome outcome);

}  // namespace vd
