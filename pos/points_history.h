#pragma once
// Loyalty points: the history of a client's points (table Points) and the member's total.
#include <QDate>
#include <QString>

namespace vd {

class TData;

// Appends a history row for the client (a member's number, or a company's client number) with
// the points before, the change and after, and adds the points to a member's total. For a
// company, which keeps no total, "before" is the sum of its earlier history rows. The row's ID.
int AddPointsHistory(TData& data, int clientId, int pointsType, int points, int referenceNumber,
                     const QString& reason, int validityDays = 0);

}  // namespace vd
