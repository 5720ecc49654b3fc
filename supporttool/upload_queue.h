#pragma once
// The communicator's work on the upload queue (uploadtasks): each task sent as its request to
// the member portal or the support site, the answer written back by the tables' owners.
//
// Tasks are taken in the order they were added. Each is claimed before it is posted, so two
// agents (during a change of communicator) never post one task. A task that fails waits for
// its own next try (1, 2, 4 ... 60 minutes) while the tasks of other subjects go on; tasks of
// the same subject behind it wait with it, so their order holds. A task whose subject no
// longer exists is dropped and logged. Unknown commands are dropped at once.
#include "supporttool/agent_context.h"

#include <QDateTime>
#include <QString>
#include <functional>

namespace vd {
struct WorkstationSettings;
}

namespace vd::support {

struct UploadQueueOptions {
    QString agent;               // the claim's owner: unique per running agent
    QDateTime now;               // the cycle's time, for the log's stamps (every queue moment is the database's)
    int staleClaimSeconds = 300; // a claim older than this belongs to an agent that died
    const WorkstationSettings* settings = nullptr;  // the club's server address and log-in rule
    QString photosFolder;                           // the members' photos, for the portal's avatar
    // Asked before each post: true ends the pass (a back-off began, or the agent ends).
    std::function<bool()> stop;
    // The records every task of a pass needs alike, read once by the pass (a handler called on
    // its own reads them itself).
    struct PassRecords {
        QString supportPage, portalBase, supportNumber;
        bool clubExists = false;
    };
    const PassRecords* records = nullptr;
    // Removes the pass's current task; a handler calls it inside the transaction that writes the
    // answer back, so the answer and the task's end are one change. False when this agent no
    // longer holds the task: the handler then rolls its answer back.
    std::function<bool()> finish;
};

enum class TaskOutcome {
    Done,      // the answer was read and written back: the task is removed
    Retry,     // no answer, a wrong one, or "try again": the task waits for its next try
    Vanished,  // its subject is gone: the task is dropped and logged
    NotSent,   // nothing was posted (no service address, or the pass ends): given back untried
    Lost,      // another agent took the task over while it was posted: the answer was rolled back
};

// One pass over the queue; true when at least one task was done.
bool ProcessUploadTasks(AgentContext& ctx, const UploadQueueOptions& options);

// The four handlers (the request, its post, the answer written back).
TaskOutcome PostClient(AgentContext& ctx, const UploadQueueOptions& options, int memberNumber, bool skipDuplicateCheck,
                       bool withFederation);
TaskOutcome PostClub(AgentContext& ctx, const UploadQueueOptions& options, int registrationId, bool withFederation);
TaskOutcome ProcesUsers(AgentContext& ctx, const UploadQueueOptions& options, int userNumber);
TaskOutcome SendComputer(AgentContext& ctx, const UploadQueueOptions& options, int workstationNumber);

// The subject a command names (tasks of one subject keep their order): 'M' a member (1, 2, 5,
// 6), 'C' the club (3, 4), 'U' a staff user (102), 'P' a workstation (103); 0 for any other.
char UploadTaskSubject(int command);

// A log line of the agent: the date and the time, separated by a blank, then the text.
QString StampedLine(const QDateTime& when, const QString& text);

}  // namespace vd::support
