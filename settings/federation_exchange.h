#pragma once
// The exchange of club and member data between the federation's central station and its clubs.
// Each exchange is a signed set (settings/federation_sets.h) with a row in the upload queue
// KRBUploads, the queue's one write path. The send tool (krbsend) hands on what lies in the
// outgoing folders; the mail-scan tool (reravuvur) files what came in into the received folders
// VM0773, VM0770, VM0779 and VM0789 and tells the program by the local message WM_KRB_MAIL;
// the program then takes in the sets of the kinds its station handles:
//   - the central station: kind 1 (a club's data: its company, answered by kind 3) and kind 2
//     (a club's members, answered by kind 4);
//   - a club: kind 3 (its company number at the central station) and kind 4 (its members'
//     federation numbers).
// A received set is claimed by moving its header into the folder's `working/` folder, so that two
// desks handing off one set apply it once; it is applied in one transaction, and deleted after
// the commit. A set that fails on the way is put back and stays for the next hand-off; a set that
// cannot be read, is not signed by its key, or whose key is not the one bound to its sender, goes
// to `refused/` with a line in its log, unapplied. A club's first kind-1 set binds its key to its
// company; the first kind-3 answer binds the central station's key to the club.
#include "settings/federation_sets.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

namespace vd {

class SecretStore;
class TData;
struct WorkstationSettings;

inline constexpr char kFederationSendTool[] = "krbsend";
inline constexpr char kFederationScanTool[] = "reravuvur";

inline constexpr int kMsgFederationRunFailed = 7218;      // the run stopped: %1
inline constexpr int kMsgFederationHandOffFailed = 7219;  // a received set could not be taken in: %1
inline constexpr int kMsgFederationRunNotHere = 7220;     // not the exchange's workstation, or no send tool

// What a station's exchange works with, passed in so that tests set it.
struct FederationStation {
    QString programFolder;  // with its trailing '/': the outgoing and received folders lie here
    QString toolFolder;     // with its trailing '/': where krbsend and reravuvur lie
    QDate today;
    bool centralLevel = false;      // CentralLevel
    bool internetComputer = false;  // InternetCompKRB: this workstation runs the exchange
    bool downloadEmails = false;    // DownLoadEmails: the scan tool's first argument
    QString messageHandle;          // our local-message endpoint, handed to the scan tool
    SecretStore* secrets = nullptr; // the installation's when unset

    // Starts a tool and does not wait for it; unset: QProcess::startDetached.
    std::function<bool(const QString& program, const QStringList& args, const QString& workFolder)> startTool;
    // Shows the wait window while the scan tool runs (TfrmKRBWait).
    std::function<void()> showWait;
    // Starts the mail-scan tool and watches it to its end (FederationScanWatch), which takes the
    // replies in and frees the wait window; unset: startTool, and the tool's report does that.
    std::function<bool(const QString& program, const QStringList& args, const QString& workFolder)> startScan;
    // A club: asked (message 162) when members wait to be sent; false keeps them. Unset: yes.
    std::function<bool()> offerMembers;
    // Lets the user interface breathe after each received set.
    std::function<void()> processEvents;

    // Filled while the station works: its key pair once loaded, and the sets written inside a
    // transaction still open, published when it commits.
    std::optional<FederationStationKey> key;
    std::vector<FederationSetFiles> pending;
};
// The station of this workstation from its settings.
FederationStation federationStationFrom(const WorkstationSettings& settings, const QString& programFolder, const QDate& today);

// The run interval in hours that ProcMails selects (1, 2, 3, 4, 6, 8, 12, 24); 24 for a value
// outside 0 to 7.
int FederationIntervalHours(int procMails);
// The federation timer's rule at each tick: a run is due when this workstation runs the exchange,
// the login form is not shown (nobody is logged in while it is), and the hours since the last run reach the interval,
// or the last run's hour is later than now (a new day began).
bool FederationRunDue(bool internetComputer, bool loginFormShown, int currentHour, int lastHour, int procMails);

// The input of an outgoing set.
struct FederationExportInput {
    FederationSetHead answered;  // kinds 3 and 4: the header answered (its ID becomes Orig)
    int companyNumber = 0;       // kinds 3 and 4: the club's company at the central station
    FederationSetData rows;      // kinds 2 and 4: the rows to send
};
// Queues and writes one outgoing set of kind 1 to 4 in one transaction (inside the caller's
// when one is open; its files then appear when that one commits). Kind 1 claims the club's data
// once: the registration's UplStatus goes to 2 in the same transaction, and a registration
// already at 2 queues nothing. Kind 2 and kind 4 mark the sent members' records sent. The queue
// row's ID, or nothing (with the reason) when nothing was queued.
std::optional<int> ExportFederationFile(TData& data, FederationStation& station, int kind, const FederationExportInput& input = {},
                                        QString* error = nullptr);

// What a run did.
struct FederationRunResult {
    bool ran = false;          // the tools are there and this workstation exchanges
    bool scanStarted = false;  // the mail-scan tool was started
    bool sendStarted = false;  // the send tool was started
    std::optional<int> clubDataSet;  // the kind-1 set queued
    std::optional<int> membersSet;   // the kind-2 set queued
};
// One exchange run. `lastHour` is the hour of the last run, set to `currentHour` when the run
// starts and again when it ends, so the timer starts no second run meanwhile.
FederationRunResult RunFederationExchange(TData& data, FederationStation& station, int currentHour, int& lastHour);

// The mail-scan tool's start (done by the run): shows the wait window and starts the tool with
// "1" or "0" (DownLoadEmails) and our local-message endpoint, where the Windows tool took a
// window handle. False when the tool is missing: no wait window then.
bool RunReraVuvur(FederationStation& station);

// What a hand-off did.
struct FederationImportResult {
    int applied = 0;
    int unapplied = 0;  // read and signed, but not for this station (deleted)
    int refused = 0;    // moved to refused/
    bool failed = false;  // an error ended the hand-off; the set stays
    QString error;
};
// The received sets of one kind, one by one.
FederationImportResult ImportFederationFiles(TData& data, FederationStation& station, int kind);
// The kinds of this station: 1 and 2 centrally, else 3 and 4. The second kind waits when the
// first one failed.
FederationImportResult ImportFederationReplies(TData& data, FederationStation& station);

// Kind 1 at the central station (inside the caller's transaction): the club's company, made
// when unknown (with its addresses and a newly drawn number), else only its empty fields filled
// and addresses added where it has none; the key bound; answered by kind 3. False, changing
// nothing, when the header names club 0 or another club than the data's ClubGroupNr.
bool ImportFederationClubData(TData& data, FederationStation& station, const FederationSignedHead& head, const FederationSetData& set);
// Kind 3 at a club (inside the caller's transaction): the answer of this club's data gives the
// registration its ClubID (the company number at the central station) and links the members
// without a club to it. False when the header's club is 0, not the data's KRBNo or not this
// club's number, or the data's Number is 0.
bool ImportFederationClubAnswer(TData& data, const FederationSetHead& head, const FederationSetData& set);

// The company page's export of a club's federation records: KRBOut/krb.sqlite replaced by the
// KRB rows of the club (ClubID = `companyNumber`). Nothing happens for a club without linked
// members. The file written, empty when none was (with `error` set when the write failed).
QString ExportFederationClubRecords(TData& data, const QString& programFolder, int companyNumber, QString* error = nullptr);

}  // namespace vd
