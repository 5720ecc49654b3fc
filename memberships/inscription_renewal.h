#pragma once
// The automatic renewal of inscriptions: an inscription with Restart set whose warning date has
// come gets the next inscription of the same client and type for the following period, with its
// payment rows, weekly windows and the member's side effects (loyalty points, accumulated days and
// reduction, minutes credit), and the old one is marked Restarted.
//
// The run renews the selected inscriptions a chunk at a time, each chunk in one transaction that
// reads its inscriptions, members (locked), stops and windows once. Each inscription is claimed
// there by the update that marks the old row Restarted (it succeeds once): two workstations
// running the renewal at once renew every inscription once, and a run that is cancelled (between
// chunks) or fails keeps every inscription it finished.
//
// A contract inscription (a type with Contract, the run for contract types, bDonotRestartReserv
// off) gets its weekly slots booked again over the new period and its invoice
// (memberships/contract_renewal.h): the questions about slots no longer offered before the
// chunk's transaction, the bookings and the invoice inside it, with the claim.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class TData;
struct WorkstationSettings;

// One run: ID 0 renews every due inscription (ExpirDate on or before `Date`), ID above 0 only that
// inscription (whatever its ExpirDate). ContractsOnly picks inscriptions of Contract types, else
// of the other types (both kinds with the setting bDonotRestartReserv). Manual: renewed by hand
// or by another rule (also with Restart off; StartRenewedNow applies; no test for an existing next
// inscription; visits left carried over). EndOldNow: the old inscription ends today and the new
// one starts yesterday.
struct RenewalRequest {
    int ID = 0;
    bool ContractsOnly = false;
    QDate Date;
    bool Manual = false;
    bool EndOldNow = false;
    QDate today = QDate::currentDate();
    int chunk = 200;  // inscriptions renewed per transaction (at least 1)
};

// What the renewal asks of services kept elsewhere. An empty hook is not called.
struct RenewalHooks {
    // Loyalty points for the new inscription (points history type 1): member, points, the new
    // inscription's ID, the reason text.
    std::function<void(int memberNumber, int points, int reference, const QString& reason)> addPointsHistory;
    // The member's expired loyalty points taken off (installations whose points expire).
    std::function<void(int memberNumber)> expireClientPoints;
    // The first minutes credit of a member who never had one: member, minutes, reason text.
    std::function<void(int memberNumber, Money minutes, const QString& reason)> changeMinuteCredit;
    // After each chunk (committed): how many are handled of how many; false stops the run before
    // the next chunk.
    std::function<bool(int done, int total)> progress;
    // The questions of a contract's weekly slots, asked before the renewal's transaction: a slot
    // not offered in the new period (372, its five texts; Yes books the other slots), and a slot
    // some of whose dates cannot be booked (320, the series' own; Yes puts those dates on the
    // waiting list). No hook: No.
    std::function<bool(int message, const QStringList& args)> ask;
};

// The installation's switches the renewal reads besides the workstation settings.
struct RenewalEnvironment {
    bool MultiClub = false;  // several clubs share the data: only this club's inscriptions (ClubID 0)
};
// The switches as the data module knows them (MultiClub: the club uses the clubs tables,
// IsMultiClub). A run given no environment uses these.
RenewalEnvironment RenewalEnvironmentOf(const TData& data);

// An inscription the run left as it was (not renewed, not marked Restarted), and why: the
// message number of the reason.
struct RenewalRefusal {
    int inscriptionId = 0;
    int message = 0;
};

struct RenewalResult {
    int selected = 0;          // inscriptions the selection gave
    int handled = 0;           // of them, reached before the end or a cancel
    int newInscriptions = 0;   // new inscriptions made
    int NewInscriptionID = 0;  // the last new inscription made; 0 when none
    bool cancelled = false;    // stopped by the progress hook before the end
    std::vector<int> created;  // the new inscriptions in the order made
    std::vector<RenewalRefusal> refused;  // left unrenewed for a reason the club must mend
};

// Renews the inscriptions the request selects, in the order of their IDs. An inscription that
// cannot be renewed as its type stands (a season type with no stored season to renew into, a
// schedule refused with a ScheduleError) is left as it was and listed in `refused`; the run goes
// on. Throws DbError; what was finished before stays.
RenewalResult RenewInscriptions(TData& data, const RenewalRequest& request, const WorkstationSettings& settings,
                                const RenewalHooks& hooks = {},
                                const std::optional<RenewalEnvironment>& environment = std::nullopt);

// Renews inscription `id`, then its renewal, and so on (at most 20 times), until the newest one is
// valid on `date` (its EndDate plus BonusDays on or after it). The ID of that inscription, or 0
// when a renewal makes nothing or 20 do not reach the date.
int RenewInscriptionUntil(TData& data, int id, const QDate& date, const WorkstationSettings& settings,
                          const RenewalHooks& hooks = {},
                          const std::optional<RenewalEnvironment>& environment = std::nullopt,
                          const QDate& today = QDate::currentDate());

// The lines of a run's summary for the inscriptions it left unrenewed, one a line, each after a
// line break; empty when there are none.
QString RenewalRefusalsText(const RenewalResult& result);

// The program's own services behind the hooks: the points history (type 1), the membership-
// duration award after the member's days rose, and the first minutes credit.
RenewalHooks standardRenewalHooks(TData& data, const WorkstationSettings& settings);

// Texts of the run over all due inscriptions.
inline constexpr int kCapRenewal = 374;             // the renewal window
inline constexpr int kCapNewInscriptionsMade = 669;  // "<count> " + this after a run
inline constexpr int kMsgRenewalNeedsLevel3 = 48;    // users below level 3 may not start it
inline constexpr int kMsgConfirmRenewal = 95;        // asked before a run over all due inscriptions
inline constexpr int kMsgInscriptionNotRenewed = 3401;  // "inscription %1 was not renewed: %2" (the reason's text)
inline constexpr int kMsgRenewalNoStoredSeason = 3402;  // a season type without the season that follows

}  // namespace vd
