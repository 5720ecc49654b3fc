#pragma once
// The rounds of a randomised several-desk test: each round runs the desks at once, keeps what
// each did (and failed with) in the log of the last rounds, and a failure reports those rounds.
#include "tests/support/test_db.h"

#include <QString>
#include <deque>
#include <functional>
#include <string>
#include <vector>

namespace vd::test {

class DeskRounds {
public:
    explicit DeskRounds(size_t roundsKept = 6) : kept_(roundsKept) {}

    // Runs work(data, desk, log) on `desks` desks at once (runOnDesks), each writing what it did
    // into its log. True when a desk failed.
    bool run(TestDatabase& db, int round, int desks,
             const std::function<void(TData& data, int desk, std::vector<std::string>& log)>& work);

    // The failure report: the headline, each broken rule, and what every desk did in the rounds
    // kept.
    std::string report(const std::string& headline, const std::vector<std::string>& broken) const;

private:
    size_t kept_;
    bool deskFailed_ = false;
    std::deque<std::string> history_;
};

}  // namespace vd::test
