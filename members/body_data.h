#pragma once
// The body data recorded for a member (table Body: weight, height and the like, one record per
// measurement): the one write path of the table.
#include <optional>

namespace vd {

class TData;

// The values of one measurement; an empty one is stored empty.
struct BodyDataValues {
    std::optional<double> Gewicht, Lengte, vetmassa, Skelet, Spiermassa, Vochtmassa, Fitnesscore, Streefgewicht, BMI;
};

// Records a new measurement of the member, dated now and signed with the logged-in user's name;
// its ID.
int AddBodyData(TData& data, int memberNumber, const BodyDataValues& values);

// Forgets every body-data record of the member (a member being deleted).
void DeleteMemberBodyData(const TData& data, int memberNumber);

}  // namespace vd
