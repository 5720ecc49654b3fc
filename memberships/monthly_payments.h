#pragma once
// The payment rows (instalments) of inscriptions and memberships (table MonthlyPayments): the
// one write path of the table.
#include <QVariant>

namespace vd {

class TData;

// A member who moved to another home club (TS multi-club) takes his inscriptions' payment rows
// that are not yet booked with him: they are set to the club and its province. The number of
// rows moved.
int MoveOpenInscriptionPayments(const TData& data, int memberNumber, int clubTs, const QVariant& province);

}  // namespace vd
