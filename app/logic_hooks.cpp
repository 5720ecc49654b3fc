#include "app/logic_hooks.h"

#include "agenda/agenda_install.h"
#include "billing/billing_install.h"
#include "core/db/hook_registry.h"
#include "desk/visits.h"
#include "members/members_install.h"
#include "memberships/memberships_install.h"
#include "pos/pos_install.h"
#include "reservations/reservations_install.h"
#include "resources/resources_install.h"
#include "settings/federation_members_install.h"

namespace vd {

void installLogicHooks(HookRegistry& hooks) {
    // Each provider fills in the fields of the lower subsystems' hook structs it answers.
    installMembersHooks(hooks);
    installResourcesHooks(hooks);
    installMembershipsHooks(hooks);
    installReservationsHooks(hooks);
    installPosHooks(hooks);
    installBillingHooks(hooks);
    installAgendaHooks(hooks);
    installFederationMembersHooks(hooks);
    installVisitUploadHooks(hooks);
}

}  // namespace vd
