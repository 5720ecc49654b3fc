#include "memberships/membership_store.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"

#include <algorithm>

namespace vd {

namespace ms = tbl::MemberShips;
namespace mt = tbl::MShipsTypes;
namespace mp = tbl::MShipProducts;
namespace mc = tbl::MShipProdCli;

namespace {

QString eq(const TData& data, const ColumnName& column) { return data.dialect().ident(column) + QStringLiteral(" = ?"); }

void changed(TData& data, TableName table) { data.notifyChanged(QString(table)); }

}  // namespace

std::optional<QVariantMap> readMembershipRow(const TData& data, int id) {
    const auto rows = selectRows(data, ms::TABLE, eq(data, ms::ID), {id});
    if (rows.empty()) return std::nullopt;
    return rows.front();
}

std::optional<MembershipRecord> readMembership(const TData& data, int id) {
    const auto row = readMembershipRow(data, id);
    if (!row) return std::nullopt;
    return MembershipRecord::fromRow(*row);
}

std::optional<MembershipRecord> lockMembership(TData& data, int id) {
    const auto row = lockStoredRow(data, ms::TABLE, eq(data, ms::ID), {id});
    if (!row) return std::nullopt;
    return MembershipRecord::fromRow(*row);
}

std::vector<MembershipRecord> readMembershipsOfClient(const TData& data, int clientId) {
    const Dialect& d = data.dialect();
    std::vector<MembershipRecord> out;
    for (const QVariantMap& row : selectRows(data, ms::TABLE, eq(data, ms::ClientID), {clientId},
                                             d.ident(ms::MShipID) + QStringLiteral(" DESC, ") + d.ident(ms::StartDate) +
                                                 QStringLiteral(" DESC, ") + d.ident(ms::ID) + QStringLiteral(" DESC")))
        out.push_back(MembershipRecord::fromRow(row));
    return out;
}

int insertMembership(TData& data, const MembershipRecord& m) {
    QVariantMap row = m.toRow();
    // A new membership carries no empty flags: the ones this program does not use start False.
    row.insert(QString(ms::PaymentClosed), false);
    row.insert(QString(ms::SplitVat), false);
    const int id = insertRow(data, ms::TABLE, row).toInt();
    changed(data, ms::TABLE);
    return id;
}

int insertMembershipRow(TData& data, QVariantMap row) {
    for (auto it = row.begin(); it != row.end();) {
        if (it.key().compare(QString(ms::ID), Qt::CaseInsensitive) == 0) it = row.erase(it);
        else ++it;
    }
    const int id = insertRow(data, ms::TABLE, row).toInt();
    changed(data, ms::TABLE);
    return id;
}

EditedRowWrite saveMembershipEdit(TData& data, const MembershipRecord& loaded, const MembershipRecord& edited) {
    EditedRowWrite w = writeEditedRow(data, ms::TABLE, loaded.toRow(), edited.toRow(), eq(data, ms::ID), {loaded.ID});
    if (!w.written.isEmpty()) changed(data, ms::TABLE);
    return w;
}

void setMembershipAmounts(TData& data, int id, Money price, Money second, Money total) {
    updateRows(data, ms::TABLE,
               {{ms::PriceInclVat, RoundToCents(price).toVariant()},
                {ms::AmountInclVat1, RoundToCents(second).toVariant()},
                {ms::AmountInclVat2, RoundToCents(total).toVariant()}},
               eq(data, ms::ID), {id});
    changed(data, ms::TABLE);
}

bool setMembershipVisitsDone(TData& data, int id, int visitsDone) {
    const int n = updateRows(data, ms::TABLE, {{ms::VisitsDone, visitsDone}}, eq(data, ms::ID), {id});
    if (n > 0) changed(data, ms::TABLE);
    return n > 0;
}

bool claimMembershipRenewal(TData& data, int id) {
    const Dialect& d = data.dialect();
    const int n = updateRows(data, ms::TABLE, {{ms::Restarted, true}},
                             eq(data, ms::ID) + QStringLiteral(" AND ") + d.ident(ms::Restarted) + QStringLiteral(" = ?"),
                             {id, false});
    if (n > 0) changed(data, ms::TABLE);
    return n > 0;
}

void deleteMembershipRow(TData& data, int id) {
    deleteRows(data, ms::TABLE, eq(data, ms::ID), {id});
    changed(data, ms::TABLE);
}

std::optional<MembershipTypeRecord> readMembershipType(const TData& data, int id) {
    const auto rows = selectRows(data, mt::TABLE, eq(data, mt::ID), {id});
    if (rows.empty()) return std::nullopt;
    return MembershipTypeRecord::fromRow(rows.front());
}

std::vector<MembershipTypeRecord> readMembershipTypes(const TData& data, bool activeOnly) {
    const Dialect& d = data.dialect();
    std::vector<MembershipTypeRecord> out;
    const QString where = activeOnly ? eq(data, mt::Active) : QString();
    const QVariantList params = activeOnly ? QVariantList{true} : QVariantList{};
    for (const QVariantMap& row : selectRows(data, mt::TABLE, where, params, d.ident(mt::Name) + QStringLiteral(", ") + d.ident(mt::ID)))
        out.push_back(MembershipTypeRecord::fromRow(row));
    return out;
}

int appendNewMembershipType(TData& data, double defaultVat) {
    MembershipTypeRecord t;
    t.VATPercent = defaultVat;
    t.Restart = false;
    t.Active = true;
    t.Deleted = false;
    const int id = insertRow(data, mt::TABLE, t.toRow()).toInt();
    changed(data, mt::TABLE);
    return id;
}

void saveMembershipType(TData& data, MembershipTypeRecord type) {
    type.AmountInclVat2 = RoundToCents(type.AmountInclVAT + type.AmountInclVat1);
    updateRows(data, mt::TABLE, type.toRow(), eq(data, mt::ID), {type.ID});
    changed(data, mt::TABLE);
}

void deleteMembershipType(TData& data, int id) {
    Transaction tx(data.database());
    deleteRows(data, mp::TABLE, eq(data, mp::MSID), {id});
    deleteRows(data, mt::TABLE, eq(data, mt::ID), {id});
    changed(data, mp::TABLE);
    changed(data, mt::TABLE);
    tx.commit();
}

std::vector<TypeProductRecord> readTypeProducts(const TData& data, int typeId) {
    std::vector<TypeProductRecord> out;
    for (const QVariantMap& row : selectRows(data, mp::TABLE, eq(data, mp::MSID), {typeId}, data.dialect().ident(mp::ProdName))) {
        TypeProductRecord p;
        p.MSID = valueOf(row, mp::MSID).toInt();
        p.ProdNo = valueOf(row, mp::ProdNo).toInt();
        p.ProdName = valueOf(row, mp::ProdName).toString();
        p.QTY = valueOf(row, mp::QTY).toInt();
        out.push_back(p);
    }
    return out;
}

void addTypeProduct(TData& data, int typeId, int productId, const QString& productName) {
    insertRow(data, mp::TABLE, {{mp::MSID, typeId}, {mp::ProdNo, productId}, {mp::ProdName, productName.left(40)}, {mp::QTY, 1}});
    changed(data, mp::TABLE);
}

void removeTypeProduct(TData& data, int typeId, int productId) {
    deleteRows(data, mp::TABLE, eq(data, mp::MSID) + QStringLiteral(" AND ") + eq(data, mp::ProdNo), {typeId, productId});
    changed(data, mp::TABLE);
}

std::vector<HandOutRecord> readHandOuts(const TData& data, int membershipId) {
    std::vector<HandOutRecord> out;
    for (const QVariantMap& row : selectRows(data, mc::TABLE, eq(data, mc::IDMS), {membershipId}, data.dialect().ident(mc::ProdName))) {
        HandOutRecord h;
        h.IDMS = valueOf(row, mc::IDMS).toInt();
        h.ClientID = valueOf(row, mc::ClientID).toInt();
        h.ProdNo = valueOf(row, mc::ProdNo).toInt();
        h.ProdName = valueOf(row, mc::ProdName).toString();
        h.Given = valueOf(row, mc::Given).toBool();
        const QVariant day = valueOf(row, mc::GivDate);
        if (!day.isNull()) h.GivDate = day.toDate();
        out.push_back(h);
    }
    return out;
}

void addHandOut(TData& data, const HandOutRecord& row) {
    insertRow(data, mc::TABLE,
              {{mc::IDMS, row.IDMS},
               {mc::ClientID, row.ClientID},
               {mc::ProdNo, row.ProdNo},
               {mc::ProdName, row.ProdName.left(32)},
               {mc::Given, row.Given},
               {mc::GivDate, row.GivDate.isValid() ? QVariant(row.GivDate) : QVariant()}});
    changed(data, mc::TABLE);
}

namespace {

// Moves the membership's row of the product from handed out `from` to `to`: the statement
// succeeds only while the row still stands at `from`, so of two desks only one moves it.
bool moveHandOut(TData& data, int membershipId, int productId, bool from, const QVariantMap& set) {
    const QString given = data.dialect().ident(mc::Given);
    const int n = updateRows(data, mc::TABLE, set,
                             eq(data, mc::IDMS) + QStringLiteral(" AND ") + eq(data, mc::ProdNo) +
                                 QStringLiteral(" AND COALESCE(%1, ?) = ?").arg(given),
                             {membershipId, productId, false, from});
    if (n > 0) changed(data, mc::TABLE);
    return n > 0;
}

}  // namespace

bool markHandedOut(TData& data, int membershipId, int productId, const QDate& day) {
    return moveHandOut(data, membershipId, productId, false, {{mc::Given, true}, {mc::GivDate, day}});
}

bool markTakenBack(TData& data, int membershipId, int productId) {
    return moveHandOut(data, membershipId, productId, true, {{mc::Given, false}, {mc::GivDate, QVariant()}});
}

std::vector<std::pair<int, QString>> productsGivenElsewhere(const TData& data, int clientId, int membershipId) {
    const Dialect& d = data.dialect();
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT DISTINCT c.%1, p.%2 FROM %3 c LEFT JOIN %4 p ON p.%5 = c.%1 "
                                         "WHERE c.%6 = ? AND c.%7 <> ? AND c.%8 = ? ORDER BY p.%2")
                              .arg(d.ident(mc::ProdNo), d.ident(tbl::Products::Name), d.ident(mc::TABLE),
                                   d.ident(tbl::Products::TABLE), d.ident(tbl::Products::ID), d.ident(mc::ClientID),
                                   d.ident(mc::IDMS), d.ident(mc::Given)),
                          {clientId, membershipId, true});
    std::vector<std::pair<int, QString>> out;
    while (q.next()) out.emplace_back(q.value(0).toInt(), q.value(1).toString());
    return out;
}

}  // namespace vd

// Payments settled by the payment booking.
namespace vd {

void setMembershipTransaction(TData& data, int id, int transactionNo) {
    namespace ms = tbl::MemberShips;
    if (execSql(data.database(), QStringLiteral("UPDATE MemberShips SET Trans = ? WHERE ID = ?"), {transactionNo, id})
            .numRowsAffected() > 0)
        data.notifyChanged(QString(ms::TABLE));
}

void openMembershipPayment(TData& data, int id) {
    namespace ms = tbl::MemberShips;
    if (updateRows(data, ms::TABLE, {{ms::PaymentStatus, 0}}, data.dialect().ident(ms::ID) + QStringLiteral(" = ?"), {id}) > 0)
        data.notifyChanged(QString(ms::TABLE));
}

namespace {

// The statement run over `ids` in batches, each bound as one list value after `before`; the
// rows it changed.
int overMemberships(TData& data, const QString& sql, const QVariantList& before, const QVariantList& after,
                    const std::vector<int>& ids) {
    if (ids.empty()) return 0;
    constexpr size_t kBatch = 20000;
    Transaction tx(data.database());
    int n = 0;
    for (size_t from = 0; from < ids.size(); from += kBatch) {
        const std::vector<int> part(ids.begin() + qsizetype(from), ids.begin() + qsizetype(std::min(ids.size(), from + kBatch)));
        n += execSql(data.database(), sql, QVariantList(before) << Dialect::numberListValue(part) << after).numRowsAffected();
    }
    tx.commit();
    if (n > 0) data.notifyChanged(QString(ms::TABLE));
    return n;
}

}  // namespace

int closeMembershipPayments(TData& data, const std::vector<int>& ids) {
    const Dialect& d = data.dialect();
    return overMemberships(data,
                           QStringLiteral("UPDATE MemberShips SET %1 = ? WHERE %2 IN (SELECT n FROM %3 v) AND COALESCE(%1, 0) <> ?")
                               .arg(d.ident(ms::PaymentStatus), d.ident(ms::ID), d.numberList()),
                           {1}, {1}, ids);
}

int setMembershipsPaidInFull(TData& data, const std::vector<int>& ids) {
    const Dialect& d = data.dialect();
    return overMemberships(data,
                           QStringLiteral("UPDATE MemberShips SET %1 = COALESCE(%2, 0) WHERE %3 IN (SELECT n FROM %4 v) "
                                          "AND COALESCE(%1, 0) <> COALESCE(%2, 0)")
                               .arg(d.ident(ms::Amountpaid), d.ident(ms::AmountInclVat2), d.ident(ms::ID), d.numberList()),
                           {}, {}, ids);
}

bool addMembershipPaid(TData& data, int id, Money amount) {
    namespace ms = tbl::MemberShips;
    const int n = execSql(data.database(),
                          QStringLiteral("UPDATE MemberShips SET Amountpaid = COALESCE(Amountpaid, 0) + ? WHERE ID = ?"),
                          {RoundToCents(amount).toVariant(), id})
                      .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(ms::TABLE));
    return n > 0;
}

}  // namespace vd

namespace vd {

bool PutMembershipOnDocument(TData& data, int membershipId, int documentId) {
    namespace ms = tbl::MemberShips;
    const Dialect& d = data.dialect();
    const int changed = updateRows(data, ms::TABLE, {{ms::Invoice, documentId}},
                                   d.ident(ms::ID) + QStringLiteral(" = ? AND (") + d.ident(ms::Invoice) +
                                       QStringLiteral(" IS NULL OR ") + d.ident(ms::Invoice) + QStringLiteral(" = 0)"),
                                   {membershipId});
    if (changed > 0) data.notifyChanged(QString(ms::TABLE));
    return changed > 0;
}

int RenumberMembershipTypesBkNr(TData& data, int oldNo, int newNo) {
    int n = 0;
    n += execSql(data.database(), QStringLiteral("UPDATE MShipsTypes SET BkNr = ? WHERE BkNr = ?"), {newNo, oldNo})
             .numRowsAffected();
    if (n > 0) data.notifyChanged(QString(tbl::MShipsTypes::TABLE));
    return n;
}

}  // namespace vd
