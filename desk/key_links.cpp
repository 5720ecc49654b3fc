#include "desk/key_links.h"

#include "core/db/columns.h"
#include "core/db/data_module.h"
#include "core/db/sql.h"
#include "core/db/table_rows.h"
#include "desk/lockers.h"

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

}  // namespace vd
