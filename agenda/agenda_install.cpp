/*
 * Fills three follow-up calls of MembersHooks with lambdas that forward to the agenda's functions,
 * so that a caller needs the hook struct but not the agenda headers.
 */
#include "agenda/agenda_install.h"

#include "agenda/follow_ups.h"
#include "core/db/hook_registry.h"
#include "members/members_hooks.h"

namespace vd {

void installAgendaHooks(HookRegistry& hooks) {
    MembersHooks& members = hooks.get<MembersHooks>();
    members.companyFollowUps = [](const TData& data, int company) { return CompanyFollowUps(data, company); };
    members.memberFollowUps = [](const TData& data, int member) { return MemberFollowUps(data, member); };
    members.deleteFollowUp = [](TData& data, int id) { return DeleteFollowUp(data, id); };
}

}  // namespace vd
