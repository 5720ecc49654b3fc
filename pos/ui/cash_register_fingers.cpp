/*
 * Routes finger identifications to the cash register: `open` reports whether a register exists,
 * and `take` needs one, so it belongs after a true `open`.
 */
#include "pos/ui/cash_register_fingers.h"

#include "desk/finger_dispatch.h"
#include "desk/finger_server.h"
#include "pos/ui/cash_register_form.h"

namespace vd {

void CashRegisterFingersModule::install(AppContext&) {
    FingerScreens& s = programFingerDispatch().screens();
    s.cashRegisterByNumber.open = [] { return TfrmCashRegister::instance() != nullptr; };
    s.cashRegisterByNumber.take = [](const QString& number) { TfrmCashRegister::instance()->SelectClientByNumber(number); };
}

}  // namespace vd
