#pragma once
// The invoice the payment screen's invoice key makes: the sale's order written first when it is
// not yet, then the document of the sale, the instalments or the membership, in one transaction;
// printed after the commit. Installed for pos as PosHooks::makeInvoice.
#include "pos/pos_hooks.h"

namespace vd {

InvoiceOfPaymentResult MakeInvoiceOfPayment(TData& data, const InvoiceOfPayment& request,
                                            const std::function<int(TData&, int paymentMethod, int salesDay)>& writeOrder,
                                            const std::function<bool(int documentId, int bookingType, bool skipBooking)>& print);

}  // namespace vd
