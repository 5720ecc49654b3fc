#pragma once
// The member portal's HTTP server in the desk program: made at start when the workstation serves
// internet reservations or statistics, kept listening (a retry every 10 s, a failure reported
// once until it listens again), its state and its requests per minute on the login form's
// labels. Saving the Internet settings starts, moves or stops it without a restart.
#include "core/frame/frame_module.h"
#include "online/online_server.h"

namespace vd {

struct WorkstationSettings;

namespace online {
// The settings ask for the server: reservations or statistics are served.
bool ServerWanted(const WorkstationSettings& settings);
}  // namespace online

class OnlineFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
