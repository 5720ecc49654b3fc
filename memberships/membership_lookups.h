#pragma once
// What the membership screens show beside the stored rows: the grid rows with their type name
// and amounts due, the bookkeeping numbers to choose from, and the hand-out of products at the
// desk with its stock.
#include "memberships/membership_records.h"

#include <vector>

namespace vd {

class TData;

struct MembershipGridRow {
    MembershipRecord m;
    QString MSType;
    Money AmountDue;
    Money BookedButNotpaid;
};
// The memberships of a client as the grid lists them.
std::vector<MembershipGridRow> readMembershipGrid(const TData& data, int clientId);

struct BookkeepingChoice {
    int id = 0;
    QString description;
};
// Bookkeeping numbers that are not deleted; with `membershipKinds` only those of product types
// 1 and 3.
std::vector<BookkeepingChoice> readBookkeepingNumbers(const TData& data, bool membershipKinds = false);

bool memberExists(const TData& data, int number);
// The name of the company with that number; empty when there is none.
QString companyName(const TData& data, int companyNumber);

// The desk's hand-out of a product of a membership: marks the row handed out today and takes
// one from the stock; taking back undoes both. False when there was nothing to change.
bool HandOutProduct(TData& data, int membershipId, int productId, const QDate& day = QDate::currentDate());
bool TakeBackProduct(TData& data, int membershipId, int productId);
// Takes over products the owner received with other memberships: each one the membership
// lists already is handed out there, any other gets a row of its own, handed out. The number
// handed out.
int TakeOverProducts(TData& data, int membershipId, const std::vector<std::pair<int, QString>>& products,
                     const QDate& day = QDate::currentDate());

}  // namespace vd
