#pragma once
// The once-only repairs of stored data that run at a login after an update: each guarded by a
// flag of the club's registration row, so that it runs once per installation, on the one
// workstation that claims the flag first. The subsystem that owns the rows a repair changes
// fills its slot; an empty slot leaves its flag as it is.
#include <QString>
#include <functional>
#include <stdexcept>

namespace vd {

class TData;

struct CorrectionProgress {
    std::function<void(int done, int total)> step;  // for the gauge; may be empty
    std::function<void(int changed)> counted;       // for lbCnt; may be empty
};

// Runs inside the runner's open transaction on data.database(); returns the rows changed;
// throws (DbError or std::exception) to roll the slot back.
using CorrectionFn = std::function<int(TData& data, const CorrectionProgress& progress)>;

// In the order the login runs them. The first four run at every login, terminals too; the
// others at normal logins only.
enum class CorrectionSlot { Corr6, Corr10, Corr8, Corr7, ResRecalc, Corr2, Corr3, Corr5, genMr };
inline constexpr int kCorrectionSlots = 9;

// The flag column of the slot in Registration, e.g. "Corr6".
QString CorrectionFlagName(CorrectionSlot slot);
// Runs at every login (terminals included); false: at normal logins only.
bool CorrectionRunsAtEveryLogin(CorrectionSlot slot);
// The login shows its gauge and counter while it runs (the long walks over many rows).
bool CorrectionShowsGauge(CorrectionSlot slot);

// Thrown by a correction whose user stopped it: the slot rolls back like a failure and runs
// again at the next login, told by its own message.
class CorrectionStopped : public std::runtime_error {
public:
    CorrectionStopped() : std::runtime_error("the correction was stopped") {}
};

// What the login dialog shows while corrections run. Every member may be empty.
struct CorrectionDisplay {
    // A correction begins: the wait caption, with the gauge and counter when `gauge`; the
    // display lets pending events through once.
    std::function<void(bool gauge)> begin;
    std::function<void(int percent)> percent;  // the gauge: done x 100 / total
    std::function<void(int changed)> count;    // the counter
    std::function<void()> end;                 // the label, gauge and counter hidden
    // A correction failed or was stopped: its message number and what went wrong.
    std::function<void(int message, const QString& detail)> tell;
};

// Which group of slots a login runs.
enum class CorrectionMoment { EveryLogin, NormalLogin };

// What one slot did at a login.
enum class CorrectionOutcome { Empty, DoneBefore, Ran, Failed, Stopped };

// A correction that could not be made: rolled back, runs again at the next login.
inline constexpr int kMsgDataCorrectionFailed = 7268;
// A correction stopped by the user: rolled back, runs again at the next login.
inline constexpr int kMsgDataCorrectionStopped = 7269;

class CorrectionRunner {
public:
    void set(CorrectionSlot slot, CorrectionFn fn);
    bool filled(CorrectionSlot slot) const;
    // The slots of the moment in their order. Each filled slot is one transaction: the flag is
    // claimed first (of two workstations one finds it done and runs nothing), then the
    // correction runs, its count is logged and all is committed. An error rolls the slot back
    // (flag and rows as they were), is logged and told, and the next slot still runs.
    void run(TData& data, CorrectionMoment moment, const CorrectionDisplay& display = {}) const;
    // One slot as run() runs it.
    CorrectionOutcome runSlot(TData& data, CorrectionSlot slot, const CorrectionDisplay& display = {}) const;

private:
    CorrectionFn slots_[kCorrectionSlots];
};

// The program's runner, which the login runs. It starts with the rights reset of the users
// (core's own); the other subsystems fill their slots when they are installed.
CorrectionRunner& dataCorrections();
void SetCorrection(CorrectionSlot slot, CorrectionFn fn);

}  // namespace vd
