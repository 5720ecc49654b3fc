#pragma once
// The federation's member records in the program: their inscriptions are booked as the
// inscription form's unshown save books them (CreateInscriptionOfType); a member set's through
// one booker for the whole set.
#include "core/frame/frame_module.h"

namespace vd {

class TData;

// Puts the inscription form's unshown save behind the federation's bookings of `data`, and one
// booker per member set behind a set's.
void installFederationInscriptionBooking(TData& data);

class FederationMembersFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
