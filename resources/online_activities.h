#pragma once
// The resources a club's web pages may name as activities: every resource by ID, with whether
// it is shown (visible and active).
#include <QString>
#include <vector>

namespace vd {

class TData;

struct OnlineActivityRow {
    int id = 0;
    QString name;
    bool shown = false;  // visible and active
};
// One statement; the resources not shown are given too, so that a list numbered over all of
// them keeps its numbers.
std::vector<OnlineActivityRow> ListOnlineActivities(const TData& data);

}  // namespace vd
