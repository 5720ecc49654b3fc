#pragma once
// The member tables screen (TfrmStolymembID): at a point of sale that works per member
// (MemberIDForPDA), the register's table key opens it instead of the table screen. Members sit at
// a table; each round a member orders is booked at once on his club card (claimed against
// MaxCredit) and its lines stay on the table for the kitchen and table-order tickets.
#include <QDateTime>
#include <QString>

class QWidget;

namespace vd {

class TData;
struct RegisterSale;

// Opens the screen modally over `owner` with what the register passes to its table screen, but
// the member's IDMethod (`clientIdMethod`) instead of his client number: whether the sale has
// lines (`showAddButton`, the add key shown), the client text, the waiter's name, the session
// date (`payDate`), the waiter's number and the table chosen on the floor plan (0 without one).
// `sale` is the register's sale the add key books. True when the sale's lines were taken (the
// register then clears its rows).
bool OpenMemberTablesScreen(TData& data, QWidget* owner, bool showAddButton, const QString& clientName, const QString& waiterName,
                            int clientIdMethod, const QDateTime& payDate, int waiterNo, int tableId, const RegisterSale& sale);

}  // namespace vd
