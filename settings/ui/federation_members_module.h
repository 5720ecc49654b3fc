#pragma once
// The federation's member records in the program: their inscriptions are booked through the
// inscription form's unshown save (CreateInscriptionOfType).
#include "core/frame/frame_module.h"

namespace vd {

class TData;

// Puts the inscription form's unshown save behind the federation's bookings of `data`.
void installFederationInscriptionBooking(TData& data);

class FederationMembersFrameModule : public FrameModule {
public:
    void install(AppContext& context) override;
};

}  // namespace vd
