#pragma once
// The cash register in the main window: the launch panel's key (atbCashReg, CashRegistry1)
// makes sure the cash session of this point of sale (or user) is open and opens the register
// with the session's opening date; only one register is open at a time. While it is open the
// program's readers hand their card codes and bar codes to it.
#include "core/frame/frame_module.h"
#include "pos/cash_register.h"
#include "ledger/cash_sessions.h"

#include <functional>
#include <optional>

namespace vd {

// What the register needs of screens and devices built elsewhere; empty hooks do nothing.
struct CashRegisterProgramHooks {
    CashRegisterHooks register_;  // the payment (paySale) and the pole display (poleShow, poleClear)
    // Opens a cash session when none is open (the cash-count form): true when it wrote one.
    std::function<bool(TData& data, const std::optional<CashSession>& current)> openSession;
};
CashRegisterProgramHooks& cashRegisterProgramHooks();

class CashRegisterFrameModule : public FrameModule {
public:
    void installWindow(TfrmMain& frame, AppContext& context) override;
};

}  // namespace vd
