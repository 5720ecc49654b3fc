#pragma once
// The portal's log-in: a member found by his portal user name (or e-mail address) and password
// gets a token that every other method of the portal then needs.
#include "online/json_protocol.h"

namespace vd::online {

// Handler of "login" (json_code 0): {"result" :{"json_code" :"0","client_id" :"42","token" :"T"},...}
// with error "0", or WriteErrorReply("0", "1") when the name or password is empty or wrong.
QString MemberLogin(MethodContext& ctx);

}  // namespace vd::online
