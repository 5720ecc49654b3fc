#pragma once
// The support agent's logic, without its window: the 5-second cycle, the election of the
// installation's communicator, the answer counter and its back-off, the hang guard, the log and
// the start of the desk beside the agent. Time, the network state, the poster and the process
// start are members a test replaces, so a cycle runs at once from `tick`.
#include "supporttool/agent_context.h"

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <vector>

namespace vd {
class TData;
struct WorkstationSettings;
}

namespace vd::support {

// One workstation's heartbeat (SuppComp.IdVelm, LastLogin), judged on the database's clock.
struct SupportHeartbeat {
    int idVelm = 0;
    bool fresh = false;  // at most 10 minutes old, or ahead of the clock by less than a day
};
// Whether this workstation is the communicator: its own heartbeat fresh; else not while any
// workstation's is; else (nobody active for 10 minutes) it is. Never without a row of its own.
bool IsCommunicatorAmong(int computerNumber, const std::vector<SupportHeartbeat>& rows);
// Every workstation's heartbeat, its age measured by the database against its own clock (the
// clock TouchSupportLogin writes with), so neither a workstation's clock nor its time zone counts.
std::vector<SupportHeartbeat> ReadSupportHeartbeats(TData& data);

// The agent's two arguments: a missing or non-numeric one counts as 0.
struct AgentArguments {
    int computerNumber = 0;
    int registrationId = 0;
};
AgentArguments ParseAgentArguments(const QStringList& args);

class VelhelpAgent : public QObject {
    Q_OBJECT
public:
    static constexpr int kTickMs = 5000;
    static constexpr int kHangTicks = 12;
    static constexpr int kBackOffTicks = 60;
    static constexpr int kCommandListCycles = 60;
    static constexpr int kLogLimit = 24000;

    struct Config {
        int computerNumber = 0;
        int registrationId = 0;
        QString programFolder;  // the agent's folder: the desk beside it is started from here
        QString runtimeFolder;  // where the desk's lock and local endpoint lie
        QString iniPath;
        QString photosFolder;
    };
    VelhelpAgent(TData* data, Config config, QObject* parent = nullptr);

    // Starts the 5-second timer (the cycle runs on its ticks).
    void start();
    // One tick of the timer.
    void tick();
    // Ends the agent: no request is posted any more, a running one is aborted.
    void end();

    // Replaceable parts (tests); each has a working default.
    std::function<QDateTime()> clock;                 // now
    std::function<bool()> internetConnected;          // the system's network state
    std::function<QString(const QString&, const QString&)> poster;  // posts a body, gives the answer
    std::function<bool(const QString& program, const QStringList& args, const QString& folder)> startProcess;
    std::function<bool()> mainProgramRunning;
    std::function<void()> closeMainProgram;
    // The communicator's queue pass (true when a task was done); the command list every 60th
    // communicator cycle (true for a valid answer); the down tasks of this workstation.
    std::function<bool(AgentContext&)> uploadTasks;
    std::function<bool(AgentContext&)> commandList;
    std::function<void(AgentContext&)> downTasks;

    // The answer test with the counter: a wrong answer shows in the status, counts, and the
    // third since the last back-off starts a back-off of 60 ticks.
    bool judgeAnswer(const QString& url, const QString& answer);
    // Starts the desk beside the agent with the known options of `parameters` (the others are
    // dropped and logged), never through a shell; not while it runs. True when started.
    bool startMainProgram(const QStringList& parameters);
    // The desk answers on its local endpoint, or holds its instance lock.
    bool deskRunning() const;

    // A log line (passwords masked) and the request memo's text.
    void log(const QString& line);
    void clearLog();
    bool saveLog(const QString& path) const;
    const QString& logText() const { return log_; }
    const QString& requestText() const { return request_; }
    const QString& statusText() const { return status_; }
    void setTrace(bool on) { trace_ = on; }
    bool trace() const { return trace_; }
    void showStatus(const QString& text);

    bool busy() const { return busy_; }
    int hangTicks() const { return hangTicks_; }
    int backOffTicks() const { return backOffTicks_; }
    int wrongAnswers() const { return wrongAnswers_; }
    int cycles() const { return cycles_; }
    bool connected() const { return connected_; }
    bool terminating() const { return terminating_; }
    bool abortRequested() const { return abort_; }
    const Config& config() const { return config_; }
    // The claim owner this agent writes into the queue.
    const QString& agentId() const { return agentId_; }

signals:
    void logChanged();
    void requestChanged(const QString& text);
    void statusChanged(const QString& text);
    void connectionChanged(bool connected);

private:
    void runCycle(const QDateTime& now);
    AgentContext context();
    bool isCommunicator();

    TData* data_;
    Config config_;
    QString agentId_;
    QTimer timer_;
    QString log_, request_, status_;
    bool trace_ = false;
    bool busy_ = false;
    int depth_ = 0;  // cycles on the stack: a tick inside a waiting post never starts another
    bool abort_ = false;
    bool terminating_ = false;
    bool connected_ = true;
    int hangTicks_ = 0;
    int backOffTicks_ = 0;
    int wrongAnswers_ = 0;
    int cycles_ = 0;
};

}  // namespace vd::support
