#pragma once
// The federation timer between its ticks, and the mail-scan tool watched to its end.
//
// The scan tool fetches the federation's mail and files what came in; the program then takes the
// sets in and frees the wait window. It reports by the local message WM_KRB_MAIL, but a tool that
// crashes, cannot start or hangs never does: so the tool is started by QProcess (the arguments as
// a list, no shell) and watched, and the first of its report and its end (of any kind) ends the
// watch, once: the replies are taken in, then the wait window is freed. A tool still running at
// its time-out, also one that reported, is killed; the watch waits for it to be gone before it
// takes anything in.
#include <QObject>
#include <QPointer>
#include <QProcess>
#include <QStringList>
#include <QTime>
#include <functional>

class QTimer;

namespace vd {

struct WorkstationSettings;

// The federation timer of the login form (every 60 s): the hour of the last exchange and the
// clock it reads.
class FederationTimer {
public:
    using Clock = std::function<QTime()>;
    // Runs the exchange at `hour`; the exchange sets lastHour (RunFederationExchange does).
    using Run = std::function<void(int hour, int& lastHour)>;
    explicit FederationTimer(Clock clock = {}) : clock_(std::move(clock)) {}

    void setRun(Run run) { run_ = std::move(run); }
    // One tick: the exchange runs when this workstation exchanges (InternetCompKRB), the login
    // form is not shown and FederationRunDue says so with ProcMails; true when it
    // ran. Without a run installed nothing happens.
    bool tick(const WorkstationSettings& settings, bool loginFormShown);
    // Now by the timer's clock (the workstation's unless one was given).
    QTime now() const;
    int& lastHour() { return lastHour_; }

private:
    Clock clock_;
    Run run_;
    int lastHour_ = 0;  // 0 after the start, as if the last exchange ran at midnight
};

// How long the scan tool may run before the program stops waiting for it and kills it.
inline constexpr int kFederationScanTimeoutMs = 10 * 60 * 1000;

struct FederationScanHooks {
    std::function<void()> importReplies;  // takes in what came in
    std::function<void()> freeWait;       // frees the wait window
    int timeoutMs = kFederationScanTimeoutMs;
};

// One run of the scan tool. It deletes itself once the watch has ended and the tool is gone.
class FederationScanWatch : public QObject {
public:
    enum class End { Reported, Finished, Failed, TimedOut };

    explicit FederationScanWatch(FederationScanHooks hooks, QObject* parent = nullptr);
    ~FederationScanWatch() override;

    // Starts `program` with `args` in `folder`; false when it could not start, which ends the
    // watch (Failed).
    bool start(const QString& program, const QStringList& args, const QString& folder);
    // The tool reported (WM_KRB_MAIL): the watch ends now; the tool may finish by itself until its
    // time-out.
    void reported() { end(End::Reported); }
    bool ended() const { return ended_; }
    // The watch has not ended or its tool is still alive.
    bool running() const;
    // How the watch ended (valid once ended()).
    End how() const { return how_; }

private:
    void end(End how);
    void dropWhenDone();

    FederationScanHooks hooks_;
    QProcess* process_ = nullptr;
    QTimer* timer_ = nullptr;
    bool ended_ = false;
    bool timedOut_ = false;
    End how_ = End::Finished;
};

// The scans of one program, one at a time, each taken in once: by the tool's report while it is
// watched, else by its end. A report that comes after its scan ended (the tool reported late,
// or twice) takes nothing in again; a report while this program never started a scan is the
// only one taken in as it comes.
class FederationScans {
public:
    using MakeHooks = std::function<FederationScanHooks()>;
    explicit FederationScans(MakeHooks makeHooks) : makeHooks_(std::move(makeHooks)) {}

    // A scan (its watch or its tool) is still running.
    bool running() const { return watch_ && watch_->running(); }
    // Starts a scan; false when one is still running (none is started) or the tool could not start.
    bool start(const QString& program, const QStringList& args, const QString& folder);

    enum class Report {
        EndedTheScan,  // the running scan's report: it was taken in
        Late,          // its scan had ended already: nothing is taken in
        Unwatched      // no scan was started here: the caller takes the report in
    };
    Report reported();

private:
    MakeHooks makeHooks_;
    QPointer<FederationScanWatch> watch_;
    bool started_ = false;
};

}  // namespace vd
