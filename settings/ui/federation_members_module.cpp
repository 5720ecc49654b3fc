/*
 * Assigns two booking hooks of the data module at install, one for a single inscription and one
 * that returns a booking function for a set.
 */
#include "settings/ui/federation_members_module.h"

#include "core/db/data_module.h"
#include "core/db/hook_registry.h"
#include "core/frame/app_context.h"
#include "memberships/ui/inscription_save_ui.h"
#include "memberships/unshown_booking.h"

#include <memory>
#include "settings/federation_members.h"

namespace vd {

void installFederationInscriptionBooking(TData& data) {
    data.hooks().get<FederationMembersHooks>().bookInscription = [](TData& d, int member, int typeId, QDate start,
                                                                    QString* error) {
        return CreateInscriptionOfType(d, member, typeId, start, error);
    };
    data.hooks().get<FederationMembersHooks>().bookingsOfSet = [](TData& d) -> FederationInscriptionBooking {
        // The returned function may be copied, and its copies share this booker, which lives as
        // long as the last of them. It was made with the TData given here, so the one passed to
        // each call is ignored.
        auto booker = std::make_shared<UnshownInscriptionBooker>(d, true);
        return [booker](TData&, int member, int typeId, QDate start, QString* error) {
            return booker->book(member, typeId, start, error);
        };
    };
}

void FederationMembersFrameModule::install(AppContext& context) { installFederationInscriptionBooking(context.data); }

}  // namespace vd
