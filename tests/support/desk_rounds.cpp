/*
 * Runs rounds of work on several desks and keeps their logs for a failure message. run() collects
 * what each desk noted, joins it in desk order once runOnDesks has returned, and returns true when
 * a desk failed; report() prints the broken rules and then the kept rounds.
 */
#include "tests/support/desk_rounds.h"

#include <sstream>

namespace vd::test {

bool DeskRounds::run(TestDatabase& db, int round, int desks,
                     const std::function<void(TData& data, int desk, std::vector<std::string>& log)>& work) {
    // Each desk has its own slot for notes and failure, so none writes into another's.
    std::vector<std::vector<std::string>> logs{size_t(desks)};
    std::vector<QString> failures{size_t(desks)};
    runOnDesks(db, desks, failures.data(), [&](TData& data, int desk) { work(data, desk, logs[size_t(desk)]); });
    std::ostringstream roundLog;
    roundLog << "round " << round << ":\n";
    deskFailed_ = false;
    for (int desk = 0; desk < desks; ++desk) {
        for (const std::string& line : logs[size_t(desk)]) roundLog << "  desk " << desk << " " << line << "\n";
        if (!failures[size_t(desk)].isEmpty()) {
            roundLog << "  desk " << desk << " FAILED: " << failures[size_t(desk)].toStdString() << "\n";
            deskFailed_ = true;
        }
    }
    history_.push_back(roundLog.str());
    if (history_.size() > kept_) history_.pop_front();
    return deskFailed_;
}

std::string DeskRounds::report(const std::string& headline, const std::vector<std::string>& broken) const {
    std::ostringstream out;
    out << headline << ":\n";
    for (const std::string& rule : broken) out << "  " << rule << "\n";
    // This speaks of the latest round only, as run() resets the flag each time.
    if (deskFailed_) out << "  a desk failed (below)\n";
    out << "what the desks did:\n";
    for (const std::string& r : history_) out << r;
    return out.str();
}

}  // namespace vd::test
