/*
 * Stores the number before emitting, so slots already read the new one.
 */
#include "core/frame/member_context.h"

namespace vd {

void MemberContext::setCurrent(int number) {
    if (number == current_) return;
    current_ = number;
    emit currentChanged(number);
}

}  // namespace vd
