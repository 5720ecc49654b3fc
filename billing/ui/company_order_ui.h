#pragma once
// The register's table key with a company selected, on this workstation: the company's order and
// invoice placed (PlaceCompanyOrder), then the order ticket twice on the ticket printer, and the
// invoice paid at once when the cashier answers yes to message 277.
#include <QString>

class QWidget;

namespace vd {

class TData;
struct RegisterSale;

// True when the sale was placed (the register then clears it); false, with the error told and
// nothing written, when it could not be.
bool PlaceCompanyOrderHere(QWidget* parent, TData& data, const RegisterSale& sale, const QString& sellerName);

}  // namespace vd
