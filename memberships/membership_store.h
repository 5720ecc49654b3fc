#pragma once
// The one write path of memberships, membership types, the products of a type and the hand-out
// rows of a membership (tables MemberShips, MShipsTypes, MShipProducts, MShipProdCli), with
// their readers. Writes run inside the caller's transaction when one is open.
#include "core/db/table_rows.h"
#include "memberships/membership_records.h"

#include <vector>

namespace vd {

class TData;

// --- memberships
std::optional<MembershipRecord> readMembership(const TData& data, int id);
std::optional<QVariantMap> readMembershipRow(const TData& data, int id);
// The membership as stored now, locked until the caller's transaction ends (throws DbError
// without one); nothing when it is gone.
std::optional<MembershipRecord> lockMembership(TData& data, int id);
// A client's memberships (member number or company number + 1000000), newest type key first as
// the shared cursor shows them (ClientID, MShipID descending), then by start.
std::vector<MembershipRecord> readMembershipsOfClient(const TData& data, int clientId);
// A new membership; its ID.
int insertMembership(TData& data, const MembershipRecord& m);
// A row as a map (the renewal's copy of an old row); ID is dropped. Its ID.
int insertMembershipRow(TData& data, QVariantMap row);
// An edit of a loaded membership: only the changed columns are written; a column another
// workstation changed meanwhile is a conflict and nothing is written.
EditedRowWrite saveMembershipEdit(TData& data, const MembershipRecord& loaded, const MembershipRecord& edited);
// The amounts a payment row fixes.
void setMembershipAmounts(TData& data, int id, Money price, Money second, Money total);
// Marks the membership renewed; true only for the one call that found it not renewed yet, so
// two workstations never renew one membership twice.
bool claimMembershipRenewal(TData& data, int id);
// The visits counted on the membership, written by the visit registration inside its transaction,
// which holds the row locked since it read the count; false when the membership is gone.
bool setMembershipVisitsDone(TData& data, int id, int visitsDone);
// Deletes the membership row (its hand-out rows stay).
void deleteMembershipRow(TData& data, int id);

// --- membership types and their products
std::optional<MembershipTypeRecord> readMembershipType(const TData& data, int id);
// By name; with `activeOnly` only the types that can be sold.
std::vector<MembershipTypeRecord> readMembershipTypes(const TData& data, bool activeOnly = false);
// A new type with the defaults of a new one (active, no renewal, the default VAT); its ID.
int appendNewMembershipType(TData& data, double defaultVat);
// Saves the type; AmountInclVat2 becomes price plus second amount.
void saveMembershipType(TData& data, MembershipTypeRecord type);
// Deletes the type with its product rows; memberships of the type stay.
void deleteMembershipType(TData& data, int id);
std::vector<TypeProductRecord> readTypeProducts(const TData& data, int typeId);
void addTypeProduct(TData& data, int typeId, int productId, const QString& productName);
// Removes the product from the type (every row of it).
void removeTypeProduct(TData& data, int typeId, int productId);

// --- hand-out rows
std::vector<HandOutRecord> readHandOuts(const TData& data, int membershipId);
void addHandOut(TData& data, const HandOutRecord& row);
// The claims of a hand-out and its take-back: marks the membership's not yet handed-out row of
// the product handed out on `day` (or the handed-out row not handed out), in one statement that
// succeeds only while the row still stands as it did. True when this call changed it; false when
// the membership has no such row or another desk changed it first.
bool markHandedOut(TData& data, int membershipId, int productId, const QDate& day);
bool markTakenBack(TData& data, int membershipId, int productId);
// The products (ID, name) the owner received with any other membership.
std::vector<std::pair<int, QString>> productsGivenElsewhere(const TData& data, int clientId, int membershipId);

}  // namespace vd

// Payments settled by the payment booking.
namespace vd {
// The membership's paid amount grows by `amount` (to cents). False when it is gone.
// The point-of-sale transaction a desk payment of the membership is made under.
void setMembershipTransaction(TData& data, int id, int transactionNo);
bool addMembershipPaid(TData& data, int id, Money amount);
// The membership's payment open again (PaymentStatus 0): a debit of it was unbooked.
void openMembershipPayment(TData& data, int id);
// The memberships among `ids` whose PaymentStatus is not 1 marked paid (1), many a statement;
// the number changed.
int closeMembershipPayments(TData& data, const std::vector<int>& ids);
// The memberships among `ids` whose paid amount differs from their total (AmountInclVat2, an
// empty one 0) take the total as paid; the number changed.
int setMembershipsPaidInFull(TData& data, const std::vector<int>& ids);
}  // namespace vd

// Memberships put on a sales document.
namespace vd {
// The membership goes on the document only while it is on none (Invoice empty or 0), decided by
// the writing statement itself. True when it is on `documentId` now.
bool PutMembershipOnDocument(TData& data, int membershipId, int documentId);

// Bookkeeping number `oldNo` renumbered to `newNo` in the membership types (BkNr), inside the caller's
// transaction (the renumbering of a bookkeeping number). The number of rows changed.
int RenumberMembershipTypesBkNr(TData& data, int oldNo, int newNo);

}  // namespace vd
