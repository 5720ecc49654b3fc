/*
 * Reads display data that joins memberships with other tables, and moves products between the
 * stock and a membership. The read functions work only on the TData they are given and keep
 * nothing between calls. A hand-out and a take-back both run through one helper that lets a store
 * call claim the row and changes the stock only after that claim has succeeded. TakeOverProducts
 * repeats the hand-out for a list of products inside one transaction of its own.
 */
#include "memberships/membership_lookups.h"

#include "core/base/shared_codes.h"
#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "memberships/membership_store.h"
#include "ledger/booked_payments.h"
#include "ledger/ledger_hooks.h"

#include <QHash>
#include <functional>

namespace vd {

std::vector<MembershipGridRow> readMembershipGrid(const TData& data, int clientId) {
    // The type names are loaded once, so that the loop needs no type query per membership. A
    // membership whose type is not among them gets an empty name.
    QHash<int, QString> names;
    for (const MembershipTypeRecord& t : readMembershipTypes(data)) names.insert(t.ID, t.Name);
    std::vector<MembershipGridRow> out;
    for (const MembershipRecord& m : readMembershipsOfClient(data, clientId)) {
        MembershipGridRow r;
        r.m = m;
        r.MSType = names.value(m.MShipID);
        const BookedPaymentsOfObject booked = bookedPaymentsOf(data, ptMEMBERSHIP, m.ID);
        r.AmountDue = MembershipAmountDue(m, booked.paidClosed);
        r.BookedButNotpaid = MembershipBookedButNotPaid(m, booked.openAmount);
        out.push_back(r);
    }
    return out;
}

std::vector<BookkeepingChoice> readBookkeepingNumbers(const TData& data, bool membershipKinds) {
    namespace b = tbl::BookedKeepNo;
    const Dialect& d = data.dialect();
    // COALESCE lets a null Deleted count as false; a plain comparison with null is not true and
    // would drop those rows.
    QString where = QStringLiteral("COALESCE(%1, ?) = ?").arg(d.ident(b::Deleted));
    QVariantList params{false, false};
    // The brackets keep the OR inside the AND. Without them, deleted rows of type 3 would be
    // listed too.
    if (membershipKinds) {
        where += QStringLiteral(" AND (%1 = 1 OR %1 = 3)").arg(d.ident(b::ProdType));
    }
    std::vector<BookkeepingChoice> out;
    for (const QVariantMap& row : selectRows(data, b::TABLE, where, params, d.ident(b::ID)))
        out.push_back({valueOf(row, b::ID).toInt(), valueOf(row, b::Description).toString()});
    return out;
}

bool memberExists(const TData& data, int number) {
    namespace m = tbl::Members;
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = ?").arg(d.ident(m::TABLE), d.ident(m::Number)), {number})
               .toInt() > 0;
}

QString companyName(const TData& data, int companyNumber) {
    namespace c = tbl::Companies;
    const Dialect& d = data.dialect();
    return scalar(data.database(),
                  QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?").arg(d.ident(c::Company), d.ident(c::TABLE), d.ident(c::Number)),
                  {companyNumber})
        .toString();
}

namespace {

// The pointer leads into the caller's vector and holds only while that vector lives unchanged;
// nullptr means no row has the product.
const HandOutRecord* findRow(const std::vector<HandOutRecord>& rows, int productId) {
    for (const HandOutRecord& h : rows)
        if (h.ProdNo == productId) return &h;
    return nullptr;
}

}  // namespace

namespace {

// The row's move claimed, then the stock moved by its owner in the same transaction: a desk whose
// claim another desk won moves no stock. A lost claim has written nothing and leaves a caller's
// transaction as it was.
bool moveHandOutWithStock(TData& data, const std::function<bool()>& claim, int productId, int stockChange) {
    Transaction tx(data.database());
    const bool claimed = claim();
    if (claimed) requireHook(ledgerHooks(data).changeProductStock, "changeProductStock")(data, productId, stockChange);
    tx.commit();
    return claimed;
}

}  // namespace

bool HandOutProduct(TData& data, int membershipId, int productId, const QDate& day) {
    // The -1 mirrors the +1 of TakeBackProduct, so a hand-out that is taken back leaves the stock
    // where it was.
    return moveHandOutWithStock(data, [&] { return markHandedOut(data, membershipId, productId, day); }, productId, -1);
}

bool TakeBackProduct(TData& data, int membershipId, int productId) {
    return moveHandOutWithStock(data, [&] { return markTakenBack(data, membershipId, productId); }, productId, 1);
}

int TakeOverProducts(TData& data, int membershipId, const std::vector<std::pair<int, QString>>& products, const QDate& day) {
    const auto m = readMembership(data, membershipId);
    if (!m) return 0;
    Transaction tx(data.database());
    int done = 0;
    for (const auto& [productId, name] : products) {
        // The rows are read again for each product, so a row added earlier in this loop is found
        // and a product listed twice does not get two rows.
        const auto rows = readHandOuts(data, membershipId);
        if (!findRow(rows, productId)) {
            // Given stays false here. HandOutProduct below marks the new row, so its stock moves
            // the same way as for a row that was already listed.
            HandOutRecord h;
            h.IDMS = membershipId;
            h.ClientID = m->ClientID;
            h.ProdNo = productId;
            h.ProdName = name;
            addHandOut(data, h);
        }
        if (HandOutProduct(data, membershipId, productId, day)) ++done;
    }
    tx.commit();
    return done;
}

}  // namespace vd
