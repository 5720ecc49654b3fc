#pragma once
// Who sees the support options: the support menu and the "Debug" language (the interface's
// texts with their caption numbers, for translators and support). Users of full access only.
#include "core/users/current_user.h"
#include "core/users/rights.h"

namespace vd {

inline bool SeesSupportOptions(const TUser& user) { return user.AccessLevel == kFullAccessLevel; }

}  // namespace vd
