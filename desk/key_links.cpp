#include "desk/key_links.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/desk_log.h"
#include "desk/lockers.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace vd {

namespace t = tbl::TrLink;

namespace {

QVariant orNull(int v) { return v != 0 ? QVariant(v) : QVariant(); }

KeyLinkRow rowOf(const QVariantMap& r) {
    KeyLinkRow out;
    out.idLink = valueOf(r, QString(t::IDLink)).toInt();
    out.values.trNo = valueOf(r, QString(t::TrNo)).toString();
    out.values.clType = valueOf(r, QString(t::ClType)).toInt();
    out.values.clientId = valueOf(r, QString(t::ClientID)).toInt();
    out.values.name = valueOf(r, QString(t::Name)).toString();
    out.values.status = valueOf(r, QString(t::Status)).toInt();
    out.values.groupNo = valueOf(r, QString(t::GroupNo)).toInt();
    out.values.inscription = valueOf(r, QString(t::Inscription)).toString();
    out.values.visitId = valueOf(r, QString(t::VisitID)).toInt();
    out.values.subscrId = valueOf(r, QString(t::SubscrID)).toInt();
    out.linkDate = valueOf(r, QString(t::Linkdate)).toDate();
    out.linkTime = valueOf(r, QString(t::LinkTime)).toTime();
    out.linkedTo = valueOf(r, QString(t::LinkedTo)).toInt();
    return out;
}

// Deletes the link while no consumption line is filed under it, in the statement that deletes, so
// that a line put on the tab meanwhile keeps it; a member's locker of the key's number is freed
// with it. The caller holds the transaction.
bool deleteUnlessTabbed(TData& data, const KeyLinkRow& link) {
    // The link is locked before its tab is looked at: a hand-over onto the tab that holds the
    // lock commits first, and the check below then sees its lines. A delete that only waited for
    // that lock would still judge the tab as it was when the statement began, and take the key
    // from under the lines just put on it.
    QSqlQuery lock = execSql(data.database(), QStringLiteral("SELECT IDLink FROM TrLink WHERE IDLink = ?") + data.dialect().lockRows(),
                             {link.idLink});
    if (!lock.next()) return false;
    QSqlQuery del = execSql(data.database(),
                            QStringLiteral("DELETE FROM TrLink WHERE IDLink = ? AND NOT EXISTS (SELECT 1 FROM ClientList c WHERE %1)")
                                .arg(KeyLinkOpenTabCondition(QStringLiteral("?"), QStringLiteral("?"))),
                            {link.idLink, link.idLink, QString::number(link.idLink)});
    if (del.numRowsAffected() != 1) return false;
    if (link.values.clientId > 0) FreeLockerOfKeyLink(data, link.values.trNo, link.values.clientId);
    return true;
}

// Held until the transaction ends; a connection may take it again.
void claimKeyNumber(TData& data, const QString& trNo) { claimInTransaction(data, QStringLiteral("TrLink:key:%1").arg(trNo)); }

}  // namespace

int AddKeyLink(TData& data, const KeyLinkValues& v, int groupLink, const QDateTime& now) {
    Transaction tx(data.database());
    claimKeyNumber(data, v.trNo);
    QVariantMap row{{t::TrNo, v.trNo},
                    {t::ClType, v.clType},
                    {t::ClientID, v.clientId},
                    {t::Name, v.name},
                    {t::Linkdate, now.date()},
                    {t::LinkTime, now.time()},
                    {t::Status, v.status},
                    {t::GroupNo, v.groupNo},
                    {t::Inscription, v.inscription.isEmpty() ? QVariant() : QVariant(v.inscription)},
                    {t::VisitID, orNull(v.visitId)},
                    {t::SubscrID, orNull(v.subscrId)}};
    if (groupLink > 0) row.insert(t::LinkedTo, groupLink);
    const int id = insertRow(data, t::TABLE, row).toInt();
    if (groupLink == kNewKeyLinkGroup)
        updateRows(data, t::TABLE, {{t::LinkedTo, id}}, data.dialect().ident(t::IDLink) + QStringLiteral(" = ?"), {id});
    tx.commit();
    data.notifyChanged(t::TABLE);
    return id;
}

KeyLinkAdded AddKeyLinkOfKnownKey(TData& data, const KeyLinkValues& v, int replaces, int groupLink, const QDateTime& now) {
    KeyLinkAdded out;
    Transaction tx(data.database());
    claimKeyNumber(data, v.trNo);
    // Under the claim no other link of this number can be added until the commit: the newest
    // link read now is the one a new link would follow.
    const std::optional<KeyLinkRow> current = FindKeyLinkByTrNo(data, v.trNo);
    if ((current ? current->idLink : 0) != replaces)
        out.refused = KeyLinkRefused::LinkedMeanwhile;
    else if (current && !deleteUnlessTabbed(data, *current))
        // Its holder put something on his tab, or another desk deleted it meanwhile.
        out.refused = KeyLinkHasOpenTab(data, current->idLink) ? KeyLinkRefused::OpenTab : KeyLinkRefused::LinkedMeanwhile;
    else
        out.idLink = AddKeyLink(data, v, groupLink, now);
    // A refusal wrote nothing (a delete that found no row changes nothing): the caller's
    // transaction goes on as it was.
    tx.commit();
    if (current && out.idLink > 0) data.notifyChanged(tbl::Lockers1::TABLE);
    return out;
}

std::vector<int> AddKeyLinkGroup(TData& data, const std::vector<KeyLinkValues>& links, const QDateTime& now) {
    std::vector<int> ids;
    if (links.empty()) return ids;
    Transaction tx(data.database());
    for (const KeyLinkValues& v : links) ids.push_back(AddKeyLink(data, v, ids.empty() ? kNewKeyLinkGroup : ids.front(), now));
    tx.commit();
    return ids;
}

bool SetKeyLinkCheckin(TData& data, int idLink, const QString& inscription, int visitId) {
    const int n = updateRows(data, t::TABLE, {{t::Inscription, inscription}, {t::VisitID, orNull(visitId)}},
                             data.dialect().ident(t::IDLink) + QStringLiteral(" = ?"), {idLink});
    if (n > 0) data.notifyChanged(t::TABLE);
    return n > 0;
}

bool SetKeyLinkDayTicket(TData& data, int idLink, int subscrId, int groupLink) {
    const int group = groupLink == kNewKeyLinkGroup ? idLink : groupLink;
    const int n = updateRows(data, t::TABLE, {{t::SubscrID, orNull(subscrId)}, {t::LinkedTo, orNull(group)}},
                             data.dialect().ident(t::IDLink) + QStringLiteral(" = ?"), {idLink});
    if (n > 0) data.notifyChanged(t::TABLE);
    return n > 0;
}

std::optional<KeyLinkRow> FindKeyLink(const TData& data, int idLink) {
    const auto rows = selectRows(data, t::TABLE, data.dialect().ident(t::IDLink) + QStringLiteral(" = ?"), {idLink});
    if (rows.empty()) return std::nullopt;
    return rowOf(rows.front());
}

std::optional<KeyLinkRow> FindKeyLinkByTrNo(const TData& data, const QString& trNo) {
    const auto rows = selectRows(data, t::TABLE, data.dialect().ident(t::TrNo) + QStringLiteral(" = ?"), {trNo},
                                 data.dialect().ident(t::IDLink) + QStringLiteral(" DESC"));
    if (rows.empty()) return std::nullopt;
    return rowOf(rows.front());
}

QString KeyLinkOpenTabCondition(const QString& idLinkExpr, const QString& idTextExpr) {
    return QStringLiteral("(c.IDLink = %1 OR c.TrNo = %2)").arg(idLinkExpr, idTextExpr);
}

bool KeyLinkHasOpenTab(const TData& data, int idLink) {
    QSqlQuery q = execSql(data.database(),
                          QStringLiteral("SELECT 1 FROM ClientList c WHERE %1").arg(KeyLinkOpenTabCondition(QStringLiteral("?"), QStringLiteral("?"))),
                          {idLink, QString::number(idLink)});
    return q.next();
}

KeyLinkDeleted DeleteKeyLink(TData& data, int idLink) {
    Transaction tx(data.database());
    const std::optional<KeyLinkRow> link = FindKeyLink(data, idLink);
    if (!link) return KeyLinkDeleted::NotFound;
    const bool deleted = deleteUnlessTabbed(data, *link);
    tx.commit();
    if (!deleted) return KeyLinkDeleted::KeptOpenTab;
    data.notifyChanged(t::TABLE);
    data.notifyChanged(tbl::Lockers1::TABLE);
    return KeyLinkDeleted::Deleted;
}

KeyLinksCleared DeleteAllKeyLinks(TData& data) {
    KeyLinksCleared out;
    Transaction tx(data.database());
    const auto rows = selectRows(data, t::TABLE, QString(), {}, data.dialect().ident(t::IDLink));
    for (const QVariantMap& r : rows) {
        if (deleteUnlessTabbed(data, rowOf(r)))
            ++out.deleted;
        else
            ++out.keptOpenTab;
    }
    tx.commit();
    data.notifyChanged(t::TABLE);
    data.notifyChanged(tbl::Lockers1::TABLE);
    return out;
}

// --- the tab lines filed under a link (ClientList)

namespace {

namespace cl = tbl::ClientList;

TabLine tabLineOf(const QVariantMap& r) {
    TabLine l;
    l.id = valueOf(r, QString(cl::ID)).toInt();
    l.idLink = valueOf(r, QString(cl::IDLink)).toInt();
    if (l.idLink == 0) l.idLink = valueOf(r, QString(cl::TrNo)).toString().toInt();
    l.linkedTo = valueOf(r, QString(cl::LinkedTo)).toInt();
    l.printed = valueOf(r, QString(cl::Printed)).toBool();
    TabLineValues& v = l.values;
    v.productsNo = valueOf(r, QString(cl::ProductsNo)).toInt();
    v.productName = valueOf(r, QString(cl::ProductName)).toString();
    v.amount = valueOf(r, QString(cl::Amount)).toDouble();
    v.price = Money::fromVariant(valueOf(r, QString(cl::Price)));
    v.priceInclVat = Money::fromVariant(valueOf(r, QString(cl::PriceInclVat)));
    v.priceExclVat = Money::fromVariant(valueOf(r, QString(cl::PriceExclVat)));
    v.vatProc = valueOf(r, QString(cl::VatProc)).toDouble();
    v.vat = Money::fromVariant(valueOf(r, QString(cl::Vat)));
    v.dish = valueOf(r, QString(cl::Dish)).toBool();
    v.pos = valueOf(r, QString(cl::Pos)).toInt();
    v.waiterId = valueOf(r, QString(cl::WaiterID)).toInt();
    return l;
}

}  // namespace

std::vector<int> AddTabLines(TData& data, int idLink, const std::vector<TabLineValues>& lines) {
    std::vector<int> ids;
    if (lines.empty()) return ids;
    Transaction tx(data.database());
    // The link row stays locked until the commit: a key taken back at another desk waits, and
    // then finds the tab open.
    QSqlQuery link = execSql(data.database(),
                             QStringLiteral("SELECT LinkedTo FROM TrLink WHERE IDLink = ?") + data.dialect().lockRows(), {idLink});
    if (!link.next()) return ids;
    const int linkedTo = link.value(0).toInt();
    for (const TabLineValues& v : lines) {
        QVariantMap row{{cl::TrNo, QString::number(idLink)},
                        {cl::IDLink, idLink},
                        {cl::LinkedTo, linkedTo != 0 ? QVariant(linkedTo) : QVariant()},
                        {cl::Pos, v.pos},
                        {cl::WaiterID, v.waiterId},
                        {cl::ProductsNo, orNull(v.productsNo)},
                        {cl::ProductName, v.productName.left(48)},
                        {cl::Amount, v.amount},
                        {cl::Price, v.price.toVariant()},
                        {cl::PriceInclVat, v.priceInclVat.toVariant()},
                        {cl::PriceExclVat, v.priceExclVat.toVariant()},
                        {cl::VatProc, v.vatProc},
                        {cl::Vat, v.vat.toVariant()},
                        {cl::Printed, false}};
        // A penalty line is no dish: Dish and Printed are left empty as the line has no product.
        if (v.productsNo != 0) row.insert(cl::Dish, v.dish);
        else row.remove(cl::Printed);
        ids.push_back(insertRow(data, cl::TABLE, row).toInt());
    }
    tx.commit();
    data.notifyChanged(cl::TABLE);
    return ids;
}

std::vector<TabLine> ReadTabLines(const TData& data, int idLink, bool group) {
    std::vector<TabLine> out;
    QSqlQuery q;
    if (group) {
        // The lines of every link of the group: those filed under a link whose LinkedTo is the
        // group's (a link of no group has only its own).
        q = execSql(data.database(),
                    QStringLiteral("SELECT c.* FROM ClientList c WHERE c.IDLink IN (SELECT g.IDLink FROM TrLink g, TrLink k "
                                   "WHERE k.IDLink = ? AND (g.IDLink = k.IDLink OR (k.LinkedTo IS NOT NULL AND k.LinkedTo <> 0 "
                                   "AND g.LinkedTo = k.LinkedTo))) ORDER BY c.ID"),
                    {idLink});
    } else {
        q = execSql(data.database(),
                    QStringLiteral("SELECT c.* FROM ClientList c WHERE %1 ORDER BY c.ID")
                        .arg(KeyLinkOpenTabCondition(QStringLiteral("?"), QStringLiteral("?"))),
                    {idLink, QString::number(idLink)});
    }
    while (q.next()) {
        QVariantMap r;
        const QSqlRecord rec = q.record();
        for (int i = 0; i < rec.count(); ++i) r.insert(rec.fieldName(i), q.value(i));
        out.push_back(tabLineOf(r));
    }
    return out;
}

Money TabTotal(const std::vector<TabLine>& lines) {
    Money total;
    for (const TabLine& l : lines) total += l.values.priceInclVat;
    return RoundToCents(total);
}

bool DeleteTabLine(TData& data, int lineId, int userNo) {
    Transaction tx(data.database());
    const auto rows = selectRows(data, cl::TABLE, data.dialect().ident(cl::ID) + QStringLiteral(" = ?"), {lineId});
    if (rows.empty()) return false;
    const TabLine line = tabLineOf(rows.front());
    const int n = execSql(data.database(), QStringLiteral("DELETE FROM ClientList WHERE ID = ?"), {lineId}).numRowsAffected();
    if (n != 1) return false;
    tx.commit();
    qCInfo(lcDesk).noquote() << QStringLiteral("tab line deleted by user %1: link %2, %3 x %4 (product %5), %6")
                                    .arg(userNo)
                                    .arg(line.idLink)
                                    .arg(line.values.amount)
                                    .arg(line.values.productName)
                                    .arg(line.values.productsNo)
                                    .arg(FormatMoney(line.values.priceInclVat));
    data.notifyChanged(cl::TABLE);
    return true;
}

bool ClaimTabLines(TData& data, const std::vector<int>& lineIds) {
    if (lineIds.empty()) return true;
    Transaction tx(data.database());
    int claimed = 0;
    for (int id : lineIds)
        claimed += execSql(data.database(), QStringLiteral("DELETE FROM ClientList WHERE ID = ?"), {id}).numRowsAffected();
    // A line already gone was paid or deleted at another desk: the guard rolls back what this
    // claim deleted, and the caller's transaction with it.
    if (claimed != int(lineIds.size())) return false;
    tx.commit();
    data.notifyChanged(cl::TABLE);
    return true;
}

void MarkTabLinesPrinted(TData& data, const std::vector<int>& lineIds) {
    if (lineIds.empty()) return;
    Transaction tx(data.database());
    for (int id : lineIds) execSql(data.database(), QStringLiteral("UPDATE ClientList SET Printed = ? WHERE ID = ?"), {true, id});
    tx.commit();
    data.notifyChanged(cl::TABLE);
}

KeyLinkDeleted TakeBackKey(TData& data, int idLink) {
    const std::optional<KeyLinkRow> link = FindKeyLink(data, idLink);
    if (!link) return KeyLinkDeleted::NotFound;
    if (link->values.clientId <= 0) return KeyLinkDeleted::NotFound;
    const QVariant sex = scalar(data.database(), QStringLiteral("SELECT Sex FROM Members WHERE Number = ?"), {link->values.clientId});
    if (sex.isNull()) return KeyLinkDeleted::NotFound;
    return DeleteKeyLink(data, idLink);
}

}  // namespace vd
