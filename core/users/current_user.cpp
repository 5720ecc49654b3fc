/*
 * Each thread has its own override pointer; while it is null, CurrentUser() returns the one shared
 * static record.
 */
#include "core/users/current_user.h"

namespace vd {

namespace {
thread_local TUser* t_threadUser = nullptr;
}  // namespace

TUser& CurrentUser() {
    if (t_threadUser) return *t_threadUser;
    static TUser user;
    return user;
}

ThreadUserScope::ThreadUserScope() : previous_(t_threadUser) { t_threadUser = &user_; }

// Restoring the previous pointer lets scopes nest on one thread.
ThreadUserScope::~ThreadUserScope() { t_threadUser = previous_; }

}  // namespace vd
