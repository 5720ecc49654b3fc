#pragma once
// What the club's web pages read of the ledger: a member's points history, his instalments with
// whether each is still open, and the order lines of a club's members, read forward in pieces
// so that a club's whole order history is never held at once.
#include "core/base/money.h"

#include <QDate>
#include <QString>
#include <QTime>
#include <QVariant>
#include <functional>
#include <vector>

namespace vd {

class TData;

struct PointsHistoryRow {
    QDate date;
    QTime time;
    QVariant before, change, after;  // as stored
    QString reason;
    int days = 0;  // the months of a duration award's threshold, else 0
};
// The member's rows by date, time and key: one statement. The web pages and the member's points
// screen read them here.
std::vector<PointsHistoryRow> ListPointsHistory(const TData& data, int memberNumber);

struct MemberInstalment {
    QVariant orderNoSubscrId;
    QString name;
    QDate actDate;
    Money amountExclVat, amountVat, amountInclVat, amountPaid;
    // Something is still to pay on it: an amount above 0 of which less was paid.
    bool open() const { return amountInclVat > Money() && amountPaid < amountInclVat; }
};
// The member's instalments by due date (those without one first, on every engine) and key: one
// statement.
std::vector<MemberInstalment> ListMemberInstalments(const TData& data, int clientId);

struct ClubOrderLine {
    QVariant orderNo, persNo;
    QString productName;
    QVariant amount;  // the quantity as stored (a double); null when none
    Money priceExclVat, vat, priceInclVat, price;
};
// Every order line of a member (number above 0) whose home club is `clubTs`, by order number
// and line key, handed to `take` one at a time while the statement is read forward; walk-in
// sales (client 0) are never among them. `take` returns false to stop reading. The number of
// lines handed over.
int ForEachClubOrderLine(const TData& data, int clubTs, const std::function<bool(const ClubOrderLine&)>& take);

}  // namespace vd
