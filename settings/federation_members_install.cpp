/*
 * Routes the member page's federation button to AddMemberToFederation, reading the current date at
 * each press, so a program left running past midnight books correctly.
 */
#include "settings/federation_members_install.h"

#include "core/db/hook_registry.h"
#include "members/members_hooks.h"
#include "settings/federation_members.h"

#include <QDate>

namespace vd {

void installFederationMembersHooks(HookRegistry& hooks) {
    hooks.get<MembersHooks>().addMemberToFederation = [](TData& data, int memberNumber, QString* error) {
        return AddMemberToFederation(data, memberNumber, QDate::currentDate(), error);
    };
}

}  // namespace vd
