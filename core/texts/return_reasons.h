#pragma once
// The predefined comments of the club (table Returns) by group: return and closing reasons.
#include <QString>
#include <vector>

namespace vd {

class TData;

struct ReturnReason {
    int ID = 0;
    QString Reason;
};

// The comments of one group, by text.
std::vector<ReturnReason> readReturnReasons(const TData& data, int group);

}  // namespace vd
