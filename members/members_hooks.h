#pragma once
// What the member page asks of memberships, which stands above members: the validity label of a
// member, whether he has inscriptions, and ending his stop period. memberships fills these in at
// start (app/logic_hooks.cpp).
#include <functional>

namespace vd {

class TData;

// The member's standing today as the member page's label shows it.
enum class ValidityLevel { Valid, Expiring, Invalid, Stopped };
struct MemberValidity {
    int caption = 125;  // 14 valid, 125 not valid, 1177 stopped
    ValidityLevel level = ValidityLevel::Invalid;
};

struct MembersHooks {
    std::function<MemberValidity(const TData&, int member)> memberValidity;
    std::function<bool(const TData&, int member)> hasInscriptions;
    // Ends the member's stop period that waits for his check-in. False when there is none.
    std::function<bool(TData&, int member)> endStopPeriodAtCheckin;
};

}  // namespace vd
