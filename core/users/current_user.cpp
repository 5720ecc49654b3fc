#include "core/users/current_user.h"

namespace vd {

TUser& CurrentUser() {
    static TUser user;
    return user;
}

}  // namespace vd
