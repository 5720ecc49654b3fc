#pragma once
// The federation timer between its ticks, and the mail-scan tool watched to its end.
//
// The scan tool fetches the federation's mail and files what came in; the program then takes the
// sets in and frees the wait window. It reports by the local message WM_KRB_MAIL, but a tool that
// crashes, cannot start or hangs never does: so the tool is started by QProcess (the arguments as
// a list, no shell) and watched, and the first of its report, its end (of any kind) and a
// time-out ends the watch, once: the replies are taken in, then the wait window is freed.
#include <QObject>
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
    // form is not the active window and FederationRunDue says so with ProcMails; true when it
    // ran. Without a run installed nothing happens.
    bool tick(const WorkstationSettings& settings, bool loginFormActive);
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

    // Starts `program` with `args` in `folder`. A tool that cannot start ends the watch (Failed).
    void start(const QString& program, const QStringList& args, const QString& folder);
    // The tool reported (WM_KRB_MAIL): the watch ends now; the tool may finish by itself.
    void reported() { end(End::Reported); }
    bool ended() const { return ended_; }
    // How the watch ended (valid once ended()).
    End how() const { return how_; }

private:
    void end(End how);
    void dropWhenDone();

    FederationScanHooks hooks_;
    QProcess* process_ = nullptr;
    QTimer* timer_ = nullptr;
    bool ended_ = false;
    End how_ = End::Finished;
};

}  // namespace vd
