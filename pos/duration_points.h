#pragma once
// The points a member earns by the length of his membership (table DaysPoints): fixed rows, one
// per number of months, each with the points given when a member reaches it. This is the
// table's one write path: staff change the points of a row; the rows themselves are the
// program's, so none is made or removed here.
#include <vector>

namespace vd {

class TData;

struct DurationPointsRow {
    int months = 0;
    int points = 0;
    bool operator==(const DurationPointsRow&) const = default;
};

// The rows by months.
std::vector<DurationPointsRow> DurationPointsRows(TData& data);
// Stores the points of each given row (found by its months), in one transaction: the caller's
// when one is open. A months value without a row changes nothing. The rows changed.
int StoreDurationPoints(TData& data, const std::vector<DurationPointsRow>& rows);

}  // namespace vd
